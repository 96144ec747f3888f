/*
 * A text-field label whose cell can inset or centre its text, and which restyles its whole value
 * whenever the value, font, colour, alignment or highlight colour changes. The label keeps the
 * caller's unstyled attributed value and highlight ranges under a mutex;
 * updateStringValueAttributes builds the displayed value from them, keeping link colours and
 * painting highlights last. Badge mode forces a red background, white centred text and insets, and
 * size() turns that into a pill or circle. Double-click editing switches editable and selectable
 * on and off around one edit.
 */
#include "Interface/WFLabel.h"

#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Window.h"

#include <cmath>

using plat::gfx::AttributedString;
using plat::gfx::Color;
using plat::gfx::SystemColor;
using plat::gfx::TextAttributes;

plat::EdgeInsets WFLabelCell::contentInsets() const
{
    return contentInsets_.load();
}

void WFLabelCell::setContentInsets(const plat::EdgeInsets& insets)
{
    contentInsets_.store(insets);
}

// Nothing means "draw as the base cell does". Example, centred: frame 31 by 16, text 10 by 14
// gives x = ceil(15.5) - 5 = 11, y = 8 - 7 = 1. With insets of 2 left and right, 1 top and bottom,
// a 40 by 20 frame at the origin gives (2, 1, 36, 18).
std::optional<plat::Rect> WFLabelCell::textRectForFrame(const plat::Rect& frame) const
{
    if (centerText()) {
        // Centred in the frame's size, measured from the cell's origin.
        const plat::Size size = attributedStringValue().size(font());
        return plat::Rect(std::ceil(frame.width() * 0.5) - size.width * 0.5, frame.height() * 0.5 - size.height * 0.5,
                          size.width, size.height);
    }
    const plat::EdgeInsets insets = contentInsets();
    if (insets.top == 0 && insets.left == 0 && insets.bottom == 0 && insets.right == 0)
        return std::nullopt;
    return plat::Rect(frame.minX() + insets.left, frame.minY() + insets.top, frame.width() - insets.left - insets.right,
                      frame.height() - insets.top - insets.bottom);
}

// When a rect is given, the base cell's interior drawing is skipped entirely; background and text
// are both drawn here.
void WFLabelCell::drawInteriorWithFrame(const plat::Rect& frame, plat::ui::View& view, plat::gfx::GraphicsContext& context)
{
    const auto textRect = textRectForFrame(frame);
    if (!textRect) {
        TextFieldCell::drawInteriorWithFrame(frame, view, context);
        return;
    }
    if (drawsBackground()) {
        // Within the layer's rounded corners, which clip the background (round badges).
        context.fill(plat::gfx::BezierPath::roundedRect(frame, view.layer().cornerRadius), backgroundColor());
    }
    attributedStringValue().draw(*textRect, context, font(), textColor());
}

WFLabel::WFLabel() : plat::ui::TextField(std::make_unique<WFLabelCell>())
{
    // Drawing reads the layer's corner radius for the background shape.
    setWantsLayer(true);
    setEditable(false);
    setSelectable(false);
    setBezeled(false);
    setBordered(false);
    setDrawsBackground(false);
    cell()->setAlignment(plat::gfx::TextAlignment::Left);
    cell()->setWraps(true);
    cell()->setUsesSingleLineMode(true);
    cell()->setFont(plat::gfx::Font::systemFont(plat::gfx::Font::systemFontSize()));
}

std::shared_ptr<WFLabel> WFLabel::helpLabelWithString(const std::string& string)
{
    auto label = plat::ui::View::create<WFLabel>();
    // A multi-line, selectable, 12 point label for longer help text.
    label->setAllowsEditingTextAttributes(true);
    label->setFont(plat::gfx::Font::systemFont(12));
    label->cell()->setUsesSingleLineMode(false);
    label->setSelectable(true);
    label->setStringValue(string);
    return label;
}

std::shared_ptr<WFLabel> WFLabel::editableLabelWithString(const std::string& string)
{
    auto label = labelWithString(string);
    // A double-click then makes it editable until that edit ends.
    label->setEditOnDoubleClick(true);
    return label;
}

// The run has both a link and a colour, so restyling keeps this blue instead of the label's text
// colour.
AttributedString WFLabel::urlStringWithTitle(const std::string& title, const std::string& url)
{
    TextAttributes attributes;
    attributes.link = url;
    attributes.cursor = plat::gfx::Cursor::PointingHand;
    attributes.foregroundColor = Color::system(SystemColor::Blue);
    attributes.underline = plat::gfx::UnderlineStyle::Single;
    return AttributedString(title, attributes);
}

void WFLabel::layout()
{
    // The wrap width follows the current frame width, set before the base layout so the text
    // height is computed for that width.
    setPreferredMaxLayoutWidth(frame().width());
    TextField::layout();
}

void WFLabel::setStringValue(const std::string& value)
{
    TextField::setStringValue(value);
    {
        std::lock_guard lock(valueMutex_);
        // Without this the attributed value given before would stay on screen.
        unstyledAttributedStringValue_.reset();
        highlightedCharacterRanges_.clear();
    }
    updateStringValueAttributes();
}

void WFLabel::setStringValueWithHighlightedCharacterRanges(const std::string& value,
                                                           const std::vector<plat::text::Utf16Range>& ranges)
{
    // Ranges are in UTF-16 units of this value; they are stored with it so restyling applies them.
    TextField::setStringValue(value);
    {
        std::lock_guard lock(valueMutex_);
        unstyledAttributedStringValue_.reset();
        highlightedCharacterRanges_ = ranges;
    }
    updateStringValueAttributes();
}

void WFLabel::setAttributedStringValue(const AttributedString& value)
{
    {
        std::lock_guard lock(valueMutex_);
        // Stored unstyled so each restyle starts from the caller's value, not from an earlier
        // styling.
        unstyledAttributedStringValue_ = value;
    }
    // Existing highlight ranges are kept and applied over this value too, where they fit.
    updateStringValueAttributes();
}

std::optional<AttributedString> WFLabel::unstyledAttributedStringValue() const
{
    std::lock_guard lock(valueMutex_);
    return unstyledAttributedStringValue_;
}

std::vector<plat::text::Utf16Range> WFLabel::highlightedCharacterRanges() const
{
    std::lock_guard lock(valueMutex_);
    return highlightedCharacterRanges_;
}

void WFLabel::setAlignment(plat::gfx::TextAlignment alignment)
{
    TextField::setAlignment(alignment);
    updateStringValueAttributes();
}

void WFLabel::setTextColor(const Color& color)
{
    TextField::setTextColor(color);
    updateStringValueAttributes();
}

void WFLabel::setFont(const plat::gfx::Font& font)
{
    TextField::setFont(font);
    // The styled value carries the font, so it is styled again too.
    updateStringValueAttributes();
    updateBadgeProperties();
}

void WFLabel::setHighlightedCharactersColor(const Color& color)
{
    highlightedCharactersColor_ = color;
    updateStringValueAttributes();
}

void WFLabel::updateStringValueAttributes()
{
    AttributedString styled;
    std::vector<plat::text::Utf16Range> ranges;
    {
        std::lock_guard lock(valueMutex_);
        // The plain string when no attributed value was given.
        styled = unstyledAttributedStringValue_ ? *unstyledAttributedStringValue_ : AttributedString(stringValue());
        ranges = highlightedCharacterRanges_;
    }
    // Links keep their own colour, as the platform's text system draws them.
    std::vector<AttributedString::Run> links;
    // Only runs with both a link and their own colour are kept; a link without a colour takes the
    // text colour.
    for (const auto& run : styled.runs()) {
        if (run.attributes.link && run.attributes.foregroundColor)
            links.push_back(run);
    }
    TextAttributes attributes;
    attributes.font = font();
    attributes.foregroundColor = textColor();
    attributes.alignment = alignment();
    // These cover the whole string and overwrite every colour, which is why link colours are put
    // back afterwards.
    styled.addAttributes(attributes);
    for (const auto& link : links) {
        TextAttributes colour;
        colour.foregroundColor = link.attributes.foregroundColor;
        styled.addAttributes(colour, link.range);
    }
    TextAttributes highlight;
    highlight.foregroundColor = highlightedCharactersColor_;
    for (const auto& range : ranges) {
        // Example: for "abc" a range starting at 1 of length 2 ends at 3 and is applied; starting
        // at 2 of length 2 ends at 4 and is skipped whole, not clipped.
        if (range.end() <= styled.length())
            styled.addAttributes(highlight, range);
    }
    // The base setter, since this class's own setter would store the styled value as the unstyled
    // one.
    TextField::setAttributedStringValue(styled);
}

void WFLabel::setIsBadge(bool isBadge)
{
    isBadge_ = isBadge;
    updateBadgeProperties();
}

void WFLabel::updateBadgeProperties()
{
    // Runs again on every setFont once a badge, so a font change reapplies the badge look.
    if (!isBadge_)
        return;
    setDrawsBackground(true);
    setBackgroundColor(Color::system(SystemColor::Red));
    // Base setters are used so restyling happens once below instead of once per setter.
    TextField::setAlignment(plat::gfx::TextAlignment::Center);
    TextField::setTextColor(Color::system(SystemColor::White));
    updateStringValueAttributes();
    setContentInsets({1, 2, 1, 2});
    // Centred text ignores the insets for placement; size() still adds them.
    labelCell()->setCenterText(true);
}

// Example: text 7 by 14 with insets of 2 left and right, 1 top and bottom gives 11 by 16; a badge
// widens to 16 and its radius of 8 makes a circle.
plat::Size WFLabel::size()
{
    const plat::EdgeInsets insets = contentInsets();
    const plat::Size text = attributedStringValue().size(font());
    plat::Size result{std::ceil(text.width + insets.left + insets.right), text.height + insets.top + insets.bottom};
    if (isBadge_ && result.width < result.height)
        result.width = result.height;
    // A side effect: every size query also sets the corner radius.
    setCornerRadius(result.height / 2);
    return result;
}

// Without a cell the insets read as zero and setting them stores nothing.
plat::EdgeInsets WFLabel::contentInsets() const { return cell() ? labelCell()->contentInsets() : plat::EdgeInsets{}; }

void WFLabel::setContentInsets(const plat::EdgeInsets& insets)
{
    if (cell())
        labelCell()->setContentInsets(insets);
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void WFLabel::mouseDown(const plat::ui::Event& event)
{
    // Only an exact double-click on a label that is not yet editable; other clicks go to the base
    // field.
    if (editOnDoubleClick_ && !isEditable() && event.clickCount == 2) {
        beginEditing();
        return;
    }
    TextField::mouseDown(event);
}

void WFLabel::beginEditing()
{
    setEditable(true);
    setSelectable(true);
    selectText();
    // Without a window the text is selected but focus does not move.
    if (auto owner = window())
        owner->makeFirstResponder(shared_from_this());
    setNeedsDisplay();
}

void WFLabel::endEditing()
{
    setEditable(false);
    setSelectable(false);
    setNeedsDisplay();
}

void WFLabel::textDidEndEditing()
{
    TextField::textDidEndEditing();
    // Only double-click labels switch back; one made editable by other means stays editable.
    if (editOnDoubleClick_ && isEditable())
        endEditing();
}

/*
 * Sizes, places and colours one outline row view for its style and the appearance's content size.
 * Every metric comes from five-entry tables indexed by content size, clamped to 0 to 4. setStyle
 * goes through updateStyle, which redoes fonts and the subview set only when the style, index
 * style, content size or fonts changed. setFrame and layout both call updateLayout to place the
 * subviews, and draw calls updateColors before each redraw. The key hint's column width is cached
 * per font, index style and text measurer. dragImage renders the current subviews into an
 * off-screen bitmap.
 */
#include "Switching/WFOutlineRowView.h"

#include "Interface/WFAppearance.h"
#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Metric = std::array<double, 5>;

// One entry per content size, smallest first; metric picks one entry by index.
constexpr Metric kHorizontalPadding{6, 6, 7, 7, 7};
constexpr Metric kVerticalPadding{2, 2, 2, 2, 2};
constexpr Metric kTextSize{12, 13, 14, 15, 16};
constexpr Metric kTextTop{4, 4, 4, 5, 6};
constexpr Metric kMediumTextSize{11, 12, 12.5, 13, 14};
constexpr Metric kMediumTextTop{2, 1, 2, 2, 2};
constexpr Metric kSmallTextSize{8.7, 8.7, 8.7, 10, 10};
// Group headers keep their text height here; the header adds 14 around it.
constexpr Metric kGroupTextHeight{18, 19, 20, 22, 23};
constexpr double kGroupExtraHeight = 14;
constexpr double kSpacerHeight = 10;
constexpr Metric kItemHeight{25, 26, 27, 28, 29};

// Clamping before indexing keeps the read in range: content size -1 reads entry 0, and 7 reads
// entry 4.
double metric(const Metric& table, std::int64_t contentSize)
{
    return table[static_cast<std::size_t>(std::clamp<std::int64_t>(contentSize, 0, 4))];
}

// The item rows leave room for the window's rounded corners (5 points).
constexpr double kCornerInset = 5;
// Layer order for overlapping subviews: the badge (2) sits above the sidebar key hint (1), which
// sits above the rest (0).
constexpr double kBadgeZPosition = 2;
constexpr double kSidebarKeyHintZPosition = 1;
constexpr double kTapFlashOpacity = 0.9;
constexpr double kTapFlashDuration = 0.08;
constexpr double kDragImageMinimumWidth = 100;
constexpr double kDragImageCornerRadius = 2;

// Draws `view` (a direct subview of a flipped row) at its place in a top-down context.
void drawSubview(plat::ui::View& view, plat::gfx::GraphicsContext& context)
{
    // Skips hidden subviews and the empty frames that a style leaves on labels it does not show.
    if (view.isHidden() || view.frame().isEmpty())
        return;
    const plat::Rect frame = view.frame(), bounds = view.bounds();
    context.saveGState();
    // Clipping to the frame keeps overflowing text inside its column, as on screen.
    context.clip(frame);
    // A flipped subview needs only a shift. An unflipped one is moved to its bottom edge and
    // mirrored, so its bottom-up drawing lands upright. Example: a frame at y 4, 20 high, with
    // bounds origin 0, translates to y 24 and then scales by -1.
    if (view.isFlipped()) {
        context.translate(frame.minX() - bounds.minX(), frame.minY() - bounds.minY());
    } else {
        context.translate(frame.minX() - bounds.minX(), frame.maxY() + bounds.minY());
        context.scale(1, -1);
    }
    view.draw(bounds, context);
    context.restoreGState();
}

} // namespace

double WFOutlineRowView::horizontalPaddingForContentSize(std::int64_t size) { return metric(kHorizontalPadding, size); }
double WFOutlineRowView::verticalPaddingForContentSize(std::int64_t size) { return metric(kVerticalPadding, size); }
double WFOutlineRowView::textSizeForContentSize(std::int64_t size) { return metric(kTextSize, size); }
double WFOutlineRowView::textTopForContentSize(std::int64_t size) { return metric(kTextTop, size); }
double WFOutlineRowView::mediumTextSizeForContentSize(std::int64_t size) { return metric(kMediumTextSize, size); }
double WFOutlineRowView::mediumTextTopForContentSize(std::int64_t size) { return metric(kMediumTextTop, size); }
double WFOutlineRowView::smallTextSizeForContentSize(std::int64_t size) { return metric(kSmallTextSize, size); }

// Styles 0 and 1 are headers, 2 is the spacer, and 3 and above are item rows; negative styles
// clamp to 0 and count as headers. Example at content size 2: style 0 gives 20 + 14 = 34, style 2
// gives 10, and style 3 or 9 gives 27.
double WFOutlineRowView::rowHeightForStyle(std::int64_t style, std::int64_t contentSize)
{
    switch (std::clamp<std::int64_t>(style, 0, 4)) {
    case 0:
    case 1:
        return metric(kGroupTextHeight, contentSize) + kGroupExtraHeight;
    case 2:
        return kSpacerHeight;
    default:
        return metric(kItemHeight, contentSize);
    }
}

void WFOutlineRowView::didInit()
{
    // After the base setup, every subview is created once but left without a parent; applyStyle
    // decides which ones are added.
    plat::ui::TableRowView::didInit();
    setWantsLayer(true);
    seperatorView_ = plat::ui::View::create<WFView>();
    textLabel_ = WFLabel::labelWithString("");
    detailTextLabel_ = WFLabel::labelWithString("");
    indexLabel_ = WFLabel::labelWithString("");
    statusLabel_ = WFLabel::labelWithString("");
    imageView_ = plat::ui::View::create<plat::ui::ImageView>();
    // The badge starts hidden with empty text, the same state that setStatus uses for no status.
    statusLabel_->setIsBadge(true);
    statusLabel_->setContentInsets({1, 2, 1, 2});
    statusLabel_->setHidden(true);
}

void WFOutlineRowView::setStyle(std::int64_t style)
{
    style_ = style;
    updateStyle();
}

void WFOutlineRowView::setStatus(const std::optional<std::string>& status)
{
    const std::string text = status.value_or("");
    // A missing status and an empty one compare equal here. Unchanged text returns before any
    // layout is requested.
    if (text == statusLabel_->stringValue())
        return;
    statusLabel_->setStringValue(text);
    statusLabel_->setHidden(text.empty());
    setNeedsLayout(true);
}

void WFOutlineRowView::setTapped(bool)
{
    layer().animateOpacity(kTapFlashOpacity, kTapFlashDuration, true);
    setNeedsDisplay(true);
}

std::unique_ptr<plat::gfx::Bitmap> WFOutlineRowView::dragImage() const
{
    const auto window = this->window();
    // Falls back to the row's own width when the row has no window, then raises the width to at
    // least 100. Example: a 27-point row in a 320-point window gives a 640 by 54 pixel bitmap.
    const double width = std::max(window ? window->frame().width() : bounds().width(), kDragImageMinimumWidth);
    const double height = bounds().height();
    auto bitmap = std::make_unique<plat::gfx::Bitmap>(static_cast<int>(std::ceil(width * kDragImageScale)),
                                                      static_cast<int>(std::ceil(height * kDragImageScale)));
    plat::gfx::GraphicsContext context(*bitmap, kDragImageScale);
    context.setAppearance(effectiveAppearance());
    // The background comes from the row's layer; a layer without a colour gives a clear shape
    // under the labels.
    context.fill(plat::gfx::BezierPath::roundedRect({0, 0, width, height}, kDragImageCornerRadius),
                 layer().backgroundColor.value_or(plat::gfx::Color::clear()));
    // Only views that are currently subviews of this row are drawn, so the style chooses which
    // ones appear.
    for (const auto& view : std::vector<std::shared_ptr<plat::ui::View>>{indexLabel_, imageView_, textLabel_,
                                                                         detailTextLabel_})
        if (view->superview().get() == this)
            drawSubview(*view, context);
    return bitmap;
}

void WFOutlineRowView::updateStyle()
{
    auto appearance = WFAppearance::currentAppearence();
    const std::int64_t size = appearance->contentSize();
    const auto textFont = appearance->uiFontOfSize(textSizeForContentSize(size));
    const AppliedStyle applying{style_, indexStyle_, size, textFont,
                                appearance->uiFontOfSize(smallTextSizeForContentSize(size))};
    // The fonts take part in the comparison. An appearance change that keeps the content size but
    // changes the font therefore still reapplies the style.
    if (appliedStyle_ != applying) {
        appliedStyle_ = applying;
        applyStyle(applying);
    }
    // Layout and display are requested on every call, even when the style was not reapplied.
    setNeedsLayout(true);
    setNeedsDisplay(true);
}

void WFOutlineRowView::applyStyle(const AppliedStyle& applying)
{
    const std::int64_t size = applying.contentSize;
    const auto& textFont = applying.textFont;
    // All three labels start in the text font; the header and sidebar cases below override it.
    textLabel_->setFont(textFont);
    detailTextLabel_->setFont(textFont);
    indexLabel_->setFont(textFont);
    detailTextLabel_->setAlignment(plat::gfx::TextAlignment::Right);
    detailTextLabel_->cell()->setLineBreakMode(plat::ui::LineBreakMode::TruncatingMiddle);
    // The hint column is sized for two characters without the label's own padding:
    // a hint never turns into an ellipsis.
    indexLabel_->cell()->setLineBreakMode(plat::ui::LineBreakMode::Clipping);
    indexLabel_->setAlignment(indexStyle_ == IndexStyleNumbers ? plat::gfx::TextAlignment::Right
                                                               : plat::gfx::TextAlignment::Left);
    statusLabel_->setFont(applying.smallFont);
    statusLabel_->layer().zPosition = kBadgeZPosition;
    // Reset on every apply because only the sidebar style raises it, and a reused view may come
    // from a sidebar row.
    indexLabel_->layer().zPosition = 0;

    // Every subview is detached first and then the style's set is added back, so a view reused
    // across styles keeps nothing from before.
    for (const auto& view : std::vector<std::shared_ptr<plat::ui::View>>{seperatorView_, textLabel_, detailTextLabel_,
                                                                         indexLabel_, statusLabel_, imageView_})
        view->removeFromSuperview();
    switch (std::clamp<std::int64_t>(style_, 0, 4)) {
    case 0:
    case 1:
        addSubview(seperatorView_);
        addSubview(textLabel_);
        addSubview(detailTextLabel_);
        // Headers give only the title the medium size and weight; the detail keeps the text font.
        textLabel_->setFont(plat::gfx::Font::systemFont(mediumTextSizeForContentSize(size), plat::gfx::FontWeight::Medium));
        break;
    case 2:
        addSubview(seperatorView_);
        break;
    case 3:
        addSubview(indexLabel_);
        addSubview(detailTextLabel_);
        addSubview(imageView_);
        addSubview(statusLabel_);
        addSubview(textLabel_);
        break;
    default:
        addSubview(imageView_);
        addSubview(indexLabel_);
        addSubview(statusLabel_);
        addSubview(textLabel_);
        // In the sidebar the hint overlaps the icon's lower-left corner. It therefore gets the
        // small font, centred text, and a z position above the icon but below the badge.
        indexLabel_->layer().zPosition = kSidebarKeyHintZPosition;
        indexLabel_->setFont(applying.smallFont);
        indexLabel_->setAlignment(plat::gfx::TextAlignment::Center);
        break;
    }
}

void WFOutlineRowView::setFrame(const plat::Rect& frame)
{
    // Both a frame change and a layout pass re-place the subviews.
    plat::ui::TableRowView::setFrame(frame);
    updateLayout();
}

void WFOutlineRowView::layout()
{
    plat::ui::TableRowView::layout();
    updateLayout();
}

void WFOutlineRowView::updateLayout()
{
    if (!textLabel_)
        return; // before didInit
    const std::int64_t size = WFAppearance::currentAppearence()->contentSize();
    // W and Hr are the row's width and height. H and V are the paddings, T the text top and X the
    // corner inset. S is the square icon side: row height less both vertical paddings. C is the
    // column boundary at 30% of the width, P is one and a half paddings and K is the key column
    // width. Example at size 2 in a 300 by 27 row: H 7, V 2, S 23, C 90 and P 11.
    const double W = bounds().width(), Hr = bounds().height();
    const double H = horizontalPaddingForContentSize(size), V = verticalPaddingForContentSize(size);
    const double T = textTopForContentSize(size);
    const double X = kCornerInset;
    const double S = Hr - 2 * V;
    const double C = std::ceil(0.3 * W);
    const double P = std::ceil(1.5 * H);
    const double K = keyColumnWidth();
    // A hidden badge counts as zero size, so its frame is empty.
    const plat::Size badge = statusLabel_->isHidden() ? plat::Size{} : statusLabel_->size();
    // Header labels are as tall as a style 0 row: the text height plus 14.
    const double groupHeight = rowHeightForStyle(0, size);
    const double mediumTop = mediumTextTopForContentSize(size);

    // Labels a style does not show keep an empty frame. Each frame is set once:
    // a row reused at the same size changes nothing.
    plat::Rect text, detail, index, status;
    double labelTopInset = 0;
    switch (std::clamp<std::int64_t>(style_, 0, 4)) {
    case 0:
        // Style 0: a one-point separator 6 from the top, inset by P+X on both sides. The title
        // runs from C to X short of the right edge, and the detail fills the first C points.
        // Example: W 300 at size 2 gives a separator from 16 to 284 and a title at 90 that is 205
        // wide.
        seperatorView_->setFrame({P + X, 6, W - 2 * (P + X), 1});
        text = {C, 10, W - X - C, groupHeight};
        detail = {0, 10, C, groupHeight};
        labelTopInset = mediumTop;
        break;
    case 1:
        // Style 1 starts the separator and title at H, and its detail is only H wide.
        seperatorView_->setFrame({H, 6, W - 2 * H, 1});
        text = {H, 10, W - H, groupHeight};
        detail = {0, 10, H, groupHeight};
        labelTopInset = mediumTop;
        break;
    case 2:
        // The spacer's separator has zero width, so the row shows only its height.
        seperatorView_->setFrame({0, 6, 0, 1});
        break;
    case 3:
        // Item row, left to right: the key hint after X+P, the detail between the hint and C, the
        // icon at C, then the title to P+X short of the edge. Example: W 300, size 2, K 20 puts
        // the hint at 16 (20 wide), the detail at 43 (40 wide), the icon at 90 and the title at
        // 120 (164 wide).
        index = {X + P, T, K, Hr - T};
        detail = {X + P + K + H, T, C - H - (X + P + K + H), Hr - T};
        imageView_->setFrame({C, V, S, S});
        text = {C + S + H, T, W - (P + (C + S + H) + X), Hr - T};
        // The badge's right edge sits half a padding past the icon's right edge; the max keeps a
        // wide badge from starting left of the icon. Example: a 30-wide badge gives floor(86.5) =
        // 86, raised to 90.
        status = {std::max(std::floor(C + S + 0.5 * H - badge.width), C), 0, badge.width, badge.height};
        break;
    default: {
        // f is the hint's font size. The hint box is f+2 high against the row's bottom and K+4
        // wide, shifted left of the icon by 40% of that width. Example: K 20 gives a width of 24
        // at x 7 - 10 = -3.
        const double f = indexLabel_->font().pointSize;
        imageView_->setFrame({H, V, S, S});
        text = {2 * H + S - 3, T, W - (H + 2 * H + S - 3), Hr - T};
        index = {H - std::ceil(0.4 * (K + 4)), Hr - (f + 2), K + 4, f + 2};
        status = {std::max(std::floor(H + S + 0.5 * (H - 3) - badge.width), H), 0, badge.width, badge.height};
        break;
    }
    }
    textLabel_->setFrame(text);
    detailTextLabel_->setFrame(detail);
    indexLabel_->setFrame(index);
    statusLabel_->setFrame(status);
    // Only headers get a top inset; item and spacer styles set it back to 0, which matters for a
    // view reused from a header.
    textLabel_->setContentInsets({labelTopInset, 0, 0, 0});
    detailTextLabel_->setContentInsets({labelTopInset, 0, 0, 0});
}

double WFOutlineRowView::keyColumnWidth()
{
    const auto& measurer = plat::gfx::TextMeasurer::current();
    const auto& font = indexLabel_->font();
    // Measures again when the font, the index style or the active measurer differs; the measurer
    // is compared only by address. Example: "MM" measuring 17.3 gives ceil(17.3) + 2 = 20.
    if (!keyColumn_ || keyColumn_->indexStyle != indexStyle_ || keyColumn_->measurer != &measurer ||
        !(keyColumn_->font == font)) {
        const char* sample = indexStyle_ == IndexStyleNumbers ? "99" : "MM";
        keyColumn_ = KeyColumn{font, indexStyle_, &measurer, std::ceil(measurer.sizeOf(sample, font).width) + 2};
    }
    return keyColumn_->width;
}

void WFOutlineRowView::draw(const plat::Rect& dirtyRect, plat::gfx::GraphicsContext& context)
{
    // Because colours are set right before the base draw, a change in selection shows on the next
    // redraw.
    updateColors();
    plat::ui::TableRowView::draw(dirtyRect, context);
}

void WFOutlineRowView::updateColors()
{
    using plat::gfx::Color;
    using plat::gfx::SystemColor;
    auto appearance = WFAppearance::currentAppearence();
    const Color clear = Color::clear();
    // Resets every background to clear and turns the hint background off first, so a reused view
    // carries no colours over from another style or selection.
    seperatorView_->setBackgroundColor(clear);
    for (const auto& label : {textLabel_, detailTextLabel_, indexLabel_})
        label->setBackgroundColor(clear);
    indexLabel_->setDrawsBackground(false);

    // Selected rows return before the style cases, so the sidebar hint background and the header
    // separator stay off while selected.
    if (isSelected()) {
        for (const auto& label : {textLabel_, detailTextLabel_, indexLabel_}) {
            label->setTextColor(appearance->outlineRowViewSelectedLabelColor());
            label->setHighlightedCharactersColor(appearance->outlineRowViewSelectedHighlightColor());
        }
        return;
    }
    // Placeholder rows dim the title and detail to the tertiary colour.
    const Color label = isPlaceholder_ ? appearance->outlineRowViewTertiaryLabelColor()
                                       : appearance->outlineRowViewLabelColor();
    for (const auto& each : {textLabel_, detailTextLabel_}) {
        each->setTextColor(label);
        each->setHighlightedCharactersColor(appearance->outlineRowViewHighlightColor());
    }
    indexLabel_->setTextColor(appearance->outlineRowViewTertiaryLabelColor());
    switch (std::clamp<std::int64_t>(style_, 0, 4)) {
    case 4:
        indexLabel_->setTextColor(Color::system(SystemColor::SecondaryLabel));
        indexLabel_->setDrawsBackground(true);
        break;
    // Only style 0 colours its separator; style 1 places one but leaves it clear.
    case 0:
        seperatorView_->setBackgroundColor(Color::system(SystemColor::Separator));
        textLabel_->setTextColor(Color::system(SystemColor::TertiaryLabel));
        break;
    case 1:
        textLabel_->setTextColor(Color::system(SystemColor::TertiaryLabel));
        break;
    default:
        break;
    }
}

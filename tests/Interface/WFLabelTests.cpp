/*
 * Checks WFLabel's text styling, sizing and editing, and the table views and cells that host
 * labels, all under a fixed-metric text measurer. Labels come from the class's factory functions,
 * are changed through setters or synthetic clicks and keys, and are then checked through their
 * attributed value, size, cell geometry or responder state. Several tests check that a later plain
 * value or style change replaces earlier attributed content instead of merging with it. The last
 * test runs events through a real window, so focus changes end an edit the same way they do in
 * use.
 */
#include "Interface/WFLabel.h"
#include "Interface/WFTableCellView.h"
#include "Interface/WFTableView.h"
#include "Platform/Graphics/TextMeasurer.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Window.h"

#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>

using plat::Rect;
using plat::Size;
using plat::gfx::AttributedString;
using plat::gfx::Color;
using plat::gfx::Font;
using plat::gfx::SystemColor;
using plat::gfx::TextAlignment;
using plat::text::Utf16Range;

namespace {

// Fixed metrics: at 10 points every character is 4 points wide and 14 high.
class WFLabelTests : public wftest::WorldTest {
protected:
    void SetUp() override
    {
        // Width and height factors per point of font size: at 10 points a character is 0.4 × 10 =
        // 4 wide and 1.4 × 10 = 14 high.
        world.context().setService<plat::gfx::TextMeasurer>(std::make_shared<plat::gfx::FixedMetricTextMeasurer>(0.4, 1.4));
    }
    // Builds a 10-point badge, so each character measures 4 by 14, which the badge size and text
    // placement expectations below depend on.
    static std::shared_ptr<WFLabel> badge(const std::string& text)
    {
        auto label = WFLabel::labelWithString(text);
        label->setFont(Font::systemFont(10));
        label->setIsBadge(true);
        return label;
    }
};

// Red serves as both the default highlight colour and the badge background in the checks below.
const Color kRed = Color::system(SystemColor::Red);

} // namespace

TEST_F(WFLabelTests, StartsAsAPlainSingleLineLabel)
{
    auto label = WFLabel::labelWithString("Title");
    EXPECT_FALSE(label->isEditable());
    EXPECT_FALSE(label->isSelectable());
    EXPECT_FALSE(label->drawsBackground());
    EXPECT_TRUE(label->allowsVibrancy());
    EXPECT_TRUE(label->cell()->usesSingleLineMode());
    EXPECT_EQ(label->alignment(), TextAlignment::Left);
    EXPECT_EQ(label->highlightedCharactersColor(), kRed);
    // Passing true as the second argument turns single-line mode off.
    EXPECT_FALSE(WFLabel::labelWithString("a", true)->cell()->usesSingleLineMode());
    auto help = WFLabel::helpLabelWithString("Help");
    EXPECT_EQ(help->font(), Font::systemFont(12));
    EXPECT_TRUE(help->isSelectable());
    EXPECT_TRUE(WFLabel::editableLabelWithString("x")->editOnDoubleClick());
}

TEST_F(WFLabelTests, HighlightsOnlyRangesInsideTheText)
{
    auto label = WFLabel::labelWithString({});
    label->setTextColor(Color::system(SystemColor::Label));
    // {3, 5} would run to index 8, past the seven characters of "Safari!". The red at 2–6 comes
    // from {2, 5}, the red at 0 from {0, 1}, and index 1 keeps the label colour.
    label->setStringValueWithHighlightedCharacterRanges("Safari!", {{3, 5}, {2, 5}, {0, 1}});
    const AttributedString value = label->attributedStringValue();
    EXPECT_EQ(value.attributesAt(0).foregroundColor, kRed);
    EXPECT_EQ(value.attributesAt(1).foregroundColor, Color::system(SystemColor::Label));
    for (std::size_t i = 2; i < 7; ++i)
        EXPECT_EQ(value.attributesAt(i).foregroundColor, kRed) << i;

    // A new colour re-styles the same ranges; a plain value clears them.
    label->setHighlightedCharactersColor(Color::system(SystemColor::Blue));
    // Changing the highlight colour restyles the stored ranges right away, without setting the
    // string again.
    EXPECT_EQ(label->attributedStringValue().attributesAt(0).foregroundColor, Color::system(SystemColor::Blue));
    label->setStringValue({});
    EXPECT_EQ(label->stringValue(), "");
    EXPECT_TRUE(label->highlightedCharacterRanges().empty());
}

TEST_F(WFLabelTests, RestylesTheAttributedValueAndAPlainValueReplacesIt)
{
    auto label = WFLabel::labelWithString({});
    // The URL string is set first and the font and alignment afterwards, so the checks show that
    // styling is applied over the existing link attributes.
    label->setAttributedStringValue(WFLabel::urlStringWithTitle("Docs", "https://example.com/docs"));
    label->setFont(Font::systemFont(10));
    label->setAlignment(TextAlignment::Right);
    auto attributes = label->attributedStringValue().attributesAt(0);
    EXPECT_EQ(attributes.link, "https://example.com/docs");
    EXPECT_EQ(attributes.cursor, plat::gfx::Cursor::PointingHand);
    EXPECT_EQ(attributes.underline, plat::gfx::UnderlineStyle::Single);
    EXPECT_EQ(attributes.font, Font::systemFont(10));
    EXPECT_EQ(attributes.alignment, TextAlignment::Right);
    // The font and alignment are applied, but the link text stays blue rather than taking the
    // label's text colour.
    EXPECT_EQ(attributes.foregroundColor, Color::system(SystemColor::Blue)) << "a link keeps its colour";
    // While an attributed value is set, the label keeps an unstyled copy alongside the styled one.
    ASSERT_TRUE(label->unstyledAttributedStringValue());

    label->setStringValue("Plain");
    EXPECT_EQ(label->attributedStringValue().string(), "Plain");
    EXPECT_EQ(label->attributedStringValue().attributesAt(0).link, std::nullopt);
    EXPECT_FALSE(label->unstyledAttributedStringValue());
    label->setTextColor(Color::system(SystemColor::SecondaryLabel));
    // Restyling after a plain value works from the plain text, so the old link does not come back.
    EXPECT_EQ(label->attributedStringValue().string(), "Plain") << "the old attributed text stays gone";
}

TEST_F(WFLabelTests, BadgeSizes)
{
    struct Case {
        const char* text;
        Size size;
    };
    // Text 4 points per digit and 14 high, with insets 2 + 2 and 1 + 1.
    for (const Case c : {Case{"7", {16, 16}}, Case{"123", {16, 16}}, Case{"12345", {24, 16}}}) {
        auto label = badge(c.text);
        EXPECT_EQ(label->size(), c.size) << c.text;
        // The corner radius is half the 16-point height, so every badge has round ends.
        EXPECT_EQ(label->cornerRadius(), 8) << c.text;
    }
    auto label = badge("7");
    EXPECT_TRUE(label->drawsBackground());
    EXPECT_EQ(label->backgroundColor(), kRed);
    EXPECT_EQ(label->textColor(), Color::system(SystemColor::White));
    EXPECT_EQ(label->alignment(), TextAlignment::Center);
    EXPECT_TRUE(static_cast<WFLabelCell*>(label->cell())->centerText());

    // Plain labels: width rounded up, height not; no widening to the height.
    auto plain = WFLabel::labelWithString("ab");
    plain->setFont(Font::systemFont(10.5));
    plain->setContentInsets({0.25, 0, 0.25, 0});
    const Size size = plain->size();
    // At 10.5 points "ab" is 2 × 4.2 = 8.4 wide, rounded up to 9. The height 14.7 plus insets of
    // 0.25 + 0.25 gives 15.2, unrounded.
    EXPECT_EQ(size.width, 9);
    EXPECT_DOUBLE_EQ(size.height, 15.2);

    // Leaving badge mode undoes nothing; a label that never was a badge keeps its look.
    label->setIsBadge(false);
    // Background drawing stays on after badge mode is turned off.
    EXPECT_TRUE(label->drawsBackground());
    plain->setIsBadge(false);
    EXPECT_EQ(plain->alignment(), TextAlignment::Left);
    EXPECT_FALSE(plain->drawsBackground());
}

TEST_F(WFLabelTests, CellPlacesTextByCentringOrInsets)
{
    auto label = badge("7"); // text 4 by 14
    auto* cell = static_cast<WFLabelCell*>(label->cell());
    // Centred from the cell's origin: x = ceil(width / 2) - 2, y = height / 2 - 7.
    EXPECT_EQ(cell->textRectForFrame(Rect(0, 0, 16, 16)), Rect(6, 1, 4, 14));
    // ceil(15 / 2) - 2 = 6 and 20 / 2 - 7 = 3; the frame origin (5, 5) is not added.
    EXPECT_EQ(cell->textRectForFrame(Rect(5, 5, 15, 20)), Rect(6, 3, 4, 14));

    auto plain = WFLabel::labelWithString("ab");
    auto* plainCell = static_cast<WFLabelCell*>(plain->cell());
    // No rectangle means the cell leaves text placement to the text field's own drawing.
    EXPECT_EQ(plainCell->textRectForFrame(Rect(0, 0, 50, 20)), std::nullopt) << "the text field's own drawing";
    plain->setContentInsets({1, 2, 3, 4});
    // From the results, the insets act as top 1, left 2, bottom 3, right 4: x 10 + 2, y 10 + 1,
    // width 50 - 6, height 20 - 4.
    EXPECT_EQ(plainCell->textRectForFrame(Rect(10, 10, 50, 20)), Rect(12, 11, 44, 16));
}

TEST_F(WFLabelTests, DoubleClickExactlyStartsEditingAndEndingLeavesIt)
{
    auto label = WFLabel::editableLabelWithString("Rule");
    // Single and triple clicks both leave the label read-only; only a click count of exactly 2
    // starts editing.
    for (int clicks : {1, 3}) {
        label->mouseDown(plat::ui::Event::mouseDown({}, clicks));
        EXPECT_FALSE(label->isEditable()) << clicks;
    }
    label->mouseDown(plat::ui::Event::mouseDown({}, 2));
    EXPECT_TRUE(label->isEditable());
    EXPECT_TRUE(label->isSelectable());
    // The whole four-character string is selected, so the next typed character replaces it.
    EXPECT_EQ(label->selectedRange(), (Utf16Range{0, 4}));
    label->keyDown(plat::ui::Event::keyDown(plat::ui::KeyCode::None, "X"));
    // Return commits "X" and takes the label out of editing, making it neither editable nor
    // selectable again.
    label->keyDown(plat::ui::Event::keyDown(plat::ui::KeyCode::Return));
    EXPECT_EQ(label->stringValue(), "X");
    EXPECT_FALSE(label->isEditable());
    EXPECT_FALSE(label->isSelectable());

    auto plain = WFLabel::labelWithString("Title");
    // A label not made by editableLabelWithString ignores double clicks.
    plain->mouseDown(plat::ui::Event::mouseDown({}, 2));
    EXPECT_FALSE(plain->isEditable());
}

TEST_F(WFLabelTests, TablesLetEditableLabelsTakeTheFocus)
{
    auto table = plat::ui::View::create<WFTableView>();
    const auto click = plat::ui::Event::mouseDown({}, 1);
    // The table agrees to give the focus to an editable label on a single click, but not to a
    // plain one.
    EXPECT_TRUE(table->validateProposedFirstResponder(*WFLabel::editableLabelWithString("a"), click));
    EXPECT_FALSE(table->validateProposedFirstResponder(*WFLabel::labelWithString("a"), click));
    // A freshly created row view is not emphasized.
    EXPECT_FALSE(plat::ui::View::create<WFTableRowView>()->isEmphasized());
}

TEST_F(WFLabelTests, SourceListCellsLayOutByStyle)
{
    auto item = plat::ui::View::create<WFTableCellView>(WFTableCellView::ItemRow);
    item->setFrame(Rect(0, 0, 150, 24));
    item->layout();
    // Not flipped: 3 points from the top is y = 24 - 3 - height.
    EXPECT_EQ(item->imageView()->frame(), Rect(0, 3, 18, 18));
    // x 22 is the 18-point image plus a 4-point gap; width 128 = 150 - 22; y 4 = 24 - 3 - 17.
    EXPECT_EQ(item->label()->frame(), Rect(22, 4, 128, 17));
    EXPECT_EQ(item->label()->textColor(), Color::system(SystemColor::Label));
    EXPECT_EQ(item->subviews().size(), 2u);

    auto header = plat::ui::View::create<WFTableCellView>(WFTableCellView::GroupHeader);
    header->setFrame(Rect(0, 0, 150, 30));
    header->layout();
    // A group header holds only its label, laid out full width at the top in 11-point type.
    EXPECT_EQ(header->subviews().size(), 1u);
    EXPECT_EQ(header->label()->frame(), Rect(0, 0, 150, 17));
    EXPECT_EQ(header->label()->font(), Font::systemFont(11));

    // An unknown style number is kept as given, but no subviews are built for it.
    auto other = plat::ui::View::create<WFTableCellView>(7);
    EXPECT_EQ(other->style(), 7);
    EXPECT_TRUE(other->subviews().empty());
}

TEST_F(WFLabelTests, EditingEndsWhenTheFocusMovesElsewhere)
{
    using plat::ui::Event;
    auto window = std::make_shared<plat::ui::Window>(Rect(0, 0, 200, 100), plat::ui::WindowStyleBorderless);
    auto content = plat::ui::View::create<plat::ui::View>();
    window->setContentView(content);
    auto label = WFLabel::editableLabelWithString("Rule");
    label->setFrame(Rect(0, 50, 200, 50));
    auto button = plat::ui::View::create<plat::ui::Button>();
    button->setFrame(Rect(0, 0, 200, 50));
    content->addSubview(label);
    content->addSubview(button);

    // (10, 75) falls inside the label's frame (y 50 to 100), and the click count of 2 starts
    // editing.
    window->sendEvent(Event::mouseDown({10, 75}, 2));
    ASSERT_TRUE(label->isEditing());
    EXPECT_EQ(window->firstResponder(), label);
    // The typed X replaces the fully selected "Rule".
    window->sendEvent(Event::keyDown(plat::ui::KeyCode::None, "X"));
    // (10, 25) hits the button; it becomes first responder, which ends the label's edit.
    window->sendEvent(Event::mouseDown({10, 25}));
    EXPECT_EQ(window->firstResponder(), button);
    EXPECT_FALSE(label->isEditing());
    EXPECT_FALSE(label->isEditable()) << "the label is a plain label again";
    EXPECT_EQ(label->stringValue(), "X") << "what was typed stays";
}

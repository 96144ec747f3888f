#pragma once

#include "Platform/Foundation/LockedValue.h"

#include "Interface/WFViewProtocol.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/AttributedString.h"
#include "Platform/UI/TextField.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The label's cell: it can centre its text in the frame (badges) and keep
// insets around it.
class WFLabelCell : public plat::ui::TextFieldCell {
public:
    bool centerText() const { return centerText_; }
    void setCenterText(bool center) { centerText_ = center; }
    plat::EdgeInsets contentInsets() const;
    void setContentInsets(const plat::EdgeInsets& insets);

    // Where the text goes in `frame` when the cell centres it or keeps insets;
    // nothing when the plain text field drawing applies.
    std::optional<plat::Rect> textRectForFrame(const plat::Rect& frame) const;
    void drawInteriorWithFrame(const plat::Rect& frame, plat::ui::View& view, plat::gfx::GraphicsContext& context) override;

private:
    plat::LockedValue<plat::EdgeInsets> contentInsets_;
    bool centerText_ = false;
};

// The one label of the interface: row titles, status badges, help texts and
// editable titles. It keeps the value it was given unstyled and re-applies its
// font, colour, alignment and highlighted ranges whenever one of them changes.
class WFLabel : public plat::ui::TextField, public WFViewProtocol {
public:
    WFLabel();

    template <class T = WFLabel> static std::shared_ptr<T> labelWithString(const std::string& string, bool multiLineMode = false)
    {
        auto label = plat::ui::View::create<T>();
        label->cell()->setUsesSingleLineMode(!multiLineMode);
        label->setStringValue(string);
        return label;
    }
    // A selectable, multi-line label in the 12-point system font.
    static std::shared_ptr<WFLabel> helpLabelWithString(const std::string& string);
    // A single-line label that a double click starts editing.
    static std::shared_ptr<WFLabel> editableLabelWithString(const std::string& string);
    // `title` styled as a link to `url`: pointing-hand cursor, blue, underlined.
    static plat::gfx::AttributedString urlStringWithTitle(const std::string& title, const std::string& url);

    bool isFlipped() const override { return true; }
    double leadingInset() const override { return 0; }
    bool allowsVibrancy() const override { return !drawsBackground(); }
    void layout() override;

    // A plain value replaces an attributed one given before, and clears the highlighted ranges.
    void setStringValue(const std::string& value) override;
    void setStringValueWithHighlightedCharacterRanges(const std::string& value,
                                                      const std::vector<plat::text::Utf16Range>& ranges);
    void setAttributedStringValue(const plat::gfx::AttributedString& value) override;
    std::optional<plat::gfx::AttributedString> unstyledAttributedStringValue() const;
    std::vector<plat::text::Utf16Range> highlightedCharacterRanges() const;

    void setAlignment(plat::gfx::TextAlignment alignment) override;
    void setTextColor(const plat::gfx::Color& color) override;
    void setFont(const plat::gfx::Font& font) override;
    plat::gfx::Color highlightedCharactersColor() const { return highlightedCharactersColor_; }
    void setHighlightedCharactersColor(const plat::gfx::Color& color);

    bool isBadge() const { return isBadge_; }
    void setIsBadge(bool isBadge);
    // The size the text needs with the insets; a badge is at least as wide as high.
    // Sets the corner radius to half the height.
    plat::Size size();

    plat::EdgeInsets contentInsets() const;
    void setContentInsets(const plat::EdgeInsets& insets);
    double cornerRadius() const { return layer().cornerRadius; }
    void setCornerRadius(double radius) { layer().cornerRadius = radius; }

    bool editOnDoubleClick() const { return editOnDoubleClick_; }
    void setEditOnDoubleClick(bool edit) { editOnDoubleClick_ = edit; }
    void mouseDown(const plat::ui::Event& event) override;
    void beginEditing();
    void endEditing();
    void textDidEndEditing() override;

private:
    WFLabelCell* labelCell() const { return static_cast<WFLabelCell*>(cell()); }
    void updateStringValueAttributes();
    void updateBadgeProperties();

    mutable std::mutex valueMutex_; // guards the unstyled value and the ranges
    std::optional<plat::gfx::AttributedString> unstyledAttributedStringValue_;
    std::vector<plat::text::Utf16Range> highlightedCharacterRanges_;
    plat::gfx::Color highlightedCharactersColor_ = plat::gfx::Color::system(plat::gfx::SystemColor::Red);
    bool editOnDoubleClick_ = false;
    bool isBadge_ = false;
};

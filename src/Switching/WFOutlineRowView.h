#pragma once

#include "Interface/WFLabel.h"
#include "Interface/WFView.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One row of an outline: a group header (styles 0 and 1), the 1-point spacer
// that replaces a hidden first header (2), or an item row (3 in the panels, 4
// in a sidebar). It draws everything itself: title, detail, key hint, icon and
// status badge, placed from a fixed metric table by the appearance's content
// size. Main thread only.
class WFOutlineRowView : public plat::ui::TableRowView {
public:
    // Key hint columns: numbers right-aligned and sized for "99", letters
    // left-aligned and sized for "MM".
    enum IndexStyle : std::int64_t { IndexStyleNumbers = 0, IndexStyleLetters = 1 };

    // The metric table. Content sizes outside 0 to 4 and unknown styles are
    // clamped to the nearest one the table has.
    static double horizontalPaddingForContentSize(std::int64_t contentSize);
    static double verticalPaddingForContentSize(std::int64_t contentSize);
    static double textSizeForContentSize(std::int64_t contentSize);
    static double textTopForContentSize(std::int64_t contentSize);
    static double mediumTextSizeForContentSize(std::int64_t contentSize);
    static double mediumTextTopForContentSize(std::int64_t contentSize);
    static double smallTextSizeForContentSize(std::int64_t contentSize);
    static double rowHeightForStyle(std::int64_t style, std::int64_t contentSize);

    void didInit() override;

    bool isPlaceholder() const { return isPlaceholder_; }
    void setIsPlaceholder(bool placeholder) { isPlaceholder_ = placeholder; }
    std::int64_t style() const { return style_; }
    // Applies the style's fonts and subviews.
    void setStyle(std::int64_t style);
    std::int64_t indexStyle() const { return indexStyle_; }
    // Takes effect with the next style and layout.
    void setIndexStyle(std::int64_t style) { indexStyle_ = style; }
    // An empty or missing status hides the badge.
    void setStatus(const std::optional<std::string>& status);
    // Flashes the row after a click: its layer dims to 0.9 and back. The value
    // is not used; every call flashes.
    void setTapped(bool tapped);
    // What follows the cursor while the row is dragged: the row's background
    // as a rounded rectangle, as wide as its window (at least 100 points), with
    // the key hint, icon, title and detail drawn over it. Drawn now, so a row
    // view reused meanwhile does not change it. `kDragImageScale` pixels per point.
    std::unique_ptr<plat::gfx::Bitmap> dragImage() const;
    static constexpr double kDragImageScale = 2; // as the screen pictures

    const std::shared_ptr<WFView>& seperatorView() const { return seperatorView_; }
    const std::shared_ptr<WFLabel>& textLabel() const { return textLabel_; }
    const std::shared_ptr<WFLabel>& detailTextLabel() const { return detailTextLabel_; }
    const std::shared_ptr<WFLabel>& indexLabel() const { return indexLabel_; }
    const std::shared_ptr<WFLabel>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<plat::ui::ImageView>& imageView() const { return imageView_; }

    bool allowsVibrancy() const override { return false; }
    // Selected rows always use the emphasised selection colour.
    bool isEmphasized() const override { return true; }
    void setFrame(const plat::Rect& frame) override;
    void layout() override;

    // Places the subviews for the style, the content size and the row's size.
    void updateLayout();
    // The labels' colours for the selection, the placeholder state and the style.
    void updateColors();
    // Every redraw applies the colours first.
    void draw(const plat::Rect& dirtyRect, plat::gfx::GraphicsContext& context) override;

private:
    // The key hint column's width, K: the sample "99" or "MM" in the hint's font,
    // plus 2. Measured once for each font and sample, not at every layout.
    struct KeyColumn {
        plat::gfx::Font font;
        std::int64_t indexStyle = 0;
        const void* measurer = nullptr;
        double width = 0;
    };

    // What the fonts, alignments and subviews were last set up for: a row view
    // reused for a row of the same style keeps them as they are.
    struct AppliedStyle {
        std::int64_t style = 0;
        std::int64_t indexStyle = 0;
        std::int64_t contentSize = 0;
        plat::gfx::Font textFont;
        plat::gfx::Font smallFont;
        bool operator==(const AppliedStyle&) const = default;
    };

    void updateStyle();
    void applyStyle(const AppliedStyle& applying);
    double keyColumnWidth();

    bool isPlaceholder_ = false;
    std::int64_t style_ = 0;
    std::int64_t indexStyle_ = IndexStyleLetters;
    std::shared_ptr<WFView> seperatorView_;
    std::shared_ptr<WFLabel> textLabel_;
    std::shared_ptr<WFLabel> detailTextLabel_;
    std::shared_ptr<WFLabel> indexLabel_;
    std::shared_ptr<WFLabel> statusLabel_;
    std::shared_ptr<plat::ui::ImageView> imageView_;
    std::optional<KeyColumn> keyColumn_;
    std::optional<AppliedStyle> appliedStyle_;
};

using WFOutlineRowViewRef = std::shared_ptr<WFOutlineRowView>;

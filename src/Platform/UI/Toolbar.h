#pragma once

#include "Platform/Foundation/Geometry.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat::ui {

class Toolbar;
class View;

// Standard items every toolbar makes itself.
inline constexpr char ToolbarFlexibleSpaceItemIdentifier[] = "NSToolbarFlexibleSpaceItem";
inline constexpr char ToolbarSpaceItemIdentifier[] = "NSToolbarSpaceItem";

enum class ToolbarDisplayMode { Default, IconAndLabel, IconOnly, LabelOnly };

// One item of a toolbar: a view it shows (a label, a button), or one of the
// standard spaces.
class ToolbarItem {
public:
    explicit ToolbarItem(std::string identifier) : identifier_(std::move(identifier)) {}

    const std::string& itemIdentifier() const { return identifier_; }
    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    std::shared_ptr<View> view() const { return view_; }
    void setView(std::shared_ptr<View> view) { view_ = std::move(view); }
    Size minSize() const { return minSize_; }
    void setMinSize(Size size) { minSize_ = size; }

    bool isFlexibleSpace() const { return identifier_ == ToolbarFlexibleSpaceItemIdentifier; }
    // The room it asks for in the row: the larger of its minimum size and its
    // view's intrinsic size (its frame's, without one); a space is 8 points wide.
    Size preferredSize() const;

private:
    std::string identifier_;
    std::string label_;
    std::shared_ptr<View> view_;
    Size minSize_;
};

// Says which items a toolbar shows and makes them.
class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;
    virtual std::vector<std::string> toolbarDefaultItemIdentifiers(Toolbar& toolbar) = 0;
    virtual std::vector<std::string> toolbarAllowedItemIdentifiers(Toolbar& toolbar) = 0;
    // nullptr: no item for that identifier.
    virtual std::shared_ptr<ToolbarItem> toolbarItemForItemIdentifier(Toolbar& toolbar, const std::string& identifier,
                                                                      bool willBeInsertedIntoToolbar) = 0;
};

// A row of items under a window's title. The items are asked of the delegate
// the first time they are needed: its default identifiers in order, each made
// by the delegate (the standard spaces by the toolbar), an identifier that is
// not allowed or gets no item left out.
class Toolbar {
public:
    static constexpr double kItemSpacing = 8;

    explicit Toolbar(std::string identifier) : identifier_(std::move(identifier)) {}

    const std::string& identifier() const { return identifier_; }
    ToolbarDisplayMode displayMode() const { return displayMode_; }
    void setDisplayMode(ToolbarDisplayMode mode) { displayMode_ = mode; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    std::shared_ptr<ToolbarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ToolbarDelegate>& delegate) { delegate_ = delegate; }

    const std::vector<std::shared_ptr<ToolbarItem>>& items();
    // Inserts the item the delegate makes for `identifier` (index past the end: at the end).
    void insertItemWithItemIdentifier(const std::string& identifier, std::size_t index);
    void removeItemAtIndex(std::size_t index);

    // Where each item stands in `row` (same coordinates, y downwards): fixed
    // items at their preferred width, `kItemSpacing` apart, vertically centred;
    // the flexible spaces share the width left over equally. When the row is
    // too narrow the items keep their widths and run past its end.
    std::vector<Rect> itemFrames(const Rect& row);

private:
    std::shared_ptr<ToolbarItem> makeItem(const std::string& identifier, bool willBeInserted);

    std::string identifier_;
    ToolbarDisplayMode displayMode_ = ToolbarDisplayMode::Default;
    bool visible_ = true;
    bool loaded_ = false;
    std::weak_ptr<ToolbarDelegate> delegate_;
    std::vector<std::shared_ptr<ToolbarItem>> items_;
};

} // namespace plat::ui

/*
 * Builds one window of the kit's small views and renders it to a PNG file. It first installs a
 * Context with a simulated executor and a single 1440x900 screen. Labels, badges, buttons, a
 * search field fed with key events and a table backed by GalleryRows are each made and sized, then
 * stacked in a vertical column. The content view and the window take the column's fitting size.
 * GalleryRows is both the data source and the delegate of the table, so its entries vector alone
 * decides the row count, which rows are headers, and the cell text.
 */
#include "Demos/InterfaceGalleryDemo.h"

#include "Interface/WFButton.h"
#include "Interface/WFButton2.h"
#include "Interface/WFLabel.h"
#include "Interface/WFScrollView.h"
#include "Interface/WFSingleLineTextView.h"
#include "Interface/WFStackView.h"
#include "Interface/WFTableCellView.h"
#include "Interface/WFTableView.h"
#include "Interface/WFView.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Window.h"

#include <cstdio>
#include <string>
#include <vector>

namespace wfdemo {

namespace {

using plat::Rect;
using plat::gfx::Color;
using plat::gfx::Font;
using plat::gfx::SystemColor;
using plat::ui::View;

// One source-list row: title is the text shown, and a non-null group pointer makes the row a group
// header, which gets the header cell style and no icon.
struct Entry {
    const char* title;
    const char* group; // group rows have no icon
    int badge;
};

// The rows of a small source list: two groups of windows, one with a badge.
class GalleryRows : public plat::ui::TableViewDataSource, public plat::ui::TableViewDelegate {
public:
    // Six rows in display order: entries 0 and 3 are group headers and the other four are items.
    // Table row indices index this vector directly.
    std::vector<Entry> entries{{"Browser", "group", 0},        {"Wayfold \xE2\x80\x94 Start Page", nullptr, 0},
                               {"Release Notes", nullptr, 0},  {"Mail", "group", 0},
                               {"Inbox \xE2\x80\x94 3 messages", nullptr, 3}, {"Draft: Lunch?", nullptr, 0}};

    int numberOfRowsInTableView(plat::ui::TableView&) override { return static_cast<int>(entries.size()); }
    // The group pointer converts to bool, so any non-null value marks a group row. row is used as
    // an index without a check, so it must lie in [0, entries.size()).
    bool isGroupRow(plat::ui::TableView&, int row) override { return entries[static_cast<std::size_t>(row)].group; }
    // Every row is 24 points high. With the zero intercell spacing set below, the six rows need
    // 144 points, which fits inside the 150-point scroll view.
    double heightOfRow(plat::ui::TableView&, int) override { return 24; }
    std::shared_ptr<plat::ui::TableRowView> rowViewForRow(plat::ui::TableView&, int) override
    {
        // A new row view is made on every call; row views are not reused.
        return View::create<WFTableRowView>();
    }
    std::shared_ptr<View> viewForTableColumn(plat::ui::TableView& table, plat::ui::TableColumn*, int row) override
    {
        const Entry& entry = entries[static_cast<std::size_t>(row)];
        const long style = entry.group ? WFTableCellView::GroupHeader : WFTableCellView::ItemRow;
        // Headers and items use different reuse identifiers, so a reused cell always has the style
        // it was created with.
        const std::string identifier = entry.group ? "header" : "item";
        // makeViewWithIdentifier may return nothing, or a view of another type; in both cases the
        // dynamic cast gives null and a new cell is made below.
        auto cell = std::dynamic_pointer_cast<WFTableCellView>(table.makeViewWithIdentifier(identifier));
        // No reusable cell exists, so one is created with the chosen style and tagged with the
        // identifier, which lets later calls reuse it.
        if (!cell) {
            cell = View::create<WFTableCellView>(style);
            cell->setIdentifier(identifier);
        }
        cell->label()->setStringValue(entry.title);
        // Only item rows get an icon. A reused item cell has its image replaced on every call,
        // while header cells never set one.
        if (!entry.group)
            cell->imageView()->setImage(icon(row));
        return cell;
    }

private:
    static std::shared_ptr<plat::gfx::Image> icon(int row)
    {
        // The hue starts at 0.08 and grows by 0.15 per row: row 1 gives 0.23, row 2 gives 0.38 and
        // row 5 gives 0.83. Saturation and brightness are fixed.
        const Color color = Color::calibratedHSB(0.08 + 0.15 * row, 0.6, 0.9);
        // The image is 16x16 and is drawn by the callback: a rounded square inset 1 point from
        // each edge, with a corner radius of 4.
        return plat::gfx::Image::withSize({16, 16}, true, [color](const Rect& rect, plat::gfx::GraphicsContext& context) {
            context.fill(plat::gfx::BezierPath::roundedRect(rect.insetBy(1, 1), 4), color);
            return true;
        });
    }
};

// A caption above each part of the gallery.
std::shared_ptr<WFLabel> caption(const std::string& text)
{
    auto label = WFLabel::labelWithString(text);
    label->setFont(Font::systemFont(11, plat::gfx::FontWeight::Semibold));
    label->setTextColor(Color::system(SystemColor::SecondaryLabel));
    return label;
}

// Sets the frame size and returns the same pointer, so a view can be created and sized in one
// expression. T keeps the caller's concrete type for later calls.
template <class T> std::shared_ptr<T> sized(std::shared_ptr<T> view, double width, double height)
{
    view->setFrameSize({width, height});
    return view;
}

} // namespace

int writeInterfaceGallery(const std::filesystem::path& folder)
{
    // The Context holds the simulated executor until the function returns, and every view below is
    // made while it exists.
    plat::Context context(std::make_unique<plat::SimulatedExecutor>());
    auto& application = plat::ui::Application::shared();
    application.setScreens({plat::ui::Screen::create(Rect(0, 0, 1440, 900), 24, 1)});

    // Labels: plain, with search matches, a link, and badges.
    auto title = WFLabel::labelWithString("Labels, buttons, search field and table");
    title->setFont(Font::systemFont(15, plat::gfx::FontWeight::Bold));
    auto matched = WFLabel::labelWithString({});
    matched->setStringValueWithHighlightedCharacterRanges("Terminal \xE2\x80\x94 ./dev test", {{0, 3}, {13, 3}});
    auto link = WFLabel::labelWithString({});
    link->setAttributedStringValue(WFLabel::urlStringWithTitle("Open the rules help", "https://example.com/rules"));
    auto help = WFLabel::helpLabelWithString(
        "Help texts are multi-line labels: they wrap at the width they are given, here 320 points.");
    help->setTextColor(Color::system(SystemColor::SecondaryLabel));
    help->setPreferredMaxLayoutWidth(320);
    std::vector<std::shared_ptr<View>> badges;
    for (const char* count : {"3", "12", "128"}) {
        auto badge = WFLabel::labelWithString(count);
        badge->setFont(Font::systemFont(11, plat::gfx::FontWeight::Semibold));
        badge->setIsBadge(true);
        // Each badge's frame is set to its own size right away, so the badge row's fittingSize
        // below sees real widths.
        badge->setFrameSize(badge->size());
        badges.push_back(badge);
    }
    // A title cut to its 220-point row.
    auto truncated = sized(View::create<WFView>(), 220, 18);
    auto longTitle = WFLabel::labelWithString("A long window title that does not fit its row");
    // The label takes the container's 220x18 bounds instead of its own natural width, which is why
    // the long title does not fit.
    longTitle->setFrame(truncated->bounds());
    truncated->addSubview(longTitle);

    // Buttons: the chevron, a push button, a checkbox and radio buttons.
    auto chevron = sized(View::create<WFButton>(), 16, 12);
    auto push = WFButton2::buttonWithTitle("Grant Access");
    auto checkbox = View::create<plat::ui::Button>();
    checkbox->setButtonType(plat::ui::ButtonType::Switch);
    checkbox->setTitle("Show sidebar");
    checkbox->setState(plat::ui::ControlState::On);
    auto radioOn = View::create<plat::ui::Button>();
    radioOn->setButtonType(plat::ui::ButtonType::Radio);
    radioOn->setTitle("Windows");
    radioOn->setState(plat::ui::ControlState::On);
    auto radioOff = View::create<plat::ui::Button>();
    radioOff->setButtonType(plat::ui::ButtonType::Radio);
    radioOff->setTitle("Applications");
    // The four titled buttons take their intrinsic size. The chevron keeps the 16x12 frame given
    // above.
    for (auto* button : {static_cast<View*>(push.get()), static_cast<View*>(checkbox.get()),
                         static_cast<View*>(radioOn.get()), static_cast<View*>(radioOff.get())})
        button->setFrameSize(button->intrinsicContentSize());

    // The search field, typed into with keys, its caret at the end.
    auto search = sized(View::create<WFSingleLineTextView>(), 300, 22);
    search->setFont(Font::systemFont(15));
    search->setDrawsBackground(true);
    search->setBackgroundColor(Color::calibratedRGB(0.94, 0.94, 0.96));
    search->setTextContainerInset({2, 2});
    for (const char* key : {"t", "e", "r", "x"})
        search->keyDown(plat::ui::Event::keyDown(plat::ui::KeyCode::None, key));
    // Delete follows the four typed characters. Whatever text remains is what the summary line
    // prints as the search field's string.
    search->keyDown(plat::ui::Event::keyDown(plat::ui::KeyCode::Delete));
    search->keyDown(plat::ui::Event::keyDown(plat::ui::KeyCode::Return)); // ignored: one line only
    search->setShowsInsertionPoint(true);

    // A table of rows in a scroll view, made on demand, the second row selected.
    auto rows = std::make_shared<GalleryRows>();
    auto scroll = sized(View::create<WFScrollView>(), 300, 150);
    auto table = View::create<WFTableView>();
    table->addTableColumn(std::make_shared<WFTableColumn>("title"));
    table->setSelectionHighlightStyle(plat::ui::TableSelectionHighlightStyle::SourceList);
    table->setIntercellSpacing({0, 0});
    table->setDataSource(rows);
    table->setDelegate(rows);
    scroll->layoutSubtreeIfNeeded();
    scroll->setDocumentView(table);
    table->reloadData();
    // The selection is made after reloadData, once the table knows its six rows. Row 1 is the
    // first item under the first group header.
    table->selectRow(1);

    auto buttonsRow = WFStackView::horizontalStackViewWithViews({chevron, push, checkbox, radioOn, radioOff});
    auto badgeRow = WFStackView::horizontalStackViewWithViews(badges);
    // Both stacks are given their fitting size here, so they are not zero-sized when the parts
    // loop below checks them.
    buttonsRow->setFrameSize(buttonsRow->fittingSize());
    badgeRow->setFrameSize(badgeRow->fittingSize());
    std::vector<std::shared_ptr<View>> parts{title,   caption("LABELS"),        matched,   link,   truncated, help,
                                             badgeRow, caption("BUTTONS"),      buttonsRow, caption("SEARCH FIELD"),
                                             search,  caption("TABLE OF ROWS"), scroll};
    // Any part whose frame is still zero-sized gets its intrinsic size. Parts sized earlier keep
    // their frames.
    for (auto& part : parts) {
        if (part->frame().size == plat::Size{})
            part->setFrameSize(part->intrinsicContentSize());
    }
    auto column = WFStackView::verticalStackViewWithViews(parts, 8, true, plat::ui::LayoutAttribute::Leading);
    column->setEdgeInsets({16, 20, 16, 20});
    const plat::Size size = column->fittingSize();
    // The width is at least 460 points: a fitting width of 340 becomes 460, while 500 stays 500.
    // The height is the fitting height.
    column->setFrame(Rect(0, 0, std::max(size.width, 460.0), size.height));

    // The content view matches the column's frame and the window is built from that frame, so the
    // picture is exactly the column, insets included.
    auto content = View::create<WFView>(Rect(0, 0, column->frame().width(), size.height));
    content->addSubview(column);
    auto window = std::make_shared<plat::ui::Window>(content->frame(), 0);
    window->setBackgroundColor(Color::system(SystemColor::WindowBackground));
    window->setContentView(content);

    const auto path = folder / "interface-gallery.png";
    // A failed write is reported on stderr and gives exit status 1. On success a summary is
    // printed and 0 is returned.
    if (!plat::ui::Renderer(2).writeWindow(*window, path.string())) {
        std::fprintf(stderr, "wayfold: cannot write %s\n", path.c_str());
        return 1;
    }
    // The second number is how many subviews the table holds at this point, which the message
    // calls the rows made in sight.
    std::printf("interface gallery: %d table rows, %zu made in sight, search field \"%s\"\n  wrote %s\n",
                table->numberOfRows(), table->subviews().size(), search->string().c_str(), path.c_str());
    return 0;
}

} // namespace wfdemo

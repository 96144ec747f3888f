/*
 * Three standalone picture demos, each in its own Context with a simulated executor and screen.
 * writeToolkitGallery builds a two-group outline with GalleryOutline as data source and delegate,
 * takes a picture of it, then drives a right click that opens a context menu and a drag that moves
 * a row, taking the other two pictures from inside the simulated desktop's menu and drag
 * callbacks. writeControlsGallery lays out checkboxes, radio buttons, a pop-up, a slider and a
 * segmented control in a box with a status item, then runs an alert the simulation answers with
 * Escape. writeWindowChromePicture shows a view controller through a window controller whose
 * toolbar centres the title. Each returns 1 when a picture is not written, otherwise 0.
 */
#include "Demos/ToolkitGalleryDemo.h"

#include "Demos/DemoPictures.h"

#include "Interface/WFLabel.h"
#include "Interface/WFScrollView.h"
#include "Interface/WFTableCellView.h"
#include "Interface/WFTableView.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SimulatedDragAndDrop.h"
#include "Platform/Sim/SimulatedIcons.h"
#include "Platform/Sim/SimulatedAlerts.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/Sim/SimulatedPointer.h"
#include "Platform/UI/Alert.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Box.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Menu.h"
#include "Platform/UI/OutlineView.h"
#include "Platform/UI/PopUpButton.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/StackView.h"
#include "Platform/UI/StatusBar.h"
#include "Platform/UI/TitleBar.h"
#include "Platform/UI/Toolbar.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowController.h"

#include <cstdio>
#include <string>
#include <vector>

namespace wfdemo {

namespace {

using plat::Point;
using plat::Rect;
using plat::gfx::Color;
using plat::ui::OutlineItem;
using plat::ui::OutlineView;
using plat::ui::View;

// Pasteboard type of a dragged row: writeItems writes it, acceptDrop reads it, and the outline
// registers for it, so all three must use this same string.
constexpr char kRowType[] = "org.wayfold.gallery-row";

// A group is a header row; each window title is held through its own shared pointer, so each title
// is an outline item of its own.
struct Group {
    std::string name;
    std::vector<std::shared_ptr<std::string>> windows;
};

std::shared_ptr<plat::gfx::Image> swatch(plat::Size size, const Color& color, double radius)
{
    // Draws a rounded rect inset by 1 point on every side and filled with `color`; a 16x16 swatch
    // with radius 4 fills a 14x14 shape.
    return plat::gfx::Image::withSize(size, true, [color, radius](const Rect& rect, plat::gfx::GraphicsContext& context) {
        context.fill(plat::gfx::BezierPath::roundedRect(rect.insetBy(1, 1), radius), color);
        return true;
    });
}

// Two groups of windows; rows can be dragged to any place in a group. A drop
// past a group's end lands at its end; drops onto a row are refused.
class GalleryOutline : public plat::ui::OutlineViewDataSource, public plat::ui::OutlineViewDelegate {
public:
    // The top-level items of the outline; `log` collects the moves made by acceptDrop and the menu
    // choices recorded by contextMenu.
    std::vector<std::shared_ptr<Group>> groups;
    std::vector<std::string> log;

    int numberOfChildrenOfItem(OutlineView&, const OutlineItem& item) override
    {
        // A null item is the root, whose children are the groups; a group gives its window count,
        // and a window title has no children.
        if (!item)
            return static_cast<int>(groups.size());
        auto group = item.as<Group>();
        return group ? static_cast<int>(group->windows.size()) : 0;
    }
    OutlineItem child(OutlineView&, int index, const OutlineItem& item) override
    {
        if (!item)
            return groups[static_cast<std::size_t>(index)];
        return item.as<Group>()->windows[static_cast<std::size_t>(index)];
    }
    // Groups can expand and are drawn as group rows; window titles are leaves.
    bool isItemExpandable(OutlineView&, const OutlineItem& item) override { return item.as<Group>() != nullptr; }
    bool isGroupItem(OutlineView&, const OutlineItem& item) override { return item.as<Group>() != nullptr; }
    double heightOfRowByItem(OutlineView&, const OutlineItem&) override { return 24; }
    // Selection and collapse are refused for every item.
    bool shouldSelectItem(OutlineView&, const OutlineItem&) override { return false; }
    bool shouldCollapseItem(OutlineView&, const OutlineItem&) override { return false; }
    std::shared_ptr<plat::ui::TableRowView> rowViewForItem(OutlineView&, const OutlineItem&) override
    {
        return View::create<WFTableRowView>();
    }
    std::shared_ptr<View> viewForTableColumn(OutlineView& outline, plat::ui::TableColumn*, const OutlineItem& item) override
    {
        // Cells are reused by identifier, "header" for groups and "item" for windows, and a new
        // cell of the matching style is made when none is available.
        const auto group = item.as<Group>();
        const std::string identifier = group ? "header" : "item";
        auto cell = std::dynamic_pointer_cast<WFTableCellView>(outline.makeViewWithIdentifier(identifier));
        if (!cell) {
            cell = View::create<WFTableCellView>(group ? WFTableCellView::GroupHeader : WFTableCellView::ItemRow);
            cell->setIdentifier(identifier);
        }
        cell->label()->setStringValue(group ? group->name : *item.as<std::string>());
        if (!group)
            cell->imageView()->setImage(swatch({16, 16}, Color::calibratedHSB(0.1 + 0.13 * outline.rowForItem(item), 0.6, 0.9), 4));
        return cell;
    }

    bool writeItems(OutlineView&, const std::vector<OutlineItem>& items, plat::ui::Pasteboard& pasteboard) override
    {
        // Only the first dragged item is written; when it is a group and not a window title, the
        // drag is refused.
        auto title = items.front().as<std::string>();
        if (!title)
            return false;
        pasteboard.clearContents();
        pasteboard.setData(plat::Value::Data(title->begin(), title->end()), kRowType);
        return true;
    }
    std::shared_ptr<const plat::gfx::Image> dragImageForRowsWithIndexes(OutlineView& outline, const std::set<int>& rows,
                                                                        const plat::ui::Event&, Point& offset) override
    {
        // The image shows the first dragged row's title in white on a blue rounded rect, 150x24
        // points.
        const std::string title = *outline.itemAtRow(*rows.begin()).as<std::string>();
        offset = {60, 0};
        return plat::gfx::Image::withSize({150, 24}, true, [title](const Rect& rect, plat::gfx::GraphicsContext& context) {
            context.fill(plat::gfx::BezierPath::roundedRect(rect, 5), Color::calibratedRGB(0.2, 0.45, 0.95, 0.9));
            context.drawText(title, plat::gfx::Font::systemFont(13), Color::calibratedRGB(1, 1, 1), {10, 4});
            return true;
        });
    }
    plat::ui::DragOperation validateDrop(OutlineView& outline, plat::ui::DraggingInfo& info, const OutlineItem& item,
                                         int index) override
    {
        auto group = item.as<Group>();
        // Only drops that come from this outline, are aimed at a group and fall between rows are
        // taken; an index below 0 is refused.
        if (info.draggingSource().get() != &outline || !group || index < 0)
            return plat::ui::DragOperationNone;
        // An index past the group's end is moved to its end: in a group of 2 windows, index 3
        // becomes 2.
        if (index > static_cast<int>(group->windows.size()))
            outline.setDropItem(item, static_cast<int>(group->windows.size()));
        return plat::ui::DragOperationMove;
    }
    bool acceptDrop(OutlineView& outline, plat::ui::DraggingInfo& info, const OutlineItem& item, int index) override
    {
        // The title travels as the pasteboard's bytes; without data of the row type the drop
        // fails.
        const auto data = info.draggingPasteboard().dataForType(kRowType);
        if (!data)
            return false;
        const std::string title(data->begin(), data->end());
        for (auto& group : groups)
            std::erase_if(group->windows, [&](const auto& candidate) { return *candidate == title; });
        auto& windows = item.as<Group>()->windows;
        // The insert position is clamped to the group's new size, while the log records the index
        // the outline passed in.
        windows.insert(windows.begin() + std::min<std::ptrdiff_t>(index, static_cast<std::ptrdiff_t>(windows.size())),
                       std::make_shared<std::string>(title));
        log.push_back("moved \"" + title + "\" to " + item.as<Group>()->name + " at " + std::to_string(index));
        // Reloading rebuilds the rows from the changed groups.
        outline.reloadData();
        return true;
    }
};

// Right clicks open the row's context menu.
class GalleryOutlineView : public OutlineView {
public:
    std::function<void(const plat::ui::Event&)> onRightClick;
    void rightMouseDown(const plat::ui::Event& event) override
    {
        // The table's own handling runs before the callback; the callback in writeToolkitGallery
        // reads clickedRow.
        TableView::rightMouseDown(event);
        if (onRightClick)
            onRightClick(event);
    }
};

// Each item made through `entry` logs its title when chosen; the closures hold `log` by reference,
// so the log must outlive the menu.
std::shared_ptr<plat::ui::Menu> contextMenu(const std::string& title, std::vector<std::string>& log)
{
    auto menu = std::make_shared<plat::ui::Menu>();
    auto entry = [&](const std::string& text) {
        auto item = std::make_shared<plat::ui::MenuItem>(text, [&log](plat::ui::MenuItem& sender) {
            log.push_back("chose \"" + sender.title() + "\"");
        });
        menu->addItem(item);
        return item;
    };
    entry("Close Window");
    entry("Minimize Window")->setKeyEquivalent("m");
    entry("Quit " + title);
    menu->addItem(plat::ui::MenuItem::separatorItem());
    entry("Reserve Spot for " + title)->setState(plat::ui::ControlState::On);
    menu->addItem(plat::ui::MenuItem::separatorItem());
    // This item is given no action, unlike those made through `entry`.
    menu->addItem(std::make_shared<plat::ui::MenuItem>("When " + title + " is Active"));
    entry("Pause Wayfold Keyboard Shortcuts")->setImage(swatch({16, 16}, Color::calibratedRGB(0.95, 0.6, 0.1), 8));
    return menu;
}

bool write(const plat::ui::Screen& screen, const std::filesystem::path& path)
{
    return writeScreenPicture(screen, path);
}

} // namespace

int writeToolkitGallery(const std::filesystem::path& folder)
{
    plat::Context context(std::make_unique<plat::SimulatedExecutor>());
    auto desktop = std::make_shared<plat::sim::Desktop>();
    // The simulated desktop's menu and alert presenters are registered as services, so pop-up
    // menus and modal alerts go to the simulation, which takes the pictures and the scripted
    // answers.
    context.setService<plat::ui::MenuPresenter>(desktop->menus());
    context.setService<plat::ui::AlertPresenter>(desktop->alerts());
    auto& application = plat::ui::Application::shared();
    const auto screen = plat::ui::Screen::create(Rect(0, 0, 640, 400), 24, 1);
    application.setScreens({screen});

    auto source = std::make_shared<GalleryOutline>();
    auto named = [](const char* title) { return std::make_shared<std::string>(title); };
    source->groups = {std::make_shared<Group>(Group{"Desktop 1", {named("Inbox \xE2\x80\x94 Mail"), named("Release Notes"),
                                                                  named("Terminal")}}),
                      std::make_shared<Group>(Group{"Desktop 2", {named("Start Page"), named("Calendar")}})};
    auto outline = View::create<GalleryOutlineView>();
    outline->addTableColumn(std::make_shared<plat::ui::TableColumn>("title"));
    outline->setIntercellSpacing({0, 0});
    outline->setSelectionHighlightStyle(plat::ui::TableSelectionHighlightStyle::SourceList);
    outline->setDataSource(source);
    outline->setDelegate(source);
    outline->registerForDraggedTypes({kRowType});
    // Rows can be dragged only as a move and only within the application, which validateDrop also
    // requires.
    outline->setDraggingSourceOperationMask(plat::ui::DragOperationMove, plat::ui::DraggingContext::WithinApplication);

    auto scroll = View::create<WFScrollView>(Rect(0, 0, 260, 200));
    scroll->layoutSubtreeIfNeeded();
    scroll->setDocumentView(outline);
    auto window = std::make_shared<plat::ui::Window>(Rect(60, 120, 260, 200), plat::ui::WindowStyleTitled);
    window->setTitle("Outline");
    window->setContentView(scroll);
    outline->reloadData();
    // Once every group is expanded the rows run: 0 "Desktop 1", 1 to 3 its windows, 4 "Desktop 2",
    // 5 and 6 its windows.
    outline->expandItem(nullptr, true);
    // Row 2, "Release Notes", is the selected row in the pictures.
    outline->selectRowIndexes({outline->rowForItem(source->groups[0]->windows[1])}, false);
    scroll->layoutSubtreeIfNeeded();
    window->orderFront();

    // Rows are 24 points high from the content's top, under the title bar: a point `y` points down the outline.
    const auto below = [&](double y) {
        // Turns a depth `y` below the content's top into a screen point at x 120; rowPoint(3) is
        // below(84), the middle of row 3, "Terminal".
        return Point{120, window->frame().minY() + window->contentLayoutRect().maxY() - y};
    };
    const auto rowPoint = [&](int row) { return below(24 * row + 12); };
    if (!write(*screen, folder / "toolkit-outline.png"))
        return 1;

    // A right click on "Terminal" opens its menu; the script dismisses it after the picture.
    bool menuWritten = false;
    outline->onRightClick = [&](const plat::ui::Event& event) {
        const auto item = outline->itemAtRow(outline->clickedRow());
        // Only window rows get a menu, and its title is always "Terminal", whichever row was
        // clicked.
        if (auto title = item.as<std::string>())
            plat::ui::Menu::popUpContextMenu(contextMenu("Terminal", source->log), event, *outline);
    };
    // The picture is taken from the simulation's while-open hook, since the menu is on screen only
    // during that call.
    desktop->menus()->setWhileOpen([&](plat::ui::Menu&, plat::ui::Window&) {
        menuWritten = write(*screen, folder / "toolkit-context-menu.png");
    });
    // The simulation is told which item to choose before the click opens the menu.
    desktop->menus()->answerNextClick({"Minimize Window"});
    desktop->menus()->click([&] { desktop->pointer().rightClick(rowPoint(3)); });
    if (!menuWritten)
        return 1;

    // "Release Notes" dragged to the bottom quarter of "Calendar", the end of the
    // second group: the picture is taken on the way.
    bool dragWritten = false;
    int step = 0;
    desktop->dragAndDrop().setWhileDragging([&](const plat::ui::DraggingSession&) {
        // The picture is taken on the third call of the while-dragging hook, partway along the
        // drag.
        if (++step == 3)
            dragWritten = write(*screen, folder / "toolkit-drag.png");
    });
    // From the middle of row 2 to depth 24 x 6 + 21 = 165, 21 points into row 6, "Calendar", which
    // is the last row of the second group.
    const auto result = desktop->dragAndDrop().drag(rowPoint(2), below(24 * 6 + 21), 4);
    if (!dragWritten)
        return 1;

    // The row count is read after the drop, and each log line is printed below.
    std::printf("toolkit gallery: %d outline rows in two groups; menus opened %zu; drag %s with %zu proposals\n",
                outline->numberOfRows(), desktop->menus()->openedMenus().size(),
                result.operation == plat::ui::DragOperationMove ? "moved" : "refused", result.steps.size());
    for (const auto& line : source->log)
        std::printf("  %s\n", line.c_str());
    std::printf("  wrote toolkit-outline.png, toolkit-context-menu.png, toolkit-drag.png\n");
    return 0;
}

int writeControlsGallery(const std::filesystem::path& folder)
{
    namespace ui = plat::ui;
    plat::Context context(std::make_unique<plat::SimulatedExecutor>());
    auto desktop = std::make_shared<plat::sim::Desktop>();
    context.setService<ui::MenuPresenter>(desktop->menus());
    context.setService<ui::AlertPresenter>(desktop->alerts());
    auto& application = ui::Application::shared();
    const auto screen = ui::Screen::create(Rect(0, 0, 640, 440), 24, 1);
    application.setScreens({screen});

    auto checkbox = [](const char* title, ui::ControlState state) {
        auto button = View::create<ui::Button>();
        button->setButtonType(ui::ButtonType::Switch);
        // Mixed state is allowed so the "Some switchers" checkbox can show it.
        button->setAllowsMixedState(true);
        button->setTitle(title);
        button->setState(state);
        return button;
    };
    auto radio = [](const char* title) {
        auto button = View::create<ui::Button>();
        button->setButtonType(ui::ButtonType::Radio);
        button->setTitle(title);
        return button;
    };
    // Three radio buttons of one group: clicking the last turns the first off.
    auto radios = View::create<ui::StackView>();
    radios->setOrientation(ui::Orientation::Vertical);
    radios->setAlignment(ui::LayoutAttribute::Leading);
    radios->setSpacing(4);
    std::vector<std::shared_ptr<ui::Button>> options = {radio("All displays"), radio("Primary display"),
                                                         radio("Active display")};
    radios->setViews({options.begin(), options.end()}, ui::StackGravity::Top);
    // Clicking the first radio button and then the last leaves only the last one on, which the
    // final printout names.
    options[0]->performClick();
    options[2]->performClick();

    auto popUp = View::create<ui::PopUpButton>();
    for (const char* title : {"U.S.", "British", "German"})
        popUp->addItemWithTitle(title);
    popUp->selectItemWithTitle("British");
    popUp->setFrame(Rect({0, 0}, popUp->intrinsicContentSize()));

    // 156 points wide with values 0 to 6: seven tick marks, one per whole value, and with tick
    // values only the knob rests on one of them, here 4.
    auto slider = View::create<ui::Slider>(Rect(0, 0, 24 * 6 + 12, 27));
    slider->setMaxValue(6);
    slider->setNumberOfTickMarks(7);
    slider->setAllowsTickMarkValuesOnly(true);
    slider->setDoubleValue(4);

    auto segments = View::create<ui::SegmentedControl>();
    segments->setSegmentCount(3);
    segments->setLabel("+", 0);
    segments->setLabel("\xE2\x88\x92", 1);
    segments->setWidth(23, 0);
    segments->setWidth(23, 1);
    segments->setWidth(110, 2);
    // The wide third segment is disabled; momentary tracking leaves no segment selected after a
    // click.
    segments->setEnabled(false, 2);
    segments->setTrackingMode(ui::SegmentTrackingMode::Momentary);
    segments->setFrame(Rect({0, 0}, segments->intrinsicContentSize()));

    // A hidden checkbox between the others takes no room in the column.
    auto hidden = checkbox("Hidden", ui::ControlState::Off);
    hidden->setHidden(true);
    auto column = View::create<ui::StackView>();
    column->setOrientation(ui::Orientation::Vertical);
    column->setAlignment(ui::LayoutAttribute::Leading);
    column->setSpacing(12);
    column->setViews({checkbox("Launch Wayfold at login", ui::ControlState::On), hidden,
                      checkbox("Some switchers", ui::ControlState::Mixed), radios, popUp, slider, segments},
                     ui::StackGravity::Top);
    // The gap after the first view is 4 points instead of the column's 12.
    column->setCustomSpacing(4, *column->views()[0]);

    auto box = View::create<ui::Box>(Rect(0, 0, 380, 330));
    box->setTitle("Controls");
    box->setContentViewMargins({12, 12});
    box->setContentView(column);
    auto content = View::create<View>(Rect(0, 0, 420, 350));
    // The 380x330 box placed at (20, 10) in the 420x350 content leaves 20 points on each side and
    // 10 above and below.
    box->setFrame(Rect(20, 10, 380, 330));
    content->addSubview(box);
    auto window = std::make_shared<ui::Window>(Rect(40, 20, 420, 350), ui::WindowStyleTitled);
    window->setTitle("Controls");
    window->setContentView(content);
    content->layoutSubtreeIfNeeded();
    window->orderFront();
    // A highlighted status item at the right of the menu bar.
    auto status = ui::StatusBar::systemStatusBar().statusItemWithLength(ui::StatusBar::kSquareStatusItemLength);
    status->button()->setImage(swatch({14, 14}, Color::calibratedRGB(0.9, 0.55, 0.1), 3));
    status->button()->highlight(true);
    if (!write(*screen, folder / "toolkit-controls.png"))
        return 1;

    auto alert = std::make_shared<ui::Alert>();
    alert->setMessageText("Wayfold needs to be restarted");
    alert->setInformativeText("It looks like Wayfold was renamed or moved to a different folder while it was open. "
                              "This can cause issues. Please start it again.");
    alert->setIcon(plat::sim::applicationIconImage("org.wayfold.Wayfold"));
    alert->addButtonWithTitle("Okay");
    alert->addButtonWithTitle("Cancel");
    bool alertWritten = false;
    desktop->alerts()->setWhileOpen([&](ui::Alert&, ui::Window&) {
        alertWritten = write(*screen, folder / "toolkit-alert.png");
    });
    // Escape is scripted before runModal, so the modal run ends without any input; the response it
    // returns is printed.
    desktop->alerts()->pressEscapeNext();
    const long response = alert->runModal();
    if (!alertWritten)
        return 1;
    std::printf("controls gallery: radio on: %s; pop-up shows %s; slider at %.0f; alert answered %ld (Escape)\n",
                options[2]->title().c_str(), popUp->titleOfSelectedItem().c_str(), slider->doubleValue(), response);
    std::printf("  wrote toolkit-controls.png, toolkit-alert.png\n");
    return 0;
}

namespace {

// A toolbar of the window's title centred between two flexible spaces, and a
// button at the end.
class TitleToolbar : public plat::ui::ToolbarDelegate {
public:
    // Holds a copy of the title given at construction; later changes to the window's title are not
    // followed.
    explicit TitleToolbar(std::string title) : title_(std::move(title)) {}
    int pressed = 0;

    std::vector<std::string> toolbarDefaultItemIdentifiers(plat::ui::Toolbar&) override
    {
        // A flexible space on either side of the title centres it, and "Help" is last; the allowed
        // identifiers are the same list.
        return {plat::ui::ToolbarFlexibleSpaceItemIdentifier, "Title", plat::ui::ToolbarFlexibleSpaceItemIdentifier,
                "Help"};
    }
    std::vector<std::string> toolbarAllowedItemIdentifiers(plat::ui::Toolbar& toolbar) override
    {
        return toolbarDefaultItemIdentifiers(toolbar);
    }
    std::shared_ptr<plat::ui::ToolbarItem> toolbarItemForItemIdentifier(plat::ui::Toolbar&, const std::string& identifier,
                                                                        bool) override
    {
        auto item = std::make_shared<plat::ui::ToolbarItem>(identifier);
        // Any identifier other than "Title" is given the "?" button.
        if (identifier == "Title") {
            auto label = WFLabel::labelWithString(title_);
            label->setFont(plat::gfx::Font::systemFont(13, plat::gfx::FontWeight::Semibold));
            label->setFrame(Rect({0, 0}, label->intrinsicContentSize()));
            item->setView(label);
            item->setLabel(title_);
        } else {
            auto button = View::create<plat::ui::Button>();
            button->setTitle("?");
            // The button's action holds `this`, so the delegate must outlive the toolbar's button.
            button->setAction([this](plat::ui::Control&) { ++pressed; });
            item->setView(button);
            item->setLabel("Help");
        }
        return item;
    }

private:
    std::string title_;
};

// The content: a short text, loaded when the window first shows it.
class NoteViewController : public plat::ui::ViewController {
public:
    // Records the order of the lifecycle calls, printed after the picture.
    std::vector<std::string> steps;
    void loadView() override
    {
        // Runs when the controller first needs the view, building a 360x160 content with a
        // wrapping label 320 points wide.
        steps.push_back("load");
        auto content = View::create<View>(Rect(0, 0, 360, 160));
        auto text = WFLabel::labelWithString("A window controller shows this view controller in a titled window "
                                             "whose toolbar centres the title.",
                                             true);
        text->setPreferredMaxLayoutWidth(320);
        text->setFrame(Rect(20, 20, 320, 120));
        content->addSubview(text);
        setView(content);
    }
    void viewWillAppear() override { steps.push_back("will appear"); }
    void viewDidAppear() override { steps.push_back("did appear"); }
};

} // namespace

int writeWindowChromePicture(const std::filesystem::path& folder)
{
    namespace ui = plat::ui;
    plat::Context context(std::make_unique<plat::SimulatedExecutor>());
    auto& application = ui::Application::shared();
    const auto screen = ui::Screen::create(Rect(0, 0, 480, 300), 24, 1);
    application.setScreens({screen});

    auto controller = ui::WindowController::make<ui::WindowController>(std::make_shared<ui::Window>(
        Rect(0, 0, 360, 160), ui::WindowStyleTitled | ui::WindowStyleClosable | ui::WindowStyleMiniaturizable));
    auto window = controller->window();
    window->setTitle("Wayfold");
    // The title is hidden in the title bar; the toolbar's title item shows it instead.
    window->setTitleVisibility(ui::WindowTitleVisibility::Hidden);
    auto delegate = std::make_shared<TitleToolbar>(window->title());
    auto toolbar = std::make_shared<ui::Toolbar>("GalleryToolbar");
    toolbar->setDisplayMode(ui::ToolbarDisplayMode::IconOnly);
    toolbar->setDelegate(delegate);
    window->setToolbar(toolbar);
    auto content = std::make_shared<NoteViewController>();
    controller->setContentViewController(content);
    window->center();
    controller->showWindow();

    // The toolbar's button takes a click like any view.
    auto bar = window->titleBarView();
    // The title bar is laid out first, so the button has its frame before its middle is converted
    // to a window point.
    bar->layoutSubtreeIfNeeded();
    // The last toolbar item is "Help", the last of the default identifiers.
    const auto help = toolbar->items().back()->view();
    const Point inHelp = help->convertPointToView({help->bounds().midX(), help->bounds().midY()}, nullptr);
    window->sendEvent(ui::Event::mouseDown(inHelp));
    // The mouse-down and mouse-up at the same point make one click on the button, counted in
    // `pressed`.
    window->sendEvent(ui::Event{ui::Event::Type::MouseUp, inHelp, {}, 0, 0, 1});

    if (!write(*screen, folder / "toolkit-window-toolbar.png"))
        return 1;
    std::string steps;
    for (const auto& step : content->steps)
        steps += (steps.empty() ? "" : ", ") + step;
    std::printf("titled window: content %s; toolbar of %zu items, its button pressed %d time(s)\n", steps.c_str(),
                toolbar->items().size(), delegate->pressed);
    std::printf("  wrote toolkit-window-toolbar.png\n");
    return 0;
}

} // namespace wfdemo

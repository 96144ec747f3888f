/*
 * Builds a preferences window on its own context, with a simulated executor and desktop menus, and
 * binds four controls to keys of a key-value settings model. It then drives each control the way a
 * user would and prints the values the model ended up with. Binding happens before any click, so
 * every user action reaches GallerySettings through its binding, while a stray checkbox shows a
 * key being refused. A source list and a column of controls share one content view, which is laid
 * out before the window is ordered front and drawn to a PNG.
 */
#include "Demos/BoundControlsDemo.h"

#include "Demos/DemoPictures.h"

#include "Interface/WFCheckbox.h"
#include "Interface/WFInterfaceOption.h"
#include "Interface/WFLabel.h"
#include "Interface/WFPopUpButton.h"
#include "Interface/WFRadioOptions.h"
#include "Interface/WFSlider.h"
#include "Interface/WFSourceListView.h"
#include "Interface/WFStackView.h"
#include "Interface/WFView.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/KeyValueCoding.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/Sim/Desktop.h"
#include "Platform/Sim/SimulatedIcons.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

#include <cstdio>
#include <string>
#include <vector>

namespace wfdemo {

namespace {

using plat::Rect;
using plat::Value;
using plat::ui::View;

// The settings the controls edit, by name.
class GallerySettings : public plat::KeyValueCoding {
public:
    // These starting values are what the controls show before any click; the summary line reads
    // these fields directly afterwards.
    bool launchAtLogin = false;
    std::string displays = "all";
    std::int64_t layout = 1;
    double groups = 2;

    // Each registration pairs a key with a getter and a setter that capture this, so they work
    // only while this object lives.
    GallerySettings()
    {
        registerBool("launchAtLogin", [this] { return launchAtLogin; }, [this](bool v) { launchAtLogin = v; });
        registerString("displays", [this] { return displays; }, [this](const std::string& v) { displays = v; });
        // Integer so that it matches the pop-up options' values 0, 1 and 2; choosing "German"
        // stores 2.
        registerInteger("layout", [this] { return layout; }, [this](std::int64_t v) { layout = v; });
        // Real-valued because the slider writes a double; clicking tick index 6 stores 6.
        registerReal("groups", [this] { return groups; }, [this](double v) { groups = v; });
    }
};

// A source list leaf; its icon is looked up by identifier in the simulated icon set each time
// icon() is called.
class Pane : public WFSourceListItem {
public:
    Pane(std::string title, std::string icon) : title_(std::move(title)), icon_(std::move(icon)) {}
    std::string title() const override { return title_; }
    std::shared_ptr<const plat::gfx::Image> icon() const override { return plat::sim::applicationIconImage(icon_); }

private:
    std::string title_;
    std::string icon_;
};

// Prints the title of each item the source list reports as selected.
class PrintSelection : public WFSourceListDelegate {
public:
    void sourceList(WFSourceListView&, const std::shared_ptr<WFSourceListItem>& item) override
    {
        std::printf("  source list: \"%s\" selected\n", item->title().c_str());
    }
};

// Uses the intrinsic content size as the frame size, giving the stack view something to stack, and
// returns the same view so it can be used inline.
std::shared_ptr<View> sized(std::shared_ptr<View> view)
{
    view->setFrameSize(view->intrinsicContentSize());
    return view;
}

} // namespace

int writeBoundControlsGallery(const std::filesystem::path& folder)
{
    // A local Context with its own simulated executor keeps this gallery apart from the main run's
    // context. Menus go to this desktop's presenter, so the pop-up's menu can be answered.
    plat::Context context(std::make_unique<plat::SimulatedExecutor>());
    auto desktop = std::make_shared<plat::sim::Desktop>();
    context.setService<plat::ui::MenuPresenter>(desktop->menus());
    plat::ui::Application::shared().setScreens({plat::ui::Screen::create(Rect(0, 0, 1440, 900), 24, 1)});
    auto settings = std::make_shared<GallerySettings>();
    std::printf("bound controls:\n");

    auto checkbox = WFCheckbox::checkboxWithTitle("Launch Wayfold at login");
    auto displays = WFRadioOptions::radioOptionsWithOptions(WFInterfaceOption::optionsWithValuesAndTitles(
        {{"all", "On all displays"}, {"main", "On the main display"}, {"active", "On the active display"}}));
    auto layout = WFPopUpButton::button();
    layout->setOptions([] {
        return std::vector<WFPopUpButton::Option>{{"U.S.", 0}, {"British", 1}, {"German", 2}};
    });
    // The range is 0 to 8; the option list pins titles at 0, 4 and 8.
    auto groups = WFSlider::sliderWithMinValue(
        0, 8, 9, WFInterfaceOption::optionsWithValuesAndTitles({{0, "Fewer"}, {4, "Some"}, {8, "More groups"}}));
    checkbox->bind(settings, "launchAtLogin");
    displays->bind(settings, "displays");
    layout->bind(settings, "layout");
    groups->bind(settings, "groups");
    // A key the model lacks is refused and logged, and that control writes nothing.
    auto stray = WFCheckbox::checkboxWithTitle("Stray");
    // The result is kept only to print "bound" or "refused" in the summary.
    const bool strayBound = stray->bind(settings, "noSuchSetting");

    // What a user does: tick the box, pick a display, choose a layout, drag to tick 6.
    auto window = std::make_shared<plat::ui::Window>(Rect(200, 200, 640, 330),
                                                     plat::ui::WindowStyleTitled | plat::ui::WindowStyleClosable);
    window->setTitle("Preferences");
    // Clicks come after bind, so they write through: the checkbox turns launchAtLogin on, and the
    // third radio button picks the third option, "active".
    checkbox->performClick();
    displays->radioButtons()[2]->performClick();

    auto sourceList = View::create<WFSourceListView>();
    auto printer = std::make_shared<PrintSelection>();
    sourceList->setSourceListDelegate(printer);
    auto general = std::make_shared<Pane>("General", "org.wayfold.General");
    // A flat list that mixes untitled empty group items, single panes and one titled group of
    // three panes. general is held in a variable so it can be selected below.
    sourceList->setData({WFSourceListGroupItem::itemWithTitle("", {}),
                         std::make_shared<Pane>("Welcome", "org.wayfold.Welcome"),
                         WFSourceListGroupItem::itemWithTitle(
                             "Features", {general, std::make_shared<Pane>("Rules", "org.wayfold.Rules"),
                                          std::make_shared<Pane>("Sidebar", "org.wayfold.Sidebar")}),
                         WFSourceListGroupItem::itemWithTitle("", {}),
                         std::make_shared<Pane>("About", "org.wayfold.About")});
    // The source list takes the left 180 points and the column starts at x 180 with width 460, so
    // together they fill the 640-point content width.
    sourceList->setFrame(Rect(0, 0, 180, 330));
    sourceList->selectItem(general);

    auto caption = [](const char* text) { return sized(WFLabel::labelWithString(text)); };
    auto column = WFStackView::verticalStackViewWithViews(
        {sized(checkbox), caption("Show the sidebar:"), sized(displays), caption("Keyboard layout:"), sized(layout),
         caption("Number of groups:"), sized(groups)},
        10, true, plat::ui::LayoutAttribute::Leading);
    column->setEdgeInsets({20, 24, 20, 24});
    column->setFrame(Rect(180, 0, 460, 330));

    auto content = View::create<WFView>(Rect(0, 0, 640, 330));
    content->addSubview(sourceList);
    content->addSubview(column);
    window->setContentView(content);
    // Layout must run before the window is shown and the slider's tick positions are read.
    content->layoutSubtreeIfNeeded();
    window->orderFront();

    // The answer is queued before click opens the pop-up, so its menu resolves to "German".
    desktop->menus()->answerNextClick({"German"});
    desktop->menus()->click([&] { layout->popUp(); });
    // A click on the slider's sixth tick, in window coordinates.
    const auto& inner = groups->slider();
    // xOfTickMark is in the slider's own coordinates; converting to the nullptr view gives window
    // coordinates, which the events below need.
    const plat::Point tick6 = inner->convertPointToView({inner->xOfTickMark(6), inner->bounds().midY()}, nullptr);
    // A mouse-down and a mouse-up at the same point make a click on that tick.
    window->sendEvent(plat::ui::Event::mouseDown(tick6));
    window->sendEvent(plat::ui::Event{plat::ui::Event::Type::MouseUp, tick6, {}, 0, 0, 1});
    std::printf("  the model received: launchAtLogin %s, displays \"%s\", layout %lld, groups %.0f; \"noSuchSetting\" %s\n",
                settings->launchAtLogin ? "on" : "off", settings->displays.c_str(),
                static_cast<long long>(settings->layout), settings->groups, strayBound ? "bound" : "refused");

    const auto path = folder / "interface-bound-controls.png";
    // A failed picture write returns 1, which makes runDemo stop.
    if (!writeWindowPicture(*window, path))
        return 1;
    std::printf("  wrote %s\n", path.c_str());
    return 0;
}

} // namespace wfdemo

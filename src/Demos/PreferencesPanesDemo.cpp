/*
 * Drives the General, Gestures, Appearance and About preference panes against one preferences
 * store, then watches a recent-items panel and an expanded sidebar follow the Appearance pane's
 * controls. The General pane's keyboard layout pop-up is opened through the simulated menus with
 * different enabled layouts, and the stored input source setting is printed after each choice.
 * Each pane is then drawn alone in a borderless window the size of the pane area. The enabled
 * layouts are given back before the screen check; the theme, text size, system appearance, sidebar
 * and grouping are reset at the end.
 */
#include "Demos/PreferencesPanesDemo.h"

#include "Demos/DemoPictures.h"
#include "Input/WFActionDispatcher.h"
#include "Interface/WFAppearance.h"
#include "Interface/WFRadioOptions.h"
#include "Interface/WFSlider.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/Sim/SimulatedMenus.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFPreferencesAboutViewController.h"
#include "Preferences/WFPreferencesAppearanceViewController.h"
#include "Preferences/WFPreferencesGeneralViewController.h"
#include "Preferences/WFPreferencesGesturesViewController.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesWindowController.h"
#include "Switching/WFOutlineController.h"
#include "Switching/WFPanelWindowController.h"
#include "Switching/WFPanelsController.h"
#include "Switching/WFSidebarWindowController.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The area right of the preferences window's source list and its separator.
const plat::Rect kPaneFrame(0, 0,
                            WFPreferencesWindowController::kContentWidth -
                                WFPreferencesWindowController::kSourceListWidth - 1,
                            WFPreferencesWindowController::kContentHeight);

// The pane as the preferences window shows it, drawn alone.
void writePanePicture(WFPreferencesViewController& pane, const std::filesystem::path& path)
{
    // viewWillAppear runs first so the pane fills its controls before it is drawn.
    pane.viewWillAppear();
    auto window = std::make_shared<plat::ui::Window>(kPaneFrame, plat::ui::WindowStyleBorderless);
    window->setAppearance(plat::gfx::Appearance::Light); // as the preferences window, whatever the theme
    window->setBackgroundColor(plat::gfx::Color::calibratedRGB(0.96, 0.96, 0.96));
    window->setContentView(pane.view());
    window->contentView()->layoutSubtreeIfNeeded();
    if (wfdemo::writeWindowPicture(*window, path))
        std::printf("  %-10s wrote %s\n", pane.title().c_str(), path.c_str());
    // The pane's view is taken out again, so it is not left as the content of this temporary
    // window.
    window->setContentView(nullptr);
}

// Joins the titles of the pop-up's current options with commas; with no options the result is
// empty.
std::string listed(const WFPopUpButton& popUp)
{
    std::string text;
    for (const auto& option : popUp.currentOptions())
        text += (text.empty() ? "" : ", ") + option.title;
    return text;
}

// Falls back to a marker when the key has no value or its value is not a string.
std::string storedString(const WFPreferencesManager& store, const std::string& key)
{
    const auto value = store.valueForKey(key);
    const std::string* text = value ? value->asString() : nullptr;
    return text ? *text : "(not a setting yet)";
}

} // namespace

void runPreferencesPanesDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                             const std::filesystem::path& outputFolder)
{
    std::printf("\nGeneral, Gestures, Appearance and About panes:\n");
    auto store = std::make_shared<WFPreferencesManager>();
    auto appearance = WFAppearance::currentAppearence();
    store->setAppearance(appearance);

    // The keyboard layout pop-up lists the desktop's enabled layouts each time it opens.
    auto general = WFPreferencesViewController::make<WFPreferencesGeneralViewController>(store);
    // The pane appears before its pop-up button is taken.
    general->viewWillAppear();
    auto& popUp = *general->searchInputSourcePopUpButton();
    auto& keyboard = *desktop.keyboard();
    // Saved as identifiers and given back to setEnabledLayouts after the pane pictures.
    std::vector<std::string> layouts; // the desktop's, given back at the end
    for (const auto& source : keyboard.enabledInputSources())
        layouts.push_back(source->identifier);
    keyboard.setEnabledLayouts({"US"});
    // Gives the button a window to pop up from; the button is removed from it once the choices are
    // done.
    auto popUpWindow = std::make_shared<plat::ui::Window>(plat::Rect(0, 0, 300, 40), plat::ui::WindowStyleBorderless);
    popUpWindow->setContentView(general->searchInputSourcePopUpButton());
    // Each answer is queued before the click that opens the pop-up, which lists the layouts
    // enabled at that moment.
    desktop.menus()->answerNextClick({"U.S."});
    desktop.menus()->click([&] { popUp.popUp(); });
    std::printf("  keyboard layouts offered: %s\n", listed(popUp).c_str());
    keyboard.setEnabledLayouts({"US", "German", "French"});
    desktop.menus()->answerNextClick({"German"});
    desktop.menus()->click([&] { popUp.popUp(); });
    std::printf("  after enabling German and French: %s; chose \"%s\", stored \"%s\"\n", listed(popUp).c_str(),
                popUp.titleOfSelectedItem().c_str(),
                storedString(*store, "inputSourceIdToUse").c_str());
    desktop.menus()->answerNextClick({"Use Current (default)"});
    desktop.menus()->click([&] { popUp.popUp(); });
    std::printf("  chose \"%s\" again, stored \"%s\"\n", popUp.titleOfSelectedItem().c_str(),
                storedString(*store, "inputSourceIdToUse").c_str());
    popUpWindow->setContentView(nullptr);

    // Each pane alone, as it appears.
    general = WFPreferencesViewController::make<WFPreferencesGeneralViewController>(store);
    auto gestures = WFPreferencesViewController::make<WFPreferencesGesturesViewController>(store);
    auto appearancePane = WFPreferencesViewController::make<WFPreferencesAppearanceViewController>(store);
    auto about = WFPreferencesViewController::make<WFPreferencesAboutViewController>(store);
    writePanePicture(*general, outputFolder / "preferences-general.png");
    writePanePicture(*gestures, outputFolder / "preferences-gestures.png");
    writePanePicture(*appearancePane, outputFolder / "preferences-appearance.png");
    writePanePicture(*about, outputFolder / "preferences-about.png");
    keyboard.setEnabledLayouts(layouts);

    // A panel of recent items and an expanded sidebar, redrawn as the pane's controls change.
    auto& application = plat::ui::Application::shared();
    // With no screen the function stops here, after the layouts are restored and before the
    // grouping is changed.
    if (application.screens().empty())
        return;
    const auto screen = application.screens().front();
    // The sidebar lists the windows by desktop space.
    auto workspace = WFSWorkspace::sharedWorkspace();
    const auto previousGrouping = workspace->grouping();
    workspace->setGrouping(std::string(WFWorkspaceGroupingBySpace));
    desktop.switchToSpace(1);
    executor.advance(1);
    auto dispatcher = WFActionDispatcher::create();
    dispatcher->setSwitchers(WFSwitcher::defaultSwitchers());
    auto panels = WFPanelsController::create(dispatcher);
    dispatcher->setPanelsController(panels);
    auto sidebar = WFSidebarWindowController::windowController();
    sidebar->window()->setDisplayScreen(screen);
    // The sidebar shows the space groups on the first screen only, the screen it is displayed on.
    sidebar->outlineController()->setMode(WFOutlineModeSpaceGroups, WFSpacesOptionAllOnScreen, screen,
                                          std::string(WFItemDisplayInSeparateGroup));
    sidebar->setWidth(2);
    sidebar->setInactiveWidth(5); // as wide collapsed as expanded, so the titles show
    sidebar->showWindow();
    // Time is advanced so the sidebar has finished appearing before the key press.
    executor.advance(1.5);

    const auto& theme = appearancePane->appearanceThemeOptions();
    const auto& slider = appearancePane->contentSizeSlider();
    const struct {
        const char* name;
        int themeButton; // Match System, Light, Dark
        plat::gfx::Appearance system;
    } themes[] = {{"light", 1, plat::gfx::Appearance::Light}, {"dark", 2, plat::gfx::Appearance::Dark}};
    // Command-Tab opens the panel of recent items; it stays open while the appearance changes.
    desktop.setCursorLocation({8, 450}); // away from the panel, whose rows follow the pointer
    plat::ev::Event commandTab;
    commandTab.keyCode = plat::ev::Key::Tab;
    commandTab.flags = plat::ev::Flag::Command | plat::ev::Flag::LeftCommandDevice;
    // The same event is sent as a key down and then a key up, with the modifiers kept.
    for (const auto type : {plat::ev::EventType::KeyDown, plat::ev::EventType::KeyUp}) {
        commandTab.type = type;
        dispatcher->processGlobalKeyEvent(commandTab);
    }
    executor.advance(0.3);
    auto picture = [&](plat::ui::Window& window, const std::string& name) {
        if (wfdemo::writeWindowPicture(window, outputFolder / name))
            std::printf("    wrote %s\n", (outputFolder / name).c_str());
    };
    for (const auto& each : themes) {
        application.setSystemAppearance(each.system);
        // The system appearance is set before the theme button is clicked, so both change together
        // for each variant.
        theme->radioButtons().at(each.themeButton)->performClick();
        // Two sizes per theme, the slider's ends, give four pictures per window.
        for (const auto size : {WFAppearance::kMinContentSize, WFAppearance::kMaxContentSize}) {
            // The user moves the text size slider to its first or last tick.
            slider->setCurrentValue(plat::Value(double(size)));
            // valueUpdated is called after the value is set so the slider passes it on as it would
            // after the user moves it.
            slider->valueUpdated();
            executor.advance(0.3);
            const std::string suffix = std::string(each.name) + "-size" + std::to_string(size) + ".png";
            std::printf("  %s, text size %lld: theme %s, content size %lld\n", each.name,
                        static_cast<long long>(size), appearance->theme().c_str(),
                        static_cast<long long>(appearance->contentSize()));
            // The panel is pictured only when a panel window exists.
            if (!panels->windowControllers().empty())
                picture(*panels->windowControllers().front()->window(), "appearance-panel-" + suffix);
            sidebar->contentView()->layoutSubtreeIfNeeded();
            picture(*sidebar->window(), "appearance-sidebar-" + suffix);
        }
    }
    panels->hidePanels();
    // Back to what the other sections expect.
    theme->radioButtons().at(0)->performClick();
    slider->setCurrentValue(plat::Value(double(WFAppearance::kMinContentSize)));
    slider->valueUpdated();
    application.setSystemAppearance(plat::gfx::Appearance::Light);
    sidebar->window()->orderOut();
    workspace->setGrouping(previousGrouping);
    // Time is advanced so the hidden windows and the restored grouping settle before the next
    // section.
    executor.advance(1);
}

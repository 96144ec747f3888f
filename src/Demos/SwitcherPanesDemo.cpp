/*
 * Drives the Command-Tab and Number Switcher preference panes, each in a borderless window of the
 * pane area, over a WFPreferencesManager wired to the shared input listener and to a panels
 * controller the listener's dispatcher also holds. Clicks are sent as window events, keys go
 * through the desktop's simulated keyboard, and the executor is advanced so the switcher panels
 * get time to open and close. Pictures are written after each change, a second store over the same
 * defaults file is checked against the dispatcher, and the windows drop their content views at the
 * end.
 */
#include "Demos/SwitcherPanesDemo.h"

#include "Demos/DemoPictures.h"
#include "Input/WFActionDispatcher.h"
#include "Input/WFInputEventListener.h"
#include "Input/WFShortcutView.h"
#include "Interface/WFCheckbox.h"
#include "Interface/WFLabel.h"
#include "Interface/WFTableView.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Sim/Keyboard.h"
#include "Platform/UI/Box.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesNumberSwitcherViewController.h"
#include "Preferences/WFPreferencesRecentSwitcherViewController.h"
#include "Preferences/WFPreferencesSwitcherView.h"
#include "Preferences/WFPreferencesWindowController.h"
#include "Switching/WFPanelsController.h"

#include <cstdio>
#include <string>

namespace {

namespace Key = plat::ev::Key;
using RecentPane = WFPreferencesRecentSwitcherViewController;

// The area right of the preferences window's source list and its separator.
const plat::Rect kPaneFrame(0, 0,
                            WFPreferencesWindowController::kContentWidth -
                                WFPreferencesWindowController::kSourceListWidth - 1,
                            WFPreferencesWindowController::kContentHeight);
// One light grey background for the pane windows and the editor window.
const plat::gfx::Color kWindowBackground = plat::gfx::Color::calibratedRGB(0.96, 0.96, 0.96);

// The window is never ordered front here, so viewWillAppear is called directly once the pane's
// view is the content view; the layout that follows gives the subviews frames before any click or
// picture uses them.
std::shared_ptr<plat::ui::Window> paneWindow(WFPreferencesViewController& pane)
{
    auto window = std::make_shared<plat::ui::Window>(kPaneFrame, plat::ui::WindowStyleBorderless);
    window->setBackgroundColor(kWindowBackground);
    window->setContentView(pane.view());
    pane.viewWillAppear();
    window->contentView()->layoutSubtreeIfNeeded();
    return window;
}

void picture(plat::ui::Window& window, const std::filesystem::path& path)
{
    // Lays out again so changes made since the last layout appear in the picture; when writing
    // fails nothing is printed.
    window.contentView()->layoutSubtreeIfNeeded();
    if (wfdemo::writeWindowPicture(window, path))
        std::printf("  wrote %s\n", path.c_str());
}

// A click in the middle of `rect` of `view`, as the user's pointer makes it.
void click(plat::ui::Window& window, plat::ui::View& view, plat::Rect rect)
{
    // Converting with a null target view gives the point in the coordinates the window's events
    // use; the mouse-down and mouse-up at the same point make one click.
    const plat::Point point = view.convertPointToView({rect.midX(), rect.midY()}, nullptr);
    window.sendEvent(plat::ui::Event::mouseDown(point));
    window.sendEvent(plat::ui::Event{plat::ui::Event::Type::MouseUp, point, {}, 0, 0, 1});
    // Layout after the click lets the pane's reaction show in the next printout or picture.
    window.contentView()->layoutSubtreeIfNeeded();
}

// One line per table row: ">" marks the selected row, "[x]" a checkbox in column 0 that is on,
// then the text of the label in column 1; a cell of another type gives an empty box or "?".
void printList(RecentPane& pane)
{
    auto& table = *pane.switchersListTableView();
    for (int row = 0; row < table.numberOfRows(); ++row) {
        auto box = std::dynamic_pointer_cast<WFCheckbox>(table.viewAtColumn(0, row));
        auto label = std::dynamic_pointer_cast<WFLabel>(table.viewAtColumn(1, row));
        std::printf("    %s [%s] %s\n", row == table.selectedRow() ? ">" : " ",
                    box && box->state() == plat::ui::ControlState::On ? "x" : " ",
                    label ? label->stringValue().c_str() : "?");
    }
}

} // namespace

void runSwitcherPanesDemo(plat::SimulatedExecutor& executor, plat::sim::Desktop& desktop,
                          const std::filesystem::path& outputFolder)
{
    std::printf("\nCommand-Tab and Number Switcher panes:\n");
    auto listener = WFInputEventListener::sharedListener();
    auto dispatcher = listener->actionDispatcher();
    // The same panels controller is given to the dispatcher and to the store, so what the store
    // edits and what the keys open refer to one set of panels.
    auto panels = WFPanelsController::create(dispatcher);
    dispatcher->setPanelsController(panels);
    auto store = std::make_shared<WFPreferencesManager>();
    store->setInputEventListener(listener);
    store->setPanelsController(panels);
    auto& keyboard = *desktop.keyboard();
    // Holds the modifier, taps Tab and waits 0.3 s, then reports whether the panels opened and the
    // 1-based position of the current switcher; after release it waits 1 s, hides the panels and
    // waits another 1 s so the next call starts with them closed.
    auto switcherKey = [&](const char* name, plat::ev::KeyCode modifier) {
        keyboard.press(modifier);
        keyboard.tap(Key::Tab);
        executor.advance(0.3);
        const auto current = dispatcher->currentSwitcher();
        std::printf("  %s: panel %s", name, panels->panelsActive() ? "open" : "closed");
        const auto& list = dispatcher->switchers();
        // A position is printed only while the panels are active, once for each entry of the
        // dispatcher's list equal to the current switcher.
        for (std::size_t index = 0; index < list.size(); ++index) {
            if (panels->panelsActive() && list[index] == current)
                std::printf(", switcher %zu", index + 1);
        }
        std::printf("\n");
        keyboard.release(modifier);
        executor.advance(1);
        panels->hidePanels();
        executor.advance(1);
    };

    auto pane = WFPreferencesViewController::make<RecentPane>(store);
    auto window = paneWindow(*pane);
    std::printf("  the definitions (on, forward shortcut):\n");
    printList(*pane);
    picture(*window, outputFolder / "preferences-command-tab.png");

    // The user adds a definition and records Control-Tab for it on the keyboard.
    auto& segments = *pane->segmentedControl();
    // The click lands in the middle of the add segment's rect, as a pointer click would.
    click(*window, segments, segments.rectForSegment(RecentPane::AddSegment));
    auto editor = pane->switcherView();
    // A click on the new definition's forward recorder starts it recording, which the next line
    // reports.
    click(*window, *editor->nextShortcutView(), editor->nextShortcutView()->bounds());
    std::printf("  added a definition; its recorder is %s\n",
                editor->nextShortcutView()->isRecording() ? "recording" : "idle");
    // Control held around the Tab tap gives the recorder Control-Tab; 0.3 s passes before the
    // editor's switcher is read.
    keyboard.press(Key::Control);
    keyboard.tap(Key::Tab);
    keyboard.release(Key::Control);
    executor.advance(0.3);
    const auto recorded = editor->switcher()->nextShortcut();
    std::printf("  recorded %s; the list now reads:\n", recorded ? recorded->description().c_str() : "nothing");
    printList(*pane);
    picture(*window, outputFolder / "preferences-command-tab-added.png");

    // The editor alone, at the size of the details box.
    const plat::Rect detailsFrame = pane->switcherDetailsContainerView()->frame();
    // A second borderless window the size of the details box shows a freshly made editor for the
    // selected row, so it can be pictured on its own.
    auto editorWindow = std::make_shared<plat::ui::Window>(plat::Rect({0, 0}, detailsFrame.size),
                                                           plat::ui::WindowStyleBorderless);
    editorWindow->setBackgroundColor(kWindowBackground);
    // The selected row is the definition just added.
    editorWindow->setContentView(pane->newSwitcherView(pane->switchersListTableView()->selectedRow()));
    picture(*editorWindow, outputFolder / "preferences-switcher-editor.png");

    switcherKey("Control-Tab", Key::Control);
    // Writing the defaults out before the second store is made lets that store read the new
    // definition from the standard defaults file.
    store->userDefaults()->synchronize();
    {
        // A store started again over the same defaults file gives the dispatcher the saved list.
        auto again = std::make_shared<WFPreferencesManager>(plat::UserDefaults::create(plat::UserDefaults::standardFilePath()));
        // "none" stands for an empty list or a last definition without a forward shortcut.
        std::printf("  after a restart: %zu definitions, the last one's shortcut %s\n", again->switchers().size(),
                    again->switchers().empty() || !again->switchers().back()->nextShortcut()
                        ? "none"
                        : again->switchers().back()->nextShortcut()->description().c_str());
        // The listener now works from the restarted store's list, so the key below tests what was
        // saved.
        again->setInputEventListener(listener);
        switcherKey("Control-Tab after the restart", Key::Control);
        store->setInputEventListener(listener); // back to the store the pane edits
    }

    // Removing the selected (new) definition selects the one before it.
    click(*window, segments, segments.rectForSegment(RecentPane::RemoveSegment));
    // The pane's list after the remove click, with the earlier definition selected.
    std::printf("  removed it again:\n");
    printList(*pane);
    // Control-Tab is tried again once its definition is gone.
    switcherKey("Control-Tab", Key::Control);
    // Both windows let go of their content views before the function ends.
    window->setContentView(nullptr);
    editorWindow->setContentView(nullptr);

    auto number = WFPreferencesViewController::make<WFPreferencesNumberSwitcherViewController>(store);
    auto numberWindow = paneWindow(*number);
    picture(*numberWindow, outputFolder / "preferences-number-switcher.png");
    // The checkbox is clicked twice: once to turn the setting on and read it back from the
    // dispatcher, once to restore it.
    number->rightOptionNumberShortcutsActiveCheckbox()->performClick();
    std::printf("  ticked \"Right Option-<number>\": the dispatcher's right Option number shortcuts are %s\n",
                dispatcher->rightOptionNumberShortcutsEnabled() ? "on" : "off");
    number->rightOptionNumberShortcutsActiveCheckbox()->performClick();
    numberWindow->setContentView(nullptr);
}

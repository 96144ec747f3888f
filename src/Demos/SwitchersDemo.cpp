/*
 * Runs a standalone switcher demo in its own Context with a simulated executor and one 1440x900
 * screen. It prints the default switcher definitions with their shortcuts described under US and
 * German Mac keyboard layouts, then feeds a scripted series of key events to the shared responder
 * slot while a shortcut recorder is recording, printing what each event did. The definitions and
 * the recorded shortcut are archived, the list is read back and compared, and a malformed archive
 * shows the decoding error. Last it renders a picture of the definition rows and two recorders,
 * returning 1 when it can't be written and 0 otherwise.
 */
#include "Demos/SwitchersDemo.h"

#include "Input/WFShortcutView.h"
#include "Input/WFSwitcher.h"
#include "Interface/WFLabel.h"
#include "Interface/WFStackView.h"
#include "Interface/WFView.h"
#include "Platform/Events/KeyboardLayout.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/SimulatedExecutor.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Window.h"

#include <cstdio>
#include <string>
#include <vector>

namespace wfdemo {

namespace {

namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;
using plat::ui::View;

// Builds a key event with only its type, key code and flags set; every other field keeps Event's
// default.
plat::ev::Event keyEvent(plat::ev::EventType type, plat::ev::KeyCode key, plat::ev::EventFlags flags)
{
    plat::ev::Event event;
    event.type = type;
    event.keyCode = key;
    event.flags = flags;
    return event;
}

std::string describe(const WFShortcutRef& shortcut, const plat::ev::KeyboardLayout* layout)
{
    // A null shortcut prints "(none)"; the layout only chooses how the key is named, and the
    // change callback passes none.
    return shortcut ? shortcut->description(layout) : "(none)";
}

// A row of the picture: "On" checkbox, the forward recorder, the backward one.
std::shared_ptr<View> definitionRow(const WFSwitcher& switcher)
{
    auto enabled = View::create<plat::ui::Button>();
    enabled->setButtonType(plat::ui::ButtonType::Switch);
    enabled->setTitle("On");
    // An unset enabled value shows the checkbox as off.
    enabled->setState(switcher.enabled().value_or(false) ? plat::ui::ControlState::On : plat::ui::ControlState::Off);
    enabled->setFrameSize({48, 18});
    std::vector<std::shared_ptr<View>> views{enabled};
    // Two recorders, forward then backward, each sized to its own intrinsic size; a missing
    // shortcut is handed over as is.
    for (const auto& shortcut : {switcher.nextShortcut(), switcher.previousShortcut()}) {
        auto recorder = View::create<WFShortcutView>();
        recorder->setShortcutValue(shortcut);
        recorder->setFrameSize(recorder->intrinsicContentSize());
        views.push_back(recorder);
    }
    // "active app" when the switcher hides nonactive processes, "all apps" for any other display
    // setting.
    auto only = WFLabel::labelWithString(switcher.nonactiveProcessesDisplay() == WFItemDisplayHidden ? "active app" : "all apps");
    only->setFrameSize(only->intrinsicContentSize());
    views.push_back(only);
    auto row = WFStackView::horizontalStackViewWithViews(views);
    // The row is sized only after all its views are in, so fittingSize covers the checkbox, both
    // recorders and the label.
    row->setFrameSize(row->fittingSize());
    return row;
}

} // namespace

int runSwitchersDemo(const std::filesystem::path& folder)
{
    // The context is in effect for the whole function and ends when it returns.
    plat::Context context(std::make_unique<plat::SimulatedExecutor>());
    auto& application = plat::ui::Application::shared();
    application.setScreens({plat::ui::Screen::create(plat::Rect(0, 0, 1440, 900), 24, 1)});
    const auto us = plat::ev::KeyboardLayout::load("us", "mac");
    const auto german = plat::ev::KeyboardLayout::load("de", "mac");

    std::printf("\nSwitcher definitions a new user starts with (forward / backward, in a US | a German layout):\n");
    const auto switchers = WFSwitcher::defaultSwitchers();
    int number = 0;
    for (const auto& switcher : switchers) {
        // The pre-increment numbers the definitions from 1.
        std::printf("  %d %-3s %-22s / %-28s | %-22s / %-28s  %s\n", ++number,
                    switcher->enabled().value_or(false) ? "on" : "off",
                    describe(switcher->nextShortcut(), us.get()).c_str(),
                    describe(switcher->previousShortcut(), us.get()).c_str(),
                    describe(switcher->nextShortcut(), german.get()).c_str(),
                    describe(switcher->previousShortcut(), german.get()).c_str(),
                    switcher->nonactiveProcessesDisplay() == WFItemDisplayHidden ? "only the active application"
                                                                                 : "every application");
    }
    // The key is translated with no modifier flags; a key with no translation prints as empty
    // quotes.
    std::printf("  The key left of 1 types \"%s\" in US and \"%s\" in German; shortcuts name it by position.\n",
                us->translate(Key::Grave, 0).value_or("").c_str(), german->translate(Key::Grave, 0).value_or("").c_str());
    for (auto [key, position] : {std::pair{Key::Z, "right of left Shift"}, std::pair{Key::Semicolon, "right of L"}}) {
        // One stored key code and flag set, described under each layout, shows the name following
        // the layout rather than the stored key.
        const WFShortcut stored(key, Flag::Option | Flag::Command);
        std::printf("  A stored shortcut on the key %s: US %s, German %s\n", position,
                    stored.description(us.get()).c_str(), stored.description(german.get()).c_str());
    }

    // Recording: the user clicks the recorder, holds Control and Option, lets go,
    // tries Shift-Tab (refused with a beep), then presses Control-Option-Space.
    std::printf("Recording a shortcut:\n");
    auto recorder = View::create<WFShortcutView>();
    recorder->setFrameSize(recorder->intrinsicContentSize());
    // The callback runs whenever the recorder's value changes, printing it without a layout.
    recorder->setShortcutValueChange([](WFShortcutView& changed) {
        std::printf("    value changed to %s\n", describe(changed.shortcutValue(), nullptr).c_str());
    });
    recorder->setRecording(true);
    std::printf("  click: recording, shows \"%s\"\n", recorder->displayedTitle().c_str());
    // Each modifier flag is paired with its left-side device flag, as the left-hand key sets both;
    // the release step sends flags 0.
    const plat::ev::EventFlags control = Flag::Control | Flag::LeftControlDevice;
    const plat::ev::EventFlags controlOption = control | Flag::Option | Flag::LeftOptionDevice;
    const plat::ev::EventFlags shift = Flag::Shift | Flag::LeftShiftDevice;
    struct Step {
        const char* what;
        plat::ev::Event event;
    };
    // The steps run in order: the two modifier changes and their release, the refused Shift-Tab,
    // and the shortcut that finishes recording.
    const Step steps[] = {
        {"hold Control", keyEvent(plat::ev::EventType::FlagsChanged, Key::Control, control)},
        {"hold Option", keyEvent(plat::ev::EventType::FlagsChanged, Key::Option, controlOption)},
        {"release both", keyEvent(plat::ev::EventType::FlagsChanged, Key::Option, 0)},
        {"Shift-Tab", keyEvent(plat::ev::EventType::KeyDown, Key::Tab, shift)},
        {"Control-Option-Space", keyEvent(plat::ev::EventType::KeyDown, Key::Space, controlOption)},
    };
    std::shared_ptr<View> recordingPicture;
    for (const auto& step : steps) {
        // The beep count is read before each step, so only a beep caused by that step prints ",
        // beep".
        const int beeps = application.beepCount();
        // Events go to the shared responder slot, not to the recorder itself; the return value
        // says whether the slot consumed the event.
        const bool consumed = WFEventResponderSlot::shared()->offerEvent(step.event);
        std::printf("  %-24s %s, %s, shows \"%s\"%s\n", step.what, consumed ? "swallowed" : "passed on",
                    recorder->isRecording() ? "recording" : "done", recorder->displayedTitle().c_str(),
                    application.beepCount() > beeps ? ", beep" : "");
    }

    // The definitions and the recorded shortcut archived and read back.
    const auto data = WFSwitcher::archivedData(switchers);
    auto readBack = WFSwitcher::switchersFromData(data);
    const bool same = readBack && WFSwitcher::archivedData(*readBack) == data;
    std::printf("Archived the four definitions in %zu bytes; read back %zu, %s\n", data.size(),
                readBack ? readBack->size() : 0, same ? "the same" : "DIFFERENT");
    // The archive bytes are printed as a string of text.
    const auto shortcutData = plat::KeyedArchiver::archivedData(recorder->shortcutValue());
    std::printf("  the recorded shortcut: %s\n", std::string(shortcutData.begin(), shortcutData.end()).c_str());
    std::string error;
    // A keyed archive whose root is a single WFSwitcher rather than a list; the decoded result is
    // discarded and only the error text is printed.
    const std::string wrong = R"({"$archiver": "KeyedArchiver", "$version": 1, "$top": {"root": {"$class": "WFSwitcher"}}})";
    WFSwitcher::switchersFromData(plat::Value::Data(wrong.begin(), wrong.end()), &error);
    std::printf("  a stored list that is one definition, not a list: not decodable (%s)\n", error.c_str());

    // The picture: the four definitions as the Command-Tab pane lists them, the
    // recorded shortcut, and a recorder caught mid-recording.
    std::vector<std::shared_ptr<View>> rows;
    auto title = WFLabel::labelWithString("Switchers: On, forward and backward shortcut");
    title->setFont(plat::gfx::Font::systemFont(13, plat::gfx::FontWeight::Bold));
    title->setFrameSize(title->intrinsicContentSize());
    rows.push_back(title);
    for (const auto& switcher : switchers)
        rows.push_back(definitionRow(*switcher));
    // A second recorder, put into recording mode with a placeholder, appears only in the picture
    // and is given no events.
    auto recordingNow = View::create<WFShortcutView>();
    recordingNow->setFrameSize(recordingNow->intrinsicContentSize());
    recordingNow->setRecording(true);
    recordingNow->setShortcutPlaceholder("Control-Option-");
    for (const auto& [text, view] : {std::pair{"Recorded:", std::static_pointer_cast<View>(recorder)},
                                     std::pair{"Recording:", std::static_pointer_cast<View>(recordingNow)}}) {
        auto label = WFLabel::labelWithString(text);
        // Both labels are 80 points wide, so the two recorders start at the same x.
        label->setFrameSize({80, label->intrinsicContentSize().height});
        auto row = WFStackView::horizontalStackViewWithViews({label, view});
        row->setFrameSize(row->fittingSize());
        rows.push_back(row);
    }
    // Rows sit 10 points apart, aligned on their leading edges.
    auto column = WFStackView::verticalStackViewWithViews(rows, 10, true, plat::ui::LayoutAttribute::Leading);
    column->setEdgeInsets({16, 20, 16, 20});
    // The column's fitting size, insets included, sets the size of both the column and the content
    // view, so the window matches its content exactly.
    const plat::Size size = column->fittingSize();
    column->setFrame(plat::Rect(0, 0, size.width, size.height));
    auto content = View::create<WFView>(plat::Rect(0, 0, size.width, size.height));
    content->addSubview(column);
    auto window = std::make_shared<plat::ui::Window>(content->frame(), 0);
    window->setContentView(content);
    const auto path = folder / "switchers.png";
    // When the picture cannot be written, a message goes to stderr and the demo returns 1.
    if (!plat::ui::Renderer(2).writeWindow(*window, path.string())) {
        std::fprintf(stderr, "wayfold: cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("  wrote %s\n", path.c_str());
    return 0;
}

} // namespace wfdemo

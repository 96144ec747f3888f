/*
 * Builds and runs modal alerts. Each added button gets a response numbered from
 * kAlertFirstButtonReturn and, when pressed, stops the application's modal run with that response.
 * window() creates the panel once but lays it out again from the current texts, icon and buttons
 * on every call. runModal adds an OK button if none exist, centres the panel, hands it to the
 * context's AlertPresenter from inside the modal run (aborting the run when no presenter is
 * available), and orders the panel out when the run returns.
 */
#include "Platform/UI/Alert.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Panel.h"
#include "Platform/UI/TextField.h"

#include <algorithm>

namespace plat::ui {

namespace {

constexpr double kMargin = 20;
constexpr double kButtonSpacing = 12;
constexpr double kButtonMinWidth = 82;

// Capping the layout width makes the text wrap at `width`, so the label's intrinsic height counts
// every wrapped line.
std::shared_ptr<TextField> wrappingLabel(const std::string& text, gfx::Font font, double width)
{
    auto label = TextField::wrappingLabel(text, font);
    label->setPreferredMaxLayoutWidth(width);
    return label;
}

} // namespace

std::shared_ptr<Button> Alert::addButtonWithTitle(const std::string& title)
{
    auto button = View::create<Button>();
    button->setTitle(title);
    // Responses follow the order of adding: the third button answers 1002.
    const long response = kAlertFirstButtonReturn + static_cast<long>(buttons_.size());
    // Only the first button gets Return; a later button titled "Cancel" gets Escape, but a first
    // button titled "Cancel" gets Return and not Escape.
    if (buttons_.empty())
        button->setKeyEquivalent("\r");
    else if (title == "Cancel")
        button->setKeyEquivalent("\x1b");
    // The response is captured by value, so each button keeps its own code.
    button->setAction([response](Control&) { Application::shared().stopModalWithCode(response); });
    buttons_.push_back(button);
    return button;
}

std::shared_ptr<Window> Alert::window()
{
    if (!window_) {
        // Titled so it can be key, but with no bar to see: the content reaches the top. A panel,
        // so it never takes main status from the window it speaks for.
        window_ = std::make_shared<Panel>(Rect(0, 0, kWidth, 100), WindowStyleTitled | WindowStyleFullSizeContentView);
        // The title text is hidden and the title bar transparent, so the content view reaches the
        // top edge.
        window_->setTitleVisibility(WindowTitleVisibility::Hidden);
        window_->setTitlebarAppearsTransparent(true);
        window_->setLevel(WindowLevelFloating);
        window_->setAnimationBehavior(WindowAnimationBehavior::AlertPanel);
        window_->setHasShadow(true); // it stands out from the window it speaks for
        window_->setSubrole("AXDialog"); // a dialog, never one of the application's standard windows
    }
    // Layout runs on every call, so texts or buttons changed after the panel was created are
    // shown.
    layout(*window_);
    return window_;
}

void Alert::layout(Window& window)
{
    // Flipped content: the icon at the top left, the texts beside it, the
    // buttons in a row at the bottom right with the first one rightmost.
    auto content = View::create<View>();
    // With the constants here, textX is 20 + 64 + 20 = 104 and textWidth is 420 − 104 − 20 = 296.
    const double textX = kMargin + kIconSize + kMargin;
    const double textWidth = kWidth - textX - kMargin;
    auto message = wrappingLabel(messageText_, gfx::Font::systemFont(13, gfx::FontWeight::Bold), textWidth);
    auto informative = wrappingLabel(informativeText_, gfx::Font::systemFont(11), textWidth);
    const Size messageSize = message->intrinsicContentSize();
    // An empty informative text takes no height and, with it, no 8-point gap.
    const Size informativeSize = informativeText_.empty() ? Size{0, 0} : informative->intrinsicContentSize();
    const double textHeight = messageSize.height + (informativeText_.empty() ? 0 : 8 + informativeSize.height);
    // The buttons sit below whichever is taller, the icon or the texts: texts 40 high fall under
    // the 64-point icon, giving 20 + 64 + 20 = 104.
    const double buttonsTop = kMargin + std::max(kIconSize, textHeight) + kMargin;
    double buttonHeight = 0;
    for (const auto& button : buttons_)
        buttonHeight = std::max(buttonHeight, button->intrinsicContentSize().height);
    // For example, with 21-point buttons the content height is 104 + 21 + 20 = 145.
    const double height = buttonsTop + buttonHeight + kMargin;

    // Converts a top-down y into a bottom-up origin: y 20 with height 64 in a 145-high view gives
    // 145 − 20 − 64 = 61.
    auto top = [height](double y, double h) { return height - y - h; }; // the content view is not flipped
    if (icon_) {
        auto iconView = View::create<ImageView>(Rect(kMargin, top(kMargin, kIconSize), kIconSize, kIconSize));
        iconView->setImageScaling(ImageScaling::ProportionallyUpOrDown);
        iconView->setImage(icon_);
        content->addSubview(iconView);
    }
    message->setFrame(Rect(textX, top(kMargin, messageSize.height), textWidth, messageSize.height));
    content->addSubview(message);
    if (!informativeText_.empty()) {
        informative->setFrame(Rect(textX, top(kMargin + messageSize.height + 8, informativeSize.height), textWidth,
                                   informativeSize.height));
        content->addSubview(informative);
    }
    // Buttons are placed from the right edge leftwards, so the first added is rightmost.
    double right = kWidth - kMargin;
    for (const auto& button : buttons_) {
        // Every button is at least 82 points wide.
        const double width = std::max(kButtonMinWidth, button->intrinsicContentSize().width);
        // Buttons are reused across layouts, so each is taken out of the previous content view
        // before joining the new one.
        button->removeFromSuperview();
        button->setFrame(Rect(right - width, top(buttonsTop, buttonHeight), width, buttonHeight));
        content->addSubview(button);
        right -= width + kButtonSpacing;
    }
    window.setContentSize({kWidth, height});
    window.setContentView(content);
    // Makes the first button the default for Return.
    if (!buttons_.empty())
        window.setDefaultButton(buttons_.front());
}

long Alert::runModal()
{
    // An alert with no buttons gets a single OK button before it is laid out.
    if (buttons_.empty())
        addButtonWithTitle("OK");
    auto panel = window();
    panel->center();
    auto presenter = Context::current().service<AlertPresenter>();
    std::weak_ptr<Alert> weak = weak_from_this();
    // Posted work runs only once the modal loop is spinning; if the alert has been destroyed or
    // there is no presenter, the run is aborted so it cannot wait forever.
    RunLoop::main().post([weak, presenter, panel] {
        auto self = weak.lock();
        if (self && presenter)
            presenter->alertDidOpen(*self, *panel);
        else
            Application::shared().abortModal();
    });
    const long response = Application::shared().runModalForWindow(panel);
    // The panel leaves the screen once the run has ended, whichever way it ended.
    panel->orderOut();
    return response;
}

} // namespace plat::ui

/*
 * Builds and drives the fixed-width panel that explains why global shortcuts stop while secure
 * input is on. The factory creates the panel, then lays out a vertical stack of wrapping labels,
 * separators and a hidden quit button. Each status change goes through setStatus, which refits the
 * panel's height to the stack. The observer calls secureInputEnabled or secureInputDisabled on
 * every check, and shows or hides the panel under the status item's button. The quit button acts
 * on the running application recorded by the last enabled check.
 */
#include "Input/WFSecureInputInfoWindow.h"

#include "Interface/WFAppearance.h"
#include "Interface/WFLabel.h"
#include "Interface/WFView.h"
#include "Platform/Events/SecureInput.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/RunningApplication.h"
#include "Platform/UI/StackView.h"

#include <algorithm>
#include <string>

namespace {

using plat::ui::LayoutPriorityDefaultHigh;
using plat::ui::LayoutPriorityDefaultLow;
using plat::ui::LayoutPriorityRequired;
using plat::ui::Orientation;

// Used as the holder's name when no process identifier is reported, when no live running
// application has that identifier, or when the application has no name.
constexpr char kUnknownApplication[] = "Unknown Application";
constexpr plat::EdgeInsets kInsets{.top = 10, .left = 14, .bottom = 12, .right = 14};
// The width left for text is 360 - 14 - 14 = 332 points. Labels, separators and the preferred wrap
// width all use it.
constexpr double kTextWidth = WFSecureInputInfoWindow::kWidth - kInsets.left - kInsets.right;

// The panel's texts take its whole width between the margins, as a fixed-width
// panel gives them, and wrap there whatever their text.
class FullWidthLabel final : public WFLabel {
public:
    // The width is fixed at kTextWidth, so the stack never widens or narrows a label to fit its
    // text. Only the height comes from the label's own measurement.
    plat::Size intrinsicContentSize() const override { return {kTextWidth, WFLabel::intrinsicContentSize().height}; }
};

// Every text in the panel is made through textField, so each one wraps at kTextWidth. Only the
// font size and the text differ.
std::shared_ptr<WFLabel> labelWithFont(const std::string& text, double pointSize)
{
    auto label = WFSecureInputInfoWindow::textField();
    label->setFont(plat::gfx::Font::systemFont(pointSize));
    label->setStringValue(text);
    return label;
}

// A one-point-high line as wide as the text column, so it lines up with the labels' margins.
std::shared_ptr<WFView> separator()
{
    auto view = WFView::newSeparatorView();
    view->setFrameSize({kTextWidth, 1});
    return view;
}

// The support address is appended from the header's constant, so it is kept in one place.
std::string explanation()
{
    return std::string(
               "Explanation: macOS allows apps to turn on Secure Input when the user needs to type any sensitive "
               "information (e.g. a password). This is a security mechanism which helps to prevent any malicious app "
               "from getting access to such information. When an app turns it on, only that app can read the user's "
               "keystrokes. Wayfold is also unable to read and therefore respond to the global keyboard shortcuts.\n\n"
               "Most of the time, this is fine because as soon as you have finished entering your password or other "
               "sensitive information the app will turn off Secure Input and Wayfold will start responding to the "
               "keyboard shortcuts. However, some apps have bugs and they do not turn off Secure Input in some cases. "
               "When this happens, quitting and relauching that app will turn off Secure Input and allow Wayfold to "
               "respond to the keyboard shortcuts again.\n\n"
               "If this does not work or you have any questions, please reach out to us at ") +
           WFSecureInputInfoWindow::kSupportEmailAddress + ".";
}

} // namespace

// Starts with an empty frame; fitContent gives the panel its real size once the content is built.
WFSecureInputInfoWindow::WFSecureInputInfoWindow()
    : plat::ui::Panel(plat::Rect(0, 0, 0, 0), plat::ui::WindowStyleNonactivatingPanel)
{
}

std::shared_ptr<WFSecureInputInfoWindow> WFSecureInputInfoWindow::window()
{
    // The panel is made through make_shared before buildContent runs. buildContent calls
    // shared_from_this, which needs an owning shared pointer to exist already.
    auto panel = std::make_shared<WFSecureInputInfoWindow>();
    panel->setLevel(plat::ui::WindowLevelStatus);
    panel->setBackgroundColor(WFAppearance::currentAppearence()->windowBackgroundColor());
    panel->buildContent();
    return panel;
}

std::shared_ptr<WFLabel> WFSecureInputInfoWindow::textField()
{
    // The FullWidthLabel type is what gives every text its fixed width. The settings after it make
    // the label static, borderless, left-aligned wrapping text.
    auto label = WFLabel::labelWithString<FullWidthLabel>("", true);
    label->setEditable(false);
    label->setSelectable(false);
    label->setBezeled(false);
    label->setBordered(false);
    label->setDrawsBackground(false);
    label->setAlignment(plat::gfx::TextAlignment::Left);
    label->setLineBreakMode(plat::ui::LineBreakMode::WordWrapping);
    label->cell()->setWraps(true);
    // The panel is as wide as it is: the texts wrap inside its margins.
    label->setPreferredMaxLayoutWidth(kTextWidth);
    return label;
}

void WFSecureInputInfoWindow::buildContent()
{
    auto title = labelWithFont("Wayfold cannot respond to keyboard shortcuts while Secure Input is on.", 18);
    statusLabel_ = labelWithFont("Status: Off", 15);
    statusLabel_->setAlignment(plat::gfx::TextAlignment::Center);
    // The quit button starts hidden and untitled, matching the "Status: Off" text. setStatus shows
    // it only when it has a title.
    terminateButton_ = plat::ui::View::create<plat::ui::Button>();
    terminateButton_->setBezelStyle(plat::ui::BezelStyle::Rounded);
    terminateButton_->setContentHuggingPriority(LayoutPriorityDefaultHigh, Orientation::Horizontal);
    terminateButton_->setHidden(true);
    // The action holds only a weak pointer. The panel owns the button, so a strong capture would
    // keep the panel alive through its own button. A click that comes after the panel is gone does
    // nothing.
    const std::weak_ptr<WFSecureInputInfoWindow> weakSelf =
        std::static_pointer_cast<WFSecureInputInfoWindow>(shared_from_this());
    terminateButton_->setAction([weakSelf](plat::ui::Control&) {
        if (auto self = weakSelf.lock())
            self->terminateApplication();
    });
    auto steps = labelWithFont(
        "1. If you are not entering any password or sensitive text right now in the app which has Secure Input on, "
        "quit it to turn off Secure Input. You can launch the app again if you want to.\n\n"
        "2. In some cases, e.g. when Secure Input has been turned on by an app which is not in the Dock, macOS "
        "reports the status incorrectly. If step 1 does not work, the simplest solution is to restart your Mac. Or "
        "you can try quitting running apps which are not in the Dock.",
        11);
    auto about = labelWithFont(explanation(), 11);
    // All labels give way horizontally, so the fixed content width wins. The status label alone is
    // then raised to required, so its text is never squeezed.
    for (const auto& label : {title, statusLabel_, steps, about})
        label->setContentCompressionResistancePriority(LayoutPriorityDefaultLow, Orientation::Horizontal);
    statusLabel_->setContentCompressionResistancePriority(LayoutPriorityRequired, Orientation::Horizontal);

    stackView_ = plat::ui::View::create<plat::ui::StackView>();
    stackView_->setOrientation(Orientation::Vertical);
    stackView_->setAlignment(plat::ui::LayoutAttribute::CenterX);
    stackView_->setSpacing(8);
    // These insets supply the margins that kTextWidth subtracts, so the text width and the insets
    // add up to kWidth.
    stackView_->setEdgeInsets(kInsets);
    stackView_->setContentHuggingPriority(LayoutPriorityDefaultHigh, Orientation::Horizontal);
    stackView_->setContentHuggingPriority(LayoutPriorityDefaultHigh, Orientation::Vertical);
    stackView_->setViews({title, separator(), statusLabel_, terminateButton_, separator(), steps, separator(), about},
                         plat::ui::StackGravity::Top);

    // The content view starts at the fixed width and zero height; fitContent sets the real height.
    auto content = plat::ui::View::create<WFView>(plat::Rect(0, 0, kWidth, 0));
    content->addSubview(stackView_);
    setContentView(content);
    fitContent();
}

void WFSecureInputInfoWindow::fitContent()
{
    // The height follows the stack's fitting size at the fixed width. The content view and the
    // stack get the same rectangle and are laid out at once, so a new status or button visibility
    // shows at the new height straight away.
    const double height = stackView_->fittingSize().height;
    setContentSize({kWidth, height});
    contentView()->setFrame(plat::Rect(0, 0, kWidth, height));
    stackView_->setFrame(plat::Rect(0, 0, kWidth, height));
    stackView_->setNeedsLayout();
    contentView()->layoutSubtreeIfNeeded();
}

void WFSecureInputInfoWindow::showForButton(const plat::ui::StatusBarButton& button)
{
    // A button that is not in a window has nothing to anchor to, so the panel is left where it is.
    const auto buttonWindow = button.window();
    if (!buttonWindow)
        return;
    const plat::Rect anchor = buttonWindow->frame();
    auto screen = buttonWindow->screen();
    if (!screen)
        screen = plat::ui::Application::shared().mainScreen();
    // The left edge starts at the button window's left and is pulled left to keep the right edge
    // on screen. With a screen maxX of 1440 and an anchor minX of 1200, x = min(1200, 1440 - 360)
    // = 1080. Without any screen, the anchor's x is used as it is.
    double x = anchor.minX();
    if (screen)
        x = std::min(x, screen->frame().maxX() - kWidth);
    const plat::Size size = frame().size;
    // Keeps the panel's current size and puts its maxY one point short of the anchor's minY.
    // orderFrontRegardless then brings it to the front.
    setFrame(plat::Rect(x, anchor.minY() - 1 - size.height, size.width, size.height));
    orderFrontRegardless();
}

void WFSecureInputInfoWindow::hide() { orderOut(); }

void WFSecureInputInfoWindow::secureInputEnabled()
{
    // The holder is cleared first, so an application found by an earlier check can never be quit.
    // No pid gives the unknown name and no button. A pid with no live running application gives
    // the unknown name, the pid and no button. A live application at pid 512 named App gives
    // "Status: On by App (pid: 512) " and a "Quit App" button.
    const auto secureInput = plat::ev::SecureInput::shared();
    const auto pid = secureInput ? secureInput->secureInputProcessIdentifier() : std::nullopt;
    applicationWithSecureInputEnabled_.reset();
    if (!pid) {
        setStatus(std::string("Status: On by ") + kUnknownApplication, "");
        return;
    }
    if (const auto service = plat::ui::RunningApplicationService::shared()) {
        auto application = service->runningApplicationWithProcessIdentifier(*pid);
        if (application && !application->isTerminated())
            applicationWithSecureInputEnabled_ = std::move(application);
    }
    std::string name = applicationWithSecureInputEnabled_ ? applicationWithSecureInputEnabled_->localizedName() : "";
    if (name.empty())
        name = kUnknownApplication;
    // Only an application found running can be asked to quit: without one the
    // button would do nothing, so it is not offered.
    setStatus("Status: On by " + name + " (pid: " + std::to_string(*pid) + ") ",
              applicationWithSecureInputEnabled_ ? "Quit " + name : "");
}

// Forgets the holder, so the quit button, now hidden, cannot act on it later.
void WFSecureInputInfoWindow::secureInputDisabled()
{
    applicationWithSecureInputEnabled_.reset();
    setStatus("Status: Off", "");
}

void WFSecureInputInfoWindow::setStatus(const std::string& status, const std::string& quitTitle)
{
    // The check runs every two seconds while the item shows; the long texts are
    // laid out again only when what the panel shows has changed.
    if (statusLabel_->stringValue() == status && terminateButton_->title() == quitTitle &&
        terminateButton_->isHidden() == quitTitle.empty())
        return;
    // The button's visibility is tied to its title: an empty title always means hidden.
    statusLabel_->setStringValue(status);
    terminateButton_->setTitle(quitTitle);
    terminateButton_->setHidden(quitTitle.empty());
    fitContent();
}

void WFSecureInputInfoWindow::terminateApplication()
{
    // Acts on the application recorded by the last secureInputEnabled call. After
    // secureInputDisabled, or when no holder was found, this does nothing.
    if (applicationWithSecureInputEnabled_)
        applicationWithSecureInputEnabled_->terminate();
}

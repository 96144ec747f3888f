/*
 * Builds the welcome screen's accessibility step: a centred column of explanation, settings
 * button, picture and a disabled Continue, placed by a private view. A repeating timer polls
 * whether the process is trusted. The first positive check stops the timer, enables Continue,
 * makes it the window's default button and, after a delay, brings the program to the front. Each
 * timer and button callback holds the step weakly, so once the step is released they do nothing,
 * and the destructor stops the timer.
 */
#include "Preferences/WFPreferencesAccessibilityApiAccessViewController.h"

#include "Interface/WFButton2.h"
#include "Interface/WFLabel.h"
#include "Interface/WFView.h"
#include "Platform/Accessibility/Interface.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/UrlOpener.h"
#include "Platform/UI/Window.h"
#include "Preferences/WFPreferencesImages.h"

#include <algorithm>

using Step = WFPreferencesAccessibilityApiAccessViewController;
using plat::Rect;
using plat::Size;

namespace {

constexpr char kExplanation[] =
    "Wayfold uses the accessibility features of macOS to get information about and manipulate apps & windows. To "
    "get started, allow Wayfold access in System Preferences > Security & Privacy > Privacy > Accessibility.";

// The step's column, top to bottom: the explanation, the settings button, the
// picture of the settings and Continue, each centred across the view. It is as
// high as they are; its width is whatever the welcome screen gives it.
class AccessibilityStepView : public WFView {
public:
    AccessibilityStepView(std::shared_ptr<WFLabel> text, std::shared_ptr<WFButton2> openButton,
                          std::shared_ptr<plat::ui::ImageView> picture, std::shared_ptr<WFButton2> nextButton)
        : text_(std::move(text)), openButton_(std::move(openButton)), picture_(std::move(picture)),
          nextButton_(std::move(nextButton))
    {
    }

    void didInit() override
    {
        WFView::didInit();
        for (const auto& view : std::initializer_list<std::shared_ptr<plat::ui::View>>{text_, openButton_, picture_,
                                                                                       nextButton_})
            addSubview(view);
    }

    Size intrinsicContentSize() const override
    {
        // Only the height is used: at width 0 the x positions come out negative but are ignored,
        // and the column ends at Continue's bottom edge.
        const Frames frames = framesForWidth(0);
        return {kNoIntrinsicMetric, frames.next.maxY()};
    }

    void layout() override
    {
        // Each frame is centred across the current width; e.g. at 700 wide the 540-point text
        // starts at x 80.
        const Frames frames = framesForWidth(bounds().width());
        text_->setFrame(frames.text);
        openButton_->setFrame(frames.openButton);
        picture_->setFrame(frames.picture);
        nextButton_->setFrame(frames.next);
    }

private:
    struct Frames {
        Rect text;
        Rect openButton;
        Rect picture;
        Rect next;
    };

    Frames framesForWidth(double width) const
    {
        // Frames stack downwards from y 0, each one's top taken from the bottom of the one above.
        const auto centred = [width](double top, Size size) {
            return Rect((width - size.width) / 2, top, size.width, size.height);
        };
        Frames frames;
        // The text, the settings button and the picture get fixed widths; only Continue keeps its
        // own size. The gaps are 24 above the button, 20 above the picture and none above
        // Continue.
        frames.text = centred(0, {Step::kTextWidth, text_->intrinsicContentSize().height});
        frames.openButton = centred(frames.text.maxY() + Step::kButtonSpacing,
                                    {Step::kOpenButtonWidth, openButton_->intrinsicContentSize().height});
        frames.picture = centred(frames.openButton.maxY() + Step::kPictureSpacing,
                                 {Step::kPictureWidth, Step::kPictureHeight});
        frames.next = centred(frames.picture.maxY(), nextButton_->intrinsicContentSize());
        return frames;
    }

    std::shared_ptr<WFLabel> text_;
    std::shared_ptr<WFButton2> openButton_;
    std::shared_ptr<plat::ui::ImageView> picture_;
    std::shared_ptr<WFButton2> nextButton_;
};

} // namespace

Step::~WFPreferencesAccessibilityApiAccessViewController()
{
    // Stops the timer so it does not keep firing after the step is gone.
    endStep();
}

void Step::loadView()
{
    auto text = WFLabel::labelWithString(kExplanation, true);
    text->setAlignment(plat::gfx::TextAlignment::Center);
    text->setPreferredMaxLayoutWidth(kTextWidth);

    // The buttons belong to the view this step owns, so capturing the step strongly in their
    // actions would keep it alive through itself.
    const std::weak_ptr<Step> weakSelf = weak_from_this();
    openPreferencesButton_ = WFButton2::buttonWithTitle("Open Privacy > Accessibility Preferences");
    openPreferencesButton_->setAction([weakSelf](plat::ui::Control&) {
        if (auto self = weakSelf.lock())
            self->openAccessibilityPreferences();
    });

    // The picture's image is registered before it is looked up by name.
    WFPreferencesImages::registerImages(plat::ui::NamedImages::shared());
    auto picture = plat::ui::View::create<plat::ui::ImageView>();
    picture->setImage(plat::ui::NamedImages::imageNamed(kPictureName));
    picture->setImageScaling(plat::ui::ImageScaling::ProportionallyUpOrDown);

    nextButton_ = WFButton2::buttonWithTitle("Continue");
    // Starts disabled; only a successful trust check enables it.
    nextButton_->setEnabled(false);
    nextButton_->setAction([weakSelf](plat::ui::Control&) {
        if (auto self = weakSelf.lock())
            self->next();
    });

    setView(plat::ui::View::create<AccessibilityStepView>(text, openPreferencesButton_, picture, nextButton_));
}

void Step::startStep()
{
    // Ending first means repeated starts leave exactly one timer running.
    endStep();
    const std::weak_ptr<Step> weakSelf = weak_from_this();
    // Repeats every 0.25 seconds until endStep invalidates it.
    accessibilityApiAccessCheckTimer_ = plat::Timer::scheduled(kCheckInterval, true, [weakSelf](plat::Timer&) {
        if (auto self = weakSelf.lock())
            self->checkAccessibilityApiAccess();
    });
}

void Step::endStep()
{
    if (accessibilityApiAccessCheckTimer_)
        accessibilityApiAccessCheckTimer_->invalidate();
    // Cleared after invalidation, so the accessor answers null whenever no check is running.
    accessibilityApiAccessCheckTimer_.reset();
}

void Step::checkAccessibilityApiAccess()
{
    // Not yet trusted: nothing changes and the timer polls again.
    if (!plat::ax::Interface::current().isProcessTrusted())
        return;
    // Stopped first, so the grant below happens only once.
    endStep();
    view(); // Continue lives in the view
    nextButton_->setEnabled(true);
    // With no window yet, Continue is still enabled but becomes nobody's default button.
    if (auto window = nextButton_->window())
        window->setDefaultButton(nextButton_);
    // The user has been in the system's settings: bring the program back to the front.
    plat::RunLoop::main().after(kActivationDelay,
                                [] { plat::ui::Application::shared().activateIgnoringOtherApps(true); });
}

void Step::openAccessibilityPreferences()
{
    plat::ui::UrlOpener::open(kAccessibilitySettingsURL);
}

void Step::next()
{
    // A copy: the callback replaces the welcome screen and may let go of this step.
    if (auto complete = stepComplete_)
        complete();
}

/*
 * Builds the software-update window: create composes a bold headline and an informative text from
 * the feed item, the application name and the running version, and installs them as the window's
 * content. The content is a private view that stacks two wrapping labels and lays them out again
 * whenever its frame is set, so they rewrap as the window is resized. The controller keeps the
 * item and both texts so callers can read what the window shows.
 */
#include "Platform/Updates/UpdateAlertController.h"

#include <algorithm>

#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"

namespace plat::upd {

namespace {

// The alert's two texts, one under the other across the window's width, so
// that they follow the window when it is enlarged.
class UpdateAlertContentView final : public ui::View {
public:
    static constexpr double kMargin = 20;
    static constexpr double kSpacing = 8;

    // The headline uses the 13-point bold system font and the informative text uses the 11-point
    // system font.
    UpdateAlertContentView(const std::string& message, const std::string& informative)
        : message_(ui::TextField::wrappingLabel(message, gfx::Font::systemFont(13, gfx::FontWeight::Bold))),
          informative_(ui::TextField::wrappingLabel(informative, gfx::Font::systemFont(11)))
    {
    }
    void didInit() override
    {
        View::didInit();
        // The labels are added only after the base view's own initialization has run.
        addSubview(message_);
        addSubview(informative_);
    }
    // With a flipped view, y grows downward, so layout can start at the top margin and add each
    // label's height to reach the next one.
    bool isFlipped() const override { return true; }
    // Each frame change runs layout again, so the label widths follow the window's width.
    void setFrame(const Rect& frame) override
    {
        View::setFrame(frame);
        layout();
    }
    void layout() override
    {
        // The width is clamped at zero, so a view narrower than twice the margin never gets a
        // negative width. For example, a bounds width of 480 gives 440.
        const double width = std::max(0.0, bounds().width() - 2 * kMargin);
        double y = kMargin;
        for (const auto& text : {message_, informative_}) {
            // The wrap width must be set before the intrinsic size is asked for, so the height
            // reflects the lines at this width.
            text->setPreferredMaxLayoutWidth(width);
            const double height = text->intrinsicContentSize().height;
            text->setFrame(Rect(kMargin, y, width, height));
            // Each label starts 8 points below the one above it. For example, a headline 16 high
            // puts the informative text at 20 + 16 + 8 = 44.
            y += height + kSpacing;
        }
    }

private:
    std::shared_ptr<ui::TextField> message_;
    std::shared_ptr<ui::TextField> informative_;
};

} // namespace

UpdateAlertController::UpdateAlertController(std::shared_ptr<ui::Window> window, AppcastItem item,
                                             std::string messageText, std::string informativeText)
    : ui::WindowController(std::move(window)), item_(std::move(item)), messageText_(std::move(messageText)),
      informativeText_(std::move(informativeText))
{
}

std::shared_ptr<UpdateAlertController> UpdateAlertController::create(AppcastItem item,
                                                                     const std::string& applicationName,
                                                                     const std::string& currentVersion)
{
    // Made without a place of its own, so that it opens on the display with the menu bar.
    auto window = std::make_shared<ui::Window>(Rect(), ui::WindowStyleTitled | ui::WindowStyleClosable |
                                                           ui::WindowStyleResizable);
    // The window starts at 480 by 200 and can grow to at most 720 by 480.
    window->setContentSize(kInitialContentSize);
    window->setTitle("Software Update");
    window->setContentMaxSize(kMaximumContentSize);
    std::string message = "A new version of " + applicationName + " is available!";
    std::string informative = applicationName + " " + item.displayVersion + " is now available\u2014you have " +
                              currentVersion + ".";
    // The download sentence is appended only when the feed item carries a download address.
    if (!item.downloadURL.empty())
        informative += " Download it from " + item.downloadURL + ".";
    window->setContentView(ui::View::create<UpdateAlertContentView>(message, informative));
    return ui::WindowController::make<UpdateAlertController>(std::move(window), std::move(item), std::move(message),
                                                             std::move(informative));
}

} // namespace plat::upd

#pragma once

#include "Platform/Graphics/Image.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::ui {

class Alert;

// The response of an alert's buttons: the first answers 1000, the next 1001, ...
inline constexpr long kAlertFirstButtonReturn = 1000;

enum class AlertStyle { Warning, Informational, Critical };

// Puts an alert in front of the user while it runs modally, and brings the
// user's answer (a button click or a key) to its window. The application's
// context holds one; without it an alert's modal run ends at once, aborted.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Called on the main queue inside the alert's modal run, with its window on screen.
    virtual void alertDidOpen(Alert& alert, Window& window) = 0;
};

// A modal message: a message, an informative text, an icon and buttons. The
// first button is the default (Return presses it); a button titled "Cancel" is
// pressed by Escape. `runModal` shows the alert centred on the main screen and
// answers the response of the button pressed, or the run loop's abort response.
class Alert : public std::enable_shared_from_this<Alert> {
public:
    static constexpr double kWidth = 420;
    static constexpr double kIconSize = 64;

    const std::string& messageText() const { return messageText_; }
    void setMessageText(std::string text) { messageText_ = std::move(text); }
    const std::string& informativeText() const { return informativeText_; }
    void setInformativeText(std::string text) { informativeText_ = std::move(text); }
    AlertStyle alertStyle() const { return style_; }
    void setAlertStyle(AlertStyle style) { style_ = style; }
    std::shared_ptr<const gfx::Image> icon() const { return icon_; }
    void setIcon(std::shared_ptr<const gfx::Image> icon) { icon_ = std::move(icon); }

    std::shared_ptr<Button> addButtonWithTitle(const std::string& title);
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    // The alert's panel, laid out from the texts and buttons given so far.
    std::shared_ptr<Window> window();
    long runModal();

private:
    void layout(Window& window);

    std::string messageText_;
    std::string informativeText_;
    AlertStyle style_ = AlertStyle::Warning;
    std::shared_ptr<const gfx::Image> icon_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<Window> window_;
};

} // namespace plat::ui

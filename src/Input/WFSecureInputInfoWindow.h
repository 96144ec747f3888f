#pragma once

#include "Platform/UI/Panel.h"

#include <memory>

namespace plat::ui {
class Button;
class RunningApplication;
class StackView;
class StatusBarButton;
} // namespace plat::ui
class WFLabel;

// The panel under the secure-input status item: why the shortcuts stopped
// working, which application holds secure input, and a button that quits it.
// It floats at the status level and never takes key status.
class WFSecureInputInfoWindow final : public plat::ui::Panel {
public:
    static constexpr double kWidth = 360;
    // Where to write about anything the panel cannot solve.
    static constexpr char kSupportEmailAddress[] = "support@wayfold.app";

    // Builds the panel, status "Off" and no quit button.
    static std::shared_ptr<WFSecureInputInfoWindow> window();
    // A label that wraps its text by words, neither editable nor selectable.
    static std::shared_ptr<WFLabel> textField();

    WFSecureInputInfoWindow();

    bool canBecomeKeyWindow() const override { return false; }

    // Opens the panel under the status item's button, kept on the button's screen.
    void showForButton(const plat::ui::StatusBarButton& button);
    void hide();

    // Reads who holds secure input now and says so, offering to quit a known holder.
    void secureInputEnabled();
    void secureInputDisabled();
    // Asks the holder to quit.
    void terminateApplication();

    const std::shared_ptr<plat::ui::StackView>& stackView() const { return stackView_; }
    const std::shared_ptr<WFLabel>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<plat::ui::Button>& terminateButton() const { return terminateButton_; }
    const std::shared_ptr<plat::ui::RunningApplication>& applicationWithSecureInputEnabled() const
    {
        return applicationWithSecureInputEnabled_;
    }

private:
    void buildContent();
    void setStatus(const std::string& status, const std::string& quitTitle);
    // The content's height follows the texts and the button; the top edge stays.
    void fitContent();

    std::shared_ptr<plat::ui::StackView> stackView_;
    std::shared_ptr<WFLabel> statusLabel_;
    std::shared_ptr<plat::ui::Button> terminateButton_;
    std::shared_ptr<plat::ui::RunningApplication> applicationWithSecureInputEnabled_;
};

#pragma once

#include "Preferences/WFPreferencesViewController.h"

#include <memory>
#include <string>

class WFButton2;
class WFCheckbox;

// The "Welcome" pane, the first of the preferences: launch at login, quitting,
// beta updates, a check for updates and the history of versions.
class WFPreferencesWelcomeViewController : public WFPreferencesViewController {
public:
    std::string title() const override;
    std::shared_ptr<const plat::gfx::Image> icon() const override;

    // Ends the program, whether or not it launches at login.
    void quitApp();
    // A check for updates the user asked for.
    void checkForUpdates();
    // The page of version changes, in the browser.
    void showVersionsHistory();

    const std::shared_ptr<WFCheckbox>& launchAtLoginCheckbox() const { return launchAtLoginCheckbox_; }
    const std::shared_ptr<WFButton2>& quitAppButton() const { return quitAppButton_; }
    const std::shared_ptr<WFCheckbox>& updateToBetaVersionsCheckbox() const { return updateToBetaVersionsCheckbox_; }
    const std::shared_ptr<WFButton2>& checkForUpdatesButton() const { return checkForUpdatesButton_; }
    const std::shared_ptr<WFButton2>& showVersionsHistoryButton() const { return showVersionsHistoryButton_; }

protected:
    void initSections() override;
    void bindControls() override;

private:
    std::shared_ptr<WFCheckbox> launchAtLoginCheckbox_;
    std::shared_ptr<WFButton2> quitAppButton_;
    std::shared_ptr<WFCheckbox> updateToBetaVersionsCheckbox_;
    std::shared_ptr<WFButton2> checkForUpdatesButton_;
    std::shared_ptr<WFButton2> showVersionsHistoryButton_;
};

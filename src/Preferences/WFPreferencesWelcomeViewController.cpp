/*
 * Builds the Welcome pane's three section rows once in initSections. Each time the pane is about
 * to appear, bindControls binds its two checkboxes to settings and gives its three buttons their
 * actions. The actions reach quitApp, checkForUpdates and showVersionsHistory through a weak
 * pointer to the pane, and those three hand the work to the application, the update manager and
 * the application controller.
 */
#include "Preferences/WFPreferencesWelcomeViewController.h"

#include "Application/WFApplicationController.h"
#include "Application/WFUpdateManager.h"
#include "Interface/WFButton2.h"
#include "Interface/WFCheckbox.h"
#include "Interface/WFStackView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NamedImages.h"
#include "Preferences/WFPreferencesSectionView.h"

std::string WFPreferencesWelcomeViewController::title() const
{
    return "Welcome";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesWelcomeViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconWelcome");
}

void WFPreferencesWelcomeViewController::initSections()
{
    launchAtLoginCheckbox_ = WFCheckbox::checkboxWithTitle("Launch Wayfold at login");
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Auto launch:",
        "Wayfold can launch automatically when you start your Mac.\n\nWhen Wayfold launches it starts tracking "
        "windows on other spaces when you switch to those spaces once and minimized windows when you unminimize "
        "them once.",
        launchAtLoginCheckbox_));

    quitAppButton_ = WFButton2::buttonWithTitle("Quit Wayfold");
    // No title: this row holds only the quit button and its note.
    addSectionView(WFPreferencesSectionView::newWithTitle(
        std::nullopt, "Wayfold will still launch on login if auto launch is enabled.", quitAppButton_));

    updateToBetaVersionsCheckbox_ = WFCheckbox::checkboxWithTitle("Update to beta versions");
    checkForUpdatesButton_ = WFButton2::buttonWithTitle("Check Now");
    showVersionsHistoryButton_ = WFButton2::buttonWithTitle("View Versions History");
    auto buttons = WFStackView::horizontalStackViewWithViews({checkForUpdatesButton_, showVersionsHistoryButton_});
    // The checkbox above the row of two buttons, 8 apart and aligned to the leading edge.
    auto updates = WFStackView::verticalStackViewWithViews({updateToBetaVersionsCheckbox_, buttons}, 8, true,
                                                           plat::ui::LayoutAttribute::Leading);
    // The version text is read when the pane is made, so it stays as it was for the pane's whole
    // life.
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Updates:", "You have Wayfold " + plat::mainBundle().shortVersion + ".", updates));
}

void WFPreferencesWelcomeViewController::bindControls()
{
    // Both keys name settings in the pane's preferences manager, through the one-argument
    // bindControl.
    bindControl(*launchAtLoginCheckbox_, "applicationLaunchAtLogin");
    bindControl(*updateToBetaVersionsCheckbox_, "updateToBetaVersions");

    // The buttons belong to the pane, so an action holding a strong pointer would keep the pane
    // alive through its own buttons; the weak pointer breaks that cycle. shared_from_this needs
    // the pane to be owned by a shared_ptr, as make<Pane> ensures, and the cast holds because this
    // object is a Welcome pane.
    const std::weak_ptr<WFPreferencesWelcomeViewController> weak =
        std::static_pointer_cast<WFPreferencesWelcomeViewController>(shared_from_this());
    // Turns a member-function pointer into a button action that ignores the control it is given
    // and does nothing once the pane is gone.
    const auto action = [weak](void (WFPreferencesWelcomeViewController::*method)()) {
        return [weak, method](plat::ui::Control&) {
            if (auto self = weak.lock())
                ((*self).*method)();
        };
    };
    quitAppButton_->setAction(action(&WFPreferencesWelcomeViewController::quitApp));
    checkForUpdatesButton_->setAction(action(&WFPreferencesWelcomeViewController::checkForUpdates));
    showVersionsHistoryButton_->setAction(action(&WFPreferencesWelcomeViewController::showVersionsHistory));
}

void WFPreferencesWelcomeViewController::quitApp()
{
    plat::ui::Application::shared().terminate();
}

void WFPreferencesWelcomeViewController::checkForUpdates()
{
    WFUpdateManager::sharedManager()->checkForUpdates();
}

void WFPreferencesWelcomeViewController::showVersionsHistory()
{
    // Before the program has its controller there is no page to show.
    if (auto controller = WFApplicationController::sharedController())
        controller->showChangesInBrowser();
}

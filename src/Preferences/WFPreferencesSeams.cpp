// Do-nothing bodies of the preferences window's declared interface, until the
// window and its panes are built.
#include "Preferences/WFPreferencesSectionView.h"
#include "Preferences/WFPreferencesViewController.h"
#include "Preferences/WFPreferencesWindowController.h"

void WFPreferencesViewController::viewWillAppear() { bindControls(); }
void WFPreferencesViewController::viewDidAppear() {}

void WFPreferencesViewController::initWithPreferencesManager(std::shared_ptr<WFPreferencesManager> preferencesManager)
{
    preferencesManager_ = std::move(preferencesManager);
    initSections();
}

void WFPreferencesViewController::addSectionView(const std::shared_ptr<WFPreferencesSectionView>&) {}
void WFPreferencesViewController::addSectionView(const std::shared_ptr<WFPreferencesSectionView>&, double) {}
void WFPreferencesViewController::bindControl(WFControl&, const std::string&) {}
void WFPreferencesViewController::bindControl(WFControl&, std::shared_ptr<plat::KeyValueCoding>, const std::string&) {}

std::shared_ptr<WFPreferencesSectionView> WFPreferencesSectionView::newWithTitle(std::optional<std::string>,
                                                                                 std::optional<std::string>,
                                                                                 std::shared_ptr<plat::ui::View>, bool,
                                                                                 bool)
{
    return plat::ui::View::create<WFPreferencesSectionView>();
}

std::shared_ptr<WFPreferencesWindowController>
WFPreferencesWindowController::windowControllerWithPreferencesManager(std::shared_ptr<WFPreferencesManager>)
{
    return plat::ui::WindowController::make<WFPreferencesWindowController>();
}

void WFPreferencesWindowController::showWelcome(std::function<void()>) {}
void WFPreferencesWindowController::showPreferences() {}
void WFPreferencesWindowController::showPreferencesView(const std::shared_ptr<WFPreferencesViewController>&) {}

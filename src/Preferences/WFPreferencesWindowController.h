#pragma once

#include "Interface/WFSourceListView.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Toolbar.h"
#include "Platform/UI/WindowController.h"
#include "Platform/UI/WindowDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class WFPreferencesAccessibilityApiAccessViewController;
class WFPreferencesManager;
class WFPreferencesViewController;
class WFStackView;
class WFView;

// The program's one ordinary window, 840 × 620: the welcome screen while the
// program waits for the accessibility permission, else the preferences (a
// source list of panes and the selected pane). Each screen and the panes are
// made once, the first time they are shown. Closing the window on the welcome
// screen quits the program; the preferences hide when the program stops being
// in front. Main thread only.
class WFPreferencesWindowController : public plat::ui::WindowController,
                                      public plat::ui::WindowDelegate,
                                      public plat::ui::ToolbarDelegate,
                                      public WFSourceListDelegate {
public:
    static constexpr double kContentWidth = 840;
    static constexpr double kContentHeight = 620;
    static constexpr double kSourceListWidth = 169;
    static constexpr char kWindowTitle[] = "Wayfold";
    static constexpr char kToolbarIdentifier[] = "WFPreferencesWindowToolbar";
    static constexpr char kTitleItemIdentifier[] = "WFToolbarIdentifierTitleItem";
    static constexpr char kWelcomeTitle[] = "Welcome to Wayfold";

    // Makes the window and its controller; the panes get `preferencesManager`.
    static std::shared_ptr<WFPreferencesWindowController>
    windowControllerWithPreferencesManager(std::shared_ptr<WFPreferencesManager> preferencesManager);

    explicit WFPreferencesWindowController(std::shared_ptr<plat::ui::Window> window);
    ~WFPreferencesWindowController() override;

    // Shows the welcome screen; `stepComplete` runs when the user finishes it.
    // The screen is made the first time, with the first callback.
    void showWelcome(std::function<void()> stepComplete);
    // Shows the preferences; unless they are on screen already, on the Welcome pane.
    void showPreferences();
    // Selects the pane in the source list, which shows it.
    void showPreferencesView(const std::shared_ptr<WFPreferencesViewController>& pane);
    std::shared_ptr<WFPreferencesViewController> rulesPreferencesViewController() const
    {
        return rulesPreferencesViewController_;
    }

    // Shows the window and brings the program to the front; the first time
    // centred on the screen, later where the user left it.
    void showWindow() override;

    const std::shared_ptr<WFPreferencesManager>& preferencesManager() const { return preferencesManager_; }
    const std::shared_ptr<WFStackView>& welcomeContainerView() const { return welcomeContainerView_; }
    const std::shared_ptr<WFPreferencesAccessibilityApiAccessViewController>& accessibilityApiAccessViewController() const
    {
        return accessibilityApiAccessViewController_;
    }
    const std::shared_ptr<WFView>& preferencesContainerView() const { return preferencesContainerView_; }
    const std::shared_ptr<WFSourceListView>& sidebarView() const { return sidebarView_; }
    const std::shared_ptr<WFView>& preferencesDetailsView() const { return preferencesDetailsView_; }
    const std::shared_ptr<WFPreferencesViewController>& currentPreferencesViewController() const
    {
        return currentPreferencesViewController_;
    }
    bool needsCenterFrame() const { return needsCenterFrame_; }
    bool hideWindowOnDeactivate() const { return hideWindowOnDeactivate_; }

    // Window delegate: another window or application became main.
    void windowDidResignMain(plat::ui::Window& window) override;

    // Toolbar delegate: the window's title, centred between two flexible spaces.
    std::vector<std::string> toolbarDefaultItemIdentifiers(plat::ui::Toolbar& toolbar) override;
    std::vector<std::string> toolbarAllowedItemIdentifiers(plat::ui::Toolbar& toolbar) override;
    std::shared_ptr<plat::ui::ToolbarItem> toolbarItemForItemIdentifier(plat::ui::Toolbar& toolbar,
                                                                      const std::string& identifier,
                                                                      bool willBeInsertedIntoToolbar) override;

    // Source list delegate: shows the selected pane.
    void sourceList(WFSourceListView& sourceList, const std::shared_ptr<WFSourceListItem>& didSelectItem) override;

private:
    // What needs the controller's own shared pointer: delegate, toolbar, observers.
    void initWithWindow();
    void windowWillClose();
    // Makes `view` the only content of the window, filling its 840 × 620.
    void showSectionView(const std::shared_ptr<plat::ui::View>& view);
    bool showsSection(const std::shared_ptr<plat::ui::View>& view) const;
    // Whether the current pane is on screen now.
    bool paneIsVisible() const;
    void hideIfDeactivating();
    void makePreferencesScreen();
    void makeWelcomeScreen(std::function<void()> stepComplete);

    std::shared_ptr<WFPreferencesManager> preferencesManager_;
    std::shared_ptr<WFStackView> welcomeContainerView_;
    std::shared_ptr<WFPreferencesAccessibilityApiAccessViewController> accessibilityApiAccessViewController_;
    std::shared_ptr<WFView> preferencesContainerView_;
    std::shared_ptr<WFSourceListView> sidebarView_;
    std::shared_ptr<WFView> preferencesDetailsView_;
    std::shared_ptr<WFPreferencesViewController> currentPreferencesViewController_;
    std::shared_ptr<WFPreferencesViewController> welcomePreferencesViewController_;
    std::shared_ptr<WFPreferencesViewController> rulesPreferencesViewController_;
    std::vector<plat::ObserverToken> observers_;
    bool needsCenterFrame_ = true;
    bool hideWindowOnDeactivate_ = false;
};

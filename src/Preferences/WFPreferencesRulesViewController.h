#pragma once

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Menu.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TextField.h"
#include "Preferences/WFPreferencesViewController.h"
#include "Workspace/Items/WFSWorkspaceRule.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class WFCheckbox;
class WFRadioOptions;
class WFSlider;
class WFTableView;
class WFView;

namespace plat::ui {
class Button;
}

// The Rules pane: how the lists group windows, how many custom groups there
// are, whether windowless applications are listed, and the exclusion rules:
// a table of the excluded applications, each with an editable title pattern,
// an add menu of the running applications and a remove button. The table
// follows the rules manager whichever way the rules change (this pane, the
// outline's item menu). Main thread only.
class WFPreferencesRulesViewController : public WFPreferencesViewController,
                                         public plat::ui::TableViewDataSource,
                                         public plat::ui::TableViewDelegate,
                                         public plat::ui::TextFieldDelegate {
public:
    static constexpr char kIdentifier[] = "WFPreferencesViewRules";
    std::string identifier() const override { return kIdentifier; }
    static constexpr char kApplicationNameColumn[] = "WFTableViewColumnApplicationName";
    static constexpr char kTitlePatternColumn[] = "WFTableViewColumnTitlePattern";
    static constexpr char kTitlePatternPlaceholder[] = "All";
    // The page on the pattern syntax that the rules' help text links to.
    static constexpr char kPatternSyntaxHelpUrl[] =
        "https://unicode-org.github.io/icu/userguide/strings/regexp.html";
    static constexpr double kRulesViewWidth = 400;
    static constexpr double kRulesViewHeight = 130;
    static constexpr double kButtonWidth = 24;
    static constexpr double kButtonHeight = 20;
    static constexpr double kApplicationNameColumnWidth = 140;

    std::string title() const override;
    std::shared_ptr<const plat::gfx::Image> icon() const override;

    const std::shared_ptr<WFRadioOptions>& groupingOptions() const { return groupingOptions_; }
    const std::shared_ptr<WFSlider>& numberOfGroupsSlider() const { return numberOfGroupsSlider_; }
    const std::shared_ptr<WFCheckbox>& showApplicationsWithNoWindowsCheckbox() const
    {
        return showApplicationsWithNoWindowsCheckbox_;
    }
    const std::shared_ptr<WFView>& workspaceRulesView() const { return workspaceRulesView_; }
    const std::shared_ptr<WFTableView>& workspaceRulesTable() const { return workspaceRulesTable_; }
    const std::shared_ptr<plat::ui::Button>& addWorkspaceRuleButton() const { return addWorkspaceRuleButton_; }
    const std::shared_ptr<plat::ui::Button>& removeWorkspaceRuleButton() const { return removeWorkspaceRuleButton_; }
    // The rules manager's exclusion rules, by application name.
    const std::vector<WFSWorkspaceRule>& workspaceRules() const { return workspaceRules_; }

    // Takes the rules again from the rules manager and reloads the table.
    void updateWorkspaceRulesTable();
    // The add button's action: a menu of the running applications to exclude.
    void showAddWorkspaceRuleMenu();
    // A menu item's action: excludes the application it stands for.
    void addWorkspaceRule(plat::ui::MenuItem& sender);
    // The remove button's action: removes the rule of the selected row.
    void removeWorkspaceRule();
    // The rule shown in that row; nothing outside the rows.
    std::optional<WFSWorkspaceRule> ruleAtIndex(long index) const;

    // Table.
    int numberOfRowsInTableView(plat::ui::TableView& table) override;
    std::shared_ptr<plat::ui::View> viewForTableColumn(plat::ui::TableView& table, plat::ui::TableColumn* column,
                                                       int row) override;
    // A title pattern was edited: the rule gets it, unless it is no valid
    // expression, which is refused with an alert and never stored.
    void controlTextDidEndEditing(plat::ui::TextField& field) override;

protected:
    void initSections() override;
    void bindControls() override;

private:
    std::shared_ptr<WFPreferencesRulesViewController> self();
    // The applications the add menu offers, by name: the regular and accessory ones.
    std::shared_ptr<plat::ui::Menu> addWorkspaceRuleMenu();
    void makeRulesView();
    // The slider only matters while the windows are grouped by hand.
    void updateNumberOfGroupsSliderEnabled();
    void showInvalidTitlePatternAlert(const std::string& titlePattern, const std::string& reason);

    std::shared_ptr<WFRadioOptions> groupingOptions_;
    std::shared_ptr<WFSlider> numberOfGroupsSlider_;
    std::shared_ptr<WFCheckbox> showApplicationsWithNoWindowsCheckbox_;
    std::shared_ptr<WFView> workspaceRulesView_;
    std::shared_ptr<WFTableView> workspaceRulesTable_;
    std::shared_ptr<plat::ui::Button> addWorkspaceRuleButton_;
    std::shared_ptr<plat::ui::Button> removeWorkspaceRuleButton_;
    std::vector<WFSWorkspaceRule> workspaceRules_;
    plat::ObserverToken rulesObservation_;
    plat::ObserverToken groupingObservation_;
};

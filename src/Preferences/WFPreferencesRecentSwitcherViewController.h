#pragma once

#include "Input/WFSwitcher.h"
#include "Preferences/WFPreferencesViewController.h"
#include "Platform/UI/TableView.h"

#include <memory>
#include <string>

class WFCheckbox;
class WFPreferencesSwitcherView;
class WFRadioOptions;
class WFScrollView;
class WFTableView;
class WFView;
namespace plat::ui {
class Box;
class SegmentedControl;
}

// The "Command-Tab" pane: the list of keyboard switcher definitions (each with
// its "On" checkbox and forward shortcut), add and remove buttons, the editor
// of the selected definition, and three settings of the recent-items panel.
//
// The list is never copied: every read goes to the settings store's
// `switchers`, and the controls edit the very definitions the dispatcher
// matches keys against, so an edit takes effect on the next key press. The
// store saves the list whenever a definition announces a change.
class WFPreferencesRecentSwitcherViewController : public WFPreferencesViewController,
                                                  public plat::ui::TableViewDataSource,
                                                  public plat::ui::TableViewDelegate {
public:
    static constexpr char kIdentifier[] = "WFPreferencesViewRecentSwitcher";
    static constexpr char kEnabledColumnIdentifier[] = "WFTableViewColumnEnabled";
    static constexpr char kNameColumnIdentifier[] = "WFTableViewColumnName";
    static constexpr char kPlaceholderText[] = "Click Add (+) to set up a new switcher.";
    static constexpr double kRowHeight = 20;
    // The segments of the control under the list.
    enum Segment { AddSegment = 0, RemoveSegment = 1, FillerSegment = 2 };

    std::string title() const override { return "Command-Tab"; }
    std::string identifier() const override { return kIdentifier; }
    std::shared_ptr<const plat::gfx::Image> icon() const override;

    // The store's definition at `index`, or nullptr when there is none there.
    WFSwitcherRef switcherAtIndex(long index);

    const std::shared_ptr<WFTableView>& switchersListTableView() const { return switchersListTableView_; }
    const std::shared_ptr<plat::ui::SegmentedControl>& segmentedControl() const { return segmentedControl_; }
    const std::shared_ptr<plat::ui::Box>& switcherDetailsContainerView() const { return switcherDetailsContainerView_; }
    const std::shared_ptr<WFView>& switcherDetailsPlaceholderView() const { return switcherDetailsPlaceholderView_; }
    // The editor the details box shows, or nullptr while it shows the placeholder.
    std::shared_ptr<WFPreferencesSwitcherView> switcherView() const;
    const std::shared_ptr<WFCheckbox>& showAfterDelayCheckbox() const { return showAfterDelayCheckbox_; }
    const std::shared_ptr<WFCheckbox>& searchEnabledCheckbox() const { return searchEnabledCheckbox_; }
    const std::shared_ptr<WFRadioOptions>& keyTypeOptions() const { return keyTypeOptions_; }

    // A new editor of the definition at `row`: its recorders show the
    // shortcuts and record into the definition, its option groups are bound to
    // it. nullptr when there is no definition there.
    std::shared_ptr<WFPreferencesSwitcherView> newSwitcherView(int row);

    // The add and remove buttons' action.
    void segmentedControlClicked(plat::ui::SegmentedControl& sender);

    // The table's data source and delegate.
    int numberOfRowsInTableView(plat::ui::TableView& table) override;
    std::shared_ptr<plat::ui::View> viewForTableColumn(plat::ui::TableView& table, plat::ui::TableColumn* column,
                                                       int row) override;
    double heightOfRow(plat::ui::TableView&, int) override { return kRowHeight; }
    void selectionDidChange(plat::ui::TableView& table) override;

protected:
    void initSections() override;
    void bindControls() override;

private:
    void initSwitchersSection();
    void addSwitcher();
    void removeSelectedSwitcher();
    // The editor of the selected definition, or the placeholder when nothing is selected.
    void showDetailsOfSelectedSwitcher();

    std::shared_ptr<WFTableView> switchersListTableView_;
    std::shared_ptr<WFScrollView> switchersListScrollView_;
    std::shared_ptr<plat::ui::SegmentedControl> segmentedControl_;
    std::shared_ptr<plat::ui::Box> switcherDetailsContainerView_;
    std::shared_ptr<WFView> switcherDetailsPlaceholderView_;
    std::shared_ptr<WFCheckbox> showAfterDelayCheckbox_;
    std::shared_ptr<WFCheckbox> searchEnabledCheckbox_;
    std::shared_ptr<WFRadioOptions> keyTypeOptions_;
};

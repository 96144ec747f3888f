/*
 * Builds the recent-switcher pane around a list of switcher definitions held by the preferences
 * manager. A table shows one row per definition; the controller is its data source and delegate.
 * Selecting a row swaps an editor for that definition into a box on the right, or a placeholder
 * when no definition matches. The add and remove segments under the list copy the manager's
 * vector, change it, write it back, and only then insert or remove table rows. Three further rows
 * (delay, search, key type) are plain bound controls. initSections must run before bindControls.
 */
#include "Preferences/WFPreferencesRecentSwitcherViewController.h"

#include "Input/WFShortcutView.h"
#include "Interface/WFCheckbox.h"
#include "Interface/WFLabel.h"
#include "Interface/WFRadioOptions.h"
#include "Interface/WFScrollView.h"
#include "Interface/WFStackView.h"
#include "Interface/WFTableView.h"
#include "Interface/WFView.h"
#include "Platform/UI/Box.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/StandardImages.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesSectionView.h"
#include "Preferences/WFPreferencesSwitcherView.h"
#include "Preferences/WFSwitcherProperties.h"
#include "Switching/WFOutlineConstants.h"

#include <algorithm>
#include <optional>

namespace {

// The section's fixed height; its width comes from whatever frame the pane gives it.
constexpr double kSectionHeight = 360;
constexpr double kSectionMargin = 20;   // left of the list, right and below the details box
constexpr double kListWidth = 160;
constexpr double kDetailsSpacing = 10;  // between the list and the details box
constexpr double kRowSpacing = 12;      // after each of the pane's first three rows
// Width of the "On" column that holds each row's checkbox.
constexpr double kEnabledColumnWidth = 16;
// Used for both the horizontal and the vertical gap between table cells.
constexpr double kCellSpacing = 10;
constexpr double kSegmentWidth = 23;
// The third, disabled segment only pads the control. 23 + 23 + 110 gives 156 points against the
// list's 160.
constexpr double kFillerSegmentWidth = 110;

// The switchers section: the list with the add and remove buttons under it on
// the left, the details box filling the rest.
class SwitchersSectionView : public WFView {
public:
    // The initial frame has zero width and kSectionHeight height; layout later positions the
    // children inside whatever bounds it is given.
    SwitchersSectionView(std::shared_ptr<plat::ui::ScrollView> list, std::shared_ptr<plat::ui::View> buttons,
                         std::shared_ptr<plat::ui::View> details)
        : WFView(plat::Rect(0, 0, 0, kSectionHeight)), list_(std::move(list)), buttons_(std::move(buttons)),
          details_(std::move(details))
    {
    }

    // The three views given to the constructor become subviews only here, after the base class's
    // own didInit.
    void didInit() override
    {
        WFView::didInit();
        addSubview(list_);
        addSubview(buttons_);
        addSubview(details_);
    }

    // Positions use a y axis growing downward, since the buttons sit below the list. Example: with
    // 600×360 bounds and 23-point-high buttons, buttonsTop = 360 − 20 − 23 = 317. The list is then
    // (20, 0, 160, 318). The details box starts at x = 20 + 160 + 10 = 190, with width 600 − 20 −
    // 190 = 390 and height 340.
    void layout() override
    {
        const plat::Rect area = bounds();
        const double buttonsHeight = buttons_->intrinsicContentSize().height;
        const double buttonsTop = area.maxY() - kSectionMargin - buttonsHeight;
        // The buttons' top overlaps the list's border by a point.
        list_->setFrame(plat::Rect(kSectionMargin, 0, kListWidth, buttonsTop + 1));
        // The table tiles its rows again at the width its clip view gets below.
        if (auto table = list_->documentView())
            table->setNeedsLayout();
        buttons_->setFrame(plat::Rect(kSectionMargin, buttonsTop, kListWidth, buttonsHeight));
        const double detailsX = kSectionMargin + kListWidth + kDetailsSpacing;
        // The clamps keep the size non-negative when the bounds are narrower than 210 points or
        // shorter than the margin.
        details_->setFrame(plat::Rect(detailsX, 0, std::max(0.0, area.width() - kSectionMargin - detailsX),
                                      std::max(0.0, area.height() - kSectionMargin)));
    }

private:
    std::shared_ptr<plat::ui::ScrollView> list_;
    std::shared_ptr<plat::ui::View> buttons_;
    std::shared_ptr<plat::ui::View> details_;
};

// The placeholder's one label, centred.
class PlaceholderView : public WFView {
public:
    // The stack fills the whole placeholder, and its CenterX alignment is what centres the label.
    explicit PlaceholderView(std::shared_ptr<plat::ui::View> stack) : stack_(std::move(stack)) {}
    void didInit() override
    {
        WFView::didInit();
        addSubview(stack_);
    }
    void layout() override { stack_->setFrame(bounds()); }

private:
    std::shared_ptr<plat::ui::View> stack_;
};

// A null shortcut and an empty description both show as "None".
std::string shortcutTitle(const WFShortcutRef& shortcut)
{
    const std::string text = shortcut ? shortcut->description() : std::string();
    return text.empty() ? "None" : text;
}

} // namespace

std::shared_ptr<const plat::gfx::Image> WFPreferencesRecentSwitcherViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconRecentSwitcher");
}

// The list is read from the manager on each call, so results follow later adds and removes. Any
// index out of range, such as −1 for no selection, yields nullptr instead of touching the vector.
WFSwitcherRef WFPreferencesRecentSwitcherViewController::switcherAtIndex(long index)
{
    const auto& switchers = preferencesManager()->switchers();
    if (index < 0 || index >= static_cast<long>(switchers.size()))
        return nullptr;
    return switchers[static_cast<std::size_t>(index)];
}

// The cast yields nullptr while the box holds the placeholder, because only editors are
// WFPreferencesSwitcherView.
std::shared_ptr<WFPreferencesSwitcherView> WFPreferencesRecentSwitcherViewController::switcherView() const
{
    return std::dynamic_pointer_cast<WFPreferencesSwitcherView>(switcherDetailsContainerView_->contentView());
}

void WFPreferencesRecentSwitcherViewController::initSections()
{
    // Called first, so the switchers section is the top row of the pane.
    initSwitchersSection();

    showAfterDelayCheckbox_ = WFCheckbox::checkboxWithTitle("Show Panel after a slight delay");
    addSectionView(WFPreferencesSectionView::newWithTitle(std::nullopt,
                                                          "Enable to avoid Panel flickering on to display for an "
                                                          "instant when switching quickly to last active window.",
                                                          showAfterDelayCheckbox_),
                   kRowSpacing);

    searchEnabledCheckbox_ =
        WFCheckbox::checkboxWithTitle("Typing characters starts Fast Search when Panel is visible");
    addSectionView(WFPreferencesSectionView::newWithTitle(
                       std::nullopt,
                       "If enabled, you can search by typing a query while pressing Command or Option key. For "
                       "actions, press & hold Command-Q, Option-Q etc. If disabled, type Command-S or Option-S to "
                       "switch to Fast Search first.",
                       searchEnabledCheckbox_),
                   kRowSpacing);

    keyTypeOptions_ = WFRadioOptions::horizontalRadioOptionsWithOptions(WFInterfaceOption::optionsWithValuesAndTitles(
        {{plat::Value(WFItemKeyTypeSearch), "Search Hints"},
         {plat::Value(WFItemKeyTypeNumber), "Numbers"},
         {plat::Value(WFItemKeyTypeNone), "Neither"}}));
    addSectionView(WFPreferencesSectionView::newWithTitle("Show:", std::nullopt, keyTypeOptions_));
}

void WFPreferencesRecentSwitcherViewController::initSwitchersSection()
{
    // shared_from_this requires that a shared_ptr already owns this controller when initSections
    // runs.
    auto self = std::static_pointer_cast<WFPreferencesRecentSwitcherViewController>(shared_from_this());

    switchersListTableView_ = plat::ui::View::create<WFTableView>();
    // Once a row is selected, the table does not leave the list without a selection.
    switchersListTableView_->setAllowsEmptySelection(false);
    switchersListTableView_->setIntercellSpacing({kCellSpacing, kCellSpacing});
    switchersListTableView_->setRowHeight(kRowHeight);
    auto enabledColumn = std::make_shared<WFTableColumn>(kEnabledColumnIdentifier);
    enabledColumn->setWidth(kEnabledColumnWidth);
    enabledColumn->setTitle("On");
    enabledColumn->setHeaderAlignment(plat::gfx::TextAlignment::Center);
    switchersListTableView_->addTableColumn(enabledColumn);
    auto nameColumn = std::make_shared<WFTableColumn>(kNameColumnIdentifier);
    nameColumn->setTitle("  Shortcut");
    switchersListTableView_->addTableColumn(nameColumn);
    switchersListTableView_->setShowsHeader(true);
    // The table receives weak pointers to this controller, so the table does not keep its owner
    // alive.
    switchersListTableView_->setDataSource(std::weak_ptr<plat::ui::TableViewDataSource>(self));
    switchersListTableView_->setDelegate(std::weak_ptr<plat::ui::TableViewDelegate>(self));

    switchersListScrollView_ = plat::ui::View::create<WFScrollView>();
    switchersListScrollView_->setBorderType(plat::ui::BorderType::Bezel);
    switchersListScrollView_->setHasVerticalScroller(true);
    switchersListScrollView_->setDocumentView(switchersListTableView_);

    segmentedControl_ = plat::ui::View::create<plat::ui::SegmentedControl>();
    // Segments are AddSegment, RemoveSegment and FillerSegment. In momentary mode, selectedSegment
    // in the action reports the segment just clicked.
    segmentedControl_->setSegmentCount(3);
    segmentedControl_->setTrackingMode(plat::ui::SegmentTrackingMode::Momentary);
    segmentedControl_->setImage(plat::ui::NamedImages::imageNamed(plat::ui::kImageNameAddTemplate), AddSegment);
    segmentedControl_->setImage(plat::ui::NamedImages::imageNamed(plat::ui::kImageNameRemoveTemplate), RemoveSegment);
    segmentedControl_->setWidth(kSegmentWidth, AddSegment);
    segmentedControl_->setWidth(kSegmentWidth, RemoveSegment);
    segmentedControl_->setWidth(kFillerSegmentWidth, FillerSegment);
    segmentedControl_->setEnabled(false, FillerSegment);
    // The action captures only a weak pointer, so the control does not keep the pane alive; after
    // the pane is gone, clicks do nothing.
    std::weak_ptr<WFPreferencesRecentSwitcherViewController> weakSelf = self;
    segmentedControl_->setAction([weakSelf](plat::ui::Control& sender) {
        if (auto pane = weakSelf.lock())
            pane->segmentedControlClicked(static_cast<plat::ui::SegmentedControl&>(sender));
    });

    auto placeholderLabel = WFLabel::labelWithString(kPlaceholderText);
    auto placeholderStack = WFStackView::verticalStackViewWithViews({placeholderLabel}, plat::ui::StackView::kDefaultSpacing,
                                                                    true, plat::ui::LayoutAttribute::CenterX);
    switcherDetailsPlaceholderView_ = plat::ui::View::create<PlaceholderView>(placeholderStack);
    // With zero content margins, an editor or the placeholder fills the box edge to edge.
    switcherDetailsContainerView_ = plat::ui::View::create<plat::ui::Box>();
    switcherDetailsContainerView_->setContentViewMargins({0, 0});
    switcherDetailsContainerView_->setContentView(switcherDetailsPlaceholderView_);

    auto section = plat::ui::View::create<SwitchersSectionView>(switchersListScrollView_, segmentedControl_,
                                                                switcherDetailsContainerView_);
    addSectionView(section, kRowSpacing);
}

void WFPreferencesRecentSwitcherViewController::bindControls()
{
    bindControl(*showAfterDelayCheckbox_, "panelRecentItemsSwitcherShowAfterDelay");
    bindControl(*keyTypeOptions_, "panelRecentItemsSwitcherKeyType");
    bindControl(*searchEnabledCheckbox_, "recentItemsSwitcherSearchEnabled");
    // Reloading first lets the table see the manager's current count before row 0 is selected.
    switchersListTableView_->reloadData();
    switchersListTableView_->selectRowIndexes({0}, false);
    // The table may have kept (or quietly taken) row 0 without announcing a
    // change; the pane still opens on the editor of its first definition.
    auto editor = switcherView();
    // The editor is rebuilt only when it is missing or shows another definition than the selected
    // row's. If the list is empty, switcherAtIndex returns nullptr and the box ends up with the
    // placeholder.
    if (!editor || editor->switcher() != switcherAtIndex(switchersListTableView_->selectedRow()))
        showDetailsOfSelectedSwitcher();
}

int WFPreferencesRecentSwitcherViewController::numberOfRowsInTableView(plat::ui::TableView&)
{
    // The count is read fresh from the manager; addSwitcher and removeSelectedSwitcher update the
    // manager before changing rows so this count already matches.
    return static_cast<int>(preferencesManager()->switchers().size());
}

// Each call creates a new view. The enabled column gets an untitled checkbox bound to the
// definition's "enabled" property through a WFSwitcherProperties wrapper. Any other column shows
// the forward shortcut's title. Out-of-range rows or a null column yield nullptr.
std::shared_ptr<plat::ui::View> WFPreferencesRecentSwitcherViewController::viewForTableColumn(
    plat::ui::TableView&, plat::ui::TableColumn* column, int row)
{
    auto switcher = switcherAtIndex(row);
    if (!switcher || !column)
        return nullptr;
    if (column->identifier() == kEnabledColumnIdentifier) {
        auto checkbox = WFCheckbox::checkboxWithTitle("");
        bindControl(*checkbox, std::make_shared<WFSwitcherProperties>(switcher), "enabled");
        return checkbox;
    }
    return WFLabel::labelWithString(shortcutTitle(switcher->nextShortcut()));
}

void WFPreferencesRecentSwitcherViewController::selectionDidChange(plat::ui::TableView&)
{
    showDetailsOfSelectedSwitcher();
}

void WFPreferencesRecentSwitcherViewController::showDetailsOfSelectedSwitcher()
{
    // A row with no definition, such as −1, yields no editor, and the placeholder is shown
    // instead.
    auto editor = newSwitcherView(switchersListTableView_->selectedRow());
    switcherDetailsContainerView_->setContentView(editor ? editor : switcherDetailsPlaceholderView_);
}

// The callbacks capture weak pointers, so the editor keeps neither the definition nor the table
// alive; once the definition is gone, recordings are ignored.
std::shared_ptr<WFPreferencesSwitcherView> WFPreferencesRecentSwitcherViewController::newSwitcherView(int row)
{
    auto switcher = switcherAtIndex(row);
    if (!switcher)
        return nullptr;

    auto editor = WFPreferencesSwitcherView::viewWithSwitcher(switcher);
    std::weak_ptr<WFSwitcher> weakSwitcher = switcher;
    std::weak_ptr<WFTableView> weakTable = switchersListTableView_;
    // The value is shown first, so that only the user's recordings reach the definition.
    editor->nextShortcutView()->setShortcutValue(switcher->nextShortcut());
    editor->nextShortcutView()->setShortcutValueChange([weakSwitcher, weakTable, row](WFShortcutView& recorder) {
        auto definition = weakSwitcher.lock();
        if (!definition)
            return;
        definition->setNextShortcut(recorder.shortcutValue());
        if (auto table = weakTable.lock())
            table->reloadDataForRowIndexes({row}); // its cell shows the forward shortcut
    });
    editor->previousShortcutView()->setShortcutValue(switcher->previousShortcut());
    // The previous shortcut is not shown in the list, so this callback reloads no row.
    editor->previousShortcutView()->setShortcutValueChange([weakSwitcher](WFShortcutView& recorder) {
        if (auto definition = weakSwitcher.lock())
            definition->setPreviousShortcut(recorder.shortcutValue());
    });

    // One wrapper serves all five bindings of this editor.
    auto properties = std::make_shared<WFSwitcherProperties>(switcher);
    bindControl(*editor->spacesOptions(), properties, "spacesOption");
    bindControl(*editor->nonactiveProcessesDisplayOptions(), properties, "nonactiveProcessesDisplay");
    bindControl(*editor->minimizedWindowsDisplayOptions(), properties, "minimizedWindowsDisplay");
    bindControl(*editor->hiddenWindowsDisplayOptions(), properties, "hiddenWindowsDisplay");
    bindControl(*editor->windowlessProcessesDisplayOptions(), properties, "windowlessProcessesDisplay");
    return editor;
}

void WFPreferencesRecentSwitcherViewController::segmentedControlClicked(plat::ui::SegmentedControl& sender)
{
    // The filler segment is disabled, so in practice only the add and remove cases get here.
    switch (sender.selectedSegment()) {
    case AddSegment: addSwitcher(); break;
    case RemoveSegment: removeSelectedSwitcher(); break;
    default: break;
    }
}

void WFPreferencesRecentSwitcherViewController::addSwitcher()
{
    // The vector is copied, changed and written back through setSwitchers instead of being edited
    // in place.
    auto switchers = preferencesManager()->switchers();
    switchers.push_back(WFSwitcher::create());
    // The new definition's row is the last index. With three definitions, it is row 3.
    const int row = static_cast<int>(switchers.size()) - 1;
    preferencesManager()->setSwitchers(std::move(switchers));
    // The row is inserted only after the store holds the new definition, so the table's count and
    // the manager's list agree.
    switchersListTableView_->insertRowsAtIndexes({row});
    switchersListTableView_->selectRowIndexes({row}, false);
}

void WFPreferencesRecentSwitcherViewController::removeSelectedSwitcher()
{
    const int row = switchersListTableView_->selectedRow();
    // With no selected definition, nothing is removed.
    auto removed = switcherAtIndex(row);
    if (!removed)
        return;
    // The store first: the table counts its rows again as it takes one out.
    auto switchers = preferencesManager()->switchers();
    // std::erase drops every element equal to this pointer.
    std::erase(switchers, removed);
    preferencesManager()->setSwitchers(std::move(switchers));
    switchersListTableView_->removeRowsAtIndexes({row});
    // The row before the removed one is selected, or row 0 when the first was removed. Removing
    // row 2 of 3 selects row 1, and removing row 0 of 3 selects the new row 0. When no rows are
    // left, nothing is selected.
    if (switchersListTableView_->numberOfRows() > 0)
        switchersListTableView_->selectRowIndexes({std::max(row - 1, 0)}, false);
}

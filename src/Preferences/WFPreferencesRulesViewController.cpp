/*
 * Builds the Rules pane: grouping options, a slider for the number of groups, a checkbox for
 * windowless apps, and a bordered box holding a two-column rule table with add and remove buttons.
 * The table shows a name-sorted copy of the rules manager's rules, which is taken again whenever
 * the workspace posts its rules notification. The add menu, the remove button and edited title
 * patterns all change rules only through the manager. Observers and button actions capture a weak
 * pointer to the pane, so they do nothing once it is gone. initSections creates the controls that
 * bindControls dereferences, so it must run first.
 */
#include "Preferences/WFPreferencesRulesViewController.h"

#include "Interface/WFCheckbox.h"
#include "Interface/WFLabel.h"
#include "Interface/WFRadioOptions.h"
#include "Interface/WFScrollView.h"
#include "Interface/WFSlider.h"
#include "Interface/WFTableView.h"
#include "Interface/WFView.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Graphics/BezierPath.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/UI/Alert.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NamedImages.h"
#include "Platform/UI/StandardImages.h"
#include "Preferences/WFPreferencesManager.h"
#include "Preferences/WFPreferencesSectionView.h"
#include "Workspace/Items/WFSItemDisplay.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWorkspace.h"
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

#include <algorithm>

namespace {

constexpr double kMenuImageSize = 16;
// Horizontal and vertical gaps between table cells; the horizontal gap also sets the width of the
// pattern column.
constexpr double kIntercellWidth = 10;
constexpr double kIntercellHeight = 2;

// The box around the rules: white, with a one-point light grey border drawn
// over the table and the buttons.
class RulesView : public WFView {
public:
    // Fixed at the controller's box size, 400 by 130 points.
    RulesView() : WFView(plat::Rect(0, 0, WFPreferencesRulesViewController::kRulesViewWidth,
                                    WFPreferencesRulesViewController::kRulesViewHeight))
    {
    }
    void viewDidDraw(plat::gfx::GraphicsContext& context) override
    {
        // Inset by half a point because a stroke is centred on its path; the one-point border then
        // lies wholly inside the bounds.
        context.stroke(plat::gfx::BezierPath::rect(bounds().insetBy(0.5, 0.5)),
                       plat::gfx::Color::calibratedRGB(0.8, 0.8, 0.8));
    }
};

// A small square button under the table: its title names it, its image shows.
class RulesButtonCell : public plat::ui::ButtonCell {
public:
    // Replaces the bezel drawing: a light grey fill while pressed, white otherwise, a grey border,
    // and the cell's image centred; this override does not draw the title.
    void drawWithFrame(const plat::Rect& frame, plat::ui::View&, plat::gfx::GraphicsContext& context) override
    {
        using plat::gfx::Color;
        using plat::gfx::SystemColor;
        context.fill(frame, isHighlighted() ? Color::calibratedRGB(0.85, 0.85, 0.85) : Color::system(SystemColor::White));
        context.stroke(plat::gfx::BezierPath::rect(frame.insetBy(0.5, 0.5)), Color::calibratedRGB(0.8, 0.8, 0.8));
        if (const auto shown = image()) {
            const plat::Size size = shown->size();
            // Drawn at the image's own size: an image 10 points square in a 24 by 20 frame starts
            // 7 points in from the left and 5 down from the top.
            context.drawImage(*shown, plat::Rect(frame.midX() - size.width / 2, frame.midY() - size.height / 2,
                                                 size.width, size.height));
        }
    }
};

// Each button gets the custom cell, the named image on that cell and the fixed 24 by 20 size; the
// momentary-light type is what makes the cell report highlighted while pressed.
std::shared_ptr<plat::ui::Button> rulesButton(const std::string& title, const char* imageName)
{
    auto button = plat::ui::View::create<plat::ui::Button>(std::make_unique<RulesButtonCell>());
    button->setTitle(title);
    button->setBezelStyle(plat::ui::BezelStyle::RegularSquare); // the small square bezel
    button->setButtonType(plat::ui::ButtonType::MomentaryLight);
    button->cell()->setImage(plat::ui::NamedImages::imageNamed(imageName));
    button->setFrameSize({WFPreferencesRulesViewController::kButtonWidth,
                          WFPreferencesRulesViewController::kButtonHeight});
    return button;
}

std::shared_ptr<WFTableColumn> tableColumn(const std::string& identifier, const std::string& title, double width)
{
    auto column = std::make_shared<WFTableColumn>(identifier);
    column->setTitle(title);
    column->setWidth(width);
    return column;
}

// The image drawn at another size: the menu shows application icons at 16 points.
std::shared_ptr<const plat::gfx::Image> resized(const std::shared_ptr<const plat::gfx::Image>& image, double size)
{
    // A null image gives null. Otherwise the copy reuses the original's drawing handler and
    // flippedness at size by size points.
    if (!image)
        return nullptr;
    return std::make_shared<plat::gfx::Image>(plat::Size{size, size}, image->isFlipped(), image->drawingHandler());
}

bool isLess(const WFSWorkspaceRule& a, const WFSWorkspaceRule& b)
{
    // Compares application names only; used with stable_sort, so rules of the same application
    // keep the manager's order.
    return a.applicationName < b.applicationName;
}

} // namespace

std::string WFPreferencesRulesViewController::title() const
{
    return "Rules";
}

std::shared_ptr<const plat::gfx::Image> WFPreferencesRulesViewController::icon() const
{
    return plat::ui::NamedImages::imageNamed("PreferencesIconRules");
}

std::shared_ptr<WFPreferencesRulesViewController> WFPreferencesRulesViewController::self()
{
    // shared_from_this needs the pane to be owned by a shared_ptr already, so neither this nor
    // anything that calls it can run from the constructor.
    return std::static_pointer_cast<WFPreferencesRulesViewController>(shared_from_this());
}

void WFPreferencesRulesViewController::initSections()
{
    using Options = WFInterfaceOption;
    // The options' values are the grouping constants that the store compares in
    // updateNumberOfGroupsSliderEnabled.
    groupingOptions_ = WFRadioOptions::radioOptionsWithOptions(Options::optionsWithValuesAndTitles({
        {plat::Value(WFWorkspaceGroupingBySpace), "By Space"},
        {plat::Value(WFWorkspaceGroupingOne), "In One Group"},
        {plat::Value(WFWorkspaceGroupingCustom), "Manually"},
    }));
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Group windows:",
        "This applies to Sidebar, Number Switcher and Gesture Switcher. Command-Tab has its own seperate options. When "
        "set to Manually, new apps & windows are distributed across groups; but you can re-order them or move them "
        "between groups by drag & drop and reserve spots for apps from the right-click menu.",
        groupingOptions_));

    // Runs from 1 to 9; the three tick labels are keyed 0, 4 and 8 and titled 1, 5 and 9.
    numberOfGroupsSlider_ = WFSlider::sliderWithMinValue(
        1, 9, 9,
        Options::optionsWithValuesAndTitles({{plat::Value(0), "1"}, {plat::Value(4), "5"}, {plat::Value(8), "9"}}));
    addSectionView(WFPreferencesSectionView::newWithTitle(
        "Number of Groups:", "This only applies when Groups windows is set to Manually.", numberOfGroupsSlider_));

    showApplicationsWithNoWindowsCheckbox_ =
        WFCheckbox::checkboxWithTitle("Show running apps which do not have any windows open");
    addSectionView(WFPreferencesSectionView::newWithTitle(
        std::nullopt,
        "This applies to Sidebar, Number Switcher and Gesture Switcher. Command-Tab has its own seperate options.",
        showApplicationsWithNoWindowsCheckbox_));

    makeRulesView();
    // Made with a details text so that it has a label for the text with its link.
    auto rulesRow = WFPreferencesSectionView::newWithTitle("Apps to not show:", " ", workspaceRulesView_);
    const std::string lead =
        "Specify a pattern to filter out only those windows of the app whose title matches the pattern. A pattern "
        "\"abc\" will filter out all windows whose title contains the letters \"abc\" and \"^abc$\" will filter out "
        "all whose title is exactly \"abc\". For more options see: ";
    const std::string url = kPatternSyntaxHelpUrl;
    // The text is the lead, then the URL, then a period.
    plat::gfx::AttributedString details(lead + url + ".");
    const auto link = WFLabel::urlStringWithTitle(url, url);
    // Copies the attributes of a URL label onto the URL's span only. Ranges count UTF-16 units, so
    // a lead of n units puts the link at n to n plus the URL's length, and the final period stays
    // plain.
    details.addAttributes(link.attributesAt(0), {plat::text::utf16Length(lead), plat::text::utf16Length(url)});
    rulesRow->detailsLabel()->setAttributedStringValue(details);
    addSectionView(rulesRow);

    // Weak so the notification center and the store never keep the pane alive.
    std::weak_ptr<WFPreferencesRulesViewController> weak = self();
    // Rules can change outside this pane as well, so every change the workspace posts reloads the
    // table.
    rulesObservation_ = WFSWorkspace::notificationCenter().addObserver(
        WFSWorkspaceDidChangeRulesNotification, nullptr, [weak](const plat::Notification&) {
            if (auto pane = weak.lock())
                pane->updateWorkspaceRulesTable();
        });
    // With no store nothing watches the grouping; updateNumberOfGroupsSliderEnabled then leaves
    // the slider disabled.
    if (const auto& store = preferencesManager()) {
        groupingObservation_ = store->addObserver("workspaceGrouping", [weak](const std::string& key) {
            auto pane = weak.lock();
            // The callback checks the key too, so it only acts on a change of the grouping.
            if (pane && key == "workspaceGrouping")
                pane->updateNumberOfGroupsSliderEnabled();
        });
    }
}

// Lays out the box top-down: a scroll view holding the table fills it, down to the row of buttons
// at its bottom edge.
void WFPreferencesRulesViewController::makeRulesView()
{
    workspaceRulesView_ = plat::ui::View::create<RulesView>();
    workspaceRulesView_->setBackgroundColor(plat::gfx::Color::system(plat::gfx::SystemColor::White));

    workspaceRulesTable_ = plat::ui::View::create<WFTableView>();
    workspaceRulesTable_->setIntercellSpacing({kIntercellWidth, kIntercellHeight});
    workspaceRulesTable_->addTableColumn(tableColumn(kApplicationNameColumn, " App", kApplicationNameColumnWidth));
    // The pattern column takes the rest of the box: 400 minus 140 minus three gaps of 10 points
    // gives 230 points.
    workspaceRulesTable_->addTableColumn(tableColumn(
        kTitlePatternColumn, " Window Title Pattern", kRulesViewWidth - kApplicationNameColumnWidth - 3 * kIntercellWidth));
    workspaceRulesTable_->setShowsHeader(true);
    auto pane = self();
    workspaceRulesTable_->setDataSource(pane);
    workspaceRulesTable_->setDelegate(pane);

    // The buttons overlap the scroll view's bottom by a point and sit on the box's bottom edge.
    auto scrollView = plat::ui::View::create<WFScrollView>();
    scrollView->setBorderType(plat::ui::BorderType::Bezel);
    scrollView->setHasVerticalScroller(true);
    scrollView->contentView()->layer().backgroundColor = plat::gfx::Color::system(plat::gfx::SystemColor::White);
    // 130 - 20 + 1 = 111 points tall, while the buttons start at y 110, so the scroll view's last
    // point lies under their top border.
    scrollView->setFrame(plat::Rect(0, 0, kRulesViewWidth, kRulesViewHeight - kButtonHeight + 1));
    scrollView->setDocumentView(workspaceRulesTable_);
    // Starts as wide as the box and zero points tall.
    workspaceRulesTable_->setFrameSize({kRulesViewWidth, 0});
    workspaceRulesView_->addSubview(scrollView);

    addWorkspaceRuleButton_ = rulesButton("Add", plat::ui::kImageNameAddTemplate);
    addWorkspaceRuleButton_->setFrameOrigin({0, kRulesViewHeight - kButtonHeight});
    workspaceRulesView_->addSubview(addWorkspaceRuleButton_);
    removeWorkspaceRuleButton_ = rulesButton("Remove", plat::ui::kImageNameRemoveTemplate);
    // Starts at x 23, one point inside Add's right edge at 24, so their borders share one line
    // instead of drawing a double one.
    removeWorkspaceRuleButton_->setFrameOrigin({kButtonWidth - 1, kRulesViewHeight - kButtonHeight});
    workspaceRulesView_->addSubview(removeWorkspaceRuleButton_);
}

void WFPreferencesRulesViewController::bindControls()
{
    // Binds each control to its store key, then sets the slider's state from the grouping just
    // bound. The button actions use weak captures, and the table is filled last.
    bindControl(*groupingOptions_, "workspaceGrouping");
    bindControl(*numberOfGroupsSlider_, "workspaceNumberOfGroups");
    updateNumberOfGroupsSliderEnabled();
    bindControl(*showApplicationsWithNoWindowsCheckbox_, "workspaceShowApplicationsWithNoWindows");

    std::weak_ptr<WFPreferencesRulesViewController> weak = self();
    addWorkspaceRuleButton_->setAction([weak](plat::ui::Control&) {
        if (auto pane = weak.lock())
            pane->showAddWorkspaceRuleMenu();
    });
    removeWorkspaceRuleButton_->setAction([weak](plat::ui::Control&) {
        if (auto pane = weak.lock())
            pane->removeWorkspaceRule();
    });
    updateWorkspaceRulesTable();
}

void WFPreferencesRulesViewController::updateNumberOfGroupsSliderEnabled()
{
    const auto& store = preferencesManager();
    // Enabled only for manual grouping; disabled also when there is no store.
    numberOfGroupsSlider_->setEnabled(store && store->workspaceGrouping() == WFWorkspaceGroupingCustom);
}

// MARK: - Rules

void WFPreferencesRulesViewController::updateWorkspaceRulesTable()
{
    auto manager = WFSWorkspace::sharedWorkspace()->rulesManager();
    // With no rules manager the table is empty. The copy is what the table and ruleAtIndex read
    // until the next refresh.
    workspaceRules_ = manager ? manager->rules() : std::vector<WFSWorkspaceRule>{};
    std::stable_sort(workspaceRules_.begin(), workspaceRules_.end(), isLess);
    workspaceRulesTable_->reloadData();
}

std::optional<WFSWorkspaceRule> WFPreferencesRulesViewController::ruleAtIndex(long index) const
{
    // A negative row such as -1, or one at or past the end, gives nullopt, so callers with a stale
    // or missing selection do nothing.
    if (index < 0 || index >= static_cast<long>(workspaceRules_.size()))
        return std::nullopt;
    return workspaceRules_[static_cast<std::size_t>(index)];
}

std::shared_ptr<plat::ui::Menu> WFPreferencesRulesViewController::addWorkspaceRuleMenu()
{
    std::weak_ptr<WFPreferencesRulesViewController> target = self();
    // The menu is rebuilt from the running processes at each click. Two processes with the same
    // name both appear, kept in workspace order by the stable sort.
    auto processes = WFSWorkspace::sharedWorkspace()->processes();
    std::stable_sort(processes.begin(), processes.end(), [](const WFSProcessItemRef& a, const WFSProcessItemRef& b) {
        return a->applicationName() < b->applicationName();
    });
    auto menu = std::make_shared<plat::ui::Menu>();
    for (const auto& process : processes) {
        using Policy = plat::ui::ApplicationActivationPolicy;
        const Policy policy = process->activationPolicy();
        if (policy != Policy::Regular && policy != Policy::Accessory)
            continue; // background-only processes have nothing to show
        auto item = std::make_shared<plat::ui::MenuItem>(process->applicationName(), [target](plat::ui::MenuItem& sender) {
            if (auto pane = target.lock())
                pane->addWorkspaceRule(sender);
        });
        // addWorkspaceRule reads this back as WFSProcessItemRef; any other stored type makes the
        // click do nothing.
        item->setRepresentedObject(process);
        item->setImage(resized(plat::ui::NamedImages::imageNamed(process->icon()), kMenuImageSize));
        menu->addItem(std::move(item));
    }
    return menu;
}

void WFPreferencesRulesViewController::showAddWorkspaceRuleMenu()
{
    auto menu = addWorkspaceRuleMenu();
    // Under the add button, from its lower left corner.
    const plat::Rect button = addWorkspaceRuleButton_->frame();
    menu->popUpMenuPositioningItem(nullptr, {button.minX(), button.maxY()}, workspaceRulesView_.get());
}

void WFPreferencesRulesViewController::addWorkspaceRule(plat::ui::MenuItem& sender)
{
    // any_cast on a pointer gives null instead of throwing when the item holds another type.
    const auto* process = std::any_cast<WFSProcessItemRef>(&sender.representedObject());
    auto manager = WFSWorkspace::sharedWorkspace()->rulesManager();
    // Also returns on an empty process reference.
    if (!process || !*process || !manager)
        return;
    manager->addExcludeRuleForApplicationOfProcess(**process); // the rules notification refreshes the table
}

void WFPreferencesRulesViewController::removeWorkspaceRule()
{
    // With no selection or a stale row, ruleAtIndex gives nothing, so nothing is removed.
    const auto rule = ruleAtIndex(workspaceRulesTable_->selectedRow());
    auto manager = WFSWorkspace::sharedWorkspace()->rulesManager();
    if (rule && manager)
        manager->removeRule(*rule);
}

// MARK: - Table

int WFPreferencesRulesViewController::numberOfRowsInTableView(plat::ui::TableView&)
{
    return static_cast<int>(workspaceRules_.size());
}

std::shared_ptr<plat::ui::View> WFPreferencesRulesViewController::viewForTableColumn(plat::ui::TableView& table,
                                                                                     plat::ui::TableColumn* column,
                                                                                     int row)
{
    // A null column gives an empty identifier and falls through to a plain, empty label.
    const std::string identifier = column ? column->identifier() : std::string();
    // Cells are kept for reuse under their column's name, so an edited label
    // outlives the reload that its own edit causes.
    auto label = std::dynamic_pointer_cast<WFLabel>(table.makeViewWithIdentifier(identifier));
    const auto rule = ruleAtIndex(row);
    // Only the pattern column of an existing rule gets an editable label; this pane is its
    // delegate, so ending an edit calls controlTextDidEndEditing.
    if (identifier == kTitlePatternColumn && rule) {
        if (!label) {
            label = WFLabel::editableLabelWithString({});
            label->setIdentifier(identifier);
            label->setPlaceholderString(kTitlePatternPlaceholder);
            label->setDelegate(self());
        }
        // A rule without a pattern shows an empty field with the placeholder "All".
        label->setStringValue(rule->titlePattern.value_or(""));
        // A copy of the rule as displayed; the edit handler later reads this copy back to name the
        // rule it changes.
        label->setRepresentedObject(*rule);
        return label;
    }
    if (!label) {
        label = WFLabel::labelWithString({});
        label->setIdentifier(identifier);
    }
    // Rows past the rules and columns other than the application name show an empty string.
    label->setStringValue(identifier == kApplicationNameColumn && rule ? rule->applicationName : std::string());
    return label;
}

void WFPreferencesRulesViewController::controlTextDidEndEditing(plat::ui::TextField& field)
{
    // A field that holds no rule, or a missing rules manager, leaves the edit unstored.
    const auto* rule = std::any_cast<WFSWorkspaceRule>(&field.representedObject());
    auto manager = WFSWorkspace::sharedWorkspace()->rulesManager();
    if (!rule || !manager)
        return;
    const std::string titlePattern = field.stringValue();
    std::string reason;
    // An empty pattern skips validation; a non-empty one that fails the check is not stored.
    if (!titlePattern.empty() && !WFSWorkspaceRulesManager::isValidTitlePattern(titlePattern, &reason)) {
        const WFSWorkspaceRule unchanged = *rule; // the field may be reused while the alert runs
        // The field shows the rule's previous pattern again, or an empty string when it had none.
        field.setStringValue(unchanged.titlePattern.value_or(""));
        plat::Log::info("Refused the title pattern \"", titlePattern, "\" for ", unchanged.applicationName, ": ",
                        reason);
        // The alert is shown after the log so the reason is recorded even while the modal alert
        // waits.
        showInvalidTitlePatternAlert(titlePattern, reason);
        return;
    }
    // An empty pattern is stored as it is: the rule then hides the whole application again.
    manager->setTitlePattern(titlePattern, *rule);
}

void WFPreferencesRulesViewController::showInvalidTitlePatternAlert(const std::string& titlePattern,
                                                                    const std::string& reason)
{
    auto alert = std::make_shared<plat::ui::Alert>();
    // The pattern is shown between curly quotes.
    alert->setMessageText("\u201C" + titlePattern + "\u201D is not a valid pattern.");
    alert->setInformativeText(
        "The rule keeps its previous pattern. Check the pattern's parentheses, brackets and backslashes; to match one "
        "of these characters as it is, put a backslash before it.\n\n(" +
        reason + ")");
    alert->addButtonWithTitle("OK");
    // Blocks until OK is clicked; the result is not read, since OK is the only button.
    alert->runModal();
}

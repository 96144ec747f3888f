/*
 * Holds the exclusion rules and the ignore-key-event rules, each loaded lazily from user defaults
 * and cached as an immutable shared list behind one mutex. It also keeps a compiled title
 * expression for each exclusion rule, keyed by UUID. Queries read these caches under the lock, and
 * window tracking then falls back to fixed per-application heuristics. Changes copy the current
 * list, edit it, refresh the affected expression under the lock, and store the list through
 * setRules or setEventRules. Both replace the cache and write the archive to defaults; setRules
 * also posts the rules-changed notification, which the workspace observer passes to every process.
 */
#include "Workspace/Items/WFSWorkspaceRulesManager.h"

#include "Platform/Accessibility/Constants.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/WindowServer/WindowServer.h"
#include "Workspace/Items/WFSNotifications.h"
#include "Workspace/Items/WFSProcessItem.h"
#include "Workspace/Items/WFSWindowItem.h"
#include "Workspace/Items/WFSWorkspace.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

using Rules = std::vector<WFSWorkspaceRule>;

namespace {

// The bundle identifier rules match against; nothing for an application without one.
std::optional<std::string> bundleIdentifierOf(const WFSProcessItem& process)
{
    // An empty identifier counts as none, so no rule ever matches it and no rule can be made for
    // it.
    auto identifier = process.bundleIdentifier();
    if (!identifier || identifier->empty())
        return std::nullopt;
    return identifier;
}

bool isOneOf(const std::string& value, std::initializer_list<std::string_view> choices)
{
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

Rules loadRules(const char* key, const char* listName)
{
    // No stored data gives an empty list without logging; unreadable data is logged by
    // rulesFromArchivedData.
    auto data = plat::UserDefaults::standard()->dataForKey(key);
    return data ? WFSWorkspaceRule::rulesFromArchivedData(*data, listName) : Rules{};
}

WFSWorkspaceRule makeRule(const WFSProcessItem& process, const std::string& bundleIdentifier, const char* type)
{
    // Each new rule gets a random UUID, which later edits and removals use to find it, and starts
    // with no title pattern.
    return WFSWorkspaceRule{process.applicationName(), bundleIdentifier, type, plat::UUID::random(), std::nullopt};
}

} // namespace

std::shared_ptr<WFSWorkspaceRulesManager> WFSWorkspaceRulesManager::create(std::weak_ptr<WFSWorkspace> workspace)
{
    return std::make_shared<WFSWorkspaceRulesManager>(std::move(workspace));
}

WFSWorkspaceRulesManager::WFSWorkspaceRulesManager(std::weak_ptr<WFSWorkspace> workspace)
    : workspace_(std::move(workspace))
{
}

// MARK: - Loading and saving

std::shared_ptr<const Rules> WFSWorkspaceRulesManager::loadedRulesLocked()
{
    // Loaded once per manager; later calls return the cache until a setter replaces it.
    // Expressions are compiled for every loaded rule here, so title matching works before any
    // edit.
    if (!rules_) {
        rules_ = std::make_shared<const Rules>(loadRules(kItemsRulesDefaultsKey, "exclusion rules"));
        for (const auto& rule : *rules_)
            updateTitlePatternRegularExpressionLocked(rule);
    }
    return rules_;
}

std::shared_ptr<const Rules> WFSWorkspaceRulesManager::loadedEventRulesLocked()
{
    if (!eventRules_)
        eventRules_ = std::make_shared<const Rules>(loadRules(kEventRulesDefaultsKey, "ignore-key-event rules"));
    return eventRules_;
}

Rules WFSWorkspaceRulesManager::rules()
{
    // Returns a copy, so callers can edit it without holding the lock.
    std::lock_guard lock(mutex_);
    return *loadedRulesLocked();
}

Rules WFSWorkspaceRulesManager::eventRules()
{
    std::lock_guard lock(mutex_);
    return *loadedEventRulesLocked();
}

void WFSWorkspaceRulesManager::setRules(Rules rules)
{
    // The archive is built before the lock is taken and defaults are written after it is released,
    // so the mutex guards only the pointer swap.
    auto data = WFSWorkspaceRule::archivedData(rules);
    {
        std::lock_guard lock(mutex_);
        rules_ = std::make_shared<const Rules>(std::move(rules));
    }
    auto defaults = plat::UserDefaults::standard();
    defaults->set(kItemsRulesDefaultsKey, std::move(data));
    defaults->synchronize();
    postRulesChanged();
}

void WFSWorkspaceRulesManager::setEventRules(Rules rules)
{
    auto data = WFSWorkspaceRule::archivedData(rules);
    {
        std::lock_guard lock(mutex_);
        eventRules_ = std::make_shared<const Rules>(std::move(rules));
    }
    plat::UserDefaults::standard()->set(kEventRulesDefaultsKey, std::move(data));
}

void WFSWorkspaceRulesManager::postRulesChanged()
{
    // The manager is the notification's object; WFSWorkspaceObserver answers this name by calling
    // rulesDidChange on each process observer.
    WFSWorkspace::notificationCenter().post(WFSWorkspaceDidChangeRulesNotification, shared_from_this());
}

// MARK: - Title patterns

bool WFSWorkspaceRulesManager::isValidTitlePattern(const std::string& titlePattern, std::string* error)
{
    // Uses the same decomposition and options as compiled rule patterns, so a pattern accepted
    // here compiles the same way later; error gets the reason from Regex::create.
    return plat::Regex::create(plat::text::decomposed(titlePattern), kTitlePatternOptions, error) != nullptr;
}

void WFSWorkspaceRulesManager::updateTitlePatternRegularExpressionLocked(const WFSWorkspaceRule& rule)
{
    // The old expression is dropped first, so clearing a pattern leaves no stale expression
    // behind.
    ruleRegularExpressions_.erase(rule.uuid);
    if (rule.excludesWholeApplication())
        return;
    // Window titles are stored decomposed, so the pattern is too.
    std::string pattern = plat::text::decomposed(*rule.titlePattern);
    using plat::Regex;
    auto expression = Regex::create(pattern, kTitlePatternOptions);
    // For example, "[draft" fails as an expression and is retried as literal, case-insensitive
    // text. If both attempts fail, nothing is stored and the rule affects no window. It does not
    // exclude the whole application either, because its pattern is not empty.
    if (!expression) // not a valid expression: take it literally
        expression = Regex::create(pattern, Regex::CaseInsensitive | Regex::IgnoreMetacharacters |
                                                Regex::UseUnicodeWordBoundaries);
    if (expression)
        ruleRegularExpressions_[rule.uuid] = std::move(expression);
    else
        plat::Log::warning("The title pattern of the exclusion rule for ", rule.bundleIdentifier,
                           " cannot be used; it hides nothing");
}

std::shared_ptr<const plat::Regex> WFSWorkspaceRulesManager::regularExpressionLocked(const plat::UUID& uuid) const
{
    auto found = ruleRegularExpressions_.find(uuid);
    return found == ruleRegularExpressions_.end() ? nullptr : found->second;
}

// MARK: - Queries

bool WFSWorkspaceRulesManager::excludesWholeApplication(const Rules& rules, const std::string& bundleIdentifier) const
{
    // Any rule for the identifier with no pattern, or an empty one, excludes the application,
    // whatever patterns other rules for it carry.
    return std::any_of(rules.begin(), rules.end(), [&](const WFSWorkspaceRule& rule) {
        return rule.bundleIdentifier == bundleIdentifier && rule.excludesWholeApplication();
    });
}

bool WFSWorkspaceRulesManager::shouldExcludeProcess(const WFSProcessItem& process)
{
    auto bundleIdentifier = bundleIdentifierOf(process);
    if (!bundleIdentifier)
        return false;
    std::lock_guard lock(mutex_);
    return excludesWholeApplication(*loadedRulesLocked(), *bundleIdentifier);
}

bool WFSWorkspaceRulesManager::shouldTrackProcess(const WFSProcessItem& process)
{
    // Closed applications and those without the regular activation policy are never tracked; the
    // lock is taken only when both of those checks pass.
    return process.isOpen() && process.activationPolicy() == plat::ui::ApplicationActivationPolicy::Regular &&
           !shouldExcludeProcess(process);
}

bool WFSWorkspaceRulesManager::ignoreKeyEventsWhenProcessActive(const WFSProcessItem& process)
{
    auto bundleIdentifier = bundleIdentifierOf(process);
    if (!bundleIdentifier)
        return false;
    std::lock_guard lock(mutex_);
    auto rules = loadedEventRulesLocked();
    // One event rule with the same identifier is enough; title patterns play no part.
    return std::any_of(rules->begin(), rules->end(),
                       [&](const WFSWorkspaceRule& rule) { return rule.bundleIdentifier == *bundleIdentifier; });
}

bool WFSWorkspaceRulesManager::shouldTrackWindow(const WFSWindowItem& window)
{
    auto process = window.process();
    if (!window.isOpen() || !process)
        return false;
    if (shouldExcludeProcess(*process))
        return false;
    if (auto bundleIdentifier = bundleIdentifierOf(*process)) {
        // Expressions are collected under the lock and matched after it is released, so matching
        // never holds the mutex. The shared pointers keep the expressions alive if the rules
        // change meanwhile.
        std::vector<std::shared_ptr<const plat::Regex>> expressions;
        {
            std::lock_guard lock(mutex_);
            for (const auto& rule : *loadedRulesLocked())
                if (rule.bundleIdentifier == *bundleIdentifier)
                    if (auto expression = regularExpressionLocked(rule.uuid))
                        expressions.push_back(std::move(expression));
        }
        // The display title: an untitled window is matched against its application's name.
        std::string title = window.title();
        // A single match against any rule's expression hides the window.
        for (const auto& expression : expressions)
            if (expression->numberOfMatches(title) > 0)
                return false;
    }
    // Only windows that pass the user's rules reach the heuristics.
    return shouldTrackWindowByHeuristics(window, *process);
}

// Known applications whose windows the accessibility interface describes
// misleadingly: helper windows that look standard, or real windows that do not.
bool WFSWorkspaceRulesManager::shouldTrackWindowByHeuristics(const WFSWindowItem& window,
                                                             const WFSProcessItem& process) const
{
    namespace ax = plat::ax;
    // The application's own windows skip the list below and are tracked only when they are
    // standard.
    if (process.isCurrentProcess())
        return window.isStandardWindow();

    // An application without an identifier compares as the empty string, which equals and starts
    // with none of the listed identifiers.
    const std::string bundle = process.bundleIdentifier().value_or("");
    const std::string title = window.title();
    const bool emptyTitle = window.titleIsEmpty();
    const std::string subrole = window.subrole();
    const plat::Rect frame = window.frame();

    // The checks run in order and the first one that applies decides. For example, an untitled
    // window of a listed application is rejected even when it is a standard window.
    if (emptyTitle && isOneOf(bundle, {"at.obdev.LaunchBar", "com.adobe.Reader", "com.google.Chrome",
                                       "com.valvesoftware.steam"}))
        return false;
    if (bundle == "com.ScooterSoftware.BeyondCompare" && (emptyTitle || title == "Searching"))
        return false;
    // A window of this identifier measuring at most 1 by 1 is dropped.
    if (bundle == "com.adobe.acc.AdobeCreativeCloud" && frame.size.height <= 1 && frame.size.width <= 1)
        return false;
    if (isOneOf(bundle, {"com.microsoft.Word", "com.microsoft.Powerpoint", "com.microsoft.Excel",
                         "com.microsoft.Outlook"}))
        return shouldTrackOfficeWindow(window, process);
    // Dialog-subrole windows of these identifiers are tracked whether or not they are standard
    // windows.
    if (subrole == ax::NSAccessibilityDialogSubrole &&
        isOneOf(bundle, {"com.apple.ActivityMonitor", "com.googlecode.iterm2", "com.OakTree.Accordance",
                         "com.somafm.somafmmac", "edu.berkeley.boinc", "org.postgresql.pgadmin"}))
        return true;
    if (bundle == "com.wolfram.Mathematica" &&
        (emptyTitle || title.ends_with(".nb") || title.ends_with(".nb (Debug)")))
        return false;
    if (bundle == "com.valvesoftware.steam" && title == "Friends")
        return false;
    if (subrole == ax::NSAccessibilityDialogSubrole &&
        ((bundle == "com.apple.Safari" && title == "Safari") || bundle.starts_with("com.parallels.winapp") ||
         bundle == "com.skjm.icamsourcepro"))
        return true;
    if (subrole == ax::NSAccessibilityStandardWindowSubrole && bundle == "com.datarobotics.drobo")
        return false;
    if (subrole == ax::NSAccessibilitySystemDialogSubrole && bundle == "com.logmein.join.me")
        return true;
    // For the unknown subrole, some identifiers are tracked outright, while others also need a
    // title or a width above 1000.
    if (subrole == ax::NSAccessibilityUnknownSubrole &&
        (bundle.starts_with("com.vmware.proxyApp") || (bundle == "com.googlecode.iterm2" && !emptyTitle) ||
         (bundle == "org.gnu.Emacs" && !emptyTitle && frame.size.width > 1000) || bundle == "org.videolan.vlc"))
        return true;
    // Example: an unknown-subrole window 1200 wide with this identifier is tracked only when
    // displays do not have separate spaces; otherwise it falls through to the standard-window
    // test.
    if (subrole == ax::NSAccessibilityUnknownSubrole && bundle == "com.google.Chrome" && frame.size.width > 1000 &&
        !plat::ws::Interface::current().displaysHaveSeparateSpaces())
        return true;
    return window.isStandardWindow();
}

bool WFSWorkspaceRulesManager::shouldTrackOfficeWindow(const WFSWindowItem& window,
                                                       const WFSProcessItem& process) const
{
    if (!window.isStandardWindow())
        return false;
    // A version not starting with "14.", or the last listed identifier at any version, needs
    // nothing beyond a standard window.
    if (!process.bundleVersion().starts_with("14.") || process.bundleIdentifier() == "com.microsoft.Outlook")
        return true;
    // Office 2011 shows helper windows that share a real window's number.
    if (window.titleIsEmpty())
        return false;
    // Example: another tracked window object with the same window ID 42 makes this one untracked.
    // The address check keeps the item from matching itself.
    auto tracked = process.trackedWindows();
    return std::none_of(tracked.begin(), tracked.end(), [&](const std::shared_ptr<WFSWindowItem>& other) {
        return other.get() != &window && other->windowId() == window.windowId();
    });
}

// MARK: - Changes

void WFSWorkspaceRulesManager::addExcludeRuleForApplicationOfProcess(const WFSProcessItem& process)
{
    auto bundleIdentifier = bundleIdentifierOf(process);
    if (!bundleIdentifier) {
        plat::Log::warning("Not excluding ", process.applicationName(), ": it has no bundle identifier");
        return;
    }
    // Each call appends a new rule with a fresh UUID and leaves any existing rules for the
    // identifier in place.
    Rules rules = this->rules();
    WFSWorkspaceRule rule = makeRule(process, *bundleIdentifier, WFSWorkspaceRule::kExcludeType);
    rules.push_back(rule);
    {
        std::lock_guard lock(mutex_);
        // The new rule has no pattern, so this only clears any expression stored under its UUID.
        updateTitlePatternRegularExpressionLocked(rule);
    }
    setRules(std::move(rules));
}

void WFSWorkspaceRulesManager::removeRule(const WFSWorkspaceRule& rule)
{
    Rules rules = this->rules();
    // The stored entry is found by UUID and then erased by full equality, which removes every
    // entry equal to it.
    auto found = std::find_if(rules.begin(), rules.end(),
                              [&](const WFSWorkspaceRule& each) { return each.uuid == rule.uuid; });
    if (found == rules.end())
        return;
    const WFSWorkspaceRule removed = *found;
    std::erase(rules, removed);
    setRules(std::move(rules));
}

void WFSWorkspaceRulesManager::setTitlePattern(const std::optional<std::string>& titlePattern,
                                               const WFSWorkspaceRule& rule)
{
    Rules rules = this->rules();
    auto found = std::find_if(rules.begin(), rules.end(),
                              [&](const WFSWorkspaceRule& each) { return each.uuid == rule.uuid; });
    if (found == rules.end())
        return;
    // The replacement is the passed rule with only its pattern changed. Its expression is rebuilt
    // before setRules, so listeners of the posted change already see it.
    WFSWorkspaceRule changed = rule;
    changed.titlePattern = titlePattern;
    *found = changed;
    {
        std::lock_guard lock(mutex_);
        updateTitlePatternRegularExpressionLocked(changed);
    }
    setRules(std::move(rules));
}

void WFSWorkspaceRulesManager::setIgnoreKeyEvents(bool ignore, WFSProcessItem& process)
{
    auto bundleIdentifier = bundleIdentifierOf(process);
    if (!bundleIdentifier) {
        plat::Log::warning("Not changing the shortcuts of ", process.applicationName(),
                           ": it has no bundle identifier");
        return;
    }
    Rules rules = eventRules();
    auto found = std::find_if(rules.begin(), rules.end(), [&](const WFSWorkspaceRule& rule) {
        return rule.bundleIdentifier == *bundleIdentifier;
    });
    // A rule is added only when none exists, and only the first match is removed; in any other
    // case the stored list is left unchanged.
    if (ignore && found == rules.end()) {
        rules.push_back(makeRule(process, *bundleIdentifier, WFSWorkspaceRule::kIgnoreKeyEventsType));
        setEventRules(std::move(rules));
    } else if (!ignore && found != rules.end()) {
        rules.erase(found);
        setEventRules(std::move(rules));
    }
    // Every running copy of the application follows at once.
    process.setIgnoreKeyEventsWhenActive(ignore);
    // Processes without an identifier compare as empty optionals and are skipped. Running copies
    // are updated even when the stored list did not change.
    if (auto space = workspace())
        for (const auto& other : space->processes())
            if (bundleIdentifierOf(*other) == bundleIdentifier)
                other->setIgnoreKeyEventsWhenActive(ignore);
}

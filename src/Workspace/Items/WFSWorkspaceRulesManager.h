#pragma once

#include "Workspace/Items/WFSWorkspaceRule.h"

#include "Platform/Foundation/Regex.h"
#include "Platform/Foundation/UUID.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class WFSProcessItem;
class WFSWindowItem;
class WFSWorkspace;

// Decides which applications and windows the model tracks, and for which
// applications the global shortcuts pause while they are active. Holds the user's
// exclusion and ignore-key-event rules (stored in the user defaults, loaded on
// first use, written back whole on every change) and, below them, a fixed table
// of per-application window heuristics. Called from the main thread; its state is
// behind a lock all the same, and no lock is held while it posts.
class WFSWorkspaceRulesManager : public std::enable_shared_from_this<WFSWorkspaceRulesManager> {
public:
    static constexpr const char* kItemsRulesDefaultsKey = "WFPreferenceWorkspaceItemsRules";
    static constexpr const char* kEventRulesDefaultsKey = "WFPreferenceWorkspaceEventRules";

    // The workspace owns its manager, so the manager holds it weakly.
    static std::shared_ptr<WFSWorkspaceRulesManager> create(std::weak_ptr<WFSWorkspace> workspace);
    explicit WFSWorkspaceRulesManager(std::weak_ptr<WFSWorkspace> workspace);

    std::shared_ptr<WFSWorkspace> workspace() const { return workspace_.lock(); }

    // Queries.
    // Open, a regular application, and no whole-application exclusion rule names it.
    bool shouldTrackProcess(const WFSProcessItem& process);
    // An exclusion rule with the application's bundle identifier has no (or an empty) pattern.
    bool shouldExcludeProcess(const WFSProcessItem& process);
    // Open, its application not excluded, no title rule matches its title, and the
    // built-in heuristics keep it.
    bool shouldTrackWindow(const WFSWindowItem& window);
    bool ignoreKeyEventsWhenProcessActive(const WFSProcessItem& process);

    // The rule lists, loaded on first use.
    std::vector<WFSWorkspaceRule> rules();
    std::vector<WFSWorkspaceRule> eventRules();
    // Store the list, write it to the user defaults; `setRules` also synchronizes
    // the defaults and posts `WFSWorkspaceDidChangeRulesNotification`.
    void setRules(std::vector<WFSWorkspaceRule> rules);
    void setEventRules(std::vector<WFSWorkspaceRule> rules);

    // Changes.
    // Excludes the whole application. Refused (and logged) for an application
    // without a bundle identifier: such a rule could never match anything.
    void addExcludeRuleForApplicationOfProcess(const WFSProcessItem& process);
    // Removes the rule with the same UUID (and any rule equal to it); nothing when absent.
    void removeRule(const WFSWorkspaceRule& rule);
    // Sets (or, with nothing, removes) the title pattern of the rule with the same
    // UUID, in place; nothing when absent.
    void setTitlePattern(const std::optional<std::string>& titlePattern, const WFSWorkspaceRule& rule);
    // Whether a title pattern compiles as the regular expression it is matched
    // as (case-insensitive, Unicode word boundaries); the reason in `error` when
    // not. Such a pattern would only ever be matched literally, so the Rules pane
    // refuses it rather than store something that does not do what was typed.
    static bool isValidTitlePattern(const std::string& titlePattern, std::string* error = nullptr);
    // Adds or removes the application's ignore-key-event rule and sets the flag on
    // every tracked copy of the application.
    void setIgnoreKeyEvents(bool ignore, WFSProcessItem& process);

private:
    static constexpr plat::Regex::Options kTitlePatternOptions =
        plat::Regex::CaseInsensitive | plat::Regex::UseUnicodeWordBoundaries;

    std::shared_ptr<const std::vector<WFSWorkspaceRule>> loadedRulesLocked();
    std::shared_ptr<const std::vector<WFSWorkspaceRule>> loadedEventRulesLocked();
    void updateTitlePatternRegularExpressionLocked(const WFSWorkspaceRule& rule);
    std::shared_ptr<const plat::Regex> regularExpressionLocked(const plat::UUID& uuid) const;
    bool excludesWholeApplication(const std::vector<WFSWorkspaceRule>& rules, const std::string& bundleIdentifier) const;
    bool shouldTrackWindowByHeuristics(const WFSWindowItem& window, const WFSProcessItem& process) const;
    bool shouldTrackOfficeWindow(const WFSWindowItem& window, const WFSProcessItem& process) const;
    void postRulesChanged();

    const std::weak_ptr<WFSWorkspace> workspace_;
    std::mutex mutex_;
    std::shared_ptr<const std::vector<WFSWorkspaceRule>> rules_;      // null until first use
    std::shared_ptr<const std::vector<WFSWorkspaceRule>> eventRules_; // null until first use
    std::unordered_map<plat::UUID, std::shared_ptr<const plat::Regex>> ruleRegularExpressions_;
};

#pragma once

#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/UUID.h"

#include <optional>
#include <string>
#include <vector>

// One user rule about an application: an exclusion rule (all its windows, or only
// those whose titles match `titlePattern`) or an ignore-key-event rule. Stored as
// a dictionary with the keys below; rules match applications by exact equality of
// the bundle identifier and are identified by their UUID.
struct WFSWorkspaceRule {
    static constexpr const char* kApplicationNameKey = "ApplicationName";
    static constexpr const char* kBundleIdentifierKey = "BundleIdentifier";
    static constexpr const char* kTypeKey = "Type";
    static constexpr const char* kUUIDKey = "UUID";
    static constexpr const char* kTitlePatternKey = "TitlePattern";
    static constexpr const char* kExcludeType = "WFWorkspaceRuleExclude";
    static constexpr const char* kIgnoreKeyEventsType = "WFSRuleIgnoreKeyEvents";

    std::string applicationName;
    std::string bundleIdentifier;
    std::string type; // written, never consulted: the list a rule is in decides its kind
    plat::UUID uuid;
    std::optional<std::string> titlePattern; // exclusion rules only

    // No pattern, or an empty one: the rule excludes the whole application.
    bool excludesWholeApplication() const { return !titlePattern || titlePattern->empty(); }

    // The rule's dictionary, exactly the keys above ("TitlePattern" only when set).
    plat::ArchiveObject archiveObject() const;
    // The rule held by a stored dictionary; nothing (and the reason in `error`)
    // when the entry is not a dictionary or lacks a key or holds the wrong kind.
    static std::optional<WFSWorkspaceRule> fromArchiveObject(const plat::ArchiveObject& object,
                                                            std::string* error = nullptr);

    // The archive of a whole list, and the rules read back from one: entries of the
    // wrong shape are skipped and logged; data that is no archive of an array loads
    // as no rules (logged). `listName` names the list in the log.
    static plat::Value::Data archivedData(const std::vector<WFSWorkspaceRule>& rules);
    static std::vector<WFSWorkspaceRule> rulesFromArchivedData(const plat::Value::Data& data,
                                                               const std::string& listName);

    bool operator==(const WFSWorkspaceRule&) const = default;
};

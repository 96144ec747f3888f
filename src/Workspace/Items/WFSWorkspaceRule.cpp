/*
 * Converts a workspace rule to and from a dictionary archive object, and a whole list to and from
 * archived data. Writing always emits the four required keys and adds the title pattern only when
 * it is set. Reading rejects an entry missing a required string or the UUID, and treats an absent
 * or nil pattern as none. List loading logs and drops malformed entries one at a time, and returns
 * no rules when the data cannot be read or is not an array.
 */
#include "Workspace/Items/WFSWorkspaceRule.h"

#include "Platform/Foundation/Log.h"

#include <memory>

plat::ArchiveObject WFSWorkspaceRule::archiveObject() const
{
    // The UUID is stored as a UUID object, not as text; fromArchiveObject reads it back with
    // as<UUID>().
    plat::ArchiveObject::Dictionary entries{
        {kApplicationNameKey, applicationName},
        {kBundleIdentifierKey, bundleIdentifier},
        {kTypeKey, type},
        {kUUIDKey, std::make_shared<const plat::UUID>(uuid)},
    };
    if (titlePattern)
        entries.emplace_back(kTitlePatternKey, *titlePattern);
    return plat::ArchiveObject(std::move(entries));
}

namespace {

const std::string* stringForKey(const plat::ArchiveObject& object, const char* key)
{
    const plat::ArchiveObject* entry = object.objectForKey(key);
    // A scalar that is not a string still yields null.
    return entry && entry->scalar() ? entry->asString() : nullptr;
}

} // namespace

std::optional<WFSWorkspaceRule> WFSWorkspaceRule::fromArchiveObject(const plat::ArchiveObject& object,
                                                                    std::string* error)
{
    // Writes the reason only when the caller passed somewhere to put it, and always returns no
    // rule.
    auto fail = [&](std::string reason) -> std::optional<WFSWorkspaceRule> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    if (!object.asDictionary())
        return fail("the entry is not a dictionary");
    const std::string* applicationName = stringForKey(object, kApplicationNameKey);
    const std::string* bundleIdentifier = stringForKey(object, kBundleIdentifierKey);
    const std::string* type = stringForKey(object, kTypeKey);
    if (!applicationName || !bundleIdentifier || !type)
        return fail("\"ApplicationName\", \"BundleIdentifier\" or \"Type\" is missing or not a string");
    const plat::ArchiveObject* uuidEntry = object.objectForKey(kUUIDKey);
    auto uuid = uuidEntry ? uuidEntry->as<plat::UUID>() : nullptr;
    if (!uuid)
        return fail("\"UUID\" is missing or not a UUID");
    WFSWorkspaceRule rule{*applicationName, *bundleIdentifier, *type, *uuid, std::nullopt};
    // An absent or nil pattern leaves titlePattern empty. Any other non-string value fails the
    // whole entry, not just its pattern.
    if (const plat::ArchiveObject* pattern = object.objectForKey(kTitlePatternKey); pattern && !pattern->isNil()) {
        const std::string* text = pattern->scalar() ? pattern->asString() : nullptr;
        if (!text)
            return fail("\"TitlePattern\" is not a string");
        rule.titlePattern = *text;
    }
    return rule;
}

plat::Value::Data WFSWorkspaceRule::archivedData(const std::vector<WFSWorkspaceRule>& rules)
{
    plat::ArchiveObject::Array entries;
    entries.reserve(rules.size());
    for (const auto& rule : rules)
        entries.push_back(rule.archiveObject());
    return plat::KeyedArchiver::archivedData(plat::ArchiveObject(std::move(entries)));
}

std::vector<WFSWorkspaceRule> WFSWorkspaceRule::rulesFromArchivedData(const plat::Value::Data& data,
                                                                      const std::string& listName)
{
    std::string error;
    auto root = plat::KeyedUnarchiver::unarchivedObject(data, &error);
    if (!root) {
        plat::Log::error("The stored ", listName, " cannot be read, starting without them: ", error);
        return {};
    }
    // A stored nil loads as no rules, without a log entry.
    if (root->isNil())
        return {};
    const plat::ArchiveObject::Array* entries = root->asArray();
    if (!entries) {
        plat::Log::error("The stored ", listName, " are not a list, starting without them");
        return {};
    }
    std::vector<WFSWorkspaceRule> rules;
    for (std::size_t index = 0; index < entries->size(); ++index) {
        // error is reused across entries; each failing entry overwrites it before the warning
        // names that entry's index.
        if (auto rule = fromArchiveObject((*entries)[index], &error))
            rules.push_back(std::move(*rule));
        else
            plat::Log::warning("Skipping stored ", listName, " entry ", index, ": ", error);
    }
    return rules;
}

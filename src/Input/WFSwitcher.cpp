/*
 * Holds one switcher definition: an enabled flag, next and previous shortcuts, and five string
 * options. Each is optional, so unset values read as defaults and are left out of the archive.
 * Setters and the key-value setValue post WFSwitcherConfigDidChangeNotification after each change.
 * encode and decode share the key names, archivedData and switchersFromData wrap a list of
 * definitions in an array root, and defaultSwitchers builds four definitions from the legacy
 * settings. Registration with the unarchiver happens during static initialization.
 */
#include "Input/WFSwitcher.h"

#include "Platform/Events/EventFlags.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Log.h"

#include <array>

namespace {

namespace Flag = plat::ev::Flag;
namespace Key = plat::ev::Key;

// Runs at static initialization, so decoding a "WFSwitcher" record works before any code touches
// the class.
[[maybe_unused]] const bool registered = [] {
    plat::KeyedUnarchiver::registerClass<WFSwitcher>(WFSwitcher::kArchiveClassName);
    return true;
}();

constexpr const char* kEnabledKey = "enabled";
constexpr const char* kNextShortcutKey = "nextShortcut";
constexpr const char* kPreviousShortcutKey = "previousShortcut";
// The options in archive order.
constexpr std::array<const char*, 5> kOptionKeys{"spacesOption", "nonactiveProcessesDisplay",
                                                 "windowlessProcessesDisplay", "hiddenWindowsDisplay",
                                                 "minimizedWindowsDisplay"};

} // namespace

void WFSwitcher::setNextShortcut(WFShortcutRef shortcut)
{
    nextShortcut_ = std::move(shortcut);
    // Each setter posts a change notification, including the ones called from defaultSwitchers.
    postConfigDidChange();
}

void WFSwitcher::setPreviousShortcut(WFShortcutRef shortcut)
{
    previousShortcut_ = std::move(shortcut);
    postConfigDidChange();
}

// Unset options read as their defaults; only the stored optionals tell set from unset.
std::string WFSwitcher::spacesOption() const { return spacesOption_.value_or(WFSpacesOptionAll); }
std::string WFSwitcher::nonactiveProcessesDisplay() const { return nonactiveProcessesDisplay_.value_or(WFItemDisplayNormal); }
std::string WFSwitcher::windowlessProcessesDisplay() const { return windowlessProcessesDisplay_.value_or(WFItemDisplayNormal); }
std::string WFSwitcher::hiddenWindowsDisplay() const { return hiddenWindowsDisplay_.value_or(WFItemDisplayNormal); }
std::string WFSwitcher::minimizedWindowsDisplay() const { return minimizedWindowsDisplay_.value_or(WFItemDisplayNormal); }

std::optional<std::string>* WFSwitcher::optionForKey(const std::string& key)
{
    // Delegates to the const overload so only one key table exists.
    return const_cast<std::optional<std::string>*>(std::as_const(*this).optionForKey(key));
}

const std::optional<std::string>* WFSwitcher::optionForKey(const std::string& key) const
{
    // Indexes must match kOptionKeys: element i is the field for kOptionKeys[i].
    const std::array<const std::optional<std::string>*, 5> options{&spacesOption_, &nonactiveProcessesDisplay_,
                                                                   &windowlessProcessesDisplay_, &hiddenWindowsDisplay_,
                                                                   &minimizedWindowsDisplay_};
    for (std::size_t i = 0; i < kOptionKeys.size(); ++i) {
        if (key == kOptionKeys[i])
            return options[i];
    }
    // Unknown keys give nullptr, which the callers treat as an error.
    return nullptr;
}

plat::Value WFSwitcher::valueForKey(const std::string& key) const
{
    // An unset flag reads as an empty Value, not false.
    if (key == kEnabledKey)
        return enabled_ ? plat::Value(*enabled_) : plat::Value();
    if (auto* option = optionForKey(key))
        return option->value_or(key == kOptionKeys[0] ? WFSpacesOptionAll : WFItemDisplayNormal);
    plat::Log::error("WFSwitcher: no property \"", key, "\" to read");
    return {};
}

void WFSwitcher::setValue(const plat::Value& value, const std::string& key)
{
    if (key == kEnabledKey) {
        // A null value unsets the flag; any other non-boolean is logged and rejected without a
        // notification.
        if (!value.isNull() && !value.asBool()) {
            plat::Log::error("WFSwitcher: \"enabled\" takes a boolean; not changed");
            return;
        }
        enabled_ = value.asBool() ? std::optional<bool>(*value.asBool()) : std::nullopt;
    } else if (auto* option = optionForKey(key)) {
        if (!value.isNull() && !value.asString()) {
            plat::Log::error("WFSwitcher: \"", key, "\" takes a string; not changed");
            return;
        }
        *option = value.asString() ? std::optional<std::string>(*value.asString()) : std::nullopt;
    } else {
        plat::Log::error("WFSwitcher: no property \"", key, "\" to set");
        return;
    }
    // Posted only after a successful change; rejected values return earlier.
    postConfigDidChange();
}

void WFSwitcher::postConfigDidChange()
{
    // weak_from_this().lock() yields an empty pointer when this switcher is not owned by a
    // shared_ptr.
    plat::Context::current().defaultCenter().post(
        plat::Notification{WFSwitcherConfigDidChangeNotification, weak_from_this().lock(), this, {}});
}

void WFSwitcher::encode(plat::KeyedArchiver& archiver) const
{
    // Unset fields are skipped, so decoding leaves them unset again and defaults stay live.
    if (enabled_)
        archiver.encode(kEnabledKey, *enabled_);
    if (nextShortcut_)
        archiver.encode(kNextShortcutKey, plat::ArchiveObject(nextShortcut_));
    if (previousShortcut_)
        archiver.encode(kPreviousShortcutKey, plat::ArchiveObject(previousShortcut_));
    for (const char* key : kOptionKeys) {
        // The dereference holds because every key comes from kOptionKeys, which optionForKey
        // always finds.
        if (const auto& option = *optionForKey(key))
            archiver.encode(key, *option);
    }
}

std::shared_ptr<const WFSwitcher> WFSwitcher::decode(plat::KeyedUnarchiver& unarchiver)
{
    auto switcher = std::make_shared<WFSwitcher>();
    switcher->enabled_ = unarchiver.decodeBool(kEnabledKey);
    switcher->nextShortcut_ = unarchiver.decodeObjectOfClass<WFShortcut>(kNextShortcutKey);
    switcher->previousShortcut_ = unarchiver.decodeObjectOfClass<WFShortcut>(kPreviousShortcutKey);
    // Reads each option under the same key that encode wrote.
    for (const char* key : kOptionKeys)
        *switcher->optionForKey(key) = unarchiver.decodeString(key);
    return switcher;
}

plat::Value::Data WFSwitcher::archivedData(const std::vector<std::shared_ptr<WFSwitcher>>& switchers)
{
    plat::ArchiveObject::Array elements(switchers.begin(), switchers.end());
    return plat::KeyedArchiver::archivedData(plat::ArchiveObject(std::move(elements)));
}

std::optional<std::vector<std::shared_ptr<WFSwitcher>>> WFSwitcher::switchersFromData(const plat::Value::Data& data,
                                                                                     std::string* error)
{
    std::string reason;
    // The unarchiver writes its failure reason into reason; a null root means the data could not
    // be read.
    auto root = plat::KeyedUnarchiver::unarchivedObject(data, &reason);
    const plat::ArchiveObject::Array* elements = root ? root->asArray() : nullptr;
    // Data that decodes to something other than an array is rejected.
    if (root && !elements)
        reason = "the root is not an array";
    std::vector<std::shared_ptr<WFSwitcher>> switchers;
    // Stops at the first element that is not a switcher; the whole list is then discarded.
    for (std::size_t i = 0; elements && i < elements->size(); ++i) {
        auto decoded = (*elements)[i].as<WFSwitcher>();
        if (!decoded) {
            reason = "element " + std::to_string(i) + " is not a switcher definition";
            break;
        }
        // The unarchiver hands out shared values; each definition the caller edits is its own.
        switchers.push_back(std::make_shared<WFSwitcher>(*decoded));
    }
    // Any reason fails the call; the warning is logged only when the root decoded.
    if (!reason.empty()) {
        if (root)
            plat::Log::warning("WFSwitcher: not a list of definitions: ", reason);
        if (error)
            *error = reason;
        return std::nullopt;
    }
    return switchers;
}

std::vector<std::shared_ptr<WFSwitcher>> WFSwitcher::defaultSwitchers(const WFSwitcherLegacySettings& settings)
{
    constexpr plat::ev::EventFlags command = Flag::Command;
    constexpr plat::ev::EventFlags option = Flag::Option;
    // The previous shortcut always uses the Grave key, and only its modifiers vary.
    auto make = [](bool enabled, plat::ev::KeyCode nextKey, plat::ev::EventFlags nextFlags,
                   plat::ev::EventFlags previousFlags, const WFSwitcherLegacySettings::Options& options, bool activeApplicationOnly) {
        auto switcher = create();
        switcher->setEnabled(enabled);
        switcher->setNextShortcut(WFShortcut::shortcutWithKeyCode(nextKey, nextFlags));
        switcher->setPreviousShortcut(WFShortcut::shortcutWithKeyCode(Key::Grave, previousFlags));
        switcher->setSpacesOption(options.spacesOption);
        switcher->setWindowlessProcessesDisplay(options.windowlessProcessesDisplay);
        switcher->setHiddenWindowsDisplay(options.hiddenWindowsDisplay);
        switcher->setMinimizedWindowsDisplay(options.minimizedWindowsDisplay);
        if (activeApplicationOnly)
            switcher->setNonactiveProcessesDisplay(WFItemDisplayHidden);
        return switcher;
    };
    // Four definitions are built: Command-Tab/Command-`, Command-`/Shift-Command-`,
    // Option-Tab/Option-`, and Option-`/Shift-Option-`. The Grave ones reuse the Tab options and
    // hide nonactive processes.
    return {make(settings.commandTabActive, Key::Tab, command, command, settings.commandTab, false),
            make(settings.commandGraveActive, Key::Grave, command, command | Flag::Shift, settings.commandTab, true),
            make(settings.optionTabActive, Key::Tab, option, option, settings.optionTab, false),
            make(settings.optionGraveActive, Key::Grave, option, option | Flag::Shift, settings.optionTab, true)};
}

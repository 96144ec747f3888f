#pragma once

#include "Input/WFShortcut.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/Value.h"
#include "Workspace/Items/WFSItemDisplay.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Posted on the default centre, object the definition, when a preference control
// changed one of its shortcuts or options; the settings store saves the list then.
inline constexpr char WFSwitcherConfigDidChangeNotification[] = "WFSwitcherConfigDidChangeNotification";

// The older settings the first list of definitions is made from: whether each of
// the four is on, and the options of the Command and the Option pair.
struct WFSwitcherLegacySettings {
    struct Options {
        std::string spacesOption = WFSpacesOptionAll;
        std::string windowlessProcessesDisplay = WFItemDisplayNormal;
        std::string hiddenWindowsDisplay = WFItemDisplayNormal;
        std::string minimizedWindowsDisplay = WFItemDisplayNormal;
    };
    bool commandTabActive = true;
    bool commandGraveActive = true;
    bool optionTabActive = false;
    bool optionGraveActive = false;
    Options commandTab;
    Options optionTab;
};

// One keyboard switcher the user defined: a forward shortcut that opens the
// recent-items panel and steps forward, a backward one, and the filters of the
// items it lists. An option that was never set stays absent (and is not archived)
// and reads as its default. Main thread only.
class WFSwitcher final : public plat::Archivable, public std::enable_shared_from_this<WFSwitcher> {
public:
    static constexpr const char* kArchiveClassName = "WFSwitcher";

    // Enabled, everything else absent.
    static std::shared_ptr<WFSwitcher> create() { return std::make_shared<WFSwitcher>(); }

    // Absent means "not decided": only a present NO takes a definition out of matching.
    std::optional<bool> enabled() const { return enabled_; }
    void setEnabled(std::optional<bool> enabled) { enabled_ = enabled; }

    // These two announce the change.
    const WFShortcutRef& nextShortcut() const { return nextShortcut_; }
    void setNextShortcut(WFShortcutRef shortcut);
    const WFShortcutRef& previousShortcut() const { return previousShortcut_; }
    void setPreviousShortcut(WFShortcutRef shortcut);

    // The option values (WFSItemDisplay.h), or their default when absent. The
    // setters store without announcing (the settings store builds definitions with them).
    std::string spacesOption() const;
    void setSpacesOption(std::optional<std::string> option) { spacesOption_ = std::move(option); }
    std::string nonactiveProcessesDisplay() const;
    void setNonactiveProcessesDisplay(std::optional<std::string> display) { nonactiveProcessesDisplay_ = std::move(display); }
    std::string windowlessProcessesDisplay() const;
    void setWindowlessProcessesDisplay(std::optional<std::string> display) { windowlessProcessesDisplay_ = std::move(display); }
    std::string hiddenWindowsDisplay() const;
    void setHiddenWindowsDisplay(std::optional<std::string> display) { hiddenWindowsDisplay_ = std::move(display); }
    std::string minimizedWindowsDisplay() const;
    void setMinimizedWindowsDisplay(std::optional<std::string> display) { minimizedWindowsDisplay_ = std::move(display); }

    // Properties by name, for the controls bound to a definition: "enabled" (a
    // boolean) and the five options (strings); nil makes a property absent. A value
    // read through here is what the getter answers (absent "enabled" reads nil).
    // A stored value is announced; an unknown key or a value of the wrong kind is
    // logged and changes nothing.
    plat::Value valueForKey(const std::string& key) const;
    void setValue(const plat::Value& value, const std::string& key);

    std::string archiveClassName() const override { return kArchiveClassName; }
    void encode(plat::KeyedArchiver& archiver) const override;
    // Registered with the unarchiver when the program starts. Missing keys stay absent.
    static std::shared_ptr<const WFSwitcher> decode(plat::KeyedUnarchiver& unarchiver);

    // The archive of a list of definitions, and the list back: nothing when the data
    // is not decodable or its root is not an array of definitions (the reason goes
    // to `error`). Decoded definitions are fresh objects the caller owns.
    static plat::Value::Data archivedData(const std::vector<std::shared_ptr<WFSwitcher>>& switchers);
    static std::optional<std::vector<std::shared_ptr<WFSwitcher>>> switchersFromData(const plat::Value::Data& data,
                                                                                    std::string* error = nullptr);

    // The four definitions a user starts with: Command-Tab (back: Command-`),
    // Command-` (back: Shift-Command-`, only the active application's items), and
    // the same two with Option; with the default settings only the Command ones are on.
    static std::vector<std::shared_ptr<WFSwitcher>> defaultSwitchers(const WFSwitcherLegacySettings& settings = {});

private:
    void postConfigDidChange();
    // The stored option under its key ("spacesOption", …), or nullptr for another key.
    std::optional<std::string>* optionForKey(const std::string& key);
    const std::optional<std::string>* optionForKey(const std::string& key) const;

    std::optional<bool> enabled_ = true;
    WFShortcutRef nextShortcut_;
    WFShortcutRef previousShortcut_;
    std::optional<std::string> spacesOption_;
    std::optional<std::string> nonactiveProcessesDisplay_;
    std::optional<std::string> windowlessProcessesDisplay_;
    std::optional<std::string> hiddenWindowsDisplay_;
    std::optional<std::string> minimizedWindowsDisplay_;
};

using WFSwitcherRef = std::shared_ptr<WFSwitcher>;

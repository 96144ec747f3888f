/*
 * Runs the preferences manager over its own defaults file. A first launch prints the switchers and
 * settings, changes several of them and drops the store; a second store over the same file reads
 * them back. Values are then written straight through the defaults to show how the manager reads
 * values the panes never write. Last, a switcher archive that does not parse is stored to show it
 * being moved aside and replaced by defaults. The settings-store folder is deleted first, so the
 * first launch sees no stored values.
 */
#include "Demos/SettingsStoreDemo.h"

#include "Input/WFShortcut.h"
#include "Input/WFSwitcher.h"
#include "Platform/Events/EventFlags.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Preferences/WFPreferencesManager.h"
#include "Windows/WFWindow.h"
#include "Workspace/Items/WFSItemDisplay.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// A null shortcut prints "(none)".
std::string shortcutText(const WFShortcutRef& shortcut) { return shortcut ? shortcut->description() : "(none)"; }

void printSwitchers(WFPreferencesManager& store)
{
    // A switcher with no stored enabled value is shown as on.
    for (const auto& switcher : store.switchers())
        std::printf("    %-22s back %-30s %s, %s\n", shortcutText(switcher->nextShortcut()).c_str(),
                    shortcutText(switcher->previousShortcut()).c_str(),
                    switcher->enabled().value_or(true) ? "on" : "off", switcher->spacesOption().c_str());
}

void printSettings(WFPreferencesManager& store)
{
    std::printf("  panel width %lld, grouping %s, Fast Search %s, sidebar on the %s\n",
                static_cast<long long>(store.panelWidth()), store.workspaceGrouping().c_str(),
                shortcutText(store.inputCommandModeShortcut()).c_str(), store.sidebarHorizontalAlignment().c_str());
}

} // namespace

void runSettingsStoreDemo(const std::filesystem::path& folder)
{
    std::printf("\nSettings store, over %s:\n", (folder / "settings-store" / "defaults.json").c_str());
    const auto file = folder / "settings-store" / "defaults.json";
    std::error_code ignored;
    // Passing an error code means a folder that does not exist yet is not an error.
    std::filesystem::remove_all(file.parent_path(), ignored);

    {
        // Created inside the block so the store and its defaults are destroyed at the closing
        // brace, before the second launch opens the same file.
        auto store = std::make_shared<WFPreferencesManager>(plat::UserDefaults::create(file));
        std::printf("  first launch: the keyboard switchers, made from the older settings and archived\n");
        printSwitchers(*store);
        printSettings(*store);
        store->setPanelWidth(5);
        store->setWorkspaceGrouping(WFWorkspaceGroupingCustom);
        store->setSidebarHorizontalAlignment(WFWindowHorizontalAlignmentLeft);
        store->setInputCommandModeShortcut(
            WFShortcut::shortcutWithKeyCode(plat::ev::Key::Space, plat::ev::Flag::Option | plat::ev::Flag::Command));
        // A pane turns the Option-Tab switcher on and lets it list the visible spaces only.
        const auto& optionTab = store->switchers().at(2);
        // at(2) throws if fewer than three switchers exist; the values go through the generic
        // key-based setter.
        optionTab->setValue(plat::Value(true), "enabled");
        optionTab->setValue(plat::Value(WFSpacesOptionVisible), "spacesOption");
        std::printf("  changed the panel width, the grouping, the sidebar's side, the Fast Search shortcut and "
                    "the Option-Tab switcher; the program quits\n");
    } // the defaults write what is left when they go

    // The defaults are kept in their own variable so later steps can write raw keys beneath the
    // store.
    auto defaults = plat::UserDefaults::create(file);
    auto store = std::make_shared<WFPreferencesManager>(defaults);
    std::printf("  next launch reads them back:\n");
    printSwitchers(*store);
    printSettings(*store);

    // Values the panes never store are read as stored (but for the search length) and left as they are;
    // the components decide what they mean.
    defaults->set("WFPreferenceSearchShortcutMaxLength", std::int64_t{9});
    // Written directly through the defaults, bypassing the manager's setters.
    defaults->set("WFPreferencePanelDisplayMode", "Sideways");
    std::printf("  a stored search length of 9 reads as %lld; a display mode \"Sideways\" reads as %s, which the "
                "panels take as no panel\n",
                static_cast<long long>(store->searchShortcutMaxLength()), store->panelDisplayMode().c_str());

    // A damaged archive is moved to a backup file; the next launch starts from the default switchers.
    const std::string damaged = "{\"$class\": \"NSArray\"";
    // The data is cut off mid-object, so it cannot be read as an archive.
    defaults->set("WFPreferenceSwitchers", plat::Value(plat::Value::Data(damaged.begin(), damaged.end())));
    // Writes the damaged value to the file before the next store reads it.
    defaults->synchronize();
    store = std::make_shared<WFPreferencesManager>(defaults);
    // The backup sits beside the defaults file with the key appended, for example
    // defaults.json.WFPreferenceSwitchers.corrupt.
    const std::filesystem::path backup = file.string() + ".WFPreferenceSwitchers.corrupt";
    // The size of the default switcher list that replaces the unreadable archive.
    const std::size_t count = store->switchers().size();
    std::printf("  a damaged switcher archive gives %zu default switchers; the damaged data is kept in %s\n", count,
                std::filesystem::exists(backup) ? backup.filename().c_str() : "(nowhere)");
}

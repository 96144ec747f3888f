/*
 * Declares the number-switching pane. Its identifier and title are fixed strings, while the icon
 * and the two setup hooks are defined in the .cpp. The accessors expose the checkboxes by const
 * reference to their shared pointers. Those pointers stay null until initSections has filled them.
 */
#pragma once

#include "Preferences/WFPreferencesViewController.h"

#include <memory>
#include <string>

class WFCheckbox;

// The "Number Switcher" pane: which held Command or Option key switches by
// number, the sidebar's numbers, and a reminder of the reordering shortcuts.
class WFPreferencesNumberSwitcherViewController : public WFPreferencesViewController {
public:
    // identifier() turns this array into a new std::string on each call.
    static constexpr char kIdentifier[] = "WFPreferencesViewNumberSwitcher";

    // The title is returned as a literal, so it never changes at run time.
    std::string title() const override { return "Number Switcher"; }
    std::string identifier() const override { return kIdentifier; }
    std::shared_ptr<const plat::gfx::Image> icon() const override;

    const std::shared_ptr<WFCheckbox>& leftCommandNumberShortcutsActiveCheckbox() const
    {
        return leftCommandNumberShortcutsActiveCheckbox_;
    }
    const std::shared_ptr<WFCheckbox>& rightCommandNumberShortcutsActiveCheckbox() const
    {
        return rightCommandNumberShortcutsActiveCheckbox_;
    }
    const std::shared_ptr<WFCheckbox>& leftOptionNumberShortcutsActiveCheckbox() const
    {
        return leftOptionNumberShortcutsActiveCheckbox_;
    }
    const std::shared_ptr<WFCheckbox>& rightOptionNumberShortcutsActiveCheckbox() const
    {
        return rightOptionNumberShortcutsActiveCheckbox_;
    }
    const std::shared_ptr<WFCheckbox>& sidebarShowKeyTypeNumberCheckbox() const
    {
        return sidebarShowKeyTypeNumberCheckbox_;
    }

protected:
    void initSections() override;
    void bindControls() override;

private:
    // Only initSections assigns these fields; bindControls and the accessors read them.
    std::shared_ptr<WFCheckbox> leftCommandNumberShortcutsActiveCheckbox_;
    std::shared_ptr<WFCheckbox> rightCommandNumberShortcutsActiveCheckbox_;
    std::shared_ptr<WFCheckbox> leftOptionNumberShortcutsActiveCheckbox_;
    std::shared_ptr<WFCheckbox> rightOptionNumberShortcutsActiveCheckbox_;
    std::shared_ptr<WFCheckbox> sidebarShowKeyTypeNumberCheckbox_;
};

#pragma once

#include "Preferences/WFPreferencesViewController.h"

#include <memory>
#include <string>

class WFCheckbox;
class WFShortcutView;
class WFSlider;

// The Search pane: the shortcut that opens the panel in search mode (with a
// recorder to type it), the modifier keys that start Fast Search by typing, how
// long a query may be for the search to remember the choice made for it, and
// whether one mismatched character is allowed.
class WFPreferencesSearchViewController : public WFPreferencesViewController {
public:
    static constexpr char kIdentifier[] = "WFPreferencesViewSearch";
    std::string identifier() const override { return kIdentifier; }
    static constexpr double kRecorderWidth = 200;
    static constexpr double kRecorderHeight = 18;

    ~WFPreferencesSearchViewController() override;

    std::string title() const override;
    std::shared_ptr<const plat::gfx::Image> icon() const override;

    const std::shared_ptr<WFCheckbox>& searchModeShortcutsActiveCheckbox() const { return searchModeShortcutsActiveCheckbox_; }
    const std::shared_ptr<WFShortcutView>& searchModeShortcutView() const { return searchModeShortcutView_; }
    const std::shared_ptr<WFCheckbox>& functionKeyShortcutsEnabledCheckbox() const
    {
        return functionKeyShortcutsEnabledCheckbox_;
    }
    // The "Caps Lock" box: Caps Lock mapped to Escape in the system settings.
    const std::shared_ptr<WFCheckbox>& escapeKeyShortcutsEnabledCheckbox() const { return escapeKeyShortcutsEnabledCheckbox_; }
    const std::shared_ptr<WFCheckbox>& leftCommandKeyShortcutsEnabledCheckbox() const
    {
        return leftCommandKeyShortcutsEnabledCheckbox_;
    }
    const std::shared_ptr<WFCheckbox>& rightCommandKeyShortcutsEnabledCheckbox() const
    {
        return rightCommandKeyShortcutsEnabledCheckbox_;
    }
    const std::shared_ptr<WFCheckbox>& leftOptionKeyShortcutsEnabledCheckbox() const
    {
        return leftOptionKeyShortcutsEnabledCheckbox_;
    }
    const std::shared_ptr<WFCheckbox>& rightOptionKeyShortcutsEnabledCheckbox() const
    {
        return rightOptionKeyShortcutsEnabledCheckbox_;
    }
    const std::shared_ptr<WFSlider>& shortcutMaxLengthSlider() const { return shortcutMaxLengthSlider_; }
    const std::shared_ptr<WFCheckbox>& mismatchesAllowedCheckbox() const { return mismatchesAllowedCheckbox_; }

protected:
    void initSections() override;
    void bindControls() override;

private:
    std::shared_ptr<WFCheckbox> searchModeShortcutsActiveCheckbox_;
    std::shared_ptr<WFShortcutView> searchModeShortcutView_;
    std::shared_ptr<WFCheckbox> functionKeyShortcutsEnabledCheckbox_;
    std::shared_ptr<WFCheckbox> escapeKeyShortcutsEnabledCheckbox_;
    std::shared_ptr<WFCheckbox> leftCommandKeyShortcutsEnabledCheckbox_;
    std::shared_ptr<WFCheckbox> rightCommandKeyShortcutsEnabledCheckbox_;
    std::shared_ptr<WFCheckbox> leftOptionKeyShortcutsEnabledCheckbox_;
    std::shared_ptr<WFCheckbox> rightOptionKeyShortcutsEnabledCheckbox_;
    std::shared_ptr<WFSlider> shortcutMaxLengthSlider_;
    std::shared_ptr<WFCheckbox> mismatchesAllowedCheckbox_;
};

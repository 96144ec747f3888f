/*
 * Declares the editor view for one switcher: it keeps the switcher it edits, a full-width stack
 * for its rows, two shortcut recorders and five radio-option groups, and lays them out in its own
 * layout override. Because initWithSwitcher is private, only the class's own members, such as the
 * static viewWithSwitcher, can run it. The accessors hand out const references to the same shared
 * child objects, so the pane that fills the recorders and binds the groups works on the very views
 * this one shows.
 */
#pragma once

#include "Input/WFSwitcher.h"
#include "Interface/WFView.h"

#include <memory>

class WFFullWidthStackView;
class WFRadioOptions;
class WFShortcutView;

// The editor of one switcher definition in the Command-Tab pane: the two
// shortcut recorders and the five option groups, one section row each. The
// pane fills the recorders and binds the option groups to the definition.
class WFPreferencesSwitcherView : public WFView {
public:
    // Sizes of the recorders and the vertical inset, public so that code outside the view can use
    // the same numbers.
    static constexpr double kRecorderWidth = 200;
    static constexpr double kRecorderHeight = 18;
    static constexpr double kVerticalInset = 16;

    static std::shared_ptr<WFPreferencesSwitcherView> viewWithSwitcher(WFSwitcherRef switcher);

    const WFSwitcherRef& switcher() const { return switcher_; }
    const std::shared_ptr<WFFullWidthStackView>& stackView() const { return stackView_; }
    const std::shared_ptr<WFShortcutView>& nextShortcutView() const { return nextShortcutView_; }
    const std::shared_ptr<WFShortcutView>& previousShortcutView() const { return previousShortcutView_; }
    const std::shared_ptr<WFRadioOptions>& spacesOptions() const { return spacesOptions_; }
    const std::shared_ptr<WFRadioOptions>& nonactiveProcessesDisplayOptions() const
    {
        return nonactiveProcessesDisplayOptions_;
    }
    const std::shared_ptr<WFRadioOptions>& minimizedWindowsDisplayOptions() const
    {
        return minimizedWindowsDisplayOptions_;
    }
    const std::shared_ptr<WFRadioOptions>& hiddenWindowsDisplayOptions() const { return hiddenWindowsDisplayOptions_; }
    const std::shared_ptr<WFRadioOptions>& windowlessProcessesDisplayOptions() const
    {
        return windowlessProcessesDisplayOptions_;
    }

    void layout() override;

private:
    void initWithSwitcher(WFSwitcherRef switcher);

    WFSwitcherRef switcher_;
    std::shared_ptr<WFFullWidthStackView> stackView_;
    std::shared_ptr<WFShortcutView> nextShortcutView_;
    std::shared_ptr<WFShortcutView> previousShortcutView_;
    std::shared_ptr<WFRadioOptions> spacesOptions_;
    std::shared_ptr<WFRadioOptions> nonactiveProcessesDisplayOptions_;
    std::shared_ptr<WFRadioOptions> minimizedWindowsDisplayOptions_;
    std::shared_ptr<WFRadioOptions> hiddenWindowsDisplayOptions_;
    std::shared_ptr<WFRadioOptions> windowlessProcessesDisplayOptions_;
};

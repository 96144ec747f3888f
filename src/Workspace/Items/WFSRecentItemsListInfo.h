#pragma once

#include <memory>
#include <string>
#include <vector>

class WFSGroup;
class WFSProcessItem;

// The recent items as the switchers and the search read them.
class WFSRecentItemsListInfo {
public:
    virtual ~WFSRecentItemsListInfo() = default;

    // The recent order in titled groups: "Visible" always and first, then
    // "Minimized", "Hidden" and "Apps" when not empty. `spacesOption` is a
    // WFSpacesOption… value, the displays WFItemDisplay… values.
    virtual std::vector<std::shared_ptr<WFSGroup>> itemsOnSpaces(const std::string& spacesOption, bool activeProcessOnly,
                                                                 const std::string& windowlessProcessesDisplay,
                                                                 const std::string& hiddenWindowsDisplay,
                                                                 const std::string& minimizedWindowsDisplay) const = 0;
    // The application whose activation was reported last; nothing before the first.
    virtual std::shared_ptr<WFSProcessItem> activeProcess() const = 0;
};

#pragma once

#include "Workspace/Items/WFSGroup.h"

#include <string>
#include <vector>

namespace wftest {

// "Title: item, item" per group; an item by its title.
inline std::vector<std::string> describeGroups(const std::vector<WFSGroupRef>& groups)
{
    std::vector<std::string> lines;
    for (const auto& group : groups) {
        std::string line = group->title() + ":";
        for (const auto& item : group->items())
            line += (line.back() == ':' ? " " : ", ") + item->title();
        lines.push_back(line);
    }
    return lines;
}

} // namespace wftest

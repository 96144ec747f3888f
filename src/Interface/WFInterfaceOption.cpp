/*
 * Builds option lists, each option a new shared object, in the pairs' order.
 */
#include "Interface/WFInterfaceOption.h"

WFInterfaceOptions WFInterfaceOption::optionsWithValuesAndTitles(const std::vector<std::pair<plat::Value, std::string>>& pairs)
{
    WFInterfaceOptions options;
    // One allocation for the whole list.
    options.reserve(pairs.size());
    for (const auto& [value, title] : pairs)
        options.push_back(std::make_shared<WFInterfaceOption>(value, title));
    return options;
}

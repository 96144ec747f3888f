// The rule lists: any archive reads as the rules it holds, which archive back
// to themselves.
#include "FuzzSupport.h"
#include "Workspace/Items/WFSWorkspaceRule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wffuzz::quietLog();
    auto rules = WFSWorkspaceRule::rulesFromArchivedData(plat::Value::Data(data, data + size), "fuzz");
    if (WFSWorkspaceRule::rulesFromArchivedData(WFSWorkspaceRule::archivedData(rules), "fuzz") != rules)
        wffuzz::acceptedGarbage("rules do not survive archiving");
    return 0;
}

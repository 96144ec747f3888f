// Group reservations: any archive reads as the reservations it holds, each
// within the list's bounds, and they archive back to themselves.
#include "FuzzSupport.h"
#include "Workspace/Items/WFSCustomGroupsList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    wffuzz::quietLog();
    auto reservations = WFSCustomGroupsList::reservationsFromArchivedData(plat::Value::Data(data, data + size));
    for (auto& [path, info] : reservations) {
        if (path.length() != 2 || path.indexAtPosition(1) > WFSCustomGroupsList::kMaxReservedItemIndex)
            wffuzz::acceptedGarbage("a reservation outside the list's bounds");
    }
    if (WFSCustomGroupsList::reservationsFromArchivedData(WFSCustomGroupsList::archivedReservations(reservations)) !=
        reservations)
        wffuzz::acceptedGarbage("reservations do not survive archiving");
    return 0;
}

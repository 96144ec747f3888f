/*
 * Builds placeholder slots and reads their reservation map; an empty slot and a reservation
 * lacking a key answer alike, with an empty name or no bundle identifier.
 */
#include "Workspace/Items/WFSPlaceholderItem.h"

std::shared_ptr<WFSPlaceholderItem> WFSPlaceholderItem::item()
{
    // nullopt is what marks an empty slot; isEmpty tests exactly this.
    return std::shared_ptr<WFSPlaceholderItem>(new WFSPlaceholderItem(std::nullopt));
}

std::shared_ptr<WFSPlaceholderItem> WFSPlaceholderItem::itemWithReservationInfo(ReservationInfo reservationInfo)
{
    return std::shared_ptr<WFSPlaceholderItem>(new WFSPlaceholderItem(std::move(reservationInfo)));
}

std::string WFSPlaceholderItem::applicationName() const
{
    if (!reservationInfo_)
        return {};
    // A reservation without "applicationName" yields "", so its title is empty too.
    auto found = reservationInfo_->find("applicationName");
    return found == reservationInfo_->end() ? std::string() : found->second;
}

std::optional<std::string> WFSPlaceholderItem::bundleIdentifier() const
{
    if (!reservationInfo_)
        return std::nullopt;
    auto found = reservationInfo_->find("bundleIdentifier");
    return found == reservationInfo_->end() ? std::nullopt : std::optional(found->second);
}

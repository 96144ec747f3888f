#pragma once

#include "Workspace/Items/WFSItem.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// A slot of a custom group: empty, or reserved for an application. It never has
// a process and never changes kind.
class WFSPlaceholderItem : public WFSItem {
public:
    // The reservation format: "applicationName" and "bundleIdentifier" entries.
    using ReservationInfo = std::map<std::string, std::string>;

    static std::shared_ptr<WFSPlaceholderItem> item();
    static std::shared_ptr<WFSPlaceholderItem> itemWithReservationInfo(ReservationInfo reservationInfo);

    const std::optional<ReservationInfo>& reservationInfo() const { return reservationInfo_; }
    bool isEmpty() const { return !reservationInfo_; }

    std::string title() const override { return applicationName(); }
    void readTitle(const std::function<void(std::string_view)>& read) const override { read(applicationName()); }
    bool isPlaceholder() const override { return true; }
    std::string applicationName() const override;
    std::optional<std::string> bundleIdentifier() const override;
    std::string icon() const override { return {}; }
    std::optional<std::string> badge() const override { return std::nullopt; }

private:
    explicit WFSPlaceholderItem(std::optional<ReservationInfo> info) : reservationInfo_(std::move(info)) {}

    const std::optional<ReservationInfo> reservationInfo_;
};

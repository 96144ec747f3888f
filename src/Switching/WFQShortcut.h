#pragma once

#include "Platform/Database/Database.h"

#include <memory>
#include <optional>
#include <string>

// One remembered search choice: which application and window the user picked for
// a query. A thin typed face over a record of the search-choice store; two
// shortcuts are the same choice when they share the record.
class WFQShortcut {
public:
    static constexpr const char* kClassName = "WFQShortcut";
    static constexpr const char* kContentTypeProcess = "wayfold.workspace.item-process";
    static constexpr const char* kContentTypeWindow = "wayfold.workspace.item-window";

    // Records kept from a store made before a required field existed read a
    // window as their content type and `now` as their last use, so they live
    // their full term.
    static plat::db::Schema schema(double now);

    // A new record, not yet stored.
    static std::shared_ptr<WFQShortcut> create(const std::string& query);
    explicit WFQShortcut(std::shared_ptr<plat::db::Object> record);

    const std::shared_ptr<plat::db::Object>& record() const { return record_; }
    bool isSameRecord(const WFQShortcut& other) const { return record_ == other.record_; }

    std::string query() const;
    std::string contentType() const;
    void setContentType(const std::string& contentType);
    // Seconds since the platform's reference date.
    double lastUsedDate() const;
    void setLastUsedDate(double date);
    std::optional<std::string> bundleIdentifier() const;
    void setBundleIdentifier(const std::optional<std::string>& bundleIdentifier);
    std::optional<std::string> title() const;
    void setTitle(const std::string& title);

private:
    std::shared_ptr<plat::db::Object> record_;
};

using WFQShortcutRef = std::shared_ptr<WFQShortcut>;

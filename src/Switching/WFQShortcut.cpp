/*
 * Wraps one stored search-choice record in typed getters and setters. Each accessor reads or
 * writes a named field on the shared record, so every WFQShortcut built on the same record sees
 * the same values. schema declares the fields with their defaults, and create builds a record that
 * is not yet stored and has only its query set. Getters read a field that is not a string as an
 * empty string or nullopt, and a field that is not a date as zero.
 */
#include "Switching/WFQShortcut.h"

namespace {

std::optional<std::string> optionalString(const plat::Value& value)
{
    auto* text = value.asString();
    // A value that is not a string gives nullopt, so the caller can tell it apart from an empty
    // string.
    return text ? std::optional(*text) : std::nullopt;
}

} // namespace

plat::db::Schema WFQShortcut::schema(double now)
{
    using plat::db::FieldType;
    return {kClassName,
            {
                {"query", FieldType::String, true, true},
                {"contentType", FieldType::String, true, false, plat::Value(kContentTypeWindow)},
                {"lastUsedDate", FieldType::Date, true, false, plat::Value(plat::Value::Date{now})},
                {"bundleIdentifier", FieldType::String, false, true},
                {"title", FieldType::String, false, false},
            }};
}

std::shared_ptr<WFQShortcut> WFQShortcut::create(const std::string& query)
{
    auto record = std::make_shared<plat::db::Object>(kClassName);
    record->set("query", plat::Value(query));
    return std::make_shared<WFQShortcut>(std::move(record));
}

WFQShortcut::WFQShortcut(std::shared_ptr<plat::db::Object> record) : record_(std::move(record)) {}

std::string WFQShortcut::query() const
{
    return optionalString(record_->get("query")).value_or("");
}

std::string WFQShortcut::contentType() const
{
    return optionalString(record_->get("contentType")).value_or("");
}

void WFQShortcut::setContentType(const std::string& contentType)
{
    record_->set("contentType", plat::Value(contentType));
}

double WFQShortcut::lastUsedDate() const
{
    auto value = record_->get("lastUsedDate");
    auto* date = value.asDate();
    // A field holding no date reads as 0, the reference date itself.
    return date ? date->seconds : 0;
}

void WFQShortcut::setLastUsedDate(double date)
{
    record_->set("lastUsedDate", plat::Value(plat::Value::Date{date}));
}

std::optional<std::string> WFQShortcut::bundleIdentifier() const
{
    return optionalString(record_->get("bundleIdentifier"));
}

void WFQShortcut::setBundleIdentifier(const std::optional<std::string>& bundleIdentifier)
{
    // An empty optional stores a default-constructed Value rather than an empty string.
    record_->set("bundleIdentifier", bundleIdentifier ? plat::Value(*bundleIdentifier) : plat::Value());
}

std::optional<std::string> WFQShortcut::title() const
{
    return optionalString(record_->get("title"));
}

void WFQShortcut::setTitle(const std::string& title)
{
    record_->set("title", plat::Value(title));
}

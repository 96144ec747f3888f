/*
 * Reads an update feed into a list of release items and picks the newest release above a given
 * build. Parsing walks the item elements of the rss channel. For each item it reads a value from
 * the enclosure's attributes first and from the item's child elements second. Items whose build is
 * missing or too long are dropped and counted, and one summary line is logged. bestUpdate then
 * compares the builds with compareVersions.
 */
#include "Platform/Updates/Appcast.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Updates/VersionComparison.h"

#include <pugixml.hpp>

namespace plat::upd {

namespace {

constexpr char kVersion[] = "sparkle:version";
constexpr char kShortVersion[] = "sparkle:shortVersionString";

// An attribute of the enclosure, else a child element of the item with that name.
std::string itemValue(const pugi::xml_node& item, const char* name)
{
    // In pugixml a missing attribute or child tests false, and its text reads as an empty string,
    // so an absent value comes back empty instead of failing.
    if (auto attribute = item.child("enclosure").attribute(name))
        return attribute.value();
    return item.child(name).text().get();
}

void fail(std::string* error, std::string reason)
{
    // A null error pointer means the caller wants no reason.
    if (error)
        *error = std::move(reason);
}

} // namespace

std::optional<AppcastItem> Appcast::bestUpdate(const std::string& currentVersion) const
{
    const AppcastItem* best = nullptr;
    for (const auto& item : items) {
        // The item must be strictly newer than both the running build and the best so far, so
        // among equal builds the first one in the feed wins. An empty list, or one with no newer
        // build, gives nothing.
        if (compareVersions(item.version, currentVersion) > 0 && (!best || compareVersions(item.version, best->version) > 0))
            best = &item;
    }
    return best ? std::optional<AppcastItem>(*best) : std::nullopt;
}

std::optional<Appcast> Appcast::parse(const std::string& xml, std::string* error)
{
    pugi::xml_document document;
    // No entity expansion beyond XML's own, no external entities: pugixml reads none.
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!parsed) {
        fail(error, std::string("the feed is not well-formed XML (") + parsed.description() + " at byte " +
                        std::to_string(parsed.offset) + ")");
        return std::nullopt;
    }
    const pugi::xml_node channel = document.child("rss").child("channel");
    if (!channel) {
        fail(error, "the feed has no rss channel");
        return std::nullopt;
    }
    Appcast appcast;
    for (const pugi::xml_node& node : channel.children("item")) {
        AppcastItem item;
        item.title = node.child("title").text().get();
        item.version = itemValue(node, kVersion);
        // An empty build and a missing one are treated the same, because itemValue answers both
        // with an empty string.
        if (item.version.empty()) {
            ++appcast.itemsWithoutBuild;
            continue;
        }
        // A build of exactly kMaximumVersionLength bytes is kept; one byte more and the item is
        // skipped.
        if (item.version.size() > kMaximumVersionLength) {
            ++appcast.itemsWithLongBuild;
            continue;
        }
        item.displayVersion = itemValue(node, kShortVersion);
        if (item.displayVersion.empty())
            item.displayVersion = item.version;
        item.downloadURL = node.child("enclosure").attribute("url").value();
        item.releaseNotesURL = node.child("sparkle:releaseNotesLink").text().get();
        item.description = node.child("description").text().get();
        item.date = node.child("pubDate").text().get();
        appcast.items.push_back(std::move(item));
    }
    // The log gets one line however many items were skipped: with 3 kept, 2 without a build and 1
    // too long, it reports 3 skipped of 6 items.
    if (appcast.itemsWithoutBuild + appcast.itemsWithLongBuild > 0)
        Log::warning("Update feed: skipped ", appcast.itemsWithoutBuild + appcast.itemsWithLongBuild, " of ",
                     appcast.items.size() + appcast.itemsWithoutBuild + appcast.itemsWithLongBuild, " items (",
                     appcast.itemsWithoutBuild, " name no build, ", appcast.itemsWithLongBuild,
                     " name a build longer than ", kMaximumVersionLength, " bytes)");
    return appcast;
}

} // namespace plat::upd

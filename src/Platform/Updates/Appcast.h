#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace plat::upd {

// One release that an update feed describes.
struct AppcastItem {
    std::string title;
    std::string version;        // the build, compared with the running one
    std::string displayVersion; // the version shown to people (the build when the feed gives none)
    std::string downloadURL;    // shown, never fetched by the program
    std::string releaseNotesURL;
    std::string description;
    std::string date;
};

// An update feed: an RSS document whose channel's items describe releases, the
// build in `sparkle:version` on the enclosure or the item, the shown version in
// `sparkle:shortVersionString`. Items that name no build, or a build longer than
// `kMaximumVersionLength` bytes, are skipped; a read logs one line that counts
// them, however many there are, so that a hostile feed cannot flood the log.
struct Appcast {
    // Real builds and versions are a few characters; a longer one is not worth comparing.
    static constexpr std::size_t kMaximumVersionLength = 100;

    std::vector<AppcastItem> items; // only items that name a build of a readable length
    std::size_t itemsWithoutBuild = 0;
    std::size_t itemsWithLongBuild = 0;

    // The newest item whose build is newer than `currentVersion`, if any.
    std::optional<AppcastItem> bestUpdate(const std::string& currentVersion) const;

    // Nothing, with the reason in `error`, for text that is not such a feed.
    static std::optional<Appcast> parse(const std::string& xml, std::string* error = nullptr);
};

} // namespace plat::upd

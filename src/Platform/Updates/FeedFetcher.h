#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace plat::upd {

struct FeedResponse {
    bool ok = false;
    long status = 0;   // the HTTP status, 0 when no answer came
    std::string body;
    std::string error; // why it failed
};

// Fetches a feed over HTTP or HTTPS (other schemes, also after a redirect, are
// refused). Blocks the calling queue for at most `timeoutSeconds`. A status of
// 400 or more, or a body over `maximumBytes`, is a failure.
FeedResponse fetchFeed(const std::string& url, double timeoutSeconds = 30, std::size_t maximumBytes = 4 << 20);

// `url` with `key=value` pairs added to its query, each part percent-encoded.
std::string urlWithQuery(const std::string& url, const std::vector<std::pair<std::string, std::string>>& query);

// True for an http:// or https:// address with a host.
bool isWebURL(const std::string& url);

} // namespace plat::upd

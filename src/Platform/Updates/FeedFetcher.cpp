/*
 * Fetches an update feed over http or https with libcurl into memory, with limits on size and
 * time, and builds addresses with percent-encoded query parameters. fetchFeed first checks the
 * address with isWebURL. It then runs one transfer whose write callback appends to a Download and
 * stops it at the size cap. The result is a FeedResponse whose error names, in this order of
 * precedence, the cap, the transfer failure or an HTTP error status.
 */
#include "Platform/Updates/FeedFetcher.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <mutex>

namespace plat::upd {

namespace {

struct Download {
    std::string body;
    std::size_t maximumBytes;
    bool tooLarge = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* context)
{
    auto* download = static_cast<Download*>(context);
    const std::size_t bytes = size * count;
    // The cap applies to the whole body: with a 1000-byte cap and 900 bytes held, a 200-byte chunk
    // stops the transfer, while a body of exactly 1000 bytes is accepted.
    if (download->body.size() + bytes > download->maximumBytes) {
        download->tooLarge = true;
        return 0; // stops the transfer
    }
    download->body.append(data, bytes);
    return bytes;
}

void initializeCurlOnce()
{
    static std::once_flag once;
    // libcurl's global setup must run before any handle is made, and call_once stops first fetches
    // running at the same time from doing it twice.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string percentEncoded(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string result;
    for (unsigned char c : text) {
        // Only letters, digits and - . _ ~ pass through unchanged; every other byte becomes %
        // followed by two uppercase hex digits, so a space becomes %20.
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            result += static_cast<char>(c);
        } else {
            result += '%';
            result += hex[c >> 4];
            result += hex[c & 15];
        }
    }
    return result;
}

} // namespace

FeedResponse fetchFeed(const std::string& url, double timeoutSeconds, std::size_t maximumBytes)
{
    FeedResponse response;
    if (!isWebURL(url)) {
        response.error = "not an http or https address: " + url;
        return response;
    }
    initializeCurlOnce();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        response.error = "could not start a transfer";
        return response;
    }
    Download download{{}, maximumBytes};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    // The timeout is truncated to whole milliseconds: 2.5 seconds gives 2500.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Wayfold update check");
    const CURLcode result = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    // This is checked first because a refused chunk makes curl_easy_perform report a write error,
    // which would otherwise hide the size cap as the reason.
    if (download.tooLarge) {
        response.error = "the feed is larger than " + std::to_string(maximumBytes) + " bytes";
    } else if (result != CURLE_OK) {
        response.error = curl_easy_strerror(result);
    } else if (response.status >= 400) {
        response.error = "the server answered HTTP " + std::to_string(response.status);
    } else {
        response.ok = true;
        response.body = std::move(download.body);
    }
    return response;
}

std::string urlWithQuery(const std::string& url, const std::vector<std::pair<std::string, std::string>>& query)
{
    if (query.empty())
        return url;
    std::string result = url;
    const std::size_t fragment = result.find('#');
    std::string tail = fragment == std::string::npos ? "" : result.substr(fragment);
    result = result.substr(0, fragment);
    char separator = result.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [key, value] : query) {
        result += separator;
        result += percentEncoded(key) + "=" + percentEncoded(value);
        separator = '&';
    }
    return result + tail;
}

bool isWebURL(const std::string& url)
{
    for (const char* scheme : {"http://", "https://"}) {
        const std::string prefix = scheme;
        if (url.size() > prefix.size() && url.compare(0, prefix.size(), prefix) == 0 &&
            url.find_first_of("/?#", prefix.size()) != prefix.size())
            return url.find_first_of(" \t\r\n") == std::string::npos;
    }
    return false;
}

} // namespace plat::upd

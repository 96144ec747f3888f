#pragma once

// An HTTP server on 127.0.0.1 that serves one update feed and records the
// requests it gets. Header-only: only the test folders that serve feeds link
// cpp-httplib.

#include <httplib.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace wftest {

class LoopbackFeedServer {
public:
    static constexpr char kPath[] = "/appcast.xml";

    LoopbackFeedServer()
    {
        server_.Get(kPath, [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            ++requestCount_;
            lastQuery_.clear();
            for (const auto& [key, value] : request.params)
                lastQuery_[key] = value;
            response.status = status_;
            response.set_content(body_, "application/rss+xml");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ < 0)
            return; // every request then fails, and the test with it
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // A stop before the accept loop runs would be lost, and the join would wait forever.
        while (!server_.is_running())
            std::this_thread::yield();
    }

    ~LoopbackFeedServer()
    {
        server_.stop();
        if (thread_.joinable())
            thread_.join();
    }

    LoopbackFeedServer(const LoopbackFeedServer&) = delete;
    LoopbackFeedServer& operator=(const LoopbackFeedServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + kPath; }

    void serve(std::string body, int status = 200)
    {
        std::lock_guard lock(mutex_);
        body_ = std::move(body);
        status_ = status;
    }

    int requestCount() const
    {
        std::lock_guard lock(mutex_);
        return requestCount_;
    }

    // The query parameters of the last request, decoded.
    std::map<std::string, std::string> lastQuery() const
    {
        std::lock_guard lock(mutex_);
        return lastQuery_;
    }

private:
    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string body_;
    int status_ = 200;
    int requestCount_ = 0;
    std::map<std::string, std::string> lastQuery_;
};

// An appcast with one item per (build, shown version).
inline std::string appcastXml(std::initializer_list<std::pair<const char*, const char*>> releases)
{
    std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel><title>Wayfold</title>)";
    for (const auto& [build, shown] : releases) {
        xml += std::string("<item><title>Version ") + shown + "</title><pubDate>Mon, 14 Dec 2026 10:00:00 +0000</pubDate>"
               "<sparkle:releaseNotesLink>https://wayfold.example/notes/" + shown + ".html</sparkle:releaseNotesLink>"
               "<enclosure url=\"https://wayfold.example/Wayfold-" + shown + ".zip\" sparkle:version=\"" + build +
               "\" sparkle:shortVersionString=\"" + shown + "\" length=\"1024\" type=\"application/octet-stream\"/></item>";
    }
    return xml + "</channel></rss>";
}

} // namespace wftest

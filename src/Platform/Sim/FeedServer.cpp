/*
 * Runs a local HTTP server for one feed path on a port the system picks, accepting on its own
 * thread from construction until destruction. Each GET of that path counts the request, replaces
 * the remembered query with its parameters and answers with the body and status last given to
 * serve. All of this happens under one mutex shared with the accessors. appcast builds such a body
 * from release pairs.
 */
#include "Platform/Sim/FeedServer.h"

#include <httplib.h>

#include <thread>

namespace plat::sim {

namespace {
// The only path served, and url() appends it as well.
constexpr char kPath[] = "/appcast.xml";
} // namespace

struct FeedServer::Server {
    httplib::Server http;
    // -1 until bound, and stays -1 when binding fails.
    int port = -1;
    std::thread thread;
};

FeedServer::FeedServer() : server_(std::make_unique<Server>())
{
    // Runs on the server thread, so every field it touches is read and written under mutex_.
    server_->http.Get(kPath, [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex_);
        ++requestCount_;
        lastQuery_.clear();
        // Only the latest request's parameters are kept; when one query repeats a key, the last
        // value wins.
        for (const auto& [key, value] : request.params)
            lastQuery_[key] = value;
        response.status = status_;
        response.set_content(body_, "application/rss+xml");
    });
    server_->port = server_->http.bind_to_any_port("127.0.0.1");
    if (server_->port < 0)
        return; // every request then fails to connect
    // listen_after_bind stays in the accept loop until stop() is called.
    server_->thread = std::thread([this] { server_->http.listen_after_bind(); });
    // A stop before the accept loop runs would be lost, and the join would wait forever.
    while (!server_->http.is_running())
        std::this_thread::yield();
}

FeedServer::~FeedServer()
{
    // Stop before join, or the join would wait on the accept loop.
    server_->http.stop();
    if (server_->thread.joinable())
        server_->thread.join();
}

std::string FeedServer::url() const
{
    return "http://127.0.0.1:" + std::to_string(server_->port) + kPath;
}

void FeedServer::serve(std::string body, int status)
{
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
    status_ = status;
}

int FeedServer::requestCount() const
{
    std::lock_guard lock(mutex_);
    return requestCount_;
}

std::map<std::string, std::string> FeedServer::lastQuery() const
{
    std::lock_guard lock(mutex_);
    return lastQuery_;
}

std::string FeedServer::appcast(const std::vector<std::pair<std::string, std::string>>& releases)
{
    std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel><title>Wayfold</title>)";
    // Each pair makes one item: the shown version fills the title, links and short version string,
    // and the build fills the version attribute; an empty list gives a channel with only its
    // title.
    for (const auto& [build, shown] : releases) {
        xml += "<item><title>Version " + shown + "</title><pubDate>Mon, 14 Dec 2026 10:00:00 +0000</pubDate>"
               "<sparkle:releaseNotesLink>https://wayfold.example/notes/" + shown + ".html</sparkle:releaseNotesLink>"
               "<enclosure url=\"https://wayfold.example/Wayfold-" + shown + ".zip\" sparkle:version=\"" + build +
               "\" sparkle:shortVersionString=\"" + shown + "\" length=\"1024\" type=\"application/octet-stream\"/></item>";
    }
    return xml + "</channel></rss>";
}

} // namespace plat::sim

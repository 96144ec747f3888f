#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace plat::sim {

// The maker's update feed in the simulated world: an HTTP server on 127.0.0.1
// (never another interface) that serves one feed and records the requests.
class FeedServer {
public:
    FeedServer();
    ~FeedServer();
    FeedServer(const FeedServer&) = delete;
    FeedServer& operator=(const FeedServer&) = delete;

    // "http://127.0.0.1:<port>/appcast.xml".
    std::string url() const;
    void serve(std::string body, int status = 200);
    int requestCount() const;
    // The query parameters of the last request, decoded.
    std::map<std::string, std::string> lastQuery() const;

    // An update feed with one release per (build, shown version).
    static std::string appcast(const std::vector<std::pair<std::string, std::string>>& releases);

private:
    struct Server;
    std::unique_ptr<Server> server_;
    mutable std::mutex mutex_;
    std::string body_;
    int status_ = 200;
    int requestCount_ = 0;
    std::map<std::string, std::string> lastQuery_;
};

} // namespace plat::sim

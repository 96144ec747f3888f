#pragma once

#include "Platform/Foundation/Timer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat::ui {

// Watches folders (inotify) and calls back on the main queue when something in
// one of them is created, deleted, moved or renamed, or the folder itself is.
// The kernel queues the changes as they happen; the watcher reads them every
// `kPollInterval` seconds of the main run loop, so the callback may come up to
// that late and folds a burst into one call.
class FileSystemWatcher {
public:
    static constexpr double kPollInterval = 0.5;
    using Callback = std::function<void()>;

    FileSystemWatcher(std::vector<std::string> folders, Callback callback);
    ~FileSystemWatcher();
    FileSystemWatcher(const FileSystemWatcher&) = delete;
    FileSystemWatcher& operator=(const FileSystemWatcher&) = delete;

    // Starts watching; false (logged) when no folder could be watched.
    bool start();
    void stop();
    // Reads what the kernel queued and calls back once when there was a change.
    void poll();

private:
    std::vector<std::string> folders_;
    Callback callback_;
    int descriptor_ = -1;
    std::shared_ptr<Timer> timer_;
};

} // namespace plat::ui

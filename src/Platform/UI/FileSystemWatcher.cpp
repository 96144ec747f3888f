/*
 * Watches folders through one non-blocking inotify descriptor that a repeating main-loop timer
 * drains. start releases any earlier session, adds a watch per folder and schedules the timer;
 * poll reads everything queued and calls back once per non-empty drain; stop invalidates the timer
 * before closing the descriptor.
 */
#include "Platform/UI/FileSystemWatcher.h"

#include "Platform/Foundation/Log.h"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace plat::ui {

FileSystemWatcher::FileSystemWatcher(std::vector<std::string> folders, Callback callback)
    : folders_(std::move(folders)), callback_(std::move(callback))
{
}

FileSystemWatcher::~FileSystemWatcher() { stop(); }

bool FileSystemWatcher::start()
{
    // Calling start again is allowed: the earlier timer and descriptor are released first.
    stop();
    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0) {
        Log::error("File watcher: inotify unavailable: ", std::strerror(errno));
        return false;
    }
    constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                       IN_MOVE_SELF | IN_ATTRIB;
    int watched = 0;
    for (const auto& folder : folders_) {
        // IN_ONLYDIR makes a path that is not a folder fail here instead of being watched as a
        // file.
        if (inotify_add_watch(descriptor_, folder.c_str(), kChanges | IN_ONLYDIR) >= 0)
            ++watched;
        else
            Log::warning("File watcher: cannot watch ", folder, ": ", std::strerror(errno));
    }
    if (watched == 0) {
        stop();
        return false;
    }
    // `stop`, which destruction runs, invalidates the timer before the watcher goes.
    timer_ = Timer::scheduled(kPollInterval, true, [this](Timer&) { poll(); });
    return true;
}

void FileSystemWatcher::stop()
{
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

void FileSystemWatcher::poll()
{
    if (descriptor_ < 0)
        return;
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    for (;;) {
        const ssize_t length = ::read(descriptor_, buffer, sizeof buffer);
        // The descriptor is non-blocking, so an empty queue ends the loop instead of waiting; the
        // events themselves are not examined.
        if (length <= 0)
            break;
        changed = true;
    }
    if (changed && callback_)
        callback_();
}

} // namespace plat::ui

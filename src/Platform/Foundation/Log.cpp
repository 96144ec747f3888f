/*
 * Fans each log entry out to the sinks registered with Log, or to stderr when none are registered.
 * Each entry carries the writer's lane label and a timestamp from the current context's clock. The
 * sink list lives in one process-wide static under its own mutex. CapturingLogSink keeps its
 * entries behind a second mutex, so tests can read them while other threads write.
 */
#include "Platform/Foundation/Log.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Executor.h"

#include <algorithm>
#include <cstdio>

namespace plat {

namespace {

struct Sinks {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> list;
};

Sinks& sinks()
{
    // Built on first use, and the language makes that first construction thread-safe.
    static Sinks instance;
    return instance;
}

const char* levelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

} // namespace

void CapturingLogSink::write(const LogEntry& entry)
{
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
}

std::vector<LogEntry> CapturingLogSink::entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

bool CapturingLogSink::contains(const std::string& fragment) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& entry) { return entry.message.find(fragment) != std::string::npos; });
}

void CapturingLogSink::clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Log::write(LogLevel level, std::string message)
{
    Lane* lane = Executor::currentLane();
    Context* context = Context::currentOrNull();
    const double timestamp = context ? context->clock().absoluteTime() : SystemClock().absoluteTime();
    LogEntry entry{level, lane ? lane->label() : std::string("thread"), std::move(message), timestamp};
    std::vector<std::shared_ptr<LogSink>> targets;
    {
        std::lock_guard lock(sinks().mutex);
        targets = sinks().list;
    }
    if (targets.empty()) {
        // Debug and info lines are dropped here.
        if (level >= LogLevel::Warning)
            std::fprintf(stderr, "[%s] %s: %s\n", levelName(level), entry.queueLabel.c_str(), entry.message.c_str());
        return;
    }
    for (auto& sink : targets)
        sink->write(entry);
}

void Log::addSink(std::shared_ptr<LogSink> sink)
{
    std::lock_guard lock(sinks().mutex);
    sinks().list.push_back(std::move(sink));
}

void Log::removeSink(const std::shared_ptr<LogSink>& sink)
{
    std::lock_guard lock(sinks().mutex);
    std::erase(sinks().list, sink);
}

} // namespace plat

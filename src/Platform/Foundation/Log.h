#pragma once

#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace plat {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string queueLabel; // the lane the line was written from
    std::string message;
    double timestamp = 0; // when it was written: seconds since 2001-01-01 UTC (`Clock::absoluteTime`)
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& entry) = 0;
};

// Keeps every line, for tests to read.
class CapturingLogSink final : public LogSink {
public:
    void write(const LogEntry& entry) override;
    std::vector<LogEntry> entries() const;
    bool contains(const std::string& fragment) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

// Turns an entry into the text of one line (without its line break).
class LogFormatter {
public:
    virtual ~LogFormatter() = default;
    virtual std::string formatLogMessage(const LogEntry& entry) = 0;
};

// The process's log. Entries are stamped with the current context's clock (the
// system clock outside any context). With no sink installed, warnings and errors go to stderr.
class Log {
public:
    static void write(LogLevel level, std::string message);
    static void addSink(std::shared_ptr<LogSink> sink);
    static void removeSink(const std::shared_ptr<LogSink>& sink);

    template <class... Parts> static void debug(const Parts&... parts) { write(LogLevel::Debug, concat(parts...)); }
    template <class... Parts> static void info(const Parts&... parts) { write(LogLevel::Info, concat(parts...)); }
    template <class... Parts> static void warning(const Parts&... parts) { write(LogLevel::Warning, concat(parts...)); }
    template <class... Parts> static void error(const Parts&... parts) { write(LogLevel::Error, concat(parts...)); }

    template <class... Parts> static std::string concat(const Parts&... parts)
    {
        std::ostringstream out;
        (out << ... << parts);
        return out.str();
    }
};

// Installs a capturing sink for the lifetime of the object (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture() : sink_(std::make_shared<CapturingLogSink>()) { Log::addSink(sink_); }
    ~ScopedLogCapture() { Log::removeSink(sink_); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CapturingLogSink& sink() { return *sink_; }

private:
    std::shared_ptr<CapturingLogSink> sink_;
};

} // namespace plat

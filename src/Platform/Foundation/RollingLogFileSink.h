#pragma once

#include "Platform/Foundation/Log.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace spdlog {
class logger;
} // namespace spdlog

namespace plat {

// How log files are named, rolled and kept.
struct LogFileRolling {
    std::filesystem::path folder;
    std::string baseName;                            // "<baseName> yyyy-MM-dd HH-mm.log"
    std::uintmax_t maximumFileSize = 1024 * 1024;    // a file is rolled once it reaches this size
    double rollingFrequency = 24 * 60 * 60;          // ... or this age in seconds
    std::size_t maximumNumberOfLogFiles = 5;         // files kept, the current one included
    std::uintmax_t logFilesDiskQuota = 20 * 1024 * 1024; // bytes the kept files may hold together
};

// Writes each entry as one line, made by `formatter`, to rolling files in a
// folder (spdlog does the writing). Time is the entries' own: a file's age is
// measured from the time of its first entry to that of the entry being written.
// When a new file starts, the newest files stay, as many as the count and the
// quota allow (the current one always); older ones are deleted. Two files
// started within one minute get " (2)", " (3)", ... before ".log", so their
// names never collide.
class RollingLogFileSink final : public LogSink {
public:
    RollingLogFileSink(LogFileRolling rolling, std::shared_ptr<LogFormatter> formatter);
    ~RollingLogFileSink() override;
    RollingLogFileSink(const RollingLogFileSink&) = delete;
    RollingLogFileSink& operator=(const RollingLogFileSink&) = delete;

    void write(const LogEntry& entry) override;

    const LogFileRolling& rolling() const { return rolling_; }
    // The file being written (empty before the first entry).
    std::filesystem::path currentFilePath() const;
    // This sink's files in the folder, oldest first.
    std::vector<std::filesystem::path> logFiles() const;

private:
    class FileSink;

    LogFileRolling rolling_;
    std::shared_ptr<LogFormatter> formatter_;
    std::shared_ptr<FileSink> fileSink_;
    std::shared_ptr<spdlog::logger> logger_;
};

} // namespace plat

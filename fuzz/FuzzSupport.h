#pragma once

// What every fuzzer shares: a log that stays quiet (readers log every bad input),
// a scratch folder in memory, and the check that stops the run when a reader
// accepts data it cannot give back unchanged.

#include "Platform/Foundation/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace wffuzz {

class QuietLog final : public plat::LogSink {
public:
    void write(const plat::LogEntry&) override {}
};

inline void quietLog()
{
    static bool installed = [] {
        plat::Log::addSink(std::make_shared<QuietLog>());
        return true;
    }();
    (void)installed;
}

// A folder of this process's own, on a memory file system when there is one.
inline const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = [] {
        std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        auto path = base / ("wayfold-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

inline void emptyScratchFolder()
{
    for (auto& entry : std::filesystem::directory_iterator(scratchFolder()))
        std::filesystem::remove_all(entry.path());
}

inline void writeFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// A reader accepted an input but what it read does not survive its own writer.
[[noreturn]] inline void acceptedGarbage(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

} // namespace wffuzz

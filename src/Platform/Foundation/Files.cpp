/*
 * Reads the program's input files with a size limit, finds a free name to move a damaged file
 * aside to, and writes byte counts in whole units. readInputFile opens the file with POSIX calls,
 * checks the type and size of the open descriptor, and then reads 64 KiB chunks until end of file.
 * Every path closes the descriptor, and the size limit is worded by describeSize.
 */
#include "Platform/Foundation/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

std::optional<std::string> readInputFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& error)
{
    // Non-blocking, so that opening a FIFO without a writer cannot hang; the type
    // is checked on the open file itself, so it cannot change in between.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    // Each early return after a successful open goes through fail, so the descriptor is closed and
    // `error` is set together.
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        error = std::move(reason);
        ::close(fd);
        return std::nullopt;
    };
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
    if (!S_ISREG(status.st_mode))
        return fail("is not a regular file");
    // The size check comes before any read: with maxBytes 8388608 and st_size 8388609, the call
    // fails with "is larger than 8 MiB".
    if (static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        return fail("is larger than " + describeSize(maxBytes));
    std::string text;
    text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried, not reported as a failure.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(std::string("cannot be read (") + std::strerror(errno) + ")");
        if (n == 0)
            break;
        // The limit is checked again on each chunk, so a file that grows after fstat is still
        // refused before `text` exceeds maxBytes.
        if (text.size() + std::size_t(n) > maxBytes) // grew while being read
            return fail("is larger than " + describeSize(maxBytes));
        text.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return text;
}

std::filesystem::path unusedAsidePath(const std::filesystem::path& file, const std::string& suffix)
{
    std::error_code error;
    for (int attempt = 1;; ++attempt) {
        std::filesystem::path aside = file;
        aside += attempt == 1 ? suffix : suffix + "-" + std::to_string(attempt);
        // symlink_status does not follow links, so a dangling symbolic link counts as a taken
        // name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, error)))
            return aside;
    }
}

std::string describeSize(std::size_t bytes)
{
    // Only exact multiples use a larger unit: 8388608 gives "8 MiB", 524288 gives "512 KiB", and
    // 1536 gives "1536 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

} // namespace plat

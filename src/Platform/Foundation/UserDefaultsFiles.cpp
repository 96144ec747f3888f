#include "Platform/Foundation/UserDefaultsFiles.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Files.h"
#include "Platform/Foundation/JsonCoding.h"
#include "Platform/Foundation/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat::defaultsfiles {

namespace fs = std::filesystem;

namespace {

// Change times are taken within this many seconds of the reference date (about a
// hundred years either way; earlier versions read the same bound).
constexpr double kTimeBound = 4.0e9;
// How much later than a run's previous change its next one is at least.
constexpr double kChangeTimeStep = 1e-6;

bool writeAll(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += std::size_t(n);
    }
    return true;
}

// Which file is at `path` now: its inode and change time (a write replaces it).
std::pair<ino_t, std::int64_t> fileIdentity(const fs::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {0, 0};
    return {status.st_ino, std::int64_t(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec};
}

// When the file at `path` was last modified.
ChangeTime modificationTime(const fs::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return ChangeTime::accepted(double(status.st_mtim.tv_sec) + double(status.st_mtim.tv_nsec) / 1e9 -
                                kUnixSecondsAtReferenceDate);
}

// The regular files next to `file` named "<file name><infix>" and six letters
// and digits (mkostemp's), and nothing else.
std::vector<fs::path> uniquelyNamedFiles(const fs::path& file, const std::string& infix)
{
    const std::string prefix = file.filename().string() + infix;
    auto matches = [&](const fs::directory_entry& entry) {
        const std::string name = entry.path().filename().string();
        std::error_code error;
        return name.size() == prefix.size() + 6 && name.starts_with(prefix) &&
               std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                           [](unsigned char c) { return std::isalnum(c); }) &&
               entry.is_regular_file(error) && !entry.is_symlink(error);
    };
    std::error_code error;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(file.parent_path(), error), end; !error && it != end; it.increment(error)) {
        if (matches(*it))
            found.push_back(it->path());
    }
    return found;
}

// True when a writer holds its lock on the temporary file at `path` now.
bool isBeingWritten(const fs::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

// The changes a pending file holds; nothing when it is not a file of pending
// changes. A value that does not decode is left out alone (`leftOut`).
std::optional<Changes> decodePendingFile(const jsoncoding::Json& pending, ChangeTime untimed, bool& leftOut)
{
    auto values = pending.is_object() ? pending.find("values") : pending.end();
    auto removed = pending.is_object() ? pending.find("removed") : pending.end();
    if (values == pending.end() || !values->is_object() || removed == pending.end() || !removed->is_array() ||
        !std::all_of(removed->begin(), removed->end(), [](auto& key) { return key.is_string(); }))
        return std::nullopt;
    const ChangeTimes times = decodeChangeTimes(pending);
    const ChangeTimes replaced = decodeChangeTimes(pending, "replaced");
    auto changeOf = [&](const std::string& key, std::optional<Value> value) {
        auto time = times.find(key);
        auto over = replaced.find(key);
        return Change{std::move(value), time == times.end() ? untimed : time->second,
                      over == replaced.end() ? ChangeTime() : over->second};
    };
    Changes changes;
    for (auto& key : *removed)
        changes.insert_or_assign(key.get<std::string>(), changeOf(key.get<std::string>(), std::nullopt));
    for (auto& [key, value] : values->items()) {
        if (auto decoded = jsoncoding::decodeValue(value))
            changes.insert_or_assign(key, changeOf(key, std::move(*decoded)));
        else
            leftOut = true;
    }
    return changes;
}

} // namespace

bool isNewerFile(const jsoncoding::Json& root)
{
    auto version = root.find("version");
    return version != root.end() && version->is_number() && version->get<double>() > kFileVersion;
}

ChangeTime ChangeTime::accepted(double seconds)
{
    // A time no clock gives (damaged, or written by hand) is no time.
    return std::abs(seconds) < kTimeBound ? ChangeTime(seconds) : ChangeTime(); // false for NaN too
}

ChangeTime ChangeTime::fromJson(const jsoncoding::Json& node)
{
    return node.is_number() ? accepted(node.get<double>()) : ChangeTime();
}

ChangeTime ChangeTime::stamp(double now, ChangeTime previous)
{
    const double latest = std::nextafter(kTimeBound, 0.0);
    const double time = previous.isNone() ? now : std::max(now, previous.seconds() + kChangeTimeStep);
    return ChangeTime(std::clamp(time, -latest, latest));
}

bool landsOn(const Change& change, ChangeTime current)
{
    return change.replaced == current || change.time > current;
}

void keepNewer(Changes& changes, const std::string& key, Change change)
{
    auto [found, isNew] = changes.try_emplace(key, change);
    Change& kept = found->second;
    if (isNew)
        return;
    if (change.replaced == kept.time) // made after it: the two are one change
        kept = Change{std::move(change.value), change.time, kept.replaced};
    else if (kept.replaced == change.time)
        kept.replaced = change.replaced;
    else if (change.time > kept.time)
        kept = std::move(change);
}

ChangeTimes decodeChangeTimes(const jsoncoding::Json& root, const char* member)
{
    ChangeTimes times;
    auto changed = root.is_object() ? root.find(member) : root.end();
    if (changed == root.end() || !changed->is_object())
        return times;
    for (auto& [key, node] : changed->items()) {
        if (ChangeTime time = ChangeTime::fromJson(node); !time.isNone())
            times.emplace_hint(times.end(), key, time);
    }
    return times;
}

jsoncoding::Json encodeChangeTimes(const ChangeTimes& times)
{
    jsoncoding::Json object = jsoncoding::Json::object();
    jsoncoding::reserveMembers(object, times.size());
    for (auto& [key, time] : times) {
        if (!time.isNone())
            jsoncoding::appendNewMember(object, key, time.seconds()); // a map's keys: each once
    }
    return object;
}

FileLock::FileLock(const fs::path& path, LockWait wait, const fs::path& written, const LockPause& pause)
{
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    // Short pauses: a live writer holds the lock for a few milliseconds.
    static constexpr int kPausesMs[] = {1, 2, 5, 10};
    const int quietBoundMs = static_cast<int>(wait.quiet * 1000);
    const int limitMs = static_cast<int>(wait.limit * 1000);
    auto identity = fileIdentity(written);
    for (int attempt = 0, quietMs = 0, waitedMs = 0;; ++attempt) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
            return;
        const int failure = errno;
        if (failure == EINTR)
            continue;
        if (auto now = fileIdentity(written); now != identity) {
            identity = now; // another writer got through: it is alive, keep waiting
            quietMs = 0;
        }
        if (failure != EWOULDBLOCK || quietMs >= quietBoundMs || waitedMs >= limitMs) {
            busy_ = failure == EWOULDBLOCK;
            error_ = busy_ ? "held by another process" : std::strerror(failure);
            ::close(fd_);
            fd_ = -1;
            return;
        }
        const int pauseMs = std::min({kPausesMs[std::min<std::size_t>(attempt, std::size(kPausesMs) - 1)],
                                      quietBoundMs - quietMs, limitMs - waitedMs});
        pause(pauseMs);
        quietMs += pauseMs;
        waitedMs += pauseMs;
    }
}

FileLock::~FileLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

TemporaryFile::TemporaryFile(const fs::path& file, const std::string& text) : path_(file.string() + ".tmp-XXXXXX")
{
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        reason_ = std::strerror(errno);
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 || !writeAll(fd_, text) || ::fsync(fd_) != 0) {
        reason_ = std::strerror(errno);
        discard();
    }
}

bool TemporaryFile::moveTo(const fs::path& target, bool replace)
{
    const bool moved =
        replace ? ::rename(path_.c_str(), target.c_str()) == 0 : ::link(path_.c_str(), target.c_str()) == 0;
    if (!moved)
        reason_ = std::strerror(errno);
    else if (replace)
        path_.clear(); // nothing left to remove
    discard();
    if (moved) {
        int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) { // so that the new name itself lasts
            ::fsync(folder);
            ::close(folder);
        }
    }
    return moved;
}

void TemporaryFile::discard()
{
    if (fd_ < 0)
        return;
    if (!path_.empty())
        ::unlink(path_.c_str()); // only ever our own temporary file
    ::close(fd_);
    fd_ = -1;
}

bool replaceFile(const fs::path& file, const std::string& text, std::string& reason)
{
    TemporaryFile temporary(file, text);
    if (!temporary.isWritten() || !temporary.moveTo(file, true)) {
        reason = temporary.reason();
        return false;
    }
    return true;
}

// Every writer of the defaults file makes and renames (or removes) its temporary
// file while it holds the lock, and holds a lock on its temporary file while it
// lives; so while the lock is ours, an unlocked temporary file is stale. When
// another writer holds the lock now, they are left for a later start.
void removeStaleTemporaryFiles(const fs::path& file, const fs::path& lockFile)
{
    std::vector<fs::path> stale = uniquelyNamedFiles(file, ".tmp-");
    if (stale.empty())
        return;
    FileLock lock(lockFile, LockWait{}, file, [](int) {});
    if (!lock.isHeld())
        return;
    std::size_t removed = 0;
    std::error_code error;
    for (auto& path : stale)
        removed += !isBeingWritten(path) && fs::remove(path, error) ? 1 : 0;
    if (removed > 0)
        Log::info("UserDefaults: removed ", removed, " temporary file(s) left by interrupted writes of ",
                  file.string());
}

std::optional<fs::path> writePendingFile(const fs::path& file, const Changes& changes, std::string& reason)
{
    jsoncoding::Json values = jsoncoding::Json::object();
    jsoncoding::Json removed = jsoncoding::Json::array();
    ChangeTimes times;
    ChangeTimes replaced;
    for (auto& [key, change] : changes) {
        if (change.value)
            jsoncoding::appendNewMember(values, key, jsoncoding::encodeValue(*change.value)); // a map's keys: each once
        else
            removed.push_back(key);
        times.emplace_hint(times.end(), key, change.time);
        replaced.emplace_hint(replaced.end(), key, change.replaced);
    }
    jsoncoding::Json root{{"version", kFileVersion},
                          {"values", std::move(values)},
                          {"removed", std::move(removed)},
                          {"changed", encodeChangeTimes(times)},
                          {"replaced", encodeChangeTimes(replaced)}};
    const std::string text = jsoncoding::dump(root, 2) + "\n";
    // Made whole under a temporary name, then linked to a name of its own that no
    // other file has: a reader sees it complete or not at all. A temporary file
    // that a start's cleanup took meanwhile is made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        TemporaryFile temporary(file, text);
        fs::path pending = file;
        pending += ".pending-" + temporary.uniqueSuffix();
        if (temporary.isWritten() && temporary.moveTo(pending, false))
            return pending;
        reason = temporary.reason();
    }
    return std::nullopt;
}

Changes readPendingFiles(const fs::path& file, std::vector<fs::path>& read, const PendingTextReader& parse)
{
    Changes changes;
    for (auto& path : uniquelyNamedFiles(file, ".pending-")) {
        std::string reason;
        auto text = readInputFile(path, kMaxFileBytes, reason);
        bool leftOut = false;
        auto pending = text ? parse(*text, leftOut) : jsoncoding::Json(jsoncoding::Json::value_t::discarded);
        if (pending.is_object() && isNewerFile(pending))
            continue; // may hold kinds of values this version cannot read: left for the newer one
        auto fileChanges = decodePendingFile(pending, modificationTime(path), leftOut);
        if (!fileChanges) {
            std::error_code error;
            fs::path aside = unusedAsidePath(path, ".corrupt");
            fs::rename(path, aside, error);
            Log::error("UserDefaults: ", path.string(), " ", text ? "is not a file of pending changes" : reason,
                       error ? "; left where it is" : "; kept as " + aside.string());
            continue;
        }
        // The file is removed once merged: what could not be read is kept in a
        // copy, made once however often the file is read (its name is unique).
        if (const fs::path aside = fs::path(path) += ".corrupt"; leftOut && !fs::exists(aside)) {
            std::error_code error;
            fs::copy_file(path, aside, error);
            Log::warning("UserDefaults: ", path.string(), " holds entries that cannot be read; they are left out",
                         error ? "" : " (the file is kept as " + aside.string() + ")");
        }
        for (auto& [key, change] : *fileChanges)
            keepNewer(changes, key, std::move(change));
        read.push_back(path);
    }
    return changes;
}

} // namespace plat::defaultsfiles

#pragma once

// The files around the defaults file: the lock that writers of it hold, the
// temporary files a write makes whole before renaming, and the pending files in
// which runs that ended under another process's lock keep their changes.
// Internal to the platform layer (`UserDefaults`).

#include "Platform/Foundation/Value.h"

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace plat::defaultsfiles {

// The form of the defaults file and of pending files this version writes.
constexpr int kFileVersion = 1;
// How large a defaults or pending file may be.
constexpr std::size_t kMaxFileBytes = 16u << 20;

// True when a file of that form was written by a newer version.
bool isNewerFile(const nlohmann::ordered_json& root);

// When a setting last changed: seconds since the platform's reference date (also
// for removed settings), or no time (written before times were kept, or a time no
// clock gives), which is older than any time. Every time read, from a file or a modification time, is
// taken by one rule, and every time written is one that rule takes.
class ChangeTime {
public:
    ChangeTime() = default; // no time

    // `seconds` when a clock gives such a time: finite and within about a hundred
    // years of the reference date (past that, a microsecond later is no longer a
    // different time). Anything else is no time.
    static ChangeTime accepted(double seconds);
    // A JSON number taken by that rule; anything else is no time.
    static ChangeTime fromJson(const nlohmann::ordered_json& node);
    // A change made at `now` by a run whose previous change was at `previous`: at
    // `now`, later than `previous` when the clock stands still or went back, and
    // never past the latest time taken.
    static ChangeTime stamp(double now, ChangeTime previous);

    bool isNone() const { return !seconds_; }
    double seconds() const { return *seconds_; }

    friend bool operator==(const ChangeTime&, const ChangeTime&) = default;
    friend auto operator<=>(const ChangeTime& a, const ChangeTime& b) { return a.seconds_ <=> b.seconds_; }

private:
    explicit ChangeTime(double seconds) : seconds_(seconds) {}
    std::optional<double> seconds_;
};
using ChangeTimes = std::map<std::string, ChangeTime>;

// A setting's change: its new value, or nothing when it was removed, when it was
// made and the time of the change it was made over (as the run that made it last
// read the setting). A change lands on the change it was made over, whatever the
// clocks say, and on any change stamped earlier; so merging one twice or out of
// order never undoes a later change, and a time from the future holds back no
// change made after it was read.
struct Change {
    std::optional<Value> value;
    ChangeTime time;
    ChangeTime replaced;
};
using Changes = std::map<std::string, Change>;
// True when `change` lands on a change of its setting made at `current`.
bool landsOn(const Change& change, ChangeTime current);
// Keeps the later of two changes of `key`; one made over the other counts as made
// over what that one was made over.
void keepNewer(Changes& changes, const std::string& key, Change change);

// The "changed" member of a file (or another of its form, such as a pending file's
// "replaced"): a time per setting. Entries that are not times by `ChangeTime`'s
// rule are left out.
ChangeTimes decodeChangeTimes(const nlohmann::ordered_json& root, const char* member = "changed");
// Times that are none are left out.
nlohmann::ordered_json encodeChangeTimes(const ChangeTimes& times);

// The pauses of a wait for the lock, in milliseconds: a real sleep unless set
// (tests pass one that stands in for the other writer).
using LockPause = std::function<void(int milliseconds)>;

// How long a wait for the lock lasts: at most `quiet` seconds after the last sign
// that the holder is alive (it replaced the defaults file), at most `limit` in all.
// No wait at all by default.
struct LockWait {
    double quiet = 0;
    double limit = 0;
};

// An exclusive advisory lock on a file, held for the object's lifetime. Other
// processes writing the same defaults wait for it; closing the file releases it.
// The wait is bounded, so that a process that holds the lock and does nothing
// (hung, stopped or hostile) cannot hang this one; `isBusy()` tells that case
// from other failures.
class FileLock {
public:
    FileLock(const std::filesystem::path& path, LockWait wait, const std::filesystem::path& written,
             const LockPause& pause);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isHeld() const { return fd_ >= 0; }
    bool isBusy() const { return busy_; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    bool busy_ = false;
    std::string error_;
};

// A uniquely named temporary file next to `file` ("<file>.tmp-XXXXXX") holding
// `text`, flushed to the disk. Its writer holds an advisory lock on it until the
// object goes, so that the removal of leftovers can tell it from a dead writer's.
class TemporaryFile {
public:
    TemporaryFile(const std::filesystem::path& file, const std::string& text);
    ~TemporaryFile() { discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isWritten() const { return fd_ >= 0; }
    // The six letters that make the name unique.
    std::string uniqueSuffix() const { return path_.substr(path_.size() - 6); }
    const std::string& reason() const { return reason_; }
    // Moves it to `target` (replacing whatever is there, or never, by a hard link
    // that fails when `target` exists).
    bool moveTo(const std::filesystem::path& target, bool replace);

private:
    void discard();

    std::string path_;
    int fd_ = -1;
    std::string reason_;
};

// Replaces `file` with `text` atomically: a temporary file in the same folder,
// renamed over the old file.
bool replaceFile(const std::filesystem::path& file, const std::string& text, std::string& reason);

// Removes the temporary files that writes killed before their rename left next
// to `file`, when no other writer holds the lock (`lockFile`).
void removeStaleTemporaryFiles(const std::filesystem::path& file, const std::filesystem::path& lockFile);

// Keeps `changes` in a new pending file next to `file` ("<file>.pending-XXXXXX"),
// linked whole under its name; answers its path, or nothing (and why).
std::optional<std::filesystem::path> writePendingFile(const std::filesystem::path& file, const Changes& changes,
                                                      std::string& reason);

// Parses a pending file's text; what cannot be read there costs only the entry
// that holds it, and sets `leftOut`.
using PendingTextReader = std::function<nlohmann::ordered_json(const std::string& text, bool& leftOut)>;

// The changes in the pending files next to `file`, the newest of each setting;
// the files read are answered in `read`, to be removed once the defaults file
// holds them. A newer version's are left for it; one that cannot be read is moved
// aside, and so is a copy of one with entries left out (the rest count). A file
// without times (an older version's) counts as changed when it was last
// modified, a time taken by the same rule as those a file holds.
Changes readPendingFiles(const std::filesystem::path& file, std::vector<std::filesystem::path>& read,
                         const PendingTextReader& parse);

} // namespace plat::defaultsfiles

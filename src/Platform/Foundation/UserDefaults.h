#pragma once

#include "Platform/Foundation/Executor.h"
#include "Platform/Foundation/UserDefaultsFiles.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plat {

// The user's settings: a persistent domain kept in one JSON file, searched before
// a registered domain that only lives in memory. Getters coerce the stored value
// the way the platform does (a bool from a number or "YES"/"NO", an integer from
// a real or a numeric string, ...); a key that is absent, or whose stored value
// cannot be coerced, answers the registered value, then the kind's zero.
//
// Changes reach the file within `kWriteDelay` seconds of the first unsaved change,
// when the defaults go away (the end of the program) and at once on `synchronize`.
// The file is replaced atomically. A file that cannot be read or parsed (or is
// not a regular file, or is larger than `kMaxFileBytes`, or nests deeper than
// `jsoncoding::kMaxNesting`) is moved aside (never overwritten) and the settings
// start from the registered domain. A setting whose text holds a lone UTF-16
// surrogate is left out alone (so is a member of a newer version's file outside
// the settings), with a copy of the file kept aside, and the file is written
// once without it. Temporary files that interrupted writes left are removed
// when the file is opened; a live writer's never are.
//
// Several processes may share the file. Every change is stamped with the time it
// was made (never earlier than a change this object has seen), and the file keeps
// each setting's time beside the values ("changed"). A write holds an advisory
// lock on "<file>.lock" while it reads the file, merges in what this object
// changed since its last write (and only that), and renames a uniquely named
// temporary file over it; afterwards the object also sees the other writers'
// keys. In a merge a change lands only on an older one: per setting the change
// made last wins, whichever process made it and however late it is written.
//
// Another process's lock never stalls the caller for long: while the program
// runs a write tries for at most `kLockTryWait` (not at all while it is already
// waiting), and a held lock postpones it (logged once until it succeeds) to a
// try every `kLockRetryDelay`. Only the last write, when the defaults go away,
// waits longer (see `kLockWait`); the file is never written past the lock: when
// it stays held, that write keeps this run's changes in a pending file of its own
// ("<file>.pending-XXXXXX"). Pending files count from the next start on (they are
// read without the lock); the next write under the lock merges them into the file
// and removes them. A file written by a newer version keeps its version, its
// other members and the values this version cannot read.
class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
public:
    static constexpr double kWriteDelay = 1.0;
    static constexpr std::size_t kMaxFileBytes = defaultsfiles::kMaxFileBytes;
    // How long a write while the program runs waits for another process's lock
    // at most (it runs on the main queue), and how long after a try in vain the
    // next one comes.
    static constexpr double kLockTryWait = 0.1;
    static constexpr double kLockRetryDelay = 1.0;
    // How long the last write waits for the lock after the last sign that the
    // holder is alive (it replaced the file), and how long at most in all.
    static constexpr double kLockWait = 1.0;
    static constexpr double kLockWaitLimit = 5.0;
    // How many left-out keys the log line names.
    static constexpr std::size_t kLeftOutKeysLogged = 10;

    static std::shared_ptr<UserDefaults> create(std::filesystem::path file);
    using LockPause = defaultsfiles::LockPause;
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The current context's defaults, made on first use at `standardFilePath()`.
    static std::shared_ptr<UserDefaults> standard();
    // Makes the current context's defaults use `file` instead; answers false (and
    // changes nothing) when they were already made with another file.
    static bool useStandardFile(const std::filesystem::path& file);
    // defaults.json in the program's settings folder (`configDirectory()`).
    static std::filesystem::path standardFilePath();

    const std::filesystem::path& filePath() const { return file_; }

    // Registered values are a fallback only: they are never written to the file.
    void registerDefaults(const Value::Dictionary& defaults);

    // The stored value, else the registered one, else null.
    Value object(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;
    std::optional<Value::Data> dataForKey(const std::string& key) const;
    std::optional<Value::Array> arrayForKey(const std::string& key) const;
    std::optional<Value::Dictionary> dictionaryForKey(const std::string& key) const;

    // Stores a value; a null value removes the key. A value holding text that is
    // not valid UTF-8 (in a string or a dictionary key) is refused and logged.
    void set(const std::string& key, Value value);
    void remove(const std::string& key);
    // For a stored value its reader cannot use: writes it to a file of its own
    // next to the defaults file ("<file>.<key>.corrupt", in the defaults file's
    // form, never replacing an earlier one) and removes it from the settings.
    // Answers that file, or nothing (the value stays) when nothing is stored under
    // the key or the file cannot be written.
    std::optional<std::filesystem::path> moveValueAside(const std::string& key);

    // Writes unsaved changes now; answers whether the file holds them. When
    // another process holds the lock, they are written later.
    bool synchronize();
    // How long the last write waits for the lock after a sign of the holder
    // (`kLockWait` unless set); the other writes wait no longer than that either.
    void setLockWait(double seconds);
    void setLockPause(LockPause pause);

    // The persistent domain only (what the file holds after the next write).
    Value::Dictionary persistentDomain() const;

private:
    explicit UserDefaults(std::filesystem::path file);

    // What a read left out because its text held a lone surrogate, or its value
    // could not be decoded.
    struct LeftOut {
        std::set<std::string> settings; // keys in "values"
        std::set<std::string> members;  // the file's other members
        bool empty() const { return settings.empty() && members.empty(); }
    };

    // Reads the file and the pending files of earlier runs, and writes the file
    // at once when it holds what must not stay (left-out settings, pending files).
    void load();
    // The file's contents (in `root`) and values; nothing, and why, when it cannot
    // be read or is not a defaults file. What holds a lone surrogate or a value
    // that does not decode is left out of both (and named in `leftOut`) and the
    // rest read.
    std::optional<Value::Dictionary> readStoredFile(nlohmann::ordered_json& root, std::string& reason,
                                                    LeftOut& leftOut) const;
    // The values of a parsed file; nothing when it is not a defaults file. A
    // value of this version's file that does not decode is taken out of `root`.
    std::optional<Value::Dictionary> decodeFile(nlohmann::ordered_json& root, std::string& reason,
                                                LeftOut& leftOut) const;
    void moveAside(const std::string& reason);
    void keepCopyAside(const LeftOut& leftOut);
    // Stamps a change of `key` made now.
    void noteChange(const std::string& key);
    // This object's reading of `key` as a change: its value (or nothing) and time.
    defaultsfiles::Change readingOf(const std::string& key) const;
    void scheduleWrite();
    void scheduleWriteHoldingMutex(double delay);
    // The last write, when the defaults go away, has no later try.
    enum class Occasion { Running, Last };
    defaultsfiles::LockWait lockWaitFor(Occasion occasion) const;
    bool writeLocked(Occasion occasion);
    // Keeps this run's changes in a pending file, for the last write.
    bool keepChangesPending();
    // The file's contents with the pending files (answered in `merged`) and this
    // object's changes merged in, under the lock; their settings in `values`,
    // when each changed in `times`.
    nlohmann::ordered_json mergedRoot(std::vector<std::filesystem::path>& merged, Value::Dictionary& values,
                                      defaultsfiles::ChangeTimes& times);
    // Changes made by this run since its last write.
    bool hasUnsavedChanges() const { return !changedKeys_.empty(); }
    // Work for a write under the lock: this run's changes, the left-out content
    // to mend, pending files to merge.
    bool needsWrite() const { return hasUnsavedChanges() || fileNeedsMending_ || pendingFilesWait_; }
    template <class T, class Coerce> std::optional<T> lookup(const std::string& key, Coerce coerce) const;

    const std::filesystem::path file_;
    const std::filesystem::path lockFile_;
    mutable std::mutex mutex_;
    Value::Dictionary persistent_;
    defaultsfiles::ChangeTimes changeTimes_; // of the settings in `persistent_`, and of removed ones
    double latestChange_ = 0;               // the newest change time seen: a change made now is later
    Value::Dictionary registered_;
    std::set<std::string> changedKeys_; // set or removed since the last write
    bool writeScheduled_ = false;
    bool writesDisabled_ = false;   // the unreadable file could not be moved aside
    bool waitingForLock_ = false;   // a try found the lock held; a later one is scheduled
    bool fileNeedsMending_ = false; // the file holds what was left out
    bool pendingFilesWait_ = false; // other runs' pending files are not in the file yet
    double lockWait_ = kLockWait;
    LockPause lockPause_;
    TaskHandle pendingWrite_;
};

} // namespace plat

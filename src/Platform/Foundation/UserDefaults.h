#pragma once

#include "Platform/Foundation/Clock.h"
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
// was made by the clock (later than this object's previous change), and the file
// keeps each setting's time beside the values ("changed"). A write holds an
// advisory lock on "<file>.lock" while it reads the file, merges in what this
// object changed since its last write (and only that), and renames a uniquely
// named temporary file over it; afterwards the object also sees the other
// writers' keys. In a merge a change lands on the change it was made over and on
// any older one: per setting the change made last wins, whichever process made
// it and however late it is written. A time from the future (a clock ahead, or
// set back since) is compared as it is, but moves no later stamp and holds back
// no change made after it was read.
//
// Another process's lock never stalls the caller for long: while the program
// runs a write waits for it as `kRunningLockWait` says (not at all while it is
// already waiting), and a held lock postpones it (logged once until it
// succeeds) to a try every `kLockRetryDelay`. Only the last write, when the
// defaults go away, waits longer (`kLastLockWait`); the file is never written
// past the lock: when it stays held, that write keeps this run's changes in a
// pending file of its own ("<file>.pending-XXXXXX"). Pending files count from the
// next start on (they are read without the lock, before the file); the next
// write under the lock merges them into the file and removes them. A file written
// by a newer version keeps its version, its other members and the values this
// version cannot read.
class UserDefaults : public std::enable_shared_from_this<UserDefaults> {
public:
    using LockWait = defaultsfiles::LockWait;
    static constexpr double kWriteDelay = 1.0;
    static constexpr std::size_t kMaxFileBytes = defaultsfiles::kMaxFileBytes;
    // A write while the program runs waits briefly for another process's lock (it
    // runs on the main queue); after a try in vain the next one comes this much
    // later, without waiting.
    static constexpr LockWait kRunningLockWait{0.1, 0.1};
    static constexpr double kLockRetryDelay = 1.0;
    // The last write waits a second after each sign that the holder is alive (it
    // replaced the file), five at most in all.
    static constexpr LockWait kLastLockWait{1.0, 5.0};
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
    // How a wait for the lock pauses (a sleep unless set).
    void setLockPause(LockPause pause);
    // The clock changes are stamped by: the current context's unless set (a test
    // gives one run a clock of its own). It must outlive the object.
    void setClock(const Clock& clock);

    // The persistent domain only (what the file holds after the next write).
    Value::Dictionary persistentDomain() const;

private:
    explicit UserDefaults(std::filesystem::path file);

    // What a read left out because its text held a lone surrogate or a number
    // beyond a real's range, or its value could not be decoded.
    struct LeftOut {
        std::set<std::string> settings; // keys in "values"
        std::set<std::string> times;    // keys in "changed"
        std::set<std::string> members;  // the file's other members
        bool empty() const { return settings.empty() && times.empty() && members.empty(); }
    };

    // Reads the pending files of earlier runs and then the file (a merge only adds
    // to the file), and writes the file at once when it holds what must not stay
    // (left-out settings, pending files).
    void load();
    // The file's contents (in `root`) and values; nothing, and why, when it cannot
    // be read or is not a defaults file. What holds a lone surrogate, a number
    // beyond a real's range or a value that does not decode is left out of both
    // (and named in `leftOut`) and the rest read.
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
    // This object's reading of `key` as a change: its value (or nothing), its time
    // and the time of what it replaced when it is a change not written yet.
    defaultsfiles::Change readingOf(const std::string& key) const;
    void scheduleWrite();
    void scheduleWriteHoldingMutex(double delay);
    // The last write, when the defaults go away, has no later try.
    enum class Occasion { Running, Last };
    LockWait lockWaitFor(Occasion occasion) const;
    bool writeLocked(Occasion occasion);
    // Keeps this run's changes in a pending file, for the last write.
    bool keepChangesPending();
    // The file's contents (or, when it is gone, this object's reading) with the
    // pending files (answered in `merged`) and then this object's changes landed
    // on it, under the lock; their settings in `values`, when each changed in
    // `times`.
    nlohmann::ordered_json mergedRoot(std::vector<std::filesystem::path>& merged, Value::Dictionary& values,
                                      defaultsfiles::ChangeTimes& times);
    // Changes made by this run since its last write.
    bool hasUnsavedChanges() const { return !unsaved_.empty(); }
    // Work for a write under the lock: this run's changes, the left-out content
    // to mend, pending files to merge.
    bool needsWrite() const { return hasUnsavedChanges() || fileNeedsMending_ || pendingFilesWait_; }
    template <class T, class Coerce> std::optional<T> lookup(const std::string& key, Coerce coerce) const;

    const std::filesystem::path file_;
    const std::filesystem::path lockFile_;
    mutable std::mutex mutex_;
    Value::Dictionary persistent_;
    defaultsfiles::ChangeTimes changeTimes_; // of the settings in `persistent_`, and of removed ones
    defaultsfiles::ChangeTime lastStamp_;    // of this object's latest change
    const Clock* clock_ = nullptr;           // the current context's when not set
    Value::Dictionary registered_;
    // Set or removed since the last write, each with the time of the change it
    // replaced (as last read).
    defaultsfiles::ChangeTimes unsaved_;
    bool writeScheduled_ = false;
    bool writesDisabled_ = false;   // the unreadable file could not be moved aside
    bool waitingForLock_ = false;   // a try found the lock held; a later one is scheduled
    bool fileNeedsMending_ = false; // the file holds what was left out
    bool pendingFilesWait_ = false; // other runs' pending files are not in the file yet
    LockPause lockPause_;
    TaskHandle pendingWrite_;
};

} // namespace plat

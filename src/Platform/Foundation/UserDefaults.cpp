#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Files.h"
#include "Platform/Foundation/JsonCoding.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace fs = std::filesystem;

namespace {

constexpr int kFileVersion = 1;

std::string trimmed(const std::string& text)
{
    auto begin = text.find_first_not_of(" \t\n\r");
    if (begin == std::string::npos)
        return {};
    auto end = text.find_last_not_of(" \t\n\r");
    return text.substr(begin, end - begin + 1);
}

// A whole string read as a number: integers exactly, anything else as a real.
std::optional<Value> parseNumber(const std::string& text)
{
    std::string number = trimmed(text);
    if (!number.empty() && number[0] == '+')
        number.erase(0, 1);
    const char* first = number.data();
    const char* last = first + number.size();
    if (number.empty())
        return std::nullopt;
    std::int64_t integer = 0;
    if (auto [end, error] = std::from_chars(first, last, integer); error == std::errc() && end == last)
        return Value(integer);
    double real = 0;
    if (auto [end, error] = std::from_chars(first, last, real); error == std::errc() && end == last)
        return Value(real);
    return std::nullopt;
}

std::optional<bool> coerceBool(const Value& value)
{
    double number = 0;
    if (value.numberValue(number))
        return number != 0;
    if (auto* text = value.asString()) {
        std::string word = trimmed(*text);
        if (strcasecmp(word.c_str(), "yes") == 0 || strcasecmp(word.c_str(), "true") == 0)
            return true;
        if (strcasecmp(word.c_str(), "no") == 0 || strcasecmp(word.c_str(), "false") == 0)
            return false;
        if (auto parsed = parseNumber(word); parsed && parsed->numberValue(number))
            return number != 0;
    }
    return std::nullopt;
}

std::optional<double> coerceDouble(const Value& value)
{
    double number = 0;
    if (value.numberValue(number))
        return number;
    if (auto* text = value.asString()) {
        if (auto parsed = parseNumber(*text); parsed && parsed->numberValue(number))
            return number;
    }
    return std::nullopt;
}

std::optional<std::int64_t> coerceInteger(const Value& value)
{
    if (auto* integer = value.asInteger())
        return *integer;
    if (auto* text = value.asString()) {
        if (auto parsed = parseNumber(*text); parsed && parsed->asInteger())
            return *parsed->asInteger();
    }
    auto real = coerceDouble(value);
    if (!real || std::isnan(*real))
        return std::nullopt;
    // Reals truncate toward zero, clamped to the integer range.
    constexpr double kLimit = 9223372036854775807.0;
    if (*real >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    if (*real <= -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(*real);
}

std::optional<std::string> coerceString(const Value& value)
{
    if (auto* text = value.asString())
        return *text;
    if (auto* flag = value.asBool())
        return std::string(*flag ? "1" : "0");
    if (auto* integer = value.asInteger())
        return std::to_string(*integer);
    if (auto* real = value.asReal()) {
        char buffer[64];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *real);
        if (error == std::errc())
            return std::string(buffer, end);
    }
    return std::nullopt;
}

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

// True when a string or dictionary key anywhere in the value is not valid UTF-8.
bool holdsInvalidText(const Value& value)
{
    if (auto* text = value.asString())
        return !text::isValidUtf8(*text);
    if (auto* array = value.asArray())
        return std::any_of(array->begin(), array->end(), holdsInvalidText);
    if (auto* dictionary = value.asDictionary()) {
        return std::any_of(dictionary->begin(), dictionary->end(), [](const auto& entry) {
            return !text::isValidUtf8(entry.first) || holdsInvalidText(entry.second);
        });
    }
    return false;
}

bool isNewerFile(const jsoncoding::Json& root)
{
    auto version = root.find("version");
    return version != root.end() && version->is_number() && version->get<double>() > kFileVersion;
}

// Lone UTF-16 surrogates written as escapes ("\ud800") make the JSON library
// refuse the whole text, and another program may write them. Answers the text
// with each one replaced by `replacement` (an escape), and how many there were.
std::string replacingLoneSurrogates(std::string_view text, std::string_view replacement, int& replaced)
{
    auto codeUnitAt = [&](std::size_t at) -> int { // the value of "\uXXXX" at `at`, else -1
        if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
            return -1;
        unsigned value = 0;
        const char* digits = text.data() + at + 2;
        const auto [end, failure] = std::from_chars(digits, digits + 4, value, 16);
        return failure == std::errc() && end == digits + 4 ? static_cast<int>(value) : -1;
    };
    auto isHigh = [](int unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    auto isLow = [](int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };

    replaced = 0;
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (!inString || c != '\\') {
            if (c == '"')
                inString = !inString;
            out += c;
            ++at;
            continue;
        }
        const int unit = codeUnitAt(at);
        if (isHigh(unit) && isLow(codeUnitAt(at + 6))) { // a whole pair
            out.append(text.substr(at, 12));
            at += 12;
        } else if (isHigh(unit) || isLow(unit)) {
            out.append(replacement);
            ++replaced;
            at += 6;
        } else { // any other escape, kept as it is
            out.append(text.substr(at, 2));
            at += 2;
        }
    }
    return out;
}

// The members of `object` whose value (or name) held a lone surrogate: read twice
// with two different replacements, those are the members that differ.
std::set<std::string> membersReadDifferently(const jsoncoding::Json& object, const jsoncoding::Json& otherReading)
{
    std::unordered_map<std::string_view, const jsoncoding::Json*> other;
    for (auto& [key, value] : otherReading.get_ref<const jsoncoding::Json::object_t&>())
        other.emplace(key, &value);
    std::set<std::string> keys;
    for (auto& [key, value] : object.get_ref<const jsoncoding::Json::object_t&>()) {
        auto found = other.find(key);
        if (found == other.end() || *found->second != value)
            keys.insert(key);
    }
    return keys;
}

// `object` without the members named in `keys`, in one pass (erasing one by one
// shifts the rest each time).
void eraseMembers(jsoncoding::Json& object, const std::set<std::string>& keys)
{
    if (keys.empty())
        return;
    jsoncoding::Json kept = jsoncoding::Json::object();
    auto& members = kept.get_ref<jsoncoding::Json::object_t&>();
    for (auto& [key, value] : object.get_ref<jsoncoding::Json::object_t&>()) {
        if (!keys.contains(key))
            members.Container::emplace_back(key, std::move(value));
    }
    object = std::move(kept);
}

// Which file is at `path` now: its inode and change time (a write replaces it).
std::pair<ino_t, std::int64_t> fileVersion(const fs::path& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {0, 0};
    return {status.st_ino, std::int64_t(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec};
}

// An exclusive advisory lock on a file, held for the object's lifetime. Other
// processes writing the same defaults wait for it; closing the file releases it.
// The wait is bounded, so that a process that holds the lock and does nothing
// (hung, stopped or hostile) cannot hang this one: it lasts while other writers
// make progress (each write replaces `written`), at most `waitSeconds` after the
// last sign of it and `UserDefaults::kLockWaitLimit` in all. `isBusy()` tells
// that case from other failures.
class FileLock {
public:
    FileLock(const fs::path& path, double waitSeconds, const fs::path& written, const UserDefaults::LockPause& pause)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            error_ = std::strerror(errno);
            return;
        }
        // Short pauses: a live writer holds the lock for a few milliseconds.
        static constexpr int kPausesMs[] = {1, 2, 5, 10};
        const int quietBoundMs = static_cast<int>(waitSeconds * 1000);
        const int limitMs = static_cast<int>(UserDefaults::kLockWaitLimit * 1000);
        auto version = fileVersion(written);
        for (int attempt = 0, quietMs = 0, waitedMs = 0;; ++attempt) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
                return;
            const int failure = errno;
            if (failure == EINTR)
                continue;
            if (auto now = fileVersion(written); now != version) {
                version = now; // another writer got through: it is alive, keep waiting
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
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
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
    TemporaryFile(const fs::path& file, const std::string& text) : path_(file.string() + ".tmp-XXXXXX")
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
    ~TemporaryFile() { discard(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool isWritten() const { return fd_ >= 0; }
    // The six letters that make the name unique.
    std::string uniqueSuffix() const { return path_.substr(path_.size() - 6); }
    const std::string& reason() const { return reason_; }
    // Moves it to `target` (replacing whatever is there, or never, by a hard link
    // that fails when `target` exists).
    bool moveTo(const fs::path& target, bool replace)
    {
        const bool moved = replace ? ::rename(path_.c_str(), target.c_str()) == 0
                                   : ::link(path_.c_str(), target.c_str()) == 0;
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

private:
    void discard()
    {
        if (fd_ < 0)
            return;
        if (!path_.empty())
            ::unlink(path_.c_str()); // only ever our own temporary file
        ::close(fd_);
        fd_ = -1;
    }

    std::string path_;
    int fd_ = -1;
    std::string reason_;
};

// Replaces `file` with `text` atomically: a temporary file in the same folder,
// renamed over the old file.
bool replaceFile(const fs::path& file, const std::string& text, std::string& reason)
{
    TemporaryFile temporary(file, text);
    if (!temporary.isWritten() || !temporary.moveTo(file, true)) {
        reason = temporary.reason();
        return false;
    }
    return true;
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

// Changes to the settings in the file: a key's new value, or nothing for a
// removed key.
using Changes = std::map<std::string, std::optional<Value>>;

// Applies `changes` to the values read from the file.
void applyChanges(Value::Dictionary& values, const Changes& changes)
{
    for (auto& [key, value] : changes) {
        if (value)
            values.insert_or_assign(key, *value);
        else
            values.erase(key);
    }
}

// Applies `changes` to the members of `object` in one pass over it; new keys come
// last, in order.
void applyChanges(jsoncoding::Json& object, Changes changes)
{
    auto& members = object.get_ref<jsoncoding::Json::object_t&>();
    std::set<std::string> removed;
    for (auto& [key, value] : members) {
        auto change = changes.find(key);
        if (change == changes.end())
            continue;
        if (change->second)
            value = jsoncoding::encodeValue(*change->second);
        else
            removed.insert(key);
        changes.erase(change);
    }
    eraseMembers(object, removed);
    for (auto& [key, value] : changes) {
        if (value)
            object.get_ref<jsoncoding::Json::object_t&>().emplace_back(key, jsoncoding::encodeValue(*value));
    }
}

// The changes that runs which ended while another process held the lock left in
// pending files next to `file`, the oldest file first; the files are answered in
// `merged`, to be removed once the defaults file holds them. One that cannot be
// read is moved aside.
Changes pendingChanges(const fs::path& file, std::vector<fs::path>& merged)
{
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (auto& path : uniquelyNamedFiles(file, ".pending-")) {
        std::error_code error;
        files.emplace_back(fs::last_write_time(path, error), path);
    }
    std::sort(files.begin(), files.end());
    Changes changes;
    for (auto& [time, path] : files) {
        std::string reason;
        auto text = readInputFile(path, UserDefaults::kMaxFileBytes, reason);
        auto pending = text ? jsoncoding::parse(*text) : jsoncoding::Json(jsoncoding::Json::value_t::discarded);
        if (pending.is_object() && isNewerFile(pending))
            continue; // may hold kinds of values this version cannot read: left for the newer one
        auto values = pending.is_object() ? pending.find("values") : pending.end();
        auto removed = pending.is_object() ? pending.find("removed") : pending.end();
        bool readable = values != pending.end() && values->is_object() && removed != pending.end() &&
                        removed->is_array() &&
                        std::all_of(removed->begin(), removed->end(), [](auto& key) { return key.is_string(); });
        Changes fileChanges;
        if (readable) {
            for (auto& key : *removed)
                fileChanges.insert_or_assign(key.get<std::string>(), std::nullopt);
            for (auto& [key, value] : values->items()) {
                auto decoded = jsoncoding::decodeValue(value);
                if (!decoded) {
                    readable = false;
                    break;
                }
                fileChanges.insert_or_assign(key, std::move(*decoded));
            }
        }
        if (!readable) {
            std::error_code error;
            fs::path aside = unusedAsidePath(path, ".corrupt");
            fs::rename(path, aside, error);
            Log::error("UserDefaults: ", path.string(), " ", text ? "is not a file of pending changes" : reason,
                       error ? "; left where it is" : "; kept as " + aside.string());
            continue;
        }
        for (auto& [key, value] : fileChanges)
            changes.insert_or_assign(key, std::move(value));
        merged.push_back(path);
    }
    return changes;
}

} // namespace

std::shared_ptr<UserDefaults> UserDefaults::create(fs::path file)
{
    // Loaded once shared, so that a write it postpones can be scheduled.
    std::shared_ptr<UserDefaults> defaults(new UserDefaults(std::move(file)));
    std::lock_guard lock(defaults->mutex_);
    defaults->load();
    return defaults;
}

UserDefaults::UserDefaults(fs::path file)
    : file_(std::move(file)),
      lockPause_([](int milliseconds) { ::usleep(static_cast<useconds_t>(milliseconds) * 1000); })
{
}

UserDefaults::~UserDefaults()
{
    std::lock_guard lock(mutex_);
    pendingWrite_.cancel();
    // There is no later write: a lock still held after the wait is not written
    // past (that would lose the holder's change or this one); this run's changes
    // wait in a pending file instead.
    if (hasUnsavedChanges())
        writeLocked(IfLockIsHeld::KeepPending, lockWait_);
}

std::shared_ptr<UserDefaults> UserDefaults::standard()
{
    return Context::current().singleton<UserDefaults>([] { return create(standardFilePath()); });
}

bool UserDefaults::useStandardFile(const fs::path& file)
{
    return Context::current().singleton<UserDefaults>([&] { return create(file); })->filePath() == file;
}

fs::path UserDefaults::standardFilePath()
{
    return fs::path(configDirectory()) / "defaults.json";
}

void UserDefaults::load()
{
    removeStaleTemporaryFiles(); // also those of a first write that never ended
    // An earlier run's last changes, whatever became of the file since.
    rewriteFile_ = !uniquelyNamedFiles(file_, ".pending-").empty();
    std::error_code error;
    if (fs::exists(fs::symlink_status(file_, error))) {
        std::string reason;
        jsoncoding::Json root;
        LeftOut leftOut;
        if (auto values = readStoredFile(root, reason, leftOut)) {
            if (!leftOut.empty())
                rewriteFile_ = true; // the write that leaves them out keeps a copy first
            if (isNewerFile(root))
                Log::warning("UserDefaults: ", file_.string(), " was written by a newer version (",
                             root["version"].dump(), "); what this version cannot read is kept as it is");
            persistent_ = std::move(*values);
        } else {
            moveAside(reason);
        }
    }
    // Written once now: else a run that ends before its first write would find
    // the same left-out settings (and keep another copy) at every start.
    if (rewriteFile_)
        writeLocked(IfLockIsHeld::WriteLater, lockWait_);
}

std::optional<Value::Dictionary> UserDefaults::readStoredFile(jsoncoding::Json& root, std::string& reason,
                                                              LeftOut& leftOut) const
{
    auto text = readInputFile(file_, kMaxFileBytes, reason);
    if (!text)
        return std::nullopt;
    std::string error;
    root = jsoncoding::parse(*text, &error);
    int replaced = 0;
    if (root.is_discarded()) {
        // One bad string costs only the setting (or the member of a newer
        // version's file) that holds it.
        root = jsoncoding::parse(replacingLoneSurrogates(*text, "\\ufffd", replaced));
        auto otherReading = jsoncoding::parse(replacingLoneSurrogates(*text, "\\ufffe", replaced));
        if (replaced > 0 && root.is_object() && otherReading.is_object()) {
            LeftOut bad{{}, membersReadDifferently(root, otherReading)};
            auto values = root.find("values");
            auto otherValues = otherReading.find("values");
            if (bad.members.contains("values") && values != root.end() && values->is_object() &&
                otherValues != otherReading.end() && otherValues->is_object()) {
                bad.members.erase("values");
                bad.settings = membersReadDifferently(*values, *otherValues);
                eraseMembers(*values, bad.settings);
            }
            eraseMembers(root, bad.members);
            leftOut = std::move(bad);
        } else {
            root = jsoncoding::Json(jsoncoding::Json::value_t::discarded);
        }
    }
    if (root.is_discarded()) {
        reason = "is not a defaults file (" + error + ")";
        return std::nullopt;
    }
    return decodeFile(root, reason, leftOut);
}

std::optional<Value::Dictionary> UserDefaults::decodeFile(jsoncoding::Json& root, std::string& reason,
                                                          LeftOut& leftOut) const
{
    auto stored = root.is_object() ? root.find("values") : root.end();
    if (!root.is_object() || stored == root.end() || !stored->is_object()) {
        reason = "is not a defaults file";
        return std::nullopt;
    }
    Value::Dictionary values;
    std::set<std::string> unreadable;
    for (auto& [key, node] : stored->items()) {
        auto value = jsoncoding::decodeValue(node);
        if (!value) {
            // A kind of value from a newer version is left in the file untouched;
            // a damaged one of this version's costs only its own setting.
            if (!isNewerFile(root))
                unreadable.insert(key);
            continue;
        }
        values.emplace_hint(values.end(), key, std::move(*value)); // the file's keys are mostly in order
    }
    eraseMembers(*stored, unreadable);
    leftOut.settings.merge(unreadable);
    return values;
}

void UserDefaults::moveAside(const std::string& reason)
{
    std::error_code error;
    fs::path aside = unusedAsidePath(file_, ".corrupt");
    fs::rename(file_, aside, error);
    if (error) {
        // Keeping the user's file matters more than saving this run's changes.
        Log::error("UserDefaults: ", file_.string(), " ", reason, " and cannot be moved aside (", error.message(),
                   "); settings start from the registered defaults and will not be saved");
        writesDisabled_ = true;
        return;
    }
    Log::error("UserDefaults: ", file_.string(), " ", reason, "; kept as ", aside.string(),
               "; settings start from the registered defaults");
}

// The file stays in use without the settings that could not be read: the write that
// leaves them out first keeps a copy of it as it was. They are not this object's
// changes: a good value another writer stores meanwhile is kept.
void UserDefaults::keepCopyAside(const LeftOut& leftOut)
{
    // The first keys by name, and how many more: a file may hold any number.
    auto named = [](const std::set<std::string>& keys) {
        std::string text;
        std::size_t count = 0;
        for (auto& key : keys) {
            if (count++ == kLeftOutKeysLogged)
                break;
            text += (text.empty() ? "\"" : ", \"") + key + "\"";
        }
        if (keys.size() > kLeftOutKeysLogged)
            text += " and " + std::to_string(keys.size() - kLeftOutKeysLogged) + " more";
        return text;
    };
    std::string where;
    if (!leftOut.settings.empty())
        where = "under " + named(leftOut.settings);
    if (!leftOut.members.empty())
        where += (where.empty() ? "in" : " and in") + std::string(" its member(s) ") + named(leftOut.members);
    std::error_code error;
    fs::path aside = unusedAsidePath(file_, ".corrupt");
    fs::copy_file(file_, aside, error);
    Log::error("UserDefaults: ", file_.string(), " holds what cannot be read ", where,
               error ? "; the file could not be copied aside (" + error.message() + ")" : "; kept as " + aside.string(),
               "; those settings start from the registered defaults");
}

// A write killed between making its temporary file and renaming it leaves the file
// behind. Every writer of the defaults file makes and renames (or removes) its
// temporary file while it holds the lock, and every writer holds a lock on its
// temporary file while it lives; so while this object holds the lock, an
// unlocked one is stale. When another writer holds the lock now, they are left
// for a later start.
void UserDefaults::removeStaleTemporaryFiles()
{
    std::vector<fs::path> stale = uniquelyNamedFiles(file_, ".tmp-");
    if (stale.empty())
        return;
    fs::path lockFile = file_;
    lockFile += ".lock";
    FileLock lock(lockFile, 0, file_, lockPause_);
    if (!lock.isHeld())
        return;
    std::size_t removed = 0;
    std::error_code error;
    for (auto& path : stale)
        removed += !isBeingWritten(path) && fs::remove(path, error) ? 1 : 0;
    if (removed > 0)
        Log::info("UserDefaults: removed ", removed, " temporary file(s) left by interrupted writes of ",
                  file_.string());
}

// The form of a pending file: the changed keys' values and the removed keys.
bool UserDefaults::writePendingFile()
{
    jsoncoding::Json values = jsoncoding::Json::object();
    jsoncoding::Json removed = jsoncoding::Json::array();
    for (const std::string& key : changedKeys_) { // in order, and each once: appended without a search
        auto found = persistent_.find(key);
        if (found == persistent_.end())
            removed.push_back(key);
        else
            values.get_ref<jsoncoding::Json::object_t&>().Container::emplace_back(key,
                                                                                  jsoncoding::encodeValue(found->second));
    }
    jsoncoding::Json root{{"version", kFileVersion}, {"values", std::move(values)}, {"removed", std::move(removed)}};
    const std::string text = jsoncoding::dump(root, 2) + "\n";
    // Made whole under a temporary name, then linked to a name of its own that no
    // other file has: a merge sees it complete or not at all. A temporary file
    // that a start's cleanup took meanwhile is made again.
    std::string reason;
    for (int attempt = 0; attempt < 3; ++attempt) {
        TemporaryFile temporary(file_, text);
        fs::path pending = file_;
        pending += ".pending-" + temporary.uniqueSuffix();
        if (temporary.isWritten() && temporary.moveTo(pending, false)) {
            Log::warning("UserDefaults: ", file_.string(), ".lock is still held by another process; ",
                         "the changes are kept in ", pending.string(), " until the next write");
            return true;
        }
        reason = temporary.reason();
    }
    Log::error("UserDefaults: ", file_.string(), ".lock is still held by another process and the changes ",
               "cannot be kept aside (", reason, "); not written");
    return false;
}

void UserDefaults::registerDefaults(const Value::Dictionary& defaults)
{
    std::lock_guard lock(mutex_);
    for (auto& [key, value] : defaults)
        registered_.insert_or_assign(key, value);
}

template <class T, class Coerce>
std::optional<T> UserDefaults::lookup(const std::string& key, Coerce coerce) const
{
    std::lock_guard lock(mutex_);
    for (auto* domain : {&persistent_, &registered_}) {
        auto found = domain->find(key);
        if (found == domain->end())
            continue;
        if (std::optional<T> coerced = coerce(found->second))
            return coerced;
    }
    return std::nullopt;
}

Value UserDefaults::object(const std::string& key) const
{
    auto any = [](const Value& value) { return std::optional<Value>(value); };
    return lookup<Value>(key, any).value_or(Value());
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    return lookup<bool>(key, coerceBool).value_or(false);
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const
{
    return lookup<std::int64_t>(key, coerceInteger).value_or(0);
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    return lookup<double>(key, coerceDouble).value_or(0.0);
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const
{
    return lookup<std::string>(key, coerceString);
}

std::optional<Value::Data> UserDefaults::dataForKey(const std::string& key) const
{
    return lookup<Value::Data>(key, [](const Value& value) {
        return value.asData() ? std::optional<Value::Data>(*value.asData()) : std::nullopt;
    });
}

std::optional<Value::Array> UserDefaults::arrayForKey(const std::string& key) const
{
    return lookup<Value::Array>(key, [](const Value& value) {
        return value.asArray() ? std::optional<Value::Array>(*value.asArray()) : std::nullopt;
    });
}

std::optional<Value::Dictionary> UserDefaults::dictionaryForKey(const std::string& key) const
{
    return lookup<Value::Dictionary>(key, [](const Value& value) {
        return value.asDictionary() ? std::optional<Value::Dictionary>(*value.asDictionary()) : std::nullopt;
    });
}

void UserDefaults::set(const std::string& key, Value value)
{
    if (!text::isValidUtf8(key) || holdsInvalidText(value)) {
        // Stored, it would read back with replacement characters: a silent change.
        Log::error("UserDefaults: a value holding text that is not valid UTF-8 is not stored",
                   text::isValidUtf8(key) ? " (key \"" + key + "\")" : std::string(" (its key is not valid UTF-8)"));
        return;
    }
    if (value.isNull()) {
        remove(key);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        persistent_.insert_or_assign(key, std::move(value));
        changedKeys_.insert(key);
    }
    scheduleWrite();
}

void UserDefaults::remove(const std::string& key)
{
    {
        std::lock_guard lock(mutex_);
        if (persistent_.erase(key) == 0)
            return;
        changedKeys_.insert(key);
    }
    scheduleWrite();
}

std::optional<fs::path> UserDefaults::moveValueAside(const std::string& key)
{
    std::optional<fs::path> aside;
    {
        std::lock_guard lock(mutex_);
        auto found = persistent_.find(key);
        if (found == persistent_.end())
            return std::nullopt;
        std::string fileKey = key;
        for (char& c : fileKey) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
                c = '_';
        }
        std::error_code ignored;
        fs::create_directories(file_.parent_path(), ignored);
        fs::path path = unusedAsidePath(file_, "." + fileKey + ".corrupt");
        jsoncoding::Json values = jsoncoding::Json::object();
        values[key] = jsoncoding::encodeValue(found->second);
        jsoncoding::Json root{{"version", kFileVersion}, {"values", std::move(values)}};
        std::string reason;
        if (!replaceFile(path, jsoncoding::dump(root, 2) + "\n", reason)) {
            Log::error("UserDefaults: cannot keep the value of \"", key, "\" aside in ", path.string(), " (", reason,
                       "); it stays in the settings");
            return std::nullopt;
        }
        persistent_.erase(found);
        changedKeys_.insert(key);
        aside = path;
    }
    scheduleWrite();
    return aside;
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    if (!hasUnsavedChanges())
        return true;
    // While the lock is held, the scheduled try does the waiting: each save would
    // stall the caller, and would put that try off again.
    if (!writeLocked(IfLockIsHeld::WriteLater, waitingForLock_ && writeScheduled_ ? 0 : lockWait_))
        return false;
    pendingWrite_.cancel();
    writeScheduled_ = false;
    return true;
}

void UserDefaults::setLockWait(double seconds)
{
    std::lock_guard lock(mutex_);
    lockWait_ = seconds;
}

void UserDefaults::setLockPause(LockPause pause)
{
    std::lock_guard lock(mutex_);
    lockPause_ = std::move(pause);
}

Value::Dictionary UserDefaults::persistentDomain() const
{
    std::lock_guard lock(mutex_);
    return persistent_;
}

// One write per burst of changes: the first unsaved change schedules it, later
// ones ride along.
void UserDefaults::scheduleWrite()
{
    std::lock_guard lock(mutex_);
    scheduleWriteHoldingMutex(kWriteDelay);
}

void UserDefaults::scheduleWriteHoldingMutex(double delay)
{
    Context* context = Context::currentOrNull();
    if (writeScheduled_ || !context)
        return; // without a run loop, changes are written on synchronize and at the end
    writeScheduled_ = true;
    std::weak_ptr<UserDefaults> weak = weak_from_this();
    pendingWrite_ = context->mainRunLoop().after(delay, [weak] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            self->writeScheduled_ = false;
            if (self->hasUnsavedChanges())
                self->writeLocked(IfLockIsHeld::WriteLater, self->lockWait_);
        }
    });
}

// Read-merge-write under the lock: another process's keys survive, and its
// writes cannot interleave with ours.
bool UserDefaults::writeLocked(IfLockIsHeld ifHeld, double wait)
{
    if (writesDisabled_)
        return false;
    std::error_code ignored;
    fs::create_directories(file_.parent_path(), ignored);
    fs::path lockFile = file_;
    lockFile += ".lock";
    FileLock lock(lockFile, wait, file_, lockPause_);
    if (lock.isBusy() && ifHeld == IfLockIsHeld::KeepPending) {
        if (writePendingFile()) {
            changedKeys_.clear();
            rewriteFile_ = false;
            return true;
        }
        return false;
    }
    if (lock.isBusy()) {
        if (!std::exchange(waitingForLock_, true))
            Log::warning("UserDefaults: ", lockFile.string(), " is held by another process; waited ", wait,
                         " s; the changes are written later");
        scheduleWriteHoldingMutex(kLockRetryDelay);
        return false;
    }
    if (!lock.isHeld()) {
        Log::error("UserDefaults: cannot lock ", lockFile.string(), " (", lock.error(), "); ", file_.string(),
                   " not written");
        return false;
    }
    std::vector<fs::path> merged;
    Value::Dictionary values;
    jsoncoding::Json root = mergedRoot(merged, values);
    if (writesDisabled_)
        return false;
    std::string reason;
    if (!replaceFile(file_, jsoncoding::dump(root, 2) + "\n", reason)) {
        Log::error("UserDefaults: cannot write ", file_.string(), " (", reason, ")");
        return false;
    }
    for (auto& path : merged)
        fs::remove(path, ignored); // the file holds them now
    if (std::exchange(waitingForLock_, false))
        Log::info("UserDefaults: ", file_.string(), " written after waiting for its lock");
    persistent_ = std::move(values); // now with the other writers' keys too
    changedKeys_.clear();
    rewriteFile_ = false;
    return true;
}

jsoncoding::Json UserDefaults::mergedRoot(std::vector<fs::path>& merged, Value::Dictionary& values)
{
    // Other runs' pending changes first: this object's own are newer.
    Changes changes = pendingChanges(file_, merged);
    jsoncoding::Json root;
    std::error_code error;
    if (fs::exists(fs::symlink_status(file_, error))) {
        std::string reason;
        LeftOut leftOut;
        if (auto stored = readStoredFile(root, reason, leftOut)) {
            // What cannot be read (found at the start, or stored by another writer
            // since) is copied aside before this write leaves it out.
            if (!leftOut.empty())
                keepCopyAside(leftOut);
            if (!isNewerFile(root))
                root["version"] = kFileVersion;
            for (const std::string& key : changedKeys_) {
                auto found = persistent_.find(key);
                changes.insert_or_assign(key, found == persistent_.end() ? std::nullopt
                                                                         : std::optional(found->second));
            }
            values = std::move(*stored);
            applyChanges(values, changes);
            applyChanges(root["values"], std::move(changes));
            return root;
        }
        moveAside(reason); // damaged since it was read: kept, and this write starts afresh
    }
    // Nothing to merge into: the whole domain is written.
    for (auto& [key, value] : persistent_)
        changes.insert_or_assign(key, value);
    values.clear();
    applyChanges(values, changes);
    root = {{"version", kFileVersion}, {"values", jsoncoding::Json::object()}};
    applyChanges(root["values"], std::move(changes));
    return root;
}

} // namespace plat

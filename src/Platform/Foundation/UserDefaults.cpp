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
#include <strings.h>
#include <sys/file.h>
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

// An exclusive advisory lock on a file, held for the object's lifetime. Other
// processes writing the same defaults wait for it; closing the file releases it.
class FileLock {
public:
    explicit FileLock(const fs::path& path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        int result = fd_ < 0 ? -1 : 0;
        if (fd_ >= 0) {
            do
                result = ::flock(fd_, LOCK_EX);
            while (result != 0 && errno == EINTR);
        }
        if (result != 0) {
            error_ = std::strerror(errno);
            if (fd_ >= 0)
                ::close(fd_);
            fd_ = -1;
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
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

// Replaces `file` with `text` atomically: a uniquely named temporary file in the
// same folder (so two writers never share one), flushed to the disk, renamed over
// the old file, then the folder flushed so the rename itself lasts.
bool replaceFile(const fs::path& file, const std::string& text, std::string& reason)
{
    std::string temporary = file.string() + ".tmp-XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    if (!written)
        reason = std::strerror(errno);
    ::close(fd);
    if (written && ::rename(temporary.c_str(), file.c_str()) != 0) {
        reason = std::strerror(errno);
        written = false;
    }
    if (!written) {
        ::unlink(temporary.c_str()); // only ever our own temporary file
        return false;
    }
    int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace

std::shared_ptr<UserDefaults> UserDefaults::create(fs::path file)
{
    return std::shared_ptr<UserDefaults>(new UserDefaults(std::move(file)));
}

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file))
{
    load();
}

UserDefaults::~UserDefaults()
{
    std::lock_guard lock(mutex_);
    pendingWrite_.cancel();
    if (!changedKeys_.empty())
        writeLocked();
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
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file_, error)))
        return; // first run: nothing stored yet

    std::string reason;
    jsoncoding::Json root;
    auto values = readStoredFile(root, reason);
    if (!values) {
        moveAside(reason);
        return;
    }
    if (isNewerFile(root))
        Log::warning("UserDefaults: ", file_.string(), " was written by a newer version (", root["version"].dump(),
                     "); what this version cannot read is kept as it is");
    persistent_ = std::move(*values);
}

std::optional<Value::Dictionary> UserDefaults::readStoredFile(jsoncoding::Json& root, std::string& reason) const
{
    auto text = readInputFile(file_, kMaxFileBytes, reason);
    if (!text)
        return std::nullopt;
    root = jsoncoding::Json::parse(*text, nullptr, false);
    if (root.is_discarded()) {
        reason = "is not a defaults file";
        return std::nullopt;
    }
    return decodeFile(root, reason);
}

std::optional<Value::Dictionary> UserDefaults::decodeFile(const jsoncoding::Json& root, std::string& reason) const
{
    auto stored = root.is_object() ? root.find("values") : root.end();
    if (!root.is_object() || stored == root.end() || !stored->is_object()) {
        reason = "is not a defaults file";
        return std::nullopt;
    }
    Value::Dictionary values;
    for (auto& [key, node] : stored->items()) {
        auto value = jsoncoding::decodeValue(node);
        if (!value) {
            if (isNewerFile(root))
                continue; // a kind of value from a newer version: left in the file untouched
            reason = "holds an unreadable value for \"" + key + "\"";
            return std::nullopt;
        }
        values.emplace(key, std::move(*value));
    }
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
    pendingWrite_.cancel();
    writeScheduled_ = false;
    return changedKeys_.empty() || writeLocked();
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
    Context* context = Context::currentOrNull();
    std::lock_guard lock(mutex_);
    if (writeScheduled_ || !context)
        return; // without a run loop, changes are written on synchronize and at the end
    writeScheduled_ = true;
    std::weak_ptr<UserDefaults> weak = weak_from_this();
    pendingWrite_ = context->mainRunLoop().after(kWriteDelay, [weak] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            self->writeScheduled_ = false;
            if (!self->changedKeys_.empty())
                self->writeLocked();
        }
    });
}

// Read-merge-write under the lock: another process's keys survive, and its
// writes cannot interleave with ours.
bool UserDefaults::writeLocked()
{
    if (writesDisabled_)
        return false;
    std::error_code ignored;
    fs::create_directories(file_.parent_path(), ignored);
    fs::path lockFile = file_;
    lockFile += ".lock";
    FileLock lock(lockFile);
    if (!lock.isHeld()) {
        Log::error("UserDefaults: cannot lock ", lockFile.string(), " (", lock.error(), "); ", file_.string(),
                   " not written");
        return false;
    }
    jsoncoding::Json root = mergedRoot();
    if (writesDisabled_)
        return false;
    std::string reason;
    if (!replaceFile(file_, jsoncoding::dump(root, 2) + "\n", reason)) {
        Log::error("UserDefaults: cannot write ", file_.string(), " (", reason, ")");
        return false;
    }
    if (auto values = decodeFile(root, reason))
        persistent_ = std::move(*values); // now with the other writers' keys too
    changedKeys_.clear();
    return true;
}

jsoncoding::Json UserDefaults::mergedRoot()
{
    std::error_code error;
    if (fs::exists(fs::symlink_status(file_, error))) {
        std::string reason;
        jsoncoding::Json root;
        if (readStoredFile(root, reason)) {
            if (!isNewerFile(root))
                root["version"] = kFileVersion;
            auto& values = root["values"];
            for (const std::string& key : changedKeys_) {
                auto found = persistent_.find(key);
                if (found == persistent_.end())
                    values.erase(key);
                else
                    values[key] = jsoncoding::encodeValue(found->second);
            }
            return root;
        }
        moveAside(reason); // damaged since it was read: kept, and this write starts afresh
    }
    // Nothing to merge into: the whole domain is written.
    jsoncoding::Json values = jsoncoding::Json::object();
    for (auto& [key, value] : persistent_)
        values[key] = jsoncoding::encodeValue(value);
    return {{"version", kFileVersion}, {"values", std::move(values)}};
}

} // namespace plat

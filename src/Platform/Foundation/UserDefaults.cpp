#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/JsonCoding.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/RunLoop.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <strings.h>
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

// The file's bytes, or the reason they cannot be read.
std::optional<std::string> readFile(const fs::path& file, std::string& error)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, std::size_t(n));
    }
    ::close(fd);
    return text;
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
    if (dirty_)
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
    auto text = readFile(file_, reason);
    if (!text) {
        moveAside("cannot be read (" + reason + ")");
        return;
    }
    auto root = jsoncoding::Json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("values") || !root["values"].is_object()) {
        moveAside("is not a defaults file");
        return;
    }
    Value::Dictionary values;
    for (auto& [key, stored] : root["values"].items()) {
        auto value = jsoncoding::decodeValue(stored);
        if (!value) {
            moveAside("holds an unreadable value for \"" + key + "\"");
            return;
        }
        values.emplace(key, std::move(*value));
    }
    persistent_ = std::move(values);
}

void UserDefaults::moveAside(const std::string& reason)
{
    std::error_code error;
    fs::path aside;
    for (int attempt = 1;; ++attempt) {
        aside = file_;
        aside += attempt == 1 ? ".corrupt" : ".corrupt-" + std::to_string(attempt);
        if (!fs::exists(fs::symlink_status(aside, error)))
            break;
    }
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
    if (value.isNull()) {
        remove(key);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        persistent_.insert_or_assign(key, std::move(value));
        dirty_ = true;
    }
    scheduleWrite();
}

void UserDefaults::remove(const std::string& key)
{
    {
        std::lock_guard lock(mutex_);
        if (persistent_.erase(key) == 0)
            return;
        dirty_ = true;
    }
    scheduleWrite();
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    pendingWrite_.cancel();
    writeScheduled_ = false;
    return !dirty_ || writeLocked();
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
            if (self->dirty_)
                self->writeLocked();
        }
    });
}

// Replaces the file atomically: a complete temporary file, flushed to the disk,
// renamed over the old one, then the folder flushed so the rename itself lasts.
bool UserDefaults::writeLocked()
{
    if (writesDisabled_)
        return false;
    jsoncoding::Json values = jsoncoding::Json::object();
    for (auto& [key, value] : persistent_)
        values[key] = jsoncoding::encodeValue(value);
    jsoncoding::Json root = {{"version", kFileVersion}, {"values", std::move(values)}};
    std::string text = jsoncoding::dump(root, 2) + "\n";

    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    fs::path temporary = file_;
    temporary += ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool written = fd >= 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    std::string reason = std::strerror(errno);
    if (fd >= 0)
        ::close(fd);
    if (written && ::rename(temporary.c_str(), file_.c_str()) != 0) {
        reason = std::strerror(errno);
        written = false;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        Log::error("UserDefaults: cannot write ", file_.string(), " (", reason, ")");
        return false;
    }
    int folder = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    dirty_ = false;
    return true;
}

} // namespace plat

#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Context.h"
#include "Platform/Foundation/Files.h"
#include "Platform/Foundation/JsonCoding.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/Paths.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>
#include <strings.h>
#include <unistd.h>

namespace plat {

namespace fs = std::filesystem;
using defaultsfiles::Change;
using defaultsfiles::Changes;
using defaultsfiles::ChangeTime;
using defaultsfiles::ChangeTimes;
using defaultsfiles::isNewerFile;
using defaultsfiles::kFileVersion;

namespace {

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

// True when the JSON number `number` is beyond a real's range (an underflow reads
// as zero): its decimal exponent is positive, where the text cannot be read.
bool overflowsReal(std::string_view number)
{
    double value = 0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc::result_out_of_range)
        return false;
    const std::size_t exponentAt = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, exponentAt);
    // The exponent of the mantissa's first digit other than zero, from its point.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return false; // zero
    long long exponent = first < point ? static_cast<long long>(point - first) - 1
                                       : -static_cast<long long>(first - point);
    if (exponentAt != std::string_view::npos) {
        std::string_view written = number.substr(exponentAt + 1);
        if (!written.empty() && written[0] == '+')
            written.remove_prefix(1);
        long long value10 = 0;
        const auto [end, failure] = std::from_chars(written.data(), written.data() + written.size(), value10);
        // An exponent far beyond what the mantissa's digits can offset (the
        // text is at most a few million digits) decides alone, also one with
        // more digits than a long long holds; the sum never overflows.
        constexpr long long kDecisive = 1LL << 40;
        if (failure == std::errc::result_out_of_range)
            value10 = written[0] == '-' ? -kDecisive : kDecisive;
        exponent += std::clamp(value10, -kDecisive, kDecisive);
    }
    return exponent > 0;
}

// Lone UTF-16 surrogates written as escapes ("\ud800") and numbers beyond a
// real's range ("1e400") make the JSON library refuse the whole text, and another
// program may write them. Answers the text with each one replaced: a surrogate by
// an escape, a number by another number, one of two of each as `variant` says
// (reading it with both tells what they were in); and how many there were.
std::string replacingUnreadable(std::string_view text, int variant, int& replaced)
{
    const std::string_view surrogate = variant == 0 ? "\\ufffd" : "\\ufffe";
    const std::string_view number = variant == 0 ? "0" : "1";
    auto isNumberCharacter = [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || std::string_view("+-.eE").find(c) != std::string_view::npos;
    };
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
        if (!inString && (c == '-' || std::isdigit(static_cast<unsigned char>(c)))) {
            std::size_t end = at + 1;
            while (end < text.size() && isNumberCharacter(text[end]))
                ++end;
            const bool overflows = overflowsReal(text.substr(at, end - at));
            out.append(overflows ? number : text.substr(at, end - at));
            replaced += overflows ? 1 : 0;
            at = end;
            continue;
        }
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
            out.append(surrogate);
            ++replaced;
            at += 6;
        } else { // any other escape, kept as it is
            out.append(text.substr(at, 2));
            at += 2;
        }
    }
    return out;
}

// The members of `object` whose value (or name) held what `replacingUnreadable`
// replaces: read with both replacements, those are the members that differ.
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
    for (auto& [key, value] : object.get_ref<jsoncoding::Json::object_t&>()) {
        if (!keys.contains(key))
            jsoncoding::appendNewMember(kept, key, std::move(value)); // the object's keys: each once
    }
    object = std::move(kept);
}

// What a reading of a text left out because of a lone surrogate or a number
// beyond a real's range: entries of the members named, and other members whole.
struct Unreadable {
    std::map<std::string, std::set<std::string>> entries; // by member
    std::set<std::string> members;
};

// Text that does not parse as it stands, read again with each lone surrogate and
// each number beyond a real's range read two ways: whatever the two readings
// differ in is left out alone, an entry of one of the `objects` members or of the
// `list` member (an array), else the member that holds it. Discarded when the
// text holds no such string or number, or is not an object.
jsoncoding::Json parseLeavingOutUnreadable(const std::string& text, std::initializer_list<const char*> objects,
                                           const char* list, Unreadable& leftOut)
{
    int replaced = 0;
    jsoncoding::Json root = jsoncoding::parse(replacingUnreadable(text, 0, replaced));
    const jsoncoding::Json other = jsoncoding::parse(replacingUnreadable(text, 1, replaced));
    if (replaced == 0 || !root.is_object() || !other.is_object())
        return jsoncoding::Json(jsoncoding::Json::value_t::discarded);
    leftOut.members = membersReadDifferently(root, other);
    for (const char* member : objects) {
        auto ours = root.find(member);
        auto theirs = other.find(member);
        if (!leftOut.members.contains(member) || ours == root.end() || !ours->is_object() || theirs == other.end() ||
            !theirs->is_object())
            continue;
        leftOut.members.erase(member);
        std::set<std::string>& entries = leftOut.entries[member];
        entries = membersReadDifferently(*ours, *theirs);
        eraseMembers(*ours, entries);
    }
    auto ours = list ? root.find(list) : root.end();
    auto theirs = list ? other.find(list) : other.end();
    if (ours != root.end() && leftOut.members.contains(list) && ours->is_array() && theirs != other.end() &&
        theirs->is_array() && theirs->size() == ours->size()) {
        leftOut.members.erase(list);
        jsoncoding::Json kept = jsoncoding::Json::array();
        for (std::size_t i = 0; i < ours->size(); ++i) {
            if ((*ours)[i] == (*theirs)[i])
                kept.push_back((*ours)[i]);
            else
                leftOut.entries[list].insert(std::to_string(i));
        }
        *ours = std::move(kept);
    }
    eraseMembers(root, leftOut.members);
    return root;
}

// A pending file's text, read as the defaults file is: a lone surrogate or a
// number beyond a real's range costs only the entry of "values", "changed",
// "replaced" or "removed" that holds it.
jsoncoding::Json readPendingText(const std::string& text, bool& leftOut)
{
    jsoncoding::Json root = jsoncoding::parse(text);
    if (!root.is_discarded())
        return root;
    Unreadable unreadable;
    root = parseLeavingOutUnreadable(text, {"values", "changed", "replaced"}, "removed", unreadable);
    leftOut = !root.is_discarded();
    return root;
}

// Applies `changes` to the members of `object` in one pass over it; new keys come
// last, in order.
void applyChanges(jsoncoding::Json& object, Changes changes)
{
    std::set<std::string> removed;
    for (auto& [key, value] : object.get_ref<jsoncoding::Json::object_t&>()) {
        auto change = changes.find(key);
        if (change == changes.end())
            continue;
        if (change->second.value)
            value = jsoncoding::encodeValue(*change->second.value);
        else
            removed.insert(key);
        changes.erase(change);
    }
    eraseMembers(object, removed);
    for (auto& [key, change] : changes) {
        if (change.value) // not in the object, as found above
            jsoncoding::appendNewMember(object, key, jsoncoding::encodeValue(*change.value));
    }
}

// Lands each of `changes` on what `values` and `times` hold there when it lands on
// that (`landsOn`); answers those that landed.
Changes landNewer(Value::Dictionary& values, ChangeTimes& times, Changes changes)
{
    for (auto change = changes.begin(); change != changes.end();) {
        auto time = times.find(change->first);
        if (!defaultsfiles::landsOn(change->second, time == times.end() ? ChangeTime() : time->second)) {
            change = changes.erase(change);
            continue;
        }
        times.insert_or_assign(time, change->first, change->second.time);
        if (change->second.value)
            values.insert_or_assign(change->first, *change->second.value);
        else
            values.erase(change->first);
        ++change;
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
    : file_(std::move(file)), lockFile_(file_.string() + ".lock"),
      lockPause_([](int milliseconds) { ::usleep(static_cast<useconds_t>(milliseconds) * 1000); })
{
}

UserDefaults::~UserDefaults()
{
    std::lock_guard lock(mutex_);
    pendingWrite_.cancel();
    if (needsWrite())
        writeLocked(Occasion::Last);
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
    defaultsfiles::removeStaleTemporaryFiles(file_, lockFile_); // also those of a first write that never ended
    // Earlier runs' last changes count at once, also while another process holds
    // the lock: a pending file is whole once it has its name. Read before the
    // file: a write that merges one and removes it has replaced the file first.
    std::vector<fs::path> pending;
    Changes pendingChanges = defaultsfiles::readPendingFiles(file_, pending, readPendingText);
    std::error_code error;
    if (fs::exists(fs::symlink_status(file_, error))) {
        std::string reason;
        jsoncoding::Json root;
        LeftOut leftOut;
        if (auto values = readStoredFile(root, reason, leftOut)) {
            fileNeedsMending_ = !leftOut.empty(); // the write that leaves them out keeps a copy first
            if (isNewerFile(root))
                Log::warning("UserDefaults: ", file_.string(), " was written by a newer version (",
                             root["version"].dump(), "); what this version cannot read is kept as it is");
            persistent_ = std::move(*values);
            changeTimes_ = defaultsfiles::decodeChangeTimes(root);
        } else {
            moveAside(reason);
        }
    }
    landNewer(persistent_, changeTimes_, std::move(pendingChanges));
    pendingFilesWait_ = !pending.empty();
    // Written once now: else a run that ends before its first write would find
    // the same left-out settings (and keep another copy) at every start.
    if (needsWrite())
        writeLocked(Occasion::Running);
}

std::optional<Value::Dictionary> UserDefaults::readStoredFile(jsoncoding::Json& root, std::string& reason,
                                                              LeftOut& leftOut) const
{
    auto text = readInputFile(file_, kMaxFileBytes, reason);
    if (!text)
        return std::nullopt;
    std::string error;
    root = jsoncoding::parse(*text, &error);
    if (root.is_discarded()) {
        // One bad string or number costs only the setting, change time (or member
        // of a newer version's file) that holds it.
        Unreadable unreadable;
        root = parseLeavingOutUnreadable(*text, {"values", "changed"}, nullptr, unreadable);
        leftOut = {unreadable.entries["values"], unreadable.entries["changed"], unreadable.members};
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
    if (!leftOut.times.empty())
        where += (where.empty() ? "in" : " and in") + std::string(" the change time(s) of ") + named(leftOut.times);
    if (!leftOut.members.empty())
        where += (where.empty() ? "in" : " and in") + std::string(" its member(s) ") + named(leftOut.members);
    std::error_code error;
    fs::path aside = unusedAsidePath(file_, ".corrupt");
    fs::copy_file(file_, aside, error);
    Log::error("UserDefaults: ", file_.string(), " holds what cannot be read ", where,
               error ? "; the file could not be copied aside (" + error.message() + ")" : "; kept as " + aside.string(),
               leftOut.settings.empty() ? "" : "; those settings start from the registered defaults");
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
        noteChange(key);
    }
    scheduleWrite();
}

void UserDefaults::remove(const std::string& key)
{
    {
        std::lock_guard lock(mutex_);
        if (persistent_.erase(key) == 0)
            return;
        noteChange(key);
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
        if (!defaultsfiles::replaceFile(path, jsoncoding::dump(root, 2) + "\n", reason)) {
            Log::error("UserDefaults: cannot keep the value of \"", key, "\" aside in ", path.string(), " (", reason,
                       "); it stays in the settings");
            return std::nullopt;
        }
        persistent_.erase(found);
        noteChange(key);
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
    if (!writeLocked(Occasion::Running))
        return false;
    pendingWrite_.cancel();
    writeScheduled_ = false;
    return true;
}

void UserDefaults::setClock(const Clock& clock)
{
    std::lock_guard lock(mutex_);
    clock_ = &clock;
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

void UserDefaults::noteChange(const std::string& key)
{
    // The wall clock orders changes across processes. What this change replaced
    // is kept too: it lands on that whatever the clocks say.
    const Context* context = Context::currentOrNull();
    const double now = clock_ ? clock_->absoluteTime()
                              : context ? context->clock().absoluteTime() : SystemClock().absoluteTime();
    auto time = changeTimes_.find(key);
    unsaved_.try_emplace(key, time == changeTimes_.end() ? ChangeTime() : time->second);
    lastStamp_ = ChangeTime::stamp(now, lastStamp_);
    changeTimes_.insert_or_assign(key, lastStamp_);
}

Change UserDefaults::readingOf(const std::string& key) const
{
    auto found = persistent_.find(key);
    auto time = changeTimes_.find(key);
    auto unsaved = unsaved_.find(key);
    return Change{found == persistent_.end() ? std::nullopt : std::optional(found->second),
                  time == changeTimes_.end() ? ChangeTime() : time->second,
                  unsaved == unsaved_.end() ? ChangeTime() : unsaved->second};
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
            if (self->needsWrite())
                self->writeLocked(Occasion::Running);
        }
    });
}

// While the program runs, writes are on the main queue: a try waits briefly for a
// live writer's few milliseconds, and not at all once the lock was found held (a
// retry is due). The last write has no later try: it waits while the holder makes
// progress, bounded in all, and only for this run's own changes.
UserDefaults::LockWait UserDefaults::lockWaitFor(Occasion occasion) const
{
    if (occasion == Occasion::Last)
        return hasUnsavedChanges() ? kLastLockWait : LockWait{};
    return waitingForLock_ ? LockWait{} : kRunningLockWait;
}

// Read-merge-write under the lock: another process's keys survive, and its
// writes cannot interleave with ours.
bool UserDefaults::writeLocked(Occasion occasion)
{
    if (writesDisabled_)
        return false;
    std::error_code ignored;
    fs::create_directories(file_.parent_path(), ignored);
    const LockWait wait = lockWaitFor(occasion);
    defaultsfiles::FileLock lock(lockFile_, wait, file_, lockPause_);
    if (lock.isBusy()) {
        // The file is never written past the lock: that would lose the holder's
        // change or this one.
        if (occasion == Occasion::Last)
            return keepChangesPending();
        if (!std::exchange(waitingForLock_, true) && hasUnsavedChanges())
            Log::warning("UserDefaults: ", lockFile_.string(), " is held by another process; waited ", wait.limit,
                         " s; the changes are written later");
        scheduleWriteHoldingMutex(kLockRetryDelay);
        return false;
    }
    if (!lock.isHeld()) {
        Log::error("UserDefaults: cannot lock ", lockFile_.string(), " (", lock.error(), "); ", file_.string(),
                   " not written");
        return false;
    }
    std::vector<fs::path> merged;
    Value::Dictionary values;
    ChangeTimes times;
    jsoncoding::Json root = mergedRoot(merged, values, times);
    if (writesDisabled_)
        return false;
    std::string reason;
    if (!defaultsfiles::replaceFile(file_, jsoncoding::dump(root, 2) + "\n", reason)) {
        Log::error("UserDefaults: cannot write ", file_.string(), " (", reason, ")");
        return false;
    }
    for (auto& path : merged)
        fs::remove(path, ignored); // the file holds them now
    if (std::exchange(waitingForLock_, false))
        Log::info("UserDefaults: ", file_.string(), " written after waiting for its lock");
    persistent_ = std::move(values); // now with the other writers' keys too
    changeTimes_ = std::move(times);
    unsaved_.clear();
    fileNeedsMending_ = false;
    pendingFilesWait_ = false;
    return true;
}

// Only this run's own changes: mending the file and merging other runs' pending
// files wait for a write under the lock.
bool UserDefaults::keepChangesPending()
{
    if (!hasUnsavedChanges())
        return true;
    Changes changes;
    for (const auto& [key, replaced] : unsaved_)
        changes.emplace_hint(changes.end(), key, readingOf(key));
    std::string reason;
    if (auto pending = defaultsfiles::writePendingFile(file_, changes, reason)) {
        Log::warning("UserDefaults: ", lockFile_.string(), " is still held by another process; ",
                     "the changes are kept in ", pending->string(), " until the next write");
        unsaved_.clear();
        return true;
    }
    Log::error("UserDefaults: ", lockFile_.string(), " is still held by another process and the changes ",
               "cannot be kept aside (", reason, "); not written");
    return false;
}

jsoncoding::Json UserDefaults::mergedRoot(std::vector<fs::path>& merged, Value::Dictionary& values,
                                          ChangeTimes& times)
{
    Changes pendingChanges = defaultsfiles::readPendingFiles(file_, merged, readPendingText);
    jsoncoding::Json root;
    bool stored = false;
    std::error_code error;
    if (fs::exists(fs::symlink_status(file_, error))) {
        std::string reason;
        LeftOut leftOut;
        if (auto read = readStoredFile(root, reason, leftOut)) {
            // What cannot be read (found at the start, or stored by another writer
            // since) is copied aside before this write leaves it out.
            if (!leftOut.empty())
                keepCopyAside(leftOut);
            if (!isNewerFile(root))
                root["version"] = kFileVersion;
            values = std::move(*read);
            times = defaultsfiles::decodeChangeTimes(root);
            stored = true;
        } else {
            moveAside(reason); // damaged since it was read: kept, and this write starts afresh
        }
    }
    if (!stored) {
        // Nothing to merge into: the changes land on this object's whole reading,
        // each setting as of when it changed.
        root = {{"version", kFileVersion}, {"values", jsoncoding::Json::object()}};
        for (auto& [key, value] : persistent_)
            jsoncoding::appendNewMember(root["values"], key, jsoncoding::encodeValue(value)); // a map's keys: each once
        values = persistent_;
        times = changeTimes_;
    }
    // The pending files, then this object's changes since its last write.
    Changes landed = landNewer(values, times, std::move(pendingChanges));
    Changes own;
    for (const auto& [key, replaced] : unsaved_)
        own.emplace_hint(own.end(), key, readingOf(key));
    for (auto& [key, change] : landNewer(values, times, std::move(own)))
        landed.insert_or_assign(key, std::move(change));
    applyChanges(root["values"], std::move(landed));
    root["changed"] = defaultsfiles::encodeChangeTimes(times);
    return root;
}

} // namespace plat

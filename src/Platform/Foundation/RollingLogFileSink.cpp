/*
 * Turns each log entry into one line and hands it to an spdlog logger whose single sink writes it
 * to a file in the rolling folder. A new file starts on the first entry, once the current file
 * reaches its size limit, or once an entry's time is rollingFrequency seconds past the time that
 * started the file. Times pass between the sink's own seconds and spdlog's clock through the
 * offset kUnixSecondsAtReferenceDate. Each new file takes the first free name for its minute,
 * after which older files of the same base name beyond the count or disk quota are deleted. Names
 * are parsed back into a (minute, sequence) order, so listing and pruning see files oldest first.
 */
#include "Platform/Foundation/RollingLogFileSink.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateFormatting.h"

#include <spdlog/details/file_helper.h>
#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <system_error>

namespace plat {

namespace fs = std::filesystem;

namespace {

constexpr char kExtension[] = ".log";
// The width of minuteText for a four-digit year: 4 + 1 + 2 + 1 + 2 + 1 + 2 + 1 + 2 = 16.
constexpr std::size_t kMinuteTextLength = 16; // "yyyy-MM-dd HH-mm"

std::string minuteText(double absoluteTime)
{
    const UTCDateTime t = utcDateTime(absoluteTime);
    char text[32];
    // Zero padding keeps the text at a fixed width, so FileOrder's plain string comparison orders
    // minutes by time.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

spdlog::log_clock::time_point timePoint(double absoluteTime)
{
    // Moves seconds since the reference date onto spdlog's clock, which counts from the Unix
    // epoch; absoluteTime below undoes it.
    const std::chrono::duration<double> sinceEpoch(absoluteTime + kUnixSecondsAtReferenceDate);
    return spdlog::log_clock::time_point(std::chrono::duration_cast<spdlog::log_clock::duration>(sinceEpoch));
}

double absoluteTime(spdlog::log_clock::time_point time)
{
    return std::chrono::duration<double>(time.time_since_epoch()).count() - kUnixSecondsAtReferenceDate;
}

spdlog::level::level_enum spdlogLevel(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return spdlog::level::debug;
    case LogLevel::Info:
        return spdlog::level::info;
    case LogLevel::Warning:
        return spdlog::level::warn;
    case LogLevel::Error:
        return spdlog::level::err;
    }
    // Reached only for a value outside the four named levels; such an entry logs as info.
    return spdlog::level::info;
}

// Where a file of ours sorts: the minute it was started, then its number within the minute.
struct FileOrder {
    std::string minute;
    int sequence = 1;
    bool operator<(const FileOrder& other) const
    {
        // An unnumbered file has sequence 1, so within one minute it sorts before " (2)", " (3)"
        // and so on.
        return minute != other.minute ? minute < other.minute : sequence < other.sequence;
    }
};

// Accepts only "<baseName> " plus 16 characters (not checked further) plus ".log", optionally with
// " (digits)" before the extension; any other name gives nullopt, so such files are neither listed
// nor removed. With baseName "app", the name "app " + 16 characters + " (3).log" gives sequence 3.
std::optional<FileOrder> fileOrder(const std::string& name, const std::string& baseName)
{
    const std::string prefix = baseName + " ";
    const std::size_t extension = sizeof kExtension - 1;
    if (name.size() < prefix.size() + kMinuteTextLength + extension || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - extension, extension, kExtension) != 0)
        return std::nullopt;
    FileOrder order{name.substr(prefix.size(), kMinuteTextLength)};
    const std::string rest = name.substr(prefix.size() + kMinuteTextLength,
                                         name.size() - prefix.size() - kMinuteTextLength - extension);
    if (rest.empty())
        return order;
    // Four characters is the least " (", one digit and ")" can take, so digits below is never
    // empty.
    if (rest.size() < 4 || rest.compare(0, 2, " (") != 0 || rest.back() != ')')
        return std::nullopt;
    const std::string digits = rest.substr(2, rest.size() - 3);
    // Capping at six digits keeps std::stoi within int range.
    if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    order.sequence = std::stoi(digits);
    return order;
}

std::vector<fs::path> filesOldestFirst(const LogFileRolling& rolling)
{
    std::vector<std::pair<FileOrder, fs::path>> found;
    std::error_code error;
    // A missing or unreadable folder ends the scan with what was found so far, possibly nothing;
    // the error is not reported.
    for (fs::directory_iterator it(rolling.folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        if (auto order = fileOrder(it->path().filename().string(), rolling.baseName))
            found.emplace_back(std::move(*order), it->path());
    }
    // Only the order is compared: a " (1)" name ties with the unnumbered one, and the two may come
    // out either way.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<fs::path> paths;
    for (auto& entry : found)
        paths.push_back(std::move(entry.second));
    return paths;
}

} // namespace

// The spdlog sink that writes finished lines and rolls the files.
class RollingLogFileSink::FileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Only a reference to the owner's settings is kept, so they must outlive this sink.
    explicit FileSink(const LogFileRolling& rolling) : rolling_(rolling) {}

    fs::path currentPath()
    {
        // This is base_sink's mutex, which spdlog holds around sink_it_ and flush_, so the path is
        // not read while a file is being started.
        std::lock_guard lock(mutex_);
        return current_;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        const double time = absoluteTime(message.time);
        // The age comes from entry times, so an entry stamped earlier than started_ gives a
        // negative age and does not roll on time. An empty current_ means no file yet or a failed
        // open.
        if (current_.empty() || file_.size() >= rolling_.maximumFileSize || time - started_ >= rolling_.rollingFrequency)
            startFile(time);
        spdlog::memory_buf_t line;
        formatter_->format(message, line);
        file_.write(line);
    }

    void flush_() override
    {
        // Before the first file, or after a failed open, nothing is open to flush.
        if (!current_.empty())
            file_.flush();
    }

private:
    void startFile(double time)
    {
        file_.close();
        // current_ is cleared before the open, so if the open throws, it stays empty and the next
        // entry goes through startFile rather than writing to a closed helper.
        current_.clear();
        std::error_code ignored;
        // Errors here are ignored; a folder that cannot be made shows up as the open failing.
        fs::create_directories(rolling_.folder, ignored);
        const fs::path path = unusedPath(time);
        file_.open(path.string()); // throws spdlog_ex: the logger reports it and the next line tries again
        current_ = path;
        started_ = time;
        // Pruning runs only when a file starts, and after current_ names the new file, so that
        // file is skipped in the scan and counted first.
        removeOldFiles();
    }

    fs::path unusedPath(double time) const
    {
        const std::string stem = rolling_.baseName + " " + minuteText(time);
        fs::path path = rolling_.folder / (stem + kExtension);
        std::error_code ignored;
        // Numbering starts at 2 because the unnumbered name is the first file of its minute. If "x
        // M.log" and "x M (2).log" exist, the new file is "x M (3).log".
        for (int sequence = 2; fs::exists(path, ignored); ++sequence)
            path = rolling_.folder / (stem + " (" + std::to_string(sequence) + ")" + kExtension);
        return path;
    }

    // The current file and the newest others that fit the count and the quota stay.
    void removeOldFiles()
    {
        std::vector<fs::path> files = filesOldestFirst(rolling_);
        std::error_code error;
        std::size_t kept = 1;
        // The current file counts first against both limits: kept starts at 1 and total at its
        // size.
        std::uintmax_t total = fs::file_size(current_, error);
        bool full = false;
        for (auto it = files.rbegin(); it != files.rend(); ++it) {
            if (*it == current_)
                continue;
            const std::uintmax_t size = fs::file_size(*it, error);
            // Once full is set it never clears, so every older file goes too; a size that cannot
            // be read also sets it. With count 5, quota 20 MB and newest-first sizes 8, 8, 8 MB
            // beside an empty current file, two are kept (16 MB) and the third (24 MB) and all
            // older ones are removed.
            full = full || error || kept >= rolling_.maximumNumberOfLogFiles || total + size > rolling_.logFilesDiskQuota;
            if (full) {
                fs::remove(*it, error);
                continue;
            }
            ++kept;
            total += size;
        }
    }

    const LogFileRolling& rolling_;
    spdlog::details::file_helper file_;
    fs::path current_;
    double started_ = 0;
};

// fileSink_ is built from the member rolling_, which is declared and so initialised before it, not
// from the moved-from parameter.
RollingLogFileSink::RollingLogFileSink(LogFileRolling rolling, std::shared_ptr<LogFormatter> formatter)
    : rolling_(std::move(rolling)), formatter_(std::move(formatter)), fileSink_(std::make_shared<FileSink>(rolling_))
{
    // The lines come finished from our formatter: spdlog adds only the line break.
    fileSink_->set_formatter(std::make_unique<spdlog::pattern_formatter>("%v", spdlog::pattern_time_type::utc, "\n"));
    logger_ = std::make_shared<spdlog::logger>("wayfold", fileSink_);
    // Trace lets every entry through, and flushing on trace flushes after each line.
    logger_->set_level(spdlog::level::trace);
    logger_->flush_on(spdlog::level::trace);
}

RollingLogFileSink::~RollingLogFileSink() = default;

void RollingLogFileSink::write(const LogEntry& entry)
{
    // Without a formatter, the bare message is written.
    const std::string line = formatter_ ? formatter_->formatLogMessage(entry) : entry.message;
    // The entry's own timestamp becomes the message time, which sink_it_ converts back for the age
    // check.
    logger_->log(timePoint(entry.timestamp), spdlog::source_loc{}, spdlogLevel(entry.level), line);
}

std::filesystem::path RollingLogFileSink::currentFilePath() const
{
    return fileSink_->currentPath();
}

std::vector<std::filesystem::path> RollingLogFileSink::logFiles() const
{
    // Scans the folder afresh on each call, independent of which file is open.
    return filesOldestFirst(rolling_);
}

} // namespace plat

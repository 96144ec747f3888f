/*
 * Tests a log sink that writes each formatted entry as a line in a folder of log files. It starts
 * a new file once the current one has reached its size limit or is a day old by the entry's time.
 * Files are named after the base name and the minute of their first entry, with a numbered suffix
 * for later files in the same minute. When it rolls, it keeps only the newest files that fit both
 * the file count and the disk quota. It counts files of earlier runs that follow the naming
 * pattern and ignores all others.
 */
#include "Platform/Foundation/RollingLogFileSink.h"

#include "Platform/Foundation/Clock.h"
#include "Support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace plat;
namespace fs = std::filesystem;

namespace {

// 2026-01-01 00:00:00 UTC.
constexpr double kNewYear = VirtualClock::kDefaultAbsoluteStart;

// Formats an entry as its bare message, so file contents can be compared exactly.
class MessageOnly final : public LogFormatter {
public:
    std::string formatLogMessage(const LogEntry& entry) override { return entry.message; }
};

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> names(const std::vector<fs::path>& paths)
{
    std::vector<std::string> result;
    for (const auto& path : paths)
        result.push_back(path.filename().string());
    return result;
}

class RollingLogFileSinkTest : public ::testing::Test {
protected:
    // Each sink writes to the same logs folder in the fixture's temporary directory; the defaults
    // of 15 files and 1 MiB leave the file size as the only limit unless a test passes others.
    RollingLogFileSink makeSink(std::uintmax_t fileSize, std::size_t files = 15, std::uintmax_t quota = 1 << 20)
    {
        LogFileRolling rolling;
        rolling.folder = folder.path() / "logs";
        rolling.baseName = "org.wayfold.Wayfold";
        rolling.maximumFileSize = fileSize;
        rolling.maximumNumberOfLogFiles = files;
        rolling.logFilesDiskQuota = quota;
        return RollingLogFileSink(rolling, std::make_shared<MessageOnly>());
    }

    // Entries share one time unless a test gives one, so only the size makes the sink roll.
    static void write(RollingLogFileSink& sink, const std::string& message, double time = kNewYear)
    {
        sink.write(LogEntry{LogLevel::Info, "main", message, time});
    }

    wftest::TemporaryDirectory folder;
};

TEST_F(RollingLogFileSinkTest, RollsOnceAFileReachesItsSizeAndNamesFilesOfOneMinuteApart)
{
    RollingLogFileSink sink = makeSink(20);
    // Every entry is 30 seconds in, so all files share one minute and the later ones get the (2)
    // and (3) suffixes.
    for (const char* line : {"first line", "second line", "third line", "fourth line", "fifth"})
        write(sink, line, kNewYear + 30);

    ASSERT_EQ(names(sink.logFiles()),
              (std::vector<std::string>{"org.wayfold.Wayfold 2026-01-01 00-00.log",
                                        "org.wayfold.Wayfold 2026-01-01 00-00 (2).log",
                                        "org.wayfold.Wayfold 2026-01-01 00-00 (3).log"}));
    const auto files = sink.logFiles();
    EXPECT_EQ(readFile(files[0]), "first line\nsecond line\n"); // 23 bytes: reached 20, so the next line rolls
    EXPECT_EQ(readFile(files[1]), "third line\nfourth line\n");
    EXPECT_EQ(readFile(files[2]), "fifth\n");
    EXPECT_EQ(sink.currentFilePath(), files[2]);
}

TEST_F(RollingLogFileSinkTest, RollsWhenAFileIsADayOldByTheEntriesTime)
{
    RollingLogFileSink sink = makeSink(1 << 20);
    write(sink, "at midnight", kNewYear);
    // 86399 seconds is just under a day, so this line stays in the first file; the next entry is
    // more than a full day later and rolls.
    write(sink, "a second before a day", kNewYear + 86399);
    write(sink, "a day later", kNewYear + 86400 + 0.5);

    const auto files = sink.logFiles();
    ASSERT_EQ(names(files), (std::vector<std::string>{"org.wayfold.Wayfold 2026-01-01 00-00.log",
                                                      "org.wayfold.Wayfold 2026-01-02 00-00.log"}));
    EXPECT_EQ(readFile(files[0]), "at midnight\na second before a day\n");
    EXPECT_EQ(readFile(files[1]), "a day later\n");
}

TEST_F(RollingLogFileSinkTest, KeepsTheNewestFilesThatTheCountAndTheQuotaAllow)
{
    struct Case {
        std::size_t maximumFiles;
        std::uintmax_t quota;
        std::size_t expectedFiles;
    };
    // Six files of 10 bytes each, one a minute; each new file starts empty.
    for (const Case& limits : {Case{3, 1000, 3}, Case{15, 25, 3}, Case{15, 1000, 6}, Case{1, 1000, 1}}) {
        SCOPED_TRACE(testing::Message() << limits.maximumFiles << " files, " << limits.quota << " bytes");
        // Each case reuses the same folder, so the previous case's files are removed first.
        fs::remove_all(folder.path() / "logs");
        RollingLogFileSink sink = makeSink(10, limits.maximumFiles, limits.quota);
        // Each message plus its newline is 11 bytes, over the 10-byte limit, so every write after
        // the first starts a new file a minute later. With a quota of 25, two full files and the
        // new empty one come to 22 bytes, which leaves three files.
        for (int minute = 0; minute < 6; ++minute)
            write(sink, "minute " + std::to_string(minute) + "!!", kNewYear + 60 * minute);

        const auto files = sink.logFiles();
        ASSERT_EQ(files.size(), limits.expectedFiles);
        EXPECT_EQ(files.back(), sink.currentFilePath());
        EXPECT_EQ(readFile(files.back()), "minute 5!!\n"); // the oldest went, the newest stayed
        // The oldest file kept holds minute 6 minus the number kept, for example minute 3 when
        // three remain.
        EXPECT_EQ(readFile(files.front()), "minute " + std::to_string(6 - limits.expectedFiles) + "!!\n");
    }
}

TEST_F(RollingLogFileSinkTest, OlderFilesOfAnEarlierRunCountButOtherFilesAreLeftAlone)
{
    fs::create_directories(folder.path() / "logs");
    // Two names follow the sink's pattern and two do not; with a limit of two files, only the
    // newer earlier-run file is kept beside the new one.
    for (const char* name : {"org.wayfold.Wayfold 2025-12-30 08-00.log", "org.wayfold.Wayfold 2025-12-31 08-00.log",
                             "notes.txt", "org.wayfold.Wayfold old.log"})
        std::ofstream(folder.path() / "logs" / name) << "earlier\n";

    RollingLogFileSink sink = makeSink(1 << 20, 2);
    write(sink, "now");

    EXPECT_EQ(names(sink.logFiles()), (std::vector<std::string>{"org.wayfold.Wayfold 2025-12-31 08-00.log",
                                                                "org.wayfold.Wayfold 2026-01-01 00-00.log"}));
    EXPECT_TRUE(fs::exists(folder.path() / "logs" / "notes.txt"));
    EXPECT_TRUE(fs::exists(folder.path() / "logs" / "org.wayfold.Wayfold old.log"));
}

} // namespace

/*
 * Checks how log records become text: the base formatter's level names and UTC timestamps, the
 * file formatter's one-line JSON records with a fallback for text that is not UTF-8, and the
 * logger setup that writes those records to rolling files. The logger test queues one message on
 * the main run loop and one on a serial queue due at 2.5 s, advances the virtual clock, then reads
 * the sink's current file back as JSON lines.
 */
#include "Application/WFFileLogFormatter.h"
#include "Application/WFLoggers.h"

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/SerialQueue.h"
#include "Support/SimulatedWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

constexpr double kNewYear = plat::VirtualClock::kDefaultAbsoluteStart; // 2026-01-01 00:00:00 UTC

// Each line read back goes through this alone, so every record must be a whole JSON object by
// itself.
nlohmann::json parsed(const std::string& line)
{
    return nlohmann::json::parse(line); // throws, failing the test, for a line that is not JSON
}

TEST(WFBaseLogFormatterTest, NamesTheLevelOfEachFlag)
{
    // Only the single-bit values 1, 2, 4 and 8 have names of their own; 0, the mixed 3 and the
    // unknown 16 all fall back to Verbose.
    for (auto [flag, name] : {std::pair{1u, "Error"}, std::pair{2u, "Warning"}, std::pair{4u, "Info"},
                              std::pair{8u, "Debug"}, std::pair{0u, "Verbose"}, std::pair{3u, "Verbose"},
                              std::pair{16u, "Verbose"}})
        EXPECT_EQ(WFBaseLogFormatter::stringFromFlag(flag), name) << flag;
}

TEST(WFBaseLogFormatterTest, WritesTimestampsInUTCWithMicrosecondsWhateverTheTimeZone)
{
    // The caller's TZ is saved and put back at the end, or unset if it was unset, so the zone
    // forced here does not reach later tests in the same process.
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    // A zone with a half-hour offset: any use of local time would shift the minutes too, so the
    // strings below can only match through UTC.
    setenv("TZ", "Asia/Kolkata", 1);
    tzset();
    EXPECT_EQ(WFBaseLogFormatter::stringFromDate(kNewYear + 0.00025), "2026-01-01T00:00:00.000250");
    // 0.9999996 s rounds to a whole second at microsecond precision, and the carry runs through
    // seconds, minutes, hours and the day, giving the next midnight with .000000.
    EXPECT_EQ(WFBaseLogFormatter::stringFromDate(kNewYear + 86399.9999996), "2026-01-02T00:00:00.000000");
    // A negative absolute time: -1.5 s is 2 s back plus 0.5 s, so the seconds read 58 and the
    // fraction .500000.
    EXPECT_EQ(WFBaseLogFormatter::stringFromDate(-1.5), "2000-12-31T23:59:58.500000");
    if (saved)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(WFFileLogFormatterTest, EveryLineIsOneJSONObjectWithTheFourMembers)
{
    WFFileLogFormatter formatter;
    // Quote and backslash need escaping, tab, newline and bell are control characters, and the
    // last two are multi-byte characters; all must come back unchanged.
    const std::string message = "quote \" backslash \\ tab \t newline \n bell \x07 caf\u00e9 \U0001F44D";
    const std::string line = formatter.formatLogMessage({plat::LogLevel::Warning, "wayfold.dock", message, kNewYear});

    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(parsed(line), (nlohmann::json{{"timestamp", "2026-01-01T00:00:00.000000"},
                                            {"level", "Warning"},
                                            {"queueLabel", "wayfold.dock"},
                                            {"message", message}}));
}

TEST(WFFileLogFormatterTest, AMessageThatIsNotUTF8GivesTheFallbackLineAtLevelErrorStillValidJSON)
{
    WFFileLogFormatter formatter;
    const std::string line = formatter.formatLogMessage({plat::LogLevel::Info, "main", "bad \xff\" byte", kNewYear});

    // The fallback has no queueLabel, is raised to Error whatever the record's level, and keeps
    // the message with the bad byte replaced by U+FFFD and the quote still escaped.
    EXPECT_EQ(parsed(line), (nlohmann::json{{"timestamp", "2026-01-01T00:00:00.000000"},
                                            {"level", "Error"},
                                            {"message", "Unable to serialize log with message: bad \uFFFD\" byte"}}));
}

class WFLoggersTest : public wftest::WorldTest {
protected:
    std::vector<nlohmann::json> linesOf(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        std::vector<nlohmann::json> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(parsed(line));
        return lines;
    }
};

TEST_F(WFLoggersTest, LogsToRollingFilesInTheStateFolderWithTheQueueOfEachMessage)
{
    auto sink = wf_configureLoggers();
    const plat::LogFileRolling& rolling = sink->rolling();
    EXPECT_EQ(rolling.folder, world.home().path() / "state" / "wayfold" / "logs");
    // 1048576 is 1024 × 1024 bytes a file, 86400 s is a day between rolls, and 20971520 is twenty
    // such files' worth of quota.
    EXPECT_EQ(rolling.maximumNumberOfLogFiles, 15u);
    EXPECT_EQ(rolling.maximumFileSize, 1048576u);
    EXPECT_EQ(rolling.rollingFrequency, 86400.0);
    EXPECT_EQ(rolling.logFilesDiskQuota, 20971520u);

    // Each answer starts opposite to what is expected, so a block that never ran fails the checks
    // below.
    bool mainAnswer = false;
    bool backgroundAnswer = true;
    world.runLoop().post([&] {
        mainAnswer = isMainQueue();
        plat::Log::info("on the main queue");
    });
    auto queue = plat::SerialQueue::create("wayfold.test.background");
    queue->after(2.5, [&] {
        backgroundAnswer = isMainQueue();
        plat::Log::error("on a background queue");
    });
    // Advancing the virtual clock 2.5 s makes the background block due, and runUntilIdle then runs
    // it and the main run-loop block.
    world.advance(2.5);
    world.runUntilIdle();
    plat::Log::removeSink(sink);

    EXPECT_TRUE(mainAnswer);
    EXPECT_FALSE(backgroundAnswer);
    EXPECT_EQ(sink->currentFilePath().filename(), "org.wayfold.Wayfold 2026-01-01 00-00.log");
    auto lines = linesOf(sink->currentFilePath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"timestamp", "2026-01-01T00:00:00.000000"}, {"level", "Info"},
                                        {"queueLabel", "main"}, {"message", "on the main queue"}}));
    // The second record is stamped 2.5 s after the first because the virtual clock, not wall time,
    // supplies the timestamps.
    EXPECT_EQ(lines[1], (nlohmann::json{{"timestamp", "2026-01-01T00:00:02.500000"}, {"level", "Error"},
                                        {"queueLabel", "wayfold.test.background"},
                                        {"message", "on a background queue"}}));
}

} // namespace

/*
 * Checks that Appcast::parse turns an RSS update feed into a list of release items, and that
 * bestUpdate picks the right one from that list. Items that name no build, or a build longer than
 * the limit, are skipped, counted and summed up in the log. Feeds come either from
 * FeedServer::appcast, which builds a feed from pairs of build and display version, or from
 * hand-written XML. A ScopedLogCapture collects what the parse logs. A failed parse gives a falsy
 * result and, when given an error string, fills it with a reason.
 */
#include "Platform/Updates/Appcast.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Sim/FeedServer.h"

#include <gtest/gtest.h>

using plat::upd::Appcast;

TEST(AppcastTest, ReadsEachReleaseAndPicksTheNewestBuildAboveTheRunningOne)
{
    // The pairs are given out of order (12, 14, 13), and items keeps the feed's order, so index 0
    // is the 1.2 release. Its title and both addresses asserted below are the ones
    // FeedServer::appcast writes for that pair.
    auto appcast = Appcast::parse(plat::sim::FeedServer::appcast({{"12", "1.2"}, {"14", "1.4"}, {"13", "1.3"}}));
    ASSERT_TRUE(appcast);
    ASSERT_EQ(appcast->items.size(), 3u);
    const auto& first = appcast->items[0];
    EXPECT_EQ(first.title, "Version 1.2");
    EXPECT_EQ(first.version, "12");
    EXPECT_EQ(first.displayVersion, "1.2");
    EXPECT_EQ(first.downloadURL, "https://wayfold.example/Wayfold-1.2.zip");
    EXPECT_EQ(first.releaseNotesURL, "https://wayfold.example/notes/1.2.html");

    // bestUpdate takes the running build and returns the newest item above it. Above 12, both 13
    // and 14 qualify, and 14 wins although it is second in the feed. From 14, or from 20, which is
    // newer than every item, nothing is offered.
    EXPECT_EQ(appcast->bestUpdate("12")->displayVersion, "1.4");
    EXPECT_FALSE(appcast->bestUpdate("14"));
    EXPECT_FALSE(appcast->bestUpdate("20"));
}

TEST(AppcastTest, TakesTheBuildFromTheItemWhenTheEnclosureHasNoneAndSkipsItemsWithoutOne)
{
    // Created before the parse so that the summary line about the skipped item lands in this sink.
    plat::ScopedLogCapture log;
    // The first item has its sparkle:version on the item rather than on the enclosure. The second
    // has no build anywhere. The xmlns attribute declares the prefix so that the XML is
    // well-formed.
    auto appcast = Appcast::parse(R"(<rss xmlns:sparkle="x"><channel>
        <item><title>Plain</title><sparkle:version>7</sparkle:version><enclosure url="https://e/a.zip"/></item>
        <item><title>No build</title><enclosure url="https://e/b.zip"/></item>
        </channel></rss>)");
    ASSERT_TRUE(appcast);
    ASSERT_EQ(appcast->items.size(), 1u);
    EXPECT_EQ(appcast->items[0].version, "7");
    // With no separate display version, the build number doubles as the displayed one.
    EXPECT_EQ(appcast->items[0].displayVersion, "7");
    EXPECT_EQ(appcast->itemsWithoutBuild, 1u);
    // The summary names both causes of skipping, even when one of the counts is zero.
    EXPECT_TRUE(log.sink().contains("skipped 1 of 2 items (1 name no build, 0 name a build longer than"));
}

// A hostile feed: thousands of items without a build, and builds too long to be
// worth comparing. The read keeps the good item and logs one line for the rest,
// so the rolling log files keep what came before.
TEST(AppcastTest, AFeedOfBadItemsIsSummedUpInOneLogLine)
{
    // Builds are measured in bytes against this limit. The cases below sit exactly at it, one byte
    // above it, and far above it.
    const std::size_t limit = Appcast::kMaximumVersionLength;
    std::string xml = R"(<rss xmlns:sparkle="x"><channel>)";
    // 5000 items that name no build at all.
    for (int i = 0; i < 5000; ++i)
        xml += "<item><title>Item " + std::to_string(i) + "</title></item>";
    // 200000 repeats of "9.", so 400000 bytes, far past any limit.
    std::string huge;
    for (int i = 0; i < 200000; ++i)
        huge += "9.";
    // Of these three builds, the huge one and the one of limit + 1 bytes are dropped. The one of
    // exactly limit bytes is kept, so the bound is inclusive.
    for (const std::string& build : {huge, std::string(limit + 1, '9'), std::string(limit, '8')})
        xml += "<item><title>Long</title><sparkle:version>" + build + "</sparkle:version></item>";
    xml += "<item><title>Good</title><sparkle:version>7</sparkle:version></item></channel></rss>";

    // Created only after the feed text is built, so every entry in the sink comes from this parse.
    plat::ScopedLogCapture log;
    auto appcast = Appcast::parse(xml);
    ASSERT_TRUE(appcast);
    ASSERT_EQ(appcast->items.size(), 2u); // a build of exactly the limit is read
    EXPECT_EQ(appcast->items[0].version, std::string(limit, '8'));
    EXPECT_EQ(appcast->items[1].title, "Good");
    EXPECT_EQ(appcast->itemsWithoutBuild, 5000u);
    EXPECT_EQ(appcast->itemsWithLongBuild, 2u);
    // Exactly one entry stands for all 5002 skipped items.
    ASSERT_EQ(log.sink().entries().size(), 1u);
    // 5002 = 5000 items without a build + 2 builds that are too long, out of 5004 = 5000 + 3 long
    // items + 1 good item.
    EXPECT_EQ(log.sink().entries()[0].message,
              "Update feed: skipped 5002 of 5004 items (5000 name no build, 2 name a build longer than " +
                  std::to_string(limit) + " bytes)");
    // The kept build of limit eights ranks above 6 and above the good item's 7, so it is the best
    // update.
    EXPECT_EQ(appcast->bestUpdate("6")->version, std::string(limit, '8'));
}

TEST(AppcastTest, TextThatIsNotAFeedIsAnErrorThatSaysWhy)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    // Empty text, an unclosed element and a byte string that is no readable XML fail as malformed.
    // Well-formed XML without an rss element holding a channel fails with the second reason.
    for (const Case& c : {Case{"", "not well-formed"}, Case{"<rss><channel><item>", "not well-formed"},
                          Case{"\xff\xfe<\x00r", "not well-formed"}, Case{"<html><body>Moved</body></html>", "no rss channel"},
                          Case{"<rss version=\"2.0\"/>", "no rss channel"}}) {
        std::string error;
        // Failure is reported by a falsy result. The case's text is streamed out so that a failure
        // names the input.
        EXPECT_FALSE(Appcast::parse(c.text, &error)) << c.text;
        // Only the presence of the reason is checked, so the message may surround it with more
        // words.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

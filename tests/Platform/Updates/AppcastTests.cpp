#include "Platform/Updates/Appcast.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Sim/FeedServer.h"

#include <gtest/gtest.h>

using plat::upd::Appcast;

TEST(AppcastTest, ReadsEachReleaseAndPicksTheNewestBuildAboveTheRunningOne)
{
    auto appcast = Appcast::parse(plat::sim::FeedServer::appcast({{"12", "1.2"}, {"14", "1.4"}, {"13", "1.3"}}));
    ASSERT_TRUE(appcast);
    ASSERT_EQ(appcast->items.size(), 3u);
    const auto& first = appcast->items[0];
    EXPECT_EQ(first.title, "Version 1.2");
    EXPECT_EQ(first.version, "12");
    EXPECT_EQ(first.displayVersion, "1.2");
    EXPECT_EQ(first.downloadURL, "https://wayfold.example/Wayfold-1.2.zip");
    EXPECT_EQ(first.releaseNotesURL, "https://wayfold.example/notes/1.2.html");

    EXPECT_EQ(appcast->bestUpdate("12")->displayVersion, "1.4");
    EXPECT_FALSE(appcast->bestUpdate("14"));
    EXPECT_FALSE(appcast->bestUpdate("20"));
}

TEST(AppcastTest, TakesTheBuildFromTheItemWhenTheEnclosureHasNoneAndSkipsItemsWithoutOne)
{
    plat::ScopedLogCapture log;
    auto appcast = Appcast::parse(R"(<rss xmlns:sparkle="x"><channel>
        <item><title>Plain</title><sparkle:version>7</sparkle:version><enclosure url="https://e/a.zip"/></item>
        <item><title>No build</title><enclosure url="https://e/b.zip"/></item>
        </channel></rss>)");
    ASSERT_TRUE(appcast);
    ASSERT_EQ(appcast->items.size(), 1u);
    EXPECT_EQ(appcast->items[0].version, "7");
    EXPECT_EQ(appcast->items[0].displayVersion, "7");
    EXPECT_TRUE(log.sink().contains("\"No build\" names no build"));
}

TEST(AppcastTest, TextThatIsNotAFeedIsAnErrorThatSaysWhy)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    for (const Case& c : {Case{"", "not well-formed"}, Case{"<rss><channel><item>", "not well-formed"},
                          Case{"\xff\xfe<\x00r", "not well-formed"}, Case{"<html><body>Moved</body></html>", "no rss channel"},
                          Case{"<rss version=\"2.0\"/>", "no rss channel"}}) {
        std::string error;
        EXPECT_FALSE(Appcast::parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

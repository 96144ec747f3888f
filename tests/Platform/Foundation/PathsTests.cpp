/*
 * Tests useFreshFoldersUnder, which points the XDG config and state variables at folders under a
 * given home and empties that home when it holds only what an earlier run left. It returns true
 * for a home not yet made or one holding only the run's config, data and state folders, which it
 * clears. Any other content, even a plain file named like one of those folders, makes it return
 * false and leave everything in place.
 */
#include "Platform/Foundation/Paths.h"
#include "Support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Makes any missing parent folders first, so a file can be written at any depth.
void writeFile(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(PathsTest, AFreshRunRemovesWhatAnEarlierRunLeft)
{
    wftest::TemporaryHome saved; // restores the XDG variables afterwards
    const fs::path home = saved.path() / "run";
    EXPECT_TRUE(plat::useFreshFoldersUnder(home)) << "a home not made yet is fresh";
    for (const char* leaf : {"config", "data", "state"})
        writeFile(home / leaf / "wayfold" / "file");

    EXPECT_TRUE(plat::useFreshFoldersUnder(home));
    EXPECT_TRUE(fs::exists(home));
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), (home / "config").string());
    EXPECT_EQ(std::getenv("XDG_STATE_HOME"), (home / "state").string());
}

TEST(PathsTest, AFolderHoldingAnythingElseIsLeftAsItIs)
{
    wftest::TemporaryHome saved;
    const fs::path home = saved.path() / "run";
    writeFile(home / "config" / "wayfold" / "file");
    writeFile(home / "notes.txt");
    EXPECT_FALSE(plat::useFreshFoldersUnder(home));
    EXPECT_TRUE(fs::exists(home / "config" / "wayfold" / "file"));
    EXPECT_TRUE(fs::exists(home / "notes.txt"));

    // A file named like a run's folder is not one either.
    fs::remove_all(home);
    // Here "data" is a regular file, not a folder, so the home does not look like a run's.
    writeFile(home / "data");
    EXPECT_FALSE(plat::useFreshFoldersUnder(home));
    EXPECT_TRUE(fs::exists(home / "data"));
}

} // namespace

#include "Platform/Foundation/UserDefaults.h"
#include "Support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

// Settings written and read from several threads at once, with writes to the
// file in between: no race, and the file ends up holding the last values.
TEST(UserDefaultsStress, ConcurrentReadsWritesAndSynchronizes)
{
    wftest::TemporaryHome home;
    auto file = home.configHome() / "wayfold" / "defaults.json";
    auto defaults = plat::UserDefaults::create(file);
    defaults->registerDefaults({{"shared", 0}});
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::string key = "thread " + std::to_string(t);
            for (int i = 1; i <= 200; ++i) {
                defaults->set(key, i);
                defaults->set("shared", i);
                EXPECT_GE(defaults->integerForKey(key), 1);
                if (i % 50 == 0)
                    defaults->synchronize();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(defaults->synchronize());
    auto stored = plat::UserDefaults::create(file);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(stored->integerForKey("thread " + std::to_string(t)), 200);
}

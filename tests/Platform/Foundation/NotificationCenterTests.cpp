/*
 * Tests a notification center that delivers each post to observers matched by name and by sender,
 * where an empty name or a null sender matches any. Each addObserver returns a token that keeps
 * its observer registered; letting it go or resetting it stops delivery, even partway through a
 * post, and a token may still be reset after its center is gone. The first test's expected
 * sequence shows that observers of one post run in the order they were added.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
struct Poster {
    int id;
};
} // namespace

TEST(NotificationCenter, DeliversByNameAndSenderWithTheUserInfo)
{
    plat::NotificationCenter center;
    auto alice = std::make_shared<Poster>(Poster{1});
    auto bob = std::make_shared<Poster>(Poster{2});
    std::vector<std::string> seen;

    auto any = center.addObserver("Changed", nullptr, [&](const plat::Notification& n) {
        seen.push_back("any:" + std::to_string(n.objectAs<Poster>()->id));
    });
    auto onlyBob = center.addObserver("Changed", bob.get(), [&](const plat::Notification& n) {
        seen.push_back("bob:" + std::string(*n.info<std::string>("what")));
    });
    // An empty name subscribes to every post, so this observer alone also hears "Other".
    auto everything = center.addObserver("", nullptr, [&](const plat::Notification& n) { seen.push_back(n.name); });

    center.post("Changed", alice);
    // The bob-only observer dereferences the looked-up "what" value, so it relies on this post
    // supplying it in the user info.
    center.post("Changed", bob, {{"what", std::string("title")}});
    center.post("Other");
    EXPECT_EQ(seen, (std::vector<std::string>{"any:1", "Changed", "any:2", "bob:title", "Changed", "Other"}));
}

TEST(NotificationCenter, AReleasedTokenIsNeverCalled)
{
    plat::NotificationCenter center;
    int calls = 0;
    {
        auto token = center.addObserver("N", nullptr, [&](const plat::Notification&) { ++calls; });
        center.post("N");
    }
    // The token went out of scope above, so this post must not reach the handler and calls stays
    // at 1.
    center.post("N");
    EXPECT_EQ(calls, 1);

    // An observer removed by an earlier handler of the same post is skipped too.
    plat::ObserverToken second;
    auto first = center.addObserver("N", nullptr, [&](const plat::Notification&) { second.reset(); });
    second = center.addObserver("N", nullptr, [&](const plat::Notification&) { ++calls; });
    center.post("N");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ATokenMayOutliveItsCenter)
{
    plat::ObserverToken token;
    {
        plat::NotificationCenter center;
        token = center.addObserver("N", nullptr, [](const plat::Notification&) {});
    }
    // The center is already destroyed here; reset must still leave the token inactive.
    token.reset();
    EXPECT_FALSE(token.isActive());
}

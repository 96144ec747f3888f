/*
 * Checks plat::UUID. random() sets the version-4 and variant bits, and once a SeededUUIDSource is
 * installed as the world's UUIDSource, random() draws from it, repeating what another source with
 * the same seed gives. fromString accepts hyphenated hex, string() writes it in uppercase, and the
 * two round-trip.
 */
#include "Platform/Foundation/UUID.h"
#include "Support/SimulatedWorld.h"

using plat::UUID;

namespace {

using UUIDTest = wftest::WorldTest;

TEST_F(UUIDTest, RandomUUIDsAreVersionFourAndASeededSourceRepeats)
{
    UUID first = UUID::random();
    EXPECT_NE(first, UUID::random());
    // The high nibble of byte 6 is the version.
    EXPECT_EQ(first.bytes()[6] >> 4, 4);
    // The top two bits of byte 8 must be 10.
    EXPECT_EQ(first.bytes()[8] & 0xC0, 0x80);

    world.context().setService<plat::UUIDSource>(std::make_shared<plat::SeededUUIDSource>(7));
    plat::SeededUUIDSource same(7);
    UUID pinned = UUID::random();
    EXPECT_EQ(pinned, same.next());
    EXPECT_EQ(UUID::random(), same.next());
    // Index 14 is the first digit of the third group (8 digits, a hyphen, 4 digits, a hyphen),
    // which is the version digit.
    EXPECT_EQ(pinned.string()[14], '4');
}

TEST_F(UUIDTest, StringForm)
{
    auto uuid = UUID::fromString("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(uuid);
    EXPECT_EQ(uuid->string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(UUID::fromString(uuid->string()), uuid);
    // Rejected: no hyphens, a non-hex letter, one digit too many, and a wrong separator.
    for (auto bad : {"", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
                     "E621E1F8-C36C-495A-93FC-0C247A3E6E5F0", "E621E1F8+C36C-495A-93FC-0C247A3E6E5F"})
        EXPECT_EQ(UUID::fromString(bad), std::nullopt) << bad;
}

} // namespace

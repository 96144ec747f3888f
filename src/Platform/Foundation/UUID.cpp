/*
 * Builds, parses, prints and archives 128-bit UUIDs. random() draws from a UUIDSource installed in
 * the current context when there is one, else from a per-thread Mersenne Twister seeded from
 * std::random_device. Every random route passes two 64-bit draws through versionFour, which lays
 * them out as the 16 bytes and sets the version and variant bits. fromString and string convert
 * the hyphenated 8-4-4-4-12 hex form, and encode and decode keep the bytes under one archive key.
 */
#include "Platform/Foundation/UUID.h"

#include "Platform/Foundation/Context.h"

namespace plat {

namespace {

// Sets the version (4, random) and variant (RFC 4122) bits.
UUID versionFour(std::uint64_t high, std::uint64_t low)
{
    UUID::Bytes bytes;
    for (int i = 0; i < 8; ++i) {
        // Most significant byte first: `high` fills bytes 0–7 and `low` fills bytes 8–15, so i = 0
        // shifts by 56 and i = 7 by 0.
        bytes[std::size_t(i)] = std::uint8_t(high >> (56 - 8 * i));
        bytes[std::size_t(8 + i)] = std::uint8_t(low >> (56 - 8 * i));
    }
    bytes[6] = std::uint8_t((bytes[6] & 0x0F) | 0x40);
    bytes[8] = std::uint8_t((bytes[8] & 0x3F) | 0x80);
    return UUID(bytes);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

UUID UUID::random()
{
    if (Context* context = Context::currentOrNull()) {
        if (auto source = context->service<UUIDSource>())
            return source->next();
    }
    // Each thread seeds its own engine once, on first use, so no lock is needed.
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    // Drawn in its own statement so `high` is the first draw; the order in which two calls as
    // arguments are evaluated is unspecified.
    std::uint64_t high = engine();
    return versionFour(high, engine());
}

std::optional<UUID> UUID::fromString(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    Bytes bytes{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        // With the length fixed at 36 and hyphens at these offsets, every hex pair lies inside a
        // group. So `i + 1` stays in range and exactly 16 bytes are filled.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        int high = hexDigit(text[i]);
        int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[byte++] = std::uint8_t(high << 4 | low);
        i += 2;
    }
    return UUID(bytes);
}

std::string UUID::string() const
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kDigits[bytes_[i] >> 4];
        text += kDigits[bytes_[i] & 0x0F];
    }
    return text;
}

void UUID::encode(KeyedArchiver& archiver) const
{
    archiver.encode("NS.uuidbytes", Value::Data(bytes_.begin(), bytes_.end()));
}

bool UUID::isEqual(const Archivable& other) const
{
    auto* uuid = dynamic_cast<const UUID*>(&other);
    return uuid && *uuid == *this;
}

std::shared_ptr<const UUID> UUID::decode(KeyedUnarchiver& unarchiver)
{
    auto data = unarchiver.decodeData("NS.uuidbytes");
    // Any length other than 16 fails the unarchive rather than copying past `bytes`.
    if (!data || data->size() != 16) {
        unarchiver.fail("a UUID without its 16 bytes");
        return nullptr;
    }
    Bytes bytes;
    std::copy(data->begin(), data->end(), bytes.begin());
    return std::make_shared<const UUID>(bytes);
}

UUID SeededUUIDSource::next()
{
    std::lock_guard lock(mutex_);
    std::uint64_t high = engine_();
    return versionFour(high, engine_());
}

} // namespace plat

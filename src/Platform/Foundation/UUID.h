#pragma once

#include "Platform/Foundation/KeyedArchiver.h"

#include <array>
#include <cstddef>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace plat {

// A 128-bit universally unique identifier. `random()` makes a version-4 UUID from
// the current context's `UUIDSource` (system randomness unless a test installs a
// seeded one). Archived as an "NSUUID" record holding its 16 bytes.
class UUID final : public Archivable {
public:
    using Bytes = std::array<std::uint8_t, 16>;
    static constexpr const char* kArchiveClassName = "NSUUID";

    UUID() = default; // all zeros
    explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    static UUID random();
    // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", either letter case; nothing otherwise.
    static std::optional<UUID> fromString(std::string_view text);

    const Bytes& bytes() const { return bytes_; }
    std::string string() const; // upper case, with hyphens

    bool operator==(const UUID& other) const { return bytes_ == other.bytes_; }
    auto operator<=>(const UUID& other) const { return bytes_ <=> other.bytes_; }

    std::string archiveClassName() const override { return kArchiveClassName; }
    void encode(KeyedArchiver& archiver) const override;
    bool isEqual(const Archivable& other) const override;
    static std::shared_ptr<const UUID> decode(KeyedUnarchiver& unarchiver);

private:
    Bytes bytes_{};
};

// Where random UUIDs come from. Register one as a context service to pin them.
class UUIDSource {
public:
    virtual ~UUIDSource() = default;
    virtual UUID next() = 0;
};

// The same sequence of version-4 UUIDs for the same seed (tests).
class SeededUUIDSource final : public UUIDSource {
public:
    explicit SeededUUIDSource(std::uint64_t seed) : engine_(seed) {}
    UUID next() override;

private:
    std::mutex mutex_;
    std::mt19937_64 engine_;
};

} // namespace plat

template <> struct std::hash<plat::UUID> {
    std::size_t operator()(const plat::UUID& uuid) const noexcept
    {
        std::size_t value = 0;
        for (auto byte : uuid.bytes())
            value = value * 131 + byte;
        return value;
    }
};

#pragma once

#include "Platform/Foundation/KeyedArchiver.h"

#include <cstdint>
#include <memory>

// The shortcut value of the keyboard-shortcut package that older versions stored
// the Fast Search shortcut as (a "MASShortcut" record with the integers "KeyCode"
// and "ModifierFlags"). Only read, to carry that setting over.
class WFLegacyShortcut final : public plat::Archivable {
public:
    static constexpr const char* kArchiveClassName = "MASShortcut";

    WFLegacyShortcut(std::int64_t keyCode, std::uint64_t modifierFlags) : keyCode_(keyCode), modifierFlags_(modifierFlags) {}

    std::int64_t keyCode() const { return keyCode_; }
    std::uint64_t modifierFlags() const { return modifierFlags_; }

    std::string archiveClassName() const override { return kArchiveClassName; }
    void encode(plat::KeyedArchiver& archiver) const override;
    // Registered with the unarchiver when the program starts.
    static std::shared_ptr<const WFLegacyShortcut> decode(plat::KeyedUnarchiver& unarchiver);

private:
    std::int64_t keyCode_;
    std::uint64_t modifierFlags_;
};

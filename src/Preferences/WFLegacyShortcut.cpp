/*
 * Writes and reads the old shortcut record under the integer keys KeyCode and ModifierFlags, and
 * registers the type with the unarchiver under its archived class name during static
 * initialisation.
 */
#include "Preferences/WFLegacyShortcut.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    plat::KeyedUnarchiver::registerClass<WFLegacyShortcut>(WFLegacyShortcut::kArchiveClassName);
    return true;
}();

} // namespace

void WFLegacyShortcut::encode(plat::KeyedArchiver& archiver) const
{
    archiver.encode("KeyCode", keyCode_);
    archiver.encode("ModifierFlags", static_cast<std::int64_t>(modifierFlags_));
}

std::shared_ptr<const WFLegacyShortcut> WFLegacyShortcut::decode(plat::KeyedUnarchiver& unarchiver)
{
    auto keyCode = unarchiver.decodeInteger("KeyCode");
    auto flags = unarchiver.decodeInteger("ModifierFlags");
    // A missing key or a negative key code fails the whole decode and yields null; the flags are
    // then taken as unsigned bits.
    if (!keyCode || !flags || *keyCode < 0) {
        unarchiver.fail("a shortcut record needs a key code and modifier flags");
        return nullptr;
    }
    return std::make_shared<WFLegacyShortcut>(*keyCode, static_cast<std::uint64_t>(*flags));
}

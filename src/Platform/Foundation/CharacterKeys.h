#pragma once

#include "Platform/Foundation/FlatHashMap.h"
#include "Platform/Foundation/Text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plat::text {

// Splits texts into composed characters and gives each a small integer key: two
// characters get the same key exactly when they are equal ignoring case and
// diacritics (equalIgnoringCaseAndDiacritics) in the locale the keys are made
// for. It remembers every character it has folded, so a text of characters seen
// before costs a table lookup per character; only a new character is folded with
// ICU. Text of the common kinds is split without ICU's break iterator; emoji,
// flags and other clusters with rules of their own go to the iterator.
class CharacterKeys {
public:
    struct Character {
        std::uint32_t key;
        Utf16Range range;
        // The character's bytes: within the text handed in, or for text that is not
        // valid UTF-8 within this object until its next split.
        std::string_view text;
    };

    explicit CharacterKeys(std::string locale);

    const std::string& locale() const { return locale_; }
    // How many keys have been handed out: keys run from 0 to keyCount() - 1.
    std::size_t keyCount() const { return foldedKeys_.size(); }

    // Appends the first `limit` composed characters of `text` to `characters`.
    void split(std::string_view text, std::size_t limit, std::vector<Character>& characters);
    std::uint32_t keyOf(std::string_view composedCharacter);

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using KeyMap = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;

    bool splitQuickly(std::string_view text, std::size_t limit, std::vector<Character>& characters);
    std::uint32_t keyOfFolded(std::string folded);

    std::string locale_;
    static constexpr std::uint32_t kUnknown = UINT32_MAX;
    std::array<std::uint32_t, 128> asciiKeys_;
    // Clusters of up to seven bytes by their packed bytes (see keyOf); longer ones by text.
    FlatHashMap<std::uint64_t, std::uint32_t> shortClusterKeys_;
    KeyMap clusterKeys_;
    KeyMap foldedKeys_;
    std::vector<ComposedCharacter> fallback_;
};

} // namespace plat::text

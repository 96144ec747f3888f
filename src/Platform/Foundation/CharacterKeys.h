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
    // Hands `visit` the first `limit` composed characters of `text`, in order, as
    // Characters, without gathering them. Text the quick split cannot cut (emoji
    // sequences, flags, conjuncts, invalid UTF-8) goes to ICU's break iterator
    // once the quick split meets it: `restart` is called and the characters are
    // handed over again from the text's start.
    template <class Visit, class Restart>
    void forEachCharacter(std::string_view text, std::size_t limit, Visit&& visit, Restart&& restart);
    std::uint32_t keyOf(std::string_view composedCharacter);

    // Whether the byte at `offset` of `text` is a printable ASCII character that
    // is a composed character on its own: ASCII or the end follows it. Most
    // characters of most texts are.
    static bool isLoneAscii(std::string_view text, std::size_t offset)
    {
        return isPrintableAscii(static_cast<unsigned char>(text[offset]))
               && (offset + 1 == text.size() || static_cast<unsigned char>(text[offset + 1]) < 0x80);
    }
    // The composed character starting at byte `start` of `text` (where one
    // starts): where it ends, its key and its UTF-16 length. False when the
    // quick split cannot tell, and the text is to be split as a whole.
    struct Cluster {
        std::uint32_t key = 0;
        std::size_t end = 0;
        std::size_t utf16Length = 0;
        // One character past ASCII, cut before printable ASCII or the end, that
        // joins no character before it: before ASCII or the end, it is cut
        // alone wherever it stands.
        bool standsAlone = false;
    };
    bool clusterAt(std::string_view text, std::size_t start, Cluster& cluster)
    {
        // The most common cluster past ASCII, as titles are stored decomposed:
        // an ASCII letter and up to three marks of the combining block (U+0300
        // to U+036F, which all extend it) before ASCII or the end, found by its
        // bytes once seen.
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        if (bytes[start] >= 0x80) {
            // The next most common: a lone character past ASCII (a dash, ß)
            // before printable ASCII or the end, found by its bytes once the
            // slow split has cut it so.
            const std::size_t length = sequenceLength(bytes[start]);
            const std::size_t end = start + length;
            if (end <= text.size() && (end == text.size() || isPrintableAscii(bytes[end]))) {
                if (const std::uint32_t* key = shortClusterKeys_.find(loneCharacterBits(bytes + start, length))) {
                    cluster = {*key, end, length == 4 ? 2u : 1u, true};
                    return true;
                }
            }
            return clusterAtSlowly(text, start, cluster);
        }
        std::size_t end = start + 1;
        std::uint64_t bits = bytes[start];
        while (end + 1 < text.size() && end - start < 7
               && (bytes[end] == 0xCC || (bytes[end] == 0xCD && bytes[end + 1] < 0xB0))
               && (bytes[end + 1] & 0xC0) == 0x80) {
            bits |= std::uint64_t(bytes[end]) << (8 * (end - start)) | std::uint64_t(bytes[end + 1]) << (8 * (end - start + 1));
            end += 2;
        }
        if (isPrintableAscii(bytes[start]) && end > start + 1 && (end == text.size() || bytes[end] < 0x80)) {
            if (const std::uint32_t* key = shortClusterKeys_.find(bits | std::uint64_t(end - start) << 56)) {
                cluster = {*key, end, 1 + (end - start - 1) / 2, false};
                return true;
            }
        }
        // Next: an ASCII character before a lone character past ASCII (a word
        // before a dash, "a" before "ß"). One found by its bytes joins no
        // character before it, so the ASCII character stands alone.
        if (end == start + 1 && end < text.size() && bytes[end] >= 0x80 && isPrintableAscii(bytes[start])
            && asciiKeys_[bytes[start]] != kUnknown) {
            const std::size_t length = sequenceLength(bytes[end]);
            const std::size_t after = end + length;
            if (after <= text.size() && (after == text.size() || isPrintableAscii(bytes[after]))
                && shortClusterKeys_.find(loneCharacterBits(bytes + end, length))) {
                cluster = {asciiKeys_[bytes[start]], end, 1, false};
                return true;
            }
        }
        return clusterAtSlowly(text, start, cluster);
    }

    // How many bytes the UTF-8 sequence led by `lead` (past ASCII) takes.
    static std::size_t sequenceLength(unsigned char lead) { return 2 + std::size_t(lead >= 0xE0) + std::size_t(lead >= 0xF0); }

private:
    bool clusterAtSlowly(std::string_view text, std::size_t start, Cluster& cluster);
    // The key of shortClusterKeys_ for a lone character of `length` bytes before
    // printable ASCII or the end: its bytes, its length and a top bit no packed
    // cluster has. Only characters that join no character before them (no
    // marks) are kept so.
    static std::uint64_t loneCharacterBits(const unsigned char* bytes, std::size_t length)
    {
        std::uint64_t bits = std::uint64_t(1) << 63 | std::uint64_t(length) << 56;
        for (std::size_t index = 0; index < length; ++index)
            bits |= std::uint64_t(bytes[index]) << (8 * index);
        return bits;
    }
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using KeyMap = std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>>;

    // The text's characters as ICU's break iterator cuts them, kept until the next call.
    const std::vector<ComposedCharacter>& splitWithBreakIterator(std::string_view text);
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

template <class Visit, class Restart>
void CharacterKeys::forEachCharacter(std::string_view text, std::size_t limit, Visit&& visit, Restart&& restart)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t offset = 0;
    std::size_t utf16 = 0;
    for (std::size_t count = 0; count < limit && offset < text.size(); ++count) {
        // The most common text needs one table read per character.
        if (isLoneAscii(text, offset)) {
            const unsigned char byte = bytes[offset];
            std::uint32_t key = asciiKeys_[byte];
            if (key == kUnknown)
                key = keyOf(text.substr(offset, 1));
            visit(Character{key, {utf16, 1}, text.substr(offset, 1)});
            ++offset;
            ++utf16;
            continue;
        }
        Cluster cluster;
        if (!clusterAt(text, offset, cluster)) {
            restart();
            // Invalid UTF-8 reads as U+FFFD; the characters then name the
            // replacement text, kept until the next split.
            const auto& characters = splitWithBreakIterator(text);
            for (std::size_t index = 0; index < characters.size() && index < limit; ++index)
                visit(Character{keyOf(characters[index].text), characters[index].range, characters[index].text});
            return;
        }
        visit(Character{cluster.key, {utf16, cluster.utf16Length}, text.substr(offset, cluster.end - offset)});
        offset = cluster.end;
        utf16 += cluster.utf16Length;
    }
}

} // namespace plat::text

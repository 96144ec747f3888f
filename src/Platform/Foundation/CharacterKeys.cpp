#include "Platform/Foundation/CharacterKeys.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>

namespace plat::text {

namespace {

// The grapheme break class of a code point, or -1 when its cluster rules are
// left to ICU's break iterator (prepended marks, regional-indicator flags, emoji
// sequences joined with ZWJ, Indic conjuncts).
int lookedUpBreakClass(UChar32 c)
{
    if (c < 0x80) {
        if (c == '\r')
            return U_GCB_CR;
        if (c == '\n')
            return U_GCB_LF;
        return c < 0x20 || c == 0x7F ? U_GCB_CONTROL : U_GCB_OTHER;
    }
    const int gcb = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    switch (gcb) {
    case U_GCB_PREPEND:
    case U_GCB_REGIONAL_INDICATOR:
    case U_GCB_E_BASE:
    case U_GCB_E_BASE_GAZ:
    case U_GCB_E_MODIFIER:
    case U_GCB_GLUE_AFTER_ZWJ:
    case U_GCB_ZWJ:
        return -1;
    default:
        break;
    }
    // A virama may join the consonants around it into one conjunct.
    if (u_getCombiningClass(c) == 9)
        return -1;
    return gcb;
}

// Latin, Greek, Cyrillic and the punctuation of common text: their classes
// looked up once, instead of through ICU for every character of every text.
constexpr UChar32 kTabledBreakClasses = 0x2070;

int breakClass(UChar32 c)
{
    static const auto table = [] {
        std::array<std::int8_t, kTabledBreakClasses> classes{};
        for (UChar32 character = 0; character < kTabledBreakClasses; ++character)
            classes[std::size_t(character)] = static_cast<std::int8_t>(lookedUpBreakClass(character));
        return classes;
    }();
    return c < kTabledBreakClasses ? table[std::size_t(c)] : lookedUpBreakClass(c);
}

// A cluster of up to seven bytes as one number: its bytes and its length.
std::uint64_t packed(std::string_view cluster)
{
    std::uint64_t bits = std::uint64_t(cluster.size()) << 56;
    for (std::size_t index = 0; index < cluster.size(); ++index)
        bits |= std::uint64_t(static_cast<std::uint8_t>(cluster[index])) << (8 * index);
    return bits;
}

bool isControl(int gcb)
{
    return gcb == U_GCB_CONTROL || gcb == U_GCB_CR || gcb == U_GCB_LF;
}

// Whether a cluster goes on from `before` to `after` (the rules of UAX #29 for
// the classes that breakClass lets through).
bool continuesCluster(int before, int after)
{
    if (before == U_GCB_CR && after == U_GCB_LF)
        return true;
    if (isControl(before) || isControl(after))
        return false;
    if (before == U_GCB_L && (after == U_GCB_L || after == U_GCB_V || after == U_GCB_LV || after == U_GCB_LVT))
        return true;
    if ((before == U_GCB_LV || before == U_GCB_V) && (after == U_GCB_V || after == U_GCB_T))
        return true;
    if ((before == U_GCB_LVT || before == U_GCB_T) && after == U_GCB_T)
        return true;
    return after == U_GCB_EXTEND || after == U_GCB_SPACING_MARK;
}

} // namespace

CharacterKeys::CharacterKeys(std::string locale) : locale_(std::move(locale))
{
    asciiKeys_.fill(kUnknown);
}

void CharacterKeys::split(std::string_view text, std::size_t limit, std::vector<Character>& characters)
{
    const std::size_t start = characters.size();
    forEachCharacter(
        text, limit, [&](const Character& character) { characters.push_back(character); },
        [&] { characters.resize(start); });
}

bool CharacterKeys::clusterAtSlowly(std::string_view text, std::size_t start, Cluster& cluster)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    auto offset = static_cast<std::int32_t>(start);
    std::size_t utf16 = 0;
    int previous = -1;
    int first = -1;
    while (offset < length) {
        // Printable ASCII never continues the cluster before it.
        if (offset > std::int32_t(start) && isPrintableAscii(bytes[offset]))
            break;
        std::int32_t next = offset;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        if (c < 0)
            return false;
        const int current = breakClass(c);
        if (current < 0)
            return false;
        if (previous >= 0 && !continuesCluster(previous, current))
            break;
        utf16 += U16_LENGTH(c);
        if (previous < 0)
            first = current;
        previous = current;
        offset = next;
    }
    cluster.end = std::size_t(offset);
    cluster.utf16Length = utf16;
    cluster.key = keyOf(text.substr(start, cluster.end - start));
    // One character cut before printable ASCII or the end is cut so wherever
    // it stands: clusterAt finds it by its bytes from now on. A mark is kept
    // out, as after another character it would join that one.
    const std::size_t cutLength = cluster.end - start;
    const std::size_t firstLength = sequenceLength(bytes[start]);
    cluster.standsAlone = bytes[start] >= 0xC2 && cutLength == firstLength && first != U_GCB_EXTEND
                          && first != U_GCB_SPACING_MARK
                          && (cluster.end == text.size() || isPrintableAscii(bytes[cluster.end]));
    if (cluster.standsAlone)
        shortClusterKeys_[loneCharacterBits(bytes + start, cutLength)] = cluster.key;
    return true;
}

const std::vector<ComposedCharacter>& CharacterKeys::splitWithBreakIterator(std::string_view text)
{
    fallback_ = composedCharacters(text);
    return fallback_;
}

std::uint32_t CharacterKeys::keyOf(std::string_view composedCharacter)
{
    if (composedCharacter.size() == 1 && static_cast<unsigned char>(composedCharacter[0]) < 0x80) {
        auto& key = asciiKeys_[static_cast<unsigned char>(composedCharacter[0])];
        if (key == kUnknown)
            key = keyOfFolded(foldedIgnoringCaseAndDiacritics(composedCharacter, locale_));
        return key;
    }
    if (!composedCharacter.empty() && composedCharacter.size() < sizeof(std::uint64_t)) {
        // Most clusters are a letter and a mark or two, or one character of a
        // few bytes: found by their bytes as one number.
        const std::uint64_t bits = packed(composedCharacter);
        if (const std::uint32_t* known = shortClusterKeys_.find(bits))
            return *known;
        const std::uint32_t key = keyOfFolded(foldedIgnoringCaseAndDiacritics(composedCharacter, locale_));
        shortClusterKeys_[bits] = key;
        return key;
    }
    auto found = clusterKeys_.find(composedCharacter);
    if (found != clusterKeys_.end())
        return found->second;
    const std::uint32_t key = keyOfFolded(foldedIgnoringCaseAndDiacritics(composedCharacter, locale_));
    clusterKeys_.emplace(std::string(composedCharacter), key);
    return key;
}

std::uint32_t CharacterKeys::keyOfFolded(std::string folded)
{
    auto [found, added] = foldedKeys_.try_emplace(std::move(folded), static_cast<std::uint32_t>(foldedKeys_.size()));
    return found->second;
}

} // namespace plat::text

#include "Platform/Foundation/QuickOrder.h"

#include "Platform/Foundation/Text.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <set>

namespace plat::text {

namespace {

// The characters the table may hold, most common first: a locale with more
// distinct primary weights than a byte holds keeps the first ones.
constexpr std::pair<char32_t, char32_t> kCandidateRanges[] = {
    {0x20, 0x7E},     // ASCII letters, digits, punctuation, space
    {0x300, 0x36F},   // combining diacritical marks
    {0x2010, 0x2027}, // dashes, quotation marks, ellipsis, bullet
    {0xA0, 0xFF},     // Latin-1 letters and symbols
    {0x100, 0x24F},   // Latin Extended-A and -B
};
constexpr char32_t kTableEnd = 0x2028;

// One collation element: its primary and secondary weights.
struct Element {
    std::uint32_t primary = 0;
    std::uint32_t secondary = 0;
};

// The collation elements of one character, ignorable ones left out.
std::vector<Element> elementsOf(const UCollator* collator, char32_t character)
{
    UChar units[2];
    std::int32_t length = 0;
    U16_APPEND_UNSAFE(units, length, character);
    UErrorCode status = U_ZERO_ERROR;
    UCollationElements* iterator = ucol_openElements(collator, units, length, &status);
    std::vector<Element> elements;
    if (U_FAILURE(status))
        return elements;
    // The iterator hands out each element in 32 bits, and a continuation with
    // the rest of its weights after it: the top two bits of the last byte set.
    for (std::int32_t value; (value = ucol_next(iterator, &status)) != UCOL_NULLORDER && U_SUCCESS(status);) {
        const auto bits = static_cast<std::uint32_t>(value);
        if ((bits & 0xC0) == 0xC0 && !elements.empty()) {
            elements.back().primary |= bits >> 16;
            elements.back().secondary |= (bits >> 8) & 0xFF;
        } else {
            elements.push_back({bits & 0xFFFF0000, ((bits >> 8) & 0xFF) << 8});
        }
    }
    ucol_closeElements(iterator);
    std::erase_if(elements, [](const Element& element) { return element.primary == 0 && element.secondary == 0; });
    return elements;
}

// Whether the collator compares as the table does: weights in their plain order,
// accents from the front, no numeric order, no case level, punctuation counted.
bool followsPlainOrder(const UCollator* collator)
{
    UErrorCode status = U_ZERO_ERROR;
    const bool plain = ucol_getAttribute(collator, UCOL_FRENCH_COLLATION, &status) == UCOL_OFF
                       && ucol_getAttribute(collator, UCOL_ALTERNATE_HANDLING, &status) == UCOL_NON_IGNORABLE
                       && ucol_getAttribute(collator, UCOL_CASE_LEVEL, &status) == UCOL_OFF
                       && ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) == UCOL_OFF
                       && ucol_getStrength(collator) == UCOL_SECONDARY;
    if (U_FAILURE(status) || !plain)
        return false;
    // Asked for no room, a collator with reordered scripts answers an overflow.
    const std::int32_t reorderCodes = ucol_getReorderCodes(collator, nullptr, 0, &status);
    return U_SUCCESS(status) && reorderCodes == 0;
}

// Each string of the collator's contractions and prefix rules, as code points.
std::vector<std::u32string> contractionsOf(const UCollator* collator)
{
    UErrorCode status = U_ZERO_ERROR;
    USet* set = uset_openEmpty();
    ucol_getContractionsAndExpansions(collator, set, nullptr, true, &status);
    std::vector<std::u32string> strings;
    std::vector<UChar> buffer(64);
    for (std::int32_t item = 0; U_SUCCESS(status) && item < uset_getItemCount(set); ++item) {
        UChar32 start = 0;
        UChar32 end = 0;
        std::int32_t length =
            uset_getItem(set, item, &start, &end, buffer.data(), std::int32_t(buffer.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            status = U_ZERO_ERROR;
            buffer.resize(std::size_t(length));
            length = uset_getItem(set, item, &start, &end, buffer.data(), length, &status);
        }
        if (U_FAILURE(status) || length <= 0)
            continue;
        std::u32string string;
        for (std::int32_t offset = 0; offset < length;) {
            UChar32 character;
            U16_NEXT(buffer.data(), offset, length, character);
            string.push_back(char32_t(character));
        }
        strings.push_back(std::move(string));
    }
    uset_close(set);
    return strings;
}

} // namespace

QuickOrder::QuickOrder(std::string locale, const UCollator* collator) : locale_(std::move(locale))
{
    if (!collator || !followsPlainOrder(collator))
        return;
    // A character that could join the common character before it in a
    // contraction (or whose weights depend on the one before it) is left out: a
    // text then never holds a contraction of common characters only.
    std::set<char32_t> joining;
    for (const auto& contraction : contractionsOf(collator)) {
        if (contraction.size() >= 2 && contraction.front() < kTableEnd)
            joining.insert(contraction.begin() + 1, contraction.end());
    }

    // The characters of at most two elements (ß weighs as two s), each with a
    // secondary weight.
    std::map<char32_t, std::vector<Element>> accepted;
    std::set<std::uint32_t> primaries;
    for (auto [first, last] : kCandidateRanges) {
        for (char32_t character = first; character <= last; ++character) {
            if (joining.count(character))
                continue;
            auto elements = elementsOf(collator, character);
            if (elements.size() > 2
                || std::any_of(elements.begin(), elements.end(), [](const Element& e) { return e.secondary == 0; }))
                continue;
            std::set<std::uint32_t> added = primaries;
            for (const Element& element : elements) {
                if (element.primary != 0)
                    added.insert(element.primary);
            }
            if (added.size() > 255)
                continue;
            primaries = std::move(added);
            accepted.emplace(character, std::move(elements));
        }
    }

    // Weights become their ranks from 1, in the order of the weights.
    std::map<std::uint32_t, std::uint8_t> primaryRanks;
    for (std::uint32_t primary : primaries)
        primaryRanks.emplace(primary, std::uint8_t(primaryRanks.size() + 1));
    std::set<std::uint32_t> secondaries;
    for (const auto& [character, elements] : accepted) {
        for (const Element& element : elements)
            secondaries.insert(element.secondary);
    }
    if (secondaries.size() > 255)
        return;
    std::map<std::uint32_t, std::uint8_t> secondaryRanks;
    for (std::uint32_t secondary : secondaries)
        secondaryRanks.emplace(secondary, std::uint8_t(secondaryRanks.size() + 1));

    table_.resize(kTableEnd);
    for (const auto& [character, elements] : accepted) {
        Weights& weights = table_[character];
        weights.isCommon = true;
        weights.count = std::uint8_t(elements.size());
        for (std::size_t index = 0; index < elements.size(); ++index) {
            weights.primaries[index] = elements[index].primary ? primaryRanks.at(elements[index].primary) : 0;
            weights.secondaries[index] = secondaryRanks.at(elements[index].secondary);
        }
        weights.leadClass = std::uint8_t(u_getIntPropertyValue(UChar32(character), UCHAR_LEAD_CANONICAL_COMBINING_CLASS));
        weights.trailClass =
            std::uint8_t(u_getIntPropertyValue(UChar32(character), UCHAR_TRAIL_CANONICAL_COMBINING_CLASS));
    }
    // The secondary weight of a letter without accents, when no weight of the
    // table is lower (ranks count from 1).
    const Weights& plain = table_['a'];
    if (plain.isCommon && plain.count == 1 && plain.secondaries[0] == 1)
        plainSecondary_ = plain.secondaries[0];
    for (char32_t character = 0; plainSecondary_ != 0 && character < 0x80; ++character) {
        const Weights& weights = table_[character];
        if (weights.isCommon && weights.count == 1 && weights.primaries[0] != 0 && weights.leadClass == 0
            && weights.trailClass == 0 && weights.secondaries[0] == plainSecondary_)
            plainAsciiPrimaries_[character] = weights.primaries[0];
    }
    printableAsciiIsPlain_ = true;
    for (unsigned char byte = 0x20; byte < 0x7F; ++byte)
        printableAsciiIsPlain_ = printableAsciiIsPlain_ && plainAsciiPrimaries_[byte] != 0;
}

const QuickOrder::Weights* QuickOrder::weightsOf(char32_t character) const
{
    if (character >= table_.size() || !table_[character].isCommon)
        return nullptr;
    return &table_[character];
}

QuickOrder::Prefix QuickOrder::prefix(std::string_view text, std::span<std::uint8_t> prefix,
                                      std::size_t printableLead) const
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::size_t written = 0;
    bool isCut = false;
    // Where the weights of the last character that starts a cluster (no mark)
    // start: a contraction may join it to a later mark over the marks between.
    std::size_t lastStart = 0;
    std::uint8_t trailClass = 0;
    // The secondary weights, for a text whose primary ones leave room for them
    // (kept only without a plain secondary weight).
    std::array<std::uint8_t, 64> secondaries;
    std::size_t secondaryCount = 0;
    // With a plain secondary weight: the first accents (elements of another
    // one) as their places among the elements and their weights, and how many.
    struct Accent {
        std::size_t place;
        std::uint8_t weight;
    };
    std::array<Accent, 16> accents;
    std::size_t accentCount = 0;
    std::size_t elementCount = 0;
    std::int32_t offset = 0;
    // Members read in the loop, kept in locals: stores into the prefix could
    // otherwise be taken for stores into them.
    const std::uint8_t plainSecondary = plainSecondary_;
    // The caller's printable lead starts the first run of plain ASCII
    // characters (below), its weights written eight at a time without a look
    // at each.
    const std::size_t lead = printableAsciiIsPlain_ ? std::min({printableLead, prefix.size(), text.size()}) : 0;
    if (lead > 0) {
        // Whole steps past the lead where the text and the prefix have them:
        // the runs below write the bytes past it again.
        const std::size_t reach = std::min(prefix.size(), text.size());
        std::size_t index = 0;
        for (; index < lead && index + 8 <= reach; index += 8) {
            for (std::size_t byte = 0; byte < 8; ++byte)
                prefix[index + byte] = plainAsciiPrimaries_[bytes[index + byte]];
        }
        for (; index < lead; ++index)
            prefix[index] = plainAsciiPrimaries_[bytes[index]];
        lastStart = lead - 1;
        written = lead;
        offset = static_cast<std::int32_t>(lead);
        elementCount = lead;
    }
    while (offset < length) {
        // Runs of plain ASCII characters: one primary weight each and the plain
        // secondary one, which the end needs only as a count.
        const std::uint8_t* run = bytes + offset;
        const std::size_t most = std::min(prefix.size() - written, std::size_t(length - offset));
        std::size_t taken = 0;
        while (taken < most && plainAsciiPrimaries_[run[taken]] != 0) {
            prefix[written + taken] = plainAsciiPrimaries_[run[taken]];
            ++taken;
        }
        if (taken > 0) {
            lastStart = written + taken - 1;
            written += taken;
            offset += static_cast<std::int32_t>(taken);
            elementCount += taken;
            trailClass = 0;
            if (offset == length)
                break;
        }
        // A run ends at a byte it does not take, or where the prefix is full.
        if (written == prefix.size() && plainAsciiPrimaries_[bytes[offset]] != 0)
            return {written, false}; // a full prefix, and the next cluster starts
        const Weights* weights;
        const std::uint8_t first = bytes[offset];
        if (first >= 0xC2 && first < 0xE0 && offset + 1 < length && (bytes[offset + 1] & 0xC0) == 0x80) {
            // Two bytes, as most marks and Latin letters are, read without
            // the general decoder.
            weights = weightsOf((char32_t(first & 0x1F) << 6) | (bytes[offset + 1] & 0x3F));
            offset += 2;
        } else {
            UChar32 character;
            U8_NEXT(bytes, offset, length, character);
            weights = character < 0 ? nullptr : weightsOf(char32_t(character));
        }
        // Marks out of canonical order may be reordered by the collator.
        if (!weights || (weights->leadClass != 0 && weights->leadClass < trailClass)) {
            // The cluster before may join this character in a contraction.
            std::fill(prefix.begin() + std::ptrdiff_t(lastStart), prefix.end(), 0);
            return {lastStart, false};
        }
        if (weights->leadClass == 0) {
            // A full prefix is sure once the cluster after it starts with a
            // common character.
            if (written == prefix.size())
                return {written, false};
            lastStart = written;
        }
        for (std::uint8_t element = 0; element < weights->count; ++element) {
            const std::uint8_t secondary = weights->secondaries[element];
            const std::uint8_t primary = weights->primaries[element];
            // Without a plain weight (0) every secondary weight is kept.
            if (secondary != plainSecondary) {
                if (plainSecondary == 0) {
                    if (secondaryCount < secondaries.size())
                        secondaries[secondaryCount++] = secondary;
                } else {
                    if (accentCount < accents.size())
                        accents[accentCount] = {elementCount, secondary};
                    ++accentCount;
                }
            }
            ++elementCount;
            if (primary == 0)
                continue;
            if (written < prefix.size())
                prefix[written++] = primary;
            else
                isCut = true;
        }
        trailClass = weights->trailClass;
    }
    if (isCut)
        return {written, false, false};
    // As in the collator's own sort keys: after the primary weights, a zero (no
    // weight is lower) and the secondary ones, as many as fit.
    const std::size_t known = written;
    // The prefix is cleared only here, past the primary weights: the other
    // ends fill it or clear what they leave, and most texts fill it.
    std::fill(prefix.begin() + std::ptrdiff_t(written), prefix.end(), 0);
    if (written < prefix.size() && plainSecondary_ != 0) {
        // The secondary weights are the plain one but at a few places: each
        // such place counted down from 255 and its weight, a zero, then how
        // many there are in all. Between texts with the same primary weights,
        // the first place where the secondary ones differ holds the plain
        // weight, the lowest, in one of them, or is past its end: the other,
        // whose byte for that place is higher (or, past both lists, whose count
        // is higher), comes after it.
        std::size_t at = written + 1;
        bool isExact = accentCount <= accents.size();
        auto sureOfPrimariesOnly = [&]() -> Prefix {
            std::fill(prefix.begin() + std::ptrdiff_t(written), prefix.end(), 0);
            return {known, false, false};
        };
        for (std::size_t accent = 0; accent < std::min(accentCount, accents.size()); ++accent) {
            const auto [place, weight] = accents[accent];
            if (place >= 255)
                return sureOfPrimariesOnly();
            for (const std::uint8_t byte : {static_cast<std::uint8_t>(255 - place), weight}) {
                if (at < prefix.size())
                    prefix[at++] = byte;
                else
                    isExact = false;
            }
        }
        if (at + 1 < prefix.size()) {
            if (elementCount >= 255)
                return sureOfPrimariesOnly();
            prefix[at + 1] = static_cast<std::uint8_t>(elementCount);
        } else {
            isExact = false;
        }
        return {known, true, isExact};
    }
    if (written < prefix.size()) {
        const std::size_t room = prefix.size() - written - 1;
        std::copy_n(secondaries.begin(), std::min(room, secondaryCount), prefix.begin() + std::ptrdiff_t(written + 1));
        const bool isExact = secondaryCount < room;
        return {known, true, isExact};
    }
    return {known, true, false};
}

bool QuickOrder::isCommon(std::string_view text) const
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::uint8_t trailClass = 0;
    for (std::int32_t offset = 0; offset < length;) {
        // Printable ASCII, most of most texts, eight bytes a step where the
        // table knows all of it: it has no marks to order.
        if (printableAsciiIsPlain_ && length - offset >= 8) {
            const std::uint64_t stops = notPrintableAsciiBits(textWordAt(bytes + offset));
            const int printable = stops == 0 ? 8 : std::countr_zero(stops) / 8;
            if (printable > 0) {
                offset += printable;
                trailClass = 0;
                continue;
            }
        }
        // Other ASCII a byte at a time.
        if (bytes[offset] < 0x80) {
            const std::uint8_t byte = bytes[offset++];
            if (byte >= table_.size() || !table_[byte].isCommon)
                return false;
            trailClass = 0;
            continue;
        }
        UChar32 character;
        U8_NEXT(bytes, offset, length, character);
        const Weights* weights = character < 0 ? nullptr : weightsOf(char32_t(character));
        if (!weights || (weights->leadClass != 0 && weights->leadClass < trailClass))
            return false;
        trailClass = weights->trailClass;
    }
    return true;
}

bool QuickOrder::nextElement(std::string_view text, Position& at, std::uint8_t& primary,
                             std::uint8_t& secondary) const
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    while (!at.weights || at.element == at.weights->count) {
        if (at.offset >= length)
            return false;
        UChar32 character;
        U8_NEXT(bytes, at.offset, length, character);
        at.weights = weightsOf(char32_t(character));
        at.element = 0;
    }
    primary = at.weights->primaries[at.element];
    secondary = at.weights->secondaries[at.element];
    ++at.element;
    return true;
}

std::weak_ordering QuickOrder::compareCommon(std::string_view a, std::string_view b) const
{
    if (a == b)
        return std::weak_ordering::equivalent;
    // The collator compares every primary weight first, then the secondary
    // ones; the first difference decides, and a text that ends first goes first.
    for (const bool primaryLevel : {true, false}) {
        Position atA;
        Position atB;
        for (;;) {
            std::uint8_t primaryA = 0;
            std::uint8_t secondaryA = 0;
            std::uint8_t primaryB = 0;
            std::uint8_t secondaryB = 0;
            bool hasA;
            bool hasB;
            do
                hasA = nextElement(a, atA, primaryA, secondaryA);
            while (hasA && primaryLevel && primaryA == 0);
            do
                hasB = nextElement(b, atB, primaryB, secondaryB);
            while (hasB && primaryLevel && primaryB == 0);
            const std::uint8_t weightA = hasA ? (primaryLevel ? primaryA : secondaryA) : 0;
            const std::uint8_t weightB = hasB ? (primaryLevel ? primaryB : secondaryB) : 0;
            if (weightA != weightB)
                return weightA <=> weightB;
            if (!hasA)
                break;
        }
    }
    return std::weak_ordering::equivalent;
}

} // namespace plat::text

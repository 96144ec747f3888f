/*
 * Wraps ICU for the text helpers: UTF-8 is turned into ICU's UTF-16 UnicodeString, transformed or
 * compared, and turned back. One process-wide LocaleState holds the current locale identifier and
 * a cache of secondary-strength collators, one per locale, each made on first request. The
 * localized comparisons, sort keys and QuickOrder all go through that shared collator. Character
 * breaking instead keeps one iterator per thread, rebuilt when the locale changes. Folding for
 * case and diacritics is done by hand: locale lowercasing, simple case folding, NFD, then dropping
 * the combining marks.
 */
#include "Platform/Foundation/Text.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/QuickOrder.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace plat::text {

namespace {

// The collator of one locale, made once and shared: comparing is a const
// operation that ICU allows from several threads.
struct Collators {
    // The identifier this entry was made for, handed on to QuickOrder.
    std::string locale;
    // Secondary strength keeps accents significant and ignores letter case.
    std::unique_ptr<icu::Collator> ignoringCase; // secondary strength
    // Its table for common text, made on first use.
    mutable std::once_flag quickOrderMade;
    // Mutable together with the once_flag because entries are shared as const; written only inside
    // the call_once in QuickOrder::forCurrentLocale.
    mutable std::shared_ptr<const QuickOrder> quickOrder;
};

// The mutex guards both the current identifier and the collator cache keyed by identifier; entries
// are never removed, so earlier locales stay cached.
struct LocaleState {
    std::mutex mutex;
    std::string current = icu::Locale::getDefault().getName();
    std::map<std::string, std::shared_ptr<const Collators>> collators;
};

LocaleState& state()
{
    // Allocated once and never deleted, so calls made during static destruction still find it; the
    // function-local static makes first-use creation thread-safe.
    static LocaleState* instance = new LocaleState;
    return *instance;
}

icu::Locale locale()
{
    // Takes the state lock through currentLocale, so it must not be called while that lock is
    // held.
    return icu::Locale(currentLocale().c_str());
}

// When the locale has no collator, logs the failure and falls back to the root locale's collator.
std::unique_ptr<icu::Collator> makeCollator(const icu::Locale& locale, icu::Collator::ECollationStrength strength)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !collator) {
        Log::error("Text: no collator for ", locale.getName(), " (", u_errorName(status), "); using the root order");
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    collator->setStrength(strength);
    return collator;
}

std::shared_ptr<const Collators> collators()
{
    auto& shared = state();
    std::lock_guard lock(shared.mutex);
    // operator[] inserts an empty pointer for a new identifier, which the branch below fills;
    // later calls for the same locale get the same entry.
    auto& entry = shared.collators[shared.current];
    if (!entry) {
        // Reads shared.current directly: calling currentLocale here would lock the non-recursive
        // mutex a second time.
        icu::Locale locale(shared.current.c_str());
        auto made = std::make_shared<Collators>();
        made->locale = shared.current;
        made->ignoringCase = makeCollator(locale, icu::Collator::SECONDARY);
        entry = std::move(made);
    }
    // The returned shared_ptr keeps the entry alive for the caller while other threads add
    // entries.
    return entry;
}

// A break iterator holds the text it walks, so each thread keeps its own, made
// again only when the locale changes.
icu::BreakIterator* characterBreaks()
{
    thread_local std::string madeFor;
    thread_local std::unique_ptr<icu::BreakIterator> breaks;
    std::string current = currentLocale();
    // Compared on every call, so a setCurrentLocale on any thread takes effect here at the next
    // use.
    if (!breaks || madeFor != current) {
        UErrorCode status = U_ZERO_ERROR;
        breaks.reset(icu::BreakIterator::createCharacterInstance(icu::Locale(current.c_str()), status));
        if (U_FAILURE(status)) {
            Log::error("Text: no character break iterator (", u_errorName(status), ")");
            // Keeps no iterator, so the next call tries again; this caller gets null.
            breaks.reset();
            return nullptr;
        }
        madeFor = current;
    }
    return breaks.get();
}

icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Letters with a stroke have no decomposition, yet readers take the stroke for a
// diacritic: "lodz" finds "Łódź", "tromso" finds "Tromsø". Lowercase only: they
// come here folded.
UChar32 baseOfLetterWithStroke(UChar32 c)
{
    switch (c) {
    case 0x00F8: return U'o'; // ø
    case 0x0111: return U'd'; // đ
    case 0x0142: return U'l'; // ł
    case 0x0127: return U'h'; // ħ
    case 0x0167: return U't'; // ŧ
    default: return c;
    }
}

std::weak_ordering ordering(int result)
{
    // Collapses any negative or positive result, not only -1 and 1.
    return result < 0 ? std::weak_ordering::less
                      : (result > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

std::weak_ordering collate(const icu::Collator& collator, std::string_view a, std::string_view b)
{
    UErrorCode status = U_ZERO_ERROR;
    auto result = collator.compareUTF8(icu::StringPiece(a.data(), std::int32_t(a.size())),
                                       icu::StringPiece(b.data(), std::int32_t(b.size())), status);
    // On an ICU error the raw UTF-8 bytes are compared instead, so the answer is still a
    // consistent order.
    return ordering(U_SUCCESS(status) ? result : a.compare(b));
}

std::string sortKey(const icu::Collator& collator, std::string_view text)
{
    icu::UnicodeString string = unicode(text);
    // A 64-byte first try. getSortKey answers the full length it needs even when the buffer is
    // short, so a longer key costs one more call. A 100-byte key returns 100, the string grows to
    // 100 and is filled. A 20-byte key is written at once and the string is cut to 20.
    std::string key(64, '\0');
    // Re-read after each resize, since resizing may move the buffer.
    auto bytes = [&] { return reinterpret_cast<std::uint8_t*>(key.data()); };
    std::int32_t length = collator.getSortKey(string, bytes(), std::int32_t(key.size()));
    if (length > std::int32_t(key.size())) {
        key.resize(std::size_t(length));
        length = collator.getSortKey(string, bytes(), length);
    }
    key.resize(std::size_t(length));
    return key;
}

} // namespace

// Cached collators and break iterators are not rebuilt here; each follows the new identifier at
// its next use.
void setCurrentLocale(const std::string& identifier)
{
    std::lock_guard lock(state().mutex);
    state().current = identifier;
}

std::string currentLocale()
{
    std::lock_guard lock(state().mutex);
    return state().current;
}

namespace {

// The text in the normalization form of `instance`; unchanged when ICU fails.
std::string normalized(std::string_view text, const icu::Normalizer2* (*instance)(UErrorCode&))
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = instance(status);
    // Any ICU failure returns the input unchanged rather than an empty string.
    if (U_FAILURE(status))
        return std::string(text);
    auto result = normalizer->normalize(unicode(text), status);
    return U_SUCCESS(status) ? utf8(result) : std::string(text);
}

} // namespace

std::string decomposed(std::string_view text)
{
    return normalized(text, &icu::Normalizer2::getNFDInstance);
}

std::string composed(std::string_view text)
{
    return normalized(text, &icu::Normalizer2::getNFCInstance);
}

std::string fromCodePoint(char32_t codePoint)
{
    return utf8(icu::UnicodeString(static_cast<UChar32>(codePoint)));
}

std::string uppercased(std::string_view text)
{
    return utf8(unicode(text).toUpper(icu::Locale::getRoot()));
}

bool isPrintableSymbol(std::string_view text)
{
    icu::UnicodeString string = unicode(text);
    // Empty text does not count as a symbol.
    if (string.isEmpty())
        return false;
    for (int32_t i = 0; i < string.length();) {
        UChar32 c = string.char32At(i);
        // U_GC_S_MASK covers all four symbol categories: math, currency, modifier and other.
        if (!(u_isalnum(c) || u_ispunct(c) || (U_GET_GC_MASK(c) & U_GC_S_MASK)))
            return false;
        // Steps one or two UTF-16 units, so a surrogate pair is read as one code point.
        i += U16_LENGTH(c);
    }
    return true;
}

std::string lowercased(std::string_view text)
{
    return utf8(unicode(text).toLower(icu::Locale::getRoot()));
}

std::string localizedLowercased(std::string_view text)
{
    return utf8(unicode(text).toLower(locale()));
}

std::vector<ComposedCharacter> composedCharacters(std::string_view text)
{
    std::vector<ComposedCharacter> characters;
    icu::BreakIterator* breaks = characterBreaks();
    // Without an iterator no characters are returned, even for non-empty text.
    if (!breaks)
        return characters;
    icu::UnicodeString string = unicode(text);
    breaks->setText(string);
    std::int32_t start = breaks->first();
    // Each pair of consecutive boundaries is one character. Empty text has only boundary 0, which
    // gives an empty vector. Offsets are UTF-16 units because the iterator walks the
    // UnicodeString.
    for (std::int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
        characters.push_back({utf8(string.tempSubString(start, end - start)),
                              {std::size_t(start), std::size_t(end - start)}});
    }
    return characters;
}

bool isValidUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    for (std::int64_t offset = 0; offset < length;) {
        UChar32 character = 0;
        // U8_NEXT moves offset past the sequence and yields a negative value for an ill-formed
        // one, so the first bad sequence ends the scan.
        U8_NEXT(bytes, offset, length, character);
        if (character < 0)
            return false;
    }
    return true;
}

std::size_t utf16Length(std::string_view text)
{
    return std::size_t(unicode(text).length());
}

std::string utf16Substring(std::string_view text, Utf16Range range)
{
    icu::UnicodeString string = unicode(text);
    auto length = std::size_t(string.length());
    // For a 5-unit text, the range {3, 10} gives start 3 and count 2. The range {7, 1} gives start
    // 5, count 0 and an empty string.
    std::size_t start = std::min(range.location, length);
    std::size_t count = std::min(range.length, length - start);
    return utf8(string.tempSubString(std::int32_t(start), std::int32_t(count)));
}

bool equalIgnoringCaseAndDiacritics(std::string_view a, std::string_view b)
{
    // Read once, so both sides fold in the same locale even if another thread changes it between
    // the two folds.
    const std::string locale = currentLocale();
    return foldedIgnoringCaseAndDiacritics(a, locale) == foldedIgnoringCaseAndDiacritics(b, locale);
}

std::string foldedIgnoringCaseAndDiacritics(std::string_view text)
{
    return foldedIgnoringCaseAndDiacritics(text, currentLocale());
}

std::string foldedIgnoringCaseAndDiacritics(std::string_view text, const std::string& localeIdentifier)
{
    // The locale's lowercasing first: it knows that Turkish "I" is "ı" and that "I"
    // with a combining dot above is "i", which decomposing first would lose.
    icu::UnicodeString lowered = unicode(text).toLower(icu::Locale(localeIdentifier.c_str()));
    // Simple folding, one code point for one, joins the remaining case pairs (final
    // sigma) without turning a ligature into its letters.
    icu::UnicodeString folded;
    for (std::int32_t index = 0; index < lowered.length();) {
        UChar32 c = lowered.char32At(index);
        folded.append(u_foldCase(c, U_FOLD_CASE_DEFAULT));
        index += U16_LENGTH(c);
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    // If NFD is unavailable or fails, the folded text is used as is, and only marks that were
    // already separate get dropped.
    icu::UnicodeString decomposedText = U_SUCCESS(status) ? nfd->normalize(folded, status) : folded;
    if (U_FAILURE(status))
        decomposedText = folded;

    icu::UnicodeString stripped;
    // For example, "É" lowers to "é", decomposes to "e" plus U+0301, and losing the mark leaves
    // "e".
    for (std::int32_t index = 0; index < decomposedText.length();) {
        UChar32 c = decomposedText.char32At(index);
        // The index advances before the skip test, so a skipped mark still moves the loop on.
        index += U16_LENGTH(c);
        // A mark that follows a character is a diacritic; one that opens the text
        // stands for itself.
        if (u_getCombiningClass(c) != 0 && !stripped.isEmpty())
            continue;
        stripped.append(baseOfLetterWithStroke(c));
    }
    return utf8(stripped);
}

std::weak_ordering localizedCaseInsensitiveCompare(std::string_view a, std::string_view b)
{
    // Uses the current locale's shared collator, made on first use for that locale.
    return collate(*collators()->ignoringCase, a, b);
}

std::weak_ordering caseInsensitiveCompare(std::string_view a, std::string_view b)
{
    // The code-point-order option orders supplementary characters by code point rather than by
    // their UTF-16 surrogates.
    return ordering(unicode(a).caseCompare(unicode(b), U_FOLD_CASE_DEFAULT | U_COMPARE_CODE_POINT_ORDER));
}

std::string localizedCaseInsensitiveSortKey(std::string_view text)
{
    return sortKey(*collators()->ignoringCase, text);
}

std::shared_ptr<const QuickOrder> QuickOrder::forCurrentLocale()
{
    // Holding this copy keeps the entry, and its flag, alive through call_once even if the locale
    // changes meanwhile.
    const auto shared = collators();
    // Runs once per locale entry even when several threads ask at once; the others wait, then
    // share the same table.
    std::call_once(shared->quickOrderMade, [&] {
        shared->quickOrder.reset(new QuickOrder(shared->locale, shared->ignoringCase->toUCollator()));
    });
    return shared->quickOrder;
}

std::size_t localizedCaseInsensitiveSortKeyPrefix(std::string_view text, std::span<std::uint8_t> prefix)
{
    const auto shared = collators();
    // The key is made in parts straight from the UTF-8 text, and only as far as
    // the prefix reaches.
    UCharIterator characters;
    uiter_setUTF8(&characters, text.data(), std::int32_t(text.size()));
    // A zeroed state starts the key at its beginning.
    std::uint32_t state[2] = {0, 0};
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t written = ucol_nextSortKeyPart(shared->ignoringCase->toUCollator(), &characters, state,
                                                      prefix.data(), std::int32_t(prefix.size()), &status);
    // An ICU failure reports zero bytes written.
    return U_SUCCESS(status) ? std::size_t(written) : 0;
}

} // namespace plat::text

/*
 * Wraps ICU's regex engine. create turns the platform's option bits into ICU flags, compiles the
 * UTF-8 pattern and gives the result to a Regex that owns it. Each query converts the text to
 * UTF-16 and runs enumerateMatches. That makes a fresh matcher over the clamped range and passes
 * each match to a visitor, followed by a final nullopt if ICU gave up. numberOfMatches and
 * firstMatch differ only in their visitors.
 */
#include "Platform/Foundation/Regex.h"

#include "Platform/Foundation/Log.h"

#include <unicode/regex.h>

namespace plat {

struct Regex::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

// Each option bit that is set adds its ICU flag; bits with no case here are dropped.
std::uint32_t icuFlags(Regex::Options options)
{
    std::uint32_t flags = 0;
    if (options & Regex::CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & Regex::AllowCommentsAndWhitespace)
        flags |= UREGEX_COMMENTS;
    if (options & Regex::IgnoreMetacharacters)
        flags |= UREGEX_LITERAL;
    if (options & Regex::DotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    if (options & Regex::AnchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    if (options & Regex::UseUnixLineSeparators)
        flags |= UREGEX_UNIX_LINES;
    if (options & Regex::UseUnicodeWordBoundaries)
        flags |= UREGEX_UWORD;
    return flags;
}

} // namespace

std::shared_ptr<const Regex> Regex::create(std::string_view pattern, Options options, std::string* error)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError where{};
    auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), std::int32_t(pattern.size())));
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(text, icuFlags(options), where, status));
    // On failure, `error` (if given) receives ICU's error name and the offset from the parse
    // error.
    if (U_FAILURE(status) || !compiled) {
        if (error)
            *error = std::string(u_errorName(status)) + " at offset " + std::to_string(where.offset);
        return nullptr;
    }
    auto held = std::make_unique<Compiled>(Compiled{std::move(compiled)});
    return std::shared_ptr<const Regex>(new Regex(std::string(pattern), options, std::move(held)));
}

Regex::Regex(std::string pattern, Options options, std::unique_ptr<Compiled> compiled)
    : pattern_(std::move(pattern)), options_(options), compiled_(std::move(compiled))
{
}

Regex::~Regex() = default;

template <class Visit>
void Regex::enumerateMatches(std::string_view text, std::optional<text::Utf16Range> range, Visit visit) const
{
    auto subject = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), std::int32_t(text.size())));
    UErrorCode status = U_ZERO_ERROR;
    // A matcher per call: the compiled pattern is shared, matchers are not.
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(subject, status));
    if (U_FAILURE(status))
        return;
    // The range is clamped to the UTF-16 length. With length 10, a range of location 8 and length
    // 5 becomes the region 8 to 10, and one at location 12 becomes an empty region at 10.
    auto length = std::size_t(subject.length());
    text::Utf16Range scope = range.value_or(text::Utf16Range{0, length});
    std::size_t start = std::min(scope.location, length);
    std::size_t end = std::min(scope.end(), length);
    matcher->region(std::int64_t(start), std::int64_t(end), status);
    // After a failed region call the status stays failed, so neither the time limit nor the find
    // loop runs.
    matcher->setTimeLimit(stepLimit_, status);
    while (U_SUCCESS(status) && matcher->find(status)) {
        std::int32_t first = matcher->start(status);
        std::int32_t last = matcher->end(status);
        // When the visitor returns false the walk ends here, skipping the give-up check below.
        if (U_FAILURE(status) || !visit(text::Utf16Range{std::size_t(first), std::size_t(last - first)}))
            return;
    }
    // Only a time-out or stack overflow reaches the visitor as nullopt; any other failure just
    // ends the walk with the matches already visited.
    if (status == U_REGEX_TIME_OUT || status == U_REGEX_STACK_OVERFLOW) {
        // exchange lets only the first give-up of this Regex log, even across threads.
        if (!reportedGiveUp_.exchange(true))
            Log::warning("Regex: matching \"", pattern_, "\" gave up (", u_errorName(status),
                         "); counted as no match, now and whenever it gives up again");
        visit(std::nullopt);
    }
}

std::size_t Regex::numberOfMatches(std::string_view text, std::optional<text::Utf16Range> range) const
{
    std::size_t count = 0;
    enumerateMatches(text, range, [&](std::optional<text::Utf16Range> match) {
        // A give-up resets the count, so three matches followed by a time-out give 0.
        count = match ? count + 1 : 0;
        return true;
    });
    return count;
}

std::optional<text::Utf16Range> Regex::firstMatch(std::string_view text, std::optional<text::Utf16Range> range) const
{
    std::optional<text::Utf16Range> first;
    enumerateMatches(text, range, [&](std::optional<text::Utf16Range> match) {
        first = match;
        // Returning false stops at the first match; if the engine gives up before one, `first`
        // stays nullopt.
        return false;
    });
    return first;
}

} // namespace plat

#pragma once

#include "Platform/Foundation/Text.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// A compiled regular expression (ICU syntax) over UTF-8 text, with match
// positions in UTF-16 code units. Every match runs under a work limit so that a
// pathological pattern cannot stall the main thread: a match that exceeds it
// counts as no match, and the first time a pattern does so it is logged by name.
// Safe to share between threads.
class Regex {
public:
    // The platform's option bits.
    enum Option : std::uint32_t {
        CaseInsensitive = 1 << 0,
        AllowCommentsAndWhitespace = 1 << 1,
        IgnoreMetacharacters = 1 << 2, // the pattern is literal text
        DotMatchesLineSeparators = 1 << 3,
        AnchorsMatchLines = 1 << 4,
        UseUnixLineSeparators = 1 << 5,
        UseUnicodeWordBoundaries = 1 << 6,
    };
    using Options = std::uint32_t;

    // The match engine's work limit, in ICU's time-limit units of 10,000 engine
    // steps (about 0.12 ms each on a current machine, but counted, so the outcome
    // does not depend on load). Title rules run over every window on each rules
    // change, so a runaway pattern must give up well under a millisecond; an
    // ordinary pattern on a long title needs a few hundred steps.
    static constexpr std::int32_t kDefaultStepLimit = 2;

    // Nothing (and the reason in `error`) when the pattern does not compile.
    static std::shared_ptr<const Regex> create(std::string_view pattern, Options options,
                                               std::string* error = nullptr);
    ~Regex();

    const std::string& pattern() const { return pattern_; }
    Options options() const { return options_; }

    // Matches inside `range` of the text (the whole text by default).
    std::size_t numberOfMatches(std::string_view text, std::optional<text::Utf16Range> range = std::nullopt) const;
    std::optional<text::Utf16Range> firstMatch(std::string_view text,
                                               std::optional<text::Utf16Range> range = std::nullopt) const;


private:
    struct Compiled; // the ICU pattern
    Regex(std::string pattern, Options options, std::unique_ptr<Compiled> compiled);
    template <class Visit> void enumerateMatches(std::string_view text, std::optional<text::Utf16Range> range,
                                                 Visit visit) const;

    const std::string pattern_;
    const Options options_;
    const std::unique_ptr<Compiled> compiled_;
    const std::int32_t stepLimit_ = kDefaultStepLimit;
    mutable std::atomic<bool> reportedGiveUp_{false}; // logged once per pattern
};

} // namespace plat

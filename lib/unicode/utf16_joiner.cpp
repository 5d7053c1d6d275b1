/*
 * Pairs surrogates across calls by remembering one unit: feed() completes the waiting high
 * surrogate or flushes it.
 */
#include "unicode/utf16_joiner.h"

#include "unicode/surrogates.h"

namespace unicode {
namespace {

constexpr char32_t replacement = U'\uFFFD';

} // namespace

std::u32string Utf16Joiner::feed(char16_t unit) {
    std::u32string done;
    if (pending_ && unicode::is_low_surrogate(unit)) {
        done += unicode::joined_surrogates(pending_, unit);
        pending_ = 0;
        return done;
    }
    // Flushing comes before pending_ is set again: D83D D83D DE00 gives U+FFFD, then U+1F600.
    done = flush();
    if (unicode::is_high_surrogate(unit))
        pending_ = unit;
    else
        done += unicode::is_low_surrogate(unit) ? replacement : char32_t{unit};
    return done;
}

std::u32string Utf16Joiner::flush() {
    if (!pending_)
        return {};
    pending_ = 0;
    return std::u32string(1, replacement);
}

} // namespace unicode

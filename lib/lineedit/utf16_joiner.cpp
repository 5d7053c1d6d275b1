/*
 * Joins UTF-16 units that come one at a time into code points: a high surrogate waits in
 * `pending_` for its low one, and a surrogate left without its partner becomes U+FFFD.
 */
#include "lineedit/utf16_joiner.h"

namespace lineedit {
namespace {

constexpr char32_t replacement = U'\uFFFD';

constexpr bool is_high(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool is_low(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

std::u32string Utf16Joiner::feed(char16_t unit) {
    std::u32string done;
    if (pending_ && is_low(unit)) {
        // 0xD83D then 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        done +=
            char32_t{0x10000} + ((char32_t{pending_} - 0xD800) << 10) + (char32_t{unit} - 0xDC00);
        pending_ = 0;
        return done;
    }
    // A waiting high surrogate goes out first: 0xD83D then 'a' gives U+FFFD and 'a'.
    done = flush();
    if (is_high(unit))
        pending_ = unit;
    else
        done += is_low(unit) ? replacement : char32_t{unit};
    return done;
}

std::u32string Utf16Joiner::flush() {
    if (!pending_)
        return {};
    pending_ = 0;
    return std::u32string(1, replacement);
}

} // namespace lineedit

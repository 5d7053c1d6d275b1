/*
 * Looks a code point up in two generated range tables, answering for ASCII without a search.
 */
#include "unicode/char_width.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace unicode {
namespace {

struct Range {
    char32_t first, last;
};

#include "width_table.inc"

template <std::size_t N>
bool in(const Range (&ranges)[N], char32_t c) {
    // Finds the first range that starts after c, so only the one before it can hold c. This needs
    // sorted, disjoint ranges.
    const Range* after = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                          [](char32_t x, const Range& r) { return x < r.first; });
    return after != std::begin(ranges) && c <= std::prev(after)->last;
}

constexpr bool is_control(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

int char_width(char32_t c) {
    if (c < 0x7F)
        return c < 0x20 ? 0 : 1;
    // Asked before double_width, so a code point in both tables takes no column.
    if (is_control(c) || in(zero_width, c))
        return 0;
    return in(double_width, c) ? 2 : 1;
}

} // namespace unicode

/*
 * Finds a code point by binary search in a generated table of the ranges that are not printable;
 * whatever lies in a gap between them is printable.
 */
#include "unicode/printable.h"

#include <algorithm>
#include <iterator>

namespace unicode {

namespace {

struct Range {
    char32_t first, last;
};

// Made at build time from UnicodeData.txt by trelk-make-nonprintable-table.
constexpr Range nonprintable[] = {
#include "nonprintable_table.inc"
};

// Neighbouring ranges have to be merged as well: {0, 5} before {6, 9} fails, since 6 <= 5 + 1.
constexpr bool sorted_and_merged() {
    for (std::size_t i = 0; i < std::size(nonprintable); ++i)
        if (nonprintable[i].first > nonprintable[i].last ||
            (i > 0 && nonprintable[i].first <= nonprintable[i - 1].last + 1))
            return false;
    return true;
}
static_assert(sorted_and_merged(), "the search below needs sorted, disjoint ranges");
static_assert(std::size(nonprintable) > 0 && nonprintable[0].first == 0);

} // namespace

bool is_printable(char32_t c) {
    // Such a value lies past the last range, where the search alone would call it printable.
    if (c > 0x10FFFF)
        return false;
    // The first range that ends at or after c is the only one that can hold it. For U+0020 that is
    // the range starting at U+007F, so the space lies in a gap.
    auto range = std::ranges::lower_bound(nonprintable, c, {}, &Range::last);
    return range == std::end(nonprintable) || c < range->first;
}

} // namespace unicode

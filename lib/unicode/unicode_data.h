#pragma once

#include "error/error.h"

#include <string_view>
#include <vector>

namespace unicode {

struct CodeRange {
    char32_t first, last; // both included

    bool operator==(const CodeRange&) const = default;
};

// Code points `first` to `last` and their general category ("Lu", "Mn", ...), from one line
// of UnicodeData.txt or from the "<..., First>" and "<..., Last>" lines around a range.
struct CategoryRange {
    char32_t first, last; // both included
    std::string_view category;

    bool operator==(const CategoryRange&) const = default;
};

// Every entry of the text of the Unicode Character Database's UnicodeData.txt, in the file's
// order; code points it does not list are unassigned. The categories point into the text. Fails
// on a line that does not parse, an unknown general category, code points out of order, an
// unpaired "<..., First>" or "<..., Last>" line and a file without characters.
error::Result<std::vector<CategoryRange>> category_ranges(std::string_view unicode_data);

// The code points that are not printable (see printable.h), read from the text of the Unicode
// Character Database's UnicodeData.txt: sorted, disjoint and merged where they touch.
// Unassigned code points are not printable. Fails as category_ranges() does.
error::Result<std::vector<CodeRange>> nonprintable_ranges(std::string_view unicode_data);

} // namespace unicode

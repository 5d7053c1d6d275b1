#pragma once

#include "error/error.h"

#include <string_view>
#include <vector>

namespace unicode {

struct CodeRange {
    char32_t first, last; // both included

    bool operator==(const CodeRange&) const = default;
};

// The code points that are not printable (see printable.h), read from the text of the Unicode
// Character Database's UnicodeData.txt: sorted, disjoint and merged where they touch. Code
// points the file does not list are unassigned and so not printable. Fails on a line that
// does not parse, on code points out of order and on an unpaired "<..., First>" or
// "<..., Last>" line.
error::Result<std::vector<CodeRange>> nonprintable_ranges(std::string_view unicode_data);

} // namespace unicode

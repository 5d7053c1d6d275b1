#pragma once

// The UTS #46 mapping table as this library runs it (non-transitional, without the STD3
// rules), with the properties the label rules need of the code points it keeps.

#include "idna/table_format.h"

#include <optional>
#include <string>

namespace idna::detail {

struct Properties {
    BidiClass bidi;
    JoiningType joining;
    bool virama; // Canonical_Combining_Class 9
    bool mark;   // General_Category M
};

// Appends what the mapping makes of `c`: `c` itself, its replacement or, for an ignored code
// point, nothing. False, appending nothing, when `c` is disallowed.
bool append_mapped(char32_t c, std::u32string& out);

// The properties of `c` when the mapping keeps it as it is (valid and deviation code points);
// nothing otherwise.
std::optional<Properties> valid_properties(char32_t c);

} // namespace idna::detail

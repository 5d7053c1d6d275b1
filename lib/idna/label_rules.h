#pragma once

// The rules UTS #46 applies to one label after mapping and normalization, with CheckBidi and
// CheckJoiners. Every code point of the label must be valid (see uts46_table.h); one that is
// not makes a rule fail.

#include <string_view>

namespace idna::detail {

bool starts_with_mark(std::u32string_view label);

// RFC 5892 appendix A.1 and A.2: ZERO WIDTH NON-JOINER after a virama or between joining
// letters, ZERO WIDTH JOINER after a virama.
bool joiners_allowed(std::u32string_view label);

// RFC 5893 section 2: whether the label is an RTL label (it holds a code point of class R,
// AL or AN) and whether it satisfies the six conditions. Only labels of a domain name with an
// RTL label must satisfy them.
struct BidiVerdict {
    bool rtl;
    bool satisfied;
};
BidiVerdict bidi_rule(std::u32string_view label);

} // namespace idna::detail

/*
 * Compares byte by byte, lowering both sides on the fly, so no copy is made.
 */
#include "text/ascii_case.h"

#include <algorithm>

namespace text {

bool ascii_iequals(std::string_view a, std::string_view b) {
    // A lambda, since an overloaded function cannot be passed by its name alone.
    const auto lower = [](char c) { return ascii_lower(c); };
    return std::ranges::equal(a, b, {}, lower, lower);
}

} // namespace text

/*
 * Writes integers with std::to_chars into a stack buffer and appends the result to the caller's
 * text, after any fill.
 */
#include "text/decimal.h"

#include <charconv>
#include <limits>

namespace text::detail {
namespace {

// The digits of the widest integer and a sign.
constexpr std::size_t longest = std::numeric_limits<unsigned long long>::digits10 + 2;

} // namespace

// With a 64-bit long long the buffer has 19 + 2 = 21 places and the longest result takes 20, so
// the conversion cannot run out of room.
void append_signed(std::string& out, long long value) {
    char digits[longest];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void append_unsigned(std::string& out, unsigned long long value, std::size_t width, char fill) {
    char digits[longest];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto length = static_cast<std::size_t>(end - digits);
    // Compared first, because width - length would wrap round for a longer number.
    if (length < width)
        out.append(width - length, fill);
    out.append(digits, end);
}

} // namespace text::detail

#pragma once

#include <concepts>
#include <cstddef>
#include <string>

namespace text {

namespace detail {
void append_signed(std::string& out, long long value);
void append_unsigned(std::string& out, unsigned long long value, std::size_t width, char fill);
} // namespace detail

// `value` in decimal digits, after a minus sign when it is negative.
template <std::integral Integer>
void append_decimal(std::string& out, Integer value) {
    if constexpr (std::signed_integral<Integer>)
        detail::append_signed(out, value);
    else
        detail::append_unsigned(out, value, 0, ' ');
}

// The digits after as many `fill` as make `width` characters: zeros for a fixed count of
// digits, blanks to line up a column.
template <std::unsigned_integral Integer>
void append_decimal(std::string& out, Integer value, std::size_t width, char fill) {
    detail::append_unsigned(out, value, width, fill);
}

template <std::integral Integer>
std::string decimal(Integer value) {
    std::string out;
    append_decimal(out, value);
    return out;
}

} // namespace text

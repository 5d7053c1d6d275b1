/*
 * Checks the decimal writers at the limits of the integer types, and the filling of short numbers
 * up to a width.
 */
#include "text/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// One string collects all the numbers, which also shows that a call keeps what is already there.
TEST(Decimal, AppendsTheDigitsOfEveryWidthAndSign) {
    std::string out = "n=";
    text::append_decimal(out, 0);
    out += ' ';
    // The lowest value has no positive counterpart of its type, so negating it before conversion
    // would overflow.
    text::append_decimal(out, std::numeric_limits<std::int64_t>::min());
    out += ' ';
    text::append_decimal(out, std::numeric_limits<std::uint64_t>::max());
    out += ' ';
    // The one-byte types are character types underneath; they have to come out as numbers, not as
    // single bytes.
    text::append_decimal(out, std::uint8_t{255});
    out += ' ';
    text::append_decimal(out, std::int8_t{-128});
    EXPECT_EQ(out, "n=0 -9223372036854775808 18446744073709551615 255 -128");
    EXPECT_EQ(text::decimal(-42), "-42");
    EXPECT_EQ(text::decimal(std::size_t{1234567}), "1234567");
}

TEST(Decimal, FillsUpToTheWidthButNeverCuts) {
    struct Case {
        std::uint64_t value;
        std::size_t width;
        char fill;
        std::string_view text;
    };
    const Case cases[] = {
        {7, 8, '0', "00000007"},
        {12345678, 8, '0', "12345678"},
        {123456789, 8, '0', "123456789"},
        {0, 13, '0', "0000000000000"},
        {3, 5, ' ', "    3"},
        {42, 0, ' ', "42"},
    };
    for (const Case& c : cases) {
        // The bracket stands for earlier text: the width counts the digits alone, so 7 in 8 still
        // gets seven zeros after it.
        std::string out = "[";
        text::append_decimal(out, c.value, c.width, c.fill);
        EXPECT_EQ(out, "[" + std::string(c.text)) << c.value << " in " << c.width;
    }
}

} // namespace

/*
 * Pins both amount formats against literal tables that run from zero to the largest 64-bit count.
 */
#include "amount.h"

#include <gtest/gtest.h>

namespace {

// The largest counts in the tables carry a `u` suffix because they do not fit a signed 64-bit
// literal.
struct Row {
    std::uint64_t count;
    const char* text;
};

TEST(BitcoinAmountText, MatchesTheTable) {
    const Row rows[] = {
        {0, "0 BTC"},
        {1, "0.00000001 BTC"},
        {10, "0.00000010 BTC"},
        {100000, "0.00100000 BTC"},
        {100000000, "1 BTC"},
        {100000001, "1.00000001 BTC"},
        {150000000, "1.50000000 BTC"},
        {2100000000000000, "21000000 BTC"},
        {18446744073709551615u, "184467440737.09551615 BTC"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(bitcoin_amount_text(row.count), row.text) << row.count;
}

// Just below 8192 neighbouring doubles lie about 0.0000000000009 apart, so twelve decimals
// survive. From 8192 the gap doubles to about 0.0000000000018, and the count ending in 1 is
// printed ending in 2.
TEST(XmrText, MatchesTheTableIncludingDoubleRounding) {
    const Row rows[] = {
        {0, "0.000000000000"},
        {1, "0.000000000001"},
        {1000000000000, "1.000000000000"},
        {1234567890123, "1.234567890123"},
        {1500000000000, "1.500000000000"},
        {8191999999999999, "8191.999999999999"},
        {8192000000000001, "8192.000000000002"},
        {16777216000122070313u, "16777216.000122070312"}, // a tie, to the even digit
        {16777216000366210937u, "16777216.000366210938"}, // a tie, to the even digit
        {18446744073709551615u, "18446744.073709551245"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(xmr_text(row.count), row.text) << row.count;
}

} // namespace

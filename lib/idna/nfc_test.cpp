#include "idna/nfc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(Nfc, ComposesDecomposesAndOrders) {
    const std::vector<std::pair<std::u32string, std::u32string>> cases = {
        {U"", U""},
        {U"abc", U"abc"},
        {U"a\u0301", U"\u00e1"},
        {U"\u212b", U"\u00c5"},              // singleton
        {U"\u0958", U"\u0915\u093c"},        // excluded from composition
        {U"a\u0323\u0301", U"\u1ea1\u0301"}, // below first, then above
        {U"a\u0301\u0323", U"\u1ea1\u0301"}, // reordered
        {U"\u00e1\u0323", U"\u1ea1\u0301"},  // decomposed to reorder
        {U"a\u0301\u0301", U"\u00e1\u0301"}, // the second is blocked
        {U"\u0301a", U"\u0301a"},            // no starter before the mark
        {U"\u1100\u1161", U"\uac00"},        // LV
        {U"\uac00\u11a8", U"\uac01"},        // LV + T
        {U"\uac01", U"\uac01"},
        {U"\u1100\u1161\u11a8\u11a8", U"\uac01\u11a8"},
        {U"\U0001109a", U"\U0001109a"}, // composed past the BMP
        {U"\U00011099\U000110ba", U"\U0001109a"},
        {U"e\u0304\u0301", U"\u1e17"}, // composes twice
    };
    for (const auto& [text, nfc] : cases) {
        EXPECT_EQ(idna::to_nfc(text), nfc);
        EXPECT_EQ(idna::is_nfc(text), text == nfc);
    }
}

std::u32string code_points(std::string_view field) {
    std::u32string out;
    std::istringstream words{std::string(field)};
    unsigned value;
    while (words >> std::hex >> value)
        out += static_cast<char32_t>(value);
    return out;
}

// The conformance test of the Unicode Character Database: c2 == NFC(c1) == NFC(c2) == NFC(c3)
// and c4 == NFC(c4) == NFC(c5), and every code point its part 1 does not list is its own NFC.
TEST(Nfc, PassesTheConformanceTest) {
    std::ifstream file(NORMALIZATION_TEST);
    if (!file)
        GTEST_SKIP() << NORMALIZATION_TEST << " is not there";
    std::string line;
    bool part1 = false;
    std::set<char32_t> listed;
    std::size_t lines = 0;
    while (std::getline(file, line)) {
        if (line.starts_with("@Part")) {
            part1 = line.starts_with("@Part1");
            continue;
        }
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::u32string> c;
        std::size_t start = 0;
        for (int i = 0; i < 5; ++i) {
            const std::size_t end = line.find(';', start);
            ASSERT_NE(end, std::string::npos) << line;
            c.push_back(code_points(std::string_view(line).substr(start, end - start)));
            start = end + 1;
        }
        ++lines;
        if (part1)
            listed.insert(c[0][0]);
        EXPECT_EQ(idna::to_nfc(c[0]), c[1]) << line;
        EXPECT_EQ(idna::to_nfc(c[1]), c[1]) << line;
        EXPECT_EQ(idna::to_nfc(c[2]), c[1]) << line;
        EXPECT_EQ(idna::to_nfc(c[3]), c[3]) << line;
        EXPECT_EQ(idna::to_nfc(c[4]), c[3]) << line;
    }
    EXPECT_GT(lines, 10000u);
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || listed.contains(c))
            continue;
        const std::u32string alone(1, c);
        ASSERT_EQ(idna::to_nfc(alone), alone) << std::hex << unsigned(c);
    }
}

} // namespace

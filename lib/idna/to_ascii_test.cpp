/*
 * Checks to_ascii through two tables of inputs, one paired with expected names and one with
 * expected faults, then probes the length limits from both sides. The helper ace calls the encoder
 * directly, so the tables can hold "xn--" labels for text that to_ascii itself would map, reorder
 * or refuse.
 */
#include "idna/to_ascii.h"

#include "idna/punycode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string repeated(std::string_view part, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += part;
    return out;
}

// An "xn--" label for `text`, whatever the text.
std::string ace(std::u32string_view text) {
    // value() throws when encode refuses the text, so a bad sample fails the test instead of
    // yielding a bare prefix.
    return "xn--" + idna::punycode::encode(text).value();
}

TEST(ToAscii, MapsNormalizesAndEncodes) {
    // Some rows take the ASCII shortcut and never reach the mapping table: "EXAMPLE.com", the
    // empty name and "a..b." among them.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"EXAMPLE.com", "example.com"},
        {"", ""},
        {"a..b.", "a..b."},
        {"-a-.ab--c", "-a-.ab--c"}, // no hyphen checks
        {"a b_c", "a b_c"},         // no STD3 rules
        {"B\u00fccher.example", "xn--bcher-kva.example"},
        {"XN--BCHER-KVA.example", "xn--bcher-kva.example"},
        {"fa\u00df.de", "xn--fa-hia.de"}, // deviations kept
        {"\u03c2", "xn--3xa"},
        {"a\u3002b\uff0ec", "a.b.c"}, // full stops by mapping
        {"\u2474", "(1)"},
        {"\ufb01", "fi"},
        {"\u00ad", ""},                  // ignored
        {"a\u0301", "xn--1ca"},          // composed
        {"\u212b", "xn--5ca"},           // singleton decomposition
        {"\u00c5\u0323", "xn--usa932l"}, // reordered before composing
        {"a\u0308\u0323", "xn--ssa342l"},
        {"\u1100\u1161\u11a8", "xn--p39a"}, // Hangul jamo compose
        {"\U0001F4A9", "xn--ls8h"},
        {"xn--ls8h", "xn--ls8h"},
        {"\u05d0\u05d1", "xn--4dbc"},
        {"\u05d01", "xn--1-zhc"},
        {"\u05d0\u0308", "xn--ssa73l"}, // trailing NSM
        {"a.\u05d0", "a.xn--4db"},
        {"\u0627\u0645\u0627\u0631\u0627\u062a", "xn--mgbaam7a8h"},
        {"\u0628\u200c\u0628", "xn--ngba799q"},          // ZWNJ between joining letters
        {"\u0915\u094d\u200c\u0937", "xn--11b2ezcs70k"}, // ZWNJ after a virama
        {"\u0915\u094d\u200d\u0937", "xn--11b2ezcw70k"}, // ZWJ after a virama
    };
    for (const auto& [input, expected] : cases) {
        const auto ascii = idna::to_ascii(input);
        // Ends the test at the first refusal, because dereferencing a failed result below is
        // undefined.
        ASSERT_TRUE(ascii) << input << ": fault " << static_cast<int>(ascii.error());
        EXPECT_EQ(*ascii, expected) << input;
    }
}

TEST(ToAscii, RefusesByRule) {
    using enum idna::Fault;
    // Faults follow the order of the checks: the "xn--" label for U+0301 passes the mapping and
    // NFC test first, hence leading_mark. The decoder's own faults do not show through:
    // "xn--99999999a" overflows at its eighth digit and reports bad_punycode.
    const std::vector<std::pair<std::string, idna::Fault>> cases = {
        {"a\xff", invalid_utf8},
        {"a\xed\xa0\x80", invalid_utf8}, // a surrogate
        {"a\xc3", invalid_utf8},
        {"\ue000", disallowed},
        {"a.\ufffd", disallowed},
        {"xn--", bad_punycode},
        {"a.xn--abc-", bad_punycode},
        {"xn--a-\u00e4", bad_punycode},
        {"xn--99999999a", bad_punycode},
        {"xn--a", bad_ace_label},              // U+0080, disallowed
        {ace(U"a\u0301"), bad_ace_label},      // not NFC
        {ace(U"\u00e4\u00ad"), bad_ace_label}, // ignored by mapping
        {ace(U"\u2474"), bad_ace_label},       // mapped
        {ace(U"\ufffd"), bad_ace_label},
        {"\u0301a", leading_mark},
        {ace(U"\u0301"), leading_mark},
        {ace(U"a\u200c"), joiner},
        {"a." + ace(U"\u05d0a"), bidi},
        {"a\u200cb", joiner},
        {"\u200cb", joiner},
        {"a\u200d", joiner},
        {"\u0628\u200c", joiner},
        {"\u05d0.1a", bidi},
        {"1a.\u05d0", bidi},
        {"\u05d0\u0661\u0031", bidi}, // AN with EN
        {"a\u05d0", bidi},
        {repeated("\u00e4", 1001), label_too_long},
        {repeated("\U0001F4A9", 501), label_too_long},
    };
    for (const auto& [input, fault] : cases) {
        const auto ascii = idna::to_ascii(input);
        ASSERT_FALSE(ascii) << input << " gave " << *ascii;
        EXPECT_EQ(ascii.error(), fault) << input;
    }
}

// The label lengths at which the encoder and decoder stop, as the ICU build had them.
TEST(ToAscii, LongestLabels) {
    EXPECT_TRUE(idna::to_ascii(repeated("\u00e4", 1000)));
    // U+1F4A9 takes two code units, so 500 copies reach the same 1000 as the line above.
    EXPECT_TRUE(idna::to_ascii(repeated("\U0001F4A9", 500)));
    EXPECT_TRUE(idna::to_ascii(repeated("a", 999) + "\u00e4"));
    // The limit counts the whole label, ASCII letters included: 1001 units here, 1000 in the line
    // above.
    EXPECT_FALSE(idna::to_ascii(repeated("a", 1000) + "\u00e4"));
    // plain_ascii accepts this name, so no length limit is reached.
    EXPECT_TRUE(idna::to_ascii(repeated("a", 100000)));
    // The letters, a hyphen and four digits make 2000 or 2001 characters, one on each side of the
    // decoding limit. The decoded text is longer than 1000 units, yet the first label passes, as
    // that limit covers encoding alone.
    for (const std::size_t basic : {1995, 1996}) {
        const auto digits = idna::punycode::encode(std::u32string(basic, U'a') + U'\u00e4');
        ASSERT_TRUE(digits);
        ASSERT_EQ(digits->size(), basic + 5);
        EXPECT_EQ(idna::to_ascii("xn--" + *digits).has_value(), digits->size() <= 2000);
    }
}

} // namespace

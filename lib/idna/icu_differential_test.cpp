// Holds to_ascii and to_nfc against ICU, which the Linux build used before: every code point,
// alone and in the contexts the label rules look at, Punycode labels, bidi and joiner cases,
// and random names from a fixed seed.

#include "idna/icu_reference.h"
#include "idna/nfc.h"
#include "idna/punycode.h"
#include "idna/to_ascii.h"
#include "unicode/utf8_encode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

std::string utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text)
        unicode::append_utf8(out, c);
    return out;
}

// Keeps printable ASCII and writes each other byte in hex, so U+00E4 appears as \xC3\xA4. Names of
// a thousand letters and more occur below, hence the cut at 200 characters, which may fall inside
// an escape.
std::string shown(std::string_view bytes) {
    std::string out;
    char hex[8];
    for (unsigned char b : bytes) {
        if (b >= 0x20 && b < 0x7F) {
            out += static_cast<char>(b);
        } else {
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out.size() > 200 ? out.substr(0, 200) + "..." : out;
}

std::string shown(std::u32string_view text) {
    std::string out;
    // Large enough for a space, eight hex digits and the closing null.
    char hex[12];
    for (char32_t c : text) {
        std::snprintf(hex, sizeof hex, "%s%04X", out.empty() ? "" : " ", unsigned(c));
        out += hex;
    }
    return out;
}

// Collects disagreements and reports the first few, so that a fault does not print a million
// lines.
class Comparison {
public:
    // The verdict falls when the object goes out of scope, so a test only has to declare one and
    // feed it. Differences beyond those printed still count here.
    ~Comparison() {
        EXPECT_EQ(differences_, 0u) << differences_ << " of " << compared_ << " differ";
    }

    // Gives the same UTF-8 name to both converters and compares the results, where a refusal
    // counts as a result.
    void name(std::string_view domain) {
        ++compared_;
        const auto ours = idna::to_ascii(domain);
        // Drops our error value, since the reference reports none: two refusals agree whatever
        // their reasons.
        const std::optional<std::string> mine = ours ? std::optional(*ours) : std::nullopt;
        const std::optional<std::string> icu = idna::icu_reference::to_ascii(domain);
        // The counter goes up only when the results differ, because && stops before it otherwise.
        // The first 20 differences are printed in full, later ones only counted.
        if (mine != icu && ++differences_ <= 20)
            ADD_FAILURE() << "\"" << shown(domain) << "\": ours "
                          << (ours ? "\"" + shown(*ours) + "\""
                                   : "refused (" + std::to_string(int(ours.error())) + ")")
                          << ", ICU " << (icu ? "\"" + shown(*icu) + "\"" : "refused");
    }

    void name(std::u32string_view domain) { name(utf8(domain)); }

    // Compares code points directly, without a detour through UTF-8, and shares the counters and
    // the limit of 20 with name.
    void nfc(std::u32string_view text) {
        ++compared_;
        const std::u32string mine = idna::to_nfc(text);
        const std::u32string icu = idna::icu_reference::nfc(text);
        if (mine != icu && ++differences_ <= 20)
            ADD_FAILURE() << shown(text) << ": ours " << shown(mine) << ", ICU " << shown(icu);
    }

private:
    std::size_t compared_ = 0, differences_ = 0;
};

// Surrogates, U+D800 to U+DFFF, are not characters and have no valid UTF-8 form. Leaving out those
// 2048 values makes 1,112,064 of the 1,114,112 code points.
bool scalar_value(char32_t c) {
    return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF);
}

// Before and after each code point: alone, beside letters, after a joining letter and before
// another, after a virama, in a right-to-left label, before a combining mark, after digits and
// a full stop, and as Punycode digits.
struct Context {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::u32string before, after;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, which
// would otherwise appear as raw bytes.
void PrintTo(const Context& context, std::ostream* out) {
    *out << context.name;
}

class EveryCodePoint : public testing::TestWithParam<Context> {};

// Each context is a test of its own with its own Comparison, so the limit on printed differences
// applies per context.
TEST_P(EveryCodePoint, InContext) {
    Comparison compare;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if (scalar_value(c))
            compare.name(GetParam().before + std::u32string(1, c) + GetParam().after);
}

// The context can decide the outcome: U+200C between two joining letters is allowed by the joiner
// rule, while alone it is not.
INSTANTIATE_TEST_SUITE_P(
    IcuDifferential, EveryCodePoint,
    testing::Values(Context{"alone", U"", U""}, Context{"after_a", U"a", U""},
                    Context{"before_a", U"", U"a"},
                    Context{"between_joining_letters", U"\u0628", U"\u0628"},
                    Context{"after_virama", U"\u0915\u094d", U"\u0937"},
                    Context{"after_hebrew", U"\u05d0", U""}, Context{"before_mark", U"", U"\u0301"},
                    Context{"between_labels", U"1.", U".b"}, Context{"as_punycode", U"xn--", U""},
                    Context{"between_lam_and_alef", U"\u0644", U"\u0627"}),
    [](const testing::TestParamInfo<Context>& info) { return std::string(info.param.name); });

TEST(IcuDifferential, PunycodeLabels) {
    Comparison compare;
    // The standard fixes mt19937's output for a given seed, and taking remainders avoids the
    // library's distributions, whose results may differ between implementations. The same labels
    // therefore come up on every platform.
    std::mt19937 random(3492);
    const std::string digits = "abcdefghijklmnopqrstuvwxyz0123456789-";
    // Mostly high Punycode digits: z stands for 25, 8 for 34 and 9 for 35. Numbers built from them
    // grow fast, so these labels reach values past U+10FFFF more often than those from the full
    // alphabet.
    const std::string large = "9zjyx8-a";
    for (int i = 0; i < 40000; ++i) {
        // Alphabets alternate by 2 and prefixes by 5, so the upper-case prefix meets both: i = 0
        // takes the full alphabet, i = 5 the other.
        const std::string& alphabet = i % 2 == 0 ? digits : large;
        std::string label = i % 5 == 0 ? "XN--" : "xn--";
        const std::size_t length = 1 + random() % 14;
        for (std::size_t j = 0; j < length; ++j)
            label += alphabet[random() % alphabet.size()];
        compare.name(label);
        // Repeats the label between two plain ones, where it must be judged as it is alone.
        compare.name("a." + label + ".b");
    }
    // The longest labels either side takes.
    for (const std::size_t basic : {999u, 1000u, 1994u, 1995u, 1996u}) {
        for (const std::u32string& tail :
             {std::u32string(U"\u00e4"), std::u32string(U"\U0001F4A9")}) {
            // One code point outside ASCII at the end makes the label need Punycode. Its two
            // forms, as text and already encoded, are both compared.
            const std::u32string text = std::u32string(basic, U'a') + tail;
            compare.name(text);
            compare.name("xn--" + idna::punycode::encode(text).value());
        }
    }
    // U+1F4A9 takes two UTF-16 units, so half the count gives about the same length in units: 1000
    // of U+00E4 stand beside 500 of it, also 1000 units.
    for (const std::size_t count : {499u, 500u, 501u, 999u, 1000u, 1001u})
        compare.name(std::u32string(count, U'\u00e4') + U"." +
                     std::u32string(count / 2, U'\U0001F4A9'));
}

TEST(IcuDifferential, BidiAndJoinerLabels) {
    const std::vector<std::u32string> labels = {
        U"a",
        U"1",
        U"a1",
        U"1a",
        U"-",
        U"\u05d0",
        U"\u05d01",
        U"\u05d0\u0661",
        U"\u0661",
        U"\u0627\u0661",
        U"\u0627\u06f1",
        U"\u05d0\u0308",
        U"a\u0308",
        U"\u05d0a",
        U"a\u05d0",
        U"\u05d0-\u05d1",
        U"\u05d0 \u05d1",
        U"\u05d0!",
        U"a!",
        U"\u0661\u0662",
        U"\u0628\u200c\u0628",
        U"\u0628\u064b\u200c\u064b\u0628",
        U"\u0628\u200c",
        U"\u200c\u0628",
        U"\u0915\u094d\u200c",
        U"\u200d",
        U"a\u200d",
        U"\u0915\u094d\u200d",
        U"\u0644\u200c\u0627",
        U"\u0627\u200c\u0644",
        U"\u0628\u200d\u0628",
        U"xn--4db",
        U"xn--a-zhc",
        U"\u00df\u05d0",
        U"\u0300",
        U"1\u0300",
        U"\u200f",
        U"a\u202e",
    };
    Comparison compare;
    // One right-to-left label puts every label of the name under the bidi rule: "1a" passes alone
    // but not beside U+05D0, as it starts with a digit. Hence the pairs and triples. The work
    // grows with the cube of the list, so that 38 labels make 57,798 names.
    for (const auto& a : labels) {
        compare.name(a);
        for (const auto& b : labels) {
            compare.name(a + U"." + b);
            compare.name(a + b);
            // U+3002 is mapped to a full stop, so this also checks that names are split into
            // labels after mapping, not before.
            for (const auto& c : labels)
                compare.name(a + U"." + b + U"\u3002" + c);
        }
    }
}

// Pieces that touch every step: case, ignored and mapped code points, full stops, composition
// and reordering, Hangul, joiners after letters and viramas, both directions, digits of both
// kinds, "xn--" prefixes, deviations, disallowed code points and the longest mappings.
const std::vector<std::u32string> pieces = {
    U"a",      U"B",       U"z",          U"0",          U"9",      U"-",      U".",
    U"xn--",   U"XN--",    U"\u00ad",     U"\u200b",     U"\u2474", U"\u3002", U"\uff0e",
    U"\u00e4", U"A\u0308", U"\u0301",     U"\u0323",     U"\u0340", U"\u0344", U"\u1100",
    U"\u1161", U"\u11a8",  U"\uac00",     U"\u0628",     U"\u0627", U"\u0644", U"\u064b",
    U"\u0661", U"\u06f1",  U"\u05d0",     U"\u05b0",     U"\u0915", U"\u094d", U"\u200c",
    U"\u200d", U"\u00df",  U"\u03c2",     U"\u0130",     U"\u1e9e", U"\ufdfa", U"\u33fe",
    U"\ufffd", U"\ue000",  U"\U0001F4A9", U"\U0001D400", U"\u2260", U"=",      U"\u0338",
    U"_",      U" ",       U"\u00c5",     U"\u212b",     U"\u0958", U"\u1f71", U"\u0f73",
    U"\u0f71", U"\u0f72",  U"\U00011099", U"\U000110ba", U"\u3099", U"\u304b", U"\u2488",
    U"\u24b6", U"\u2163",  U"\ufe00",     U"\U000e0001", U"\u0345", U"\u0399",
};

// Joins 1 to 12 pieces at random, so prefixes and full stops can fall anywhere in a name. When ICU
// accepts one, its output is compared as a name in turn: U+00E4 alone gives "xn--4ca", which then
// goes through both converters.
TEST(IcuDifferential, RandomNames) {
    Comparison compare;
    std::mt19937 random(46);
    for (int i = 0; i < 20000; ++i) {
        std::u32string name;
        const std::size_t length = 1 + random() % 12;
        for (std::size_t j = 0; j < length; ++j)
            name += pieces[random() % pieces.size()];
        compare.name(name);
        // What ICU writes must read back the same through both.
        if (const auto icu = idna::icu_reference::to_ascii(utf8(name)))
            compare.name(*icu);
    }
}

// Checks every code point by itself, then random strings of up to eight drawn mainly from those
// that can change or affect their neighbours. Drawn from all code points, most strings would leave
// normalization nothing to do.
TEST(IcuDifferential, Nfc) {
    Comparison compare;
    std::vector<char32_t> active;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (!scalar_value(c))
            continue;
        compare.nfc(std::u32string(1, c));
        if (idna::icu_reference::takes_part_in_nfc(c))
            active.push_back(c);
    }
    // Stops the test if the reference finds hardly any such code points. It also keeps the size, a
    // divisor below, from being zero.
    ASSERT_GT(active.size(), 1000u);
    std::mt19937 random(15);
    for (int i = 0; i < 300000; ++i) {
        std::u32string text;
        const std::size_t length = 1 + random() % 8;
        // About one in eight is a plain letter, which starts a new sequence and can itself combine
        // with a mark that follows.
        for (std::size_t j = 0; j < length; ++j)
            text += random() % 8 == 0 ? U'a' : active[random() % active.size()];
        compare.nfc(text);
    }
}

} // namespace

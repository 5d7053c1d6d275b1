/*
 * Tests the conversions between UTF-16 and UTF-8 in both directions, on whole texts and on bytes
 * that arrive in pieces. Expected values are written out as bytes and units. The results are also
 * checked against valid_utf8() and lossy_utf8(), and the stream against the conversion of the
 * whole text, so that these functions keep agreeing on what is ill-formed.
 */
#include "unicode/utf16.h"

#include "unicode/utf8_decode.h"

#include <gtest/gtest.h>

#include <vector>

namespace unicode {
namespace {

TEST(Utf16ToUtf8, ConvertsEveryPlaneAndKeepsLoneSurrogatesInvalid) {
    struct Case {
        std::u16string_view utf16;
        std::string_view utf8;
        bool valid; // whether the UTF-8 check accepts the result
    };
    const Case cases[] = {
        {u"", "", true},
        {u"peer-id", "peer-id", true},
        {u"\u007F\u0080\u07FF\u0800", "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80", true},
        {u"\uD7FF\uE000\uFFFF", "\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf", true},
        {u"gr\u00FC\u00DF", "gr\xc3\xbc\xc3\x9f", true},
        {u"\U00010000\U0001F600\U0010FFFF", "\xf0\x90\x80\x80\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf",
         true},
        // lone surrogates: at the end, before another character, the wrong way round
        {u"a\xD800", "a\xed\xa0\x80", false},
        {u"\xDBFFz", "\xed\xaf\xbfz", false},
        {u"\xDC00", "\xed\xb0\x80", false},
        {u"\xDFFF\xD800", "\xed\xbf\xbf\xed\xa0\x80", false},
        {u"\xD800\xD800\xDC00", "\xed\xa0\x80\xf0\x90\x80\x80", false},
    };
    for (const Case& c : cases) {
        const std::string utf8 = utf16_to_utf8(c.utf16);
        EXPECT_EQ(utf8, c.utf8) << testing::PrintToString(c.utf8);
        EXPECT_EQ(valid_utf8(utf8), c.valid) << testing::PrintToString(c.utf8);
        // Only valid results convert back: the bytes ED A0 80 of a lone D800 would return as three
        // U+FFFD, not as the surrogate.
        if (c.valid) {
            EXPECT_EQ(utf8_to_utf16(utf8), c.utf16) << testing::PrintToString(c.utf8);
        }
    }
}

TEST(FirstCharacterUnits, APairIsOneCharacterAndALoneSurrogateAnother) {
    // The literal with a lone D800 before "a" is written in two parts because a hex escape takes
    // every hex digit that follows, and "a" is one.
    const std::pair<std::u16string_view, std::size_t> cases[] = {
        {u"", 0},
        {u"a", 1},
        {u"\u00E4x", 1},
        {u"\U0001F600", 2},
        {u"\xD800"
         u"a",
         1},
        {u"\xDC00\xD800", 1},
        {u"\xD800", 1},
    };
    for (const auto& [text, units] : cases)
        EXPECT_EQ(first_character_units(text), units)
            << testing::PrintToString(std::u16string(text));
}

TEST(Utf8ToUtf16, ReplacesEachIllFormedSubsequenceAsTheLossyCheckDoes) {
    struct Case {
        std::string_view utf8;
        std::u16string_view utf16;
    };
    // E0 allows only A0..BF as its second byte, so E0 9F BF breaks after E0; 9F and BF then start
    // nothing and are replaced one by one. F0 9F 98 is a good beginning cut short and becomes a
    // single U+FFFD.
    const Case cases[] = {
        {"\x80", u"\uFFFD"},
        {"a\xffz", u"a\uFFFDz"},
        {"\xc3", u"\uFFFD"},
        {"\xe2\x82", u"\uFFFD"},
        {"\xf0\x9f\x98z", u"\uFFFDz"},
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"}, // a surrogate's form stays refused
        {"\xe0\x9f\xbf", u"\uFFFD\uFFFD\uFFFD"},
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xc3\xbc\xe2\x82", u"\u00FC\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_to_utf16(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
        // Repairing the bytes first must not change the outcome, which holds only if both
        // functions cut ill-formed bytes at the same places.
        EXPECT_EQ(utf8_to_utf16(lossy_utf8(c.utf8)), c.utf16) << testing::PrintToString(c.utf8);
    }
}

// Every way of cutting a text into two or three pieces gives what the whole text gives.
TEST(Utf8ToUtf16Stream, GivesTheSameUnitsHoweverTheBytesArePieced) {
    // The texts mix characters of one to four bytes, sequences broken by the next lead byte, bytes
    // that start nothing, and ends inside a character.
    const std::string_view texts[] = {
        "a\xc3\xbc\xe2\x82\xac\xf0\x9f\x98\x80z",
        "\xf0\x9f\x98\x80\xf0\x9f\x98\x80",
        "\xc3\xe2\x82\xf0\x9f\x98\x80\xed\xa0\x80\xff",
        "\xf0\x9f\x98",
        "\xe2\x82\xac\xe2",
    };
    for (std::string_view text : texts) {
        const std::u16string whole = utf8_to_utf16(text);
        for (std::size_t first = 0; first <= text.size(); ++first) {
            // Starting at `first` and running to the full size includes empty pieces, which must
            // leave held bytes as they are. Two cuts inside one four-byte character make feed()
            // add to bytes it already holds.
            for (std::size_t second = first; second <= text.size(); ++second) {
                Utf8ToUtf16Stream stream;
                std::u16string out;
                stream.feed(text.substr(0, first), out);
                stream.feed(text.substr(first, second - first), out);
                stream.feed(text.substr(second), out);
                stream.finish(out);
                EXPECT_EQ(out, whole)
                    << testing::PrintToString(text) << " cut at " << first << " and " << second;
            }
        }
    }
}

TEST(Utf8ToUtf16Stream, HoldsACutCharacterUntilItsLastByteComes) {
    Utf8ToUtf16Stream stream;
    std::u16string out;
    stream.feed("x\xf0\x9f", out);
    EXPECT_EQ(out, u"x");
    EXPECT_TRUE(stream.holding());
    // The third byte joins the two already held and still completes nothing; three is the most
    // that can wait.
    stream.feed("\x98", out);
    EXPECT_EQ(out, u"x");
    stream.feed("\x80", out);
    EXPECT_EQ(out, u"x\U0001F600");
    EXPECT_FALSE(stream.holding());
    stream.finish(out);
    EXPECT_EQ(out, u"x\U0001F600");
}

} // namespace
} // namespace unicode

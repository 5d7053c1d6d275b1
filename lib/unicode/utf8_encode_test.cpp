/*
 * Checks append_utf8 in two ways: against literal bytes for the first and last code point of each
 * encoded length, and by a round trip through decode_utf8 for each code point up to U+10FFFF
 * except the surrogates.
 */
#include "unicode/utf8_encode.h"

#include "unicode/surrogates.h"
#include "unicode/utf8_decode.h"

#include <gtest/gtest.h>

namespace {

TEST(AppendUtf8, WritesEachLengthAtItsBounds) {
    struct Case {
        char32_t c;
        std::string_view bytes;
    };
    const Case cases[] = {
        {U'\0', std::string_view("\0", 1)},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xED\xA0\x80"}, // a surrogate in the form no decoder accepts
        {0xDFFF, "\xED\xBF\xBF"},
    };
    for (const Case& c : cases) {
        // Starting from a non-empty string shows that the bytes are appended and the earlier
        // content is kept.
        std::string out = "x";
        unicode::append_utf8(out, c.c);
        EXPECT_EQ(out, "x" + std::string(c.bytes)) << std::uint32_t(c.c);
    }
}

TEST(AppendUtf8, EveryCharacterDecodesBackAsItself) {
    std::string out;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // The decoder refuses surrogates, so they cannot round-trip.
        if (unicode::is_surrogate(c))
            continue;
        out.clear();
        unicode::append_utf8(out, c);
        const auto decoded = unicode::decode_utf8(out);
        ASSERT_TRUE(decoded) << std::uint32_t(c);
        ASSERT_EQ(decoded->code_point, c);
        ASSERT_EQ(decoded->length, out.size());
    }
}

} // namespace

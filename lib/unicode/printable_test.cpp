/*
 * Checks is_printable against code points picked from the general categories, on both sides of the
 * printable line. The answers come from the table generated at build time, so the cases test the
 * generator and its reading of UnicodeData.txt as much as the search. One test walks the case
 * table and asks about each code point from first to last.
 */
#include "unicode/printable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace unicode {
namespace {

// A run of code points, both ends included, that share one expected answer; a single code point
// has first equal to last.
struct Case {
    char32_t first, last; // all of them alike
    bool printable;
    // Shown in the failure message only.
    const char* what;
};

// Many cases sit at the edge of a range, where a search or a merge that is off by one shows:
// U+0377 and U+037A are printable, U+0378 and U+0379 between them are not. A new case must not
// cross such an edge, which is why the Latin-1 punctuation stops at U+00AC, just before the soft
// hyphen. The unassigned ones hold as long as the Unicode data in use leaves them unassigned.
const Case cases[] = {
    // Cc
    {0x00, 0x1F, false, "C0 controls"},
    {0x7F, 0x9F, false, "DEL and the C1 controls, U+0085 among them"},
    // Cf
    {0xAD, 0xAD, false, "soft hyphen"},
    {0x0600, 0x0605, false, "Arabic number signs"},
    {0x061C, 0x061C, false, "Arabic letter mark"},
    {0x180E, 0x180E, false, "Mongolian vowel separator"},
    {0x200B, 0x200F, false, "zero-width space, joiners, LRM, RLM"},
    {0x202A, 0x202E, false, "bidi embeddings and overrides"},
    {0x2060, 0x2064, false, "word joiner and invisible operators"},
    {0x2066, 0x2069, false, "bidi isolates"},
    {0x206A, 0x206F, false, "deprecated format characters"},
    {0xFEFF, 0xFEFF, false, "byte order mark"},
    {0xFFF9, 0xFFFB, false, "interlinear annotation"},
    {0x1D173, 0x1D17A, false, "musical format characters"},
    {0xE0001, 0xE0001, false, "language tag"},
    {0xE0020, 0xE007F, false, "tag characters"},
    // Cs, reachable only as a code point
    {0xD800, 0xDFFF, false, "surrogates"},
    // Co, listed as First/Last ranges
    {0xE000, 0xE000, false, "first private-use character"},
    {0xF8FF, 0xF8FF, false, "last private-use character of the BMP"},
    {0xF0000, 0xF0000, false, "supplementary private use area A"},
    {0x10FFFD, 0x10FFFD, false, "end of supplementary private use area B"},
    // Cn: not in the file
    {0x0378, 0x0379, false, "unassigned in Greek"},
    {0xFDD0, 0xFDEF, false, "noncharacters"},
    {0xFFFE, 0xFFFF, false, "noncharacters at the end of the BMP"},
    {0xE0000, 0xE0000, false, "unassigned before the language tag"},
    {0xE0080, 0xE00FF, false, "unassigned after the tags"},
    {0x10FFFE, 0x10FFFF, false, "the last code points"},
    // not code points at all
    {0x110000, 0x110000, false, "above U+10FFFF"},
    {0xFFFFFFFF, 0xFFFFFFFF, false, "the largest value"},
    // Zl, Zp, Zs
    {0x2028, 0x2028, false, "line separator"},
    {0x2029, 0x2029, false, "paragraph separator"},
    {0xA0, 0xA0, false, "no-break space"},
    {0x1680, 0x1680, false, "Ogham space mark"},
    {0x2000, 0x200A, false, "en quad to hair space"},
    {0x202F, 0x202F, false, "narrow no-break space"},
    {0x3000, 0x3000, false, "ideographic space"},
    {0x20, 0x20, true, "the space"},
    // printable
    {0x21, 0x7E, true, "ASCII graphic characters"},
    {0xA1, 0xAC, true, "Latin-1 punctuation"},
    {0xE9, 0xE9, true, "e acute"},
    {0x0377, 0x0377, true, "a Greek letter just before a gap"},
    {0x037A, 0x037A, true, "a Greek letter just after it"},
    {0x0660, 0x0669, true, "Arabic-Indic digits"},
    {0x20AC, 0x20AC, true, "euro sign"},
    {0x4E00, 0x4E00, true, "first CJK ideograph of a First/Last range"},
    {0x9FFF, 0x9FFF, true, "last one of that range"},
    {0xAC00, 0xD7A3, true, "Hangul syllables"},
    {0x20000, 0x2A6DF, true, "CJK extension B"},
    {0x1F600, 0x1F64F, true, "emoticons"},
    // combining marks: they show on the character before them
    {0x0300, 0x036F, true, "combining diacritics (Mn)"},
    {0x0903, 0x0903, true, "Devanagari visarga (Mc)"},
    {0x20DD, 0x20E0, true, "enclosing marks (Me)"},
    {0xFE00, 0xFE0F, true, "variation selectors (Mn)"},
};

// The counter has 64 bits because one case ends at 0xFFFFFFFF: a 32-bit counter would wrap to 0
// after it and the loop would not end. A failed check does not stop the walk, so the output lists
// all the wrong code points of a range, in hex.
TEST(Printable, ByGeneralCategory) {
    for (const Case& c : cases)
        for (std::uint64_t code = c.first; code <= c.last; ++code)
            EXPECT_EQ(is_printable(char32_t(code)), c.printable)
                << c.what << ": U+" << std::hex << std::uppercase << code;
}

} // namespace
} // namespace unicode

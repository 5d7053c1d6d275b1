/*
 * Runs nonprintable_ranges() on small excerpts in the format of UnicodeData.txt, and through it
 * category_ranges(). One table gives the exact ranges expected of readable data, the other the
 * exact message, with its line number, for data that must be refused. The excerpts cut lines after
 * the third field where the rest does not matter.
 */
#include "unicode/unicode_data.h"

#include <gtest/gtest.h>

namespace unicode {
namespace {

using Ranges = std::vector<CodeRange>;

TEST(UnicodeData, NonprintableRanges) {
    struct Case {
        const char* what;
        std::string_view data;
        Ranges ranges;
    };
    // In the first case U+0000 is a control and 0x01 to 0x1F are unlisted, so they merge into one
    // range that ends before the space. In the fourth, the unlisted 0x43 to 0x9F merge with the
    // no-break space at 0xA0.
    const Case cases[] = {
        {"unlisted code points are unassigned and merge with their neighbours",
         "0000;<control>;Cc;0;BN;;;;;N;NULL;;;;\n"
         "0020;SPACE;Zs;0;WS;;;;;N;;;;;\n"
         "0041;LATIN CAPITAL LETTER A;Lu;0;L;;;;;N;;;;0061;\n",
         {{0x00, 0x1F}, {0x21, 0x40}, {0x42, 0x10FFFF}}},
        {"a First/Last pair covers the code points between",
         "0041;A;Lu;\n"
         "3400;<CJK Ideograph Extension A, First>;Lo;\n"
         "4DBF;<CJK Ideograph Extension A, Last>;Lo;\n",
         {{0x00, 0x40}, {0x42, 0x33FF}, {0x4DC0, 0x10FFFF}}},
        {"a non-printable First/Last pair",
         "0041;A;Lu;\n"
         "E000;<Private Use, First>;Co;\n"
         "F8FF;<Private Use, Last>;Co;\n"
         "F900;CJK COMPATIBILITY IDEOGRAPH-F900;Lo;\n",
         {{0x00, 0x40}, {0x42, 0xF8FF}, {0xF901, 0x10FFFF}}},
        {"spaces other than U+0020, separators and format characters",
         "0041;A;Lu;\n0042;B;Lu;\n00A0;NO-BREAK SPACE;Zs;\n00A1;X;Po;\n"
         "2028;LINE SEPARATOR;Zl;\n2029;PARAGRAPH SEPARATOR;Zp;\n"
         "202A;LEFT-TO-RIGHT EMBEDDING;Cf;\n202B;X;Ll;\n",
         {{0x00, 0x40}, {0x43, 0xA0}, {0xA2, 0x202A}, {0x202C, 0x10FFFF}}},
        {"combining marks are printable; CRLF line ends and a last line without one",
         "0300;COMBINING GRAVE ACCENT;Mn;\r\n0903;X;Mc;\r\n20DD;X;Me;\r\n10FFFF;X;Lo;",
         {{0x00, 0x2FF}, {0x301, 0x902}, {0x904, 0x20DC}, {0x20DE, 0x10FFFE}}},
    };
    for (const Case& c : cases) {
        auto ranges = nonprintable_ranges(c.data);
        // Stops the test before the next line would dereference a result that holds an error.
        ASSERT_TRUE(ranges) << c.what << ": " << ranges.error().message;
        EXPECT_EQ(*ranges, c.ranges) << c.what;
    }
}

TEST(UnicodeData, RejectsWhatItCannotRead) {
    struct Case {
        std::string_view data, message;
    };
    // The messages also fix which check comes first: a Last line that repeats its First's code
    // point is reported as out of order, although its name and category match. An error found only
    // at the end of the text carries no line number.
    const Case cases[] = {
        {"", "no characters"},
        {"\n\n", "no characters"},
        {"0041;A\n", "line 1: fewer than three fields"},
        {"0041;A;Lu;\n004G;B;Lu;\n", "line 2: bad code point \"004G\""},
        {"41;A;Lu;\n", "line 1: bad code point \"41\""},
        {"110000;X;Lu;\n", "line 1: bad code point \"110000\""},
        {"0041;A;Xx;\n", "line 1: unknown general category \"Xx\""},
        {"0042;B;Lu;\n0041;A;Lu;\n", "line 2: code point out of order"},
        {"0041;A;Lu;\n0041;A;Lu;\n", "line 2: code point out of order"},
        {"3400;<X, First>;Lo;\n", "the file ends inside a range"},
        {"3400;<X, First>;Lo;\n3500;Y;Lo;\n", "line 2: a range's First line without its Last"},
        {"3400;<X, First>;Lo;\n3500;<Y, Last>;Lo;\n",
         "line 2: a range's First line without its Last"},
        {"3400;<X, First>;Lo;\n3500;<X, Last>;Co;\n",
         "line 2: a range's First line without its Last"},
        {"3400;<X, First>;Lo;\n3400;<X, Last>;Lo;\n", "line 2: code point out of order"},
        {"3500;<X, Last>;Lo;\n", "line 1: a range's Last line without its First"},
    };
    for (const Case& c : cases) {
        auto ranges = nonprintable_ranges(c.data);
        // A text accepted by mistake has no error to read, so the test must stop here.
        ASSERT_FALSE(ranges) << c.data;
        EXPECT_EQ(ranges.error().message, c.message) << c.data;
    }
}

} // namespace
} // namespace unicode

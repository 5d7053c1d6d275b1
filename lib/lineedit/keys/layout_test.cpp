/*
 * Table-driven tests for lay_out, which places prompt and line on rows of a fixed width, and for
 * first_row_shown, which picks the top row of a screen. The layout cases check places by byte
 * offset, the cursor's place and the row count. A second layout test checks that the glyphs cover
 * the bytes in order without gaps.
 */
#include "lineedit/keys/layout.h"

#include "lineedit/keys/viewport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lineedit {
namespace {

struct Where {
    // Counts bytes from the start of the prompt, not of the line: with the prompt "> ", the line's
    // first byte is at offset 2.
    std::size_t offset;
    Place place;
};

struct LayoutCase {
    const char* name;
    std::string prompt, line;
    std::size_t cursor, columns;
    std::vector<Where> glyphs; // some of the glyphs, by their offset
    Place cursor_place;
    std::size_t rows;
};

TEST(Layout, PlacesEachCodePointAndTheCursor) {
    // In "wrapped", the prompt and "abc" fill columns 0 to 4, so "d" at offset 5 starts row 1. In
    // the case that does not fit, only column 4 is left after "abcd", so the wide character moves
    // whole to row 1 and "e" follows in column 2.
    const LayoutCase cases[] = {
        {"one row", "trelk> ", "abc", 3, 80, {{7, {0, 7}}, {9, {0, 9}}}, {0, 10}, 1},
        {"the cursor on a character", "> ", "abc", 1, 80, {}, {0, 3}, 1},
        {"wrapped", "> ", "abcdefg", 3, 5, {{4, {0, 4}}, {5, {1, 0}}, {8, {1, 3}}}, {1, 0}, 2},
        {"a full last row puts the cursor below", "> ", "abcdefgh", 8, 5, {{9, {1, 4}}}, {2, 0}, 3},
        {"a full last row with the cursor inside", "> ", "abcdefgh", 0, 5, {}, {0, 2}, 2},
        {"a wide character that does not fit",
         "ab",
         "cd日e",
         5,
         5,
         {{3, {0, 3}}, {4, {1, 0}}, {7, {1, 2}}},
         {1, 2},
         2},
        {"a wide character that just fits", "abc", "日", 3, 5, {{3, {0, 3}}}, {1, 0}, 2},
        {"a combining mark takes its base's place",
         "",
         "e\u0301x",
         3,
         80,
         {{0, {0, 0}}, {1, {0, 0}}, {3, {0, 1}}},
         {0, 1},
         1},
        {"a byte that is not UTF-8",
         "",
         "\xff"
         "a",
         2,
         80,
         {{1, {0, 1}}},
         {0, 2},
         1},
        {"nothing at all", "", "", 0, 80, {}, {0, 0}, 1},
        {"a wide character wider than the console",
         "",
         "日a",
         4,
         1,
         {{0, {0, 0}}, {3, {1, 0}}},
         {2, 0},
         3},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        LineLayout layout = lay_out(c.prompt, c.line, c.cursor, c.columns);
        for (const Where& where : c.glyphs) {
            auto glyph = std::find_if(layout.glyphs.begin(), layout.glyphs.end(),
                                      [&](const Glyph& g) { return g.offset == where.offset; });
            // Stops the test here, since the next check dereferences the iterator.
            ASSERT_NE(glyph, layout.glyphs.end()) << where.offset;
            EXPECT_EQ(glyph->place, where.place) << where.offset;
        }
        EXPECT_EQ(layout.cursor, c.cursor_place);
        EXPECT_EQ(layout.rows, c.rows);
    }
}

TEST(Layout, GlyphsCoverTheTextInOrder) {
    // The line ends in a UTF-8 sequence cut short. Its two bytes are expected as one glyph of
    // width 1, while the combining mark before them is two bytes of width 0.
    LineLayout layout = lay_out("> ", "a日\u0301\xe2\x82", 2, 80);
    std::vector<std::size_t> lengths, widths;
    std::size_t offset = 0;
    for (const Glyph& glyph : layout.glyphs) {
        EXPECT_EQ(glyph.offset, offset);
        offset += glyph.length;
        lengths.push_back(glyph.length);
        widths.push_back(std::size_t(glyph.width));
    }
    EXPECT_EQ(lengths, (std::vector<std::size_t>{1, 1, 1, 3, 2, 2}));
    EXPECT_EQ(widths, (std::vector<std::size_t>{1, 1, 1, 2, 0, 1}));
}

TEST(Viewport, ShowsTheRowsAroundTheCursor) {
    struct Case {
        const char* name;
        std::size_t rows, cursor_row, height, first_before, first;
    };
    // For "the cursor below", rows 40 to 49 were shown and row 55 must become the last one, so the
    // first is 55 + 1 - 10 = 46.
    const Case cases[] = {
        {"a line that fits", 10, 9, 10, 3, 0},
        {"the cursor on the last row", 70, 69, 10, 0, 60},
        {"the cursor still in sight", 70, 65, 10, 60, 60},
        {"the cursor above", 70, 40, 10, 60, 40},
        {"the cursor below", 70, 55, 10, 40, 46},
        {"the cursor at the start", 70, 0, 10, 60, 0},
        {"a line grown shorter shows no rows past its end", 30, 25, 10, 40, 20},
        {"a screen of one row", 3, 1, 1, 0, 1},
        {"no screen", 3, 2, 0, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(first_row_shown(c.rows, c.cursor_row, c.height, c.first_before), c.first)
            << c.name;
}

} // namespace
} // namespace lineedit

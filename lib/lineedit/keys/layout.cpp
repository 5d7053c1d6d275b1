/*
 * Works out the cell of each code point by running the prompt and then the line through one
 * Placing, so the line goes on where the prompt stopped. Glyph offsets count from the start of the
 * prompt, while the cursor counts from the start of the line. A cursor that is on no glyph takes
 * the cell after the last one.
 */
#include "lineedit/keys/layout.h"

#include "unicode/char_width.h"
#include "unicode/utf8_decode.h"

#include <algorithm>
#include <optional>

namespace lineedit {
namespace {

struct Placing {
    std::size_t columns;
    LineLayout layout;
    Place next; // where the next cell goes

    // Lays out `text`, whose first byte is at `offset`; gives the place of the glyph at
    // `mark`, a byte offset into the text, if there is one.
    std::optional<Place> add(std::string_view text, std::size_t offset, std::size_t mark) {
        std::optional<Place> marked;
        for (std::size_t at = 0; at < text.size();) {
            auto decoded = unicode::decode_utf8(text.substr(at));
            // At least one byte is taken from a broken sequence, or the loop would not move on.
            std::size_t length =
                decoded ? decoded->length : std::max<std::size_t>(decoded.error().broken_at, 1);
            int width = decoded ? unicode::char_width(decoded->code_point) : 1;
            Place place = next;
            // A mark joins the glyph before it, even the prompt's last. Others wrap when they do
            // not fit: with 5 columns, a wide one at column 4 needs 6 and moves down. At column 0
            // nothing wraps, as a new row would be no wider.
            if (width == 0 && !layout.glyphs.empty())
                place = layout.glyphs.back().place;
            else if (next.column + width > columns && next.column > 0)
                place = next = Place{next.row + 1, 0};
            layout.glyphs.push_back({offset + at, length, place, width});
            if (!marked && at >= mark)
                marked = place;
            next.column += width;
            at += length;
        }
        return marked;
    }
};

} // namespace

LineLayout lay_out(std::string_view prompt, std::string_view line, std::size_t cursor,
                   std::size_t columns) {
    // A width of 0 is treated as 1.
    Placing placing{std::max<std::size_t>(columns, 1), {}, {}};
    placing.add(prompt, 0, prompt.size());
    std::optional<Place> on_glyph = placing.add(line, prompt.size(), cursor);
    Place end = placing.next;
    // Wrapping otherwise waits for the next glyph: ten cells in ten columns leave the next column
    // at 10, so the cursor goes to row 1, column 0, and the rows become 2.
    if (end.column >= placing.columns)
        end = {end.row + 1, 0};
    LineLayout layout = std::move(placing.layout);
    layout.cursor = on_glyph.value_or(end);
    std::size_t last_row = layout.glyphs.empty() ? 0 : layout.glyphs.back().place.row;
    layout.rows = std::max(last_row, layout.cursor.row) + 1;
    return layout;
}

} // namespace lineedit

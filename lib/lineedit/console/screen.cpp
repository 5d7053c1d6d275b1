#include "lineedit/console/screen.h"

#include "lineedit/keys/layout.h"
#include "lineedit/keys/viewport.h"
#include "unicode/utf16.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace lineedit {
namespace {

std::optional<COORD> cursor_position(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(output, &info))
        return std::nullopt;
    return info.dwCursorPosition;
}

// A control character would move the console's cursor rather than fill a cell.
bool is_drawn(std::string_view bytes) {
    return !(bytes.size() == 1 &&
             (static_cast<unsigned char>(bytes[0]) < 0x20 || bytes[0] == 0x7F));
}

// One row of the prompt and the line as the console is given it.
struct Row {
    std::u16string units;
    std::size_t before_cursor = 0; // units, on the cursor's row
    std::size_t used = 0;          // columns, as the layout counts them
};

// The `count` rows from `first` on. `cursor` is the byte offset of the cursor in `text`.
std::vector<Row> rows_of(const LineLayout& layout, std::string_view text, std::size_t cursor,
                         std::size_t first, std::size_t count) {
    std::vector<Row> rows(count);
    bool on_glyph = false;
    for (const Glyph& glyph : layout.glyphs) {
        if (glyph.place.row < first || glyph.place.row - first >= count)
            continue;
        Row& row = rows[glyph.place.row - first];
        if (glyph.offset == cursor) {
            row.before_cursor = row.units.size();
            on_glyph = true;
        }
        std::string_view bytes = text.substr(glyph.offset, glyph.length);
        if (!is_drawn(bytes))
            continue;
        row.units += unicode::utf8_to_utf16(bytes);
        row.used = std::max(row.used, glyph.place.column + glyph.width);
    }
    if (!on_glyph && layout.cursor.row >= first && layout.cursor.row - first < count)
        rows[layout.cursor.row - first].before_cursor =
            rows[layout.cursor.row - first].units.size();
    return rows;
}

} // namespace

std::optional<Screen::Size> Screen::size() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(output_, &info) || info.dwSize.X <= 0 || info.dwSize.Y <= 0)
        return std::nullopt;
    return Size{std::size_t(info.dwSize.X), std::size_t(info.dwSize.Y)};
}

void Screen::start() {
    auto at = cursor_position(output_);
    if (at && at->X != 0) {
        write(u"\r\n");
        at = cursor_position(output_);
    }
    origin_ = at ? std::size_t(at->Y) : 0;
    first_ = 0;
    rows_drawn_ = 0;
    prompt_.clear();
    line_.clear();
    cursor_ = 0;
}

void Screen::show(std::string_view prompt, std::string_view line, std::size_t cursor) {
    prompt_ = prompt;
    line_ = line;
    cursor_ = cursor;
    draw();
}

void Screen::draw() {
    const auto buffer = size();
    if (!buffer)
        return;
    const LineLayout layout = lay_out(prompt_, line_, cursor_, buffer->columns);
    first_ = first_row_shown(layout.rows, layout.cursor.row, buffer->rows, first_);
    const std::size_t shown = std::min(layout.rows - first_, buffer->rows);
    make_room(shown, *buffer);
    // The rows that showed the line before and show nothing of it now are blanked too.
    const std::size_t rows =
        std::min(std::max(shown, rows_drawn_), buffer->rows - std::min(origin_, buffer->rows));
    const std::vector<Row> texts =
        rows_of(layout, prompt_ + line_, prompt_.size() + cursor_, first_, rows);
    // The console may give a text other cells than the layout does (Wine's gives a cell to
    // every UTF-16 unit, combining marks included), so the padding goes by where the
    // console's cursor stands after the text, and the cursor is placed by writing the text
    // before it once more, which the console counts as it counts all text (and which Wine,
    // drawing its console on a terminal by relative moves, shows where the terminal shows it).
    for (std::size_t row = 0; row < rows; ++row) {
        const Row& text = texts[row];
        put(0, row, *buffer);
        write(text.units);
        // A row full by the layout's count has its cursor held at the last column.
        if (text.used < buffer->columns)
            write(std::u16string(
                buffer->columns - std::min(column().value_or(text.used), buffer->columns), u' '));
    }
    put(0, layout.cursor.row - first_, *buffer);
    if (layout.cursor.row - first_ < texts.size()) {
        const Row& cursor_row = texts[layout.cursor.row - first_];
        write(std::u16string_view(cursor_row.units).substr(0, cursor_row.before_cursor));
    }
    rows_drawn_ = shown;
}

void Screen::resized() {
    const auto buffer = size();
    const auto at = cursor_position(output_);
    if (!buffer || !at)
        return;
    const LineLayout layout = lay_out(prompt_, line_, cursor_, buffer->columns);
    first_ = first_row_shown(layout.rows, layout.cursor.row, buffer->rows, first_);
    const std::size_t cursor_row = std::size_t(at->Y);
    origin_ = cursor_row - std::min(cursor_row, layout.cursor.row - first_);
    rows_drawn_ = std::max(rows_drawn_, layout.rows - first_);
    draw();
}

void Screen::clear() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(output_, &info))
        return;
    const Size buffer{std::size_t(info.dwSize.X), std::size_t(info.dwSize.Y)};
    const std::u16string blank(buffer.columns, u' ');
    origin_ = std::size_t(info.srWindow.Top);
    for (std::size_t row = 0; row <= std::size_t(info.srWindow.Bottom - info.srWindow.Top); ++row) {
        put(0, row, buffer);
        write(blank);
    }
    rows_drawn_ = 0;
}

void Screen::leave(bool new_line) {
    const auto buffer = size();
    if (!buffer)
        return;
    // Drawn with the cursor at the end, which brings the line's last rows in sight.
    cursor_ = line_.size();
    draw();
    const LineLayout layout = lay_out(prompt_, line_, line_.size(), buffer->columns);
    // After a full last row the cursor already stands at the start of the next one.
    const bool on_fresh_row = layout.cursor.column == 0 && !layout.glyphs.empty() &&
                              layout.glyphs.back().place.row < layout.cursor.row;
    if (new_line && !on_fresh_row)
        write(u"\r\n");
}

void Screen::bell() {
    write(u"\a");
}

void Screen::make_room(std::size_t rows, const Size& buffer) {
    if (origin_ + rows <= buffer.rows)
        return;
    const std::size_t lift = origin_ + rows - buffer.rows;
    ::SetConsoleCursorPosition(output_, COORD{0, SHORT(buffer.rows - 1)});
    write(std::u16string(lift, u'\n'));
    origin_ -= std::min(origin_, lift);
}

std::optional<std::size_t> Screen::column() const {
    const auto at = cursor_position(output_);
    return at ? std::optional(std::size_t(at->X)) : std::nullopt;
}

void Screen::put(std::size_t column, std::size_t row, const Size& buffer) {
    const std::size_t x = std::min(column, buffer.columns - 1);
    const std::size_t y = std::min(origin_ + row, buffer.rows - 1);
    ::SetConsoleCursorPosition(output_, COORD{SHORT(x), SHORT(y)});
}

void Screen::write(std::u16string_view units) {
    while (!units.empty()) {
        DWORD written = 0;
        if (!::WriteConsoleW(output_, units.data(), DWORD(units.size()), &written, nullptr) ||
            written == 0)
            return;
        units.remove_prefix(written);
    }
}

} // namespace lineedit

#include "lineedit/console/screen.h"

#include "lineedit/layout.h"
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

// The rows of the prompt and the line, each padded with blanks to the full width, so that
// writing one covers whatever the row showed before.
std::vector<std::u16string> rows_of(const LineLayout& layout, std::string_view text,
                                    std::size_t rows, std::size_t columns) {
    std::vector<std::u16string> units(rows);
    std::vector<std::size_t> used(rows, 0);
    for (const Glyph& glyph : layout.glyphs) {
        std::string_view bytes = text.substr(glyph.offset, glyph.length);
        if (glyph.place.row >= rows || !is_drawn(bytes))
            continue;
        units[glyph.place.row] += unicode::utf8_to_utf16(bytes);
        used[glyph.place.row] = std::max(used[glyph.place.row], glyph.place.column + glyph.width);
    }
    for (std::size_t row = 0; row < rows; ++row)
        units[row].append(columns - std::min(used[row], columns), u' ');
    return units;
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
    rows_drawn_ = 0;
    prompt_.clear();
    line_.clear();
    cursor_ = 0;
}

void Screen::show(std::string_view prompt, std::string_view line, std::size_t cursor) {
    prompt_ = prompt;
    line_ = line;
    cursor_ = cursor;
    const auto buffer = size();
    if (!buffer)
        return;
    const LineLayout layout = lay_out(prompt_, line_, cursor_, buffer->columns);
    make_room(layout.rows, *buffer);
    const std::size_t rows = std::min(std::max(layout.rows, rows_drawn_),
                                      buffer->rows - std::min(origin_, buffer->rows));
    const std::vector<std::u16string> texts =
        rows_of(layout, prompt_ + line_, rows, buffer->columns);
    for (std::size_t row = 0; row < rows; ++row) {
        put(0, row, *buffer);
        write(texts[row]);
    }
    put(layout.cursor.column, layout.cursor.row, *buffer);
    rows_drawn_ = layout.rows;
}

void Screen::resized() {
    const auto buffer = size();
    const auto at = cursor_position(output_);
    if (!buffer || !at)
        return;
    const LineLayout layout = lay_out(prompt_, line_, cursor_, buffer->columns);
    const std::size_t cursor_row = std::size_t(at->Y);
    origin_ = cursor_row - std::min(cursor_row, layout.cursor.row);
    rows_drawn_ = std::max(rows_drawn_, layout.rows);
    const std::string prompt = prompt_, line = line_;
    show(prompt, line, cursor_);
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
    const LineLayout layout = lay_out(prompt_, line_, line_.size(), buffer->columns);
    make_room(layout.rows, *buffer);
    put(layout.cursor.column, layout.cursor.row, *buffer);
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

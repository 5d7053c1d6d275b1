#include "lineedit/terminal/screen.h"

#include "lineedit/keys/layout.h"
#include "unicode/utf8_decode.h"

#include <algorithm>
#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace lineedit {
namespace {

constexpr std::string_view erase_below = "\x1b[J";
constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";

void move(std::string& frame, std::size_t count, char direction) {
    if (count == 0)
        return;
    frame += "\x1b[";
    frame += std::to_string(count);
    frame += direction;
}

// What a glyph puts in its cells: a control character, which would move the cursor, nothing;
// a byte that is not UTF-8 the replacement character.
std::string_view drawn(std::string_view bytes) {
    if (bytes.size() == 1 && (static_cast<unsigned char>(bytes[0]) < 0x20 || bytes[0] == 0x7F))
        return {};
    if (!unicode::decode_utf8(bytes))
        return "\xEF\xBF\xBD";
    return bytes;
}

} // namespace

Screen::Size Screen::size() const {
    winsize window{};
    if (::ioctl(fd_, TIOCGWINSZ, &window) != 0 || window.ws_col == 0)
        return Size{};
    return Size{window.ws_col, window.ws_row == 0 ? Size{}.rows : window.ws_row};
}

void Screen::start() {
    if (mid_row_ && !output_follows_)
        write("\r\n");
    size_ = size();
    cursor_row_ = 0;
    drawn_ = false;
    mid_row_ = false;
    prompt_.clear();
    line_.clear();
    cursor_ = 0;
}

void Screen::show(std::string_view prompt, std::string_view line, std::size_t cursor) {
    const LineLayout layout = lay_out(prompt, line, cursor, size_.columns);
    if (appends(prompt, line, cursor, layout))
        return;
    prompt_ = prompt;
    line_ = line;
    cursor_ = cursor;
    const std::string text = prompt_ + line_;
    // The rows around the cursor that fit on the screen.
    const std::size_t first =
        layout.cursor.row + 1 > size_.rows ? layout.cursor.row + 1 - size_.rows : 0;
    const std::size_t last = std::min(layout.rows, first + size_.rows) - 1;

    frame_.clear();
    // What the row showed before the first drawing is not the line's.
    if (drawn_) {
        move(frame_, cursor_row_, 'A');
        frame_ += '\r';
        frame_ += erase_below;
    }
    std::size_t row = first, used = 0;
    for (const Glyph& glyph : layout.glyphs) {
        if (glyph.place.row < first)
            continue;
        if (glyph.place.row > last)
            break;
        for (; row < glyph.place.row; ++row, used = 0)
            frame_ += "\r\n";
        frame_ += drawn(text.substr(glyph.offset, glyph.length));
        used = std::max(used, glyph.place.column + std::size_t(glyph.width));
    }
    for (; row < last; ++row, used = 0)
        frame_ += "\r\n";
    // The cursor stands after the last row's text, unless that row is full.
    if (layout.cursor.row != last || layout.cursor.column != used || used >= size_.columns) {
        frame_ += '\r';
        move(frame_, last - layout.cursor.row, 'A');
        move(frame_, layout.cursor.column, 'C');
    }
    write(frame_);
    cursor_row_ = layout.cursor.row - first;
    drawn_ = true;
}

// Text typed at the end of the line, within its last row, is written as it is: nothing
// before it changes.
bool Screen::appends(std::string_view prompt, std::string_view line, std::size_t cursor,
                     const LineLayout& layout) {
    if (!drawn_ || prompt != prompt_ || cursor != line.size() || cursor_ != line_.size() ||
        line.size() <= line_.size() || !line.starts_with(line_) || layout.rows > size_.rows ||
        layout.cursor.row != cursor_row_)
        return false;
    const std::size_t from = prompt.size() + line_.size();
    frame_.clear();
    for (const Glyph& glyph : layout.glyphs) {
        if (glyph.offset < from)
            continue;
        if (glyph.place.row != cursor_row_)
            return false;
        const std::size_t at = glyph.offset - prompt.size();
        frame_ += drawn(line.substr(at, glyph.length));
    }
    write(frame_);
    line_ = line;
    cursor_ = cursor;
    return true;
}

void Screen::resized() {
    size_ = size();
    const std::string prompt = prompt_, line = line_;
    show(prompt, line, cursor_);
}

void Screen::clear() {
    write(clear_screen);
    cursor_row_ = 0;
    drawn_ = false;
}

void Screen::leave(bool new_line) {
    if (cursor_ != line_.size()) {
        const std::string prompt = prompt_, line = line_;
        show(prompt, line, line.size());
    }
    // After a full last row the cursor already stands at the start of the next one.
    const LineLayout layout = lay_out(prompt_, line_, line_.size(), size_.columns);
    const bool on_fresh_row = layout.cursor.column == 0 && !layout.glyphs.empty() &&
                              layout.glyphs.back().place.row < layout.cursor.row;
    if (new_line && !on_fresh_row)
        write("\r\n");
    mid_row_ = !new_line && !on_fresh_row;
    cursor_row_ = 0;
}

void Screen::bell() {
    write("\a");
}

void Screen::write(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(std::size_t(written));
    }
}

} // namespace lineedit

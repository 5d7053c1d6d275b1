#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lineedit {

// Shows a prompt and the line being edited on a console screen buffer, wrapped at its width,
// with the console's cursor where the line's cursor is; of a line taller than the buffer, the
// rows around the cursor. It draws through the console's own
// calls (cursor positions, plain writes) rather than escape sequences, which older consoles
// and Wine's do not interpret. The output mode must not wrap at the end of a row, so that
// writing the last column of the last row does not scroll.
class Screen {
public:
    // `output` is a console output HANDLE, which is not closed.
    explicit Screen(void* output) : output_(output) {}

    // Begins a line where the console's cursor stands, on a row of its own.
    void start();
    // Draws `prompt` and `line` over what was drawn before, the cursor at byte `cursor`.
    void show(std::string_view prompt, std::string_view line, std::size_t cursor);
    // After the buffer changed its size: finds the line's rows again from the cursor and
    // draws it at the new width.
    void resized();
    // Blanks the console's window and puts the line's start at its top; show() draws it.
    void clear();
    // Leaves the cursor after the line, on the next row if `new_line`.
    void leave(bool new_line);
    void bell();

private:
    struct Size {
        std::size_t columns;
        std::size_t rows;
    };
    std::optional<Size> size() const;
    void draw(); // the prompt, the line and the cursor kept
    // Scrolls the buffer up as far as `rows` shown from the origin need.
    void make_room(std::size_t rows, const Size& buffer);
    void put(std::size_t column, std::size_t row, const Size& buffer); // below the origin
    std::optional<std::size_t> column() const;                         // of the console's cursor
    void write(std::u16string_view units);

    void* output_;
    std::size_t origin_ = 0;     // the buffer's row where the first row shown begins
    std::size_t first_ = 0;      // of the prompt and the line, the first one shown
    std::size_t rows_drawn_ = 0; // from the origin, that show the line now
    std::string prompt_;
    std::string line_;
    std::size_t cursor_ = 0;
};

} // namespace lineedit

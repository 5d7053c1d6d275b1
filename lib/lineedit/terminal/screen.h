#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lineedit {

struct LineLayout;

// Shows a prompt and the line being edited on a terminal, wrapped at its width, with the
// terminal's cursor where the line's cursor is. It draws with the few sequences every terminal
// it edits on takes (the cursor moved up, right and to the row's start; the screen erased below
// the cursor, or whole), relative to where the cursor stands, as the terminal's own position
// is not known. Each row ends with an explicit line end, so that the terminal never wraps on
// its own. A line taller than the screen is shown from the rows around the cursor.
class Screen {
public:
    // `fd` is the terminal, which is not closed; `output_follows` tells whether standard
    // output is that terminal too, so that what the program writes after a line that ended
    // mid-row starts a row of its own.
    Screen(int fd, bool output_follows) : fd_(fd), output_follows_(output_follows) {}

    // Begins a line where the terminal's cursor stands, on a row of its own.
    void start();
    // Draws `prompt` and `line` over what was drawn before, the cursor at byte `cursor`.
    void show(std::string_view prompt, std::string_view line, std::size_t cursor);
    // After the terminal changed its size: the line drawn again at the new width.
    void resized();
    // Blanks the screen and puts the line's start at its top; show() draws it.
    void clear();
    // Leaves the cursor after the line, on the next row if `new_line`.
    void leave(bool new_line);
    void bell();

private:
    struct Size {
        std::size_t columns = 80;
        std::size_t rows = 24;
    };
    Size size() const;
    bool appends(std::string_view prompt, std::string_view line, std::size_t cursor,
                 const LineLayout& layout);
    void write(std::string_view bytes) const;

    int fd_;
    bool output_follows_;
    Size size_;
    std::size_t cursor_row_ = 0; // rows from the first one drawn down to the cursor
    bool drawn_ = false;         // since start(): the rows from the first one are the line's
    bool mid_row_ = false;       // the last line was left with the cursor after it
    std::string prompt_;
    std::string line_;
    std::size_t cursor_ = 0;
    std::string frame_; // what one drawing writes, kept to reuse its memory
};

} // namespace lineedit

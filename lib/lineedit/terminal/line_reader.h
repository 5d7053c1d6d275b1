#pragma once

#include "lineedit/editor.h"
#include "lineedit/line_splitter.h"
#include "lineedit/waiting.h"

#include <cstddef>

namespace lineedit {

// Reads plain lines from a file descriptor, cut as LineSplitter cuts them.
class LineReader {
public:
    static constexpr std::size_t default_max_line = LineSplitter::default_max_line;

    explicit LineReader(int fd, std::size_t max_line = default_max_line);

    // With `interrupt_fd` >= 0, a byte arriving there drops the partial line and gives
    // Interrupted (the byte is left for the caller to consume). `waiting` runs whenever it is
    // due while input is awaited. After the end of input, every call gives EndOfInput.
    ReadOutcome read_line(int interrupt_fd = -1, const Waiting* waiting = nullptr);

private:
    int fd_;
    LineSplitter lines_;
};

} // namespace lineedit

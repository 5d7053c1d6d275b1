#pragma once

#include "lineedit/editor.h"
#include "lineedit/line_splitter.h"
#include "lineedit/waiting.h"

#include <cstddef>

namespace lineedit {

// Reads plain lines from a pipe, a file or a device that is no console, cut as LineSplitter
// cuts them.
class LineReader {
public:
    static constexpr std::size_t default_max_line = LineSplitter::default_max_line;

    // `input` is a HANDLE, which the reader does not close.
    explicit LineReader(void* input, std::size_t max_line = default_max_line);

    // `waiting` runs whenever it is due while a pipe is awaited; a file or a device is read
    // without waiting. After the end of input, every call gives EndOfInput.
    ReadOutcome read_line(const Waiting* waiting = nullptr);

private:
    struct Source;

    void* input_;
    bool pipe_;
    LineSplitter lines_;
};

} // namespace lineedit

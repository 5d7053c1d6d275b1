#pragma once

#include "lineedit/editor.h"
#include "lineedit/waiting.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace lineedit {

// Reads plain lines from a pipe, a file or a device that is no console, through a fixed
// buffer. A line feed ends a line and a carriage return before it is dropped; text after the
// last line feed is a line too. A line longer than `max_line` bytes is a failure rather than a
// reason to grow without end.
class LineReader {
public:
    static constexpr std::size_t default_max_line = std::size_t{16} << 20;

    // `input` is a HANDLE, which the reader does not close.
    explicit LineReader(void* input, std::size_t max_line = default_max_line);

    // `waiting` runs whenever it is due while a pipe is awaited; a file or a device is read
    // without waiting. After the end of input, every call gives EndOfInput.
    ReadOutcome read_line(const Waiting* waiting = nullptr);

private:
    static constexpr std::size_t buffer_size = 64 * 1024;

    bool take_line(std::string& line);
    std::optional<ReadOutcome> fill(const Waiting* waiting);
    void await_pipe(const Waiting& waiting) const;

    void* input_;
    bool pipe_;
    std::size_t max_line_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};

} // namespace lineedit

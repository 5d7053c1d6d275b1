#pragma once

#include "lineedit/editor.h"
#include "lineedit/waiting.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace lineedit {

// Reads plain lines from a file descriptor through a fixed buffer. A line feed ends a line
// and a carriage return before it is dropped; text after the last line feed is a line too.
// A line longer than `max_line` bytes is a failure rather than a reason to grow without end.
class LineReader {
public:
    static constexpr std::size_t default_max_line = std::size_t{16} << 20;

    explicit LineReader(int fd, std::size_t max_line = default_max_line);

    // With `interrupt_fd` >= 0, a byte arriving there drops the partial line and gives
    // Interrupted (the byte is left for the caller to consume). `waiting` runs whenever it is
    // due while input is awaited. After the end of input, every call gives EndOfInput.
    ReadOutcome read_line(int interrupt_fd = -1, const Waiting* waiting = nullptr);

private:
    static constexpr std::size_t buffer_size = 64 * 1024;

    bool take_line(std::string& line);
    std::optional<ReadOutcome> fill(int interrupt_fd, const Waiting* waiting);

    int fd_;
    std::size_t max_line_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};

} // namespace lineedit

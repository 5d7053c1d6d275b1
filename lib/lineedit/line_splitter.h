#pragma once

#include "lineedit/editor.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <variant>

namespace lineedit {

// Cuts plain lines out of input that arrives in pieces, through a fixed buffer. A line feed
// ends a line and a carriage return before it is dropped; text after the last line feed is a
// line too. A line longer than `max_line` bytes is a failure rather than a reason to grow
// without end. Each backend reads its own kind of input into it.
class LineSplitter {
public:
    static constexpr std::size_t default_max_line = std::size_t{16} << 20;

    // What a read of more input gave: a count of bytes (0 at the end of the input), or the
    // outcome that stops the line (an interrupt, which drops the partial line, or a read
    // error, after which the input counts as ended).
    using Filled = std::variant<std::size_t, ReadOutcome>;
    class Source {
    public:
        virtual Filled fill(std::span<char> space) = 0;

    protected:
        ~Source() = default;
    };

    explicit LineSplitter(std::size_t max_line = default_max_line);

    // After the end of input, every call gives EndOfInput.
    ReadOutcome read_line(Source& source);

private:
    static constexpr std::size_t buffer_size = 64 * 1024;

    bool take_line(std::string& line);

    std::size_t max_line_;
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};

} // namespace lineedit

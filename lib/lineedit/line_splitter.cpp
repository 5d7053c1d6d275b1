/*
 * Splits a Source's input into lines by alternating take_line, which moves buffered bytes out,
 * with fill, which is called only once the buffer is used up. Bytes after a line feed wait between
 * begin_ and end_ for the next call.
 */
#include "lineedit/line_splitter.h"

#include <cstring>

namespace lineedit {

LineSplitter::LineSplitter(std::size_t max_line)
    : max_line_(max_line), buffer_(std::make_unique<char[]>(buffer_size)) {}

ReadOutcome LineSplitter::read_line(Source& source) {
    if (ended_)
        return EndOfInput{};
    std::string line;
    for (;;) {
        bool complete = take_line(line);
        // Checked after each piece, so a line exceeds the limit by at most one buffer before it
        // fails.
        if (line.size() > max_line_) {
            ended_ = true;
            return ReadFailure{"input line longer than " + std::to_string(max_line_) + " bytes"};
        }
        if (complete)
            return Line{std::move(line)};
        Filled filled = source.fill({buffer_.get(), buffer_size});
        if (auto* stop = std::get_if<ReadOutcome>(&filled)) {
            if (std::holds_alternative<ReadFailure>(*stop))
                ended_ = true;
            return std::move(*stop);
        }
        end_ = std::get<std::size_t>(filled);
        if (end_ == 0) {
            ended_ = true;
            return line.empty() ? ReadOutcome(EndOfInput{}) : Line{std::move(line)};
        }
    }
}

// Moves buffered text into `line`; true when that completed the line.
bool LineSplitter::take_line(std::string& line) {
    const char* start = buffer_.get() + begin_;
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    if (!feed) {
        line.append(start, end_ - begin_);
        begin_ = end_ = 0;
        return false;
    }
    line.append(start, feed);
    begin_ += feed - start + 1;
    // Looks at the joined line, so a carriage return that came in an earlier piece is dropped too.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

} // namespace lineedit

#include "lineedit/console/line_reader.h"

#include "console/console.h"

#include <windows.h>

#include <algorithm>

namespace lineedit {
namespace {

// An anonymous pipe cannot be waited for: while work is due, it is looked at this often.
constexpr DWORD pipe_poll_ms = 15;

} // namespace

// One read of more input, after waiting for a pipe while running the due work.
struct LineReader::Source final : LineSplitter::Source {
    void* input;
    bool pipe;
    const Waiting* waiting;

    Source(void* input, bool pipe, const Waiting* waiting)
        : input(input), pipe(pipe), waiting(waiting) {}

    LineSplitter::Filled fill(std::span<char> space) override {
        for (;;) {
            if (pipe && waiting)
                await_pipe(*waiting);
            DWORD got = 0;
            if (::ReadFile(input, space.data(), static_cast<DWORD>(space.size()), &got, nullptr))
                return std::size_t{got};
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE) // every writer has closed its end
                return std::size_t{0};
            // A pipe end in no-wait mode (another program's choice, on the end that the
            // handles share) has nothing yet.
            if (pipe && error == ERROR_NO_DATA) {
                ::Sleep(pipe_poll_ms);
                continue;
            }
            return ReadFailure{"cannot read standard input: " +
                               console::system_error_text(int(error))};
        }
    }

    // Returns once the pipe has bytes, is closed or fails, running the work whenever it is
    // due; with no work pending, ReadFile does the waiting.
    void await_pipe(const Waiting& waiting) const {
        for (int timeout = waiting.poll_timeout(); timeout >= 0; timeout = waiting.poll_timeout()) {
            DWORD available = 0;
            if (!::PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available > 0)
                return;
            if (timeout == 0)
                waiting.run_if_due();
            else
                ::Sleep(std::min<DWORD>(DWORD(timeout), pipe_poll_ms));
        }
    }
};

LineReader::LineReader(void* input, std::size_t max_line)
    : input_(input), pipe_(::GetFileType(input) == FILE_TYPE_PIPE), lines_(max_line) {}

ReadOutcome LineReader::read_line(const Waiting* waiting) {
    Source source(input_, pipe_, waiting);
    return lines_.read_line(source);
}

} // namespace lineedit

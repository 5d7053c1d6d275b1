#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace lineedit {

// Work that must be done at its time while a line is awaited, such as closing connections that
// have been idle too long. `due` tells when it is next due (nothing: there is none now); `run`
// does it. Either may be empty.
struct Waiting {
    using Clock = std::chrono::steady_clock;
    std::function<std::optional<Clock::time_point>()> due;
    std::function<void()> run;

    // The milliseconds a poll() may wait before the work is due: -1 for no limit.
    int poll_timeout() const;
    // Runs the work if it is due by now.
    void run_if_due() const;
};

} // namespace lineedit

/*
 * Turns the time `due` gives into a poll() limit, and runs the work once that time has come.
 */
#include "lineedit/waiting.h"

#include <limits>

namespace lineedit {

int Waiting::poll_timeout() const {
    if (!due || !run)
        return -1;
    auto when = due();
    if (!when)
        return -1;
    // Rounded up: 0.4 ms left as 0 would make poll() return early, again and again.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(*when - Clock::now()).count();
    if (left <= 0)
        return 0;
    return left > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(left);
}

void Waiting::run_if_due() const {
    if (!due || !run)
        return;
    if (auto when = due(); when && *when <= Clock::now())
        run();
}

} // namespace lineedit

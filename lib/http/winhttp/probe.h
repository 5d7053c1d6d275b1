#pragma once

#include "http/exchange.h"
#include "http/winhttp/winhttp_failure.h"

#include <chrono>

namespace http::winhttp {

// WinHTTP reports a failed name look-up or connect without the resolver's or the socket's
// error. Repeating the step with Winsock finds it: the look-up of `target`'s host, and after a
// failed connect the connect too, to each of its addresses until `deadline`. The error met is
// noted in `failure`; should the name no longer resolve, the look-up's is the failure. Other
// failures are left as they are. Nothing is sent.
void repeat_for_system_error(WinHttpFailure& failure, const Target& target,
                             std::chrono::steady_clock::time_point deadline);

} // namespace http::winhttp

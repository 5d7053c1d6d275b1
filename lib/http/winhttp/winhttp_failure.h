#pragma once

#include "error/error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace http::winhttp {

// What a failed exchange left behind.
struct WinHttpFailure {
    std::optional<error::Error> error = {}; // when the failure's text is already known
    std::uint32_t code = 0;                 // a WinHTTP error (12xxx) or a system error
    std::uint32_t secure_flags = 0;         // WINHTTP_CALLBACK_STATUS_FLAG_*, after a TLS failure
    // The socket's or the resolver's error number, which repeat_for_system_error finds for
    // what WinHTTP reported without it; 0 when none was found. Only a socket's error is shown
    // with its number.
    int os_error = 0;
};

// The error of a failed exchange.
error::Error describe(const WinHttpFailure& failure);

// The text for a WinHTTP or system error code: Windows' own where it has one, else the
// program's. System errors carry their number, as console::system_error_text writes them.
std::string error_text(std::uint32_t code);

} // namespace http::winhttp

#pragma once

#include "http/exchange.h"
#include "http/winhttp/winhttp_failure.h"

#include <expected>

namespace http::winhttp {

struct Outcome {
    std::expected<Response, WinHttpFailure> result;
    // The connection cannot carry another exchange, but WinHTTP could still pool it.
    bool connection_spoiled = false;
};

// One POST through `connection` (a WinHttpConnect handle for the request's target), within
// the request's time limit.
Outcome post_request(void* connection, Request& request);

} // namespace http::winhttp

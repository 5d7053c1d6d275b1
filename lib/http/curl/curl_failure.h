#pragma once

#include "error/error.h"

#include <optional>
#include <string>

namespace http {

// What a failed exchange left behind.
struct CurlFailure {
    std::optional<error::Error> error = {}; // when the failure's text is already known
    int code = 0;                           // the CURLcode
    long os_errno = 0;                      // the socket's errno, for failed connects
    std::string detail = {};                // libcurl's own description
    std::string host = {};                  // the request's host, for name look-ups
};

// The error of a failed exchange. A failed name look-up is repeated to get the resolver's
// own text, which libcurl does not keep: call this where blocking is acceptable.
error::Error describe(const CurlFailure& failure);

} // namespace http

#pragma once

#include "error/error.h"

#include <optional>
#include <string>

namespace http::curl {

// What a failed exchange left behind.
struct CurlFailure {
    std::optional<error::Error> error = {}; // when the failure's text is already known
    int code = 0;                           // the CURLcode
    long os_errno = 0;                      // the socket's errno, for failed connects
    std::string detail = {};                // libcurl's own description
};

// The error of a failed exchange.
error::Error describe(const CurlFailure& failure);

} // namespace http::curl

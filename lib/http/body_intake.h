#pragma once

#include "error/error.h"
#include "http/exchange.h"

#include <cstdint>
#include <string_view>

namespace http {

// Takes a response body piece by piece as a backend receives it, by the request's rules: within
// its size limit, through its first-piece check, into its sink or else the response's body.
// A failure ends the exchange with that error.
class BodyIntake {
public:
    // Both must outlive the intake.
    BodyIntake(const Request& request, Response& response)
        : request_(request), response_(response) {}

    // The length that the response announced for its body, before the first piece.
    error::Result<void> announce(std::uint64_t length);
    error::Result<void> take(std::string_view piece);

    // The bytes taken so far, the ones that the first-piece check dropped included.
    std::uint64_t received() const { return received_; }

private:
    const Request& request_;
    Response& response_;
    std::uint64_t received_ = 0;
};

} // namespace http

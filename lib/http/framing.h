#pragma once

#include "error/error.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace http {

// How the head of one HTTP/1.1 response delimits its body, checked line by line. A head
// whose framing is ambiguous is refused rather than read one way: another reader of the same
// bytes, or the next response on the connection, could take them the other way.
class Framing {
public:
    // Takes one header line of the head, line end included or not. Fails on a Content-Length
    // that is not a decimal number, on Content-Length values that differ (repeats of one value,
    // on separate lines or as a list, count as that value once), on a Content-Length together
    // with a Transfer-Encoding, on chunked named twice among the codings, and on white space
    // between the name of either header and its colon.
    error::Result<void> take(std::string_view line);

    // The announced length of the body, when a Content-Length was taken.
    std::optional<std::uint64_t> length() const { return length_; }

private:
    error::Result<void> take_length(std::string_view value);
    error::Result<void> take_codings(std::string_view value);

    std::optional<std::uint64_t> length_;
    bool transfer_encoding_ = false;
    bool chunked_ = false;
};

} // namespace http

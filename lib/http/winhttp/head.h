#pragma once

#include "error/error.h"
#include "http/exchange.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace http::winhttp {

// What the head of the final response says about the exchange.
struct Head {
    long status = 0;
    Protocol protocol = Protocol::Other;
    std::optional<std::uint64_t> length; // the announced length of the body
};

// The largest head taken, as libcurl has it: WinHTTP is told so, and where it does not keep
// to it (Wine's has no limit) the head it hands over is refused here.
inline constexpr std::size_t max_head_size = 300 * 1024;

// Reads the head as WinHTTP hands it over: the status line, then the header lines, each
// ended by CRLF. A status line that is not HTTP's, a header line without a field name (a
// token) and its colon, and a head whose body is framed ambiguously (http::Framing) are
// refused, and so is a head above max_head_size, with WinHTTP's words for it.
error::Result<Head> read_head(std::string_view raw);

// Whether the connection can carry another exchange after an answer with this status.
// Nothing here asks to switch protocols, so after a 101 the connection speaks something else.
bool connection_reusable_after(long status);

} // namespace http::winhttp

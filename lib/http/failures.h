#pragma once

#include "error/error.h"

#include <string>

// The errors of a failed exchange as every HTTP backend reports them: a kind in the message,
// then the nearest cause first. The texts of the system, the resolver and the TLS layer pass
// through unchanged.
namespace http::failures {

// Nothing listens, or the host cannot be reached: `system_text` is the socket error's text
// with its number ("Connection refused (os error 111)"), or the stack's own account.
error::Error tcp_connect(std::string system_text);
// The host name has no address; `resolver_text` is the resolver's reason.
error::Error dns(std::string resolver_text);
// The TLS handshake failed or the certificate was refused.
error::Error tls(std::string description);
// The connection ended before the answer was complete.
error::Error connection_lost();
// Any other failure of the exchange, in the stack's own words.
error::Error send_request(std::string description);
error::Error timeout();
error::Error too_big();

} // namespace http::failures

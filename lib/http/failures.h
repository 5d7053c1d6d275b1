#pragma once

#include "error/error.h"

#include <string>
#include <vector>

// The errors of a failed exchange as every HTTP backend reports them: a kind in the message,
// then the nearest cause first. Each backend maps its own codes to a kind; the texts of the
// system, the resolver and the TLS layer pass through unchanged.
namespace http::failures {

enum class Kind {
    // Nothing listens, or the host cannot be reached. The text is the socket error's with its
    // number ("Connection refused (os error 111)"), or the stack's own account.
    TcpConnect,
    // The host name has no address; the text is the resolver's reason.
    Dns,
    // The TLS handshake failed or the certificate was refused: the description, then any
    // details of it.
    Tls,
    // The connection ended before the answer was complete; texts are not shown.
    ConnectionLost,
    Timeout, // texts are not shown
    TooBig,  // texts are not shown
    // Any other failure of the exchange, in the stack's own words.
    Other,
};

// The error of a failure of `kind`, with `texts` as its kind shows them.
error::Error make(Kind kind, std::vector<std::string> texts = {});

} // namespace http::failures

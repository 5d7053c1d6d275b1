#pragma once

#include "e2e/test_ca.h"
#include "error/error.h"

#include <cstdint>
#include <memory>
#include <string>

namespace e2e {

// A TLS server on 127.0.0.1 in front of a plain daemon on loopback: each connection it
// accepts is relayed after the handshake to a connection of its own to the daemon, so the
// scripted peers serve over TLS as they do without. It offers no ALPN, which leaves every
// client on HTTP/1.1, the version that Wine's WinHTTP speaks.
class TlsFront {
public:
    static error::Result<std::unique_ptr<TlsFront>> start(const TestCa& ca,
                                                          std::uint16_t daemon_port);
    // Closes every connection and joins the threads.
    ~TlsFront();
    TlsFront(const TlsFront&) = delete;
    TlsFront& operator=(const TlsFront&) = delete;

    std::uint16_t port() const;
    // Handshakes that the client ended before completing them, such as when it refused the
    // certificate.
    std::size_t failed_handshakes() const;

    // What the last completed handshake showed of the client.
    struct Hello {
        std::string protocols; // its ALPN offer, comma-separated; empty when it made none
        std::string version;   // the TLS version agreed ("TLSv1.3")
    };
    Hello last_hello() const;

    struct State;

private:
    explicit TlsFront(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace e2e

#pragma once

#include "error/error.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace peer {

// An HTTPS server on 127.0.0.1 speaking HTTP/2 (Debian's nghttpd), with a certificate issued
// by a certificate authority made for this server alone (with the openssl program). It
// answers every request to "/", POST included, with one fixed body.
class H2Server {
public:
    // False when nghttpd or openssl is not installed.
    static bool available();
    // `names` is the certificate's subjectAltName value.
    static error::Result<std::unique_ptr<H2Server>>
    start(std::string_view body, std::string_view names = "IP:127.0.0.1,DNS:localhost");
    // Stops the server and removes its files.
    ~H2Server();
    H2Server(const H2Server&) = delete;
    H2Server& operator=(const H2Server&) = delete;

    std::uint16_t port() const { return port_; }
    // "https://127.0.0.1:<port>" followed by `rest`.
    std::string url(std::string_view rest = "/") const;
    // The frames the server sent and received so far, as nghttpd logs them ("recv GOAWAY
    // frame ...").
    std::string frame_log() const;
    // The authority's certificate (PEM): trust it to accept the server.
    std::string ca_file() const { return dir_ + "/ca.pem"; }

private:
    H2Server() = default;
    std::string dir_;
    int pid_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace peer

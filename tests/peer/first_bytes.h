#pragma once

#include "peer/listener.h"

#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace peer {

// A listener on 127.0.0.1 that takes one connection, reads the first TLS record that the
// client sends (its hello, which names the server in clear), answers nothing and closes.
class FirstBytes {
public:
    FirstBytes();
    ~FirstBytes();
    FirstBytes(const FirstBytes&) = delete;
    FirstBytes& operator=(const FirstBytes&) = delete;

    std::uint16_t port() const { return listener_ ? listener_->port() : 0; }
    // Waits for the connection to end; what arrived, empty when nothing did.
    std::string bytes();

private:
    void serve();

    std::optional<Listener> listener_;
    std::string bytes_;
    std::thread thread_;
};

} // namespace peer

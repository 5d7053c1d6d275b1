#pragma once

#include "error/error.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace peer {

// A TCP relay on 127.0.0.1 in front of a server on a loopback port: it passes each
// connection's bytes both ways as they come, keeps what clients sent, and can end the clients'
// side of every connection with a reset, as a peer that vanished does.
class Relay {
public:
    static error::Result<std::unique_ptr<Relay>> start(std::uint16_t server_port);
    // Closes every connection and joins the threads.
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    std::uint16_t port() const;
    // Waits until every connection has ended; false when `limit` passed first.
    bool wait_for_ends(std::chrono::milliseconds limit) const;
    // All that clients sent so far, connection after connection.
    std::string client_bytes() const;
    // Resets every connection towards its client (and closes it towards the server), the open
    // ones and any later one; returns once the open ones are reset.
    void reset_clients();

    struct State;

private:
    explicit Relay(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace peer

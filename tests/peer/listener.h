#pragma once

#include "error/error.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace peer {

// The system's handle of a socket (a descriptor, or Winsock's SOCKET), wide enough for either.
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle no_socket = -1;

// A TCP listener of the test peers, bound to an address of this machine.
class Listener {
public:
    struct Options {
        std::string address = "127.0.0.1"; // an IPv4 or IPv6 literal
        std::uint16_t port = 0;            // 0: any free port
        int backlog = 16;
    };

    static error::Result<Listener> open(Options options);
    static error::Result<Listener> open() { return open(Options{}); }
    ~Listener();
    Listener(Listener&& other) noexcept;
    Listener& operator=(Listener&& other) noexcept;

    std::uint16_t port() const { return port_; }
    // For waiting on the listener beside other events.
    SocketHandle handle() const { return handle_; }
    // Blocks for the next connection, which the caller then owns; no_socket once stop() was
    // called or accepting failed.
    SocketHandle accept();
    // Ends a waiting accept() and every later one; safe from any thread.
    void stop();

private:
    Listener(SocketHandle handle, std::uint16_t port) : handle_(handle), port_(port) {}

    SocketHandle handle_ = no_socket;
    std::uint16_t port_ = 0;
    bool stopped_ = false;
};

// Primitives on a connected socket, for the peers written once for every platform.
// What arrived next, at most `into.size()` bytes; 0 at the end of the stream or on failure.
std::size_t receive(SocketHandle socket, std::span<char> into);
// Sends all of `bytes`; false when the connection failed first.
bool send_all(SocketHandle socket, std::string_view bytes);
// Ends the sending direction; the peer reads the end of the stream.
void shutdown_send(SocketHandle socket);
// Ends the waits on the socket in other threads; release_interrupted(socket) follows once they
// returned, in place of close_socket.
void interrupt(SocketHandle socket);
void release_interrupted(SocketHandle socket);
void close_socket(SocketHandle socket);

} // namespace peer

/*
 * Implements the TCP listener and the operations on connected sockets directly over POSIX
 * descriptors. Opening a listener turns an IP literal into a socket address, binds and listens,
 * then asks the system which port it got. A Listener owns its descriptor until it is destroyed or
 * moved from. Stopping only shuts the socket down, which makes a blocked accept() return while the
 * descriptor remains valid. Accepting, receiving and sending retry when a signal interrupts them.
 */
#include "peer/listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace peer {
namespace {

int fd_of(SocketHandle socket) {
    return int(socket);
}

// Reads errno, so call it straight after the failing call. On the early returns of open() the text
// is built before the destructor of `listener` runs close().
error::Error system_failure(std::string_view what) {
    std::string message = "listener: ";
    message += what;
    message += ": ";
    message += std::strerror(errno);
    return error::Error{std::move(message), {}};
}

// The family is stored only once a literal has parsed. open() reads it back through ss_family to
// choose the kind of socket and, later, the field that holds the port.
bool parse_address(const std::string& text, std::uint16_t port, sockaddr_storage& address,
                   socklen_t& length) {
    std::memset(&address, 0, sizeof address);
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof *v4;
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof *v6;
        return true;
    }
    return false;
}

} // namespace

error::Result<Listener> Listener::open(Options options) {
    sockaddr_storage address;
    socklen_t length;
    if (!parse_address(options.address, options.port, address, length))
        return error::fail("listener: not an IP address: " + options.address);
    int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::unexpected(system_failure("socket"));
    // Owns the descriptor from here, so each failing return below closes it.
    Listener listener(fd, 0);
    // Lets a fixed port be taken again while connections of an earlier run linger.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0)
        return std::unexpected(system_failure("bind"));
    if (::listen(fd, options.backlog) != 0)
        return std::unexpected(system_failure("listen"));
    // For port 0 the system chose the port during bind, and only this call reveals it. `length`
    // goes in as the room available, which still fits the address family that was bound.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::unexpected(system_failure("getsockname"));
    listener.port_ =
        ntohs(address.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                           : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return listener;
}

Listener::~Listener() {
    if (handle_ != no_socket)
        ::close(fd_of(handle_));
}

// Leaves no_socket behind, so only one of the two objects closes the descriptor.
Listener::Listener(Listener&& other) noexcept
    : handle_(std::exchange(other.handle_, no_socket)), port_(other.port_),
      stopped_(other.stopped_) {}

// `other` receives the old descriptor and closes it when it is destroyed.
Listener& Listener::operator=(Listener&& other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(port_, other.port_);
    std::swap(stopped_, other.stopped_);
    return *this;
}

SocketHandle Listener::accept() {
    while (true) {
        // Accepted sockets do not inherit close-on-exec from the listener on Linux. Without the
        // flag, a program started meanwhile would keep the connection open after it is closed
        // here.
        int fd = ::accept4(fd_of(handle_), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            return fd;
        // A connection that its client gave up before it was taken is no reason to stop.
        if (errno != EINTR && errno != ECONNABORTED)
            return no_socket;
    }
}

// A shut-down listener fails every accept at once and still holds its port until closed.
void Listener::stop() {
    ::shutdown(fd_of(handle_), SHUT_RDWR);
}

std::size_t receive(SocketHandle socket, std::span<char> into) {
    while (true) {
        auto got = ::recv(fd_of(socket), into.data(), into.size(), 0);
        // A result of 0 is the peer's orderly end of stream and is passed on as it is.
        if (got >= 0)
            return std::size_t(got);
        if (errno != EINTR)
            return 0;
    }
}

bool send_all(SocketHandle socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which ends the process by default.
        auto sent = ::send(fd_of(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        // send() may take only a part: if 4 of 10 bytes went out, the next round sends the other
        // 6.
        bytes.remove_prefix(std::size_t(sent));
    }
    return true;
}

void shutdown_send(SocketHandle socket) {
    ::shutdown(fd_of(socket), SHUT_WR);
}

// Wakes a recv() blocked in another thread but keeps the descriptor number reserved until
// close_socket().
void interrupt(SocketHandle socket) {
    ::shutdown(fd_of(socket), SHUT_RDWR);
}

void close_socket(SocketHandle socket) {
    ::close(fd_of(socket));
}

} // namespace peer

/*
 * Opens a TCP listener over Winsock and gives the free functions that read from, write to and shut
 * down connected sockets. Opening starts Winsock, parses the address, then creates, binds and
 * listens, and last asks which port was bound. Once the Listener object exists it owns both the
 * socket and the Winsock reference, so its destructor undoes any later failure. A socket returned
 * by accept is not kept by the listener; the caller ends it with close_socket.
 */
#include "peer/listener.h"

#include <cstring>
#include <string>
#include <utility>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace peer {
namespace {

SOCKET socket_of(SocketHandle socket) {
    return SOCKET(socket);
}

error::Error system_failure(std::string_view what) {
    std::string message = "listener: ";
    message += what;
    message += ": Winsock error ";
    message += std::to_string(::WSAGetLastError());
    return error::Error{std::move(message), {}};
}

// Tries IPv4 first, then IPv6. The storage is zeroed so that fields not set here, such as the IPv6
// scope, are zero. On false, length is not set.
bool parse_address(const std::string& text, std::uint16_t port, sockaddr_storage& address,
                   int& length) {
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

// Each listener holds a reference on Winsock, which counts its starts and cleanups.
error::Result<Listener> Listener::open(Options options) {
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return error::fail("listener: Winsock cannot start");
    sockaddr_storage address;
    int length;
    if (!parse_address(options.address, options.port, address, length)) {
        ::WSACleanup();
        return error::fail("listener: not an IP address: " + options.address);
    }
    SOCKET s = ::socket(address.ss_family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        // The message is built before WSACleanup, which could replace the error code it reads.
        auto failure = system_failure("socket");
        ::WSACleanup();
        return std::unexpected(std::move(failure));
    }
    // Winsock's SO_REUSEADDR would let another socket take the port from under the listener,
    // so unlike the POSIX one it keeps the default.
    Listener listener(SocketHandle(s), 0);
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0)
        return std::unexpected(system_failure("bind"));
    if (::listen(s, options.backlog) != 0)
        return std::unexpected(system_failure("listen"));
    // With port 0 the system picks a free port at bind, so the real number has to be read back
    // here.
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::unexpected(system_failure("getsockname"));
    listener.port_ =
        ntohs(address.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                           : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return listener;
}

Listener::~Listener() {
    // A moved-from listener holds no_socket and no longer has a Winsock reference to give back.
    if (handle_ == no_socket)
        return;
    if (!stopped_)
        ::closesocket(socket_of(handle_));
    ::WSACleanup();
}

Listener::Listener(Listener&& other) noexcept
    : handle_(std::exchange(other.handle_, no_socket)), port_(other.port_),
      stopped_(other.stopped_) {}

Listener& Listener::operator=(Listener&& other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(port_, other.port_);
    std::swap(stopped_, other.stopped_);
    return *this;
}

SocketHandle Listener::accept() {
    while (true) {
        SOCKET s = ::accept(socket_of(handle_), nullptr, nullptr);
        if (s != INVALID_SOCKET)
            return SocketHandle(s);
        // WSAECONNRESET means that a waiting client gave up before it was accepted, so the next
        // one is tried. Any other error, such as the one after stop() closed the handle, ends the
        // wait.
        if (::WSAGetLastError() != WSAECONNRESET)
            return no_socket;
    }
}

// Winsock's shutdown does not wake an accept waiting on a listener; closing it does.
void Listener::stop() {
    // Tells the destructor not to close the same handle value again.
    stopped_ = true;
    ::closesocket(socket_of(handle_));
}

std::size_t receive(SocketHandle socket, std::span<char> into) {
    // An orderly end and an error both come back as 0.
    int got = ::recv(socket_of(socket), into.data(), int(into.size()), 0);
    return got > 0 ? std::size_t(got) : 0;
}

bool send_all(SocketHandle socket, std::string_view bytes) {
    while (!bytes.empty()) {
        // One send may take only part of the bytes; the loop goes on with the rest.
        int sent = ::send(socket_of(socket), bytes.data(), int(bytes.size()), 0);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(std::size_t(sent));
    }
    return true;
}

void shutdown_send(SocketHandle socket) {
    ::shutdown(socket_of(socket), SD_SEND);
}

void interrupt(SocketHandle socket) {
    ::shutdown(socket_of(socket), SD_BOTH);
}

void close_socket(SocketHandle socket) {
    ::closesocket(socket_of(socket));
}

} // namespace peer

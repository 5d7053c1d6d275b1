/*
 * Opens a TCP listener on an IP literal and looks after the lifetime of its socket, while the
 * socket calls that differ by platform come from the sockets helpers and the free functions of the
 * header. Opening parses the address, starts the socket layer, binds, listens and reads back the
 * port. Once the Listener object exists, its destructor pairs sockets::end() with the earlier
 * start(). Calling stop() sets a flag that decides how the destructor gives the handle back.
 */
#include "peer/listener.h"

#include "sockets.h"

#include <cstring>
#include <utility>

namespace peer {
namespace {

error::Error system_failure(std::string_view what) {
    std::string message = "listener: ";
    message += what;
    message += ": ";
    message += sockets::last_error();
    return error::Error{std::move(message), {}};
}

// Tries IPv4 first, then IPv6. inet_pton takes literals only, so "localhost" gives false without a
// lookup. `length` is set only on success.
bool parse_address(const std::string& text, std::uint16_t port, sockaddr_storage& address,
                   sockets::Length& length) {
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
    sockets::Length length;
    if (!parse_address(options.address, options.port, address, length))
        return error::fail("listener: not an IP address: " + options.address);
    if (!sockets::start())
        return std::unexpected(system_failure("start"));
    SocketHandle socket = sockets::open_stream(address.ss_family);
    // No Listener owns the socket layer yet, so this path undoes start() itself, after the error
    // text has been read.
    if (socket == no_socket) {
        auto failure = system_failure("socket");
        sockets::end();
        return std::unexpected(std::move(failure));
    }
    // From here on the destructor closes the socket and calls end() on every early return.
    Listener listener(socket, 0);
    sockets::allow_reuse(socket);
    auto native = sockets::native(socket);
    if (::bind(native, reinterpret_cast<sockaddr*>(&address), length) != 0)
        return std::unexpected(system_failure("bind"));
    if (::listen(native, options.backlog) != 0)
        return std::unexpected(system_failure("listen"));
    if (::getsockname(native, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::unexpected(system_failure("getsockname"));
    listener.port_ =
        ntohs(address.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&address)->sin_port
                                           : reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return listener;
}

Listener::~Listener() {
    if (handle_ == no_socket)
        return;
    if (stopped_)
        release_interrupted(handle_);
    else
        close_socket(handle_);
    sockets::end();
}

// The source is left with no_socket, so its destructor neither closes the handle nor calls end() a
// second time.
Listener::Listener(Listener&& other) noexcept
    : handle_(std::exchange(other.handle_, no_socket)), port_(other.port_),
      stopped_(other.stopped_) {}

// The swap hands the old socket, with its own flag, to `other`, whose destructor releases it.
Listener& Listener::operator=(Listener&& other) noexcept {
    std::swap(handle_, other.handle_);
    std::swap(port_, other.port_);
    std::swap(stopped_, other.stopped_);
    return *this;
}

void Listener::stop() {
    stopped_ = true;
    interrupt(handle_);
}

} // namespace peer

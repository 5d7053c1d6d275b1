#include "sockets.h"

namespace peer {

SocketHandle Listener::accept() {
    while (true) {
        int fd = ::accept4(sockets::native(handle_), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            return fd;
        // A connection that its client gave up before it was taken is no reason to stop.
        if (errno != EINTR && errno != ECONNABORTED)
            return no_socket;
    }
}

std::size_t receive(SocketHandle socket, std::span<char> into) {
    while (true) {
        auto got = ::recv(sockets::native(socket), into.data(), into.size(), 0);
        if (got >= 0)
            return std::size_t(got);
        if (errno != EINTR)
            return 0;
    }
}

bool send_all(SocketHandle socket, std::string_view bytes) {
    while (!bytes.empty()) {
        auto sent = ::send(sockets::native(socket), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(std::size_t(sent));
    }
    return true;
}

void shutdown_send(SocketHandle socket) {
    ::shutdown(sockets::native(socket), SHUT_WR);
}

// A shut-down socket ends every wait on it, a listener's accept too, and still holds its port
// until closed.
void interrupt(SocketHandle socket) {
    ::shutdown(sockets::native(socket), SHUT_RDWR);
}

void release_interrupted(SocketHandle socket) {
    close_socket(socket);
}

void close_socket(SocketHandle socket) {
    ::close(sockets::native(socket));
}

} // namespace peer

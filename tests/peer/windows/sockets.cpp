#include "sockets.h"

namespace peer {

SocketHandle Listener::accept() {
    while (true) {
        SOCKET s = ::accept(sockets::native(handle_), nullptr, nullptr);
        if (s != INVALID_SOCKET)
            return SocketHandle(s);
        if (::WSAGetLastError() != WSAECONNRESET)
            return no_socket;
    }
}

std::size_t receive(SocketHandle socket, std::span<char> into) {
    int got = ::recv(sockets::native(socket), into.data(), int(into.size()), 0);
    return got > 0 ? std::size_t(got) : 0;
}

bool send_all(SocketHandle socket, std::string_view bytes) {
    while (!bytes.empty()) {
        int sent = ::send(sockets::native(socket), bytes.data(), int(bytes.size()), 0);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(std::size_t(sent));
    }
    return true;
}

void shutdown_send(SocketHandle socket) {
    ::shutdown(sockets::native(socket), SD_SEND);
}

// Winsock's shutdown does not end a call that waits on the socket (an accept, a read); closing
// it does, so nothing is left to release.
void interrupt(SocketHandle socket) {
    ::closesocket(sockets::native(socket));
}

void release_interrupted(SocketHandle) {}

void close_socket(SocketHandle socket) {
    ::closesocket(sockets::native(socket));
}

} // namespace peer

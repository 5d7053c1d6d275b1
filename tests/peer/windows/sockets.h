#pragma once

// Winsock, the primitives that the listener written once over it needs.

#include "peer/listener.h"

#include <string>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace peer::sockets {

using Native = SOCKET;
using Length = int;

inline Native native(SocketHandle socket) {
    return Native(socket);
}
// Winsock counts its starts and ends; each listener holds one.
inline bool start() {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}
inline void end() {
    ::WSACleanup();
}
inline SocketHandle open_stream(int family) {
    SOCKET s = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
    return s == INVALID_SOCKET ? no_socket : SocketHandle(s);
}
// Winsock's SO_REUSEADDR would let another socket take the port from under the listener, so
// the default stays.
inline void allow_reuse(SocketHandle) {}
inline std::string last_error() {
    return "Winsock error " + std::to_string(::WSAGetLastError());
}

} // namespace peer::sockets

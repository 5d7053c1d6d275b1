#pragma once

// POSIX sockets, the primitives that the listener written once over them needs.

#include "peer/listener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace peer::sockets {

using Native = int;
using Length = socklen_t;

inline Native native(SocketHandle socket) {
    return Native(socket);
}
inline bool start() {
    return true;
}
inline void end() {}
inline SocketHandle open_stream(int family) {
    int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd < 0 ? no_socket : fd;
}
// Lets a fixed port be taken again while connections of an earlier run linger.
inline void allow_reuse(SocketHandle socket) {
    int on = 1;
    ::setsockopt(native(socket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}
inline std::string last_error() {
    return std::strerror(errno);
}

} // namespace peer::sockets

#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>

namespace peer {

// 127.0.0.1 at `port` (0: any free port, for a listener).
inline sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace peer

/*
 * Finds the system error behind a WinHTTP failure by repeating the look-up, and if need be the
 * connect, with Winsock. Failures other than those two kinds return at once. The addresses found
 * are tried in turn against one shared deadline, and the first that connects or runs out of time
 * ends the search with 0. Small owning types release the library, the address list and the sockets
 * on every return path.
 */
#include "http/winhttp/probe.h"

#include "http/winhttp/wide.h"

#include <algorithm>
#include <memory>
#include <string>
#include <winsock2.h>
#include <ws2tcpip.h>

// After the system headers it needs.
#include <winhttp.h>

namespace http::winhttp {
namespace {

// WSAStartup calls are counted, so a cleanup is due only for a start that succeeded.
class Winsock {
public:
    Winsock() : started_(::WSAStartup(MAKEWORD(2, 2), &data_) == 0) {}
    ~Winsock() {
        if (started_)
            ::WSACleanup();
    }
    Winsock(const Winsock&) = delete;
    Winsock& operator=(const Winsock&) = delete;
    bool started() const { return started_; }

private:
    WSADATA data_{};
    bool started_;
};

struct FreeAddresses {
    void operator()(ADDRINFOW* list) const { ::FreeAddrInfoW(list); }
};
using Addresses = std::unique_ptr<ADDRINFOW, FreeAddresses>;

// Turns "[::1]" into "::1", as the resolver takes an IPv6 address without the brackets of a URL.
// The size check keeps a lone "[" from reaching the substr.
std::string_view unbracketed(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        return host.substr(1, host.size() - 2);
    return host;
}

// Returns the resolver's code, 0 on success. After a failure the list is still null, so `found`
// ends up empty.
int look_up(std::string_view host, const wchar_t* service, Addresses& found) {
    ADDRINFOW hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    ADDRINFOW* list = nullptr;
    int rc = ::GetAddrInfoW(wide(unbracketed(host)).c_str(), service, &hints, &list);
    found.reset(list);
    return rc;
}

class Socket {
public:
    explicit Socket(const ADDRINFOW& address)
        : s_(::socket(address.ai_family, address.ai_socktype, address.ai_protocol)) {}
    ~Socket() {
        if (s_ != INVALID_SOCKET)
            ::closesocket(s_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    SOCKET get() const { return s_; }

private:
    SOCKET s_;
};

// The error of one non-blocking connect, waited for until `deadline`.
int connect_one(const ADDRINFOW& address, std::chrono::steady_clock::time_point deadline) {
    Socket s(address);
    SOCKET raw = s.get();
    if (raw == INVALID_SOCKET)
        return ::WSAGetLastError();
    // A blocking connect would wait for the system's own timeout, whatever the deadline.
    u_long non_blocking = 1;
    if (::ioctlsocket(raw, FIONBIO, &non_blocking) != 0)
        return ::WSAGetLastError();
    if (::connect(raw, address.ai_addr, int(address.ai_addrlen)) == 0)
        return 0;
    if (int error = ::WSAGetLastError(); error != WSAEWOULDBLOCK)
        return error;
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(
        deadline - std::chrono::steady_clock::now());
    // Past the deadline the wait becomes zero, so select only polls. Otherwise 2500000
    // microseconds split into 2 seconds and 500000 microseconds.
    left = std::max(left, std::chrono::microseconds(0));
    timeval wait{long(left.count() / 1000000), long(left.count() % 1000000)};
    fd_set written, failed;
    FD_ZERO(&written);
    FD_ZERO(&failed);
    FD_SET(raw, &written);
    // Winsock reports a failed non-blocking connect in the except set and a successful one in the
    // write set, so both are watched.
    FD_SET(raw, &failed);
    if (::select(0, nullptr, &written, &failed, &wait) <= 0 || !FD_ISSET(raw, &failed))
        return 0;
    // The reason for the failed connect is kept on the socket and read from there.
    int error = 0;
    int size = sizeof error;
    ::getsockopt(raw, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
    return error;
}

// The socket error that a TCP connect meets, trying each address until `deadline`; 0 when one
// connects, or none failed in time.
int connect_error(const ADDRINFOW* addresses, std::chrono::steady_clock::time_point deadline) {
    int last = 0;
    for (const ADDRINFOW* a = addresses; a; a = a->ai_next) {
        // With two addresses, a refusal by the first is forgotten if the second connects. If each
        // fails, the last one's error is returned.
        last = connect_one(*a, deadline);
        if (last == 0)
            return 0;
    }
    return last;
}

} // namespace

void repeat_for_system_error(WinHttpFailure& failure, const Target& target,
                             std::chrono::steady_clock::time_point deadline) {
    if (failure.code != ERROR_WINHTTP_NAME_NOT_RESOLVED &&
        failure.code != ERROR_WINHTTP_CANNOT_CONNECT)
        return;
    // Declared before the address list, so the list is freed before Winsock is cleaned up.
    Winsock winsock;
    if (!winsock.started())
        return;
    Addresses found;
    if (int error = look_up(target.host, std::to_wstring(target.port).c_str(), found)) {
        failure.code = ERROR_WINHTTP_NAME_NOT_RESOLVED;
        failure.os_error = error;
    } else if (failure.code == ERROR_WINHTTP_CANNOT_CONNECT) {
        failure.os_error = connect_error(found.get(), deadline);
    }
}

} // namespace http::winhttp

/*
 * A scripted HTTP server on the loopback address, run on threads of the owning process. One thread
 * accepts connections and starts another for each, which reads requests, records them and answers
 * from the script. The threads meet only in Shared, whose mutex guards the records, sockets and
 * counters. Destruction closes the sockets to wake the blocked threads, then joins the acceptor
 * before the servers.
 */
#include "http/winhttp/loopback_peer.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <winsock2.h>
#include <ws2tcpip.h>

namespace http::winhttp {

// The script does not change once the threads run. The reply counter is shared by all connections,
// so the script follows the order in which requests are completed, not the connection they came
// on.
struct LoopbackPeer::Shared {
    std::vector<Reply> script;
    mutable std::mutex mutex;
    std::vector<Request> requests;
    std::vector<SOCKET> sockets; // every one open, the listener first
    std::vector<std::thread> servers;
    std::size_t connections = 0;
    std::size_t replies = 0;
    std::atomic<bool> stopping{false};
};

namespace {

// Finds the header in a lowercased copy, whose offsets fit the original. In "POST /
// HTTP/1.1\r\nContent-Length: 12" the match is at 15; adding the 17 characters searched for and
// skipping one space gives 33, where 12 is parsed. A missing or unparsable length counts as 0.
std::size_t content_length(const std::string& head) {
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    at += 17;
    while (at < head.size() && head[at] == ' ')
        ++at;
    std::size_t length = 0;
    std::from_chars(head.data() + at, head.data() + head.size(), length);
    return length;
}

void serve(LoopbackPeer::Shared& shared, SOCKET s, std::size_t connection) {
    // Bytes read beyond the current request stay here for the next one, since a recv may end
    // anywhere in the stream.
    std::string pending;
    char buffer[65536];
    auto fill = [&] {
        int got = ::recv(s, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        pending.append(buffer, std::size_t(got));
        return true;
    };
    while (true) {
        std::size_t end;
        while ((end = pending.find("\r\n\r\n")) == std::string::npos)
            if (!fill())
                return;
        LoopbackPeer::Request request{pending.substr(0, end + 4), {}, connection};
        pending.erase(0, end + 4);
        std::size_t length = content_length(request.head);
        while (pending.size() < length)
            if (!fill())
                return;
        request.body = pending.substr(0, length);
        pending.erase(0, length);
        LoopbackPeer::Reply reply;
        {
            std::lock_guard lock(shared.mutex);
            // Recorded before the reply goes out, so a client that has its answer will find its
            // request in requests().
            shared.requests.push_back(std::move(request));
            // The last reply repeats: with a script of two, the requests get entries 0, 1, 1 and
            // so on. The script must hold at least one reply.
            reply = shared.script[std::min(shared.replies++, shared.script.size() - 1)];
        }
        if (reply.silent) {
            // Holds the connection open without answering until the client closes it or the
            // destructor closes the socket.
            while (fill()) {
            }
            return;
        }
        for (std::size_t sent = 0; sent < reply.bytes.size();) {
            int n = ::send(s, reply.bytes.data() + sent, int(reply.bytes.size() - sent), 0);
            if (n <= 0)
                return;
            sent += std::size_t(n);
        }
        if (!reply.unasked.empty()) {
            // The pause makes it likely that the client has read the reply before these extra
            // bytes arrive.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (::send(s, reply.unasked.data(), int(reply.unasked.size()), 0) <= 0)
                return;
        }
        // Only the sending side is ended, which the client sees as the end of the stream. The
        // handle stays listed in Shared for the destructor to close; closing it here too would
        // close it twice.
        if (reply.close) {
            ::shutdown(s, SD_SEND);
            return;
        }
    }
}

void accept_all(LoopbackPeer::Shared& shared, SOCKET listener) {
    while (true) {
        SOCKET s = ::accept(listener, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return;
        std::lock_guard lock(shared.mutex);
        // Checked under the lock that the destructor holds while closing the listed sockets. A
        // connection accepted after that would be missed by it, so it is closed here and gets no
        // thread.
        if (shared.stopping) {
            ::closesocket(s);
            return;
        }
        shared.sockets.push_back(s);
        shared.servers.emplace_back(serve, std::ref(shared), s, ++shared.connections);
    }
}

} // namespace

LoopbackPeer::LoopbackPeer(std::vector<Reply> script, std::uint16_t port)
    : shared_(std::make_shared<Shared>()) {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    shared_->script = std::move(script);
    SOCKET listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    int size = sizeof address;
    // With port 0 the system picks a free port, and getsockname then tells which.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(listener, 16) == 0 &&
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port_ = ntohs(address.sin_port);
    shared_->sockets.push_back(listener);
    acceptor_ = std::thread(accept_all, std::ref(*shared_), listener);
}

LoopbackPeer::~LoopbackPeer() {
    std::vector<std::thread> servers;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        for (SOCKET s : shared_->sockets)
            ::closesocket(s);
    }
    // The acceptor adds to the server list, so that list is final only after this join. Both joins
    // happen without the mutex, which the threads may still need in order to finish.
    acceptor_.join();
    {
        std::lock_guard lock(shared_->mutex);
        servers = std::move(shared_->servers);
    }
    for (auto& t : servers)
        t.join();
    ::WSACleanup();
}

std::vector<LoopbackPeer::Request> LoopbackPeer::requests() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->requests;
}

std::size_t LoopbackPeer::connections() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->connections;
}

LoopbackPeer::Reply ok(std::string body) {
    return {.bytes = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\n\r\n" + body};
}

} // namespace http::winhttp

/*
 * Plays a script of raw HTTP replies to whoever connects. One thread accepts connections and
 * starts a further thread for each, which cuts requests out of the byte stream, records them and
 * sends the next reply. The reply counter is shared, so the script advances in the order requests
 * are completed across all connections. Shutdown goes in steps: flag and interrupt, join the
 * acceptor, join the servers, then release the sockets.
 */
#include "peer/loopback_peer.h"
#include "peer/listener.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <optional>

namespace peer {

// The threads hold plain references to this, so it must outlive them; the destructor joins them
// all first. The mutex guards the requests, the counters and the lists of sockets and threads,
// while the script stays unchanged once the acceptor runs.
struct LoopbackPeer::Shared {
    std::vector<Reply> script;
    mutable std::mutex mutex;
    std::vector<Request> requests;
    std::optional<Listener> listener;
    std::vector<SocketHandle> sockets; // every connection open
    std::vector<std::thread> servers;
    std::size_t connections = 0;
    std::size_t replies = 0;
    std::atomic<bool> stopping{false};
};

namespace {

std::size_t content_length(const std::string& head) {
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos)
        return 0;
    // Skips the line break (2 characters) and "content-length:" (15). The offset found in the
    // lowercase copy fits `head` too, as both have the same length.
    at += 17;
    while (at < head.size() && head[at] == ' ')
        ++at;
    std::size_t length = 0;
    std::from_chars(head.data() + at, head.data() + head.size(), length);
    return length;
}

void serve(LoopbackPeer::Shared& shared, SocketHandle s, std::size_t connection) {
    // Bytes read beyond the current request stay here, so a second request that arrived in the
    // same read is served next.
    std::string pending;
    char buffer[65536];
    auto fill = [&] {
        std::size_t got = receive(s, buffer);
        if (got == 0)
            return false;
        pending.append(buffer, got);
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
            shared.requests.push_back(std::move(request));
            // Past the end of the script the index stays on the last entry: with two replies,
            // counts 0, 1, 2, 3 pick entries 0, 1, 1, 1. The script needs at least one entry for
            // this.
            reply = shared.script[std::min(shared.replies++, shared.script.size() - 1)];
        }
        if (reply.silent) {
            while (fill()) {
            }
            return;
        }
        if (!send_all(s, reply.bytes))
            return;
        if (!reply.unasked.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (!send_all(s, reply.unasked))
                return;
        }
        if (reply.close) {
            // Only the sending direction ends; the handle stays in shared.sockets until the
            // destructor releases it.
            shutdown_send(s);
            return;
        }
    }
}

void accept_all(LoopbackPeer::Shared& shared) {
    while (true) {
        SocketHandle s = shared.listener->accept();
        if (s == no_socket)
            return;
        std::lock_guard lock(shared.mutex);
        // The destructor sets the flag and interrupts the listed sockets under this same lock. A
        // connection taken after that is closed here, since nothing would wake its thread.
        if (shared.stopping) {
            close_socket(s);
            return;
        }
        shared.sockets.push_back(s);
        shared.servers.emplace_back(serve, std::ref(shared), s, ++shared.connections);
    }
}

} // namespace

LoopbackPeer::LoopbackPeer(std::vector<Reply> script, std::uint16_t port)
    : shared_(std::make_shared<Shared>()) {
    shared_->script = std::move(script);
    auto listener = Listener::open({.port = port});
    if (!listener)
        return;
    port_ = listener->port();
    shared_->listener = std::move(*listener);
    acceptor_ = std::thread(accept_all, std::ref(*shared_));
}

LoopbackPeer::~LoopbackPeer() {
    std::vector<std::thread> servers;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        if (shared_->listener)
            shared_->listener->stop();
        // A silent reply's thread waits in a read.
        for (SocketHandle s : shared_->sockets)
            interrupt(s);
    }
    // Joined without holding the lock, which the acceptor may need in order to finish. Afterwards
    // nothing can add a thread or a socket.
    if (acceptor_.joinable())
        acceptor_.join();
    {
        std::lock_guard lock(shared_->mutex);
        servers = std::move(shared_->servers);
    }
    for (auto& t : servers)
        t.join();
    // Released only after the joins, so the system cannot give a handle's number to a new socket
    // while a thread still uses the old one.
    for (SocketHandle s : shared_->sockets)
        release_interrupted(s);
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

} // namespace peer

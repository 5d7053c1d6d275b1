#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace peer {

// A server on 127.0.0.1 for the HTTP run-time's tests, in the test's own process and on every
// platform (the Linux-side peers cannot serve a program under Wine from its own tests). Each
// request on a connection gets the next reply of the script, the last one repeated; it stops on
// destruction.
class LoopbackPeer {
public:
    struct Reply {
        std::string bytes = {}; // the whole response, as it goes on the wire
        bool close = false;     // the connection ends after it
        bool silent = false;    // nothing is sent; the connection is held open
        // Written once the connection has been idle for a moment after the reply, as a
        // server or proxy may write on a connection no request is waiting on.
        std::string unasked = {};
    };
    struct Request {
        std::string head; // request line and header lines, the empty line included
        std::string body;
        std::size_t connection = 0; // counted from 1
    };

    // Listens on `port` of 127.0.0.1, or on a free one for 0; port() is 0 when it cannot.
    explicit LoopbackPeer(std::vector<Reply> script, std::uint16_t port = 0);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t port() const { return port_; }
    std::vector<Request> requests() const;
    std::size_t connections() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::uint16_t port_ = 0;
    std::thread acceptor_;
};

// A reply of status 200 with this body and its length.
LoopbackPeer::Reply ok(std::string body);

} // namespace peer

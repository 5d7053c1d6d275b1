#pragma once

#include "error/error.h"
#include "peer/reply.h"
#include "peer/request.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace peer {

// Chooses the reply to a request; `index` counts requests over all connections, from 0.
// Called on the connection's own thread.
using Responder = std::function<Reply(const Request& request, std::size_t index)>;

// One step of a script: the reply to one request.
using Step = std::function<Reply(const Request& request)>;
// Always this reply.
Step with(Reply reply);
// A JSON-RPC result under the request's own identifier.
Step echo_result(std::string result_json);
// A JSON-RPC error object under the request's own identifier.
Step echo_error(std::int32_t code, std::string message,
                std::optional<std::string> data_json = std::nullopt);
// Request i gets steps[i]; once they run out the last step answers every later request.
Responder sequence(std::vector<Step> steps);

struct Options {
    std::string address = "127.0.0.1"; // an IPv4 or IPv6 literal
    std::uint16_t port = 0;            // 0: any free port
};

// An HTTP/1.1 server on its own threads, answering from a responder and recording every
// request. Connections are kept alive; each is served on a thread of its own. Stopping (the
// destructor) closes every connection, silent ones included, and joins the threads.
class ScriptedPeer {
public:
    static error::Result<std::unique_ptr<ScriptedPeer>> start(Responder responder,
                                                              Options options = {});
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    std::uint16_t port() const;
    // "http://<address>:<port>" followed by `rest` (path, query, fragment).
    std::string url(std::string_view rest = "/") const;

    std::vector<Request> requests() const;
    std::size_t connections() const;
    // How clients ended their connections between requests: with a FIN, or with a reset.
    struct Ends {
        std::size_t clean = 0;
        std::size_t reset = 0;
    };
    Ends ends() const;
    // Waits until `count` requests arrived; false when `limit` passed first.
    bool wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const;

    struct State;

private:
    explicit ScriptedPeer(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace peer

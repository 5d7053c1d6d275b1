#pragma once

#include "error/error.h"
#include "http/exchange.h"

#include <chrono>
#include <memory>
#include <optional>

namespace http {

class ConnectionPool;

// Carries every HTTP exchange of the process, one at a time, on the thread that asks for it.
// The run-time keeps the pool of kept-alive connections that all exchanges share.
class Runtime {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        // Whether exchanges may speak TLS. Without it the TLS library is set up no further
        // than its HTTP stack needs to start: no configuration file, cipher tables or texts.
        bool tls = true;
    };

    // Fails with "Failed building the Runtime" and the system's error as the only cause.
    static error::Result<std::unique_ptr<Runtime>> create(Options options);

    // Closes every pooled connection cleanly.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Makes one POST and waits for it, within the request's time limit, which the host name's
    // look-up is part of.
    error::Result<Response> post(Request request);

    // When the pooled connections will have been idle for their limit; nothing when none is
    // pooled. Whoever waits for something else meanwhile (a typed line) should wake then and
    // call drop_idle_connections(), so that no connection is held open longer than that.
    std::optional<Clock::time_point> idle_deadline() const;
    // Closes the pooled connections whose idle limit has passed.
    void drop_idle_connections();

private:
    explicit Runtime(std::unique_ptr<ConnectionPool> pool);
    std::unique_ptr<ConnectionPool> pool_;
    std::optional<Clock::time_point> idle_since_; // when the last exchange ended
    std::chrono::seconds idle_limit_{0};          // the last exchange's
};

} // namespace http

#pragma once

#include "error/error.h"
#include "http/exchange.h"
#include "http/runtime.h"

#include <memory>

namespace http {

// The half of the run-time that the platform's backend fills in: its pool of kept-alive
// connections and the exchanges over them. When idle connections go is Runtime's rule.
class ConnectionPool {
public:
    // Closes every pooled connection cleanly.
    virtual ~ConnectionPool() = default;

    // Makes one POST and waits for it, over a pooled connection to the request's server or a
    // new one, within the request's time limit.
    virtual error::Result<Response> post(Request request) = 0;
    // Closes every pooled connection cleanly; the next exchange opens a new one.
    virtual void close_all() = 0;
};

// The platform's pool, ready for exchanges. A failure's message is the system's account.
error::Result<std::unique_ptr<ConnectionPool>> open_connection_pool(Runtime::Options options);

} // namespace http

#pragma once

#include "error/error.h"
#include "http/exchange.h"

#include <future>
#include <memory>

namespace http {

// The event loop that carries every HTTP exchange of the process: one thread owning a libcurl
// multi handle, whose pool of kept-alive connections all exchanges share. Exchanges are
// handed over from any thread and complete through a future.
class Runtime {
public:
    // Starts the loop thread with every signal blocked, so that signals such as an interrupt
    // reach the main thread. Fails with "Failed building the Runtime" and the system's error
    // as the only cause.
    static error::Result<std::unique_ptr<Runtime>> create();

    // Abandons exchanges still in flight (their futures fail), drops every pooled connection
    // and joins the loop thread.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Starts one POST. The future is deferred: reading it waits for the exchange, and a
    // failure is put into words on the reading thread (a failed name look-up is repeated
    // there to get the resolver's text). Read it with get() or wait(), not wait_for().
    std::future<error::Result<Response>> post(Request request);

    struct Loop;

private:
    explicit Runtime(std::unique_ptr<Loop> loop);
    std::unique_ptr<Loop> loop_;
};

} // namespace http

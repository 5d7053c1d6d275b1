#include "http/runtime.h"

#include "http/connection_pool.h"

namespace http {

Runtime::Runtime(std::unique_ptr<ConnectionPool> pool) : pool_(std::move(pool)) {}

error::Result<std::unique_ptr<Runtime>> Runtime::create(Options options) {
    auto pool = open_connection_pool(options);
    if (!pool)
        return error::fail("Failed building the Runtime", {std::move(pool).error().message});
    return std::unique_ptr<Runtime>(new Runtime(std::move(pool).value()));
}

Runtime::~Runtime() = default;

error::Result<Response> Runtime::post(Request request) {
    // A connection idle beyond its limit is not used again, even when no one woke to drop it.
    drop_idle_connections();
    std::chrono::seconds idle_limit = request.idle_limit;
    auto response = pool_->post(std::move(request));
    idle_since_ = Clock::now();
    idle_limit_ = idle_limit;
    return response;
}

std::optional<Runtime::Clock::time_point> Runtime::idle_deadline() const {
    if (!idle_since_)
        return std::nullopt;
    return *idle_since_ + idle_limit_;
}

// One exchange at a time to one server leaves every pooled connection idle since the last
// exchange ended, so all of them are due together.
void Runtime::drop_idle_connections() {
    auto due = idle_deadline();
    if (!due || Clock::now() < *due)
        return;
    pool_->close_all();
    idle_since_.reset();
}

} // namespace http

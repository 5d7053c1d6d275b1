#include "http/runtime.h"

namespace http {

struct Runtime::Pool {};

Runtime::Runtime(std::unique_ptr<Pool> pool) : pool_(std::move(pool)) {}
Runtime::~Runtime() = default;

error::Result<std::unique_ptr<Runtime>> Runtime::create(Options) {
    return error::fail("Failed building the Runtime", {"no HTTP stack on this platform yet"});
}

error::Result<Response> Runtime::post(Request) {
    return error::fail("client error (Connect)");
}

std::optional<Runtime::Clock::time_point> Runtime::idle_deadline() const {
    return std::nullopt;
}

void Runtime::drop_idle_connections() {}

} // namespace http

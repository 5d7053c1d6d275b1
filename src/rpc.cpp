#include "rpc.h"

jsonrpc::Client make_client(jsonrpc::Endpoint endpoint, http::Runtime& runtime) {
    jsonrpc::ClientSettings settings; // the fixed settings of a real client
    // Test builds of the program may shorten the call's time limit and the idle limit of a
    // connection; the product has no way to.
#ifdef TRELK_TEST_CALL_TIME_LIMIT_MS
    settings.time_limit = std::chrono::milliseconds(TRELK_TEST_CALL_TIME_LIMIT_MS);
#endif
#ifdef TRELK_TEST_IDLE_LIMIT_S
    settings.idle_limit = std::chrono::seconds(TRELK_TEST_IDLE_LIMIT_S);
#endif
    return jsonrpc::Client::create(std::move(endpoint), runtime, settings);
}

http::Runtime::Options runtime_options(const error::Result<jsonrpc::Endpoint>& endpoint) {
    return {.tls = endpoint && endpoint->target.tls};
}

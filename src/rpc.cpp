#include "rpc.h"

#include "url/url.h"

namespace {

// Test builds of the program may shorten the call's time limit and the idle limit of a
// connection; the product has no way to.
#ifdef TRELK_TEST_CALL_TIME_LIMIT_MS
constexpr std::chrono::milliseconds call_time_limit{TRELK_TEST_CALL_TIME_LIMIT_MS};
#else
constexpr std::chrono::milliseconds call_time_limit = std::chrono::seconds(60);
#endif
#ifdef TRELK_TEST_IDLE_LIMIT_S
constexpr std::chrono::seconds idle_limit{TRELK_TEST_IDLE_LIMIT_S};
#else
constexpr std::chrono::seconds idle_limit{90};
#endif

} // namespace

error::Result<jsonrpc::Client> make_client(std::string_view url, http::Runtime& runtime) {
    jsonrpc::ClientSettings settings;
    settings.max_request_body = 10'485'760;
    settings.max_response_body = 10'485'760;
    settings.time_limit = call_time_limit;
    settings.idle_limit = idle_limit;
    return jsonrpc::Client::create(url, runtime, settings);
}

http::Runtime::Options runtime_options(std::string_view url) {
    auto parsed = url::parse(url);
    return {.tls = parsed && parsed->scheme == "https"};
}

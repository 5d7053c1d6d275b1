#include "http/connection_pool.h"

#include "http/failures.h"
#include "http/winhttp/handle.h"
#include "http/winhttp/post_request.h"
#include "http/winhttp/wide.h"
#include "http/winhttp/winhttp_failure.h"

#include <windows.h>
#include <winhttp.h>

namespace http::winhttp {
namespace {

struct SessionOption {
    DWORD option;
    DWORD value;
    bool required; // false: Windows versions without it go on as they are
};

// HTTP/2 is offered by ALPN where Windows has it (10, version 1607 on); elsewhere the option
// is refused and HTTP/1.1 is spoken.
constexpr SessionOption session_options[] = {
    {WINHTTP_OPTION_REDIRECT_POLICY, WINHTTP_OPTION_REDIRECT_POLICY_NEVER, true},
    {WINHTTP_OPTION_ENABLE_HTTP_PROTOCOL, WINHTTP_PROTOCOL_FLAG_HTTP2, false},
};

// No proxy, whatever the system's settings; no agent, so no User-Agent header (an empty one
// would still be sent). Asynchronous, so that a call can be ended at its time limit.
error::Result<Handle> open_session() {
    Handle session(::WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session)
        return error::fail(error_text(::GetLastError()));
    for (auto [option, value, required] : session_options)
        if (!::WinHttpSetOption(session.get(), option, &value, sizeof value) && required)
            return error::fail(error_text(::GetLastError()));
    return session;
}

struct Place {
    std::string host;
    std::uint16_t port = 0;
    bool operator==(const Place&) const = default;
};

// WinHTTP keeps the connections of a session in the session's own pool: closing the session
// closes them.
struct Pool final : ConnectionPool {
    Handle session;
    Handle connection; // for `place`
    Place place;

    ~Pool() override { close_all(); }

    void close_all() override {
        connection.reset();
        session.reset();
    }

    error::Result<Response> post(Request request) override;

    error::Result<HINTERNET> connection_to(const Target& target) {
        if (!session)
            session = TRY(open_session());
        Place wanted{target.host, target.port};
        if (connection && place == wanted)
            return connection.get();
        connection.reset();
        connection.reset(
            ::WinHttpConnect(session.get(), wide(target.host).c_str(), target.port, 0));
        if (!connection)
            return error::fail(error_text(::GetLastError()));
        place = std::move(wanted);
        return connection.get();
    }
};

error::Result<Response> Pool::post(Request request) {
    auto connection = connection_to(request.target);
    if (!connection)
        return std::unexpected(
            failures::make(failures::Kind::Other, {std::move(connection).error().message}));
    Outcome outcome = post_request(*connection, request);
    if (outcome.connection_spoiled)
        close_all();
    if (!outcome.result)
        return std::unexpected(describe(outcome.result.error()));
    return std::move(outcome.result).value();
}

} // namespace

} // namespace http::winhttp

namespace http {

error::Result<std::unique_ptr<ConnectionPool>> open_connection_pool(Runtime::Options) {
    auto pool = std::make_unique<winhttp::Pool>();
    pool->session = TRY(winhttp::open_session());
    return pool;
}

} // namespace http

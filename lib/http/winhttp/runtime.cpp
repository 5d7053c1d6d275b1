#include "http/runtime.h"

#include "http/failures.h"
#include "http/winhttp/exchange.h"
#include "http/winhttp/handle.h"
#include "http/winhttp/wide.h"
#include "http/winhttp/winhttp_failure.h"

#include <windows.h>
#include <winhttp.h>

namespace http {
namespace {

using winhttp::Handle;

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
        return error::fail(winhttp::error_text(::GetLastError()));
    for (auto [option, value, required] : session_options)
        if (!::WinHttpSetOption(session.get(), option, &value, sizeof value) && required)
            return error::fail(winhttp::error_text(::GetLastError()));
    return session;
}

struct Place {
    std::string host;
    std::uint16_t port = 0;
    bool operator==(const Place&) const = default;
};

} // namespace

// WinHTTP keeps the connections of a session in the session's own pool: closing the session
// closes them.
struct Runtime::Pool {
    Handle session;
    Handle connection; // for `place`
    Place place;
    std::optional<Clock::time_point> idle_since; // when the last exchange ended
    std::chrono::seconds idle_limit{0};

    ~Pool() { close_all(); }

    void close_all() {
        connection.reset();
        session.reset();
        idle_since.reset();
    }

    error::Result<HINTERNET> connection_to(const Target& target) {
        if (!session)
            session = TRY(open_session());
        Place wanted{target.host, target.port};
        if (connection && place == wanted)
            return connection.get();
        connection.reset();
        connection.reset(
            ::WinHttpConnect(session.get(), winhttp::wide(target.host).c_str(), target.port, 0));
        if (!connection)
            return error::fail(winhttp::error_text(::GetLastError()));
        place = std::move(wanted);
        return connection.get();
    }

    bool idle_too_long() const { return idle_since && Clock::now() >= *idle_since + idle_limit; }
};

Runtime::Runtime(std::unique_ptr<Pool> pool) : pool_(std::move(pool)) {}

error::Result<std::unique_ptr<Runtime>> Runtime::create(Options) {
    auto session = open_session();
    if (!session)
        return error::fail("Failed building the Runtime", {std::move(session).error().message});
    auto pool = std::make_unique<Pool>();
    pool->session = std::move(session).value();
    return std::unique_ptr<Runtime>(new Runtime(std::move(pool)));
}

Runtime::~Runtime() = default;

error::Result<Response> Runtime::post(Request request) {
    Pool& pool = *pool_;
    // A connection idle beyond its limit is not used again, even when no one woke to drop it.
    if (pool.idle_too_long())
        pool.close_all();
    auto connection = pool.connection_to(request.target);
    if (!connection)
        return std::unexpected(
            failures::make(failures::Kind::Other, {std::move(connection).error().message}));
    winhttp::Outcome outcome = winhttp::exchange(*connection, request);
    if (outcome.connection_spoiled)
        pool.close_all();
    pool.idle_since = Clock::now();
    pool.idle_limit = request.idle_limit;
    if (!outcome.result)
        return std::unexpected(winhttp::describe(outcome.result.error()));
    return std::move(outcome.result).value();
}

std::optional<Runtime::Clock::time_point> Runtime::idle_deadline() const {
    if (!pool_->idle_since)
        return std::nullopt;
    return *pool_->idle_since + pool_->idle_limit;
}

// One exchange at a time to one server leaves every pooled connection idle since the last
// exchange ended, so all of them are due together.
void Runtime::drop_idle_connections() {
    if (pool_->idle_too_long())
        pool_->close_all();
}

} // namespace http

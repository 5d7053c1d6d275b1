#include "http/winhttp/post_request.h"

#include "http/body_intake.h"
#include "http/winhttp/async_request.h"
#include "http/winhttp/head.h"
#include "http/winhttp/probe.h"
#include "http/winhttp/wide.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace http::winhttp {
namespace {

using Clock = AsyncRequest::Clock;
using Step = std::expected<DWORD, WinHttpFailure>;

// The most taken from WinHTTP at once.
constexpr DWORD piece_size = 256 * 1024;

struct RequestOption {
    DWORD option;
    DWORD value;
};

// Nothing of the user's or the system's is added to a request: no cookies, no credentials
// of the logged-on user, no following of redirections. The head is held to the size that
// read_head takes.
constexpr RequestOption request_options[] = {
    {WINHTTP_OPTION_DISABLE_FEATURE,
     WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION},
    {WINHTTP_OPTION_AUTOLOGON_POLICY, WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH},
    {WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, DWORD(max_head_size)},
};

// WinHTTP adds Host and Content-Length, and "Connection: Keep-Alive", which only restates
// what HTTP/1.1 means anyway; sending a Connection header of our own would not remove it.
std::wstring header_block(const std::vector<std::string>& lines) {
    std::string block;
    for (const auto& line : lines)
        block.append(line).append("\r\n");
    return wide(block);
}

WinHttpFailure failure_of(DWORD code) {
    return WinHttpFailure{.code = code};
}

WinHttpFailure known(error::Error e) {
    return WinHttpFailure{.error = std::move(e)};
}

class Run {
public:
    Run(Request& request, Clock::time_point deadline)
        : request_(request), deadline_(deadline), async_(std::move(request.body)) {
        async_.wait_for_closing_until(deadline);
    }

    Outcome go(HINTERNET connection);

private:
    std::expected<void, WinHttpFailure> open(HINTERNET connection);
    // Waits for the step that `begun` says was begun; its size.
    Step finish(BOOL begun);
    std::expected<std::wstring, WinHttpFailure> raw_head();
    std::expected<Head, WinHttpFailure> final_head();
    std::expected<void, WinHttpFailure> read_body(const Head& head);

    Request& request_;
    Clock::time_point deadline_;
    AsyncRequest async_;
    // Bytes came after the announced body: they would be read as the next answer.
    bool overrun_ = false;
    Response response_;
    BodyIntake intake_{request_, response_};
};

std::expected<void, WinHttpFailure> Run::open(HINTERNET connection) {
    std::wstring path = wide(request_.target.path_and_query);
    if (DWORD error = async_.open(connection, path.c_str(), request_.target.tls))
        return std::unexpected(failure_of(error));
    HINTERNET h = async_.handle();
    for (auto [option, value] : request_options)
        if (!::WinHttpSetOption(h, option, &value, sizeof value))
            return std::unexpected(failure_of(::GetLastError()));
    // The call's own limit decides, and WinHTTP's would end it no earlier.
    int limit = int(std::min<std::int64_t>(request_.time_limit.count(), INT32_MAX));
    if (!::WinHttpSetTimeouts(h, limit, limit, limit, limit))
        return std::unexpected(failure_of(::GetLastError()));
    return {};
}

Step Run::finish(BOOL begun) {
    if (!begun)
        return std::unexpected(failure_of(::GetLastError()));
    if (!async_.wait(deadline_))
        return std::unexpected(failure_of(ERROR_WINHTTP_TIMEOUT));
    const auto& done = async_.completion();
    if (done.error)
        return std::unexpected(
            WinHttpFailure{.code = done.error, .secure_flags = async_.secure_flags()});
    return done.size;
}

std::expected<std::wstring, WinHttpFailure> Run::raw_head() {
    DWORD bytes = 0;
    ::WinHttpQueryHeaders(async_.handle(), WINHTTP_QUERY_RAW_HEADERS_CRLF,
                          WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &bytes,
                          WINHTTP_NO_HEADER_INDEX);
    std::wstring raw(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = DWORD(raw.size() * sizeof(wchar_t));
    if (!::WinHttpQueryHeaders(async_.handle(), WINHTTP_QUERY_RAW_HEADERS_CRLF,
                               WINHTTP_HEADER_NAME_BY_INDEX, raw.data(), &bytes,
                               WINHTTP_NO_HEADER_INDEX))
        return std::unexpected(failure_of(::GetLastError()));
    raw.resize(bytes / sizeof(wchar_t));
    return raw;
}

// WinHTTP knows the version it spoke; its head may name it otherwise.
Protocol protocol_used(HINTERNET h, Protocol from_head) {
    DWORD used = 0;
    DWORD size = sizeof used;
    if (::WinHttpQueryOption(h, WINHTTP_OPTION_HTTP_PROTOCOL_USED, &used, &size) &&
        (used & WINHTTP_PROTOCOL_FLAG_HTTP2))
        return Protocol::Http2;
    return from_head;
}

// A head that cannot be read has no status to report either; what follows it on the
// connection could be read as the next answer. Interim answers are WinHTTP's to pass over.
std::expected<Head, WinHttpFailure> Run::final_head() {
    if (auto received = finish(::WinHttpReceiveResponse(async_.handle(), nullptr)); !received)
        return std::unexpected(std::move(received).error());
    auto raw = raw_head();
    if (!raw)
        return std::unexpected(std::move(raw).error());
    auto head = read_head(narrow(*raw));
    if (!head)
        return std::unexpected(known(std::move(head).error()));
    return *head;
}

std::expected<void, WinHttpFailure> Run::read_body(const Head& head) {
    if (head.length)
        if (auto announced = intake_.announce(*head.length); !announced)
            return std::unexpected(known(std::move(announced).error()));
    HINTERNET h = async_.handle();
    // The body ends at its announced length, wherever WinHTTP would go on reading (Wine's
    // hands over what follows it, or waits for more).
    auto left = [&] { return head.length ? *head.length - intake_.received() : UINT64_MAX; };
    while (left() > 0) {
        auto available = finish(::WinHttpQueryDataAvailable(h, nullptr));
        if (!available)
            return std::unexpected(std::move(available).error());
        if (*available == 0)
            break;
        if (*available > left())
            overrun_ = true;
        DWORD wanted = DWORD(std::min<std::uint64_t>({*available, piece_size, left()}));
        auto read = finish(async_.read(wanted));
        if (!read)
            return std::unexpected(std::move(read).error());
        if (*read == 0)
            break;
        if (auto taken = intake_.take({async_.buffer().data(), *read}); !taken)
            return std::unexpected(known(std::move(taken).error()));
    }
    // A body cut short by the end of the connection is no answer, even where WinHTTP lets
    // it pass.
    if (head.length && intake_.received() < *head.length)
        return std::unexpected(failure_of(ERROR_WINHTTP_CONNECTION_ERROR));
    return {};
}

Outcome Run::go(HINTERNET connection) {
    auto fail = [](WinHttpFailure f, bool spoiled = false) {
        return Outcome{std::unexpected(std::move(f)), spoiled};
    };
    if (auto opened = open(connection); !opened)
        return fail(std::move(opened).error());
    if (auto sent = finish(async_.send(header_block(request_.headers))); !sent)
        return fail(std::move(sent).error());
    auto head = final_head();
    if (!head) {
        bool unreadable = head.error().error.has_value() ||
                          head.error().code == ERROR_WINHTTP_HEADER_SIZE_OVERFLOW;
        return fail(std::move(head).error(), unreadable);
    }
    response_.status = head->status;
    response_.protocol = protocol_used(async_.handle(), head->protocol);
    if (head->status < 200 || head->status > 299)
        return Outcome{std::move(response_), !connection_reusable_after(head->status)};
    if (auto read = read_body(*head); !read)
        return fail(std::move(read).error(), overrun_);
    return Outcome{std::move(response_), overrun_};
}

// WinHTTP takes port 0 for the scheme's default one and would connect there. Nothing listens
// on port 0; the system's own connect says so, as for any port where nothing listens.
Outcome port_zero(const Target& target, Clock::time_point deadline) {
    WinHttpFailure failure{.code = ERROR_WINHTTP_CANNOT_CONNECT};
    repeat_for_system_error(failure, target, deadline);
    return Outcome{std::unexpected(std::move(failure))};
}

} // namespace

Outcome post_request(void* connection, Request& request) {
    auto deadline = Clock::now() + request.time_limit;
    if (request.target.port == 0)
        return port_zero(request.target, deadline);
    Outcome outcome = Run(request, deadline).go(static_cast<HINTERNET>(connection));
    // What WinHTTP does not say, Winsock can: only the time left is spent on finding it.
    if (!outcome.result)
        repeat_for_system_error(outcome.result.error(), request.target, deadline);
    return outcome;
}

} // namespace http::winhttp

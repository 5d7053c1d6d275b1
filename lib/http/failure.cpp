/*
 * Turns a failed libcurl exchange into the error the caller sees. An error that the failure
 * already carries is returned as it is; otherwise the curl code selects a row, and the row decides
 * the message and which texts follow as causes. Those texts come from the errno, the resolver or
 * libcurl. A DNS failure can run a second, blocking lookup here, since the curl code does not hold
 * the resolver's reason.
 */
#include "http/failure.h"

#include "http/exchange.h"

#include <algorithm>
#include <curl/curl.h>
#include <netdb.h>
#include <string.h>
#include <sys/socket.h>

namespace http {
namespace {

constexpr std::string_view connect_kind = "client error (Connect)";
constexpr std::string_view send_kind = "client error (SendRequest)";

enum class Row { TcpConnect, Dns, Tls, ConnectionLost, Timeout, TooBig, Other };

struct CodeRow {
    CURLcode code;
    Row row;
};

// Codes missing here fall to Row::Other, which still shows libcurl's text, so a code needs a row
// only when it belongs to another kind.
constexpr CodeRow rows[] = {
    {CURLE_COULDNT_CONNECT, Row::TcpConnect},
    {CURLE_COULDNT_RESOLVE_HOST, Row::Dns},
    {CURLE_SSL_CONNECT_ERROR, Row::Tls},
    {CURLE_PEER_FAILED_VERIFICATION, Row::Tls},
    {CURLE_SSL_CERTPROBLEM, Row::Tls},
    {CURLE_SSL_CIPHER, Row::Tls},
    {CURLE_SSL_CACERT_BADFILE, Row::Tls},
    {CURLE_SSL_ISSUER_ERROR, Row::Tls},
    {CURLE_SSL_PINNEDPUBKEYNOTMATCH, Row::Tls},
    {CURLE_SSL_INVALIDCERTSTATUS, Row::Tls},
    {CURLE_SSL_CRL_BADFILE, Row::Tls},
    {CURLE_SSL_ENGINE_NOTFOUND, Row::Tls},
    {CURLE_SSL_ENGINE_SETFAILED, Row::Tls},
    {CURLE_SSL_ENGINE_INITFAILED, Row::Tls},
    {CURLE_SSL_CLIENTCERT, Row::Tls},
    {CURLE_USE_SSL_FAILED, Row::Tls},
    {CURLE_RECV_ERROR, Row::ConnectionLost},
    {CURLE_SEND_ERROR, Row::ConnectionLost},
    {CURLE_GOT_NOTHING, Row::ConnectionLost},
    {CURLE_PARTIAL_FILE, Row::ConnectionLost},
    {CURLE_SEND_FAIL_REWIND, Row::ConnectionLost},
    {CURLE_HTTP2, Row::ConnectionLost},
    {CURLE_HTTP2_STREAM, Row::ConnectionLost},
    {CURLE_OPERATION_TIMEDOUT, Row::Timeout},
    {CURLE_FILESIZE_EXCEEDED, Row::TooBig},
};

Row row_of(int code) {
    auto found = std::find_if(std::begin(rows), std::end(rows),
                              [&](const CodeRow& r) { return r.code == code; });
    return found == std::end(rows) ? Row::Other : found->row;
}

// This is the GNU strerror_r, which may return a fixed string and leave the buffer untouched, so
// the text is taken from the result. On Linux, 111 gives "Connection refused (os error 111)".
std::string os_error_text(long number) {
    char buffer[256];
    std::string text = ::strerror_r(int(number), buffer, sizeof buffer);
    text += " (os error ";
    text += std::to_string(number);
    text += ')';
    return text;
}

// The detail recorded with the failure is preferred; the generic text of the code stands in when
// it is empty.
std::string own_description(const Failure& failure) {
    return failure.detail.empty() ? curl_easy_strerror(CURLcode(failure.code)) : failure.detail;
}

// The resolver's own words for why the host has no address.
std::string resolver_text(const Failure& failure) {
    const std::string& host = failure.host;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // An empty host is reported as an unknown name without a lookup.
    int rc = host.empty() ? EAI_NONAME : ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc == 0) {
        // It resolves now; all that is left is libcurl's account of the failure.
        ::freeaddrinfo(found);
        return own_description(failure);
    }
    // For EAI_SYSTEM the reason is in errno, which must be read before another call can change it.
    if (rc == EAI_SYSTEM)
        return os_error_text(errno);
    return ::gai_strerror(rc);
}

error::Error make(std::string_view message, std::vector<std::string> causes = {}) {
    return error::Error{std::string(message), std::move(causes)};
}

} // namespace

error::Error describe(const Failure& failure) {
    if (failure.error)
        return *failure.error;
    switch (row_of(failure.code)) {
    case Row::TcpConnect:
        // Zero means no socket error was recorded, so libcurl's text takes the place of the
        // numbered one.
        if (failure.os_errno == 0)
            return make(connect_kind, {"tcp connect error", own_description(failure)});
        return make(connect_kind, {"tcp connect error", os_error_text(failure.os_errno)});
    case Row::Dns:
        return make(connect_kind, {"dns error", resolver_text(failure)});
    case Row::Tls:
        return make(connect_kind, {own_description(failure)});
    case Row::ConnectionLost:
        return make(send_kind, {"connection closed before message completed"});
    case Row::Timeout:
        return make("Request timeout");
    case Row::TooBig:
        return make(too_big);
    case Row::Other:
        break;
    }
    return make(send_kind, {own_description(failure)});
}

} // namespace http

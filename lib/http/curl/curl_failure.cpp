#include "http/curl/curl_failure.h"

#include "console/console.h"
#include "http/failures.h"

#include <algorithm>
#include <curl/curl.h>

namespace http {
namespace {

enum class Row { TcpConnect, Dns, Tls, ConnectionLost, Timeout, TooBig, Other };

struct CodeRow {
    CURLcode code;
    Row row;
};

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

std::string own_description(const CurlFailure& failure) {
    return failure.detail.empty() ? curl_easy_strerror(CURLcode(failure.code)) : failure.detail;
}

} // namespace

error::Error describe(const CurlFailure& failure) {
    if (failure.error)
        return *failure.error;
    switch (row_of(failure.code)) {
    case Row::TcpConnect:
        return failures::tcp_connect(failure.os_errno == 0
                                         ? own_description(failure)
                                         : console::system_error_text(int(failure.os_errno)));
    case Row::Dns:
        return failures::dns(own_description(failure));
    case Row::Tls:
        return failures::tls(own_description(failure));
    case Row::ConnectionLost:
        return failures::connection_lost();
    case Row::Timeout:
        return failures::timeout();
    case Row::TooBig:
        return failures::too_big();
    case Row::Other:
        break;
    }
    return failures::send_request(own_description(failure));
}

} // namespace http

/*
 * Turns what a failed exchange left behind into the error that callers see. describe passes on an
 * error that is already worded; otherwise it finds the code's kind in the table, picks the text
 * that tells more and lets failures::make put the two together.
 */
#include "http/curl/curl_failure.h"

#include "console/console.h"
#include "http/failures.h"

#include <algorithm>
#include <curl/curl.h>

namespace http::curl {
namespace {

using failures::Kind;

struct CodeKind {
    CURLcode code;
    Kind kind;
};

// A code without a row becomes Kind::Other, so a row is needed just where a code should read as
// something more exact.
constexpr CodeKind kinds[] = {
    {CURLE_COULDNT_CONNECT, Kind::TcpConnect},
    {CURLE_COULDNT_RESOLVE_HOST, Kind::Dns},
    {CURLE_SSL_CONNECT_ERROR, Kind::Tls},
    {CURLE_PEER_FAILED_VERIFICATION, Kind::Tls},
    {CURLE_SSL_CERTPROBLEM, Kind::Tls},
    {CURLE_SSL_CIPHER, Kind::Tls},
    {CURLE_SSL_CACERT_BADFILE, Kind::Tls},
    {CURLE_SSL_ISSUER_ERROR, Kind::Tls},
    {CURLE_SSL_PINNEDPUBKEYNOTMATCH, Kind::Tls},
    {CURLE_SSL_INVALIDCERTSTATUS, Kind::Tls},
    {CURLE_SSL_CRL_BADFILE, Kind::Tls},
    {CURLE_SSL_ENGINE_NOTFOUND, Kind::Tls},
    {CURLE_SSL_ENGINE_SETFAILED, Kind::Tls},
    {CURLE_SSL_ENGINE_INITFAILED, Kind::Tls},
    {CURLE_SSL_CLIENTCERT, Kind::Tls},
    {CURLE_USE_SSL_FAILED, Kind::Tls},
    {CURLE_RECV_ERROR, Kind::ConnectionLost},
    {CURLE_SEND_ERROR, Kind::ConnectionLost},
    {CURLE_GOT_NOTHING, Kind::ConnectionLost},
    {CURLE_PARTIAL_FILE, Kind::ConnectionLost},
    {CURLE_SEND_FAIL_REWIND, Kind::ConnectionLost},
    {CURLE_HTTP2, Kind::ConnectionLost},
    {CURLE_HTTP2_STREAM, Kind::ConnectionLost},
    {CURLE_OPERATION_TIMEDOUT, Kind::Timeout},
    {CURLE_FILESIZE_EXCEEDED, Kind::TooBig},
};

Kind kind_of(int code) {
    auto found = std::ranges::find(kinds, CURLcode(code), &CodeKind::code);
    return found == std::end(kinds) ? Kind::Other : found->kind;
}

// A failed connect's socket error is the system's account; libcurl's own is all there is
// otherwise.
std::string text_of(const CurlFailure& failure, Kind kind) {
    // Error 111 with a detail of "Failed to connect" gives "Connection refused (os error 111)";
    // with an errno of 0 the detail stands.
    if (kind == Kind::TcpConnect && failure.os_errno != 0)
        return console::system_error_text(int(failure.os_errno));
    // libcurl's fixed text for the code fills in for an empty detail.
    return failure.detail.empty() ? curl_easy_strerror(CURLcode(failure.code)) : failure.detail;
}

} // namespace

error::Error describe(const CurlFailure& failure) {
    if (failure.error)
        return *failure.error;
    Kind kind = kind_of(failure.code);
    return failures::make(kind, {text_of(failure, kind)});
}

} // namespace http::curl

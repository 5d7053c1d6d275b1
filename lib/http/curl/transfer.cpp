#include "http/curl/transfer.h"

#include "http/failures.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>
#include <string>
#include <string_view>

namespace http::curl {
namespace {

constexpr std::string_view blank_expect = "Expect:";
// Stands in the URL for a host that libcurl refuses; never looked up.
constexpr std::string_view stand_in = "stand-in.invalid";

// A status line ("HTTP/1.1 301 Moved", or "HTTP/2 200 " made up by libcurl) gives its code.
std::optional<long> status_of(std::string_view line) {
    if (!line.starts_with("HTTP/"))
        return std::nullopt;
    auto space = line.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    long code = 0;
    auto digits = line.substr(space + 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (ec != std::errc())
        return std::nullopt;
    return code;
}

// Interim answers (100 Continue, 103 Early Hints) come before the final one. A 101 does not:
// nothing here asks to switch protocols, so a 101 is a final answer, after which the
// connection no longer speaks HTTP.
bool interim(long status) {
    return status >= 100 && status < 200 && status != 101;
}

Protocol protocol_of(long version) {
    switch (version) {
    case CURL_HTTP_VERSION_1_1:
        return Protocol::Http1_1;
    case CURL_HTTP_VERSION_2_0:
        return Protocol::Http2;
    default:
        return Protocol::Other;
    }
}

// Only while the transfer runs does libcurl hand out its TLS session.
void note_connection(Transfer& t) {
    long version = 0;
    curl_easy_getinfo(t.easy, CURLINFO_HTTP_VERSION, &version);
    t.connection.protocol = protocol_of(version);
    curl_tlssessioninfo* tls = nullptr;
    if (curl_easy_getinfo(t.easy, CURLINFO_TLS_SSL_PTR, &tls) == CURLE_OK && tls &&
        tls->backend == CURLSSLBACKEND_OPENSSL)
        t.connection.tls = tls->internals;
}

// A rejected response's head ends the exchange, unless the response has no body at all: then
// the connection can stay in the pool. A head that frames its body ambiguously ends it too.
std::size_t on_header(char* data, std::size_t, std::size_t length, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    std::string_view line(data, length);
    if (t.head_ended)
        return length; // a trailer after a chunked body
    if (line == "\r\n" || line == "\n") {
        t.head_ended = t.status != 0;
        if (t.head_ended)
            note_connection(t);
        bool bodiless = t.status == 204 || t.status == 304 || t.framing.length() == 0;
        bool switched = t.status == 101;
        return t.head_ended && t.rejected && (switched || !bodiless) ? 0 : length;
    }
    if (auto status = status_of(line)) {
        if (!interim(*status)) {
            t.status = *status;
            t.rejected = *status < 200 || *status > 299;
        }
        return length;
    }
    if (t.status == 0)
        return length; // the framing of an interim answer frames nothing
    if (auto framed = t.framing.take(line); !framed) {
        // The message cannot be read, so it has no status to report either.
        t.rejected = false;
        t.stopped_by = std::move(framed).error();
        return 0;
    }
    return length;
}

std::size_t on_body(char* data, std::size_t, std::size_t length, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    if (length == 0)
        return 0;
    if (t.rejected)
        return CURL_WRITEFUNC_ERROR;
    // libcurl knows the announced length once the body begins.
    if (t.intake.received() == 0) {
        curl_off_t announced = -1;
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > 0)
            if (auto taken = t.intake.announce(std::uint64_t(announced)); !taken) {
                t.stopped_by = std::move(taken).error();
                return CURL_WRITEFUNC_ERROR;
            }
    }
    if (auto taken = t.intake.take({data, length}); !taken) {
        t.stopped_by = std::move(taken).error();
        return CURL_WRITEFUNC_ERROR;
    }
    return length;
}

// Called each time libcurl is about to send the request on a connection. When a reused
// connection turns out dead before the answer began, libcurl would send the request again on a
// new one; a call goes out at most once, so that second attempt fails as the lost connection it
// is.
int on_request_ready(void* self, char*, char*, int, int) {
    auto& t = *static_cast<Transfer*>(self);
    if (t.request_sent) {
        t.stopped_by = failures::make(failures::Kind::ConnectionLost);
        return CURL_PREREQFUNC_ABORT;
    }
    t.request_sent = true;
    return CURL_PREREQFUNC_OK;
}

// libcurl named the stand-in in the handshake; the server has to hear the host that the
// certificate check expects. Also called for messages after the handshake, when the name no
// longer matters.
void name_the_host(const SSL* ssl, int where, int) {
    if (!(where & SSL_CB_HANDSHAKE_START))
        return;
    auto* session = const_cast<SSL*>(ssl);
    if (const char* host = X509_VERIFY_PARAM_get0_host(SSL_get0_param(session), 0))
        SSL_set_tlsext_host_name(session, host);
}

// OpenSSL's default trust store is a bundle file and a hashed folder of the same certificates,
// both kept by update-ca-certificates. Parsing the whole bundle before every handshake costs
// far more than the handshake, so where neither SSL_CERT_FILE nor SSL_CERT_DIR names another
// store (OpenSSL reads them for its defaults; they are read here in its place), the folder
// alone is read, each certificate looked up by its issuer's name as the check needs it. Where
// one of them is set, the defaults are taken as OpenSSL takes them: two folders with an
// authority of the same name would otherwise not be read as OpenSSL reads a file and a folder.
// The store libcurl would build stays empty, since no CA file or path is set.
void load_trust_store(SSL_CTX* tls) {
    if (std::getenv(X509_get_default_cert_file_env()) ||
        std::getenv(X509_get_default_cert_dir_env())) {
        SSL_CTX_set_default_verify_paths(tls);
        return;
    }
    SSL_CTX_load_verify_dir(tls, X509_get_default_cert_dir());
    // A folder that is not there leaves its errors queued for the next check to mistake for its
    // own.
    ERR_clear_error();
}

// For a stand-in host, OpenSSL checks the certificate against the real host in libcurl's
// place.
CURLcode on_tls_context(CURL*, void* context, void* self) {
    auto* tls = static_cast<SSL_CTX*>(context);
    load_trust_store(tls);
    const auto& t = *static_cast<const Transfer*>(self);
    if (!t.host_stood_in)
        return CURLE_OK;
    const std::string& host = t.request.target.host;
    X509_VERIFY_PARAM* check = SSL_CTX_get0_param(tls);
    X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (X509_VERIFY_PARAM_set1_host(check, host.data(), host.size()) != 1)
        return CURLE_OUT_OF_MEMORY;
    SSL_CTX_set_info_callback(tls, name_the_host);
    return CURLE_OK;
}

CurlFailure url_failure(CURLUcode code) {
    if (code == CURLUE_OUT_OF_MEMORY)
        return CurlFailure{.code = CURLE_OUT_OF_MEMORY};
    return CurlFailure{.code = CURLE_URL_MALFORMAT, .detail = curl_url_strerror(code)};
}

std::uint16_t default_port(const Target& target) {
    return target.tls ? 443 : 80;
}

// Hands libcurl the scheme, host and port as parts. Where libcurl's URL parser refuses the
// host (one holding "!" or "{", which the URL Standard allows) a stand-in takes its place, and
// where it refuses the port (0) the URL names the scheme's default: the connection is then
// sent on to the real host and port, which the Host header names.
std::expected<void, CurlFailure> aim(Transfer& t) {
    const Target& target = t.request.target;
    t.url = curl_url();
    if (!t.url)
        return std::unexpected(CurlFailure{.code = CURLE_OUT_OF_MEMORY});
    bool port_stood_in = target.port == 0;
    std::string port = std::to_string(port_stood_in ? default_port(target) : target.port);
    CURLUcode code = curl_url_set(t.url, CURLUPART_SCHEME, target.tls ? "https" : "http", 0);
    if (code == CURLUE_OK)
        code = curl_url_set(t.url, CURLUPART_PORT, port.c_str(), 0);
    if (code == CURLUE_OK) {
        code = curl_url_set(t.url, CURLUPART_HOST, target.host.c_str(), 0);
        t.host_stood_in = code == CURLUE_BAD_HOSTNAME;
        if (t.host_stood_in)
            code = curl_url_set(t.url, CURLUPART_HOST, stand_in.data(), 0);
    }
    if (code != CURLUE_OK)
        return std::unexpected(url_failure(code));
    if (!t.host_stood_in && !port_stood_in)
        return {};
    // From whatever host and port the URL names; an empty host keeps the URL's own.
    std::string real_port = std::to_string(target.port);
    std::string route = "::" + (t.host_stood_in ? target.host : std::string()) + ':' + real_port;
    t.connect_to = curl_slist_append(nullptr, route.c_str());
    std::string host_line = "Host: " + target.host;
    if (target.port != default_port(target))
        host_line += ':' + real_port;
    auto* grown = curl_slist_append(t.header_list, host_line.c_str());
    if (!t.connect_to || !grown)
        return std::unexpected(CurlFailure{.code = CURLE_OUT_OF_MEMORY});
    t.header_list = grown;
    return {};
}

// libcurl connects to the addresses the program looked up, under the name and port that it
// connects to, and so never asks the resolver itself.
std::expected<void, CurlFailure> hand_over_addresses(Transfer& t) {
    if (t.addresses.empty())
        return {};
    const Target& target = t.request.target;
    std::string entry = target.host + ':' + std::to_string(target.port) + ':' + t.addresses;
    t.resolved = curl_slist_append(nullptr, entry.c_str());
    if (!t.resolved)
        return std::unexpected(CurlFailure{.code = CURLE_OUT_OF_MEMORY});
    return {};
}

// What is left of the time limit; libcurl would take 0 for no limit at all.
long remaining_ms(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return std::max(1L, long(left.count()));
}

class Options {
public:
    explicit Options(CURL* easy) : easy_(easy) {}

    template <class T>
    Options& set(CURLoption option, T value) {
        if (code_ == CURLE_OK)
            code_ = curl_easy_setopt(easy_, option, value);
        return *this;
    }
    CURLcode code() const { return code_; }

private:
    CURL* easy_;
    CURLcode code_ = CURLE_OK;
};

} // namespace

std::string origin_of(const Target& target) {
    return (target.tls ? "https://" : "http://") + target.host + ':' + std::to_string(target.port);
}

Transfer::Transfer(Request r)
    : request(std::move(r)), deadline(std::chrono::steady_clock::now() + request.time_limit) {}

Transfer::~Transfer() {
    if (easy)
        curl_easy_cleanup(easy);
    curl_slist_free_all(header_list);
    curl_slist_free_all(connect_to);
    curl_slist_free_all(resolved);
    curl_url_cleanup(url);
}

std::expected<CURL*, CurlFailure> Transfer::prepare() {
    easy = curl_easy_init();
    if (!easy)
        return std::unexpected(CurlFailure{.code = CURLE_OUT_OF_MEMORY});
    for (const auto& line : request.headers) {
        auto* grown = curl_slist_append(header_list, line.c_str());
        if (!grown)
            return std::unexpected(CurlFailure{.code = CURLE_OUT_OF_MEMORY});
        header_list = grown;
    }
    // Without this libcurl would announce "Expect: 100-continue" for large bodies.
    auto* grown = curl_slist_append(header_list, blank_expect.data());
    if (!grown)
        return std::unexpected(CurlFailure{.code = CURLE_OUT_OF_MEMORY});
    header_list = grown;
    if (auto aimed = aim(*this); !aimed)
        return std::unexpected(std::move(aimed).error());
    if (auto handed = hand_over_addresses(*this); !handed)
        return std::unexpected(std::move(handed).error());

    bool tls = request.target.tls;
    Options options(easy);
    options.set(CURLOPT_PRIVATE, this)
        .set(CURLOPT_ERRORBUFFER, error_text)
        .set(CURLOPT_CURLU, url)
        .set(CURLOPT_REQUEST_TARGET, request.target.path_and_query.c_str())
        .set(CURLOPT_PROTOCOLS_STR, "http,https")
        .set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https")
        .set(CURLOPT_FOLLOWLOCATION, 0L)
        .set(CURLOPT_PATH_AS_IS, 1L)
        // Nothing from the environment decides where a request goes.
        .set(CURLOPT_PROXY, "")
        .set(CURLOPT_NETRC, long(CURL_NETRC_IGNORED))
        .set(CURLOPT_NOSIGNAL, 1L)
        .set(CURLOPT_TCP_NODELAY, 1L)
        // A long answer comes in fewer pieces, each costing a call of the body's reader.
        .set(CURLOPT_BUFFERSIZE, 100L * 1024)
        .set(CURLOPT_HTTP_VERSION, tls ? long(CURL_HTTP_VERSION_2TLS) : long(CURL_HTTP_VERSION_1_1))
        .set(CURLOPT_MAXAGE_CONN, long(request.idle_limit.count()))
        .set(CURLOPT_TIMEOUT_MS, remaining_ms(deadline))
        .set(CURLOPT_POST, 1L)
        // The body is sent from where it is, in the same write as the head.
        .set(CURLOPT_POSTFIELDS, request.body.data())
        .set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()))
        .set(CURLOPT_PREREQFUNCTION, on_request_ready)
        .set(CURLOPT_PREREQDATA, this)
        .set(CURLOPT_HTTPHEADER, header_list)
        .set(CURLOPT_HEADERFUNCTION, on_header)
        .set(CURLOPT_HEADERDATA, this)
        .set(CURLOPT_WRITEFUNCTION, on_body)
        .set(CURLOPT_WRITEDATA, this)
        .set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.max_response_body));
    if (tls)
        options.set(CURLOPT_CAINFO, static_cast<const char*>(nullptr))
            .set(CURLOPT_CAPATH, static_cast<const char*>(nullptr))
            .set(CURLOPT_CA_CACHE_TIMEOUT, 0L)
            .set(CURLOPT_SSL_CTX_FUNCTION, on_tls_context)
            .set(CURLOPT_SSL_CTX_DATA, this)
            .set(CURLOPT_SSL_VERIFYPEER, 1L)
            // libcurl would check the certificate against the stand-in.
            .set(CURLOPT_SSL_VERIFYHOST, host_stood_in ? 0L : 2L)
            // A kept session could be found again by the URL's host alone, and every refused
            // host has the same stand-in.
            .set(CURLOPT_SSL_SESSIONID_CACHE, host_stood_in ? 0L : 1L);
    if (connect_to)
        options.set(CURLOPT_CONNECT_TO, connect_to);
    if (resolved)
        options.set(CURLOPT_RESOLVE, resolved);
    if (options.code() != CURLE_OK)
        return std::unexpected(CurlFailure{.code = options.code()});
    return easy;
}

TransferOutcome Transfer::finish(CURLcode code) {
    long version = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version);
    response.protocol = protocol_of(version);
    if (rejected) {
        response.status = status;
        response.body.clear();
        return std::move(response);
    }
    if (stopped_by)
        return std::unexpected(CurlFailure{.error = std::move(stopped_by)});
    // libcurl accepts a head cut short by the end of the connection.
    if (code == CURLE_OK && !head_ended)
        code = CURLE_PARTIAL_FILE;
    if (code != CURLE_OK) {
        CurlFailure failure{.code = code, .detail = error_text};
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &failure.os_errno);
        while (!failure.detail.empty() && failure.detail.back() == '\n')
            failure.detail.pop_back();
        if (host_stood_in)
            for (auto at = failure.detail.find(stand_in); at != std::string::npos;
                 at = failure.detail.find(stand_in, at + request.target.host.size()))
                failure.detail.replace(at, stand_in.size(), request.target.host);
        return std::unexpected(std::move(failure));
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    return std::move(response);
}

} // namespace http::curl

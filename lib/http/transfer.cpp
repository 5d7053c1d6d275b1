/*
 * Turns one Request into a configured libcurl handle, gathers the answer through callbacks, and
 * translates the end of the transfer into a Response or a Failure. prepare() comes first, then
 * libcurl runs the handle, then finish() reads the result. The callbacks get the Transfer through
 * a plain pointer, and libcurl also keeps pointers to its header list and error buffer, so the
 * object must stay in place until the handle is gone. A callback that stops the transfer leaves
 * its reason in the Transfer, because libcurl's own code says merely that a callback gave up.
 */
#include "http/transfer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <openssl/ssl.h>
#include <string_view>

namespace http {
namespace {

// Handed to libcurl as a C string, which works because the view spans a whole literal, ending in a
// zero.
constexpr std::string_view blank_expect = "Expect:";

// A status line ("HTTP/1.1 301 Moved", or "HTTP/2 200 " made up by libcurl) gives its code.
std::optional<long> status_of(std::string_view line) {
    if (!line.starts_with("HTTP/"))
        return std::nullopt;
    auto space = line.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    long code = 0;
    // Parsing stops at the first character that is no digit, so "301 Moved" gives 301 and a
    // missing reason phrase does no harm.
    auto digits = line.substr(space + 1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    if (ec != std::errc())
        return std::nullopt;
    return code;
}

// Folds ASCII letters alone, whatever the locale. The sizes are compared first, so std::equal
// cannot run past the end of b.
bool same_letters(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The value of a "Content-Length" header line; nothing for any other line.
std::optional<curl_off_t> content_length_of(std::string_view line) {
    constexpr std::string_view name = "content-length:";
    if (line.size() < name.size() || !same_letters(line.substr(0, name.size()), name))
        return std::nullopt;
    auto value = line.substr(name.size());
    // std::from_chars skips no blanks itself. "Content-Length: 12\r\n" gives 12, the line end
    // being left unread; a number too large for the type gives nothing.
    auto digits = value.find_first_not_of(" \t");
    if (digits == std::string_view::npos)
        return std::nullopt;
    curl_off_t length = 0;
    auto [end, ec] = std::from_chars(value.data() + digits, value.data() + value.size(), length);
    if (ec != std::errc())
        return std::nullopt;
    return length;
}

// A rejected response's head ends the exchange, unless the response has no body at all: then
// the connection can stay in the pool.
std::size_t on_header(char* data, std::size_t, std::size_t length, void* self) {
    // libcurl passes one whole header line per call; returning anything but its length ends the
    // transfer.
    auto& t = *static_cast<Transfer*>(self);
    std::string_view line(data, length);
    if (line == "\r\n" || line == "\n") {
        // The status is still 0 after an interim 1xx head, so the blank line closing that head
        // does not count as the end of the real one.
        t.head_ended = t.status != 0;
        // An absent length does not equal 0 and so counts as a body. A 301 with length 0 runs to
        // its normal end; a 500 announcing 20971520 bytes is cut off here.
        bool bodiless = t.status == 204 || t.status == 304 || t.announced_length == 0;
        return t.head_ended && t.rejected && !bodiless ? 0 : length;
    }
    if (auto announced = content_length_of(line)) {
        t.announced_length = *announced;
        return length;
    }
    auto status = status_of(line);
    if (!status || (*status >= 100 && *status < 200))
        return length;
    t.status = *status;
    t.rejected = *status < 200 || *status > 299;
    // A length seen in an earlier interim head must not be taken for this response's.
    t.announced_length.reset();
    return length;
}

std::size_t on_body(char* data, std::size_t, std::size_t length, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    if (length == 0)
        return 0;
    if (t.rejected)
        return CURL_WRITEFUNC_ERROR;
    // Checked before anything is stored, so the body cannot outgrow the limit. A body of exactly
    // the limit passes: with 1000 allowed, the 1000th byte is kept and the 1001st stops the
    // transfer.
    if (t.received + length > t.request.max_response_body) {
        t.stopped_by = error::Error{std::string(too_big), {}};
        return CURL_WRITEFUNC_ERROR;
    }
    t.received += length;
    std::string_view piece(data, length);
    if (!t.first_piece_seen) {
        t.first_piece_seen = true;
        // Stays negative when the length is unknown, and then nothing is reserved. The reservation
        // is capped so that a server's announcement cannot claim more memory than the limit.
        curl_off_t announced = -1;
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > 0)
            t.response.body.reserve(
                std::min<std::size_t>(std::size_t(announced), t.request.max_response_body));
        if (t.request.check_first_piece) {
            auto drop = t.request.check_first_piece(piece);
            if (!drop) {
                t.stopped_by = std::move(drop).error();
                return CURL_WRITEFUNC_ERROR;
            }
            // Removing more than the piece holds would be undefined, hence the cap. Dropped bytes
            // still count as received.
            piece.remove_prefix(std::min(*drop, piece.size()));
        }
    }
    t.response.body.append(piece);
    return length;
}

// The body goes out through a read callback without a seek callback, so libcurl cannot
// rewind it to send the request a second time when a reused connection turns out dead.
std::size_t on_upload(char* buffer, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    // A body of 10 bytes read through a 4-byte buffer goes out as 4, 4 and 2; after that the
    // result is 0, which libcurl takes as the end.
    auto n = std::min(size * count, t.request.body.size() - t.sent);
    std::memcpy(buffer, t.request.body.data() + t.sent, n);
    t.sent += n;
    return n;
}

// Loads OpenSSL's default trust store, which honours SSL_CERT_FILE and SSL_CERT_DIR; the
// store libcurl would build stays empty, since no CA file or path is set.
CURLcode on_tls_context(CURL*, void* context, void*) {
    SSL_CTX_set_default_verify_paths(static_cast<SSL_CTX*>(context));
    return CURLE_OK;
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

// Remembers the first failure and skips every later option, so a long chain needs one check at its
// end.
class Options {
public:
    explicit Options(CURL* easy) : easy_(easy) {}

    // curl_easy_setopt is variadic and converts nothing: the argument must already have the type
    // the option expects, a long or a curl_off_t for instance. A bare int could be misread.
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

Transfer::Transfer(Request r) : request(std::move(r)) {}

Transfer::~Transfer() {
    // The handle goes first because it still refers to the header list.
    if (easy)
        curl_easy_cleanup(easy);
    curl_slist_free_all(header_list);
}

// A failure part-way leaves what was built in the members, for the destructor to free.
std::expected<CURL*, Failure> Transfer::prepare() {
    easy = curl_easy_init();
    if (!easy)
        return std::unexpected(Failure{.code = CURLE_OUT_OF_MEMORY});
    for (const auto& line : request.headers) {
        // On failure the old list stays valid and null is returned; assigning that straight to
        // header_list would leak the list.
        auto* grown = curl_slist_append(header_list, line.c_str());
        if (!grown)
            return std::unexpected(Failure{.code = CURLE_OUT_OF_MEMORY});
        header_list = grown;
    }
    // Without this libcurl would announce "Expect: 100-continue" for large bodies.
    auto* grown = curl_slist_append(header_list, blank_expect.data());
    if (!grown)
        return std::unexpected(Failure{.code = CURLE_OUT_OF_MEMORY});
    header_list = grown;

    bool tls = request.url.starts_with("https:");
    // The size limit is enforced twice: libcurl refuses an announced length above it from the
    // head, and on_body counts what arrives without one. The declared body size lets HTTP/1.1 send
    // a Content-Length instead of chunks.
    Options options(easy);
    options.set(CURLOPT_PRIVATE, this)
        .set(CURLOPT_ERRORBUFFER, error_text)
        .set(CURLOPT_URL, request.url.c_str())
        .set(CURLOPT_PROTOCOLS_STR, "http,https")
        .set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https")
        .set(CURLOPT_FOLLOWLOCATION, 0L)
        .set(CURLOPT_PATH_AS_IS, 1L)
        // Nothing from the environment decides where a request goes.
        .set(CURLOPT_PROXY, "")
        .set(CURLOPT_NETRC, long(CURL_NETRC_IGNORED))
        .set(CURLOPT_NOSIGNAL, 1L)
        .set(CURLOPT_TCP_NODELAY, 1L)
        .set(CURLOPT_HTTP_VERSION, tls ? long(CURL_HTTP_VERSION_2TLS) : long(CURL_HTTP_VERSION_1_1))
        .set(CURLOPT_MAXAGE_CONN, long(request.idle_limit.count()))
        .set(CURLOPT_TIMEOUT_MS, long(request.time_limit.count()))
        .set(CURLOPT_POST, 1L)
        .set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()))
        .set(CURLOPT_READFUNCTION, on_upload)
        .set(CURLOPT_READDATA, this)
        .set(CURLOPT_HTTPHEADER, header_list)
        .set(CURLOPT_HEADERFUNCTION, on_header)
        .set(CURLOPT_HEADERDATA, this)
        .set(CURLOPT_WRITEFUNCTION, on_body)
        .set(CURLOPT_WRITEDATA, this)
        .set(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.max_response_body));
    // Both null paths clear any defaults built into libcurl, leaving on_tls_context as the source
    // of trusted certificates. The value 2 requires the certificate to match the host name.
    if (tls)
        options.set(CURLOPT_CAINFO, static_cast<const char*>(nullptr))
            .set(CURLOPT_CAPATH, static_cast<const char*>(nullptr))
            .set(CURLOPT_CA_CACHE_TIMEOUT, 0L)
            .set(CURLOPT_SSL_CTX_FUNCTION, on_tls_context)
            .set(CURLOPT_SSL_VERIFYPEER, 1L)
            .set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (options.code() != CURLE_OK)
        return std::unexpected(Failure{.code = options.code()});
    return easy;
}

Outcome Transfer::finish(CURLcode code) {
    long version = 0;
    curl_easy_getinfo(easy, CURLINFO_HTTP_VERSION, &version);
    response.protocol = protocol_of(version);
    // Comes before the code is looked at, since on_header ends such a transfer on purpose and
    // libcurl reports that as an error.
    if (rejected) {
        response.status = status;
        response.body.clear();
        return std::move(response);
    }
    // Also ahead of the code, which would be a general write error here; the reason on_body stored
    // says more.
    if (stopped_by)
        return std::unexpected(Failure{.error = std::move(stopped_by)});
    // libcurl accepts a head cut short by the end of the connection.
    if (code == CURLE_OK && !head_ended)
        code = CURLE_PARTIAL_FILE;
    if (code != CURLE_OK) {
        Failure failure{.code = code, .detail = error_text, .url = request.url};
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &failure.os_errno);
        while (!failure.detail.empty() && failure.detail.back() == '\n')
            failure.detail.pop_back();
        return std::unexpected(std::move(failure));
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    return std::move(response);
}

} // namespace http

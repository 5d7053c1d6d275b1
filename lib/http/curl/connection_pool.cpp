#include "http/connection_pool.h"

#include "console/console.h"
#include "http/curl/host_lookup.h"
#include "http/curl/transfer.h"
#include "http/failures.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace http::curl {
namespace {

// A process ends without OpenSSL's cleanup at exit, which frees what the end frees anyway;
// builds that check for leaks keep it.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t exit_cleanup = 0;
#else
constexpr std::uint64_t exit_cleanup = OPENSSL_INIT_NO_ATEXIT;
#endif

// An HTTP/2 GOAWAY frame: no stream of the server's was processed, no error.
constexpr unsigned char goaway_frame[17] = {0, 0, 8, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// What libcurl leaves unread in the socket would make the kernel answer the close with a
// reset; the peer then sees its connection torn down instead of ended.
void drain(curl_socket_t socket) {
    char buffer[4096];
    for (std::size_t total = 0; total < std::size_t{1} << 20;) {
        ssize_t got = ::recv(socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        total += std::size_t(got);
    }
}

// Whether anything waits on an idle connection: bytes, its end or an error. libcurl reads
// all that a TLS record holds at once, so OpenSSL keeps nothing back.
bool has_pending_input(const Connection& connection) {
    pollfd waiting{connection.socket, POLLIN, 0};
    return ::poll(&waiting, 1, 0) != 0;
}

// libcurl's multi handle, which keeps the connections of every exchange. libcurl goes on
// without its wake-up channel when that cannot be made; a run-time that cannot even make that
// has no room for a connection either.
error::Result<CURLM*> open_multi() {
    errno = 0;
    CURLM* multi = curl_multi_init();
    int reason = errno;
    if (multi && curl_multi_wakeup(multi) == CURLM_OK)
        return multi;
    if (multi)
        curl_multi_cleanup(multi);
    return error::fail(reason ? console::system_error_text(reason) : "out of memory");
}

// Made only once its multi handle is, so that a start that fails for want of descriptors
// touches no object with a vtable: the sanitizer's check of one's type needs a descriptor.
struct Pool final : ConnectionPool {
    explicit Pool(CURLM* opened) : multi(opened) {}

    CURLM* multi = nullptr;
    // The open connections that libcurl made, by socket: what closing one cleanly needs.
    std::unordered_map<curl_socket_t, Connection> connections;

    ~Pool() override {
        close_all();
        curl_global_cleanup();
    }

    error::Result<Response> post(Request request) override;

    static int on_close_socket(void* self, curl_socket_t socket) {
        static_cast<Pool*>(self)->connections.erase(socket);
        drain(socket);
        return ::close(socket);
    }

    // Ends every pooled connection as its protocol asks: HTTP/2 with a GOAWAY, TLS with its
    // closing alert and TCP with a FIN. libcurl sends the alert of an HTTP/1.1 connection and
    // the FIN as it closes them; an HTTP/2 connection's last words are said here.
    void close_all() override {
        if (!multi)
            return;
        for (auto& [socket, connection] : connections)
            if (connection.protocol == Protocol::Http2 && connection.tls)
                say_goodbye(socket, static_cast<SSL*>(connection.tls));
        curl_multi_cleanup(multi);
        multi = nullptr;
        connections.clear();
    }

    // libcurl has no call for a GOAWAY, and its own TLS output path needs a transfer in
    // progress, so the connection's own TLS session seals the frame and its closing alert into
    // memory, and they go out with send(), which raises no SIGPIPE where the peer has reset
    // the connection. Whatever libcurl writes through the session afterwards stays in memory.
    static void say_goodbye(curl_socket_t socket, SSL* tls) {
        BIO* sealed = BIO_new(BIO_s_mem());
        if (!sealed)
            return;
        SSL_set0_wbio(tls, sealed);
        if (SSL_write(tls, goaway_frame, sizeof goaway_frame) <= 0)
            return;
        SSL_shutdown(tls);
        char* bytes = nullptr;
        long size = BIO_get_mem_data(sealed, &bytes);
        for (long sent = 0; sent < size;) {
            ssize_t n =
                ::send(socket, bytes + sent, std::size_t(size - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            sent += n;
        }
    }

    // Bytes that a server wrote on an idle connection after its answer was complete answer no
    // request, yet libcurl counts such a connection as alive and would read them as the next
    // answer. HTTP/2 is exempt: libcurl reads its frames before it reuses the connection.
    // libcurl has no call to close one connection, and the pool of one client holds few, so all
    // of them go.
    void drop_stale_connections() {
        if (std::ranges::any_of(connections, [](const auto& entry) {
                return entry.second.protocol != Protocol::Http2 && has_pending_input(entry.second);
            }))
            close_all();
    }

    bool holds_connection_to(const std::string& origin) const;
    TransferOutcome run(Transfer& transfer);
};

// The host's look-up serves a new connection. One that the pool holds for the same server is
// reused instead, and should it be found closed, libcurl still has the addresses that the last
// look-up gave it.
bool Pool::holds_connection_to(const std::string& origin) const {
    return std::ranges::any_of(connections,
                               [&](const auto& entry) { return entry.second.origin == origin; });
}

TransferOutcome Pool::run(Transfer& transfer) {
    const Target& target = transfer.request.target;
    transfer.connection.origin = origin_of(target);
    if (is_domain(target.host) && !holds_connection_to(transfer.connection.origin)) {
        auto addresses = look_up(target.host, transfer.deadline);
        if (!addresses)
            return std::unexpected(std::move(addresses).error());
        transfer.addresses = std::move(addresses).value();
    }
    auto easy = transfer.prepare();
    if (!easy)
        return std::unexpected(std::move(easy).error());
    curl_easy_setopt(*easy, CURLOPT_CLOSESOCKETFUNCTION, on_close_socket);
    curl_easy_setopt(*easy, CURLOPT_CLOSESOCKETDATA, this);
    if (CURLMcode code = curl_multi_add_handle(multi, *easy); code != CURLM_OK)
        return std::unexpected(CurlFailure{.detail = curl_multi_strerror(code)});

    // libcurl ends the transfer at its own time limit; its timers shorten every wait.
    std::optional<CURLcode> done;
    while (!done) {
        int running = 0;
        CURLMcode code = curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == *easy)
                done = message->data.result;
        if (done)
            break;
        if (code == CURLM_OK)
            code = curl_multi_poll(multi, nullptr, 0, int(transfer.request.time_limit.count()),
                                   nullptr);
        if (code != CURLM_OK) {
            curl_multi_remove_handle(multi, *easy);
            return std::unexpected(CurlFailure{.detail = curl_multi_strerror(code)});
        }
    }
    // Only once the transfer is done does libcurl tell its socket.
    curl_easy_getinfo(*easy, CURLINFO_ACTIVESOCKET, &transfer.connection.socket);
    curl_multi_remove_handle(multi, *easy);
    if (transfer.connection.socket != CURL_SOCKET_BAD)
        connections[transfer.connection.socket] = transfer.connection;
    return transfer.finish(*done);
}

error::Result<Response> Pool::post(Request request) {
    drop_stale_connections();
    if (!multi) {
        auto opened = open_multi();
        if (!opened)
            return std::unexpected(
                failures::make(failures::Kind::Other, {std::move(opened).error().message}));
        multi = *opened;
    }
    Transfer transfer(std::move(request));
    TransferOutcome outcome = run(transfer);
    if (!outcome)
        return std::unexpected(describe(outcome.error()));
    return std::move(outcome).value();
}

} // namespace

} // namespace http::curl

namespace http {

error::Result<std::unique_ptr<ConnectionPool>> open_connection_pool(Runtime::Options options) {
    // libcurl would append every TLS session's secrets to the file this names, for anyone
    // who captured the traffic, and open it at initialisation already.
    ::unsetenv("SSLKEYLOGFILE");
    // OpenSSL does each part of its set-up once, as first asked: asked here first, what libcurl
    // asks for afterwards is done already or left out.
    std::uint64_t setup = curl::exit_cleanup;
    if (!options.tls)
        setup |= OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ADD_ALL_CIPHERS |
                 OPENSSL_INIT_NO_ADD_ALL_DIGESTS | OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS;
    if (!OPENSSL_init_crypto(setup, nullptr))
        return error::fail("OpenSSL could not be initialised");
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return error::fail("libcurl could not be initialised");
    auto multi = curl::open_multi();
    if (!multi) {
        curl_global_cleanup();
        return std::unexpected(std::move(multi).error());
    }
    return std::make_unique<curl::Pool>(*multi);
}

} // namespace http

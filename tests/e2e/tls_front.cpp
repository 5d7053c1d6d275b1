/*
 * Ends TLS in front of a daemon that speaks plain TCP on loopback. start() loads the certificate,
 * opens the listener and starts an accepting thread, which gives each client a relay thread of its
 * own; the relay shakes hands, connects to the daemon and copies bytes both ways until a side
 * ends. The threads share one State, whose mutex guards the open descriptors, the relay threads
 * and the last hello. The destructor stops accepting first, then wakes the relays and joins them.
 */
#include "e2e/tls_front.h"
#include "peer/listener.h"
#include "peer/loopback.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace e2e {

struct TlsFront::State {
    SSL_CTX* context = nullptr;
    std::optional<peer::Listener> listener;
    std::uint16_t daemon_port = 0;
    std::thread acceptor;
    std::atomic<bool> stopping = false;
    std::atomic<std::size_t> failed_handshakes = 0;

    std::mutex mutex;
    Hello last_hello;
    std::vector<int> open_fds; // shut down on stopping, which wakes their threads
    std::vector<std::thread> relays;

    ~State() { SSL_CTX_free(context); }
    void accept_loop();
    void relay(int client);
    int connect_daemon() const;
};

namespace {

// Notes the client's offer and declines it, which leaves HTTP/1.1.
int note_alpn_offer(SSL*, const unsigned char**, unsigned char*, const unsigned char* in,
                    unsigned int size, void* offer) {
    // The offer is a row of names, each after a byte with its length: 2 "h2" 8 "http/1.1" is 12
    // bytes, so `i` goes 0, 3, 12 and the text becomes "h2,http/1.1".
    std::string& protocols = *static_cast<std::string*>(offer);
    for (unsigned int i = 0; i < size; i += 1u + in[i])
        protocols.append(protocols.empty() ? "" : ",")
            .append(reinterpret_cast<const char*>(in + i + 1), in[i]);
    return SSL_TLSEXT_ERR_NOACK;
}

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed connection
// into an error return.
bool write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace

int TlsFront::State::connect_daemon() const {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = peer::loopback(daemon_port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void TlsFront::State::accept_loop() {
    while (true) {
        int client = int(listener->accept());
        if (client < 0 || stopping)
            return;
        // The relay takes this lock to unlist its descriptors, so it cannot finish before both
        // lists have their entries.
        std::lock_guard lock(mutex);
        open_fds.push_back(client);
        relays.emplace_back([this, client] { relay(client); });
    }
}

void TlsFront::State::relay(int client) {
    // A client that hangs up makes SSL_write fail with EPIPE instead of ending this process;
    // the signal stays pending on this thread, which ends with it.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    SSL* tls = SSL_new(context);
    SSL_set_fd(tls, client);
    // Each connection has its own string, filled by the ALPN callback during SSL_accept on this
    // thread; it stays empty if the client offers nothing.
    std::string offer;
    SSL_set_app_data(tls, &offer);
    int daemon = -1;
    if (SSL_accept(tls) != 1) {
        ++failed_handshakes;
    } else if ((daemon = connect_daemon()) >= 0) {
        {
            // If the destructor has already gone through the list, `stopping` is set and the loop
            // below does not start, so a daemon socket listed late cannot keep the thread waiting.
            std::lock_guard lock(mutex);
            open_fds.push_back(daemon);
            last_hello = {offer, SSL_get_version(tls)};
        }
        char buffer[16384];
        pollfd fds[2] = {{client, POLLIN, 0}, {daemon, POLLIN, 0}};
        bool open = true;
        while (open && !stopping) {
            fds[0].revents = fds[1].revents = 0;
            // Bytes that OpenSSL has already decrypted do not show in poll, which could wait
            // forever while they lie there. With poll skipped, the cleared `revents` keep an old
            // result from being used.
            if (SSL_pending(tls) == 0 && ::poll(fds, 2, -1) < 0)
                break;
            // Any event counts, a hang-up too: the read then returns no bytes and ends the loop.
            if (SSL_pending(tls) > 0 || fds[0].revents) {
                int got = SSL_read(tls, buffer, sizeof buffer);
                open = got > 0 && write_all(daemon, buffer, static_cast<std::size_t>(got));
            }
            if (open && fds[1].revents) {
                ssize_t got = ::recv(daemon, buffer, sizeof buffer, 0);
                open = got > 0 && SSL_write(tls, buffer, static_cast<int>(got)) > 0;
            }
        }
        SSL_shutdown(tls);
    }
    // SSL_set_fd leaves the descriptor with its caller, so `client` is still open here and is
    // closed below.
    SSL_free(tls);
    std::lock_guard lock(mutex);
    for (int fd : {client, daemon})
        if (fd >= 0) {
            // Unlisted before it is closed, under the lock, so the destructor cannot shut down a
            // number that the system has given to another socket.
            std::erase(open_fds, fd);
            ::close(fd);
        }
}

TlsFront::TlsFront(std::unique_ptr<State> state) : state_(std::move(state)) {}

error::Result<std::unique_ptr<TlsFront>> TlsFront::start(const TestCa& ca,
                                                         std::uint16_t daemon_port) {
    auto state = std::make_unique<State>();
    state->daemon_port = daemon_port;
    state->context = SSL_CTX_new(TLS_server_method());
    if (!state->context ||
        SSL_CTX_use_certificate_chain_file(state->context, ca.certificate_file().c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(state->context, ca.key_file().c_str(), SSL_FILETYPE_PEM) != 1)
        return error::fail("tls front: cannot load the server's certificate");
    // The context serves all connections, so the callback takes its string from the connection's
    // own app data.
    SSL_CTX_set_alpn_select_cb(
        state->context,
        [](SSL* tls, const unsigned char** out, unsigned char* out_size, const unsigned char* in,
           unsigned int size,
           void*) { return note_alpn_offer(tls, out, out_size, in, size, SSL_get_app_data(tls)); },
        nullptr);
    auto listener = peer::Listener::open();
    if (!listener)
        return error::fail("tls front: cannot listen on loopback");
    state->listener = std::move(*listener);
    // The State stays at this address when its unique_ptr moves into the TlsFront, and the
    // destructor joins the threads before it goes.
    State* raw = state.get();
    state->acceptor = std::thread([raw] { raw->accept_loop(); });
    return std::unique_ptr<TlsFront>(new TlsFront(std::move(state)));
}

TlsFront::~TlsFront() {
    State& state = *state_;
    state.stopping = true;
    state.listener->stop();
    // Once the acceptor has ended, no relay can be added behind the move below.
    state.acceptor.join();
    std::vector<std::thread> relays;
    {
        std::lock_guard lock(state.mutex);
        for (int fd : state.open_fds)
            ::shutdown(fd, SHUT_RDWR);
        // The threads are moved out and joined without the lock, because each relay takes it to
        // finish; joining under it would deadlock.
        relays = std::move(state.relays);
    }
    for (std::thread& relay : relays)
        relay.join();
}

std::uint16_t TlsFront::port() const {
    return state_->listener->port();
}

std::size_t TlsFront::failed_handshakes() const {
    return state_->failed_handshakes;
}

TlsFront::Hello TlsFront::last_hello() const {
    std::lock_guard lock(state_->mutex);
    return state_->last_hello;
}

} // namespace e2e

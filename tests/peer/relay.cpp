/*
 * One thread accepts clients and opens a connection to the server for each, and a further thread
 * per connection copies bytes between the two sockets until either side ends or the wake pipe
 * becomes readable. The connection threads share State: its lock guards the recorded bytes, the
 * flags, the count of open connections and the thread list. Both reset_clients and the destructor
 * end connections by writing one byte to the pipe, which no thread reads, so it stays readable for
 * all of them. Flags must be set before that write, because the woken threads act on them.
 */
#include "peer/relay.h"
#include "peer/listener.h"
#include "peer/loopback.h"

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace peer {
struct Relay::State {
    std::optional<Listener> listener;
    int wake[2] = {-1, -1}; // written to end every connection
    std::uint16_t server_port = 0;
    // Guards client_bytes, resetting, stopping, open and threads; the listener, the pipe and the
    // port are set before the accepting thread starts.
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    // Kept in order of receipt, so bytes of connections open at the same time may interleave.
    std::string client_bytes;
    bool resetting = false;
    bool stopping = false;
    std::size_t open = 0;
    std::vector<std::thread> threads;

    ~State() {
        for (int fd : wake)
            if (fd >= 0)
                ::close(fd);
    }

    void accept_all() {
        for (;;) {
            int client = int(listener->accept());
            if (client < 0)
                return;
            // When the server cannot be reached the client is closed as well, and the connection
            // is never counted in `open`.
            int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            auto address = loopback(server_port);
            if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(server);
                ::close(client);
                continue;
            }
            std::lock_guard held(lock);
            // Checked under the same lock that adds the thread: either the destructor finds the
            // new thread in the list, or the connection is dropped here.
            if (stopping) {
                ::close(server);
                ::close(client);
                return;
            }
            // Counted before the thread starts, so a waiter cannot see zero while this connection
            // is about to run.
            ++open;
            threads.emplace_back([this, client, server] { relay(client, server); });
        }
    }

    void relay(int client, int server) {
        char buffer[16384];
        for (;;) {
            pollfd waiting[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (::poll(waiting, 3, -1) < 0 && errno != EINTR)
                break;
            if (waiting[2].revents)
                break;
            // The client goes first when both are ready; the server's bytes wait for the next
            // round. A hangup or error also sets revents, and recv then reports it.
            int from = waiting[0].revents ? client : waiting[1].revents ? server : -1;
            if (from < 0)
                continue;
            ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
            // The end of either side ends both directions, so a half-close is not passed on.
            if (got <= 0)
                break;
            // Recorded before it is forwarded: whatever the server has received is already in
            // client_bytes.
            if (from == client) {
                std::lock_guard held(lock);
                client_bytes.append(buffer, std::size_t(got));
            }
            int to = from == client ? server : client;
            for (ssize_t sent = 0; sent < got;) {
                ssize_t n = ::send(to, buffer + sent, std::size_t(got - sent), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
        }
        std::unique_lock held(lock);
        if (resetting) {
            // Lingering for zero seconds makes close send a reset instead of a FIN.
            linger abrupt{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
        }
        ::close(client);
        ::close(server);
        // Lowered after both closes and under the lock, so whoever sees zero knows that the
        // sockets are closed.
        --open;
        changed.notify_all();
    }
};

error::Result<std::unique_ptr<Relay>> Relay::start(std::uint16_t server_port) {
    auto state = std::make_unique<State>();
    state->server_port = server_port;
    auto listener = Listener::open({.backlog = 8});
    if (!listener)
        return std::unexpected(listener.error());
    state->listener = std::move(*listener);
    if (::pipe2(state->wake, O_CLOEXEC) != 0)
        return error::fail(std::string("relay: ") + std::strerror(errno));
    State* serving = state.get();
    std::thread accepting([serving] { serving->accept_all(); });
    auto relay = std::unique_ptr<Relay>(new Relay(std::move(state)));
    // The accepting thread already runs and may be adding connection threads to the same list.
    std::lock_guard held(relay->state_->lock);
    relay->state_->threads.push_back(std::move(accepting));
    return relay;
}

Relay::Relay(std::unique_ptr<State> state) : state_(std::move(state)) {}

Relay::~Relay() {
    {
        std::lock_guard held(state_->lock);
        state_->stopping = true;
    }
    state_->listener->stop();
    if (::write(state_->wake[1], "x", 1) != 1)
        std::abort(); // the connections' threads could never be joined
    std::vector<std::thread> threads;
    {
        std::lock_guard held(state_->lock);
        // The list is taken out so that the joins run without the lock, which the connection
        // threads need in order to finish. Nothing is added afterwards, since `stopping` is set.
        threads.swap(state_->threads);
    }
    for (auto& thread : threads)
        thread.join();
}

std::uint16_t Relay::port() const {
    return state_->listener->port();
}

bool Relay::wait_for_ends(std::chrono::milliseconds limit) const {
    std::unique_lock held(state_->lock);
    // Also true at once when no connection has been accepted yet.
    return state_->changed.wait_for(held, limit, [&] { return state_->open == 0; });
}

std::string Relay::client_bytes() const {
    std::lock_guard held(state_->lock);
    return state_->client_bytes;
}

void Relay::reset_clients() {
    std::unique_lock held(state_->lock);
    state_->resetting = true;
    // The byte stays in the pipe, so a later connection finds it at its first poll and is reset
    // too.
    if (::write(state_->wake[1], "x", 1) != 1)
        std::abort();
    state_->changed.wait(held, [&] { return state_->open == 0; });
}

} // namespace peer

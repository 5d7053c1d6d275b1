/*
 * Runs an HTTP server whose answers come from a responder. An accepting thread starts one worker
 * per connection; the worker reads a request, logs it, asks the responder for a Reply and carries
 * it out, over and over until the connection ends. All blocking waits also poll stop_fd, which the
 * destructor makes readable for good, so even a silent connection wakes up. The accepting thread
 * must be joined before the workers, since it is what adds them.
 */
#include "peer/scripted_peer.h"
#include "peer/listener.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace peer {

struct ScriptedPeer::State {
    // Called by the workers without the mutex, so calls from different connections can overlap.
    Responder responder;
    Options options;
    std::optional<Listener> listener;
    int stop_fd = -1; // an eventfd, readable once stopping
    std::thread acceptor;

    // Guards the log, the counters and the list of workers while the threads run.
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<std::thread> workers;
    std::vector<Request> log;
    std::size_t connections = 0;
    Ends ends;

    void accept_loop();
    void serve(int fd, std::size_t connection);
};

namespace {

constexpr std::size_t read_chunk = 64 * 1024;

error::Error system_failure(std::string_view what) {
    std::string message = "peer: ";
    message += what;
    message += ": ";
    message += std::strerror(errno);
    return error::Error{std::move(message), {}};
}

// Blocks until `fd` is ready for `events`; false once the peer stops or the socket failed.
bool wait_ready(int fd, short events, int stop_fd) {
    pollfd fds[2] = {{fd, events, 0}, {stop_fd, POLLIN, 0}};
    while (true) {
        int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        // Stopping wins over a ready socket. An error or hangup on `fd` counts as ready too, so
        // the recv or send that follows reports it.
        return n > 0 && fds[1].revents == 0;
    }
}

// Sleeps for `pause`; false when the peer stops meanwhile.
bool pause_for(std::chrono::milliseconds pause, int stop_fd) {
    pollfd fd{stop_fd, POLLIN, 0};
    // Zero means that the time ran out; a readable stop_fd returns a positive number at once.
    return ::poll(&fd, 1, int(pause.count())) == 0;
}

bool send_all(int fd, std::string_view data, int stop_fd) {
    while (!data.empty()) {
        if (!wait_ready(fd, POLLOUT, stop_fd))
            return false;
        // Does not block: a full send buffer gives EAGAIN and leads back to wait_ready, where a
        // stop is noticed. MSG_NOSIGNAL turns a closed connection into an error instead of a
        // SIGPIPE.
        auto n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return false;
        // send may take part of the data; the rest goes round again.
        data.remove_prefix(std::size_t(n));
    }
    return true;
}

// How the client ended a connection, as far as a read could tell.
enum class End { None, Clean, Reset };

// Appends what arrives next; false at the end of the stream or when stopping.
bool receive_more(int fd, std::string& buffer, int stop_fd, End* end = nullptr) {
    while (true) {
        if (!wait_ready(fd, POLLIN, stop_fd))
            return false;
        char chunk[read_chunk];
        auto n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0) {
            if (end)
                *end = n == 0 ? End::Clean : errno == ECONNRESET ? End::Reset : End::None;
            return false;
        }
        buffer.append(chunk, std::size_t(n));
        return true;
    }
}

// `buffer` belongs to the connection and lives across calls: bytes received beyond one request are
// the start of the next.
std::optional<Request> read_request(int fd, std::string& buffer, int stop_fd, End& end) {
    std::size_t head_end;
    // `end` is passed on while the buffer is empty, that is between requests; a client that leaves
    // in the middle of a request is not counted.
    while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos)
        if (!receive_more(fd, buffer, stop_fd, buffer.empty() ? &end : nullptr))
            return std::nullopt;
    auto request = parse_head(std::string_view(buffer).substr(0, head_end + 4));
    if (!request)
        return std::nullopt;
    auto length = content_length(*request);
    if (!length)
        return std::nullopt;
    // The request holds copies of its head, so the buffer can drop it; the body then starts at
    // position 0.
    buffer.erase(0, head_end + 4);
    while (buffer.size() < *length)
        if (!receive_more(fd, buffer, stop_fd))
            return std::nullopt;
    request->body = buffer.substr(0, *length);
    buffer.erase(0, *length);
    return request;
}

bool send_pieces(int fd, const Reply& reply, int stop_fd) {
    std::string_view rest = reply.bytes;
    // Zero means one piece with everything. Ten bytes in pieces of 4 go out as 4, 4 and 2, with a
    // pause after the first two but none after the last.
    std::size_t piece = reply.piece == 0 ? rest.size() : reply.piece;
    while (!rest.empty()) {
        auto now = rest.substr(0, piece);
        rest.remove_prefix(now.size());
        if (!send_all(fd, now, stop_fd))
            return false;
        if (!rest.empty() && reply.pause.count() > 0 && !pause_for(reply.pause, stop_fd))
            return false;
    }
    return true;
}

bool send_growing(int fd, std::size_t body_size, int stop_fd) {
    if (!send_all(fd,
                  "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                  "Transfer-Encoding: chunked\r\n\r\n",
                  stop_fd))
        return false;
    std::string chunk;
    for (std::size_t sent = 0; sent < body_size;) {
        // A body of 70000 bytes becomes a chunk of 65536 and one of 4464, announced in hexadecimal
        // as 10000 and 1170.
        std::size_t size = std::min(read_chunk, body_size - sent);
        chunk.assign(size, ' ');
        if (sent == 0)
            chunk.front() = '[';
        if (sent + size == body_size)
            chunk.back() = ']';
        // Room for 16 hexadecimal digits of a 64-bit size, the line end and the terminating null.
        char length[20];
        int digits = std::snprintf(length, sizeof length, "%zx\r\n", size);
        if (!send_all(fd, std::string_view(length, std::size_t(digits)), stop_fd) ||
            !send_all(fd, chunk, stop_fd) || !send_all(fd, "\r\n", stop_fd))
            return false;
        sent += size;
    }
    // A chunk of length zero ends the body; with a body_size of 0 it is all that follows the
    // headers.
    return send_all(fd, "0\r\n\r\n", stop_fd);
}

// Holds the connection without answering until the client leaves or the peer stops.
void stay_silent(int fd, int stop_fd) {
    std::string ignored;
    // What arrives is thrown away, so the string does not grow while the client keeps sending.
    while (receive_more(fd, ignored, stop_fd))
        ignored.clear();
}

} // namespace

void ScriptedPeer::State::accept_loop() {
    while (wait_ready(int(listener->handle()), POLLIN, stop_fd)) {
        int fd = int(listener->accept());
        if (fd < 0)
            continue;
        std::lock_guard lock(mutex);
        // The number is taken here on the accepting thread, so it follows the order of accept and
        // not the order in which workers get to run.
        workers.emplace_back([this, fd, n = connections++] { serve(fd, n); });
    }
}

void ScriptedPeer::State::serve(int fd, std::size_t connection) {
    std::string buffer;
    End end = End::None;
    while (auto request = read_request(fd, buffer, stop_fd, end)) {
        request->connection = connection;
        std::size_t index;
        {
            std::lock_guard lock(mutex);
            // Read and appended under one lock, so the index given to the responder is the
            // request's position in the log.
            index = log.size();
            log.push_back(*request);
        }
        arrived.notify_all();
        // The request is logged before it is answered: a client that has its reply can count on
        // finding the request in requests().
        Reply reply = responder(*request, index);
        bool keep = true;
        switch (reply.kind) {
        case Reply::Kind::Bytes:
            keep = send_pieces(fd, reply, stop_fd);
            break;
        case Reply::Kind::Chunked:
            keep = send_growing(fd, reply.body_size, stop_fd);
            break;
        case Reply::Kind::Silence:
            // Returns when the client has left or the peer stops, so there is nothing to keep.
            stay_silent(fd, stop_fd);
            keep = false;
            break;
        case Reply::Kind::Close:
            keep = false;
            break;
        }
        if (!keep || reply.close_after)
            break;
    }
    // Still None after a stop, a malformed request or a close by the reply itself.
    if (end != End::None) {
        std::lock_guard lock(mutex);
        ++(end == End::Clean ? ends.clean : ends.reset);
    }
    ::close(fd);
}

ScriptedPeer::ScriptedPeer(std::unique_ptr<State> state) : state_(std::move(state)) {}

error::Result<std::unique_ptr<ScriptedPeer>> ScriptedPeer::start(Responder responder,
                                                                 Options options) {
    auto state = std::make_unique<State>();
    state->responder = std::move(responder);
    state->options = std::move(options);
    auto listener = Listener::open(
        {.address = state->options.address, .port = state->options.port, .backlog = 64});
    if (!listener)
        return std::unexpected(listener.error());
    state->listener = std::move(*listener);
    state->stop_fd = ::eventfd(0, EFD_CLOEXEC);
    if (state->stop_fd < 0)
        return std::unexpected(system_failure("eventfd"));
    // From here on the peer's destructor closes stop_fd and joins the threads.
    auto peer = std::unique_ptr<ScriptedPeer>(new ScriptedPeer(std::move(state)));
    auto& s = *peer->state_;
    // Started last, because accept_loop uses the listener and stop_fd. The reference stays valid
    // as the State is on the heap and owned by the peer.
    s.acceptor = std::thread([&s] { s.accept_loop(); });
    return peer;
}

ScriptedPeer::~ScriptedPeer() {
    std::uint64_t one = 1;
    // An eventfd takes a write of exactly eight bytes. Its counter is never read back, so it stays
    // readable for every thread that waits on it. The mutex is not held during the joins, as
    // workers need it to finish.
    [[maybe_unused]] auto written = ::write(state_->stop_fd, &one, sizeof one);
    if (state_->acceptor.joinable())
        state_->acceptor.join();
    // The acceptor has ended, so the list of workers no longer grows.
    for (auto& worker : state_->workers)
        worker.join();
    if (state_->stop_fd >= 0)
        ::close(state_->stop_fd);
}

std::uint16_t ScriptedPeer::port() const {
    return state_->listener->port();
}

std::string ScriptedPeer::url(std::string_view rest) const {
    bool v6 = state_->options.address.find(':') != std::string::npos;
    std::string text = "http://";
    text += v6 ? "[" + state_->options.address + "]" : state_->options.address;
    text += ':';
    text += std::to_string(port());
    text += rest;
    return text;
}

std::vector<Request> ScriptedPeer::requests() const {
    std::lock_guard lock(state_->mutex);
    // A copy, since workers may append to the log meanwhile.
    return state_->log;
}

ScriptedPeer::Ends ScriptedPeer::ends() const {
    std::lock_guard lock(state_->mutex);
    return state_->ends;
}

std::size_t ScriptedPeer::connections() const {
    std::lock_guard lock(state_->mutex);
    return state_->connections;
}

bool ScriptedPeer::wait_for_requests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(state_->mutex);
    // `count` is the total since the start, so requests that came before the call count too.
    return state_->arrived.wait_for(lock, limit, [&] { return state_->log.size() >= count; });
}

Step with(Reply reply) {
    // The step keeps the reply and returns a copy, so it can answer many requests.
    return [reply = std::move(reply)](const Request&) { return reply; };
}

Step echo_result(std::string result_json) {
    return [json = std::move(result_json)](const Request& r) { return result(r.id_json(), json); };
}

Step echo_error(std::int32_t code, std::string message, std::optional<std::string> data_json) {
    // The texts are captured by value; the view of data_json refers to the step's own copy and is
    // used within the call.
    return [=](const Request& r) {
        return rpc_error(r.id_json(), code, message,
                         data_json ? std::optional<std::string_view>(*data_json) : std::nullopt);
    };
}

Responder sequence(std::vector<Step> steps) {
    return [steps = std::move(steps)](const Request& request, std::size_t index) {
        // Checked first, because size() - 1 would wrap around for an empty list.
        if (steps.empty())
            return close();
        // With two steps, index 0 gets the first and indexes 1, 2 and later get the second. The
        // index runs over all connections, so a new connection does not restart the script.
        return steps[std::min(index, steps.size() - 1)](request);
    };
}

} // namespace peer

// A loopback stand-in for the daemon that costs its clients next to nothing: every answer is
// made once at start, and a request is read, matched and answered with one write.
//
//   fast_daemon [SIZE...]    serves on a free loopback port, writes its URL as the first line
//                            of standard output, stops on SIGTERM or SIGINT
//   fast_daemon --measure    measures its own cost per request with a minimal client, and exits
//
// get_swaps is answered with a body of at most SIZE bytes for the path /swaps/SIZE (one of the
// SIZEs given, 10 MiB when none is) and with the largest one for any other path. peer_id and
// check_connection have fixed results, anything else is "Method not found"; each answer echoes
// the request's id. GET /stats tells how many connections and requests were served and how
// much processor time answering them took.

#include "peer/listener.h"
#include "swaps_text.h"
#include "text/ascii_case.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t ten_mib = 10 * 1024 * 1024;
constexpr std::size_t largest_request = 64 * 1024;
constexpr std::string_view peer_id_result =
    R"({"peer_id":"12D3KooWCbZqGhEzk4sYTNcnHqzYAmEF6hFTbnuPYFqbu8aeTbMU"})";
// The body around a result, less the id: {"jsonrpc":"2.0","id":ID,"result":RESULT}
constexpr std::string_view before_id = R"({"jsonrpc":"2.0","id":)";
constexpr std::string_view before_result = R"(,"result":)";
constexpr std::string_view not_found_error =
    R"(,"error":{"code":-32601,"message":"Method not found"}})";
constexpr std::size_t envelope_room = 96; // the envelope with the longest id fits in this

struct SwapsAnswer {
    std::size_t size_limit; // the body stays within this many bytes
    std::string result;
};

// What the stand-in answers, made before it serves.
struct Answers {
    std::vector<SwapsAnswer> swaps; // in rising size_limit

    const std::string& swaps_for(std::string_view path) const {
        constexpr std::string_view prefix = "/swaps/";
        std::size_t limit = 0;
        if (path.starts_with(prefix))
            std::from_chars(path.data() + prefix.size(), path.data() + path.size(), limit);
        for (const SwapsAnswer& answer : swaps)
            if (answer.size_limit == limit)
                return answer.result;
        return swaps.back().result;
    }
};

Answers make_answers(std::vector<std::size_t> limits) {
    if (limits.empty())
        limits.push_back(ten_mib);
    std::ranges::sort(limits);
    Answers answers;
    for (std::size_t limit : limits) {
        std::size_t target = limit > 2 * envelope_room ? limit - 2 * envelope_room : 2;
        std::string result = make_swaps_text(target);
        // The generator ends past its target by at most one swap.
        while (result.size() + envelope_room > limit && result.size() > 2) {
            result.resize(result.rfind(",{"));
            result += ']';
        }
        answers.swaps.push_back({limit, std::move(result)});
    }
    return answers;
}

struct Stats {
    std::atomic<std::uint64_t> connections{0};
    std::atomic<std::uint64_t> requests{0};
    std::atomic<std::uint64_t> cpu_ns{0}; // spent between a whole request and its answer sent
};

std::uint64_t thread_cpu_ns() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::uint64_t(now.tv_sec) * 1'000'000'000u + std::uint64_t(now.tv_nsec);
}

bool write_all(int fd, std::vector<iovec> pieces) {
    std::size_t first = 0;
    while (first < pieces.size()) {
        ssize_t n = ::writev(fd, pieces.data() + first, int(pieces.size() - first));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        auto left = std::size_t(n);
        while (first < pieces.size() && left >= pieces[first].iov_len)
            left -= pieces[first++].iov_len;
        if (left > 0) {
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + left;
            pieces[first].iov_len -= left;
        }
    }
    return true;
}

iovec piece(std::string_view text) {
    return {const_cast<char*>(text.data()), text.size()};
}

// The value of the Content-Length header in `head`; 0 when there is none.
std::size_t content_length(std::string_view head) {
    constexpr std::string_view name = "\r\ncontent-length:";
    auto at =
        std::ranges::search(head, name, [](char a, char b) { return text::ascii_lower(a) == b; });
    if (at.empty())
        return 0;
    std::string_view value = head.substr(std::size_t(at.end() - head.begin()));
    value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
    std::size_t length = 0;
    std::from_chars(value.data(), value.data() + value.size(), length);
    return length;
}

// The raw JSON text after `"key":` in a request body, up to the next comma or brace.
std::string_view member(std::string_view body, std::string_view quoted_key) {
    auto at = body.find(quoted_key);
    if (at == std::string_view::npos)
        return {};
    std::string_view rest = body.substr(at + quoted_key.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(" :"), rest.size()));
    return rest.substr(0, rest.find_first_of(",}"));
}

struct Request {
    std::string_view start_line;
    std::string_view body;
};

std::string head_for(std::size_t body_size, std::string_view type) {
    std::string head = "HTTP/1.1 200 OK\r\ncontent-type: ";
    head += type;
    head += "\r\ncontent-length: ";
    head += std::to_string(body_size);
    head += "\r\n\r\n";
    return head;
}

bool answer_stats(int fd, const Stats& stats) {
    std::string text = "connections " + std::to_string(stats.connections.load()) + "\nrequests " +
                       std::to_string(stats.requests.load()) + "\ncpu_ns " +
                       std::to_string(stats.cpu_ns.load()) + "\n";
    std::string head = head_for(text.size(), "text/plain");
    return write_all(fd, {piece(head), piece(text)});
}

bool answer(int fd, const Request& request, const Answers& answers, Stats& stats) {
    std::string_view path = request.start_line.substr(request.start_line.find(' ') + 1);
    path = path.substr(0, path.find(' '));
    if (path == "/stats")
        return answer_stats(fd, stats);

    std::uint64_t started = thread_cpu_ns();
    std::string_view id = member(request.body, "\"id\"");
    if (id.empty())
        id = "null";
    std::string_view method = member(request.body, "\"method\"");
    std::string_view result;
    if (method == "\"peer_id\"")
        result = peer_id_result;
    else if (method == "\"get_swaps\"")
        result = answers.swaps_for(path);
    else if (method == "\"check_connection\"")
        result = "null";

    std::vector<iovec> pieces = {{}, piece(before_id), piece(id)};
    if (result.empty()) {
        pieces.push_back(piece(not_found_error));
    } else {
        pieces.push_back(piece(before_result));
        pieces.push_back(piece(result));
        pieces.push_back(piece("}"));
    }
    std::size_t body_size = 0;
    for (const iovec& p : pieces)
        body_size += p.iov_len;
    std::string head = head_for(body_size, "application/json");
    pieces[0] = piece(head);
    bool sent = write_all(fd, std::move(pieces));
    stats.requests.fetch_add(1, std::memory_order_relaxed);
    stats.cpu_ns.fetch_add(thread_cpu_ns() - started, std::memory_order_relaxed);
    return sent;
}

// One kept-alive connection: requests one after the other until the client closes it.
void serve(int fd, const Answers& answers, Stats& stats) {
    stats.connections.fetch_add(1, std::memory_order_relaxed);
    std::vector<char> buffer(largest_request);
    std::size_t have = 0;
    for (;;) {
        std::string_view held(buffer.data(), have);
        auto head_end = held.find("\r\n\r\n");
        std::size_t whole = 0;
        if (head_end != std::string_view::npos)
            whole = head_end + 4 + content_length(held.substr(0, head_end + 2));
        if (head_end == std::string_view::npos || whole > have) {
            if (have == buffer.size() || whole > buffer.size())
                break;
            ssize_t n = ::read(fd, buffer.data() + have, buffer.size() - have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            have += std::size_t(n);
            continue;
        }
        Request request{held.substr(0, held.find("\r\n")),
                        held.substr(head_end + 4, whole - head_end - 4)};
        if (!answer(fd, request, answers, stats))
            break;
        std::memmove(buffer.data(), buffer.data() + whole, have - whole);
        have -= whole;
    }
    ::close(fd);
}

void accept_forever(peer::Listener& listener, const Answers& answers, Stats& stats) {
    for (;;) {
        int fd = int(listener.accept());
        if (fd < 0)
            return;
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::thread([fd, &answers, &stats] { serve(fd, answers, stats); }).detach();
    }
}

// --- The stand-in's own cost ------------------------------------------------------------------

// A client that does nothing but send a request and read the answer whole.
class RawClient {
public:
    explicit RawClient(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        int on = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // Sends `request` and returns the size of the answer's body, 0 on failure.
    std::size_t exchange(std::string_view request) {
        if (!connected_ || !write_all(fd_, {piece(request)}))
            return 0;
        std::size_t head_end = std::string::npos;
        while ((head_end = received_.find("\r\n\r\n")) == std::string::npos)
            if (!receive())
                return 0;
        std::size_t body = content_length(std::string_view(received_).substr(0, head_end + 2));
        std::size_t whole = head_end + 4 + body;
        while (received_.size() < whole)
            if (!receive())
                return 0;
        received_.erase(0, whole);
        return body;
    }

private:
    bool receive() {
        char chunk[256 * 1024];
        ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n <= 0)
            return false;
        // A large body is counted, not kept: only its tail past the head matters here.
        received_.append(chunk, std::size_t(n));
        return true;
    }

    int fd_;
    bool connected_ = false;
    std::string received_;
};

std::string rpc_request(std::string_view path, std::string_view method) {
    std::string body = std::string(before_id) + "0,\"method\":\"" + std::string(method) + "\"}";
    return "POST " + std::string(path) +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\ncontent-type: application/json\r\n"
           "accept: application/json\r\ncontent-length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct Cost {
    double wall_us = 0; // one round trip as the client sees it
    double cpu_us = 0;  // the stand-in's processor time for one answer
};

std::optional<Cost> measure(std::uint16_t port, const Stats& stats, std::string_view method,
                            int count) {
    RawClient client(port);
    std::string request = rpc_request("/", method);
    if (client.exchange(request) == 0) // warm-up
        return std::nullopt;
    std::uint64_t cpu_before = stats.cpu_ns.load();
    auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        if (client.exchange(request) == 0)
            return std::nullopt;
    std::chrono::duration<double, std::micro> wall = std::chrono::steady_clock::now() - started;
    double cpu_us = double(stats.cpu_ns.load() - cpu_before) / 1000.0;
    return Cost{wall.count() / count, cpu_us / count};
}

int measure_own_cost(const Answers& answers, Stats& stats, peer::Listener& listener) {
    std::uint16_t port = listener.port();
    std::thread([&] { accept_forever(listener, answers, stats); }).detach();
    auto small = measure(port, stats, "peer_id", 20'000);
    auto large = measure(port, stats, "get_swaps", 40);
    if (!small || !large) {
        std::fputs("fast_daemon: the measuring client failed\n", stderr);
        return 1;
    }
    const std::string& swaps = answers.swaps.back().result;
    std::printf("peer_id_round_trip_us %.2f\npeer_id_cpu_us %.2f\n", small->wall_us, small->cpu_us);
    std::printf("swaps_bytes %zu\nswaps_count %zu\n", swaps.size(),
                std::size_t(std::ranges::count(swaps, '{')));
    std::printf("swaps_round_trip_ms %.3f\nswaps_cpu_ms %.3f\n", large->wall_us / 1000.0,
                large->cpu_us / 1000.0);
    return 0;
}

std::optional<std::vector<std::size_t>> sizes_from(std::vector<std::string_view> args) {
    std::vector<std::size_t> sizes;
    for (std::string_view arg : args) {
        std::size_t size = 0;
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), size);
        if (ec != std::errc() || end != arg.data() + arg.size() || size == 0 || size > ten_mib)
            return std::nullopt;
        sizes.push_back(size);
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    bool measuring = !args.empty() && args[0] == "--measure";
    if (measuring)
        args.erase(args.begin());
    auto sizes = sizes_from(args);
    if (!sizes) {
        std::fputs("usage: fast_daemon [--measure] [SIZE...]  (1 to 10485760 bytes)\n", stderr);
        return 2;
    }
    const Answers answers = make_answers(*sizes);
    Stats stats;

    // Every thread started from here on leaves these to the main thread's sigwait.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    auto listener = peer::Listener::open({.backlog = 128});
    if (!listener) {
        std::fprintf(stderr, "fast_daemon: cannot listen on loopback: %s\n",
                     listener.error().message.c_str());
        return 1;
    }
    if (measuring) {
        int status = measure_own_cost(answers, stats, *listener);
        std::fflush(stdout);
        _exit(status); // the serving threads are still running
    }

    std::thread([&] { accept_forever(*listener, answers, stats); }).detach();
    std::printf("http://127.0.0.1:%u\n", unsigned(listener->port()));
    std::fflush(stdout);
    sigdelset(&stop, SIGPIPE);
    int signal = 0;
    sigwait(&stop, &signal);
    std::fflush(stdout);
    _exit(0); // the serving threads are still running
}

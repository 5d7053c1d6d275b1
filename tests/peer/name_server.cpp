#include "peer/name_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace peer {
namespace {

// The fixed DNS header takes 12 bytes, so the first question starts at offset 12, the same offset
// that the name pointer in loopback_record holds.
constexpr std::size_t header_size = 12;
constexpr unsigned char no_error = 0, server_failure = 2, no_such_name = 3;
constexpr unsigned type_a = 1;
// An answer to the question before it (named by a pointer to it): class IN, a minute to
// live, the address 127.0.0.1.
constexpr unsigned char loopback_record[] = {0xc0, 12, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 127, 0, 0, 1};

// Loopback takes the default, as it reports success. Silence never gets this far, because serve()
// sends nothing for it.
unsigned char response_code(NameServer::Answer answer) {
    switch (answer) {
    case NameServer::Answer::ServerFailure:
        return server_failure;
    case NameServer::Answer::NoSuchName:
        return no_such_name;
    default:
        return no_error;
    }
}

struct Question {
    std::string text; // "name type"
    unsigned type = 0;
    std::size_t end = 0; // where the question ends in the query
};

// The first question of a query, or nothing when the query is malformed.
std::optional<Question> first_question(const unsigned char* query, std::size_t size) {
    std::string name;
    std::size_t at = header_size;
    // A name is a run of labels, each a length byte and its characters, ended by a zero byte: 6
    // "daemon" 4 "test" 0 becomes "daemon.test".
    while (at < size && query[at] != 0) {
        std::size_t label = query[at++];
        // A length above 63 is no plain label (compression pointers set the top two bits), and a
        // label must not run past the bytes received.
        if (label > 63 || at + label > size)
            return std::nullopt;
        if (!name.empty())
            name += '.';
        name.append(reinterpret_cast<const char*>(query + at), label);
        at += label;
    }
    // Five bytes must remain: the closing zero, two of type and two of class. `at` is on the zero,
    // so the type follows it, high byte first.
    if (at + 5 > size)
        return std::nullopt;
    unsigned type = unsigned(query[at + 1]) << 8 | query[at + 2];
    return Question{name + ' ' + std::to_string(type), type, at + 5};
}

} // namespace

// The thread works on this through a plain pointer. Only `questions` needs the lock, since the
// answer, the address and the descriptors are settled before the thread starts.
struct NameServer::State {
    Answer answer;
    int socket = -1;
    int stop[2] = {-1, -1};
    std::string address;
    mutable std::mutex lock;
    std::vector<std::string> questions;
    std::thread thread;

    // Also runs when start() fails, where some descriptors may still be -1.
    ~State() {
        for (int fd : {socket, stop[0], stop[1]})
            if (fd >= 0)
                ::close(fd);
    }

    void serve() {
        unsigned char query[512];
        for (;;) {
            pollfd waiting[2] = {{socket, POLLIN, 0}, {stop[0], POLLIN, 0}};
            if (::poll(waiting, 2, -1) < 0 && errno != EINTR)
                return;
            // Checked before the socket, so a stop wins over queries still queued. After an
            // interrupted poll both revents are still 0 and the loop waits again.
            if (waiting[1].revents)
                return;
            if (!waiting[0].revents)
                continue;
            sockaddr_storage from{};
            socklen_t from_size = sizeof from;
            ssize_t got = ::recvfrom(socket, query, sizeof query, 0,
                                     reinterpret_cast<sockaddr*>(&from), &from_size);
            if (got < ssize_t(header_size))
                continue;
            auto question = first_question(query, std::size_t(got));
            if (!question)
                continue;
            {
                std::lock_guard held(lock);
                questions.push_back(question->text);
            }
            if (answer == Answer::Silence)
                continue;
            // The query's identifier, opcode and question, marked as a response, with the
            // loopback address as the only answer to a question for one.
            query[2] = 0x80 | (query[2] & 0x79);
            // The top bit says recursion is available and the low four carry the code, so
            // NoSuchName gives 0x83.
            query[3] = 0x80 | response_code(answer);
            // Zeroes the answer, authority and additional counts in bytes 6 to 11; the question
            // count before them stays.
            std::memset(query + 6, 0, 6);
            // Cutting the message here drops whatever the query carried after its first question,
            // such as an EDNS record.
            std::size_t size = question->end;
            // Other types, such as AAAA, get a success without records, which tells the resolver
            // that the name exists but has no such address.
            if (answer == Answer::Loopback && question->type == type_a &&
                size + sizeof loopback_record <= sizeof query) {
                query[7] = 1;
                std::memcpy(query + size, loopback_record, sizeof loopback_record);
                size += sizeof loopback_record;
            }
            ::sendto(socket, query, size, 0, reinterpret_cast<sockaddr*>(&from), from_size);
        }
    }
};

error::Result<std::unique_ptr<NameServer>> NameServer::start(Answer answer) {
    auto state = std::make_unique<State>();
    state->answer = answer;
    state->socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (state->socket < 0 || ::pipe2(state->stop, O_CLOEXEC) != 0)
        return error::fail(std::string("name server: ") + std::strerror(errno));
    // Port 53 is the only one a resolv.conf can name, so each server takes an address of its
    // own, away from any other test's.
    std::mt19937 pick(std::random_device{}());
    for (int attempt = 0; attempt < 50; ++attempt) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(53);
        address.sin_addr.s_addr = htonl(0x7f350000u | (pick() & 0xffffu) | 1u);
        if (::bind(state->socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            char text[INET_ADDRSTRLEN];
            state->address = ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
            // The State keeps its heap address when the unique_ptr moves into the NameServer, so
            // this pointer stays valid.
            State* serving = state.get();
            state->thread = std::thread([serving] { serving->serve(); });
            return std::unique_ptr<NameServer>(new NameServer(std::move(state)));
        }
        // Another address helps only when this one is taken; other errors, such as lacking the
        // right to bind port 53, end the search.
        if (errno != EADDRINUSE)
            break;
    }
    return error::fail(std::string("name server: bind: ") + std::strerror(errno));
}

NameServer::NameServer(std::unique_ptr<State> state) : state_(std::move(state)) {}

NameServer::~NameServer() {
    if (::write(state_->stop[1], "x", 1) != 1)
        ::shutdown(state_->socket, SHUT_RDWR);
    // The thread must be gone before state_ is destroyed, as it still uses the descriptors and the
    // question list.
    state_->thread.join();
}

std::string NameServer::address() const {
    return state_->address;
}

std::vector<std::string> NameServer::questions() const {
    std::lock_guard held(state_->lock);
    return state_->questions;
}

} // namespace peer

/*
 * Tests the scripted peer over real loopback sockets, with a small blocking client that sends
 * prepared text and reads back exact bytes. Each test starts a peer with its own script, plays the
 * requests and compares both what the client received and what the peer recorded. Waits have
 * limits, so a peer that does not answer leads to a failed check instead of a hang.
 */
#include "peer/scripted_peer.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class Socket {
public:
    explicit Socket(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~Socket() { ::close(fd_); }

    void send(std::string_view text) {
        // Expects one call to take the whole text, which suits the short requests used here.
        ASSERT_EQ(::send(fd_, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size()));
    }
    // Reads until `count` bytes arrived, the peer closed, or two seconds passed.
    std::string receive(std::size_t count) {
        std::string got;
        char buffer[4096];
        pollfd p{fd_, POLLIN, 0};
        // The two seconds start anew with each piece that arrives.
        while (got.size() < count && ::poll(&p, 1, 2000) == 1) {
            // Never reads beyond `count`, so later bytes stay in the socket for the next call.
            auto n = ::recv(fd_, buffer, std::min(sizeof buffer, count - got.size()), 0);
            if (n <= 0)
                break;
            got.append(buffer, std::size_t(n));
        }
        return got;
    }

private:
    int fd_;
};

std::unique_ptr<peer::ScriptedPeer> start(peer::Responder responder) {
    auto started = peer::ScriptedPeer::start(std::move(responder));
    EXPECT_TRUE(started) << started.error().message;
    return std::move(started).value();
}

// The body is exactly 40 bytes long; a change to it needs a new Content-Length, or the peer would
// wait for more bytes or take the surplus for the next request. The escaped quote in "method"
// exercises the string scan of json_member.
constexpr std::string_view post = "POST /a?b HTTP/1.1\r\nHost: x\r\nContent-Length: 40\r\n\r\n"
                                  R"({"jsonrpc":"2.0","id":7,"method":"m\"x"})";

TEST(ScriptedPeer, AnswersInScriptOrderOnOneKeptConnection) {
    // Two steps for three requests, to show that the last one repeats.
    auto peer = start(peer::sequence({peer::echo_result("[1]"), peer::with(peer::raw("bye"))}));
    Socket client(peer->port());
    client.send(post);
    std::string answer = R"({"jsonrpc":"2.0","id":7,"result":[1]})";
    std::string expected = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                           "Content-Length: " +
                           std::to_string(answer.size()) + "\r\n\r\n" + answer;
    EXPECT_EQ(client.receive(expected.size()), expected);
    client.send(post);
    EXPECT_EQ(client.receive(3), "bye");
    client.send(post);
    EXPECT_EQ(client.receive(3), "bye") << "the last step repeats";

    ASSERT_TRUE(peer->wait_for_requests(3, 2s));
    auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 3u);
    const auto& first = requests[0];
    EXPECT_EQ(first.head, post.substr(0, post.find("\r\n\r\n") + 4));
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.target, "/a?b");
    EXPECT_EQ(first.version, "HTTP/1.1");
    // The header was sent as "Host", so this also checks that case is ignored.
    EXPECT_EQ(first.header("HOST"), "x");
    EXPECT_EQ(first.body, post.substr(post.find('{')));
    EXPECT_EQ(first.json_member("method"), R"("m\"x")");
    EXPECT_EQ(first.id_json(), "7");
    EXPECT_EQ(requests[2].connection, 0u);
    EXPECT_EQ(peer->connections(), 1u);
}

TEST(ScriptedPeer, CountsConnectionsAndStopsWhileSilent) {
    auto peer = start(peer::sequence({peer::with(peer::close()), peer::with(peer::silence())}));
    Socket first(peer->port());
    first.send(post);
    // Asks for one byte, so an empty result shows that the connection ended without any.
    EXPECT_EQ(first.receive(1), "") << "closed without an answer";
    Socket second(peer->port());
    second.send(post);
    // No reply will announce the second request, and requests()[1] exists only once it is logged.
    ASSERT_TRUE(peer->wait_for_requests(2, 2s));
    EXPECT_EQ(peer->requests()[1].connection, 1u);
    EXPECT_EQ(peer->connections(), 2u);
    auto begin = std::chrono::steady_clock::now();
    // Runs the destructor, which must wake the worker that holds the silent connection; the time
    // limit fails the test if that is slow.
    peer.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    EXPECT_EQ(second.receive(1), "");
}

TEST(ScriptedPeer, GrowingBodyIsChunked) {
    // One more than a full chunk's worth: 70000 bytes take a chunk of 65536 and a chunk of 4464.
    auto peer = start(peer::sequence({peer::with(peer::growing(70000))}));
    Socket client(peer->port());
    client.send(post);
    // More than the peer sends, so the read goes on until the peer closes, which a growing reply
    // does at its end.
    auto got = client.receive(200000);
    auto body = got.substr(got.find("\r\n\r\n") + 4);
    EXPECT_TRUE(got.starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_NE(got.find("Transfer-Encoding: chunked\r\n"), std::string::npos);
    EXPECT_TRUE(body.starts_with("10000\r\n[")) << body.substr(0, 10);
    EXPECT_TRUE(body.ends_with("]\r\n0\r\n\r\n"));
    // The string holds just the framing, 22 bytes: two size lines, the line end after each chunk
    // and the closing zero chunk. The body is thus 70022 bytes.
    EXPECT_EQ(body.size(), 70000 + std::string("10000\r\n\r\n1170\r\n\r\n0\r\n\r\n").size());
}

} // namespace

/*
 * Scripts a loopback peer with raw HTTP replies, posts to it through the run-time, and compares
 * both the result and what the peer counted. The caller's side shows in the status, body or error;
 * the peer's connection and request counts show reuse and redirects, which the result alone would
 * hide. Replies are taken in the order they are scripted, so the order of the posts matters. Size
 * tests sit one byte either side of a limit, and timing tests bound the elapsed time.
 */
#include "http/runtime.h"

#include "peer/loopback_peer.h"
#include "peer/runtime_exchange.h"

#include <chrono>
#include <gtest/gtest.h>

// What every backend of the run-time does, checked against the one that is built.
namespace {

using namespace std::chrono_literals;
using error::Error;
using peer::LoopbackPeer;
using peer::mib10;
using peer::ok;
using peer::request_to;

// Adds nothing to the shared fixture; it gives the suite its name.
class Contract : public peer::RuntimeExchange {};

TEST_F(Contract, KeepsTheConnectionForLaterExchanges) {
    LoopbackPeer peer({ok("[1]")});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(post(request_to(peer.port())));
    // One connection proves reuse only together with the three requests counted next.
    EXPECT_EQ(peer.connections(), 1u);
    EXPECT_EQ(peer.requests().size(), 3u);
}

// The 500 announces 20 MiB and sends none of it. The post must therefore end at the head, and the
// status must win over the size limit.
TEST_F(Contract, RejectedStatusComesBackWithoutItsBodyAndIsNotFollowed) {
    LoopbackPeer peer({
        {"HTTP/1.1 301 Moved Permanently\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n"},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 20971520\r\n\r\n"},
    });
    auto moved = post(request_to(peer.port()));
    ASSERT_TRUE(moved) << moved.error().message;
    EXPECT_EQ(moved->status, 301);
    EXPECT_EQ(moved->body, "");
    auto failed = post(request_to(peer.port()));
    ASSERT_TRUE(failed) << failed.error().message;
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(peer.requests().size(), 2u) << "the redirection was not followed";
}

TEST_F(Contract, BodiesAboveTheLimitAreRefused) {
    const Error too_big{"The HTTP message was too big", {}};
    // Announced one byte too many, and then nothing: only the announcement can end it in time.
    LoopbackPeer announced({{"HTTP/1.1 200 OK\r\nContent-Length: 10485761\r\n\r\n"}});
    auto begin = std::chrono::steady_clock::now();
    expect_failure(post(request_to(announced.port())), too_big);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);

    // 1000 bytes are 3e8 in hexadecimal, the chunk's size line. Chunked framing announces no
    // total, so the limit has to act on the bytes as they arrive: 999 refuses them, 1000 lets them
    // through.
    std::string chunk(1000, ' ');
    LoopbackPeer chunked({{"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + chunk +
                           "\r\n0\r\n\r\n"}});
    auto request = request_to(chunked.port());
    request.max_response_body = 999;
    expect_failure(post(request), too_big);
    request.max_response_body = 1000;
    auto exact = post(request);
    ASSERT_TRUE(exact) << exact.error().message;
    EXPECT_EQ(exact->body, chunk);
}

TEST_F(Contract, BodyOfExactlyTheLimitIsRead) {
    // The request keeps its default body limit, so this pins the default from below, as the
    // announcement of 10485761 bytes pins it from above.
    std::string body(mib10, ' ');
    body.front() = '[';
    body.back() = ']';
    LoopbackPeer peer({ok(body)});
    http::Request request = request_to(peer.port());
    // Wine's loopback sockets move 10 MiB slowly on a loaded machine.
    request.time_limit = 60s;
    auto got = post(request);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(got->body.size(), mib10);
}

TEST_F(Contract, FirstPieceCheckDropsItsBytesAndCanEndTheExchange) {
    // The check drops the three bytes before the bracket from the first reply. The second has no
    // bracket, and the check's own error comes back unwrapped.
    LoopbackPeer peer({ok("  \n[1, 2]"), ok("nope")});
    auto request = request_to(peer.port());
    request.check_first_piece = peer::skip_to_bracket;
    auto whole = post(request);
    ASSERT_TRUE(whole) << whole.error().message;
    EXPECT_EQ(whole->body, "[1, 2]");
    expect_failure(post(request), {"first piece: \"nope\"", {}});
}

TEST_F(Contract, BodySinkHearsTheLengthAndTakesThePieces) {
    struct Sink : http::BodySink {
        void announced(std::size_t length) override { this->length = length; }
        error::Result<void> take(std::string_view piece) override {
            taken += piece;
            return {};
        }
        std::size_t length = 0;
        std::string taken;
    } sink;
    LoopbackPeer peer({ok("[1, 2, 3]")});
    auto request = request_to(peer.port());
    request.body_sink = &sink;
    auto got = post(request);
    ASSERT_TRUE(got) << got.error().message;
    // A sink takes the body in place of the response, which stays empty.
    EXPECT_EQ(got->body, "");
    EXPECT_EQ(sink.length, 9u);
    EXPECT_EQ(sink.taken, "[1, 2, 3]");
}

TEST_F(Contract, BodyCutShortIsALostConnection) {
    // Nine of the hundred promised bytes arrive, which must not pass for a short but complete
    // body.
    LoopbackPeer peer({{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"result\"", true}});
    expect_failure(post(request_to(peer.port())),
                   {"client error (SendRequest)", {"connection closed before message completed"}});
}

TEST_F(Contract, AmbiguousFramingFailsAndDropsTheConnection) {
    // The six bytes sent fit one length and overrun the other, so nobody can tell where the next
    // response would begin. The second post must open a new connection.
    LoopbackPeer peer(
        {{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!"}, ok("[1]")});
    expect_failure(post(request_to(peer.port())),
                   {"client error (SendRequest)", {"conflicting Content-Length headers"}});
    ASSERT_TRUE(post(request_to(peer.port())));
    EXPECT_EQ(peer.connections(), 2u);
}

TEST_F(Contract, SilentServerRunsIntoTheTimeLimit) {
    LoopbackPeer peer({LoopbackPeer::Reply{.silent = true}});
    auto request = request_to(peer.port());
    request.time_limit = 1s;
    auto begin = std::chrono::steady_clock::now();
    expect_failure(post(request), {"Request timeout", {}});
    auto took = std::chrono::steady_clock::now() - begin;
    // The lower bound shows that the limit ended the call, not some earlier failure; it leaves 100
    // ms for coarse timers.
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 5s);
}

} // namespace

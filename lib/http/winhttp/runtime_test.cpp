#include "http/runtime.h"

#include "console/console.h"
#include "peer/loopback_peer.h"
#include "peer/runtime_exchange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>
#include <winsock2.h>

namespace {

using namespace std::chrono_literals;
using error::Error;
using peer::LoopbackPeer;
using peer::ok;
using peer::request_to;
using testing::ElementsAre;

bool under_wine() {
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

class Exchange : public peer::RuntimeExchange {};

// The header lines of a request head, without the request line.
std::vector<std::string> header_lines(const std::string& head) {
    std::vector<std::string> lines;
    std::size_t at = head.find("\r\n") + 2;
    for (std::size_t end; (end = head.find("\r\n", at)) != std::string::npos && end > at;
         at = end + 2)
        lines.push_back(head.substr(at, end - at));
    return lines;
}

TEST_F(Exchange, SendsTheGivenHeadersInOrderAndNothingOfItsOwnButTheFraming) {
    LoopbackPeer peer({ok("[1]")});
    auto request = request_to(peer.port(), R"({"id":5})");
    request.target.path_and_query = "/p%41th?x=%7B1%7D&y";
    request.headers.push_back("authorization: Basic dTpw");
    auto got = post(request);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "[1]");
    EXPECT_EQ(got->protocol, http::Protocol::Http1_1);

    auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].head.starts_with("POST /p%41th?x=%7B1%7D&y HTTP/1.1\r\n"))
        << requests[0].head;
    EXPECT_EQ(requests[0].body, R"({"id":5})");
    std::vector<std::string> ours, framing;
    for (auto& line : header_lines(requests[0].head))
        (line.starts_with("content-type") || line.starts_with("accept") ||
                 line.starts_with("authorization")
             ? ours
             : framing)
            .push_back(line);
    EXPECT_THAT(ours, ElementsAre("content-type: application/json", "accept: application/json",
                                  "authorization: Basic dTpw"));
    // WinHTTP's own Connection header only restates HTTP/1.1's keep-alive.
    EXPECT_THAT(framing,
                testing::UnorderedElementsAre("Host: 127.0.0.1:" + std::to_string(peer.port()),
                                              "Content-Length: 8", "Connection: Keep-Alive"));
}

// What follows the announced length is no part of the body, and the connection that carried
// it is not used again. Wine's WinHTTP drops those bytes with the request and pools the
// connection for the whole process, where closing the session does not reach it.
TEST_F(Exchange, BodyEndsAtItsAnnouncedLength) {
    LoopbackPeer peer(
        {{"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n[1,2]{\"more\":1}"}, ok("[3]")});
    auto got = post(request_to(peer.port()));
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(got->body, "[1,2]");
    got = post(request_to(peer.port()));
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(got->body, "[3]");
    EXPECT_EQ(peer.connections(), under_wine() ? 1u : 2u);
}

// Wine's WinHTTP hands over the chunks' data without their framing and ends the body at the
// end of the connection, wherever it comes, as it would after the last chunk: what it lets
// through cannot tell a body cut short from a whole one. On Windows this holds its WinHTTP
// to failing the read.
TEST_F(Exchange, ChunkedBodyCutShortIsALostConnection) {
    if (under_wine())
        GTEST_SKIP() << "Wine's WinHTTP ends a chunked body cut short as if it were complete";
    const std::string head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (std::string body : {"10\r\n{\"a\"", "5\r\n[1,2]\r\n", "zz\r\n[1,2]\r\n0\r\n\r\n"}) {
        SCOPED_TRACE(body);
        LoopbackPeer peer({{head + body, true}});
        expect_failure(
            post(request_to(peer.port())),
            {"client error (SendRequest)", {"connection closed before message completed"}});
    }
}

// Wine's WinHTTP fails on a 100 as on a head it cannot parse, and hands a 102 or 103 over as
// the final answer; it refuses to receive another answer on the same request.
TEST_F(Exchange, InterimAnswersArePassedOver) {
    if (under_wine())
        GTEST_SKIP() << "Wine's WinHTTP fails on 100 Continue and gives 103 as the final answer";
    LoopbackPeer peer({{"HTTP/1.1 100 Continue\r\n\r\n"
                        "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n"
                        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"}});
    auto got = post(request_to(peer.port()));
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "{}");
}

// A header line whose name Wine's WinHTTP refuses ends its head there, and the rest of the
// head comes as the body, answer and all. Such a name is no token, so the head is refused
// whether WinHTTP stopped there or read on; the Linux program reads on past it.
TEST_F(Exchange, HeaderLineIsNeverTheBody) {
    const std::string answer = R"({"jsonrpc":"2.0","id":0,"result":{"peer_id":"FROM-A-HEADER"}})";
    for (std::string name : {"A B", "A/B"}) {
        SCOPED_TRACE(name);
        LoopbackPeer peer({{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n" + name + ": c\r\n" + answer +
                            "\r\n\r\n{}"}});
        auto got = post(request_to(peer.port()));
        ASSERT_FALSE(got) << got->body;
        EXPECT_EQ(got.error().message, "client error (SendRequest)");
    }
}

// Windows' WinHTTP reads port 0 as the scheme's default port; nothing else may answer for it.
// Windows' connect refuses port 0 with WSAEADDRNOTAVAIL (by its documentation, not measured
// here); under Wine, Linux's refusal comes through as WSAECONNREFUSED.
TEST_F(Exchange, NothingListensOnPortZero) {
    LoopbackPeer default_port({ok("[1]")}, 80);
    if (default_port.port() == 0)
        GTEST_SKIP() << "port 80 is taken, or cannot be had without privileges";
    expect_failure(post(request_to(0)),
                   {"client error (Connect)",
                    {"tcp connect error", console::system_error_text(
                                              under_wine() ? WSAECONNREFUSED : WSAEADDRNOTAVAIL)}});
    EXPECT_EQ(default_port.connections(), 0u);
}

// Bytes that come on a pooled connection while no exchange waits are no answer to the next
// request. Wine's WinHTTP reads them as the next answer: it reuses a connection with input
// waiting, and closing the request or the session does not reach its pool. WinHTTP gives the
// program no view of a pooled connection, so there is nothing to check it by.
TEST_F(Exchange, BytesOnAnIdleConnectionAreNoAnswer) {
    if (under_wine())
        GTEST_SKIP() << "Wine's WinHTTP takes input waiting on a pooled connection as the answer";
    for (std::string unasked :
         {std::string("HTTP/1.1 408 Request Timeout\r\nContent-Length: 0\r\n\r\n"),
          std::string("\n"), ok("[9]").bytes}) {
        SCOPED_TRACE(unasked);
        LoopbackPeer peer({{.bytes = ok("[1]").bytes, .unasked = unasked}, ok("[2]")});
        ASSERT_TRUE(post(request_to(peer.port())));
        std::this_thread::sleep_for(500ms);
        auto got = post(request_to(peer.port()));
        ASSERT_TRUE(got) << got.error().message;
        EXPECT_EQ(got->status, 200);
        EXPECT_EQ(got->body, "[2]");
    }
}

TEST_F(Exchange, NothingListening) {
    std::uint16_t port;
    {
        LoopbackPeer closed({ok("")});
        port = closed.port();
    }
    expect_failure(post(request_to(port)),
                   {"client error (Connect)",
                    {"tcp connect error", console::system_error_text(WSAECONNREFUSED)}});
}

TEST_F(Exchange, HostNameWithoutAddress) {
    auto request = request_to(9944);
    // The resolver refuses a label longer than 63 characters without asking a name server.
    request.target.host = std::string(64, 'a') + ".invalid";
    expect_failure(post(request), {"client error (Connect)",
                                   {"dns error", console::system_message(WSAHOST_NOT_FOUND)}});
}

TEST_F(Exchange, IdleDeadlineFollowsTheLastExchange) {
    LoopbackPeer peer({ok("[1]")});
    EXPECT_EQ(runtime->idle_deadline(), std::nullopt) << "nothing pooled yet";
    ASSERT_TRUE(post(request_to(peer.port())));
    auto deadline = runtime->idle_deadline();
    ASSERT_TRUE(deadline);
    EXPECT_GT(*deadline, http::Runtime::Clock::now() + 89s);
    runtime->drop_idle_connections();
    EXPECT_EQ(runtime->idle_deadline(), deadline) << "not due yet";

    auto request = request_to(peer.port());
    request.idle_limit = 0s;
    ASSERT_TRUE(post(request));
    runtime->drop_idle_connections();
    EXPECT_EQ(runtime->idle_deadline(), std::nullopt);
    ASSERT_TRUE(post(request_to(peer.port())));
    if (under_wine())
        GTEST_SKIP() << "Wine's WinHTTP pools connections for the whole process, not per session: "
                        "closing the session leaves them to Wine's own 30 s limit";
    EXPECT_EQ(peer.connections(), 2u) << "the dropped connection was not used again";
}

} // namespace

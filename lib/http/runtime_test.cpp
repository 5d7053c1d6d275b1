#include "http/runtime.h"

#include "peer/closed_port.h"
#include "peer/h2_server.h"
#include "peer/scoped_env.h"
#include "peer/scripted_peer.h"

#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using error::Error;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::size_t mib10 = 10 * 1024 * 1024;

std::unique_ptr<http::Runtime> make_runtime() {
    auto runtime = http::Runtime::create();
    EXPECT_TRUE(runtime) << runtime.error().message;
    return std::move(runtime).value();
}

std::unique_ptr<peer::ScriptedPeer> start_peer(std::vector<peer::Step> steps) {
    auto started = peer::ScriptedPeer::start(peer::sequence(std::move(steps)));
    EXPECT_TRUE(started) << started.error().message;
    return std::move(started).value();
}

http::Request request_to(std::string url, std::string body = "{}") {
    http::Request request;
    request.url = std::move(url);
    request.headers = {"content-type: application/json", "accept: application/json"};
    request.body = std::move(body);
    request.time_limit = 10s;
    return request;
}

class Exchange : public testing::Test {
protected:
    error::Result<http::Response> post(http::Request request) {
        return runtime->post(std::move(request));
    }
    void expect_failure(const error::Result<http::Response>& got, const Error& expected) {
        ASSERT_FALSE(got) << "status " << got->status << " body " << got->body.substr(0, 100);
        EXPECT_EQ(got.error(), expected);
    }

    std::unique_ptr<http::Runtime> runtime = make_runtime();
};

TEST_F(Exchange, SendsOnlyTheGivenHeadersAndTheFraming) {
    auto peer = start_peer({peer::echo_result("1")});
    auto got = post(request_to(peer->url("/path?x=1"), R"({"id":5})"));
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, R"({"jsonrpc":"2.0","id":5,"result":1})");
    EXPECT_EQ(got->protocol, http::Protocol::Http1_1);

    auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].head, "POST /path?x=1 HTTP/1.1\r\n"
                                "Host: 127.0.0.1:" +
                                    std::to_string(peer->port()) +
                                    "\r\n"
                                    "content-type: application/json\r\n"
                                    "accept: application/json\r\n"
                                    "Content-Length: 8\r\n\r\n");
    EXPECT_EQ(requests[0].body, R"({"id":5})");
}

TEST_F(Exchange, LargeBodyGoesWithoutExpect) {
    auto peer = start_peer({peer::echo_result("1")});
    std::string body(3 * 1024 * 1024, 'x');
    ASSERT_TRUE(post(request_to(peer->url(), body)));
    auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 1u);
    std::vector<std::string> names;
    for (const auto& h : requests[0].headers)
        names.push_back(h.name);
    EXPECT_THAT(names, ElementsAre("Host", "content-type", "accept", "Content-Length"));
    EXPECT_EQ(requests[0].body, body);
}

TEST_F(Exchange, KeepsTheConnectionForLaterExchanges) {
    auto peer = start_peer({peer::echo_result("1")});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(post(request_to(peer->url())));
    EXPECT_EQ(peer->connections(), 1u);
    EXPECT_EQ(peer->requests().size(), 3u);
}

TEST_F(Exchange, DropsConnectionsIdleBeyondTheLimit) {
    auto peer = start_peer({peer::echo_result("1")});
    auto request = request_to(peer->url());
    request.idle_limit = 1s;
    ASSERT_TRUE(post(request));
    std::this_thread::sleep_for(2100ms); // libcurl counts idle time in whole seconds
    ASSERT_TRUE(post(request));
    EXPECT_EQ(peer->connections(), 2u);
}

TEST_F(Exchange, BodyOfARejectedStatusIsNotRead) {
    auto peer = start_peer({
        peer::with(peer::raw("HTTP/1.1 301 Moved Permanently\r\nLocation: /elsewhere\r\n"
                             "Content-Length: 0\r\n\r\n")),
        // An oversized body behind a rejected status is never looked at.
        peer::with(peer::raw("HTTP/1.1 500 Internal Server Error\r\n"
                             "Content-Length: 20971520\r\n\r\n")),
    });
    auto moved = post(request_to(peer->url()));
    ASSERT_TRUE(moved) << moved.error().message;
    EXPECT_EQ(moved->status, 301);
    EXPECT_EQ(moved->body, "");
    auto failed = post(request_to(peer->url()));
    ASSERT_TRUE(failed) << failed.error().message;
    EXPECT_EQ(failed->status, 500);
    EXPECT_EQ(peer->requests().size(), 2u) << "the redirection was not followed";
    EXPECT_EQ(peer->connections(), 1u) << "the bodiless 301 left its connection in the pool";
}

TEST_F(Exchange, AnnouncedBodyAboveTheLimitIsRefusedBeforeReading) {
    // The peer announces one byte too many and then sends nothing: only the announcement can
    // end the exchange before the time limit.
    auto peer =
        start_peer({peer::with(peer::raw("HTTP/1.1 200 OK\r\nContent-Length: 10485761\r\n\r\n"))});
    auto begin = std::chrono::steady_clock::now();
    expect_failure(post(request_to(peer->url())), {"The HTTP message was too big", {}});
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
}

TEST_F(Exchange, BodyOfExactlyTheLimitIsRead) {
    std::string body(mib10, ' ');
    body.front() = '[';
    body.back() = ']';
    auto peer = start_peer({peer::with(peer::json(body)), peer::with(peer::growing(mib10))});
    auto announced = post(request_to(peer->url()));
    ASSERT_TRUE(announced) << announced.error().message;
    EXPECT_EQ(announced->body.size(), mib10);
    auto chunked = post(request_to(peer->url()));
    ASSERT_TRUE(chunked) << chunked.error().message;
    EXPECT_EQ(chunked->body, body);
}

TEST_F(Exchange, ChunkedBodyGrowingPastTheLimitIsCut) {
    auto peer = start_peer({peer::with(peer::growing(mib10 + 1))});
    expect_failure(post(request_to(peer->url())), {"The HTTP message was too big", {}});

    auto small = start_peer({peer::with(peer::growing(1000))});
    auto request = request_to(small->url());
    request.max_response_body = 999;
    expect_failure(post(request), {"The HTTP message was too big", {}});
}

TEST_F(Exchange, FirstPieceCheckSeesOnlyTheFirstPiece) {
    constexpr std::string_view head = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n";
    auto peer = start_peer({
        peer::with(peer::json("  \n[1, 2]")),
        peer::with(peer::drip(std::string(head) + "  \n[1, 2]", head.size() + 1, 100ms)),
    });
    auto request = request_to(peer->url());
    request.check_first_piece = [](std::string_view piece) -> error::Result<std::size_t> {
        if (piece.find('[') == std::string_view::npos)
            return error::fail("first piece: \"" + std::string(piece) + "\"");
        return piece.find('[');
    };
    auto whole = post(request);
    ASSERT_TRUE(whole) << whole.error().message;
    EXPECT_EQ(whole->body, "[1, 2]") << "the blanks the check dropped are gone";
    expect_failure(post(request), {"first piece: \" \"", {}});
}

TEST_F(Exchange, ConnectionLostDuringTheExchange) {
    const Error lost{"client error (SendRequest)", {"connection closed before message completed"}};
    struct Case {
        std::string_view name;
        peer::Reply reply;
    };
    const Case cases[] = {
        {"closed without an answer", peer::close()},
        {"closed within the head", peer::raw("HTTP/1.1 200 OK\r\nContent-Le", true)},
        {"closed within the body",
         peer::raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"result\"", true)},
        {"closed within a chunk",
         peer::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n{\"a\"", true)},
    };
    for (const auto& c : cases) {
        auto peer = start_peer({peer::with(c.reply)});
        SCOPED_TRACE(c.name);
        expect_failure(post(request_to(peer->url())), lost);
    }
}

TEST_F(Exchange, BrokenAnswerGetsTheHttpLayersDescription) {
    auto peer = start_peer({peer::with(peer::raw("SMTP ready\r\n\r\n", true))});
    auto got = post(request_to(peer->url()));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "client error (SendRequest)");
    ASSERT_EQ(got.error().causes.size(), 1u);
    EXPECT_FALSE(got.error().causes[0].empty());
}

TEST_F(Exchange, RequestIsNotSentAgainWhenAReusedConnectionDies) {
    auto peer = start_peer({peer::echo_result("1"), peer::with(peer::close())});
    ASSERT_TRUE(post(request_to(peer->url())));
    expect_failure(post(request_to(peer->url())),
                   {"client error (SendRequest)", {"connection closed before message completed"}});
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(peer->requests().size(), 2u);
}

TEST_F(Exchange, NothingListening) {
    auto url = "http://127.0.0.1:" + std::to_string(peer::closed_port()) + "/";
    expect_failure(
        post(request_to(url)),
        {"client error (Connect)", {"tcp connect error", "Connection refused (os error 111)"}});
}

TEST_F(Exchange, HostNameWithoutAddress) {
    // A label longer than 63 characters is refused by the resolver itself, without asking a
    // name server.
    auto url = "http://" + std::string(64, 'a') + ".invalid:9944/";
    expect_failure(post(request_to(url)),
                   {"client error (Connect)", {"dns error", "Name or service not known"}});
}

TEST_F(Exchange, SilentServerRunsIntoTheTimeLimit) {
    auto peer = start_peer({peer::with(peer::silence())});
    auto request = request_to(peer->url());
    request.time_limit = 1s;
    auto begin = std::chrono::steady_clock::now();
    expect_failure(post(request), {"Request timeout", {}});
    auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 5s);
}

TEST_F(Exchange, DripsWithinTheLimitAreRead) {
    auto peer = start_peer({peer::with(
        peer::drip(std::string("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n[42]"), 5, 20ms))});
    auto got = post(request_to(peer->url()));
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(got->body, "[42]");
}

TEST_F(Exchange, ProxySettingsOfTheEnvironmentAreIgnored) {
    auto proxy = "http://127.0.0.1:" + std::to_string(peer::closed_port());
    peer::ScopedEnv http_proxy("http_proxy", proxy), all_proxy("ALL_PROXY", proxy),
        upper("HTTP_PROXY", proxy);
    auto peer = start_peer({peer::echo_result("1")});
    auto got = post(request_to(peer->url()));
    ASSERT_TRUE(got) << got.error().message;
}

TEST_F(Exchange, IdleConnectionIsKeptUntilItsLimitThenClosedCleanly) {
    auto peer = start_peer({peer::echo_result("1")});
    EXPECT_EQ(runtime->idle_deadline(), std::nullopt) << "nothing pooled yet";
    auto request = request_to(peer->url());
    request.idle_limit = 90s;
    ASSERT_TRUE(post(request));
    auto deadline = runtime->idle_deadline();
    ASSERT_TRUE(deadline);
    EXPECT_GT(*deadline, http::Runtime::Clock::now() + 89s);
    runtime->drop_idle_connections();
    ASSERT_TRUE(post(request));
    EXPECT_EQ(peer->connections(), 1u) << "not due yet: the connection was reused";

    request.idle_limit = 0s;
    ASSERT_TRUE(post(request));
    runtime->drop_idle_connections();
    EXPECT_EQ(runtime->idle_deadline(), std::nullopt);
    for (int i = 0; i < 100 && peer->ends().clean == 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(peer->ends().clean, 1u);
    EXPECT_EQ(peer->ends().reset, 0u);
    ASSERT_TRUE(post(request_to(peer->url())));
    EXPECT_EQ(peer->connections(), 2u);
}

// A server may write to an idle connection (a notice before it closes it); closing over
// those unread bytes must not turn into a reset.
TEST_F(Exchange, PooledConnectionWithUnreadBytesIsClosedWithoutAReset) {
    std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                         "Content-Length: 2\r\n\r\n{}";
    auto peer = start_peer(
        {peer::with(peer::drip(answer + "HTTP/1.1 408 Request Timeout\r\n\r\n", answer.size(), 20ms))});
    ASSERT_TRUE(post(request_to(peer->url())));
    std::this_thread::sleep_for(100ms);
    runtime.reset();
    for (int i = 0; i < 100 && peer->ends().clean + peer->ends().reset == 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(peer->ends().clean, 1u);
    EXPECT_EQ(peer->ends().reset, 0u);
}

class Tls : public Exchange {
protected:
    void SetUp() override {
        if (!peer::H2Server::available())
            GTEST_SKIP() << "nghttpd or openssl is not installed";
        auto started = peer::H2Server::start(R"({"jsonrpc":"2.0","id":0,"result":true})");
        ASSERT_TRUE(started) << started.error().message;
        server = std::move(started).value();
    }
    std::unique_ptr<peer::H2Server> server;
};

TEST_F(Tls, TrustedServerSpeaksHttp2) {
    peer::ScopedEnv trust("SSL_CERT_FILE", server->ca_file());
    auto got = post(request_to(server->url()));
    ASSERT_TRUE(got) << got.error().message << " / "
                     << (got.error().causes.empty() ? "" : got.error().causes[0]);
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->protocol, http::Protocol::Http2);
    EXPECT_EQ(got->body, R"({"jsonrpc":"2.0","id":0,"result":true})");
}

TEST_F(Tls, CertificateOfAnUnknownAuthorityIsRefused) {
    auto got = post(request_to(server->url()));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "client error (Connect)");
    ASSERT_EQ(got.error().causes.size(), 1u);
    EXPECT_THAT(got.error().causes[0], HasSubstr("certificate"));
}

TEST_F(Tls, HostNameMustMatchTheCertificate) {
    auto started = peer::H2Server::start("{}", "DNS:localhost");
    ASSERT_TRUE(started) << started.error().message;
    auto& localhost_only = **started;
    peer::ScopedEnv trust("SSL_CERT_FILE", localhost_only.ca_file());
    ASSERT_TRUE(post(request_to("https://localhost:" + std::to_string(localhost_only.port()))));
    auto got = post(request_to(localhost_only.url()));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "client error (Connect)");
    ASSERT_EQ(got.error().causes.size(), 1u);
    EXPECT_THAT(got.error().causes[0], HasSubstr("127.0.0.1"));
}

TEST(Runtime, FailureNamesTheSystemError) {
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    for (int fd; (fd = ::dup(0)) >= 0;)
        taken.push_back(fd);
    auto runtime = http::Runtime::create();
    for (int fd : taken)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_FALSE(runtime);
    EXPECT_EQ(runtime.error(),
              (Error{"Failed building the Runtime", {"Too many open files (os error 24)"}}));
}

} // namespace

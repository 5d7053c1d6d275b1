/*
 * Runs the run-time's exchanges over real sockets against servers on this machine and checks both
 * sides of them. A typical test scripts a peer's answers, posts requests through the fixture and
 * compares the result; then it asks the peer for the requests, connections and endings that it
 * saw, which show what the pool reused or closed. The TLS tests put an HTTP/2 server, and some a
 * recording relay, in the scripted peer's place. Tests whose tools or private system files cannot
 * be had are skipped.
 */
#include "http/runtime.h"

#include "peer/closed_port.h"
#include "peer/first_bytes.h"
#include "peer/h2_server.h"
#include "peer/name_server.h"
#include "peer/private_hosts.h"
#include "peer/relay.h"
#include "peer/runtime_exchange.h"
#include "peer/scoped_env.h"
#include "peer/scripted_peer.h"
#include "url/url.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using error::Error;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

using peer::mib10;

std::unique_ptr<peer::ScriptedPeer> start_peer(std::vector<peer::Step> steps) {
    auto started = peer::ScriptedPeer::start(peer::sequence(std::move(steps)));
    EXPECT_TRUE(started) << started.error().message;
    return std::move(started).value();
}

// The parts of a URL, as the client hands them over.
http::Target target_of(std::string_view url) {
    // The program's own parser splits the URL, so the tests can use hosts such as "a!b.test" that
    // libcurl's parser refuses.
    auto parsed = url::parse(url);
    EXPECT_TRUE(parsed) << url;
    return {.tls = parsed->scheme == "https",
            .host = parsed->host.value_or(""),
            .port = parsed->port_or_default().value_or(0),
            .path_and_query = parsed->path_and_query()};
}

class Exchange : public peer::RuntimeExchange {};

// The default body is 2 bytes long, which the Content-Length in the expected head of
// RefusedHostIsReachedUnderItsOwnName relies on.
http::Request request_to(std::string_view url, std::string body = "{}") {
    return peer::request_to(target_of(url), std::move(body));
}

// The whole head is compared, order and letter case included, so a header that libcurl adds by
// itself, such as its own Accept, fails the test. The body {"id":5} is 8 bytes long, hence
// Content-Length: 8, and the peer's answer carries the same id.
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

// libcurl by default announces a large HTTP/1.1 upload with "Expect: 100-continue" and holds the
// body back for the server's word. The 3 MiB here are enough to bring that on; the names must be
// the same four as for a small body.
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

// Nothing calls drop_idle_connections here: the second exchange itself has to pass over the old
// connection. After 2.1 seconds the idle time counts as 2 whole seconds, which is beyond the limit
// of 1; after 1.9 it would still count as 1.
TEST_F(Exchange, DropsConnectionsIdleBeyondTheLimit) {
    auto peer = start_peer({peer::echo_result("1")});
    auto request = request_to(peer->url());
    request.idle_limit = 1s;
    ASSERT_TRUE(post(request));
    std::this_thread::sleep_for(2100ms); // libcurl counts idle time in whole seconds
    ASSERT_TRUE(post(request));
    EXPECT_EQ(peer->connections(), 2u);
}

// The 500 announces 20971520 bytes, 20 MiB, and sends none: if its body were looked at, the
// exchange would fail as too big or wait for the bytes instead of returning the status.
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
    // The peer's growing body of the same size has to match this one byte for byte: a bracket,
    // blanks, a bracket. The first exchange tests the limit against an announced length, the
    // second against the running count alone, and in both a body of exactly the limit must pass.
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

    // The limit is the request's own: 1000 bytes against 999 fail just as the default limit plus
    // one does.
    auto small = start_peer({peer::with(peer::growing(1000))});
    auto request = request_to(small->url());
    request.max_response_body = 999;
    expect_failure(post(request), {"The HTTP message was too big", {}});
}

TEST_F(Exchange, FirstPieceCheckSeesOnlyTheFirstPiece) {
    constexpr std::string_view head = "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n";
    // The same 9 bytes arrive in two ways. Sent together, they lose the 3 blanks that the check
    // drops, which leaves "[1, 2]". Cut one byte into the body, they make the first piece a single
    // blank, and the check fails on it without being asked again about the bytes that follow.
    auto peer = start_peer({
        peer::with(peer::json("  \n[1, 2]")),
        peer::with(peer::drip(std::string(head) + "  \n[1, 2]", head.size() + 1, 100ms)),
    });
    auto request = request_to(peer->url());
    request.check_first_piece = peer::skip_to_bracket;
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
    // The replies stop with something still owed: a whole answer, the rest of a head, 91 of 100
    // announced bytes, or 12 of a chunk's 16 (hexadecimal 10). The caller gets the same error
    // wherever the answer broke off.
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

// libcurl by default repeats a request when a reused connection turns out to be dead. A repeated
// POST could take effect twice, so the loss must reach the caller instead. The first exchange puts
// the connection into the pool; the second is the one that the peer closes on.
TEST_F(Exchange, RequestIsNotSentAgainWhenAReusedConnectionDies) {
    auto peer = start_peer({peer::echo_result("1"), peer::with(peer::close())});
    ASSERT_TRUE(post(request_to(peer->url())));
    expect_failure(post(request_to(peer->url())),
                   {"client error (SendRequest)", {"connection closed before message completed"}});
    // Leaves time for a repeated request to reach the peer, which would make the count 3.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(peer->requests().size(), 2u);
}

TEST_F(Exchange, NothingListening) {
    // Port 0 is a valid port of a URL, and nothing can listen there.
    for (auto port : {peer::closed_port(), std::uint16_t{0}}) {
        SCOPED_TRACE(port);
        for (auto scheme : {"http://", "https://"})
            expect_failure(post(request_to(scheme + ("127.0.0.1:" + std::to_string(port)) + "/")),
                           {"client error (Connect)",
                            {"tcp connect error", "Connection refused (os error 111)"}});
    }
}

TEST_F(Exchange, HostNameWithoutAddress) {
    // A label longer than 63 characters is refused by the resolver itself, without asking a
    // name server.
    auto url = "http://" + std::string(64, 'a') + ".invalid:9944/";
    // This is getaddrinfo's text for an unknown name, passed on by look_up in place of libcurl's
    // account.
    expect_failure(post(request_to(url)),
                   {"client error (Connect)", {"dns error", "Name or service not known"}});
}

// A new connection to a host name takes one look-up; a pooled one none.
TEST_F(Exchange, HostNameIsLookedUpForEachNewConnection) {
    auto server = peer::NameServer::start(peer::NameServer::Answer::Loopback);
    ASSERT_TRUE(server) << server.error().message;
    auto peer = start_peer({peer::echo_result("1")});
    // Counts just this question, whatever else the resolver asks about the name during the same
    // look-up.
    auto asked = [&] {
        auto questions = (*server)->questions();
        return std::count(questions.begin(), questions.end(), "daemon.test 1");
    };
    auto ran = peer::with_resolver_conf("nameserver " + (*server)->address() + "\n", [&] {
        // The trailing dot keeps the name from any search domain of the machine's.
        auto request = request_to("http://daemon.test.:" + std::to_string(peer->port()) + "/");
        // The first exchange looks the name up and connects; the other two find the connection in
        // the pool.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(post(request));
        EXPECT_EQ(asked(), 1);
        // The limit of 0 makes the connection due as soon as this exchange ends, so the call below
        // closes it. The next exchange then needs a second connection and with it a second
        // look-up.
        request.idle_limit = 0s;
        ASSERT_TRUE(post(request));
        runtime->drop_idle_connections();
        ASSERT_TRUE(post(request));
        EXPECT_EQ(asked(), 2);
    });
    if (!ran)
        GTEST_SKIP() << ran.error().message;
    EXPECT_EQ(peer->connections(), 2u);
}

TEST_F(Exchange, DripsWithinTheLimitAreRead) {
    auto peer = start_peer({peer::with(
        peer::drip(std::string("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n[42]"), 5, 20ms))});
    auto got = post(request_to(peer->url()));
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(got->body, "[42]");
}

TEST_F(Exchange, ProxySettingsOfTheEnvironmentAreIgnored) {
    // Nothing listens at this proxy, so an exchange that went through it would end in a refused
    // connection.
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
    // The peer notices the end in its own time, so the test polls for up to about a second.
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
    // The cut at answer.size() sends the complete answer first and the 408 about 20 ms later, when
    // the connection is already idle.
    auto peer = start_peer({peer::with(
        peer::drip(answer + "HTTP/1.1 408 Request Timeout\r\n\r\n", answer.size(), 20ms))});
    ASSERT_TRUE(post(request_to(peer->url())));
    // Lets the 408 arrive, so that it lies unread in the socket when the run-time ends; the pool's
    // drain has to take it out before the close.
    std::this_thread::sleep_for(100ms);
    runtime.reset();
    for (int i = 0; i < 100 && peer->ends().clean + peer->ends().reset == 0; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(peer->ends().clean, 1u);
    EXPECT_EQ(peer->ends().reset, 0u);
}

// Bytes that a server writes on an idle connection after its answer was complete answer no
// request: the next exchange goes on a fresh connection, gets its own answer, and the stale
// connection ends without a reset.
TEST_F(Exchange, BytesWrittenOnAnIdleConnectionAreNoAnswer) {
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    struct Case {
        std::string_view name;
        std::string after;
        bool then_close;
    };
    // The first case also closes the connection afterwards, the second leaves a single stray byte
    // and the third a complete response, which would pass for the next answer if it were read.
    const Case cases[] = {
        {"a 408 before an idle close", "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n\r\n",
         true},
        {"a line feed outside the body's length", "\n", false},
        {"a whole response", "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n[stale]", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = peer::drip(answer + c.after, answer.size(), 20ms);
        reply.close_after = c.then_close;
        auto peer = start_peer({peer::with(reply), peer::echo_result("2")});
        auto first = post(request_to(peer->url()));
        ASSERT_TRUE(first) << first.error().message;
        EXPECT_EQ(first->body, "{}");
        std::this_thread::sleep_for(100ms);
        auto next = post(request_to(peer->url(), R"({"id":1})"));
        ASSERT_TRUE(next) << next.error().message;
        EXPECT_EQ(next->status, 200);
        EXPECT_EQ(next->body, R"({"jsonrpc":"2.0","id":1,"result":2})");
        EXPECT_EQ(peer->connections(), 2u);
        EXPECT_EQ(peer->ends().reset, 0u);
    }
}

// Trust in the server's certificate is left to the tests: those that want it point SSL_CERT_FILE
// at the server's authority, and CertificateOfAnUnknownAuthorityIsRefused relies on its absence.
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

// The end of the run-time ends its HTTP/2 connections as the protocol asks, not with a bare
// close that leaves the server guessing.
TEST_F(Tls, Http2ConnectionsEndWithGoaway) {
    peer::ScopedEnv trust("SSL_CERT_FILE", server->ca_file());
    ASSERT_TRUE(post(request_to(server->url())));
    EXPECT_THAT(server->frame_log(), Not(HasSubstr("recv GOAWAY")));
    runtime.reset();
    std::string log;
    for (int i = 0; i < 200 && !(log = server->frame_log()).contains("recv GOAWAY"); ++i)
        std::this_thread::sleep_for(10ms);
    // A GOAWAY frame's payload here is 8 bytes, the last stream's id and an error code; the 17
    // bytes that the pool sends are these and the 9 of the frame's header.
    EXPECT_THAT(log, HasSubstr("recv GOAWAY frame <length=8, flags=0x00, stream_id=0>"));
    EXPECT_THAT(log, HasSubstr("error_code=NO_ERROR"));
}

// The TLS records (type and length) in `bytes`, in order.
std::vector<std::pair<int, std::size_t>> tls_records(std::string_view bytes) {
    std::vector<std::pair<int, std::size_t>> records;
    // A record's header is 5 bytes: the type, two of version and two of length, high byte first.
    // The bytes 23, 3, 3, 0, 34 give (23, 34).
    while (bytes.size() >= 5) {
        // char may be signed; without the casts a length byte of 200 would turn negative.
        std::size_t length = std::size_t(std::uint8_t(bytes[3])) << 8 | std::uint8_t(bytes[4]);
        records.emplace_back(std::uint8_t(bytes[0]), length);
        // A last record that was cut short is still listed, and the minimum keeps the step within
        // the bytes left; fewer than 5 leftover bytes end the loop.
        bytes.remove_prefix(std::min(bytes.size(), 5 + length));
    }
    return records;
}

class Http2Ending : public Tls {
protected:
    void SetUp() override {
        Tls::SetUp();
        // A skip returns from Tls::SetUp alone, so without this check the code below would ask for
        // the port of a server that was not started.
        if (IsSkipped())
            return;
        auto started = peer::Relay::start(server->port());
        ASSERT_TRUE(started) << started.error().message;
        relay = std::move(started).value();
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(relay->port()) + "/"; }

    std::unique_ptr<peer::Relay> relay;
};

// The last two records the client sent. TLS 1.3 hides each record's type, but not its length:
// a GOAWAY frame (17 bytes) is sealed into 34, an alert (2 bytes) into 19.
TEST_F(Http2Ending, GoawayIsFollowedByTheClosingAlert) {
    peer::ScopedEnv trust("SSL_CERT_FILE", server->ca_file());
    ASSERT_TRUE(post(request_to(url())));
    runtime.reset();
    ASSERT_TRUE(relay->wait_for_ends(2s));
    auto records = tls_records(relay->client_bytes());
    ASSERT_GE(records.size(), 2u);
    records.erase(records.begin(), records.end() - 2);
    // TLS 1.3 adds a byte for the hidden type and a 16-byte tag: 17 + 1 + 16 = 34 and 2 + 1 + 16 =
    // 19. On the outside both records carry type 23, application data.
    EXPECT_THAT(records, ElementsAre(std::pair(23, 34u), std::pair(23, 19u)));
}

// Once the reset was read (here by the test, as any read of the connection would), a write
// meets a broken pipe, which raises SIGPIPE unless the write says otherwise, and SIGPIPE ends
// the process.
TEST_F(Http2Ending, PeerThatResetJustBeforeTheEndRaisesNoSignal) {
    peer::ScopedEnv trust("SSL_CERT_FILE", server->ca_file());
    ASSERT_TRUE(post(request_to(url())));
    int client = -1;
    // The test has no handle on the client's descriptor, so it looks through the process's open
    // ones for the socket whose far end is the relay's port. getpeername fails on files and
    // unconnected sockets, which passes over them.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        int fd = std::atoi(entry.path().filename().c_str());
        sockaddr_in peer_address{};
        socklen_t length = sizeof peer_address;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer_address), &length) == 0 &&
            peer_address.sin_family == AF_INET && ntohs(peer_address.sin_port) == relay->port())
            client = fd;
    }
    ASSERT_GE(client, 0) << "no connection to the relay";
    relay->reset_clients();
    std::this_thread::sleep_for(50ms);
    char byte;
    errno = 0;
    // A read reports ECONNRESET once and clears it, even with MSG_PEEK, so the next write meets
    // EPIPE and its signal.
    ssize_t got = ::recv(client, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    ASSERT_EQ(got, -1);
    ASSERT_EQ(errno, ECONNRESET) << "the reset did not arrive";

    // With SIGPIPE blocked, one that is raised stays pending for sigpending to find instead of
    // ending the test process.
    sigset_t pipe, saved, pending;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &pipe, &saved), 0);
    runtime.reset();
    sigpending(&pending);
    bool raised = sigismember(&pending, SIGPIPE);
    if (raised) {
        // Takes the pending signal without waiting; left there, it would be delivered as soon as
        // the old mask is back.
        timespec now{};
        sigtimedwait(&pipe, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    EXPECT_FALSE(raised);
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
    auto runtime = http::Runtime::create({});
    // The descriptors and the limit are given back before the first assertion on the result, which
    // returns from the test when it fails.
    for (int fd : taken)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_FALSE(runtime);
    // 24 is Linux's EMFILE; open_multi takes it from errno when libcurl cannot open its
    // descriptors.
    EXPECT_EQ(runtime.error(),
              (Error{"Failed building the Runtime", {"Too many open files (os error 24)"}}));
}

} // namespace

namespace {

// A header line in lines has to bring its own CR LF; the CR LF added after them is the blank line
// that ends the head.
std::string ok_with(std::string_view lines, std::string_view body) {
    return "HTTP/1.1 200 OK\r\n" + std::string(lines) + "\r\n" + std::string(body);
}

// Nothing here asks to switch protocols, so a 101 is a final answer, and one that leaves the
// connection speaking something else.
TEST_F(Exchange, SwitchingProtocolsIsARejectedAnswerThatEndsItsConnection) {
    // The two 101 answers use up a connection each. The third step sends two interim answers and
    // the final one over connection 3, where the fourth exchange finds it still usable: four
    // requests, three connections.
    auto peer = start_peer({
        peer::with(peer::raw("HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\n"
                             "Upgrade: websocket\r\n\r\n")),
        peer::with(peer::raw("HTTP/1.1 101 Switching Protocols\r\nContent-Length: 0\r\n\r\n")),
        peer::with(peer::raw("HTTP/1.1 100 Continue\r\n\r\n"
                             "HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n" +
                             ok_with("Content-Length: 2\r\n", "{}"))),
        peer::echo_result("1"),
    });
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 2; ++i) {
        auto switched = post(request_to(peer->url()));
        ASSERT_TRUE(switched) << switched.error().message;
        EXPECT_EQ(switched->status, 101);
        EXPECT_EQ(switched->body, "");
    }
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
    EXPECT_EQ(peer->connections(), 2u) << "neither 101 left its connection in the pool";

    auto after_interim = post(request_to(peer->url()));
    ASSERT_TRUE(after_interim) << after_interim.error().message;
    EXPECT_EQ(after_interim->status, 200);
    EXPECT_EQ(after_interim->body, "{}");
    ASSERT_TRUE(post(request_to(peer->url())));
    EXPECT_EQ(peer->connections(), 3u) << "interim answers keep the connection usable";
}

// A body that two readers could delimit differently ends the exchange as an HTTP failure, and
// its connection is not used again: what follows in it could be read as the next answer.
TEST_F(Exchange, AmbiguousFramingFailsAndDropsTheConnection) {
    const std::string invalid = "invalid Content-Length header";
    const std::string conflicting = "conflicting Content-Length headers";
    const std::string both = "Content-Length together with Transfer-Encoding";
    // libcurl refuses these itself, before the line reaches the header callback.
    const std::string libcurls_own = "Invalid Content-Length: value";
    const std::string chunked = "5\r\nhello\r\n0\r\n\r\n";
    struct Case {
        std::string_view name;
        std::string reply;
        std::string cause; // empty: read as "hello", and the connection stays in the pool
    };
    // In the first three rows "hello!" fits the length 6, so a reader that settled on it would see
    // nothing wrong. The 500 shows that the framing is checked even where the status is a rejected
    // one. In the last four rows a length is repeated with the same value, or belongs to another
    // head or to the trailer, and so leaves one reading.
    const Case cases[] = {
        {"the last length would win",
         ok_with("Content-Length: 5\r\nContent-Length: 6\r\n", "hello!"), conflicting},
        {"the first length would win",
         ok_with("Content-Length: 6\r\nContent-Length: 5\r\n", "hello!"), conflicting},
        {"a list of two lengths", ok_with("Content-Length: 5, 6\r\n", "hello!"), conflicting},
        {"a rejected status whose last length is 0",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 7\r\nContent-Length: 0\r\n\r\n"
         "garbage",
         conflicting},
        {"a plus sign", ok_with("Content-Length: +5\r\n", "hello"), invalid},
        {"hexadecimal", ok_with("Content-Length: 0x10\r\n", "hello"), invalid},
        {"two numbers", ok_with("Content-Length: 5 5\r\n", "hello"), invalid},
        {"negative", ok_with("Content-Length: -1\r\n", "hello"), libcurls_own},
        {"empty", ok_with("Content-Length: \r\n", "hello"), libcurls_own},
        {"chunked, then a length",
         ok_with("Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", chunked), both},
        {"a length, then chunked",
         ok_with("Content-Length: 3\r\nTransfer-Encoding: chunked\r\n", chunked), both},

        {"one length twice", ok_with("Content-Length: 5\r\nContent-Length: 5\r\n", "hello"), ""},
        {"a list of one length", ok_with("Content-Length: 5, 5\r\n", "hello"), ""},
        {"a length in an interim answer",
         "HTTP/1.1 103 Early Hints\r\nContent-Length: 9\r\n\r\n" +
             ok_with("Content-Length: 5\r\n", "hello"),
         ""},
        {"a length in the trailer",
         ok_with("Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\nContent-Length: 9\r\n\r\n"),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second step answers over whichever connection the client uses next, so the peer's
        // count tells whether the first was kept.
        auto peer = start_peer({peer::with(peer::raw(c.reply)), peer::echo_result("1")});
        auto got = post(request_to(peer->url()));
        if (c.cause.empty()) {
            ASSERT_TRUE(got) << got.error().message;
            EXPECT_EQ(got->body, "hello");
        } else {
            expect_failure(got, {"client error (SendRequest)", {c.cause}});
        }
        auto next = post(request_to(peer->url()));
        ASSERT_TRUE(next) << next.error().message;
        EXPECT_EQ(peer->connections(), c.cause.empty() ? 1u : 2u);
    }
}

// Host names that the URL Standard allows and libcurl's own URL parser refuses.

TEST_F(Exchange, RefusedHostIsLookedUpAsItIs) {
    // The resolver refuses a label longer than 63 characters without asking a name server.
    auto url = "http://a!b" + std::string(64, 'a') + ".invalid:9944/";
    // The label has 67 characters, "a!b" and 64 more. The error is the resolver's, the same as for
    // an ordinary name, so the host got past URL parsing.
    expect_failure(post(request_to(url)),
                   {"client error (Connect)", {"dns error", "Name or service not known"}});
}

TEST_F(Exchange, RefusedHostIsReachedUnderItsOwnName) {
    auto peer = start_peer({peer::echo_result("1")});
    auto port = std::to_string(peer->port());
    // The Host line has to show the name as given, whatever name libcurl is handed in its place.
    auto head_for = [&](std::string_view host) {
        return "POST /p?q=1 HTTP/1.1\r\nHost: " + std::string(host) + ":" + port +
               "\r\ncontent-type: application/json\r\naccept: application/json\r\n"
               "Content-Length: 2\r\n\r\n";
    };
    // Both names lead to the same address and port, so the name alone can keep their connections
    // apart.
    auto ran = peer::with_hosts_file("127.0.0.1 a!b.test c{d}.test\n", [&] {
        for (auto host : {"a!b.test", "a!b.test", "c{d}.test"}) {
            auto got = post(request_to("http://" + std::string(host) + ":" + port + "/p?q=1"));
            ASSERT_TRUE(got) << host << ": " << got.error().message;
            EXPECT_EQ(got->status, 200);
        }
    });
    if (!ran)
        GTEST_SKIP() << ran.error().message;
    auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].head, head_for("a!b.test"));
    EXPECT_EQ(requests[2].head, head_for("c{d}.test"));
    EXPECT_EQ(requests[1].connection, requests[0].connection);
    EXPECT_NE(requests[2].connection, requests[0].connection) << "one stand-in, two hosts";
}

TEST_F(Tls, RefusedHostIsCheckedUnderItsOwnName) {
    auto started = peer::H2Server::start(R"({"result":1})", "DNS:a!b.test");
    ASSERT_TRUE(started) << started.error().message;
    auto& named = **started;
    peer::ScopedEnv trust("SSL_CERT_FILE", named.ca_file());
    auto port = std::to_string(named.port());
    auto ran = peer::with_hosts_file("127.0.0.1 a!b.test c!d.test\n", [&] {
        auto got = post(request_to("https://a!b.test:" + port + "/"));
        ASSERT_TRUE(got) << got.error().message << " / "
                         << (got.error().causes.empty() ? "" : got.error().causes[0]);
        EXPECT_EQ(got->protocol, http::Protocol::Http2);
        EXPECT_EQ(got->body, R"({"result":1})");

        // The hosts file sends this name to the same server, whose certificate names a!b.test, so
        // the check of the name is what fails.
        auto other = post(request_to("https://c!d.test:" + port + "/"));
        ASSERT_FALSE(other);
        EXPECT_EQ(other.error().message, "client error (Connect)");
        EXPECT_THAT(other.error().causes, ElementsAre(HasSubstr("hostname mismatch")));

        // The server hears the host's name too, where it picks its certificate by name.
        peer::FirstBytes hello;
        // The peer here just takes what the client sends first, so the exchange fails; the TLS
        // ClientHello carries the server name unencrypted, where the test can find it.
        EXPECT_FALSE(post(request_to("https://a!b.test:" + std::to_string(hello.port()) + "/")));
        EXPECT_THAT(hello.bytes(), AllOf(HasSubstr("a!b.test"), Not(HasSubstr("stand-in"))));
    });
    if (!ran)
        GTEST_SKIP() << ran.error().message;
}

} // namespace

#include "jsonrpc/client.h"

#include "jsonrpc/answer.h"
#include "peer/closed_port.h"
#include "peer/h2_server.h"
#include "peer/scoped_env.h"
#include "peer/scripted_peer.h"
#include "text/base64.h"
#include "json/read.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using error::Error;
using testing::HasSubstr;
using testing::Not;

constexpr std::size_t mib10 = 10 * 1024 * 1024;

std::unique_ptr<peer::ScriptedPeer> start_peer(std::vector<peer::Step> steps) {
    auto started = peer::ScriptedPeer::start(peer::sequence(std::move(steps)));
    EXPECT_TRUE(started) << started.error().message;
    return std::move(started).value();
}

// "ok", or the message and the causes joined by " | ".
std::string outcome(const error::Result<void>& result) {
    if (result)
        return "ok";
    std::string text = result.error().message;
    for (const auto& cause : result.error().causes)
        text += " | " + cause;
    return text;
}

class Client : public testing::Test {
protected:
    jsonrpc::Client make(const std::string& url, jsonrpc::ClientSettings settings = {}) {
        auto client = jsonrpc::Client::create(url, *runtime, settings);
        EXPECT_TRUE(client) << url << ": " << client.error().message;
        return std::move(client).value();
    }

    // Calls `method` and keeps the raw result text the reader was given.
    error::Result<void> call(jsonrpc::Client& client, std::string_view method = "get_swaps") {
        read_result.reset();
        return client.call(method, [this](std::string_view result) -> error::Result<void> {
            read_result = std::string(result);
            return {};
        });
    }

    error::Result<void> call_once(std::vector<peer::Step> steps,
                                  jsonrpc::ClientSettings settings = {}) {
        peer = start_peer(std::move(steps));
        auto client = make(peer->url(), settings);
        return call(client);
    }

    std::unique_ptr<http::Runtime> runtime = std::move(http::Runtime::create({})).value();
    std::unique_ptr<peer::ScriptedPeer> peer;
    std::optional<std::string> read_result;
};

TEST_F(Client, ConstructionRefusesWhatIsNoHttpUrl) {
    struct Case {
        std::string_view url;
        std::string_view message;
    };
    const Case cases[] = {
        {"127.0.0.1:9944", "Invalid Url: Invalid URL: relative URL without a base"},
        {"localhost:9944", "Invalid Url: Invalid host"},
        {"mailto:someone@example.com", "Invalid Url: Invalid host"},
        {"file:///tmp/socket", "Invalid Url: Invalid host"},
        {"ftp://127.0.0.1/", "Invalid Url: URL scheme not supported, expects 'http' or 'https'"},
        {"ws://127.0.0.1:9944/",
         "Invalid Url: URL scheme not supported, expects 'http' or 'https'"},
        {"http://", "Invalid Url: Invalid URL: empty host"},
        {"http://127.0.0.1:99999/", "Invalid Url: Invalid URL: invalid port number"},
        {"http://[::1/", "Invalid Url: Invalid URL: invalid IPv6 address"},
        {"http://exa mple.com/", "Invalid Url: Invalid URL: invalid domain character"},
    };
    for (const auto& c : cases) {
        auto client = jsonrpc::Client::create(c.url, *runtime);
        ASSERT_FALSE(client) << c.url;
        EXPECT_EQ(client.error(), (Error{std::string(c.message), {}})) << c.url;
    }
}

// What the run-time's options and the client both take from the one reading of the URL.
TEST(Endpoint, TheUrlGivesTheTargetAndTheHeaders) {
    const std::vector<std::string> plain = {"content-type: application/json",
                                            "accept: application/json"};
    struct Case {
        std::string_view url;
        http::Target target;
        std::vector<std::string> headers;
    };
    const Case cases[] = {
        {"http://127.0.0.1:9944", {false, "127.0.0.1", 9944, "/"}, plain},
        {"HTTPS://Daemon.Example/rpc?x=1#top", {true, "daemon.example", 443, "/rpc?x=1"}, plain},
        {"https://op:s%40cret@[::1]/",
         {true, "[::1]", 443, "/"},
         {plain[0], plain[1], "authorization: Basic " + text::base64("op:s%40cret")}},
    };
    for (const Case& c : cases) {
        auto endpoint = jsonrpc::parse_endpoint(c.url);
        ASSERT_TRUE(endpoint) << c.url;
        EXPECT_EQ(endpoint->target.tls, c.target.tls) << c.url;
        EXPECT_EQ(endpoint->target.host, c.target.host) << c.url;
        EXPECT_EQ(endpoint->target.port, c.target.port) << c.url;
        EXPECT_EQ(endpoint->target.path_and_query, c.target.path_and_query) << c.url;
        EXPECT_EQ(endpoint->headers, c.headers) << c.url;
    }
    EXPECT_FALSE(jsonrpc::parse_endpoint("ftp://127.0.0.1/"));
}

TEST_F(Client, ConstructionContactsNobody) {
    auto url = "http://127.0.0.1:" + std::to_string(peer::closed_port());
    auto client = make(url);
    EXPECT_EQ(outcome(call(client)),
              "client error (Connect) | tcp connect error | Connection refused (os error 111)");
}

TEST_F(Client, PostsTheCompactRequestToPathAndQuery) {
    peer = start_peer({peer::echo_result(R"({"balance":5})")});
    std::string url = peer->url("/rpc/v1?x=1&y#fragment");
    url.replace(0, 4, "HTTP");
    auto client = make(url);
    ASSERT_EQ(outcome(call(client, "monero_balance")), "ok");
    EXPECT_EQ(read_result, R"({"balance":5})");

    auto requests = peer->requests();
    ASSERT_EQ(requests.size(), 1u);
    std::string body = R"({"jsonrpc":"2.0","id":0,"method":"monero_balance"})";
    EXPECT_EQ(requests[0].head, "POST /rpc/v1?x=1&y HTTP/1.1\r\n"
                                "Host: 127.0.0.1:" +
                                    std::to_string(peer->port()) +
                                    "\r\n"
                                    "content-type: application/json\r\n"
                                    "accept: application/json\r\n"
                                    "Content-Length: " +
                                    std::to_string(body.size()) + "\r\n\r\n");
    EXPECT_EQ(requests[0].body, body);
}

TEST_F(Client, CredentialsGoAsTheyStandInTheUrl) {
    struct Case {
        std::string_view userinfo;
        std::optional<std::string_view> credentials; // before Base64
    };
    const Case cases[] = {
        {"user:secret@", "user:secret"},
        {"us%20er:p%C3%A4ss@", "us%20er:p%C3%A4ss"},
        {"user:p@ss word@", "user:p%40ss%20word"}, // the parser encodes what it must
        {":secret@", ":secret"},
        {"user@", std::nullopt},
        {"user:@", std::nullopt},
    };
    peer = start_peer({peer::echo_result("1")});
    for (const auto& c : cases) {
        auto client = make("http://" + std::string(c.userinfo) +
                           "127.0.0.1:" + std::to_string(peer->port()) + "/");
        ASSERT_EQ(outcome(call(client)), "ok") << c.userinfo;
        auto sent = peer->requests().back();
        std::optional<std::string> expected;
        if (c.credentials)
            expected = "Basic " + text::base64(*c.credentials);
        EXPECT_EQ(sent.header("authorization"), expected) << c.userinfo;
        EXPECT_THAT(sent.head, HasSubstr("accept: application/json\r\n" +
                                         (expected ? "authorization: " + *expected + "\r\n"
                                                   : std::string("Content-Length"))))
            << "authorization comes right after accept";
    }
}

TEST_F(Client, PasswordAppearsInNoErrorText) {
    auto url = "http://user:hunter2@127.0.0.1:" + std::to_string(peer::closed_port()) + "/";
    auto refused = make(url);
    auto unresolved = make("http://user:hunter2@" + std::string(64, 'a') + ".invalid/");
    for (auto* client : {&refused, &unresolved}) {
        auto got = call(*client);
        ASSERT_FALSE(got);
        EXPECT_THAT(got.error().message, Not(HasSubstr("hunter2")));
        for (const auto& cause : got.error().causes)
            EXPECT_THAT(cause, Not(HasSubstr("hunter2")));
    }
}

TEST_F(Client, IdentifiersCountUpOverCopiesAndFailures) {
    peer = start_peer({peer::echo_result("1"), peer::echo_result("1"),
                       peer::with(peer::respond(503, "", "")), peer::echo_result("1")});
    auto client = make(peer->url());
    auto copy = client;
    ASSERT_EQ(outcome(call(client)), "ok");
    ASSERT_EQ(outcome(call(copy)), "ok");
    ASSERT_EQ(outcome(call(client)), "Request rejected `503`");
    ASSERT_EQ(outcome(call(copy)), "ok");
    std::vector<std::string> ids;
    for (const auto& r : peer->requests())
        ids.push_back(r.id_json());
    EXPECT_EQ(ids, (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(peer->connections(), 1u);
}

TEST_F(Client, CallsOneAfterAnotherShareTheConnection) {
    peer = start_peer({peer::echo_result("1")});
    auto client = make(peer->url());
    auto read = [](std::string_view) -> error::Result<void> { return {}; };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(outcome(client.call("peer_id", read)), "ok");
    EXPECT_EQ(peer->requests().size(), 8u);
    EXPECT_EQ(peer->connections(), 1u);
}

TEST_F(Client, ErrorObjectBecomesTheError) {
    jsonrpc::ErrorObject object{-32601, "Method \"x\" not found", R"({"detail": [1]})"};
    auto got = call_once({peer::echo_error(object.code, object.message, object.data)});
    EXPECT_EQ(outcome(got), outcome(std::unexpected(object.to_error())));
    EXPECT_EQ(read_result, std::nullopt) << "the reader is not called";
}

TEST_F(Client, ErrorObjectIsShownWhateverItsIdentifier) {
    auto got = call_once({peer::with(peer::rpc_error("\"other\"", 5, "m"))});
    EXPECT_EQ(outcome(got),
              outcome(std::unexpected(jsonrpc::ErrorObject{5, "m", std::nullopt}.to_error())));
}

TEST_F(Client, ReaderFailureIsAParseError) {
    peer = start_peer({peer::echo_result(R"({"x":1})")});
    auto client = make(peer->url());
    auto got = client.call("m", [](std::string_view) -> error::Result<void> {
        return error::fail("missing field `balance` at line 1 column 7");
    });
    EXPECT_EQ(outcome(got), "Parse error: missing field `balance` at line 1 column 7 | "
                            "missing field `balance` at line 1 column 7");
}

// What a client that checks the whole answer before its result reports.
std::string checked_outcome(std::string_view body, std::uint64_t id,
                            const jsonrpc::ResultReader& read) {
    auto answer = jsonrpc::read_answer(body);
    if (!answer)
        return outcome(std::unexpected(answer.error()));
    if (answer->error)
        return outcome(std::unexpected(answer->error->to_error()));
    if (auto value = read(answer->result); !value)
        return outcome(
            error::fail("Parse error: " + value.error().message, {value.error().message}));
    if (!answer->id.matches(id))
        return outcome(
            error::fail("request ID=" + answer->id.to_text() + " is not a pending call"));
    return "ok";
}

// The reader checks the result's inside itself; whatever the answer, the outcome is the one
// reached by checking the whole answer first.
TEST_F(Client, ReaderGetsTheOutcomeOfACheckedAnswer) {
    const std::vector<std::string> bodies = {
        R"({"jsonrpc":"2.0","id":ID,"result":[1, 2]})",
        R"({"id":ID,"result":[1 2]})",
        R"({"id":ID,"result":["x"]})",
        R"({"id":ID,"result":["x"] x})",
        R"({"id":ID,"result":[1],"error":{"code":1,"message":"m"}})",
        R"({"id":ID,"error":{"code":1,"message":"m"},"result":[1 2]})",
        R"({"id":ID,"error":{"code":1,"message":"m"}})",
        R"({"id":"other","result":[1]})",
        R"({"id":ID,"result":[1, "a]})",
        R"({"id":ID,"result":[1, "\u12"]})",
        R"({"id":ID,"result":)" + std::string(128, '[') + std::string(128, ']') + "}",
    };
    auto with_id = [](std::string body, std::size_t id) {
        if (auto at = body.find("ID"); at != std::string::npos)
            body.replace(at, 2, std::to_string(id));
        return body;
    };
    auto responder = [&](const peer::Request&, std::size_t index) {
        return peer::Reply(peer::json(with_id(bodies[index], index)));
    };
    auto started = peer::ScriptedPeer::start(responder);
    ASSERT_TRUE(started);
    auto client = make((*started)->url());
    auto strict = [](std::string_view text) -> error::Result<void> {
        TRY(json::read<std::vector<std::uint64_t>>(text));
        return {};
    };
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(outcome(client.call("m", strict)),
                  checked_outcome(with_id(bodies[i], i), i, strict))
            << bodies[i];
}

TEST_F(Client, AnswerForAnotherRequestIsRefusedAfterReading) {
    struct Case {
        std::string_view id;
        std::string_view text;
    };
    const Case cases[] = {{"\"0\"", "0"},
                          {"1", "1"},
                          {"null", "null"},
                          {"\"a b\"", "a b"},
                          {R"("\u001b[2J\u009b\u202e\"\\")", R"(\u{1b}[2J\u{9b}\u{202e}"\)"}};
    for (const auto& c : cases) {
        auto got = call_once({peer::with(peer::result(c.id, "[true]"))});
        EXPECT_EQ(outcome(got), "request ID=" + std::string(c.text) + " is not a pending call");
        EXPECT_EQ(read_result, "[true]") << "the result was read, then dropped";
    }
}

TEST_F(Client, UnreadableAnswerIsAParseError) {
    auto got = call_once({peer::with(peer::json(R"({"jsonrpc":"2.0","id":0})"))});
    ASSERT_FALSE(got);
    EXPECT_THAT(got.error().message, testing::StartsWith("Parse error: missing field"));
    ASSERT_EQ(got.error().causes.size(), 1u);
    EXPECT_EQ("Parse error: " + got.error().causes[0], got.error().message);
}

TEST_F(Client, BlanksBeforeTheAnswerAreDropped) {
    auto body = std::string(127, ' ') + R"({"id":0,"result":7})";
    EXPECT_EQ(outcome(call_once({peer::with(peer::json(body))})), "ok");
    EXPECT_EQ(read_result, "7");
    // The reader's positions count from the first kept byte.
    auto broken = call_once({peer::with(peer::json("\n\n  {\"id\":0,}"))});
    ASSERT_FALSE(broken);
    EXPECT_THAT(broken.error().message, HasSubstr("line 1 column"));
}

TEST_F(Client, StatusOutside2xxIsRejectedAndNotFollowed) {
    const int statuses[] = {301, 204, 404, 500};
    for (int status : statuses) {
        auto got = call_once({peer::with(peer::raw("HTTP/1.1 " + std::to_string(status) +
                                                   " X\r\nLocation: /x\r\n"
                                                   "Content-Length: 0\r\n\r\n")),
                              peer::echo_result("1")});
        if (status == 204) {
            EXPECT_EQ(outcome(got), "Malformed request") << "an empty 2xx body";
            continue;
        }
        EXPECT_EQ(outcome(got), "Request rejected `" + std::to_string(status) + "`");
        EXPECT_EQ(peer->requests().size(), 1u);
    }
}

TEST_F(Client, BodyThatIsNoJsonObjectOrArrayIsMalformed) {
    const peer::Reply replies[] = {
        peer::respond(200, "text/plain", "hello"),
        peer::json(""),
        peer::json("\"just a string\""),
        peer::json(std::string(128, ' ') + "{}"),
        // The first piece alone counts, even when it is short.
        peer::drip("HTTP/1.1 200 OK\r\nContent-Length: 22\r\n\r\n  {\"id\":0,\"result\":1}", 41,
                   100ms),
    };
    for (const auto& reply : replies)
        EXPECT_EQ(outcome(call_once({peer::with(reply)})), "Malformed request");
}

TEST_F(Client, ResponseBodyLimit) {
    std::string exact = R"({"jsonrpc":"2.0","id":0,"result":"fits"})";
    exact.resize(mib10, ' ');
    EXPECT_EQ(outcome(call_once({peer::with(peer::json(exact))})), "ok");
    EXPECT_EQ(read_result, R"("fits")");

    EXPECT_EQ(outcome(call_once({peer::with(peer::raw("HTTP/1.1 200 OK\r\n"
                                                      "Content-Length: 10485761\r\n\r\n{"))})),
              "The HTTP message was too big");
    EXPECT_EQ(outcome(call_once({peer::with(peer::growing(mib10 + 1))})),
              "The HTTP message was too big");
}

TEST_F(Client, RequestBodyLimit) {
    peer = start_peer({peer::echo_result("1")});
    auto client = make(peer->url());
    EXPECT_EQ(outcome(call(client, std::string(mib10, 'm'))), "The request body was too large");

    // The limit holds the whole body: 36 bytes around a 10-letter method.
    auto small = make(peer->url(), {.max_request_body = 45});
    EXPECT_EQ(outcome(call(small, "0123456789")), "The request body was too large");
    auto fits = make(peer->url(), {.max_request_body = 46});
    EXPECT_EQ(outcome(call(fits, "0123456789")), "ok");
    EXPECT_EQ(peer->requests().size(), 1u) << "nothing was sent for the refused calls";
    EXPECT_EQ(peer->requests()[0].body.size(), 46u);
}

TEST_F(Client, ConnectionLostMidBody) {
    auto got = call_once({peer::with(
        peer::raw("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"id\":0,\"res", true))});
    EXPECT_EQ(outcome(got),
              "client error (SendRequest) | connection closed before message completed");
}

TEST_F(Client, HostWithoutAddress) {
    auto client = make("http://" + std::string(64, 'a') + ".invalid:9944/");
    EXPECT_EQ(outcome(call(client)),
              "client error (Connect) | dns error | Name or service not known");
}

TEST_F(Client, SilentServerRunsIntoTheTimeLimit) {
    auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(outcome(call_once({peer::with(peer::silence())}, {.time_limit = 1s})),
              "Request timeout");
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s);
}

TEST_F(Client, TrustedHttpsServer) {
    if (!peer::H2Server::available())
        GTEST_SKIP() << "nghttpd or openssl is not installed";
    auto server = peer::H2Server::start(R"({"jsonrpc":"2.0","id":0,"result":{"ok":true}})");
    ASSERT_TRUE(server) << server.error().message;
    auto client = make((*server)->url());

    auto untrusted = call(client);
    ASSERT_FALSE(untrusted);
    EXPECT_EQ(untrusted.error().message, "client error (Connect)");

    peer::ScopedEnv trust("SSL_CERT_FILE", (*server)->ca_file());
    auto trusted = make((*server)->url());
    auto got = call(trusted);
    EXPECT_EQ(outcome(got), "ok");
    EXPECT_EQ(read_result, R"({"ok":true})");
}

} // namespace

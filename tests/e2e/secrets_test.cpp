// Secrets through the built program: the URL's password shows in no output or error text, and
// wallet seeds reach standard output only.
#include "e2e/credentials.h"
#include "e2e/daemon.h"
#include "e2e/tls_daemon.h"
#include "peer/h2_server.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

using namespace e2e;

const std::string commands[] = {
    "check-connection",   "bitcoin-balance", "bitcoin-seed",       "monero-balance",
    "monero-address",     "monero-seed",     "multiaddresses",     "peer-id",
    "active-connections", "get-swaps",       "registration-status"};

TEST(Password, NeverShownForAnswersOrFailures) {
    Daemon samples = Daemon::samples();
    Daemon failing(peer::sequence({peer::echo_error(-32603, "wallet locked")}));
    for (Daemon* daemon : {&samples, &failing}) {
        for (const std::string& command : commands) {
            SCOPED_TRACE(command);
            ProgramRun run = controller({"--url", with_credentials(daemon->peer->port()), command});
            EXPECT_EQ(run.status, daemon == &samples ? 0 : 1) << run.err;
            expect_no_secret(run);
        }
        ProgramRun shell = controller({"--url", with_credentials(daemon->peer->port())},
                                   "peer-id\nmonero-seed\nbitcoin-seed\n");
        EXPECT_EQ(shell.status, 0);
        expect_no_secret(shell);
    }
    // The credentials were in use: the daemon got them.
    auto requests = samples.peer->requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front().header("authorization"), "Basic b3BlcmF0b3I6czNjcjN0LXBhc3M=");
}

TEST(Password, NeverShownWhenTheUrlIsRefused) {
    struct Case {
        std::string url;
        std::string err;
    };
    const std::string pass(password);
    const Case cases[] = {
        {"http://u:" + pass + "@[::1", "Error: Invalid Url: Invalid URL: invalid IPv6 address\n"},
        {"http://u:" + pass + "@127.0.0.1:99999/",
         "Error: Invalid Url: Invalid URL: invalid port number\n"},
        {"http://u:" + pass + "@999.0.0.1/",
         "Error: Invalid Url: Invalid URL: invalid IPv4 address\n"},
        {"http://u:" + pass + "@exa mple/",
         "Error: Invalid Url: Invalid URL: invalid domain character\n"},
        {"http://u:" + pass + "@/", "Error: Invalid Url: Invalid URL: empty host\n"},
        {"//u:" + pass + "@127.0.0.1/",
         "Error: Invalid Url: Invalid URL: relative URL without a base\n"},
        {"u:" + pass + "@127.0.0.1:9944", "Error: Invalid Url: Invalid host\n"},
        {"ftp://u:" + pass + "@127.0.0.1/",
         "Error: Invalid Url: URL scheme not supported, expects 'http' or 'https'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        for (ProgramRun run :
             {controller({"--url", c.url, "peer-id"}), controller({"--url", c.url})}) {
            expect_output(run, "", c.err, 1);
            expect_no_secret(run);
        }
    }
}

TEST(Password, NeverShownInAnyEncoding) {
    Daemon daemon = Daemon::answering("null");
    std::string gone_port;
    {
        Daemon gone = Daemon::answering("null");
        gone_port = std::to_string(gone.peer->port());
    }
    // The URL parser percent-encodes the blank and keeps the escapes as written.
    const std::string url_tail = "@127.0.0.1:" + std::to_string(daemon.peer->port()) + "/";
    for (std::string url : {"http://operator:pa ss%40w%3Ard" + url_tail,
                            "http://operator:pa ss%40w%3Ard@127.0.0.1:" + gone_port + "/"}) {
        SCOPED_TRACE(url);
        for (ProgramRun run : {controller({"--url", url, "check-connection"}),
                            controller({"--url", url}, "check-connection\n")}) {
            for (const std::string* text : {&run.out, &run.err})
                for (std::string_view secret :
                     {"pa ss", "pa%20ss", "ss%40w", "ss@w", "w%3Ard", "w:rd"})
                    EXPECT_EQ(text->find(secret), std::string::npos) << *text;
        }
    }
    EXPECT_EQ(daemon.peer->requests().front().header("authorization"),
              "Basic " + std::string("b3BlcmF0b3I6cGElMjBzcyU0MHclM0FyZA=="));
}

const std::string seed = "hemlock jubilee eden hacksaw boil superb suture swagger crowd ungainly "
                         "orbit eccentric vowels yodel hockey jigsaw soapy bakery waking bamboo "
                         "muddy shyness peaches ponies orbit";
const std::string descriptor = "wpkh(tprv8ZgxMBicQKsPd9TeAdPADNnSyH9SSUUbTVeFszDE23Ki6TBB5nCefAdH"
                               "kK8Fm3qMQR6sHwA56zqRmKmxnHk37JkiFzvncDqoKmPWubu7hDF/84'/1'/0'/0/"
                               "*)#x5nz6yc2";

std::string json_string(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Neither secret, nor a run of words out of the middle of one, is in `text`.
void expect_no_seed(const std::string& text) {
    for (std::string_view secret :
         {std::string_view(seed), std::string_view("superb suture"), std::string_view(descriptor),
          std::string_view("tprv8ZgxMBicQKsPd9TeAdPADNnSyH9")})
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
}

TEST(Seeds, ReachStandardOutputOnly) {
    struct Case {
        std::string command;
        std::string result;
        std::string secret;
    };
    const Case cases[] = {
        {"monero-seed", R"({"seed":)" + json_string(seed) + R"(,"restore_height":1})", seed},
        {"bitcoin-seed", R"({"descriptor":)" + json_string(descriptor) + "}", descriptor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Daemon daemon = Daemon::answering(c.result);
        const std::string url = with_credentials(daemon.peer->port());
        for (ProgramRun run : {controller({"--url", url, c.command}),
                            controller({"--url", url}, c.command + "\n" + c.command + "\n")}) {
            EXPECT_NE(run.out.find(c.secret + "\n"), std::string::npos) << run.out;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.status, 0);
        }
    }
}

struct Malformed {
    std::string name;
    std::string command;
    peer::Step reply;
};

std::vector<Malformed> malformed_seed_answers() {
    const std::string s = json_string(seed);
    const std::string d = json_string(descriptor);
    auto result = [](std::string json) { return peer::echo_result(std::move(json)); };
    return {
        {"height as a string", "monero-seed",
         result(R"({"seed":)" + s + R"(,"restore_height":"3145728"})")},
        {"negative height", "monero-seed", result(R"({"seed":)" + s + R"(,"restore_height":-1})")},
        {"fractional height", "monero-seed",
         result(R"({"seed":)" + s + R"(,"restore_height":1.5})")},
        {"null height", "monero-seed", result(R"({"seed":)" + s + R"(,"restore_height":null})")},
        {"no height", "monero-seed", result(R"({"seed":)" + s + "}")},
        {"seed twice", "monero-seed",
         result(R"({"seed":)" + s + R"(,"seed":)" + s + R"(,"restore_height":1})")},
        {"as an array with a bad height", "monero-seed", result("[" + s + R"(,"x"])")},
        {"as an array too long", "monero-seed", result("[" + s + ",1,2]")},
        {"seed in a list", "monero-seed", result(R"({"seed":[)" + s + R"(],"restore_height":1})")},
        {"invalid UTF-8 after the seed", "monero-seed",
         result(R"({"seed":")" + seed + "\xff\",\"restore_height\":1}")},
        {"answer cut short", "monero-seed",
         peer::with(peer::json(R"({"jsonrpc":"2.0","id":0,"result":{"seed":)" + s))},
        {"result and error", "monero-seed",
         peer::with(peer::json(R"({"jsonrpc":"2.0","id":0,"result":{"seed":)" + s +
                               R"(,"restore_height":1},"error":{"code":1,"message":"x"}})"))},
        {"other request's identifier", "monero-seed",
         peer::with(peer::result("7", R"({"seed":)" + s + R"(,"restore_height":1})"))},
        {"trailing characters", "monero-seed",
         peer::with(peer::json(R"({"jsonrpc":"2.0","id":0,"result":{"seed":)" + s +
                               R"(,"restore_height":1}} )" + s))},
        {"descriptor twice", "bitcoin-seed",
         result(R"({"descriptor":)" + d + R"(,"descriptor":)" + d + "}")},
        {"descriptor as an array too long", "bitcoin-seed", result("[" + d + "," + d + "]")},
        {"descriptor and a bad member", "bitcoin-seed",
         result(R"({"descriptor":)" + d + R"(,"x":[1,}})")},
    };
}

TEST(Seeds, MalformedAnswersDoNotEchoThem) {
    for (const Malformed& m : malformed_seed_answers()) {
        SCOPED_TRACE(m.name);
        Daemon daemon(peer::sequence({m.reply}));
        ProgramRun run = controller({"--url", daemon.url(), m.command});
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("Command failed with error: ")) << run.err;
        EXPECT_EQ(run.status, 1);
        expect_no_seed(run.err);
    }
}

// The typed reader's description of a wrong-typed string quotes the string, so a seed sent
// where the record belongs is written to standard error. Enable once that description no
// longer carries the text.
TEST(Seeds, AWrongTypedSeedIsNotEchoed) {
    const Malformed cases[] = {
        {"seed alone", "monero-seed", peer::echo_result(json_string(seed))},
        {"seed in the height", "monero-seed",
         peer::echo_result(R"({"seed":"x","restore_height":)" + json_string(seed) + "}")},
        {"descriptor alone", "bitcoin-seed", peer::echo_result(json_string(descriptor))},
    };
    for (const Malformed& m : cases) {
        SCOPED_TRACE(m.name);
        Daemon daemon(peer::sequence({m.reply}));
        ProgramRun run = controller({"--url", daemon.url(), m.command});
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.status, 1);
        expect_no_seed(run.err);
    }
}

// An environment left over from debugging must not make the TLS layer write the session keys
// that decrypt a capture of the seeds.
TEST(TlsSecrets, NoKeyLogWhateverTheEnvironmentSays) {
    const std::string answer =
        R"({"jsonrpc":"2.0","id":0,"result":{"seed":")" + seed + R"(","restore_height":1}})";
    auto key_log = std::filesystem::temp_directory_path() /
                   ("trelk-keylog-" + std::to_string(::getpid()));
    std::filesystem::remove(key_log);
    const std::string key_log_setting = "SSLKEYLOGFILE=" + key_log.string();
    ProgramRun run;
    if (platform() == Platform::Windows) {
        // nghttpd speaks HTTP/2 alone, which Wine's WinHTTP lacks: the same answer comes
        // over HTTP/1.1 instead.
        TlsDaemon daemon(peer::sequence({peer::with(peer::json(answer))}), "DNS:localhost");
        run = daemon.run({"--url", daemon.url("localhost"), "monero-seed"}, "", {key_log_setting});
    } else {
        if (!peer::H2Server::available())
            GTEST_SKIP() << "nghttpd or openssl is not installed";
        auto server = peer::H2Server::start(answer);
        ASSERT_TRUE(server) << server.error().message;
        run = controller_with({"--url", (*server)->url(), "monero-seed"},
                              {"SSL_CERT_FILE=" + (*server)->ca_file(), key_log_setting});
    }
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(seed), std::string::npos) << "the call went through";
    // Wine's TLS is GnuTLS underneath, which honours the variable by itself: a gap of Wine's
    // (Windows' own TLS reads no such variable) that the program cannot close from inside.
    EXPECT_EQ(std::filesystem::exists(key_log), platform() == Platform::Windows);
    std::filesystem::remove(key_log);
}

} // namespace

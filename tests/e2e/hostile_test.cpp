// Hostile daemons against the built program, in one-shot mode and in the shell: each reply
// ends its call with its own error and nothing on standard output, the process stays under
// its memory cap and within its time limit, and the shell's next command works.
#include "e2e/credentials.h"
#include "e2e/daemon.h"
#include "e2e/measured.h"
#include "peer/listener.h"
#include "peer/private_hosts.h"

#include <arpa/inet.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

const std::string failed = "Command failed with error: ";
const std::string greeting = "TRELK Control Shell - Type 'help' for commands, 'quit' to exit\n\n";
const std::string peers = "Connected to 3 peers\n";
const std::string good_result = R"({"connections":3})";

std::string answer(std::string_view id, std::string_view result) {
    return R"({"jsonrpc":"2.0","id":)" + std::string(id) + R"(,"result":)" + std::string(result) +
           "}";
}

std::string head(std::string_view lines) {
    return "HTTP/1.1 200 OK\r\n" + std::string(lines) + "\r\n";
}

// A failure of the client's own, with its text once more as the only cause.
std::string parse_error(std::string_view message) {
    return failed + "Parse error: " + std::string(message) + "\n\nCaused by:\n    " +
           std::string(message) + "\n";
}

std::string lost_connection() {
    return failed + "client error (SendRequest)\n\nCaused by:\n    connection closed before "
                    "message completed\n";
}

std::string send_failure(std::string_view cause) {
    return failed + "client error (SendRequest)\n\nCaused by:\n    " + std::string(cause) + "\n";
}

// WinHTTP's 12152, in the program's words, as Wine has none of its own.
std::string unparsable_response() {
    return send_failure("The server response could not be parsed");
}

const std::string peer_id_lines =
    "Peer IDs are used to identify peers within the P2P network.\n"
    "They are effectively the hash of your public key and are used for end-to-end encryption of "
    "network traffic.\n\nYour Peer ID is: ";

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

std::string gzip_of_good_answer() {
    // `{"jsonrpc":"2.0","id":0,"result":{"connections":3}}` compressed by gzip.
    static constexpr unsigned char bytes[] = {
        0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xab, 0x56, 0xca, 0x2a, 0xce,
        0xcf, 0x2b, 0x2a, 0x48, 0x56, 0xb2, 0x52, 0x32, 0xd2, 0x33, 0x50, 0xd2, 0x51, 0xca, 0x4c,
        0x51, 0xb2, 0x32, 0xd0, 0x51, 0x2a, 0x4a, 0x2d, 0x2e, 0xcd, 0x29, 0x51, 0xb2, 0xaa, 0x56,
        0x4a, 0xce, 0xcf, 0xcb, 0x4b, 0x4d, 0x2e, 0xc9, 0xcc, 0xcf, 0x2b, 0x56, 0xb2, 0x32, 0xae,
        0xad, 0x05, 0x00, 0xbe, 0xb3, 0xe0, 0x82, 0x33, 0x00, 0x00, 0x00};
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

struct Row {
    std::string name;
    peer::Step first; // the reply to the first request
    std::string command;
    std::string out; // standard output of the one command
    PerPlatform err; // its standard error; empty for a reply that is read normally
    Program program = Program::Normal;
};

// Rows whose daemon is a scripted peer.
std::vector<Row> rows() {
    const std::string good = answer("0", good_result);
    const std::string big(9 << 20, 'x');
    const std::string content_type = "Content-Type: application/json\r\n";
    const Program wine_short_limit =
        platform() == Platform::Windows ? Program::ShortLimit : Program::Normal;
    std::vector<Row> table = {
        // The head takes under a second; the body would take six.
        {"a body dripped a byte at a time",
         peer::with(peer::drip(head("Content-Length: 300\r\n") + good +
                                   std::string(300 - good.size(), ' '),
                               1, 20ms)),
         "active-connections", "", failed + "Request timeout\n", Program::ShortLimit},
        {"silence", peer::with(peer::silence()), "active-connections", "",
         failed + "Request timeout\n", Program::ShortLimit},
        {"Content-Length longer than the body, then silence",
         peer::with(peer::raw(head(content_type + "Content-Length: 200\r\n") + good)),
         "active-connections", "", failed + "Request timeout\n", Program::ShortLimit},
        {"Content-Length longer than the body, then close",
         peer::with(peer::raw(head(content_type + "Content-Length: 200\r\n") + good, true)),
         "active-connections", "", lost_connection()},
        {"Content-Length shorter than the body",
         peer::with(peer::raw(head(content_type + "Content-Length: 20\r\n") + good)),
         "active-connections", "", parse_error("EOF while parsing a string at line 1 column 20")},
        // Wine's WinHTTP calls a connection closed before any answer a response it cannot parse.
        {"closed without an answer",
         peer::with(peer::close()),
         "active-connections",
         "",
         {lost_connection(), unparsable_response()}},
        {"a close-delimited HTTP/1.0 body",
         peer::with(peer::raw("HTTP/1.0 200 OK\r\n" + content_type + "\r\n" + good, true)),
         "active-connections", peers, ""},
        {"a close-delimited HTTP/1.0 body cut short",
         peer::with(
             peer::raw("HTTP/1.0 200 OK\r\n" + content_type + "\r\n" + good.substr(0, 30), true)),
         "active-connections", "", parse_error("EOF while parsing a string at line 1 column 30")},
        {"100 MiB of chunked data", peer::with(peer::growing(100 << 20)), "active-connections", "",
         failed + "The HTTP message was too big\n"},
        {"a length announced one byte above the cap",
         peer::with(peer::raw(head(content_type + "Content-Length: 10485761\r\n"))),
         "active-connections", "", failed + "The HTTP message was too big\n"},
        {"a million-deep nesting", peer::echo_result(nested(1'000'000)), "active-connections", "",
         parse_error("recursion limit exceeded at line 1 column 161")},
        {"a 9 MiB string", peer::echo_result(R"({"peer_id":")" + big + R"("})"), "peer-id",
         peer_id_lines + big + "\n", ""},
        {"invalid UTF-8 inside a string", peer::echo_result("{\"peer_id\":\"ab\xc3\x28\"}"),
         "peer-id", "", parse_error("invalid UTF-8 in string at line 1 column 49")},
        {"a NUL byte inside a string", peer::echo_result(std::string("{\"peer_id\":\"a\0b\"}", 18)),
         "peer-id", "",
         parse_error("control character (\\u0000-\\u001F) found while parsing a string at line 1 "
                     "column 47")},
        {"a NUL byte before the body", peer::with(peer::json(std::string(1, '\0') + good)),
         "active-connections", "", failed + "Malformed request\n"},
        {"an escaped NUL inside a string", peer::echo_result(R"({"peer_id":"a\u0000b"})"),
         "peer-id", peer_id_lines + std::string("a\0b\n", 4), ""},
        // Nothing asks for an encoding, so the body is taken as it comes.
        {"an unrequested Content-Encoding on gzip data",
         peer::with(peer::raw(head(content_type + "Content-Encoding: gzip\r\nContent-Length: " +
                                   std::to_string(gzip_of_good_answer().size()) + "\r\n") +
                              gzip_of_good_answer())),
         "active-connections", "", failed + "Malformed request\n"},
        {"an unrequested Content-Encoding on plain data",
         peer::with(peer::raw(head(content_type + "Content-Encoding: gzip\r\nContent-Length: " +
                                   std::to_string(good.size()) + "\r\n") +
                              good)),
         "active-connections", peers, ""},
        // libcurl stops reading past 300 KiB of header lines and past 100 KiB in one line; the
        // texts are what the HTTP layer makes of its codes for these. The Windows program holds
        // WinHTTP to 300 KiB of head and refuses a larger head it is handed, in WinHTTP's words.
        // Wine's WinHTTP has no limit: it spends half a minute on 20 000 lines (it looks each
        // one up among those before it), and it cuts a long line short without a word, then
        // waits for a body that ends with the connection. Under Wine both rows run with the
        // short call limit and end at it.
        {"a flood of header lines",
         peer::with(
             peer::raw(head([] {
                 std::string lines;
                 for (int i = 0; i < 20'000; ++i)
                     lines += "X-Flood-" + std::to_string(i) + ": " + std::string(40, 'f') + "\r\n";
                 return lines;
             }()))),
         "active-connections",
         "",
         {lost_connection(), failed + "Request timeout\n"},
         wine_short_limit},
        {"one header line of a mebibyte",
         peer::with(peer::raw(head("X-Flood: " + std::string(1 << 20, 'f') + "\r\n"))),
         "active-connections",
         "",
         {send_failure("Out of memory"), failed + "Request timeout\n"},
         wine_short_limit},
        {"a garbage status line",
         peer::with(peer::raw("SSH-2.0-OpenSSH_9.2\r\n\r\n")),
         "active-connections",
         "",
         {send_failure("Received HTTP/0.9 when not allowed"), unparsable_response()}},
        {"a status line without a number",
         peer::with(peer::raw("HTTP/1.1 OK\r\n\r\n" + good)),
         "active-connections",
         "",
         {send_failure("Unsupported HTTP version in response"), unparsable_response()}},
        {"another request's identifier", peer::with(peer::result("1", good_result)),
         "active-connections", "", failed + "request ID=1 is not a pending call\n"},
        {"the identifier as a string", peer::with(peer::result("\"0\"", good_result)),
         "active-connections", "", failed + "request ID=0 is not a pending call\n"},
        // Wine's WinHTTP ends the head at a field name it refuses and hands the lines after it
        // over as the body; the Windows program refuses a head with such a name. libcurl reads
        // on, and the body after the head is empty.
        {"a header line whose name has a blank",
         peer::with(peer::raw(head(content_type + "A B: c\r\n" +
                                   answer("0", R"({"peer_id":"FROM-A-HEADER-LINE"})") + "\r\n"),
                              true)),
         "peer-id",
         "",
         {failed + "Malformed request\n", send_failure("invalid header line")}},
        // WinHTTP reads a status out of each; the Windows program refuses what is not HTTP's.
        {"a status line of another protocol",
         peer::with(peer::raw("ICY 200 OK\r\n" + content_type + "Content-Length: " +
                              std::to_string(good.size()) + "\r\n\r\n" + good)),
         "active-connections",
         "",
         {send_failure("Received HTTP/0.9 when not allowed"), send_failure("invalid status line")}},
        {"a status code below 100",
         peer::with(peer::raw("HTTP/1.1 099 Low\r\n" + content_type + "Content-Length: " +
                              std::to_string(good.size()) + "\r\n\r\n" + good)),
         "active-connections",
         "",
         {send_failure("Unsupported response code in HTTP response"),
          send_failure("invalid status line")}},
        // Names the daemon made up reach the terminal as escapes only.
        {"an identifier that would clear the screen",
         peer::with(peer::result(R"("\u001b[2J\u009b\u202e")", good_result)), "active-connections",
         "", failed + "request ID=\\u{1b}[2J\\u{9b}\\u{202e} is not a pending call\n"},
        {"a variant that would clear the screen",
         peer::echo_result(
             R"({"registrations":[{"connection":"\u001b[2J\u009b\u202e","registration":"Registered"}]})"),
         "registration-status", "",
         parse_error(R"(unknown variant `\u{1b}[2J\u{9b}\u{202e}`, expected `Connected` or )"
                     R"(`Disconnected` at line 1 column 55)")},
        {"an error member that would clear the screen",
         peer::with(peer::json(
             R"({"jsonrpc":"2.0","id":0,"error":{"code":1,"message":"m","\u001b[2J\u009b\u202e":1}})")),
         "active-connections", "",
         parse_error(R"(unknown field `\u{1b}[2J\u{9b}\u{202e}`, expected one of `code`, )"
                     R"(`message`, `data` at line 1 column 79)")},
    };
    return table;
}

// A call ends at its time limit, not before, and nothing else waits for it.
void expect_in_time(const Measured& run, Program program) {
    if (program == Program::ShortLimit) {
        EXPECT_GE(run.elapsed, 2s);
        EXPECT_LT(run.elapsed, 6s);
    } else {
        EXPECT_LT(run.elapsed, 10s);
    }
}

void record(const Row& row, const Measured& run) {
    testing::Test::RecordProperty(row.name + ": peak KiB", std::to_string(run.peak_kib));
    testing::Test::RecordProperty(row.name + ": ms", std::to_string(run.elapsed.count()));
}

// One command against `url`: what each stream got, the status, the time and the memory.
void expect_one_command(const Row& row, const std::string& url) {
    Measured run = run_controller(row.program, {"--url", url, row.command});
    const std::string err = per_platform(row.err);
    EXPECT_EQ(run.outcome.out, row.out);
    EXPECT_EQ(run.outcome.err, err);
    EXPECT_EQ(run.outcome.status, err.empty() ? 0 : 1);
    expect_no_secret(run.outcome);
    expect_in_time(run, row.program);
    expect_within_memory_cap(run);
    record(row, run);
}

// The shell: the hostile reply to the first line, then a good answer to the second.
void expect_shell_goes_on(const Row& row, const std::string& url) {
    Measured run =
        run_controller(row.program, {"--url", url}, row.command + "\nactive-connections\n");
    EXPECT_EQ(run.outcome.out, greeting + row.out + peers + "^D\n");
    EXPECT_EQ(run.outcome.err, per_platform(row.err));
    EXPECT_EQ(run.outcome.status, 0);
    expect_no_secret(run.outcome);
    expect_in_time(run, row.program);
    expect_within_memory_cap(run);
}

TEST(HostileDaemon, OneShot) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        Daemon daemon(peer::sequence({row.first}));
        expect_one_command(row, with_credentials(daemon.peer->port()));
    }
}

TEST(HostileDaemon, Shell) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        Daemon daemon(peer::sequence({row.first, peer::echo_result(good_result)}));
        expect_shell_goes_on(row, with_credentials(daemon.peer->port()));
    }
}

// The typed reader describes a wrong-typed string by quoting it whole, so the error value and
// its report hold the string four times over: about 77 MiB at the peak for 9 MiB. Enable
// once the description of a found string is bounded.
TEST(HostileDaemon, AHugeStringOfTheWrongTypeStaysUnderTheMemoryCap) {
    Daemon daemon(peer::sequence(
        {peer::echo_result(R"({"connections":")" + std::string(9 << 20, 'x') + R"("})")}));
    Measured run = run_controller(
        Program::Normal, {"--url", with_credentials(daemon.peer->port()), "active-connections"});
    EXPECT_EQ(run.outcome.out, "");
    EXPECT_TRUE(run.outcome.err.starts_with(failed + "Parse error: invalid type: string"));
    EXPECT_EQ(run.outcome.status, 1);
    expect_within_memory_cap(run);
}

// A daemon whose first connection is reset in the middle of its answer's body; later
// connections get a good answer.
class ResettingPeer {
public:
    ResettingPeer() {
        auto listener = peer::Listener::open({.backlog = 8});
        if (!listener) {
            ADD_FAILURE() << listener.error().message;
            return;
        }
        listener_ = std::move(*listener);
        thread_ = std::thread([this] { serve(); });
    }
    ~ResettingPeer() {
        if (!listener_)
            return;
        listener_->stop();
        thread_.join();
    }
    std::uint16_t port() const { return listener_ ? listener_->port() : 0; }

private:
    void serve() {
        for (int connection = 0;; ++connection) {
            int fd = int(listener_->accept());
            if (fd < 0)
                return;
            auto request = read_request(fd);
            if (request && connection == 0) {
                send(fd, head("Content-Type: application/json\r\nContent-Length: 200\r\n") +
                             R"({"jsonrpc":"2.0",)");
                linger reset{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            } else if (request) {
                send(fd, peer::result(request->id_json(), good_result).bytes);
            }
            ::close(fd);
        }
    }
    static std::optional<peer::Request> read_request(int fd) {
        std::string buffer;
        char chunk[4096];
        while (true) {
            auto end = buffer.find("\r\n\r\n");
            if (end != std::string::npos) {
                auto request = peer::parse_head(std::string_view(buffer).substr(0, end + 4));
                auto length = request ? peer::content_length(*request) : std::nullopt;
                if (length && buffer.size() >= end + 4 + *length) {
                    request->body = buffer.substr(end + 4, *length);
                    return request;
                }
            }
            ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
            if (got <= 0)
                return std::nullopt;
            buffer.append(chunk, std::size_t(got));
        }
    }
    static void send(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            bytes.remove_prefix(std::size_t(sent));
        }
    }

    std::optional<peer::Listener> listener_;
    std::thread thread_;
};

TEST(HostileDaemon, ResetInTheMiddleOfTheBody) {
    Row row{"a reset in the middle of the body", nullptr, "active-connections", "",
            lost_connection()};
    {
        ResettingPeer daemon;
        expect_one_command(row, with_credentials(daemon.port()));
    }
    ResettingPeer daemon;
    expect_shell_goes_on(row, with_credentials(daemon.port()));
}

} // namespace

namespace {

// A daemon's message that would reverse the line, hide text in tag characters or paint
// private glyphs reaches the terminal as escapes only.
TEST(HostileDaemon, InvisibleCharactersInAnErrorMessageAreEscaped) {
    Daemon daemon(peer::sequence({peer::with(
        peer::json(R"({"jsonrpc":"2.0","id":0,"error":{"code":-32603,"message":)"
                   R"("pay \u2067\u202eNAOL\u2069\u2066 now\udb40\udc41\ue000\u00a0\u0378"}})"))}));
    Measured run = run_controller(Program::Normal,
                                  {"--url", with_credentials(daemon.peer->port()), "peer-id"});
    const std::string text = R"(ErrorObject { code: InternalError, message: "pay )"
                             R"(\u{2067}\u{202e}NAOL\u{2069}\u{2066} now\u{e0041}\u{e000})"
                             R"(\u{a0}\u{378}", data: none })";
    EXPECT_EQ(run.outcome.out, "");
    EXPECT_EQ(run.outcome.err, failed + text + "\n\nCaused by:\n    " + text + "\n");
    EXPECT_EQ(run.outcome.status, 1);
}

} // namespace

namespace {

std::string chunked(std::string_view body) {
    char size[20];
    int digits = std::snprintf(size, sizeof size, "%zx\r\n", body.size());
    return std::string(size, std::size_t(digits)) + std::string(body) + "\r\n0\r\n\r\n";
}

// A 101 that nothing asked for, and bodies that two readers could delimit differently: each
// ends its own call at once, and the shell's next command works on a fresh connection.
std::vector<Row> framing_rows() {
    const std::string good = answer("0", good_result);
    const std::string length = "Content-Length: " + std::to_string(good.size()) + "\r\n";
    return {
        {"Switching Protocols",
         peer::with(peer::raw("HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\n"
                              "Upgrade: websocket\r\n\r\n")),
         "active-connections", "", failed + "Request rejected `101`\n"},
        {"two Content-Length values, the last one short",
         peer::with(peer::raw(head(length + "Content-Length: 5\r\n") + good)), "active-connections",
         "", send_failure("conflicting Content-Length headers")},
        {"a Content-Length with a plus sign",
         peer::with(
             peer::raw(head("Content-Length: +" + std::to_string(good.size()) + "\r\n") + good)),
         "active-connections", "", send_failure("invalid Content-Length header")},
        {"a chunked body with a Content-Length",
         peer::with(peer::raw(head("Transfer-Encoding: chunked\r\n" + length) + chunked(good))),
         "active-connections", "", send_failure("Content-Length together with Transfer-Encoding")},
        {"one Content-Length value twice", peer::with(peer::raw(head(length + length) + good)),
         "active-connections", peers, ""},
        // Taken as some other header, these would leave the body to run until the close. Wine's
        // WinHTTP hands these heads over as they came, and would read the last two as unchunked.
        {"a blank before the colon of Content-Length",
         peer::with(
             peer::raw(head("Content-Length : " + std::to_string(good.size()) + "\r\n") + good)),
         "active-connections", "", send_failure("invalid Content-Length header")},
        {"a blank before the colon of Transfer-Encoding",
         peer::with(peer::raw(head("Transfer-Encoding : chunked\r\n") + chunked(good))),
         "active-connections", "", send_failure("invalid Transfer-Encoding header")},
        {"chunked applied twice",
         peer::with(peer::raw(head("Transfer-Encoding: chunked, chunked\r\n") + chunked(good))),
         "active-connections", "", send_failure("chunked Transfer-Encoding applied twice")},
    };
}

TEST(HostileDaemon, AmbiguousFramingAndSwitchingProtocols) {
    for (const Row& row : framing_rows()) {
        SCOPED_TRACE(row.name);
        {
            Daemon daemon(peer::sequence({row.first}));
            expect_one_command(row, with_credentials(daemon.peer->port()));
        }
        Daemon daemon(peer::sequence({row.first, peer::echo_result(good_result)}));
        expect_shell_goes_on(row, with_credentials(daemon.peer->port()));
    }
}

// A host that the URL Standard allows and libcurl's own URL parser refuses is looked up as it
// is, and reached under its own name where it resolves.
TEST(HostileDaemon, HostThatLibcurlRefuses) {
    // The resolver refuses a label longer than 63 characters without asking a name server;
    // Windows words its refusal in its own text, with its number.
    expect_output(
        controller({"--url", "http://a!b" + std::string(64, 'a') + ".invalid:9944/", "peer-id"}),
        "",
        failed + "client error (Connect)\n\nCaused by:\n    0: dns error\n    1: " +
            per_platform({"Name or service not known", "Host not found."}) + "\n",
        1);

    Daemon daemon = Daemon::answering(good_result);
    std::string authority = "a!b.test:" + std::to_string(daemon.peer->port());
    auto ran = peer::with_hosts_file("127.0.0.1 a!b.test\n", [&] {
        expect_output(controller({"--url", "http://" + authority + "/", "active-connections"}),
                      peers, "", 0);
    });
    if (!ran)
        GTEST_SKIP() << ran.error().message;
    auto requests = daemon.peer->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Host"), authority);
}

} // namespace

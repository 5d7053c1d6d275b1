// The built program's connections to the daemon: kept between the shell's commands, and not
// held once idle, even while the shell waits for a line.
#include "e2e/controller.h"
#include "e2e/daemon.h"
#include "e2e/program.h"
#include "e2e/temp_file.h"
#include "e2e/tls_daemon.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// The shell of the program with a one-second idle limit, fed by a script that pauses between
// its lines. The script's command `wait_for_gate` waits until the test calls open_gate(),
// however long the program took to start; the destructor opens the gate too.
struct PausingShell {
    std::thread thread;
    error::Result<pty_harness::Finished> finished = error::fail("not finished");
    TempFile gate;

    PausingShell(const std::string& url, std::string script, std::vector<std::string> env = {}) {
        std::remove(gate.path());
        std::string waiting = "wait_for_gate() { until [ -e " + std::string(gate.path()) +
                              " ]; do sleep 0.01; done; }; ";
        thread = std::thread(
            [this, url, script = waiting + "{ " + std::move(script) + "; }", env = std::move(env)] {
                finished = pty_harness::run_piped(
                    {"/bin/sh", "-c",
                     script + " | " + program_command_line(Program::ShortLimit) + " --url \"$1\"",
                     "sh", url},
                    program_environment(env), "", 20s);
            });
    }
    ~PausingShell() {
        open_gate();
        wait();
    }
    void open_gate() const { std::ofstream{gate.path()}; }
    const error::Result<pty_harness::Finished>& wait() {
        if (thread.joinable())
            thread.join();
        return finished;
    }
};

// Wine's WinHTTP keeps one pool of connections for the whole process, which closing the
// session (and its connection handles) does not touch, and closes a connection there only
// after 30 s idle: under Wine the idle connection stays open and carries the third request.
// Windows' WinHTTP closes a session's connections with the session.
TEST(IdleConnection, ClosedWhileTheShellWaitsForALine) {
    const bool wine_keeps_it = platform() == Platform::Windows;
    Daemon daemon = Daemon::samples();
    peer::ScriptedPeer& peer = *daemon.peer;
    {
        // The third line comes once the test has looked.
        PausingShell shell(daemon.url(), "echo peer-id; echo peer-id; wait_for_gate; echo peer-id");
        ASSERT_TRUE(peer.wait_for_requests(2, 30s));
        EXPECT_EQ(peer.ends().clean, 0u) << "kept between commands";
        auto arrived = std::chrono::steady_clock::now();
        while (peer.ends().clean == 0 && std::chrono::steady_clock::now() - arrived < 3s)
            std::this_thread::sleep_for(20ms);
        auto idle = std::chrono::steady_clock::now() - arrived;
        if (wine_keeps_it) {
            EXPECT_EQ(peer.ends().clean, 0u) << "Wine's pool closes it after 30 s";
        } else {
            EXPECT_EQ(peer.ends().clean, 1u) << "closed before the next line came";
            EXPECT_GE(idle, 900ms);
            EXPECT_LT(idle, 2500ms);
        }
        EXPECT_EQ(peer.requests().size(), 2u);
    }
    EXPECT_EQ(peer.requests().size(), 3u);
    EXPECT_EQ(peer.connections(), wine_keeps_it ? 1u : 2u);
    EXPECT_EQ(peer.ends().reset, 0u);
}

TEST(IdleConnection, ClosedWhileTheTerminalShellWaitsForKeys) {
    // The pseudo-terminal is Linux's; the Windows console is the console backend's tests' case.
    if (platform() == Platform::Windows)
        GTEST_SKIP() << "the pseudo-terminal is Linux's";
    Daemon daemon = Daemon::samples();
    peer::ScriptedPeer& peer = *daemon.peer;
    pty_harness::Spawn spawn;
    spawn.argv = {TRELK_CONTROLLER_SHORT_LIMIT_PATH, "--url", daemon.url()};
    auto terminal = pty_harness::Terminal::spawn(spawn);
    ASSERT_TRUE(terminal) << terminal.error().message;
    ASSERT_TRUE(terminal->expect("trelk> "));
    ASSERT_TRUE(terminal->type("peer-"));
    ASSERT_TRUE(terminal->type("id\r"));
    ASSERT_TRUE(terminal->expect("trelk> "));
    // A line half typed: the editor is in the middle of its work when the limit comes.
    ASSERT_TRUE(terminal->type("peer"));
    auto typed = std::chrono::steady_clock::now();
    while (peer.ends().clean == 0 && std::chrono::steady_clock::now() - typed < 3s)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(peer.ends().clean, 1u);
    ASSERT_TRUE(terminal->type("-id\r"));
    ASSERT_TRUE(terminal->expect("Your Peer ID is"));
    ASSERT_TRUE(terminal->expect("trelk> "));
    ASSERT_TRUE(terminal->type("quit\r"));
    EXPECT_TRUE(terminal->wait());
    EXPECT_EQ(peer.requests().size(), 2u);
    EXPECT_EQ(peer.connections(), 2u);
    EXPECT_EQ(peer.ends().reset, 0u);
}

// Bytes that the daemon writes on the idle connection after its answer was complete answer no
// command: the shell's next command goes on a fresh connection and gets its own answer.
TEST(IdleConnection, BytesWrittenOnItAreNoAnswer) {
    // Under Wine, the WinHTTP backend takes them as the next command's answer.
    if (platform() == Platform::Windows)
        GTEST_SKIP()
            << "under Wine, WinHTTP takes bytes written on an idle connection as the next answer";
    const std::string greeting =
        "TRELK Control Shell - Type 'help' for commands, 'quit' to exit\n\n";
    auto response = [](std::string_view id, std::string_view connections) {
        std::string body = R"({"jsonrpc":"2.0","id":)" + std::string(id) +
                           R"(,"result":{"connections":)" + std::string(connections) + "}}";
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    };
    struct Case {
        std::string_view name;
        std::string after; // written 20 ms after the first answer
        bool then_close;
    };
    const Case cases[] = {
        {"a 408 before an idle close",
         "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", true},
        {"a line feed outside the body's length", "\n", false},
        // Under the second command's identifier, so that only its count tells it apart.
        {"a whole response", response("1", "9"), false},
    };
    for (bool tls : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (tls ? " over TLS" : ""));
            std::string first = response("0", "3");
            auto reply = peer::drip(first + c.after, first.size(), 20ms);
            reply.close_after = c.then_close;
            auto responder =
                peer::sequence({peer::with(reply), peer::echo_result(R"({"connections":4})")});
            std::unique_ptr<TlsDaemon> secure;
            std::unique_ptr<Daemon> plain;
            if (tls)
                secure = std::make_unique<TlsDaemon>(std::move(responder), "DNS:localhost");
            else
                plain = std::make_unique<Daemon>(std::move(responder));
            const Daemon& daemon = tls ? secure->daemon : *plain;

            // The second command is typed once the stray bytes are on their way.
            PausingShell shell(tls ? secure->url("localhost") : plain->url(),
                               "echo active-connections; wait_for_gate; echo active-connections",
                               tls ? secure->ca->environment() : std::vector<std::string>{});
            for (auto waited = 0ms; daemon.peer->requests().empty() && waited < 10s; waited += 10ms)
                std::this_thread::sleep_for(10ms);
            std::this_thread::sleep_for(200ms);
            shell.open_gate();
            auto& finished = shell.wait();
            ASSERT_TRUE(finished) << finished.error().message;
            EXPECT_EQ(finished->out, greeting + "Connected to 3 peers\nConnected to 4 peers\n^D\n");
            EXPECT_EQ(finished->err, "");
            EXPECT_EQ(daemon.peer->requests().size(), 2u);
            EXPECT_EQ(daemon.peer->connections(), 2u);
        }
    }
}

} // namespace

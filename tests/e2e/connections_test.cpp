// The built program's connections to the daemon: kept between the shell's commands, and not
// held once idle, even while the shell waits for a line.
#include "e2e/controller.h"
#include "e2e/daemon.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// The shell of the program with a one-second idle limit, fed by a script that pauses between
// its lines.
struct PausingShell {
    std::thread thread;
    error::Result<pty_harness::Finished> finished = error::fail("not finished");

    PausingShell(const std::string& url, std::string script) {
        thread = std::thread([this, url, script = std::move(script)] {
            finished = pty_harness::run_piped(
                {"/bin/sh", "-c",
                 "{ " + script + "; } | " + program_command_line(Program::ShortLimit) +
                     " --url \"$1\"",
                 "sh", url},
                program_environment(), "", 20s);
        });
    }
    ~PausingShell() { thread.join(); }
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
        PausingShell shell(daemon.url(), "echo peer-id; echo peer-id; sleep 4; echo peer-id");
        ASSERT_TRUE(peer.wait_for_requests(2, 5s));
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

} // namespace

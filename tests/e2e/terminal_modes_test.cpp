// The terminal after the built program's shell ends, in every way it can end: back in the
// modes it had before the program started.
#include "e2e/credentials.h"
#include "e2e/daemon.h"
#include "e2e/program.h"
#include "e2e/temp_file.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace e2e;
using pty_harness::printable;
using pty_harness::Terminal;

// One row of the table that the test walks through: how to end the shell, and what must be seen
// afterwards.
struct Ending {
    std::string name;
    std::function<void(Terminal&, const Daemon&)> end;
    int signal;          // the signal that ends the program; 0: it exits with status 0
    std::string err;     // what it wrote to standard error
    bool modes_remain;   // false once the terminal is gone
    bool ignore_hang_up; // SIGHUP ignored from the start, as under nohup
};

// Waiting for the echo makes sure that the editor has taken the keys, so whatever follows meets a
// line in the middle of editing.
void type_half_a_line(Terminal& terminal, const Daemon&) {
    ASSERT_TRUE(terminal.type("peer-i"));
    ASSERT_TRUE(terminal.expect("peer-i")) << printable(terminal.output());
}

// Starts a command that the silent daemon never answers.
void run_a_command(Terminal& terminal, const Daemon& daemon) {
    // Returns once the request has reached the daemon, so the ending comes while the program waits
    // for its answer.
    ASSERT_TRUE(terminal.type("active-connections\r"));
    ASSERT_TRUE(daemon.peer->wait_for_requests(1, std::chrono::seconds(5)));
}

std::vector<Ending> endings() {
    // The inner lambda copies keys, because it is called long after typed has returned.
    auto typed = [](std::string keys) {
        return [keys](Terminal& t, const Daemon& d) {
            type_half_a_line(t, d);
            ASSERT_TRUE(t.type(keys));
        };
    };
    auto signalled = [](int number) {
        return [number](Terminal& t, const Daemon& d) {
            type_half_a_line(t, d);
            t.signal(number);
        };
    };
    auto hung_up = [](Terminal& t, const Daemon& d) {
        type_half_a_line(t, d);
        t.hang_up();
    };
    // Ctrl-U (\x15) first clears the half-typed "peer-i": "quit" then stands alone on its line,
    // and Ctrl-D (\x04) meets an empty line, where it means end of input.
    return {
        {"exit word", typed("\x15quit\r"), 0, "", true, false},
        {"end of input", typed("\x15\x04"), 0, "", true, false},
        {"SIGTERM while a line is edited", signalled(SIGTERM), SIGTERM, "", true, false},
        {"SIGHUP while a line is edited", signalled(SIGHUP), SIGHUP, "", true, false},
        {"hang-up while a line is edited", hung_up, SIGHUP, "", false, false},
        {"hang-up with SIGHUP ignored: the editor fails", hung_up, 0,
         "Error: the terminal was hung up\n", false, true},
        {"SIGTERM while a command runs",
         [](Terminal& t, const Daemon& d) {
             run_a_command(t, d);
             t.signal(SIGTERM);
         },
         SIGTERM, "", true, false},
        {"Ctrl-C while a command runs",
         [](Terminal& t, const Daemon& d) {
             run_a_command(t, d);
             // Typed as a key, not sent with signal(), yet the program must still end by SIGINT.
             ASSERT_TRUE(t.type("\x03"));
         },
         SIGINT, "", true, false},
    };
}

TEST(TerminalModes, RestoredAfterEveryEnding) {
    // The Windows console is another device; the console backend's own tests cover its modes.
    if (platform() == Platform::Windows)
        GTEST_SKIP() << "the terminal's modes are Linux's";
    for (const Ending& ending : endings()) {
        SCOPED_TRACE(ending.name);
        Daemon daemon(peer::sequence({peer::with(peer::silence())}));
        TempFile err;
        pty_harness::Spawn spawn;
        // The shell in between replaces itself with the program through exec, so the signals sent
        // and the status waited for are the program's own.
        spawn.argv = with_stderr_to(
            err.path(), {TRELK_CONTROLLER_PATH, "--url", with_credentials(daemon.peer->port())});
        spawn.env = pty_harness::environment({"TERM=xterm"});
        // An ignored signal stays ignored across exec, so the setting reaches the program through
        // the shell.
        if (ending.ignore_hang_up)
            spawn.ignored_signals = {SIGHUP};
        auto started = Terminal::spawn(spawn);
        ASSERT_TRUE(started) << started.error().message;
        Terminal& terminal = *started;
        // The prompt shows that the editor is running, so the modes read next are those of
        // editing.
        ASSERT_TRUE(terminal.expect("trelk> ")) << printable(terminal.output());
        auto editing = terminal.modes();
        ASSERT_TRUE(editing.has_value());
        // If editing changed no modes, the comparison after the end would pass with nothing
        // restored.
        EXPECT_FALSE(pty_harness::same_modes(*editing, terminal.initial_modes()));

        ending.end(terminal, daemon);
        auto status = terminal.wait();
        ASSERT_TRUE(status.has_value()) << printable(terminal.output());
        // A program that caught SIGTERM and exited with 143 would fail here: the signal itself has
        // to end it.
        if (ending.signal)
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == ending.signal) << *status;
        else
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        if (ending.modes_remain) {
            auto after = terminal.modes();
            ASSERT_TRUE(after.has_value());
            EXPECT_TRUE(pty_harness::same_modes(*after, terminal.initial_modes()));
        }
        EXPECT_EQ(err.content(), ending.err);
        // The password was part of the URL on the command line, and must not show up in anything
        // the terminal received.
        EXPECT_EQ(terminal.output().find(password), std::string::npos);
    }
}

} // namespace

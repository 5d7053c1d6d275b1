// The built program's shell on a pseudo-terminal, in what only a terminal has: its job control,
// its size, its modes and type, its output redirected while its keys are typed, and the
// libraries that the program maps there.
#include "e2e/daemon.h"
#include "e2e/temp_file.h"
#include "e2e/terminal_shell.h"
#include "support/piped.h"
#include "support/pty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace e2e;
using pty_harness::printable;
using pty_harness::Terminal;

const std::string greeting = "TRELK Control Shell - Type 'help' for commands, 'quit' to exit";
const std::string peer_id = "Your Peer ID is: 12D3KooWCbZqGhEzk4sYTNcnHqzYAmEF6hFTbnuPYFqbu8aeTbMU";
const std::string peers = "Connected to 3 peers";

struct Shell {
    std::string term = "TERM=xterm";
    // A line for a shell that runs the program as "$0" "$@"; empty: the program alone.
    std::string around;
    const char* interpreter = "/bin/sh";
};

// The program on a fresh terminal, showing its first prompt.
Terminal start(const Daemon& daemon, const Shell& shell = {}) {
    pty_harness::Spawn spawn;
    spawn.argv = {TRELK_CONTROLLER_PATH, "--url", daemon.url()};
    if (!shell.around.empty())
        spawn.argv.insert(spawn.argv.begin(), {shell.interpreter, "-c", shell.around});
    spawn.env = pty_harness::environment({shell.term});
    auto terminal = Terminal::spawn(spawn);
    if (!terminal) {
        ADD_FAILURE() << terminal.error().message;
        std::abort();
    }
    EXPECT_TRUE(terminal->expect("trelk> ")) << printable(terminal->output());
    return std::move(*terminal);
}

void quit(Terminal& terminal) {
    ASSERT_TRUE(terminal.type("\x15quit\r"));
    ASSERT_TRUE(terminal.expect("Goodbye!")) << printable(terminal.output());
    auto status = terminal.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

std::string without_returns(std::string_view text) {
    std::string kept(text);
    std::erase(kept, '\r');
    return kept;
}

// The only child of `pid`, the program that a shell around it started.
pid_t child_of(pid_t pid) {
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                           "/children");
    pid_t child = -1;
    children >> child;
    return child;
}

// Ctrl-Z stops the shell with the terminal in its normal modes, as a job-control shell
// expects; once `fg` continues it, the line is drawn again and takes keys.
TEST_F(TerminalShell, CtrlZStopsAndFgGoesOn) {
    Daemon daemon = Daemon::samples();
    Terminal terminal = start(
        daemon, {.around = "set -m; \"$0\" \"$@\"; read -r _; fg", .interpreter = "/bin/bash"});
    auto editing = terminal.modes();
    ASSERT_TRUE(terminal.type("peer-i"));
    ASSERT_TRUE(terminal.expect("peer-i"));
    ASSERT_TRUE(terminal.type("\x1a"));
    ASSERT_TRUE(terminal.expect("Stopped")) << printable(terminal.output());
    auto stopped = terminal.modes();
    ASSERT_TRUE(stopped && editing);
    EXPECT_TRUE(pty_harness::same_modes(*stopped, terminal.initial_modes()));
    EXPECT_FALSE(pty_harness::same_modes(*editing, terminal.initial_modes()));

    ASSERT_TRUE(terminal.type("\r")); // to the job-control shell, which then runs fg
    ASSERT_TRUE(terminal.expect("trelk> peer-i")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("d\r"));
    ASSERT_TRUE(terminal.expect(peer_id)) << printable(terminal.output());
    ASSERT_TRUE(terminal.expect("trelk> ")) << printable(terminal.output());
    quit(terminal);
    EXPECT_EQ(daemon.peer->requests().size(), 1u);
}

// A line of two rows at 80 columns takes three at 40 once the window narrows.
TEST_F(TerminalShell, ANarrowerWindowWrapsTheLineAgain) {
    Daemon daemon = Daemon::samples();
    Terminal terminal = start(daemon);
    const std::string x(100, 'x');
    ASSERT_TRUE(terminal.type(x));
    ASSERT_TRUE(terminal.expect(x.substr(73))) << printable(terminal.output());
    ASSERT_TRUE(terminal.resize(24, 40));
    const std::string rows =
        "trelk> " + x.substr(0, 33) + "\n" + x.substr(0, 40) + "\n" + x.substr(0, 27);
    for (int i = 0;
         i < 100 && without_returns(terminal.unmatched()).find(rows) == std::string::npos; ++i)
        terminal.settle(std::chrono::milliseconds(20));
    EXPECT_NE(without_returns(terminal.unmatched()).find(rows), std::string::npos)
        << printable(terminal.output());
    quit(terminal);
}

// SIGTERM while a line is edited ends the program by the signal, and leaves the terminal in
// its normal modes, as stty on the same terminal shows.
TEST_F(TerminalShell, SigtermWhileEditingLeavesTheTerminalNormal) {
    Daemon daemon = Daemon::samples();
    Terminal terminal = start(
        daemon, {.around = "\"$0\" \"$@\"; echo status:$?; stty -a", .interpreter = "/bin/sh"});
    ASSERT_TRUE(terminal.type("peer-i"));
    ASSERT_TRUE(terminal.expect("peer-i"));
    const pid_t program = child_of(terminal.pid());
    ASSERT_GT(program, 0);
    ::kill(program, SIGTERM);
    ASSERT_TRUE(terminal.expect("status:143")) << printable(terminal.output());
    ASSERT_TRUE(terminal.wait().has_value());
    std::istringstream stty{std::string(terminal.unmatched())};
    const std::vector<std::string> words{std::istream_iterator<std::string>(stty), {}};
    for (std::string_view mode : {"icanon", "echo", "isig", "ixon", "icrnl", "iexten"})
        EXPECT_NE(std::find(words.begin(), words.end(), mode), words.end())
            << mode << " in " << terminal.unmatched();
}

// A terminal type that cannot take cursor moves gets the prompt and plain lines: the terminal
// echoes and edits the line itself, and Tab is a character of it.
TEST_F(TerminalShell, ADumbTerminalGetsPromptedPlainLines) {
    Daemon daemon = Daemon::samples();
    Terminal terminal = start(daemon, {.term = "TERM=dumb", .around = {}});
    auto modes = terminal.modes();
    ASSERT_TRUE(modes.has_value());
    EXPECT_TRUE(pty_harness::same_modes(*modes, terminal.initial_modes()));
    ASSERT_TRUE(terminal.type("act\tive-connections\r"));
    ASSERT_TRUE(terminal.expect("act\tive-connections\r\n")) << printable(terminal.output());
    ASSERT_TRUE(terminal.expect("Unknown command")) << printable(terminal.output());
    ASSERT_TRUE(terminal.expect("trelk> ")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("active-connections\r"));
    ASSERT_TRUE(terminal.expect("active-connections\r\n" + peers + "\r\ntrelk> "))
        << printable(terminal.output());
    EXPECT_EQ(terminal.output().find("\x1b["), std::string::npos) << printable(terminal.output());
    quit(terminal);
}

// Pasted lines run one after another, as if each was typed after the last one's answer.
TEST_F(TerminalShell, APastedBlockRunsEveryLine) {
    Daemon daemon = Daemon::samples();
    Terminal terminal = start(daemon);
    ASSERT_TRUE(terminal.type("peer-id\ractive-connections\rpeer-id\r"));
    for (const std::string& answer : {peer_id, peers, peer_id}) {
        ASSERT_TRUE(terminal.expect(answer + "\r\ntrelk> ")) << printable(terminal.output());
    }
    quit(terminal);
    EXPECT_EQ(daemon.peer->requests().size(), 3u);
}

// Keys typed while a command runs wait in the terminal and are read after it.
TEST_F(TerminalShell, KeysTypedWhileACommandRunsAreReadAfterIt) {
    Daemon daemon([](const peer::Request& request, size_t index) {
        std::string_view method = request.json_member("method").value_or("\"\"");
        method = method.substr(1, method.size() - 2);
        peer::Reply reply =
            peer::result(request.id_json(), standin::sample_result(method).value_or("0"));
        if (index == 0) { // the first answer takes a while
            reply.piece = 16;
            reply.pause = std::chrono::milliseconds(20);
        }
        return reply;
    });
    Terminal terminal = start(daemon);
    ASSERT_TRUE(terminal.type("peer-id\r"));
    ASSERT_TRUE(daemon.peer->wait_for_requests(1, std::chrono::seconds(5)));
    ASSERT_TRUE(terminal.type("active-connections\r"));
    ASSERT_TRUE(terminal.expect(peer_id + "\r\ntrelk> ")) << printable(terminal.output());
    ASSERT_TRUE(terminal.expect(peers + "\r\ntrelk> ")) << printable(terminal.output());
    quit(terminal);
    EXPECT_EQ(daemon.peer->requests().size(), 2u);
}

// With standard output in a file the line is still edited on the terminal: Ctrl-C drops the
// half-typed line, and the file gets the shell's texts and the answers, nothing typed.
TEST_F(TerminalShell, WithItsOutputRedirectedTheShellStillEdits) {
    Daemon daemon = Daemon::samples();
    TempFile out;
    Terminal terminal = start(daemon, {.around = std::string("exec \"$0\" \"$@\" >") + out.path(),
                                       .interpreter = "/bin/sh"});
    ASSERT_TRUE(terminal.type("half"));
    ASSERT_TRUE(terminal.expect("half")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("\x03"));
    ASSERT_TRUE(terminal.expect("trelk> ")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("pee\t"));
    ASSERT_TRUE(terminal.expect("peer-id")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("\r"));
    ASSERT_TRUE(terminal.expect("trelk> ")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("\x04"));
    auto status = terminal.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    const std::string written = out.content();
    EXPECT_TRUE(written.starts_with(greeting + "\n\n^C\nPeer IDs are")) << written;
    EXPECT_TRUE(written.ends_with("\n\n" + peer_id + "\n^D\n")) << written;
    EXPECT_EQ(written.find("half"), std::string::npos) << written;
    EXPECT_EQ(written.find("trelk>"), std::string::npos) << written;
    EXPECT_EQ(terminal.output().find(peer_id), std::string::npos) << printable(terminal.output());
    ASSERT_EQ(daemon.peer->requests().size(), 1u);
    EXPECT_EQ(daemon.peer->requests()[0].json_member("method"), "\"peer_id\"");
}

// The program edits lines with its own editor: it links no line-editing library and no
// shared C++ run-time, and a shell on a terminal maps none either.
TEST_F(TerminalShell, NoLibraryOfAnotherEditor) {
    auto linked = pty_harness::run_piped({"/usr/bin/ldd", TRELK_CONTROLLER_PATH},
                                         pty_harness::environment({}), "");
    ASSERT_TRUE(linked.has_value()) << linked.error().message;
    ASSERT_NE(linked->out.find("libc.so"), std::string::npos) << linked->out;
    std::vector<std::string> absent = {"libreadline", "libtinfo", "libncurses", "libedit"};
    // Sanitizer builds keep the shared C++ run-time, whose operator new the sanitizers replace.
    if (linked->out.find("libasan") == std::string::npos)
        absent.push_back("libstdc++");
    for (const std::string& library : absent)
        EXPECT_EQ(linked->out.find(library), std::string::npos) << library << " in\n"
                                                                << linked->out;

    Daemon daemon = Daemon::samples();
    Terminal terminal = start(daemon);
    std::ifstream file("/proc/" + std::to_string(terminal.pid()) + "/maps");
    const std::string maps{std::istreambuf_iterator<char>(file), {}};
    for (const std::string& library : absent)
        EXPECT_EQ(maps.find(library), std::string::npos) << library << " in\n" << maps;
    quit(terminal);
}

} // namespace

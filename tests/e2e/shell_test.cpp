// The built program's shell: through a pipe, and on a pseudo-terminal.
#include "e2e/controller.h"
#include "e2e/daemon.h"
#include "e2e/program.h"
#include "e2e/temp_file.h"
#include "e2e/terminal_shell.h"

#include "cli/help.h"

#include <gtest/gtest.h>

namespace {

using namespace e2e;
using pty_harness::printable;
using pty_harness::Terminal;

const std::string greeting = "TRELK Control Shell - Type 'help' for commands, 'quit' to exit\n\n";
const std::string peers = "Connected to 3 peers\n";

std::string unknown(std::string_view line) {
    return "Unknown command: " + std::string(line) + ". Type 'help' for available commands.\n";
}

// The parser's own layout is pinned by its tests; these pin the messages and usage lines.
std::string report(std::string_view message, std::string_view usage, std::string_view tip = {}) {
    return cli::error_report(message, usage, tip);
}

TEST(PipedShell, LinesAndTheirTexts) {
    Daemon daemon = Daemon::samples();
    struct Case {
        std::string name;
        std::string input;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {"end of input", "active-connections\n", greeting + peers + "^D\n", ""},
        {"last line without line end, CRLF", "active-connections\r\nactive-connections",
         greeting + peers + peers + "^D\n", ""},
        {"exit words with blanks", "  quit  \n", greeting + "Goodbye!\n", ""},
        {"exit", "exit\nactive-connections\n", greeting + "Goodbye!\n", ""},
        {":q", "\t:q\n", greeting + "Goodbye!\n", ""},
        {"empty and blank lines", "\n   \n\t\nquit\n", greeting + "Goodbye!\n", ""},
        {"exit word in capitals", "QUIT\n", greeting + "^D\n",
         report("unrecognized subcommand 'QUIT'", "<COMMAND>") + "\n" + unknown("QUIT")},
        {"exit word and another word", "quit now\nquit\n", greeting + "Goodbye!\n",
         report("unrecognized subcommand 'quit'", "<COMMAND>") + "\n" + unknown("quit now")},
        {"unknown word", " foo \n", greeting + "^D\n",
         report("unrecognized subcommand 'foo'", "<COMMAND>") + "\n" + unknown("foo")},
        {"unclosed quote", "\"peer-id\n", greeting + "^D\n", unknown("\"peer-id")},
        {"invalid UTF-8", "f\xFFo\xE2\x82\n", greeting + "^D\n",
         report("unrecognized subcommand 'f\uFFFDo\uFFFD'", "<COMMAND>") + "\n" +
             unknown("f\uFFFDo\uFFFD")},
        {"invalid UTF-8, unclosed quote", "'\xC0\n", greeting + "^D\n", unknown("'\uFFFD")},
        {"help of a command", "help peer-id\n", greeting + "^D\n",
         "Get peer ID\n\nUsage: peer-id\n\nOptions:\n  -h, --help  Print help\n\n" +
             unknown("help peer-id")},
        {"extra word", "get-swaps all\n", greeting + "^D\n",
         report("unexpected argument 'all' found", "get-swaps") + "\n" + unknown("get-swaps all")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_output(controller({"--url", daemon.url()}, c.input), c.out, c.err, 0);
    }
}

TEST(PipedShell, HelpAndComments) {
    ProgramRun help = controller({}, "help\n");
    EXPECT_TRUE(help.out.starts_with(greeting + "Available commands:\n\nUsage: <COMMAND>\n"));
    EXPECT_TRUE(help.out.ends_with("Additional shell commands:\n"
                                   "  help                 Show this help message\n"
                                   "  quit, exit, :q       Exit the shell\n^D\n"));
    EXPECT_EQ(help.err, "");

    // A comment leaves no words: the parser answers with the shell grammar's help.
    ProgramRun comment = controller({}, "# just a note\n");
    EXPECT_TRUE(comment.err.starts_with("\nUsage: <COMMAND>\n\nCommands:\n"));
    EXPECT_TRUE(comment.err.ends_with("  -h, --help  Print help\n\n" + unknown("# just a note")));
    EXPECT_EQ(comment.out, greeting + "^D\n");
}

TEST(PipedShell, AFailedCommandDoesNotStopTheShell) {
    Daemon daemon(
        peer::sequence({peer::with(peer::json(R"({"jsonrpc":"2.0","id":0,"error":{"code":-32603,)"
                                              R"("message":"wallet\tlocked\n"}})")),
                        peer::echo_result(R"({"connections":3})")}));
    ProgramRun shell =
        controller({"--url", daemon.url()}, "active-connections\nactive-connections\n");
    const std::string error = "ErrorObject { code: InternalError, message: \"wallet\\tlocked\\n\", "
                              "data: none }";
    expect_output(shell, greeting + peers + "^D\n",
                  "Command failed with error: " + error + "\n\nCaused by:\n    " + error + "\n", 0);
}

TEST(PipedShell, OneConnectionAndCountingIdentifiersAcrossCommands) {
    Daemon daemon = Daemon::samples();
    ProgramRun shell =
        controller({"--url", daemon.url()}, "peer-id\nfoo\nget-swaps\nactive-connections\n");
    EXPECT_EQ(shell.status, 0);
    auto requests = daemon.peer->requests();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].id_json(), std::to_string(i));
        EXPECT_EQ(requests[i].connection, 0u);
    }
    EXPECT_EQ(daemon.peer->connections(), 1u);
}

TEST(PipedShell, DaemonDownThenUp) {
    // A closed port first: the command fails, the shell goes on with the next line.
    ProgramRun down = controller({"--url", "http://127.0.0.1:1"}, "check-connection\nquit\n");
    EXPECT_EQ(down.out, greeting + "Goodbye!\n");
    EXPECT_TRUE(down.err.starts_with("Command failed with error: client error (Connect)\n"));
    EXPECT_EQ(down.status, 0);
}

// The program on a terminal, showing its first prompt; `stderr_path` takes its standard
// error off the terminal.
Terminal start_shell(const Daemon& daemon, const char* stderr_path = nullptr) {
    pty_harness::Spawn spawn;
    spawn.argv = {TRELK_CONTROLLER_PATH, "--url", daemon.url()};
    if (stderr_path)
        spawn.argv = with_stderr_to(stderr_path, spawn.argv);
    spawn.env = pty_harness::environment({"TERM=xterm"});
    auto terminal = Terminal::spawn(spawn);
    if (!terminal) {
        ADD_FAILURE() << terminal.error().message;
        std::abort();
    }
    EXPECT_TRUE(terminal->expect("TRELK Control Shell - Type 'help' for commands, 'quit' to "
                                 "exit\r\n\r\ntrelk> "))
        << printable(terminal->output());
    return std::move(*terminal);
}

void expect_ends_normally(Terminal& terminal) {
    auto status = terminal.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
    auto modes = terminal.modes();
    ASSERT_TRUE(modes.has_value());
    EXPECT_TRUE(pty_harness::same_modes(*modes, terminal.initial_modes()));
}

TEST_F(TerminalShell, TabCyclesThroughTheWords) {
    Daemon daemon = Daemon::samples();
    Terminal terminal = start_shell(daemon);
    // Empty line: ":q" first, then "active-connections", which Enter runs.
    ASSERT_TRUE(terminal.type("\t"));
    ASSERT_TRUE(terminal.expect(":q")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("\t"));
    ASSERT_TRUE(terminal.expect("active-connections")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("\r"));
    ASSERT_TRUE(terminal.expect("Connected to 3 peers\r\ntrelk> ")) << printable(terminal.output());

    // "mon": the three monero words, then the typed text again.
    ASSERT_TRUE(terminal.type("mon\t"));
    ASSERT_TRUE(terminal.expect("monero-address")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("\t"));
    ASSERT_TRUE(terminal.expect("balance")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("\t"));
    ASSERT_TRUE(terminal.expect("seed")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("\t\r"));
    ASSERT_TRUE(terminal.expect("Unknown command: mon. Type 'help' for available commands."))
        << printable(terminal.output());

    for (std::string_view keys : {"he\t\r", "e\t\r"})
        ASSERT_TRUE(terminal.type(keys));
    ASSERT_TRUE(terminal.expect("Additional shell commands:")) << printable(terminal.output());
    ASSERT_TRUE(terminal.expect("Goodbye!")) << printable(terminal.output());
    expect_ends_normally(terminal);
}

TEST_F(TerminalShell, ShellWordsComplete) {
    Daemon daemon = Daemon::samples();
    for (std::string_view keys : {"q\t\r", ":\t\r"}) {
        Terminal terminal = start_shell(daemon);
        ASSERT_TRUE(terminal.type(keys));
        ASSERT_TRUE(terminal.expect("Goodbye!")) << printable(terminal.output());
        expect_ends_normally(terminal);
    }
}

TEST_F(TerminalShell, CtrlCDropsTheLineAndCtrlDEnds) {
    Daemon daemon = Daemon::samples();
    Terminal terminal = start_shell(daemon);
    ASSERT_TRUE(terminal.type("peer-i"));
    ASSERT_TRUE(terminal.expect("peer-i"));
    ASSERT_TRUE(terminal.type("\x03"));
    ASSERT_TRUE(terminal.expect("^C\r\ntrelk> ")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("\x04"));
    ASSERT_TRUE(terminal.expect("^D\r\n")) << printable(terminal.output());
    expect_ends_normally(terminal);
    EXPECT_TRUE(daemon.peer->requests().empty());
}

TEST_F(TerminalShell, UpArrowRecallsWithoutRepeats) {
    Daemon daemon = Daemon::samples();
    Terminal terminal = start_shell(daemon);
    for (std::string_view line : {"active-connections\r", "multiaddresses\r", "multiaddresses\r"}) {
        ASSERT_TRUE(terminal.type(line));
        ASSERT_TRUE(terminal.expect("trelk> ")) << printable(terminal.output());
    }
    // The repeated line was recorded once, so two steps back is the first command.
    ASSERT_TRUE(terminal.type("\x1b[A\x1b[A\r"));
    ASSERT_TRUE(terminal.expect("Connected to 3 peers\r\ntrelk> ")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("quit\r"));
    ASSERT_TRUE(terminal.expect("Goodbye!"));
    expect_ends_normally(terminal);
    EXPECT_EQ(daemon.peer->requests().size(), 4u);
}

// Standard error carries failure texts only; the bell belongs on the terminal.
TEST_F(TerminalShell, TheBellRingsOnTheTerminal) {
    Daemon daemon = Daemon::samples();
    TempFile err;
    Terminal terminal = start_shell(daemon, err.path());
    ASSERT_TRUE(terminal.type("zzz\t"));
    ASSERT_TRUE(terminal.expect("zzz\x07")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("\x15quit\r"));
    ASSERT_TRUE(terminal.expect("Goodbye!"));
    expect_ends_normally(terminal);
    EXPECT_EQ(err.content(), "");
}

} // namespace

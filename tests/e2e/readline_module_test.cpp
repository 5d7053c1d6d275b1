// Readline and tinfo are mapped only by a shell that edits lines on a terminal, and a program
// without its Readline module still serves a terminal with prompted plain lines.
#include "e2e/controller.h"
#include "e2e/daemon.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

using namespace e2e;
using pty_harness::printable;
using pty_harness::Terminal;

const std::string greeting = "TRELK Control Shell - Type 'help' for commands, 'quit' to exit";
const std::string libraries[] = {"libreadline.so", "libtinfo.so", TRELK_READLINE_MODULE_NAME};

// What the dynamic loader reports on standard error under LD_DEBUG=files: every file it maps,
// also those loaded later on.
ProgramRun traced(std::vector<std::string> args, std::string_view input) {
    args.insert(args.begin(), TRELK_CONTROLLER_PATH);
    auto finished =
        pty_harness::run_piped(args, pty_harness::environment({"LD_DEBUG=files"}), input);
    if (!finished)
        return {"", finished.error().message, -1};
    return {finished->out, finished->err,
            WIFEXITED(finished->status) ? WEXITSTATUS(finished->status) : -1};
}

TEST(ReadlineModule, NotMappedByOneShotRunsOrPipedShells) {
    Daemon daemon = Daemon::samples();
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::string input;
        std::string out; // a piece of it
    };
    const Case cases[] = {
        {"help", {"--help"}, "", "Commands:"},
        {"one-shot command",
         {"--url", daemon.url(), "active-connections"},
         "",
         "Connected to 3 peers"},
        {"piped shell", {"--url", daemon.url()}, "active-connections\nquit\n", "Goodbye!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run = traced(c.args, c.input);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
        // The trace names the libraries the program links, so it shows it worked.
        EXPECT_NE(run.err.find("libcurl.so"), std::string::npos) << run.err;
        for (const std::string& library : libraries)
            EXPECT_EQ(run.err.find(library), std::string::npos) << library << " in:\n" << run.err;
    }
}

std::string maps_of(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    return {std::istreambuf_iterator<char>(maps), {}};
}

Terminal terminal_shell(const std::string& program, const Daemon& daemon) {
    pty_harness::Spawn spawn;
    spawn.argv = {program, "--url", daemon.url()};
    spawn.env = pty_harness::environment({"TERM=xterm", "INPUTRC=/dev/null"});
    auto terminal = Terminal::spawn(spawn);
    if (!terminal) {
        ADD_FAILURE() << terminal.error().message;
        std::abort();
    }
    EXPECT_TRUE(terminal->expect(greeting + "\r\n\r\ntrelk> ")) << printable(terminal->output());
    return std::move(*terminal);
}

void quit(Terminal& terminal) {
    ASSERT_TRUE(terminal.type("quit\r"));
    ASSERT_TRUE(terminal.expect("Goodbye!")) << printable(terminal.output());
    auto status = terminal.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

TEST(ReadlineModule, MappedByATerminalShell) {
    Daemon daemon = Daemon::samples();
    Terminal terminal = terminal_shell(TRELK_CONTROLLER_PATH, daemon);
    std::string maps = maps_of(terminal.pid());
    for (const std::string& library : libraries)
        EXPECT_NE(maps.find(library), std::string::npos) << library << " not in:\n" << maps;
    ASSERT_TRUE(terminal.type("act\t\r"));
    ASSERT_TRUE(terminal.expect("active-connections\r\nConnected to 3 peers\r\ntrelk> "))
        << printable(terminal.output());
    quit(terminal);
}

// A copy of the program in a folder of its own, where no module lies: neither beside it nor in
// the library folder next to its own.
class LoneProgram {
public:
    LoneProgram() {
        char dir[] = "/tmp/trelk-e2e-lone-XXXXXX";
        if (::mkdtemp(dir))
            dir_ = dir;
        std::filesystem::create_directory(dir_ / "bin");
        std::filesystem::copy_file(TRELK_CONTROLLER_PATH, path());
    }
    LoneProgram(const LoneProgram&) = delete;
    LoneProgram& operator=(const LoneProgram&) = delete;
    ~LoneProgram() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string path() const { return (dir_ / "bin" / "trelk-controller").string(); }

private:
    std::filesystem::path dir_;
};

TEST(ReadlineModule, WithoutItATerminalShellReadsPromptedPlainLines) {
    Daemon daemon = Daemon::samples();
    LoneProgram program;
    Terminal terminal = terminal_shell(program.path(), daemon);
    EXPECT_EQ(maps_of(terminal.pid()).find("libreadline.so"), std::string::npos);
    // The terminal echoes the line as typed; Tab completes nothing.
    ASSERT_TRUE(terminal.type("act\tive-connections\r"));
    ASSERT_TRUE(terminal.expect("act\tive-connections\r\n")) << printable(terminal.output());
    ASSERT_TRUE(terminal.expect("Unknown command")) << printable(terminal.output());
    ASSERT_TRUE(terminal.expect("trelk> ")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type("active-connections\r"));
    ASSERT_TRUE(terminal.expect("active-connections\r\nConnected to 3 peers\r\ntrelk> "))
        << printable(terminal.output());
    quit(terminal);
}

} // namespace

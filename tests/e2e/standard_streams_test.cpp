// The built program started with its standard streams as a service manager, a detached job or
// a launcher may leave them: closed, or non-blocking.
#include "e2e/controller.h"
#include "e2e/daemon.h"
#include "e2e/program.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace {

using namespace e2e;

std::string greeting_text() {
    return "TRELK Control Shell - Type 'help' for commands, 'quit' to exit\n\n";
}

// The program run by a shell that closes one descriptor first (`<&-`, `>&-` or `2>&-`).
ProgramRun with_closed(std::string_view redirection, std::vector<std::string> args,
                       std::string_view input = "") {
    std::vector<std::string> argv = {
        "/bin/sh", "-c", "exec " + program_command_line() + " \"$@\" " + std::string(redirection),
        "sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto finished = pty_harness::run_piped(argv, program_environment(), input);
    if (!finished)
        return {"", finished.error().message, -1};
    int status = WIFEXITED(finished->status) ? WEXITSTATUS(finished->status) : -1;
    return {finished->out, finished->err, status};
}

TEST(ClosedStandardStream, ReadsAsTheNullDevice) {
    // A descriptor closed before Wine starts is taken by one of Wine's own files, so the program
    // gets a handle to that file (whose reads fail with "Invalid function"), not the missing
    // handle that Windows gives a process started without standard input.
    if (platform() == Platform::Windows)
        GTEST_SKIP() << "under Wine, a closed descriptor is taken by one of Wine's own files";
    Daemon daemon = Daemon::samples();
    // A shell without input ends at once instead of reading from a descriptor of its own.
    expect_output(with_closed("<&-", {"--url", daemon.url()}), greeting_text() + "^D\n", "", 0);
    EXPECT_TRUE(daemon.peer->requests().empty());
}

// While the shell waits for a line, the closed descriptor is the null device, not one of
// the program's own sockets or pipes that its output would then be written into.
TEST(ClosedStandardStream, OutputStreamIsTheNullDevice) {
    // /proc/PID/fd of the program under Wine shows the loader's descriptors.
    if (platform() == Platform::Windows)
        GTEST_SKIP() << "under Wine, /proc/PID/fd shows the loader's descriptors";
    Daemon daemon = Daemon::samples();
    for (std::string fd : {"1", "2"}) {
        SCOPED_TRACE("descriptor " + fd);
        std::string script = "sleep 5 2>/dev/null | " + program_command_line() + " --url \"$1\" " +
                             fd + ">&- & pid=$!; sleep 0.5; readlink /proc/$pid/fd/" + fd +
                             "; kill $pid";
        auto finished = pty_harness::run_piped({"/bin/sh", "-c", script, "sh", daemon.url()},
                                               program_environment(), "");
        ASSERT_TRUE(finished) << finished.error().message;
        EXPECT_EQ(finished->out, fd == "1" ? "/dev/null\n" : greeting_text() + "/dev/null\n");
    }
}

TEST(ClosedStandardStream, CommandsStillRunAndReport) {
    Daemon daemon = Daemon::samples();
    std::string gone_url;
    {
        Daemon gone = Daemon::samples();
        gone_url = gone.url();
    }
    expect_output(with_closed(">&-", {"--url", daemon.url(), "peer-id"}), "", "", 0);
    EXPECT_EQ(daemon.peer->requests().size(), 1u);
    expect_output(with_closed("2>&-", {"--url", gone_url, "peer-id"}), "", "", 1);
    ProgramRun usual = controller({"--url", daemon.url(), "peer-id"});
    ASSERT_EQ(usual.status, 0);
    expect_output(with_closed("2>&-", {"--url", daemon.url(), "peer-id"}), usual.out, "", 0);
}

// The program behind pipes whose ends on its side are non-blocking, with this side slow: it
// reads only once the program has long filled the pipes, and types the input in pieces that
// the program has to wait for.
ProgramRun behind_nonblocking_pipes(std::vector<std::string> args, std::string_view input = "") {
    std::vector<std::string> argv = program_command();
    argv.insert(argv.end(), args.begin(), args.end());
    pty_harness::PipeManner manner;
    manner.nonblocking_program_ends = true;
    manner.read_delay = std::chrono::milliseconds(platform() == Platform::Windows ? 3000 : 500);
    manner.write_piece = 2000;
    manner.write_pause = std::chrono::milliseconds(50);
    auto finished = pty_harness::run_piped(argv, program_environment(), input,
                                           std::chrono::seconds(30), manner);
    if (!finished)
        return {"", finished.error().message, -1};
    int status = WIFEXITED(finished->status) ? WEXITSTATUS(finished->status) : -1;
    return {finished->out, finished->err, status};
}

// Texts too long to show: their sizes tell how much went missing.
void expect_long_output(const ProgramRun& run, const std::string& out, const std::string& err) {
    EXPECT_EQ(run.out.size(), out.size());
    EXPECT_TRUE(run.out == out);
    EXPECT_EQ(run.err.size(), err.size());
    EXPECT_TRUE(run.err == err) << run.err.substr(0, 1000);
    EXPECT_EQ(run.status, 0);
}

// A pipe holds 64 KiB; these answers and reports are many times that.
TEST(NonBlockingStandardStreams, EveryByteArrives) {
    std::string swaps_json = "[";
    std::string swap_lines;
    for (int i = 0; i < 20000; ++i) {
        char id[37];
        std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", i);
        swaps_json +=
            std::string(i ? "," : "") + R"({"id":")" + id + R"(","state":"btc is locked"})";
        swap_lines += std::string(id) + ": btc is locked\n";
    }
    Daemon daemon = Daemon::answering(swaps_json + "]");
    expect_long_output(behind_nonblocking_pipes({"--url", daemon.url(), "get-swaps"}), swap_lines,
                       "");

    // The shell reads every line, and writes all it has to say on both streams.
    std::string input = "get-swaps\n";
    for (int i = 0; i < 2000; ++i)
        input += "foo\n";
    input += "get-swaps\n";
    ProgramRun blocking = controller({"--url", daemon.url()}, input);
    ASSERT_GT(blocking.err.size(), 4u << 16);
    expect_long_output(behind_nonblocking_pipes({"--url", daemon.url()}, input),
                       greeting_text() + swap_lines + swap_lines + "^D\n", blocking.err);
}

} // namespace

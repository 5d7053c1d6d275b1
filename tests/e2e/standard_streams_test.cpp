// The built program started with one of its standard streams closed, as a service manager or
// a detached job may start it.
#include "e2e/controller.h"
#include "e2e/daemon.h"

#include <gtest/gtest.h>

namespace {

using namespace e2e;

std::string greeting_text() {
    return "TRELK Control Shell - Type 'help' for commands, 'quit' to exit\n\n";
}

// The program run by a shell that closes one descriptor first (`<&-`, `>&-` or `2>&-`).
ProgramRun with_closed(std::string_view redirection, std::vector<std::string> args,
                    std::string_view input = "") {
    std::vector<std::string> argv = {"/bin/sh", "-c",
                                     "exec " + program_command_line() + " \"$@\" " +
                                         std::string(redirection),
                                     "sh"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto finished = pty_harness::run_piped(argv, program_environment(), input);
    if (!finished)
        return {"", finished.error().message, -1};
    int status = WIFEXITED(finished->status) ? WEXITSTATUS(finished->status) : -1;
    return {finished->out, finished->err, status};
}

TEST(ClosedStandardStream, ReadsAsTheNullDevice) {
    Daemon daemon = Daemon::samples();
    // A shell without input ends at once instead of reading from a descriptor of its own.
    expect_output(with_closed("<&-", {"--url", daemon.url()}), greeting_text() + "^D\n", "", 0);
    EXPECT_TRUE(daemon.peer->requests().empty());
}

// While the shell waits for a line, the closed descriptor is the null device, not one of
// the program's own sockets or pipes that its output would then be written into.
TEST(ClosedStandardStream, OutputStreamIsTheNullDevice) {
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

} // namespace

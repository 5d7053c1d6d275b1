/*
 * Runs the program under test over pipes and checks what it left behind. Both launchers give back
 * a ProgramRun, which expect_output compares with the expected streams and status.
 */
#pragma once

#include "e2e/program.h"
#include "support/piped.h"
#include "support/pty.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace e2e {

struct ProgramRun {
    std::string out;
    std::string err;
    int status = -1;
};

// The program under test with `args` and the entries `env` in its environment, `input` on a
// pipe as its standard input.
inline ProgramRun controller_with(std::vector<std::string> args, std::vector<std::string> env,
                                  std::string_view input = "") {
    std::vector<std::string> argv = program_command();
    argv.insert(argv.end(), args.begin(), args.end());
    auto finished = pty_harness::run_piped(argv, program_environment(std::move(env)), input);
    // A run that could not be carried out puts its message in err, so a failed comparison prints
    // the cause.
    if (!finished)
        return {"", finished.error().message, -1};
    // WEXITSTATUS means something only after a normal exit; a process ended by a signal gives -1,
    // which no exit code from 0 to 255 can equal.
    int status = WIFEXITED(finished->status) ? WEXITSTATUS(finished->status) : -1;
    return {finished->out, finished->err, status};
}

inline ProgramRun controller(std::vector<std::string> args, std::string_view input = "") {
    return controller_with(std::move(args), {}, input);
}

inline void expect_output(const ProgramRun& finished, std::string_view out, std::string_view err,
                          int status) {
    // EXPECT_EQ goes on after a mismatch, so one failure still shows both streams and the status.
    EXPECT_EQ(finished.out, out);
    EXPECT_EQ(finished.err, err);
    EXPECT_EQ(finished.status, status);
}

} // namespace e2e

#pragma once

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

// The built program with `args`, `input` on a pipe as its standard input.
inline ProgramRun controller(std::vector<std::string> args, std::string_view input = "") {
    args.insert(args.begin(), TRELK_CONTROLLER_PATH);
    auto finished = pty_harness::run_piped(args, pty_harness::environment({}), input);
    if (!finished)
        return {"", finished.error().message, -1};
    int status = WIFEXITED(finished->status) ? WEXITSTATUS(finished->status) : -1;
    return {finished->out, finished->err, status};
}

inline void expect_output(const ProgramRun& finished, std::string_view out, std::string_view err,
                          int status) {
    EXPECT_EQ(finished.out, out);
    EXPECT_EQ(finished.err, err);
    EXPECT_EQ(finished.status, status);
}

} // namespace e2e

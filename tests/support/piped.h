#pragma once

#include "error/error.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace pty_harness {

struct Finished {
    int status = 0; // as from waitpid
    std::string out;
    std::string err;
};

// Runs a program with `input` on its standard input through a pipe, with standard output
// and standard error collected separately. Fails on timeout, after killing the program.
error::Result<Finished> run_piped(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& env, std::string_view input,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace pty_harness

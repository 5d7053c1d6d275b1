#pragma once

#include "error/error.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pty_harness {

struct Finished {
    int status = 0; // as from waitpid
    std::string out;
    std::string err;
};

// How the pipes behave. The program's ends may be non-blocking, as a launcher that shares
// them can leave them; this side may be slow: it starts reading only after `read_delay`, and
// writes the input in pieces of `write_piece` bytes (0: as much as the pipe takes), each after
// a pause of `write_pause`.
struct PipeManner {
    bool nonblocking_program_ends = false;
    std::chrono::milliseconds read_delay{0};
    std::size_t write_piece = 0;
    std::chrono::milliseconds write_pause{0};
};

// Runs a program with `input` on its standard input through a pipe, with standard output
// and standard error collected separately. Fails on timeout, after killing the program.
error::Result<Finished> run_piped(const std::vector<std::string>& argv,
                                  const std::vector<std::string>& env, std::string_view input,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(10),
                                  const PipeManner& manner = {});

} // namespace pty_harness

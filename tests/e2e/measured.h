#pragma once

#include "e2e/controller.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace e2e {

struct Measured {
    ProgramRun outcome;
    long peak_kib = -1; // the process's peak resident set, in KiB
    std::chrono::milliseconds elapsed{0};
};

// The program's memory cap; a sanitizer's shadow memory and quarantine do not count.
inline constexpr long memory_cap_kib = 64 * 1024;

// The program under test with `args` and `input` on its standard input, its peak memory
// measured by the time program.
inline Measured run_controller(Program program, std::vector<std::string> args,
                               std::string_view input = "") {
    char figure[] = "/tmp/trelk-peak-XXXXXX";
    int fd = ::mkstemp(figure);
    if (fd >= 0)
        ::close(fd);
    std::vector<std::string> argv = {"/usr/bin/time", "-f", "%M", "-o", figure};
    std::vector<std::string> command = program_command(program);
    argv.insert(argv.end(), command.begin(), command.end());
    argv.insert(argv.end(), args.begin(), args.end());
    Measured run;
    auto started = std::chrono::steady_clock::now();
    auto finished =
        pty_harness::run_piped(argv, program_environment(), input, std::chrono::seconds(20));
    run.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    if (!finished)
        run.outcome = {"", finished.error().message, -1};
    else
        run.outcome = {finished->out, finished->err,
                       WIFEXITED(finished->status) ? WEXITSTATUS(finished->status) : -1};
    // The figure is the last line; a line about the exit status may come before it.
    std::ifstream lines(figure);
    for (std::string line; std::getline(lines, line);)
        run.peak_kib = std::atol(line.c_str());
    std::remove(figure);
    return run;
}

inline void expect_within_memory_cap(const Measured& run) {
    ASSERT_GT(run.peak_kib, 0);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(run.peak_kib, memory_cap_kib);
#endif
}

} // namespace e2e

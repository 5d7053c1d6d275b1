#pragma once

#include <span>
#include <string_view>

// How a run of the program ends, and what each status means in the generated documents.
enum class ExitStatus : int {
    Success = 0,  // a command ran (or failed in the shell), help was printed, the shell was left
    Failed = 1,   // the one-shot command failed, or the URL was refused
    Rejected = 2, // the command line was rejected
    NoRuntime = 101,
};

struct ExitStatusRow {
    ExitStatus status;
    std::string_view meaning;
};
std::span<const ExitStatusRow> exit_status_table();

constexpr int code(ExitStatus status) {
    return static_cast<int>(status);
}

#pragma once

#include "cli/grammar.h"

#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::string_view program_name = "trelk-controller";

// The eleven control commands, in the order of every listing.
enum class Cmd : std::uint8_t {
    CheckConnection,
    BitcoinBalance,
    BitcoinSeed,
    MoneroBalance,
    MoneroAddress,
    MoneroSeed,
    Multiaddresses,
    PeerId,
    ActiveConnections,
    GetSwaps,
    RegistrationStatus,
};

struct CommandRow {
    Cmd cmd;
    std::string_view name;
    std::string_view about;
};

// The one table of control commands: it drives the command line, the shell's parser, help and
// completion, dispatch and the generated documents. Row i holds the enumerator of value i.
std::span<const CommandRow> command_table();
const CommandRow& command_row(Cmd cmd);

// Adds the command table, in order and with its about texts, to `grammar`.
cli::Grammar install_commands(cli::Grammar grammar);

// How a run of the program ends.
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

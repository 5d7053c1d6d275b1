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

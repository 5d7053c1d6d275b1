/*
 * Keeps the control commands in one constant table and gives them out as a whole, by enumerator,
 * or as entries added to a command-line grammar. Finding a row by enumerator is plain indexing,
 * which holds because the row order is checked at compile time.
 */
#include "commands.h"

#include <array>

namespace {

constexpr std::array<CommandRow, 11> commands = {{
    {Cmd::CheckConnection, "check-connection", "Check connection to TRELK server"},
    {Cmd::BitcoinBalance, "bitcoin-balance", "Get Bitcoin balance"},
    {Cmd::BitcoinSeed, "bitcoin-seed", "Get Bitcoin descriptor containing private keys"},
    {Cmd::MoneroBalance, "monero-balance", "Get Monero balance"},
    {Cmd::MoneroAddress, "monero-address", "Get Monero wallet address"},
    {Cmd::MoneroSeed, "monero-seed", "Get Monero seed and restore height"},
    {Cmd::Multiaddresses, "multiaddresses", "Get external multiaddresses"},
    {Cmd::PeerId, "peer-id", "Get peer ID"},
    {Cmd::ActiveConnections, "active-connections", "Get active connection count"},
    {Cmd::GetSwaps, "get-swaps", "Get list of swaps"},
    {Cmd::RegistrationStatus, "registration-status", "Show rendezvous registration status"},
}};

// Compares each row's enumerator value with its index, so a row out of step with Cmd stops the
// build instead of making command_row return a neighbour's row.
constexpr bool rows_in_enumerator_order() {
    for (size_t i = 0; i < commands.size(); ++i)
        if (static_cast<size_t>(commands[i].cmd) != i)
            return false;
    return true;
}
static_assert(rows_in_enumerator_order());

} // namespace

std::span<const CommandRow> command_table() {
    return commands;
}

const CommandRow& command_row(Cmd cmd) {
    return commands[static_cast<size_t>(cmd)];
}

// Appends after whatever the grammar already holds and leaves its other settings alone.
cli::Grammar install_commands(cli::Grammar grammar) {
    for (const CommandRow& row : commands)
        grammar.commands.push_back({row.name, row.about});
    return grammar;
}

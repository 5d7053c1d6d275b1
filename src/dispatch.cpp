/*
 * Turns a control command into one controller call and passes the answer to its render overload,
 * gathering the text in a string. dispatch wraps this for a JSON-RPC caller and prints the string
 * after run_command has succeeded, so a failed command puts nothing on standard output.
 */
#include "dispatch.h"

#include "api/controller.h"
#include "console/console.h"
#include "render.h"

error::Result<std::string> run_command(Cmd cmd, api::Controller& controller) {
    std::string out;
    switch (cmd) {
    case Cmd::CheckConnection:
        TRY(controller.check_connection());
        render(out);
        break;
    case Cmd::BitcoinBalance:
        render(out, TRY(controller.bitcoin_balance()));
        break;
    case Cmd::BitcoinSeed:
        render(out, TRY(controller.bitcoin_seed()));
        break;
    case Cmd::MoneroBalance:
        render(out, TRY(controller.monero_balance()));
        break;
    case Cmd::MoneroAddress:
        render(out, TRY(controller.monero_address()));
        break;
    case Cmd::MoneroSeed:
        render(out, TRY(controller.monero_seed()));
        break;
    case Cmd::Multiaddresses:
        render(out, TRY(controller.multiaddresses()));
        break;
    case Cmd::PeerId:
        render(out, TRY(controller.peer_id()));
        break;
    case Cmd::ActiveConnections:
        render(out, TRY(controller.active_connections()));
        break;
    // The swaps are written into out while the answer is still being read. If reading fails
    // halfway, the error is returned and the lines gathered so far go away with out.
    case Cmd::GetSwaps: {
        SwapLines lines(out);
        TRY(controller.for_each_swap(lines));
        // An empty list is known only once reading has ended, so this must follow the call.
        lines.finish();
        break;
    }
    case Cmd::RegistrationStatus:
        render(out, TRY(controller.registration_status()));
        break;
    }
    return out;
}

error::Result<void> dispatch(Cmd cmd, jsonrpc::Caller& client) {
    api::Controller controller(client);
    std::string lines = TRY(run_command(cmd, controller));
    console::write_stdout(lines);
    return {};
}

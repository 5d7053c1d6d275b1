#pragma once

#include "commands.h"
#include "error/error.h"
#include "jsonrpc/caller.h"

#include <string>

namespace api {
class Controller;
}

// The command's one call, and its answer rendered as text. A failed call renders nothing and
// hands its error back unchanged; only a whole answer is rendered.
error::Result<std::string> run_command(Cmd cmd, api::Controller& controller);

// Runs one control command: its one call, then its lines on standard output.
error::Result<void> dispatch(Cmd cmd, jsonrpc::Caller& client);

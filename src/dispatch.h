#pragma once

#include "cli.h"
#include "error/error.h"
#include "jsonrpc/caller.h"

// Runs one control command: its one call, then its lines on standard output. A failed call
// writes nothing and hands its error back unchanged.
error::Result<void> dispatch(Cmd cmd, jsonrpc::Caller& client);

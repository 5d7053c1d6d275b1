#pragma once

#include "cli.h"
#include "error/error.h"
#include "jsonrpc/caller.h"
#include "lineedit/waiting.h"

#include <functional>

namespace repl {

using Dispatch = std::function<error::Result<void>(Cmd, jsonrpc::Caller&)>;

// The interactive shell: greets, then reads and runs one line at a time until an exit word,
// the end of input or a failure of the line editor. A failed line is reported and the shell
// goes on. `client` serves every command for the whole run; `waiting` is done whenever it is
// due while the shell waits for a line.
void run(jsonrpc::Caller& client, const Dispatch& dispatch, lineedit::Waiting waiting = {});

} // namespace repl

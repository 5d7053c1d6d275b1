#include "dispatch.h"

#include "api/controller.h"
#include "console.h"

error::Result<void> dispatch(Cmd cmd, jsonrpc::Caller& client) {
    api::Controller controller(client);
    std::string lines = TRY(command_row(cmd).run(controller));
    console::write_stdout(lines);
    return {};
}

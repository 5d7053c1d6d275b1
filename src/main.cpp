#include "cli.h"
#include "console.h"
#include "dispatch.h"
#include "http/runtime.h"
#include "repl/repl.h"
#include "rpc.h"

#include <span>
#include <string_view>
#include <vector>

namespace {

// The main body: parse, build the client, then one command or the shell. The value is the
// exit status of a completed body; an error value ends the program with the "Error: " report.
error::Result<int> main_body(http::Runtime& runtime, std::span<const std::string_view> args) {
    auto cli = parse_args(args);
    if (!cli) {
        const cli::Report& report = cli.error();
        if (report.kind == cli::Report::Kind::Help)
            console::write_stdout(report.text);
        else
            console::write_stderr(report.text);
        return code(report_status(report));
    }
    jsonrpc::Client client = TRY(make_client(cli->url, runtime));
    if (!cli->cmd) {
        // Idle connections are closed on time even while the shell waits for a line.
        lineedit::Waiting idle{.due = [&runtime] { return runtime.idle_deadline(); },
                               .run = [&runtime] { runtime.drop_idle_connections(); }};
        repl::run(client, dispatch, std::move(idle));
        return code(ExitStatus::Success);
    }
    if (auto done = dispatch(*cli->cmd, client); !done) {
        write_failure("Command failed with error: ", done.error());
        return code(ExitStatus::Failed);
    }
    return code(ExitStatus::Success);
}

} // namespace

int main(int argc, char** argv) {
    console::ensure_standard_streams();
    auto runtime = http::Runtime::create();
    if (!runtime) {
        write_failure("", runtime.error());
        return code(ExitStatus::NoRuntime);
    }
    std::vector<std::string> arguments = console::arguments(argc, argv);
    std::vector<std::string_view> args(arguments.begin(), arguments.end());
    error::Result<int> status = main_body(**runtime, args);
    runtime->reset();
    if (!status) {
        write_failure("Error: ", status.error());
        return code(ExitStatus::Failed);
    }
    return *status;
}

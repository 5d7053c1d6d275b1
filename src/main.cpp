#include "cli.h"
#include "console.h"
#include "dispatch.h"
#include "exit_status.h"
#include "http/runtime.h"
#include "repl/repl.h"
#include "rpc.h"
#include "url_password.h"

#include <span>
#include <string_view>
#include <vector>

namespace {

// The main body once the command line is parsed: build the client for the endpoint read from
// the URL, then one command or the shell. The value is the exit status of a completed body; an
// error value, a refused URL's among them, ends the program with the "Error: " report. `argc`
// and `argv` are main's.
error::Result<ExitStatus> main_body(http::Runtime& runtime, const Cli& cli,
                                    error::Result<jsonrpc::Endpoint> endpoint, int argc,
                                    char** argv) {
    jsonrpc::Client client = make_client(TRY(std::move(endpoint)), runtime);
    // The client has the URL now: the process list need not show its password any longer.
    hide_url_password(cli, argc, argv);
    if (!cli.cmd) {
        // Idle connections are closed on time even while the shell waits for a line.
        lineedit::Waiting idle{.due = [&runtime] { return runtime.idle_deadline(); },
                               .run = [&runtime] { runtime.drop_idle_connections(); }};
        repl::run(client, dispatch, std::move(idle));
        return ExitStatus::Success;
    }
    if (auto done = dispatch(*cli.cmd, client); !done) {
        write_failure("Command failed with error: ", done.error());
        return ExitStatus::Failed;
    }
    return ExitStatus::Success;
}

ExitStatus run(int argc, char** argv) {
    std::vector<std::string> arguments = console::arguments(argc, argv);
    std::vector<std::string_view> args(arguments.begin(), arguments.end());
    auto cli = parse_args(args);
    if (!cli) {
        const cli::Report& report = cli.error();
        if (report.kind == cli::Report::Kind::Help)
            console::write_stdout(report.text);
        else
            console::write_stderr(report.text);
        return report_status(report);
    }
    // The URL is read once: its scheme chooses the run-time's options, so that a plain one sets
    // up no TLS, and the client is built from what was read.
    error::Result<jsonrpc::Endpoint> endpoint = jsonrpc::parse_endpoint(cli->url);
    auto runtime = http::Runtime::create(runtime_options(endpoint));
    if (!runtime) {
        write_failure("", runtime.error());
        return ExitStatus::NoRuntime;
    }
    error::Result<ExitStatus> status = main_body(**runtime, *cli, std::move(endpoint), argc, argv);
    runtime->reset(); // pooled connections end as their protocols ask
    if (!status) {
        write_failure("Error: ", status.error());
        return ExitStatus::Failed;
    }
    return *status;
}

} // namespace

int main(int argc, char** argv) {
    console::ensure_standard_streams();
    int status = code(run(argc, argv));
    // Everything is written and every connection closed: what remains is the libraries' own
    // teardown, which an ending process does not need.
    console::end_process(status);
    return status;
}

#include "describe_program.h"

#include "cli.h"
#include "cli/help.h"
#include "repl/parse.h"

#include <algorithm>

namespace docs {

namespace {

std::string_view first_line(std::string_view text) {
    return text.substr(0, text.find('\n'));
}

std::string_view skip_blanks(std::string_view text) {
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// The parser keeps its own texts for the help flag and the help command; read them off the
// screens it lays out, so that they are written down nowhere else.
error::Result<std::string> help_flag_about() {
    cli::Grammar grammar;
    std::string screen = cli::command_help_screen(grammar, "", cli::Command{"x", ""});
    constexpr std::string_view flags = "-h, --help";
    size_t at = screen.find(flags);
    if (at == std::string::npos)
        return error::fail("the parser's command help lists no '-h, --help' row");
    return std::string(first_line(skip_blanks(std::string_view(screen).substr(at + flags.size()))));
}

std::string help_command_about() {
    return std::string(first_line(cli::help_command_screen("")));
}

// The rows under the heading of the shell's help listing: two blanks, the words separated by
// ", ", at least two blanks, and what they do.
error::Result<std::vector<ShellWords>> shell_words() {
    constexpr std::string_view heading = "Additional shell commands:\n";
    std::string listing = help_listing();
    size_t at = listing.find(heading);
    if (at == std::string::npos)
        return error::fail("the shell's help listing has no 'Additional shell commands:' heading");
    std::string_view rows = std::string_view(listing).substr(at + heading.size());
    std::vector<ShellWords> result;
    while (rows.starts_with("  ")) {
        std::string_view row = first_line(rows.substr(2));
        rows.remove_prefix(std::min(rows.size(), 2 + row.size() + 1));
        size_t gap = row.find("  ");
        if (gap == std::string_view::npos)
            return error::fail("a row of the shell's own words has no description: '" +
                               std::string(row) + "'");
        ShellWords line{{}, std::string(skip_blanks(row.substr(gap)))};
        std::string_view words = row.substr(0, gap);
        for (size_t comma; (comma = words.find(", ")) != std::string_view::npos;) {
            line.words.emplace_back(words.substr(0, comma));
            words.remove_prefix(comma + 2);
        }
        line.words.emplace_back(words);
        result.push_back(std::move(line));
    }
    if (result.empty())
        return error::fail("the shell's help listing names none of its own words");
    return result;
}

const cli::Option* url_option(const cli::Grammar& grammar) {
    for (const cli::Option& option : grammar.options)
        if (option.id == "url")
            return &option;
    return nullptr;
}

std::string command_name(Cmd cmd) {
    return std::string(command_row(cmd).name);
}

} // namespace

error::Result<ProgramDoc> describe_program(std::string_view version) {
    ProgramDoc doc;
    doc.grammar = cli_grammar();
    doc.version = std::string(version);
    doc.help_flag_about = TRY(help_flag_about());
    doc.help_command_about = help_command_about();
    doc.shell_words = TRY(shell_words());

    const std::string name(doc.grammar.name);
    const cli::Option* url = url_option(doc.grammar);
    if (!url || !url->default_value)
        return error::fail("the program's grammar has no URL option with a default");
    const std::string default_server(*url->default_value);
    const std::string url_flag = "--" + std::string(url->long_name);
    doc.description = {
        name +
            " controls a running TRELK daemon. It sends JSON-RPC 2.0 requests over HTTP or "
            "HTTPS to the daemon's RPC server, by default " +
            default_server +
            ", and prints each answer as plain English. Given one of its commands, it runs "
            "that command and exits; given none, it opens an interactive shell with line "
            "editing, Tab completion of command words and a history.",
        "Results and help go to standard output, failures to standard error, and the exit "
        "status tells how the run ended. The program keeps no files and reads no "
        "configuration or environment settings.",
    };
    doc.shell = {
        "Without a command, " + name + " opens an interactive shell on the server given with " +
            url_flag +
            ". Each line names one "
            "of the commands above, without options. Tab completes command words; the history "
            "lasts until the shell ends. A failed command is reported and the shell goes on. "
            "End of input (Ctrl-D) also leaves the shell, and Ctrl-C drops the line being "
            "edited.",
        "Besides the commands, the shell knows these words of its own:",
    };
    doc.exit_statuses = {
        {0, "Success: the command ran, help was printed, or the shell was left."},
        {1, "The command failed, or the URL was refused; the failure is reported on "
            "standard error."},
        {2, "The command line was rejected."},
        {101, "The run-time could not be built."},
    };
    doc.examples = {
        {"Ask the daemon on this machine for its Monero balance:",
         name + " " + command_name(Cmd::MoneroBalance)},
        {"Ask a daemon elsewhere for its peer ID:",
         name + " " + url_flag + " https://trelk.example.org:9944 " + command_name(Cmd::PeerId)},
        {"Open the shell on the default server:", name},
    };
    return doc;
}

} // namespace docs

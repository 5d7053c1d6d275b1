/*
 * Gathers what the document writers need from the program's own tables: its grammar, the parser's
 * help texts, the shell's words and the exit statuses. The prose is put together here around the
 * program name, the URL flag and the default server, all read from the grammar, so the text
 * follows a change there. Building fails when the grammar has no url option with a default.
 */
#include "describe_program.h"

#include "cli.h"
#include "cli/help.h"
#include "repl/shell_words.h"

#include <algorithm>

namespace docs {

namespace {

// The help word has a row to itself, while the exit words share one row and one about text.
std::vector<ShellWords> shell_words() {
    std::vector<ShellWords> rows;
    rows.push_back({{std::string(help_word)}, std::string(help_word_about)});
    rows.push_back({{exit_words.begin(), exit_words.end()}, std::string(exit_words_about)});
    return rows;
}

// The pointer leads into the grammar's own option list, so it holds only while that grammar lives
// and its options stay unchanged. It is null when no option has the id "url".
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
    doc.help_flag_about = std::string(cli::help_flag_about);
    doc.help_command_about = std::string(cli::help_command_about);
    doc.shell_words = shell_words();

    const std::string name(doc.grammar.name);
    const cli::Option* url = url_option(doc.grammar);
    // This check must come before the texts, which dereference both the option and its default.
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
    // The last paragraph ends in a colon because the manual page lists the shell_words rows right
    // after it.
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
    // The table's order is kept, and the manual page prints the rows in that order.
    for (const ExitStatusRow& row : exit_status_table())
        doc.exit_statuses.push_back({code(row.status), std::string(row.meaning)});
    // The lines are plain text as typed; escaping for roff is left to the manual page writer.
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

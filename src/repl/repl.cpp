/*
 * Runs the interactive shell: it reads a line, handles the exit words and the bare help word
 * itself, and sends anything else through parse_line to the dispatch function it was given. Failed
 * lines and failed commands are reported on standard error and the loop goes on. It ends at an
 * exit word, at end of input or when reading fails.
 */
#include "repl/repl.h"

#include "console.h"
#include "lineedit/editor.h"
#include "repl/completer.h"
#include "repl/parse.h"
#include "repl/shell_words.h"
#include "unicode/utf8_decode.h"
#include "unicode/whitespace.h"

#include <algorithm>
#include <variant>

namespace repl {

namespace {

constexpr std::string_view greeting =
    "TRELK Control Shell - Type 'help' for commands, 'quit' to exit\n\n";
constexpr std::string_view prompt = "trelk> ";

// Expects the trimmed line and compares all of it. The words are spelled out here apart from
// exit_words, which feeds completion and help, so a new exit word has to be added in both places.
bool is_exit_word(std::string_view line) {
    return line == "quit" || line == "exit" || line == ":q";
}

lineedit::Completer completer_for(const CommandCompleter& completer) {
    // Holds a reference, so the completer must outlive the editor that keeps this function.
    return [&completer](std::string_view line, size_t cursor) {
        return completer.complete(line, cursor);
    };
}

void run_line(std::string_view line, jsonrpc::Caller& client, const Dispatch& dispatch) {
    auto parsed = parse_line(line);
    if (!parsed) {
        std::string text;
        // The report already ends its last line, so this adds a blank line before the message
        // below. A line that could not be split has no report and gets the message alone.
        if (parsed.error().report)
            text = *parsed.error().report + "\n";
        text += "Unknown command: ";
        // As the parser's report shows the words: no invalid bytes reach the terminal.
        text += unicode::lossy_utf8(line);
        text += ". Type 'help' for available commands.\n";
        console::write_stderr(text);
        return;
    }
    if (auto done = dispatch(parsed->cmd, client); !done)
        write_failure("Command failed with error: ", done.error());
}

} // namespace

void run(jsonrpc::Caller& client, const Dispatch& dispatch, lineedit::Waiting waiting) {
    // Declared before the editor and therefore destroyed after it, as the completion function
    // refers to it.
    CommandCompleter completer;
    auto editor = lineedit::Editor::create(completer_for(completer), std::move(waiting));
    if (!editor) {
        console::write_stderr("Error: " + editor.error().message + "\n");
        return;
    }
    console::write_stdout(greeting);

    for (;;) {
        lineedit::ReadOutcome outcome = editor->read_line(prompt);
        // An interrupt abandons the line being typed, not the shell.
        if (std::holds_alternative<lineedit::Interrupted>(outcome)) {
            console::write_stdout("^C\n");
            continue;
        }
        if (std::holds_alternative<lineedit::EndOfInput>(outcome)) {
            console::write_stdout("^D\n");
            return;
        }
        if (auto* failure = std::get_if<lineedit::ReadFailure>(&outcome)) {
            console::write_stderr("Error: " + failure->description + "\n");
            return;
        }
        const std::string& typed = std::get<lineedit::Line>(outcome).text;
        // History gets the text as typed, before trimming and before the check for a blank line.
        editor->add_history(typed);

        // A view into typed, which itself refers to outcome; both are good until the end of this
        // turn of the loop.
        std::string_view line = unicode::trim(typed);
        if (line.empty())
            continue;
        if (is_exit_word(line)) {
            console::write_stdout("Goodbye!\n");
            return;
        }
        // Just the bare word is caught here; "help monero-seed" goes on to the parser, which
        // answers with that command's help.
        if (line == help_word) {
            print_help();
            continue;
        }
        run_line(line, client, dispatch);
    }
}

} // namespace repl

// The command-line parser with arbitrary argument vectors, the input split at NUL bytes into
// words (the first names the program), under the program's grammar and the shell's.
#include "cli.h"
#include "property.h"
#include "repl/parse.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Splits at NUL bytes and keeps empty words: "a", NUL, NUL, "b" gives "a", "" and "b", and a NUL
// at the end adds a last empty word. Empty input gives no words at all. The words are views into
// the input.
std::vector<std::string_view> words_of(std::string_view input) {
    std::vector<std::string_view> words;
    if (input.empty())
        return words;
    for (;;) {
        std::size_t nul = input.find('\0');
        // Without a further NUL the length is npos, and substr then takes all that is left as the
        // last word.
        words.push_back(input.substr(0, nul));
        if (nul == std::string_view::npos)
            return words;
        input.remove_prefix(nul + 1);
    }
}

void check_report(const cli::Report& report) {
    fuzz::require(!report.text.empty() && report.text.ends_with('\n'),
                  "a report ends with a line end");
    bool is_error = report.kind == cli::Report::Kind::Error;
    // Comparing the two truth values tests both directions at once: an error needs the prefix, and
    // a help text must not have it.
    fuzz::require(is_error == report.text.starts_with("error: "),
                  "an error report, and only one, starts with \"error: \"");
    fuzz::require(report.exit_status() == (is_error ? 2 : 0), "help exits 0, an error 2");
}

bool has(std::span<const std::string_view> words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

void check_program_grammar(std::span<const std::string_view> words) {
    auto parsed = parse_args(words);
    if (!parsed) {
        check_report(parsed.error());
        return;
    }
    // The program's name is dropped so that it cannot pass for a command. subspan(1) needs at
    // least one word, hence the test for none.
    auto arguments = words.empty() ? words : words.subspan(1);
    if (parsed->cmd)
        fuzz::require(has(arguments, command_row(*parsed->cmd).name),
                      "a command comes from its name among the arguments");
    // Only a changed URL proves something, since the default may also have been given explicitly.
    // Both "--url X" and "--url=X" count.
    if (parsed->url != default_url) {
        bool given = std::any_of(arguments.begin(), arguments.end(), [](std::string_view w) {
            return w == "--url" || w.starts_with("--url=");
        });
        fuzz::require(given, "a URL other than the default was given with --url");
    }
}

// Unlike the program's grammar, the shell's takes the words from the first one on, so the first
// may itself be the command.
void check_shell_grammar(std::span<const std::string_view> words) {
    auto parsed = cli::parse(repl_grammar(), words);
    if (!parsed) {
        check_report(parsed.error());
        return;
    }
    // The command is tested for presence before it is read, and to_cmd() relies on it being there.
    fuzz::require(parsed->command && has(words, *parsed->command),
                  "the shell grammar needs a command, named among the words");
    fuzz::require(to_cmd(*parsed).has_value(), "the shell's command is in the table");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string_view> words =
        words_of(std::string_view(reinterpret_cast<const char*>(data), size));
    check_program_grammar(words);
    check_shell_grammar(words);
    return 0;
}

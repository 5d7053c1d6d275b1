// Reads lines with a fixed word list for Tab completion and writes each outcome to
// standard output, so that tests can drive the editor through a pseudo-terminal.
//
//   lineedit_demo [--log FILE] [--pause]
//
// Outcomes: "line:TEXT", "interrupted" (after "^C", as a shell would write), "eof",
// "failure:DESCRIPTION"; with --log they are also appended to FILE, which outlives a
// terminal that has gone away. With --pause it writes "paused" after each line and sleeps
// for a few seconds, like a command running between two lines.

#include "lineedit/editor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::array<std::string_view, 15> words = {
    ":q",
    "active-connections",
    "bitcoin-balance",
    "bitcoin-seed",
    "check-connection",
    "exit",
    "get-swaps",
    "help",
    "monero-address",
    "monero-balance",
    "monero-seed",
    "multiaddresses",
    "peer-id",
    "quit",
    "registration-status",
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t count_words(std::string_view text) {
    std::size_t count = 0;
    bool in_word = false;
    for (char c : text) {
        if (!is_blank(c) && !in_word)
            ++count;
        in_word = !is_blank(c);
    }
    return count;
}

// Completes the first word of the line only, by prefix, from just after the last space.
lineedit::Completion complete(std::string_view line, std::size_t cursor) {
    std::string_view before = line.substr(0, cursor);
    std::size_t count = count_words(before);
    if (count >= 2 || (count == 1 && before.ends_with(' ')))
        return {cursor, {}};
    std::size_t space = before.rfind(' ');
    std::size_t start = space == std::string_view::npos ? 0 : space + 1;
    std::string_view prefix = before.substr(start);
    lineedit::Completion completion{start, {}};
    for (std::string_view word : words)
        if (word.starts_with(prefix))
            completion.candidates.emplace_back(word);
    return completion;
}

const char* mode_name(lineedit::Mode mode) {
    switch (mode) {
    case lineedit::Mode::Editing:
        return "editing";
    case lineedit::Mode::PromptedLines:
        return "prompted-lines";
    case lineedit::Mode::PlainLines:
        return "plain-lines";
    }
    return "?";
}

struct Report {
    std::FILE* log = nullptr;

    void operator()(const std::string& text) const {
        std::fputs((text + '\n').c_str(), stdout);
        std::fflush(stdout);
        if (log) {
            std::fputs((text + '\n').c_str(), log);
            std::fflush(log);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    Report report;
    bool pause = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--log" && i + 1 < argc)
            report.log = std::fopen(argv[++i], "a");
        else if (arg == "--pause")
            pause = true;
    }

    auto editor = lineedit::Editor::create(complete);
    if (!editor) {
        report("cannot start: " + editor.error().message);
        return 3;
    }
    report(std::string("mode:") + mode_name(editor->mode()));
    for (;;) {
        lineedit::ReadOutcome outcome = editor->read_line("demo> ");
        if (auto* line = std::get_if<lineedit::Line>(&outcome)) {
            editor->add_history(line->text);
            report("line:" + line->text);
            if (pause) {
                report("paused");
                ::sleep(3);
            }
        } else if (std::holds_alternative<lineedit::Interrupted>(outcome)) {
            report("^C");
            report("interrupted");
        } else if (std::holds_alternative<lineedit::EndOfInput>(outcome)) {
            report("eof");
            return 0;
        } else {
            report("failure:" + std::get<lineedit::ReadFailure>(outcome).description);
            return 1;
        }
    }
}

// The shell's line parser: splitting, then the shell grammar. A line and the same words quoted
// again give the same outcome; a report ends with a line end; a command came from its name.
#include "cli.h"
#include "property.h"
#include "repl/parse.h"
#include "shellwords/split.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using Outcome = std::expected<ReplCommand, LineFailure>;

// Turns an outcome into text so that two can be compared and shown in a violation. A command is
// reduced to its name, a failure to its report, or to "no words" when it has none.
std::string shown_outcome(const Outcome& outcome) {
    if (outcome)
        return "command " + std::string(command_row(outcome->cmd).name);
    if (!outcome.error().report)
        return "no words";
    return "report " + fuzz::shown(*outcome.error().report);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    Outcome outcome = parse_line(line);
    auto words = shellwords::split(line);

    // Splitting again by itself tells why a line failed: if there are no words, parse_line() must
    // fail without a report.
    if (!words) {
        fuzz::require(!outcome && !outcome.error().report, "a line without words has no report");
        return 0;
    }
    if (outcome) {
        std::string_view name = command_row(outcome->cmd).name;
        fuzz::require(std::find(words->begin(), words->end(), name) != words->end(),
                      "a command comes from its name among the words");
        // The other words must not influence which command is chosen, so the name parsed as a
        // whole line has to give the same one.
        Outcome alone = parse_line(name);
        fuzz::require(alone && alone->cmd == outcome->cmd, "a command's name alone selects it");
    } else {
        const std::optional<std::string>& report = outcome.error().report;
        fuzz::require(report && !report->empty() && report->ends_with('\n'),
                      "a line split into words that is no command has a report with a line end");
    }

    // Quoting keeps a word with blanks in one piece, so the single space added between words is
    // the only separator.
    std::string requoted;
    for (const std::string& word : *words) {
        if (!requoted.empty())
            requoted += ' ';
        requoted += shellwords::quote(word);
    }
    Outcome again = parse_line(requoted);
    // Reports are compared in full, so quoting the words differently must not change the message
    // either.
    if (shown_outcome(again) != shown_outcome(outcome))
        fuzz::violated("the same words quoted again give the same outcome",
                       shown_outcome(outcome) + " became " + shown_outcome(again));
    return 0;
}

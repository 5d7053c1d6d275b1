/*
 * Reads command-line words against a grammar and gives back either the matches or a report, which
 * is an error or a help text. parse settles the usage name and passes the other words to a Run,
 * used once. top_level takes options until a command word sends the rest to command_level or
 * help_command, and finish then turns the collected values and defaults into the matches. These
 * steps share the cursor next_, which already stands past the word in hand.
 */
#include "cli/parser.h"

#include "cli/file_name.h"
#include "cli/help.h"
#include "cli/similar.h"
#include "unicode/utf8_decode.h"

#include <algorithm>

namespace cli {

// The pointer leads into this object, so it holds only while the object lives and its values stay
// unchanged.
const std::string* Matches::value(std::string_view id) const {
    for (const auto& [key, text] : values)
        if (key == id)
            return &text;
    return nullptr;
}

// Null also for a value that came from a default, since finish records places only for values that
// were typed.
const Place* Matches::place(std::string_view id) const {
    for (const auto& [key, place] : places)
        if (key == id)
            return &place;
    return nullptr;
}

namespace {

bool is_help_flag(std::string_view word) {
    return word == "-h" || word == "--help";
}

// A lone "-" is not a flag and can be an option's value. "-5" is one, so it has to be joined to
// its option, as in "--name=-5".
bool looks_like_flag(std::string_view word) {
    return word.size() > 1 && word.front() == '-';
}

std::string option_display(const Option& option) {
    std::string text = "--";
    text += option.long_name;
    text += " <";
    text += option.value_name;
    text += '>';
    return text;
}

// Words may hold any bytes, so they are decoded with losses to keep the report valid UTF-8.
std::string quoted(std::string_view word) {
    std::string text = "'";
    text += unicode::lossy_utf8(word);
    text += '\'';
    return text;
}

// One parse run: the grammar, the usage name and the words still to read.
class Run {
public:
    // The grammar is kept by reference and the words as a span, so both must outlive the run.
    Run(const Grammar& grammar, std::string_view usage_name,
        std::span<const std::string_view> words, std::size_t first_word)
        : grammar_(grammar), usage_name_(usage_name), words_(words), first_word_(first_word) {}

    std::expected<Matches, Report> top_level();

private:
    std::expected<Matches, Report> command_level(const Command& command);
    std::expected<Matches, Report> help_command();
    std::expected<Matches, Report> finish();

    std::unexpected<Report> error(std::string_view message, std::string_view tip = {}) const {
        return error_in(usage_line(grammar_, usage_name_), message, tip);
    }
    static std::unexpected<Report> error_in(std::string_view usage, std::string_view message,
                                            std::string_view tip = {}) {
        return std::unexpected(Report{Report::Kind::Error, error_report(message, usage, tip)});
    }
    static std::unexpected<Report> help(std::string text) {
        // Help travels on the error side, so it ends the parse at once as an error does; the kind
        // tells the two apart.
        return std::unexpected(Report{Report::Kind::Help, std::move(text)});
    }
    std::unexpected<Report> unexpected_argument(std::string_view usage,
                                                std::string_view word) const {
        return error_in(usage, "unexpected argument " + quoted(word) + " found");
    }

    const Command* find_command(std::string_view name) const {
        auto it = std::ranges::find(grammar_.commands, name, &Command::name);
        return it == grammar_.commands.end() ? nullptr : &*it;
    }
    std::unexpected<Report> unrecognized_command(std::string_view word) const;
    std::expected<void, Report> take_option(std::string_view word);

    const Grammar& grammar_;
    std::string_view usage_name_;
    std::span<const std::string_view> words_;
    std::size_t first_word_; // the index of words_[0] among the words given to parse()
    size_t next_ = 0;
    // One slot for each option, by its index in the grammar. The size is read through grammar_, so
    // that member must stay declared before this one.
    std::vector<std::optional<std::string>> values_ =
        std::vector<std::optional<std::string>>(grammar_.options.size());
    std::vector<Place> places_ = std::vector<Place>(grammar_.options.size());
    Matches matches_;
};

std::unexpected<Report> Run::unrecognized_command(std::string_view word) const {
    std::vector<std::string_view> names;
    for (const Command& command : grammar_.commands)
        names.push_back(command.name);
    // "help" is a candidate for the tip only if the grammar offers it.
    if (grammar_.help_command)
        names.push_back("help");
    std::string tip;
    if (auto similar = most_similar(word, names))
        tip = "a similar subcommand exists: " + quoted(*similar);
    return error("unrecognized subcommand " + quoted(word), tip);
}

std::expected<void, Report> Run::take_option(std::string_view word) {
    // The caller has made sure that the word starts with "--" and goes on after it.
    std::string_view name = word.substr(2);
    std::optional<std::string_view> joined;
    // The word has already been taken, hence the - 1.
    Place place{first_word_ + next_ - 1, 0};
    // The first '=' splits the word, so "--a=b=c" has the value "b=c", and "--a=" has an empty one
    // that counts as supplied. In "--port=80" the offset is 2 + 4 + 1 = 7, where the 8 stands.
    if (size_t equals = name.find('='); equals != std::string_view::npos) {
        joined = name.substr(equals + 1);
        name = name.substr(0, equals);
        place.offset = 2 + equals + 1;
    }
    auto it = std::ranges::find(grammar_.options, name, &Option::long_name);
    if (it == grammar_.options.end())
        return unexpected_argument(usage_line(grammar_, usage_name_), word);
    size_t index = static_cast<size_t>(it - grammar_.options.begin());
    // Tested before a value is looked for, so a repeated option is reported as such even if its
    // value is missing.
    if (values_[index])
        return error("the argument " + quoted(option_display(*it)) +
                     " cannot be used multiple times");
    if (!joined) {
        // The test for the end guards the access after it. "--" looks like a flag too, so it is
        // not taken as a value.
        if (next_ == words_.size() || looks_like_flag(words_[next_]))
            return error("a value is required for " + quoted(option_display(*it)) +
                         " but none was supplied");
        // The place must be noted before next_ moves. For "prog --port 80", first_word_ and next_
        // are both 1, which gives 2, the index of "80".
        place = {first_word_ + next_, 0};
        joined = words_[next_++];
    }
    // Both forms of value pass through here, so what is stored is valid UTF-8.
    if (!unicode::valid_utf8(*joined))
        return error("invalid UTF-8 was detected in one or more arguments");
    values_[index] = std::string(*joined);
    places_[index] = place;
    return {};
}

std::expected<Matches, Report> Run::top_level() {
    if (words_.empty() && grammar_.help_when_empty)
        return help(help_screen(grammar_, usage_name_));
    bool only_positional = false;
    while (next_ < words_.size()) {
        std::string_view word = words_[next_++];
        // Only the first "--" is a separator; a second one is handled as an ordinary word.
        if (!only_positional && word == "--") {
            only_positional = true;
            continue;
        }
        // Help wins over what follows it, but an error in an earlier word has already ended the
        // parse.
        if (!only_positional && grammar_.help_flag && is_help_flag(word))
            return help(help_screen(grammar_, usage_name_));
        if (!only_positional && word.starts_with("--") && word.size() > 2) {
            if (auto taken = take_option(word); !taken)
                return std::unexpected(std::move(taken).error());
            continue;
        }
        // The grammar has no positional arguments, so a word after "--" is refused even if it
        // names a command.
        if (only_positional || looks_like_flag(word))
            return unexpected_argument(usage_line(grammar_, usage_name_), word);
        // Declared commands are looked up first, so one named "help" would take the place of the
        // built-in.
        if (const Command* command = find_command(word))
            return command_level(*command);
        if (grammar_.help_command && word == "help")
            return help_command();
        return unrecognized_command(word);
    }
    return finish();
}

// The first word after a command decides the result: it is either the help flag or unexpected. The
// program's options are therefore accepted only before the command.
std::expected<Matches, Report> Run::command_level(const Command& command) {
    matches_.command = command.name;
    std::string usage = command_usage_line(usage_name_, command);
    while (next_ < words_.size()) {
        std::string_view word = words_[next_++];
        if (grammar_.help_flag && is_help_flag(word))
            return help(command_help_screen(grammar_, usage_name_, command));
        return unexpected_argument(usage, word);
    }
    return finish();
}

std::expected<Matches, Report> Run::help_command() {
    if (next_ == words_.size())
        return help(help_screen(grammar_, usage_name_));
    // The words name a path of commands, looked up one level at a time.
    std::string_view word = words_[next_++];
    // "help help" finds no declared command of that name as a rule of the grammar's data, and then
    // shows the help command's own screen.
    const Command* command = find_command(word);
    if (!command && word != "help")
        return unrecognized_command(word);
    // Neither a command nor "help" has commands of its own.
    if (next_ < words_.size())
        return error_in(command ? command_usage_line(usage_name_, *command)
                                : help_command_usage_line(usage_name_),
                        "unrecognized subcommand " + quoted(words_[next_]));
    return help(command ? command_help_screen(grammar_, usage_name_, *command)
                        : help_command_screen(usage_name_));
}

std::expected<Matches, Report> Run::finish() {
    if (grammar_.command_required && !matches_.command)
        return error("a subcommand is required but one was not provided");
    // Values come out in the grammar's order, not in the order typed. An option with neither a
    // value nor a default leaves no entry, so value() gives null for it.
    for (size_t i = 0; i < grammar_.options.size(); ++i) {
        const Option& option = grammar_.options[i];
        if (values_[i]) {
            matches_.values.emplace_back(option.id, std::move(*values_[i]));
            matches_.places.emplace_back(option.id, places_[i]);
        } else if (option.default_value)
            matches_.values.emplace_back(option.id, std::string(*option.default_value));
    }
    // A member is not moved by a plain return, so the move is spelled out; the run is spent after
    // it.
    return std::move(matches_);
}

} // namespace

std::expected<Matches, Report> parse(const Grammar& grammar,
                                     std::span<const std::string_view> words) {
    std::string_view usage_name = grammar.name;
    std::size_t first_word = 0;
    if (grammar.first_word_is_program && !words.empty()) {
        // "/usr/bin/tool" gives "tool" on Linux. A path without a name, or with a name that is not
        // UTF-8, leaves the grammar's own name in use.
        if (auto program = file_name(words.front()); program && unicode::valid_utf8(*program))
            usage_name = *program;
        words = words.subspan(1);
        // Places count from the words as given to parse, so the dropped program name has to be
        // added back.
        first_word = 1;
    }
    return Run(grammar, usage_name, words, first_word).top_level();
}

} // namespace cli

/*
 * Runs parse() on two small grammars and compares what comes back, either the matched values and
 * command or the entire text of a help or error report. Tables of cases pass through run(), and
 * brew_error() and the help constants supply the expected texts, so a changed space or line end in
 * a report fails a test. The grammars are built anew for each call and no state passes between
 * cases. Each loop asserts success or failure before it reads the value or the error, since
 * std::expected allows only the one that is present to be read.
 */
#include "cli/parser.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace cli {
namespace {

// A grammar of its own: a coffee machine with two commands and one option.
Grammar brew_grammar() {
    // No command is required here and a program word is expected, so a bare "brew" parses
    // successfully with no command selected.
    Grammar grammar;
    grammar.name = "brew";
    grammar.about = "Coffee machine remote";
    // The last three strings show up in the help as the value's name, the description and the
    // default. The default also means that value("host") finds an entry when the option is not
    // typed.
    grammar.options = {{"host", "host", "HOST", "Machine address", "localhost"}};
    grammar.commands = {{"espresso", "Pull a shot"}, {"descale-now", "Start descaling"}};
    return grammar;
}

// The opposite setup to brew_grammar(): no name, no description and no options, so reports have
// nothing to print in those spots.
Grammar shell_grammar() {
    Grammar grammar;
    grammar.commands = {{"espresso", "Pull a shot"}, {"descale-now", "Start descaling"}};
    // Turns the usage from "[COMMAND]" into "<COMMAND>" and makes words that select no command an
    // error, as the "--" case below shows.
    grammar.command_required = true;
    // Applies to an empty list of words, which gives the help screen and not the error for a
    // missing command.
    grammar.help_when_empty = true;
    // Word 0 is now read as a command, so {"espresso"} selects one where brew_grammar() would take
    // it for the program's path.
    grammar.first_word_is_program = false;
    return grammar;
}

// Taking a vector lets the tests pass a braced list, and the parameter owns the views' array until
// parse() has returned.
std::expected<Matches, Report> run(const Grammar& grammar, std::vector<std::string_view> words) {
    return parse(grammar, words);
}

// Descriptions line up two spaces after the longest entry of their section: "descale-now" has 11
// characters, so "espresso" with 8 is followed by 5 spaces. An option without a short form is
// indented by six, the width of "  -h, ". The help command and the -h option are not in the
// grammar; the parser adds them.
const std::string brew_help = "Coffee machine remote\n"
                              "\n"
                              "Usage: brew [OPTIONS] [COMMAND]\n"
                              "\n"
                              "Commands:\n"
                              "  espresso     Pull a shot\n"
                              "  descale-now  Start descaling\n"
                              "  help         Print this message or the help of the given "
                              "subcommand(s)\n"
                              "\n"
                              "Options:\n"
                              "      --host <HOST>  Machine address [default: localhost]\n"
                              "  -h, --help         Print help\n";

// The command's own screen leaves out --host, which belongs to the top level, so its usage has no
// "[OPTIONS]" and the option column shrinks to fit "-h, --help".
const std::string espresso_help = "Pull a shot\n"
                                  "\n"
                                  "Usage: brew espresso\n"
                                  "\n"
                                  "Options:\n"
                                  "  -h, --help  Print help\n";

// Builds the complete expected error report. The default usage is that of the top level; cases
// that fail inside a command, or under another program name, pass their own.
std::string brew_error(std::string_view message,
                       std::string_view usage = "brew [OPTIONS] [COMMAND]",
                       std::string_view tip = {}) {
    std::string text = "error: " + std::string(message) + "\n";
    // Without a tip its whole block is left out, blank line included, so a case that passes none
    // also checks that nothing was suggested.
    if (!tip.empty())
        text += "\n  tip: " + std::string(tip) + "\n";
    return text + "\nUsage: " + std::string(usage) + "\n\nFor more information, try '--help'.\n";
}

TEST(Parse, ValuesAndCommands) {
    struct Case {
        std::vector<std::string_view> words;
        std::string host;
        std::optional<std::string_view> command;
    };
    // The separate and the "=" spelling must give the same value. "--host=" is a typed empty value
    // and must not fall back to "localhost", and a value with spaces stays whole because words are
    // never split again. An empty list is accepted too, though the grammar expects a program word.
    const Case cases[] = {
        {{"brew"}, "localhost", {}},
        {{}, "localhost", {}},
        {{"brew", "--host", "m1", "espresso"}, "m1", "espresso"},
        {{"brew", "--host=m1", "espresso"}, "m1", "espresso"},
        {{"brew", "--host=", "espresso"}, "", "espresso"},
        {{"brew", "--host", "not a url at all"}, "not a url at all", {}},
        {{"brew", "descale-now"}, "localhost", "descale-now"},
    };
    for (const Case& c : cases) {
        auto matches = run(brew_grammar(), c.words);
        ASSERT_TRUE(matches) << matches.error().text;
        // The dereference needs an entry in every case; the default supplies it where --host was
        // not typed.
        EXPECT_EQ(*matches->value("host"), c.host);
        EXPECT_EQ(matches->command, c.command);
    }
}

// A value's place leads back to the very bytes it was typed as, with or without a program word.
TEST(Parse, PlacesOfTypedValues) {
    struct Case {
        std::vector<std::string_view> words;
        std::optional<Place> place;
    };
    // "--host=" is 7 bytes long, so a value joined to it starts at offset 7 of word 1. Only the
    // first '=' separates: "--host=m1=2" holds the value "m1=2". For "--host=" the offset equals
    // the word's length, which marks an empty value at its end.
    const Case cases[] = {
        {{"brew", "--host", "m1", "espresso"}, Place{2, 0}},
        {{"brew", "--host=m1=2"}, Place{1, 7}},
        {{"brew", "--host="}, Place{1, 7}},
        {{"brew", "espresso"}, std::nullopt},
    };
    for (const Case& c : cases) {
        auto matches = run(brew_grammar(), c.words);
        ASSERT_TRUE(matches) << matches.error().text;
        const Place* place = matches->place("host");
        // Presence is compared first, so that below this line a non-null place means the case has
        // an expected one to read.
        ASSERT_EQ(place != nullptr, c.place.has_value()) << c.words.size();
        if (!place)
            continue;
        EXPECT_EQ(place->word, c.place->word);
        EXPECT_EQ(place->offset, c.place->offset);
        // substr() accepts an offset equal to the word's length and returns an empty text, so the
        // "--host=" case passes through here as well.
        EXPECT_EQ(c.words[place->word].substr(place->offset), *matches->value("host"));
    }
    // Places index the words as they were passed: with no program word "--host" is word 0 and its
    // value word 1, with no gap kept for the missing program.
    Grammar without_program = brew_grammar();
    without_program.first_word_is_program = false;
    auto matches = run(without_program, {"--host", "m1"});
    ASSERT_TRUE(matches);
    ASSERT_NE(matches->place("host"), nullptr);
    EXPECT_EQ(matches->place("host")->word, 1u);
}

TEST(Parse, Reports) {
    struct Case {
        std::vector<std::string_view> words;
        Report::Kind kind;
        std::string text;
    };
    const std::string host = "'--host <HOST>'";
    // The order of words decides the outcome: "--host x --help" shows help, but in "--host --help"
    // the option still lacks its value and that error wins. Both spellings of --host count as one
    // option when repeats are refused. After "espresso" the top-level option is no longer known,
    // and the usage line names the command reached. A program word whose last component is
    // ill-formed falls back to the grammar's name.
    const Case cases[] = {
        {{"brew", "--help"}, Report::Kind::Help, brew_help},
        {{"brew", "-h"}, Report::Kind::Help, brew_help},
        {{"brew", "help"}, Report::Kind::Help, brew_help},
        {{"brew", "--host", "x", "--help"}, Report::Kind::Help, brew_help},
        {{"brew", "espresso", "--help"}, Report::Kind::Help, espresso_help},
        {{"brew", "help", "espresso"}, Report::Kind::Help, espresso_help},
        {{"brew", "espress"},
         Report::Kind::Error,
         brew_error("unrecognized subcommand 'espress'", "brew [OPTIONS] [COMMAND]",
                    "a similar subcommand exists: 'espresso'")},
        {{"brew", "latte"}, Report::Kind::Error, brew_error("unrecognized subcommand 'latte'")},
        {{"brew", "Espresso"},
         Report::Kind::Error,
         brew_error("unrecognized subcommand 'Espresso'", "brew [OPTIONS] [COMMAND]",
                    "a similar subcommand exists: 'espresso'")},
        {{"brew", "espresso", "extra"},
         Report::Kind::Error,
         brew_error("unexpected argument 'extra' found", "brew espresso")},
        {{"brew", "espresso", "--host", "m1"},
         Report::Kind::Error,
         brew_error("unexpected argument '--host' found", "brew espresso")},
        {{"brew", "--version"},
         Report::Kind::Error,
         brew_error("unexpected argument '--version' found")},
        {{"brew", "-V"}, Report::Kind::Error, brew_error("unexpected argument '-V' found")},
        {{"brew", "--host"},
         Report::Kind::Error,
         brew_error("a value is required for " + host + " but none was supplied")},
        {{"brew", "--host", "--help"},
         Report::Kind::Error,
         brew_error("a value is required for " + host + " but none was supplied")},
        {{"brew", "--host", "a", "--host=b"},
         Report::Kind::Error,
         brew_error("the argument " + host + " cannot be used multiple times")},
        {{"brew", "--host", "\xff"},
         Report::Kind::Error,
         brew_error("invalid UTF-8 was detected in one or more arguments")},
        {{"/usr/local/bin/brew-2", "nope"},
         Report::Kind::Error,
         brew_error("unrecognized subcommand 'nope'", "brew-2 [OPTIONS] [COMMAND]")},
        {{"\xff/brew\xfe", "nope"},
         Report::Kind::Error,
         brew_error("unrecognized subcommand 'nope'")},
        // "help" walks its words as a path of commands and stops at the first unknown one.
        {{"brew", "help", "latte", "espresso"},
         Report::Kind::Error,
         brew_error("unrecognized subcommand 'latte'")},
        {{"brew", "help", "espress", "latte"},
         Report::Kind::Error,
         brew_error("unrecognized subcommand 'espress'", "brew [OPTIONS] [COMMAND]",
                    "a similar subcommand exists: 'espresso'")},
        {{"brew", "help", "espresso", "latte", "mocha"},
         Report::Kind::Error,
         brew_error("unrecognized subcommand 'latte'", "brew espresso")},
        {{"brew", "help", "help", "espresso"},
         Report::Kind::Error,
         brew_error("unrecognized subcommand 'espresso'", "brew help [COMMAND]...")},
        // Ill-formed UTF-8 counts only where the parse reaches it, and only an option value
        // is refused for it; elsewhere the word is shown with replacement characters.
        {{"brew", "--help", "\xff"}, Report::Kind::Help, brew_help},
        {{"brew", "help", "\xff"},
         Report::Kind::Error,
         brew_error("unrecognized subcommand '\uFFFD'")},
        {{"brew", "espresso", "-h", "\xff"}, Report::Kind::Help, espresso_help},
        {{"brew", "latte", "\xff"},
         Report::Kind::Error,
         brew_error("unrecognized subcommand 'latte'")},
        {{"brew", "--host=\xff", "espresso"},
         Report::Kind::Error,
         brew_error("invalid UTF-8 was detected in one or more arguments")},
        {{"brew", "la\xe2\x82tte"},
         Report::Kind::Error,
         brew_error("unrecognized subcommand 'la\uFFFDtte'")},
        {{"brew", "espresso", "\xc0\xaf"},
         Report::Kind::Error,
         brew_error("unexpected argument '\uFFFD\uFFFD' found", "brew espresso")},
        {{"brew", "--ho\xffst", "m1"},
         Report::Kind::Error,
         brew_error("unexpected argument '--ho\uFFFDst' found")},
        {{"brew", "help", "espresso", "\xff"},
         Report::Kind::Error,
         brew_error("unrecognized subcommand '\uFFFD'", "brew espresso")},
    };
    for (const Case& c : cases) {
        auto matches = run(brew_grammar(), c.words);
        // Stops the test on an unexpected success, where calling error() would be undefined
        // behaviour. The expected text identifies the case in the output.
        ASSERT_FALSE(matches) << c.text;
        EXPECT_EQ(matches.error().kind, c.kind) << c.text;
        EXPECT_EQ(matches.error().text, c.text);
        EXPECT_EQ(matches.error().exit_status(), c.kind == Report::Kind::Help ? 0 : 2);
    }
}

TEST(Parse, UsageNameIsTheFileNameOfTheProgramWord) {
    struct Case {
        std::string_view program;
        std::string_view usage_name;
    };
    // Trailing separators and a final "." are skipped, so "/opt/coffee/." still gives "coffee". A
    // ".." matters only as the last component, where it leaves no name; in "/opt/../coffee" it has
    // no effect. The final case does have a name, but an ill-formed one, which is refused in the
    // same way.
    const Case cases[] = {
        {"coffee", "coffee"},
        {"/usr/bin/coffee", "coffee"},
        {"/opt/x/coffee/", "coffee"},
        {"coffee//", "coffee"},
        {"/opt/coffee/.", "coffee"},
        {"./coffee", "coffee"},
        {"/opt/../coffee", "coffee"},
        // No file name: the declared name stands in.
        {"", "brew"},
        {"/", "brew"},
        {".", "brew"},
        {"./", "brew"},
        {"..", "brew"},
        {"/opt/coffee/..", "brew"},
        {"/opt/coffee\xff/", "brew"},
    };
    for (const Case& c : cases) {
        // The unknown command forces an error report, whose usage line is where the chosen name
        // can be seen.
        auto matches = run(brew_grammar(), {c.program, "nope"});
        ASSERT_FALSE(matches);
        EXPECT_EQ(matches.error().text,
                  brew_error("unrecognized subcommand 'nope'",
                             std::string(c.usage_name) + " [OPTIONS] [COMMAND]"))
            << c.program;
    }
}

// A backslash separates components on Windows and is part of a name elsewhere.
TEST(Parse, UsageNameSplitsAtThePlatformsSeparators) {
    const bool windows = std::filesystem::path::preferred_separator == '\\';
    for (std::string_view program : {"C:\\tools\\coffee.exe", "C:\\tools/coffee.exe"}) {
        auto matches = run(brew_grammar(), {program, "nope"});
        ASSERT_FALSE(matches);
        // Away from Windows the expected name starts after the last '/'. The first path has none,
        // so rfind() returns npos, adding 1 wraps to 0 and the whole text is the name; the second
        // gives "coffee.exe" on both kinds of platform.
        std::string name =
            windows ? "coffee.exe" : std::string(program.substr(program.rfind('/') + 1));
        EXPECT_EQ(matches.error().text,
                  brew_error("unrecognized subcommand 'nope'", name + " [OPTIONS] [COMMAND]"))
            << program;
    }
}

TEST(Parse, GrammarWithoutProgramWord) {
    // With no description the text starts at the blank line before the usage, and with no name
    // "Usage:" is followed directly by "<COMMAND>". The built-in -h alone does not bring in
    // "[OPTIONS]".
    const std::string help = "\n"
                             "Usage: <COMMAND>\n"
                             "\n"
                             "Commands:\n"
                             "  espresso     Pull a shot\n"
                             "  descale-now  Start descaling\n"
                             "  help         Print this message or the help of the given "
                             "subcommand(s)\n"
                             "\n"
                             "Options:\n"
                             "  -h, --help  Print help\n";
    auto espresso = run(shell_grammar(), {"espresso"});
    ASSERT_TRUE(espresso);
    EXPECT_EQ(espresso->command, "espresso");

    struct Case {
        std::vector<std::string_view> words;
        std::string text;
    };
    // An empty list gives help, but "--" is a word, so that case reaches the error for the missing
    // command. Inside a command the usage is just its name, as no program name precedes it.
    const Case cases[] = {
        {{}, help},
        {{"--help"}, help},
        {{"foo"}, brew_error("unrecognized subcommand 'foo'", "<COMMAND>")},
        {{"-x"}, brew_error("unexpected argument '-x' found", "<COMMAND>")},
        {{"espresso", "now"}, brew_error("unexpected argument 'now' found", "espresso")},
        {{"help", "espresso"},
         "Pull a shot\n\nUsage: espresso\n\nOptions:\n  -h, --help  Print help\n"},
        {{"--"}, brew_error("a subcommand is required but one was not provided", "<COMMAND>")},
        {{"help", "foo", "espresso"}, brew_error("unrecognized subcommand 'foo'", "<COMMAND>")},
        {{"foo", "\xff"}, brew_error("unrecognized subcommand 'foo'", "<COMMAND>")},
    };
    for (const Case& c : cases) {
        auto matches = run(shell_grammar(), c.words);
        ASSERT_FALSE(matches) << c.text;
        EXPECT_EQ(matches.error().text, c.text);
    }
}

} // namespace
} // namespace cli

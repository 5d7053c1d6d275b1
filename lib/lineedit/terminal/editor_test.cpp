/*
 * Runs the demo program on a pseudo-terminal, types keys at it and judges the editor by what
 * appears, by the terminal modes left behind and by how the process ends. Tests begin with
 * `start`, which waits for the first prompt; `enter` then sends whole lines and waits for the next
 * prompt, so that keys do not run ahead of the demo. `type_and_wait` leaves a line unfinished for
 * a signal, hang-up or resize to hit. `end_input` comes last, since it waits for the process to
 * exit. Plain input goes through a pipe instead, and the one-editor rule is tested inside the test
 * process itself.
 */
#include "lineedit/editor.h"

#include "support/piped.h"
#include "support/pty.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using pty_harness::printable;
using pty_harness::Terminal;

constexpr std::string_view prompt = "demo> ";
constexpr std::string_view up = "\x1b[A";
constexpr std::string_view ctrl_c = "\x03";
constexpr std::string_view ctrl_d = "\x04";
constexpr std::string_view ctrl_r = "\x12";

// A file in the test's temporary folder, removed afterwards.
class TempFile {
public:
    explicit TempFile(std::string_view content = "") {
        // The process id keeps test processes running side by side apart, the counter the files
        // within one process.
        path_ = testing::TempDir() + "lineedit-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter_++);
        std::ofstream(path_) << content;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }
    std::string content() const {
        std::ostringstream text;
        text << std::ifstream(path_).rdbuf();
        return text.str();
    }

private:
    static inline int counter_ = 0;
    std::string path_;
};

struct Demo {
    std::vector<std::string> env = pty_harness::environment({"TERM=xterm"});
    std::vector<std::string> args;
    std::vector<int> ignored_signals;
    std::string stderr_path; // standard error there instead of on the terminal
};

// The demo on a fresh terminal, showing its first prompt.
Terminal start(Demo demo = {}) {
    pty_harness::Spawn spawn;
    // The shell only redirects standard error: the demo's path, pushed next, becomes `$0` and its
    // arguments `$@`. Because of `exec` the demo takes over the shell's process, so signals and
    // the wait status are the demo's own.
    if (!demo.stderr_path.empty())
        spawn.argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>" + demo.stderr_path};
    spawn.argv.push_back(LINEEDIT_DEMO);
    spawn.argv.insert(spawn.argv.end(), demo.args.begin(), demo.args.end());
    spawn.env = std::move(demo.env);
    spawn.ignored_signals = std::move(demo.ignored_signals);
    auto terminal = Terminal::spawn(spawn);
    // Without a terminal there is nothing to return, and a recorded failure alone would let the
    // function run on.
    if (!terminal) {
        ADD_FAILURE() << terminal.error().message;
        std::abort();
    }
    // EXPECT rather than ASSERT, which can only be used in functions returning void.
    EXPECT_TRUE(terminal->expect(prompt)) << printable(terminal->output());
    return std::move(*terminal);
}

// Types keys into the line being edited, waiting for the editor to take them first: the
// terminal discards unread input on Ctrl-C.
void type_and_wait(Terminal& terminal, std::string_view keys, std::string_view echo) {
    // A failed ASSERT leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(terminal.type(keys));
    ASSERT_TRUE(terminal.expect(echo)) << printable(terminal.output());
}

// Types a whole line and waits for the demo's report of it and the next prompt.
void enter(Terminal& terminal, std::string_view keys, std::string_view expected_line) {
    // The "line:" before and the line end after pin the whole text, so "one " is not satisfied by
    // "one two". The demo writes a bare newline, as the pipe test shows; the terminal adds the
    // carriage return.
    ASSERT_TRUE(terminal.type(std::string(keys) + "\r"));
    ASSERT_TRUE(terminal.expect("line:" + std::string(expected_line) + "\r\n"))
        << "typed " << printable(keys) << "\n"
        << printable(terminal.output());
    ASSERT_TRUE(terminal.expect(prompt)) << printable(terminal.output());
}

// The line being edited must be empty, because Ctrl-D on a line with text does not end the input.
void end_input(Terminal& terminal) {
    ASSERT_TRUE(terminal.type(ctrl_d));
    ASSERT_TRUE(terminal.expect("eof")) << printable(terminal.output());
    auto status = terminal.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

// Each call edits a fresh line. In "helo", Ctrl-B puts the cursor before the "o", so the added "l"
// gives "hello"; the accented letters check that characters of two bytes are put together again.
TEST(Editor, ReadsEditedLines) {
    Terminal terminal = start();
    EXPECT_NE(terminal.output().find("mode:editing"), std::string::npos);
    enter(terminal, "peer-id", "peer-id");
    enter(terminal, "helo\x02l", "hello");     // Ctrl-B moves left
    enter(terminal, "abc\x01x\x05y", "xabcy"); // Ctrl-A, Ctrl-E: line start and end
    enter(terminal, "one two\x17", "one ");    // Ctrl-W: the word before
    enter(terminal, "a\x04", "a");             // Ctrl-D on a non-empty line
    enter(terminal, "caf\xc3\xa9 \xc3\xbc", "caf\xc3\xa9 \xc3\xbc");
    enter(terminal, "", "");
    end_input(terminal);
}

// The keys typed before Enter, and the line the demo must then report.
struct CompletionCase {
    std::string keys;
    std::string line;
};

// GoogleTest finds this by the argument's type and uses it to describe a failing case; control
// keys would otherwise be unreadable.
void PrintTo(const CompletionCase& c, std::ostream* os) {
    *os << printable(c.keys);
}

class Completes : public testing::TestWithParam<CompletionCase> {};

// Every case gets a new demo, so no history or completion state carries over from another.
TEST_P(Completes, WithTab) {
    Terminal terminal = start();
    enter(terminal, GetParam().keys, GetParam().line);
}

// Each further Tab shows the next candidate, and the one after the last brings back what was
// typed. "mon" has three: the fourth Tab restores "mon" and the fifth starts over. On an empty
// line the fifteenth Tab shows the last candidate, the sixteenth the empty line and the
// seventeenth ":q" again.
INSTANTIATE_TEST_SUITE_P(
    Cycling, Completes,
    testing::Values(
        CompletionCase{"\t", ":q"}, CompletionCase{"\t\t", "active-connections"},
        CompletionCase{"\t\t\t", "bitcoin-balance"},
        CompletionCase{std::string(15, '\t'), "registration-status"},
        CompletionCase{std::string(16, '\t'), ""}, CompletionCase{std::string(17, '\t'), ":q"},
        CompletionCase{"mon\t", "monero-address"}, CompletionCase{"mon\t\t", "monero-balance"},
        CompletionCase{"mon\t\t\t", "monero-seed"}, CompletionCase{"mon\t\t\t\t", "mon"},
        CompletionCase{"mon\t\t\t\t\t", "monero-address"},
        CompletionCase{"m\t\t\t\t", "multiaddresses"}, CompletionCase{"he\t", "help"},
        CompletionCase{"he\t\t", "he"}, CompletionCase{"he\t\t\t", "help"},
        CompletionCase{"q\t", "quit"}, CompletionCase{"e\t", "exit"}, CompletionCase{":\t", ":q"}));

// In "moXY" two Ctrl-B put the cursor after "mo", so only "mo" is completed and "XY" stays behind
// it. Case matters, and a word after the command is left alone.
INSTANTIATE_TEST_SUITE_P(
    Placement, Completes,
    testing::Values(CompletionCase{"  he\t", "  help"},                   // blanks before stay
                    CompletionCase{"mon\tx", "monero-addressx"},          // another key keeps it
                    CompletionCase{"moXY\x02\x02\t", "monero-addressXY"}, // text after the cursor
                    CompletionCase{"HE\t", "HE"}, CompletionCase{"zz\t", "zz"},
                    CompletionCase{"help \t", "help "},
                    CompletionCase{"get-swaps x\t", "get-swaps x"},
                    CompletionCase{"\x16\tmo\t", "\tmo"})); // Ctrl-V Tab: a literal tab

// Counts occurrences that do not overlap. `part` must not be empty, or the search would find the
// same place again without end.
std::size_t count(std::string_view text, std::string_view part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size()))
        ++found;
    return found;
}

// Standard error carries failure texts only.
TEST(Editor, TheBellRingsOnTheTerminal) {
    TempFile err;
    Demo demo;
    demo.stderr_path = err.path();
    Terminal terminal = start(demo);
    // Nothing to complete, and no older line to go back to.
    enter(terminal, "zzz\t", "zzz");
    // The first Up recalls "zzz"; the second finds nothing older, so it rings and leaves the line
    // as it is.
    enter(terminal, std::string(up) + std::string(up), "zzz");
    end_input(terminal);
    // One ring from the Tab and one from the second Up; recalling a line and ending the input must
    // add none.
    EXPECT_EQ(count(terminal.output(), "\x07"), 2u) << printable(terminal.output());
    EXPECT_EQ(err.content(), "");
}

// Ctrl-L blanks the screen and draws the line again at its top, the cursor where it was.
TEST(Editor, CtrlLClearsTheScreen) {
    Terminal terminal = start();
    type_and_wait(terminal, "abc\x02", "abc");
    ASSERT_TRUE(terminal.type("\x0c"));
    // Home, then erase the screen. The prompt takes six columns and the cursor stands after "ab",
    // so from the line's start it moves right by eight.
    ASSERT_TRUE(terminal.expect("\x1b[H\x1b[2J" + std::string(prompt) + "abc\r\x1b[8C"))
        << printable(terminal.output());
    // The "x" lands between "b" and "c", which shows that the editor's own cursor also stayed in
    // place.
    enter(terminal, "x", "abxc");
}

TEST(Editor, CtrlCDropsTheLine) {
    Terminal terminal = start();
    type_and_wait(terminal, "half", "half");
    ASSERT_TRUE(terminal.type(ctrl_c));
    ASSERT_TRUE(terminal.expect("^C\r\ninterrupted\r\n")) << printable(terminal.output());
    // What follows the interrupt comes right after the typed text.
    EXPECT_NE(terminal.output().find(std::string(prompt) + "half^C"), std::string::npos)
        << printable(terminal.output());
    ASSERT_TRUE(terminal.expect(prompt));
    // A bare "x" comes back only if "half" was really dropped.
    enter(terminal, "x", "x");
    end_input(terminal);
}

TEST(Editor, CtrlCWithTheCursorInsideTheLine) {
    Terminal terminal = start();
    type_and_wait(terminal, "abcdef\x02\x02\x02", "abcdef");
    // The echo of the letters can arrive before the three Ctrl-B are taken, and Ctrl-C would
    // discard those still unread.
    terminal.settle(std::chrono::milliseconds(50));
    ASSERT_TRUE(terminal.type(ctrl_c));
    ASSERT_TRUE(terminal.expect("interrupted")) << printable(terminal.output());
    // The cursor was moved back behind "f" before the "^C".
    std::string_view output = terminal.output();
    std::string_view before = output.substr(0, output.find("^C"));
    // From the "d", the end of the line may be reached by writing "def" again, by three single
    // steps or by one move of three columns.
    EXPECT_TRUE(before.ends_with("def") || before.ends_with("\x1b[C\x1b[C\x1b[C") ||
                before.ends_with("\x1b[3C"))
        << printable(output);
    enter(terminal, "x", "x");
}

TEST(Editor, CtrlCEndsAReverseSearch) {
    Terminal terminal = start();
    enter(terminal, "peer-id", "peer-id");
    type_and_wait(terminal, std::string(ctrl_r) + "pe", "reverse-i-search");
    // The search prompt can appear on Ctrl-R alone, before the "p" and "e" have been read.
    terminal.settle(std::chrono::milliseconds(50));
    ASSERT_TRUE(terminal.type(ctrl_c));
    ASSERT_TRUE(terminal.expect("interrupted")) << printable(terminal.output());
    ASSERT_TRUE(terminal.expect(prompt));
    // A leftover search would take the "x" as part of its term instead of as a line.
    enter(terminal, "x", "x");
    // The newer "x" does not match, so the search passes over it to "peer-id".
    enter(terminal, std::string(ctrl_r) + "pe\r", "peer-id");
}

TEST(Editor, CtrlDOnAnEmptyLineEndsTheInput) {
    Terminal terminal = start();
    ASSERT_TRUE(terminal.type(ctrl_d));
    ASSERT_TRUE(terminal.expect("eof")) << printable(terminal.output());
    // The editor leaves the cursor after the prompt for what the caller writes.
    EXPECT_NE(terminal.output().find(std::string(prompt) + "eof"), std::string::npos);
    auto status = terminal.wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

std::string up_times(int count) {
    std::string keys;
    for (int i = 0; i < count; ++i)
        keys += up;
    return keys;
}

TEST(Editor, HistorySkipsRepeatsAndEmptyLines) {
    Terminal terminal = start();
    enter(terminal, "one", "one");
    enter(terminal, "two", "two");
    enter(terminal, "two", "two");
    enter(terminal, "", "");
    // Had the repeated "two" or the empty line been recorded, the second Up would stop at "two".
    enter(terminal, up_times(2), "one"); // two, then one: "two" is there once
    enter(terminal, "two", "two");       // recorded again after another line
    enter(terminal, up_times(3), "two"); // of one, two, one, two
    enter(terminal, "  ", "  ");         // blanks are recorded
    enter(terminal, up_times(1), "  ");
    enter(terminal, up_times(1) + "X", "  X"); // an edited recall is a new line
    enter(terminal, up_times(2), "  ");        // and leaves the entry alone
}

TEST(Editor, CtrlCLeavesTheHistoryAsRecorded) {
    Terminal terminal = start();
    enter(terminal, "one", "one");
    enter(terminal, "two", "two");
    // Up shows "two", which becomes "twoZ"; the next Up moves on to "one", which becomes "oneY".
    // Both entries are thus edited on screen when Ctrl-C drops the line.
    type_and_wait(terminal, std::string(up) + "Z" + std::string(up) + "Y", "oneY");
    ASSERT_TRUE(terminal.type(ctrl_c));
    ASSERT_TRUE(terminal.expect("interrupted"));
    ASSERT_TRUE(terminal.expect(prompt));
    enter(terminal, up_times(1), "two");
    // Entering the recalled "two" repeated the newest entry and added nothing, so two Ups reach
    // "one" and the third has nowhere to go.
    enter(terminal, up_times(3), "one");
}

TEST(Editor, HistoryKeepsTheLatestHundredLines) {
    Terminal terminal = start();
    // This enters 101 lines, "l0" to "l100", so "l0" has been pushed out.
    for (int i = 0; i <= 100; ++i)
        enter(terminal, "l" + std::to_string(i), "l" + std::to_string(i));
    enter(terminal, up_times(100), "l1");
    // A hundred Ups reach "l2"; the two extra ones must stay there.
    enter(terminal, up_times(102), "l2"); // "l1" recorded again; "l2" is now the oldest
}

// The modes must come back however the program ends, by end of input or by a signal in the middle
// of a line.
TEST(Editor, RestoresTheTerminalModes) {
    struct Ending {
        const char* name;
        std::function<void(Terminal&)> end;
    };
    std::vector<Ending> endings = {
        {"Ctrl-D", [](Terminal& t) { ASSERT_TRUE(t.type("\x15\x04")); }}, // Ctrl-U first
        {"Ctrl-C, Ctrl-D",
         [](Terminal& t) {
             ASSERT_TRUE(t.type(ctrl_c));
             // The Ctrl-D has to meet the new, empty line, hence the wait for its prompt.
             ASSERT_TRUE(t.expect(prompt));
             ASSERT_TRUE(t.type(ctrl_d));
         }},
        {"SIGTERM", [](Terminal& t) { t.signal(SIGTERM); }},
        {"SIGHUP", [](Terminal& t) { t.signal(SIGHUP); }},
        {"SIGQUIT", [](Terminal& t) { t.signal(SIGQUIT); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        Terminal terminal = start();
        auto editing = terminal.modes();
        ASSERT_TRUE(editing.has_value());
        // If editing had not changed the modes, finding them unchanged at the end would prove
        // nothing.
        EXPECT_FALSE(pty_harness::same_modes(*editing, terminal.initial_modes()));
        type_and_wait(terminal, "half", "half");
        ending.end(terminal);
        // Any ending will do here, since some of these are signals; only the modes are compared.
        ASSERT_TRUE(terminal.wait().has_value());
        auto after = terminal.modes();
        ASSERT_TRUE(after.has_value());
        EXPECT_TRUE(pty_harness::same_modes(*after, terminal.initial_modes()));
    }
}

TEST(Editor, RestoresTheTerminalModesBetweenLines) {
    Demo demo;
    demo.args = {"--pause"};
    Terminal terminal = start(demo);
    ASSERT_TRUE(terminal.type("x\r"));
    ASSERT_TRUE(terminal.expect("paused")) << printable(terminal.output());
    // The demo has returned from reading a line and not begun the next, so the caller must find
    // the terminal as it was.
    auto paused = terminal.modes();
    ASSERT_TRUE(paused.has_value());
    EXPECT_TRUE(pty_harness::same_modes(*paused, terminal.initial_modes()));
}

TEST(Editor, InterruptOutsideALineKeepsItsDefault) {
    Demo demo;
    demo.args = {"--pause"};
    Terminal terminal = start(demo);
    ASSERT_TRUE(terminal.type("x\r"));
    ASSERT_TRUE(terminal.expect("paused")) << printable(terminal.output());
    ASSERT_TRUE(terminal.type(ctrl_c));
    auto status = terminal.wait();
    ASSERT_TRUE(status.has_value());
    // Death by SIGINT itself, not an exit status, shows that the signal's default action was in
    // force between lines.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << *status;
}

TEST(Editor, AVanishedTerminalIsAFailure) {
    // Tried with an empty and with a begun line, as neither may pass for an ordinary end of input.
    for (std::string_view typed : {"", "half"}) {
        SCOPED_TRACE(typed);
        TempFile log;
        Demo demo;
        // The terminal is gone by the time the failure is reported, so the demo's report is read
        // from a file.
        demo.args = {"--log", log.path()};
        demo.ignored_signals = {SIGHUP}; // as under nohup: the end of input is what remains
        Terminal terminal = start(demo);
        if (!typed.empty())
            type_and_wait(terminal, typed, typed);
        terminal.hang_up();
        auto status = terminal.wait();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
        // The exact match also rules out a "line:half" or an "eof" before the failure.
        EXPECT_EQ(log.content(), "mode:editing\nfailure:the terminal was hung up\n");
    }
}

TEST(Editor, AHangUpEndsTheProgram) {
    Terminal terminal = start();
    type_and_wait(terminal, "half", "half");
    terminal.hang_up();
    auto status = terminal.wait();
    ASSERT_TRUE(status.has_value());
    // Here SIGHUP is not ignored, so it must end the process with its default action even while a
    // line is being edited.
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << *status;
}

TEST(Editor, FollowsWindowSizeChanges) {
    Terminal terminal = start();
    type_and_wait(terminal, "abc", "abc");
    // Narrower, wider, then narrower again; the prompt and "abcdef" take twelve columns and so fit
    // in the smallest. What is checked is that the typed text outlives the changes, not how it is
    // redrawn.
    for (unsigned short columns : {40, 120, 20}) {
        ASSERT_TRUE(terminal.resize(24, columns));
        terminal.settle(std::chrono::milliseconds(20));
    }
    enter(terminal, "def", "abcdef");
    end_input(terminal);
}

struct TerminalTypeCase {
    std::vector<std::string> env;
    std::string mode;
};

void PrintTo(const TerminalTypeCase& c, std::ostream* os) {
    for (const std::string& entry : c.env)
        *os << entry << ' ';
}

class TerminalTypes : public testing::TestWithParam<TerminalTypeCase> {};

// The same keys must give the same reports in both modes. With prompted lines it is the terminal's
// own line mode that echoes, ends the line on Enter and turns Ctrl-C into the SIGINT that the
// editor's signal pipe has armed.
TEST_P(TerminalTypes, DecideTheMode) {
    Demo demo;
    demo.env = pty_harness::environment(GetParam().env);
    Terminal terminal = start(demo);
    EXPECT_NE(terminal.output().find("mode:" + GetParam().mode), std::string::npos)
        << printable(terminal.output());
    enter(terminal, "peer-id", "peer-id");
    type_and_wait(terminal, "half", "half");
    ASSERT_TRUE(terminal.type(ctrl_c));
    ASSERT_TRUE(terminal.expect("interrupted")) << printable(terminal.output());
    ASSERT_TRUE(terminal.expect(prompt));
    end_input(terminal);
}

// A type that cannot be edited on, an unknown one and a missing TERM all fall back to prompted
// lines rather than fail.
INSTANTIATE_TEST_SUITE_P(Env, TerminalTypes,
                         testing::Values(TerminalTypeCase{{"TERM=xterm"}, "editing"},
                                         TerminalTypeCase{{"TERM=vt100"}, "editing"},
                                         TerminalTypeCase{{"TERM=dumb"}, "prompted-lines"},
                                         TerminalTypeCase{{"TERM=no-such-terminal"},
                                                          "prompted-lines"},
                                         TerminalTypeCase{{}, "prompted-lines"}));

// From a pipe no prompt is written and Tab is an ordinary character. A carriage return before the
// newline is dropped, an empty line still counts, and so does a last line without a newline.
TEST(Editor, ReadsPlainLinesFromAPipe) {
    auto finished = pty_harness::run_piped(
        {LINEEDIT_DEMO}, pty_harness::environment({"TERM=xterm"}), "peer-id\r\n\tmon\t\n\nlast");
    ASSERT_TRUE(finished.has_value()) << finished.error().message;
    EXPECT_EQ(finished->out,
              "mode:plain-lines\nline:peer-id\nline:\tmon\t\nline:\nline:last\neof\n");
    EXPECT_EQ(finished->err, "");
    EXPECT_TRUE(WIFEXITED(finished->status) && WEXITSTATUS(finished->status) == 0);
}

TEST(Editor, OnlyOneExistsAtATime) {
    {
        auto first = lineedit::Editor::create(nullptr);
        ASSERT_TRUE(first.has_value());
        // The refusal comes from the signal pipe, which `create` opens before anything else, and
        // its message becomes the detail of the editor's error.
        auto second = lineedit::Editor::create(nullptr);
        ASSERT_FALSE(second.has_value());
        EXPECT_EQ(second.error(),
                  (error::Error{"cannot open the line editor", {"another line editor is open"}}));
    }
    // The first editor went with its scope, so its signal pipe is released and a new editor can be
    // opened.
    EXPECT_TRUE(lineedit::Editor::create(nullptr).has_value());
}

} // namespace

// The built program's shell in a terminal that tmux keeps: keys sent as a person types them,
// and the screen as a person sees it. The Windows program under Wine draws on a console
// that Wine renders with escape sequences of its own choice, so screens are compared, not
// bytes; the Linux program runs the same cases, so that both shells agree key for key.
#include "e2e/daemon.h"
#include "e2e/program.h"
#include "e2e/temp_file.h"
#include "support/piped.h"
#include "support/pty.h"
#include "text/posix_quoted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace e2e;
using namespace std::chrono_literals;

// Home and End as tmux sends them (\e[1~, \e[4~) reach a program under Wine as no key.
constexpr std::string_view home = "1b 5b 48"; // \e[H
constexpr std::string_view end = "1b 5b 46";  // \e[F

const std::string prompt = "trelk> ";

std::string unknown(std::string_view line) {
    return "Unknown command: " + std::string(line) + ". Type 'help' for available commands.";
}

// What the terminal shows.
struct Screen {
    std::vector<std::string> rows; // trailing blanks dropped
    int x = -1;
    int y = -1;

    // The `count` rows that end with the cursor's.
    std::vector<std::string> rows_to_cursor(std::size_t count) const {
        if (y < 0 || std::size_t(y) >= rows.size() || count > std::size_t(y) + 1)
            return {};
        return {rows.begin() + (y + 1 - count), rows.begin() + y + 1};
    }

    std::string shown() const {
        std::string text;
        for (std::size_t row = 0; row < rows.size(); ++row)
            text += (std::size_t(y) == row ? "> |" : "  |") + rows[row] + "|\n";
        return text + "cursor " + std::to_string(x) + "," + std::to_string(y) + "\n";
    }
};

// A tmux server of the test's own, with one window that runs the shell.
class Tmux {
public:
    // Runs `command`, a line for /bin/sh, in the program's environment, in a terminal of
    // `columns` by `rows`.
    explicit Tmux(const std::string& command, int columns = 80, int rows = 24) {
        static int sessions = 0;
        socket_ = "trelk-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(sessions++);
        // Ctrl-C reaches the window's shell too: it waits on for the status.
        std::string line = "trap : INT; env -i";
        for (const std::string& entry : program_environment({"TERM=screen"}))
            line += " " + text::posix_quoted(entry);
        line +=
            " " + command + "; echo $? >" + text::posix_quoted(status_.path()) + "; exec sleep 600";
        started_ = tmux({"-f", "/dev/null", "new-session", "-d", "-s", "shell", "-x",
                         std::to_string(columns), "-y", std::to_string(rows), line})
                       .has_value();
        if (started_) {
            socket_path_ = tmux({"display-message", "-p", "#{socket_path}"}).value_or("");
            if (socket_path_.ends_with('\n'))
                socket_path_.pop_back();
        }
    }
    // The shell, which needs no daemon for its own words and completion; `stderr_path`, if
    // not empty, takes its standard error off the terminal.
    static std::string shell(std::string_view url = "http://127.0.0.1:9",
                             const std::string& stderr_path = {},
                             Program program = Program::Normal) {
        std::string command = program_command_line(program) + " --url " + text::posix_quoted(url);
        return stderr_path.empty() ? command : command + " 2>" + text::posix_quoted(stderr_path);
    }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;
    // The server leaves its socket behind.
    ~Tmux() {
        if (started_)
            tmux({"kill-server"});
        if (!socket_path_.empty())
            std::remove(socket_path_.c_str());
    }

    bool started() const { return started_; }

    // Types `text` as it is; `keys` are tmux's key names (Enter, Tab, C-c, Up ...).
    void type(std::string_view text) {
        tmux({"send-keys", "-t", "shell", "-l", "--", std::string(text)});
    }
    void press(std::vector<std::string> keys) {
        keys.insert(keys.begin(), {"send-keys", "-t", "shell"});
        tmux(keys);
    }
    void bytes(std::string_view hex) {
        std::vector<std::string> args = {"send-keys", "-t", "shell", "-H"};
        std::istringstream words{std::string(hex)};
        for (std::string word; words >> word;)
            args.push_back(word);
        tmux(args);
    }

    Screen screen() const {
        std::string out = tmux({"capture-pane", "-p", "-t", "shell", ";", "display-message", "-p",
                                "-t", "shell", "#{cursor_x},#{cursor_y}"})
                              .value_or("");
        Screen screen;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            screen.rows.push_back(line);
        if (screen.rows.empty())
            return screen;
        std::string cursor = screen.rows.back();
        screen.rows.pop_back();
        if (auto comma = cursor.find(','); comma != cursor.npos) {
            screen.x = std::atoi(cursor.c_str());
            screen.y = std::atoi(cursor.c_str() + comma + 1);
        }
        return screen;
    }

    // Waits until the rows that end with the cursor's are `rows` and the cursor stands at
    // column `x` and, unless `y` is negative, on row `y`. Wine takes its time to start.
    testing::AssertionResult shows(const std::vector<std::string>& rows, int x, int y = -1,
                                   std::chrono::milliseconds timeout = 30s) const {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        Screen seen;
        do {
            seen = screen();
            if (seen.x == x && (y < 0 || seen.y == y) && seen.rows_to_cursor(rows.size()) == rows)
                return testing::AssertionSuccess();
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < deadline);
        std::string wanted;
        for (const std::string& row : rows)
            wanted += "  |" + row + "|\n";
        return testing::AssertionFailure()
               << "wanted the rows to the cursor\n"
               << wanted << "with the cursor at column " << x
               << (y < 0 ? "" : " of row " + std::to_string(y)) << ", but the screen shows\n"
               << seen.shown();
    }

    // The shell's exit status once it has ended.
    std::optional<int> exit_status(std::chrono::milliseconds timeout = 30s) const {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        do {
            if (std::string status = status_.content(); status.ends_with('\n'))
                return std::atoi(status.c_str());
            std::this_thread::sleep_for(50ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return std::nullopt;
    }

private:
    // What tmux wrote on its standard output; nothing when it failed.
    std::optional<std::string> tmux(std::vector<std::string> args) const {
        args.insert(args.begin(), {"/usr/bin/tmux", "-L", socket_});
        auto finished = pty_harness::run_piped(args, pty_harness::environment({}), "", 20s);
        if (!finished) {
            ADD_FAILURE() << "tmux: " << finished.error().message;
            return std::nullopt;
        }
        if (finished->status != 0) {
            ADD_FAILURE() << "tmux " << args[3] << ": " << finished->err;
            return std::nullopt;
        }
        return finished->out;
    }

    std::string socket_;
    std::string socket_path_;
    TempFile status_;
    bool started_ = false;
};

// The shell, showing its first prompt.
void expect_started(const Tmux& shell) {
    ASSERT_TRUE(shell.started());
    ASSERT_TRUE(shell.shows(
        {"TRELK Control Shell - Type 'help' for commands, 'quit' to exit", "", "trelk>"}, 7, 2,
        60s));
}

TEST(ConsoleShell, TabCyclesThroughTheWords) {
    Tmux shell(Tmux::shell());
    expect_started(shell);
    shell.press({"Tab"});
    ASSERT_TRUE(shell.shows({"trelk> :q"}, 9));
    shell.press({"Tab"});
    ASSERT_TRUE(shell.shows({"trelk> active-connections"}, 25));

    shell.press({"C-u"});
    shell.type("mon");
    for (std::string_view word : {"monero-address", "monero-balance", "monero-seed", "mon"}) {
        shell.press({"Tab"});
        ASSERT_TRUE(shell.shows({prompt + std::string(word)}, int(prompt.size() + word.size())));
    }
    // Text after the cursor stays; the candidate replaces only what is before it.
    shell.type("-x");
    shell.press({"Left", "Left", "Tab"});
    ASSERT_TRUE(shell.shows({"trelk> monero-address-x"}, 21));
    shell.press({"Enter"});
    ASSERT_TRUE(shell.shows({unknown("monero-address-x"), "trelk>"}, 7));
}

TEST(ConsoleShell, CtrlCDropsTheLineAndCtrlDEnds) {
    Tmux shell(Tmux::shell());
    expect_started(shell);
    shell.type("peer-i");
    shell.press({"C-b", "C-b"});
    ASSERT_TRUE(shell.shows({"trelk> peer-i"}, 11));
    // The cursor goes to the end of the line before the "^C".
    shell.press({"C-c"});
    ASSERT_TRUE(shell.shows({"trelk> peer-i^C", "trelk>"}, 7));
    shell.press({"C-c"});
    ASSERT_TRUE(shell.shows({"trelk> peer-i^C", "trelk> ^C", "trelk>"}, 7));
    shell.type("x");
    shell.press({"C-a", "C-d"}); // on a line with text, Ctrl-D deletes
    ASSERT_TRUE(shell.shows({"trelk>"}, 7));
    shell.press({"C-d"});
    ASSERT_TRUE(shell.shows({"trelk> ^D", ""}, 0));
    EXPECT_EQ(shell.exit_status(), 0);
}

TEST(ConsoleShell, EmacsKeysEditTheLine) {
    Tmux shell(Tmux::shell());
    expect_started(shell);
    shell.type("one two three");
    shell.bytes("1b 7f"); // Alt-Backspace
    ASSERT_TRUE(shell.shows({"trelk> one two"}, 15));
    shell.bytes("1b 62"); // Alt-b
    shell.press({"C-k"});
    ASSERT_TRUE(shell.shows({"trelk> one"}, 11));
    shell.press({"C-a", "C-y"});
    ASSERT_TRUE(shell.shows({"trelk> two one"}, 11));
    shell.press({"C-e", "C-t"});
    ASSERT_TRUE(shell.shows({"trelk> two on e"}, 15));
    shell.press({"C-w"});
    ASSERT_TRUE(shell.shows({"trelk> two on"}, 14));
    shell.bytes("1b 62 1b 62"); // Alt-b twice, then Alt-f, Ctrl-F and Alt-d
    shell.bytes("1b 66");
    shell.press({"C-f"});
    shell.bytes("1b 64");
    ASSERT_TRUE(shell.shows({"trelk> two"}, 11));
    shell.press({"C-h", "C-b", "Delete"});
    ASSERT_TRUE(shell.shows({"trelk> tw"}, 9));
}

TEST(ConsoleShell, UndoYankPopWordKeysAndQuotedInsert) {
    Tmux shell(Tmux::shell());
    expect_started(shell);
    shell.type("one two");
    shell.bytes("1b 74"); // Alt-t
    ASSERT_TRUE(shell.shows({"trelk> two one"}, 14));
    shell.press({"C-_"});
    ASSERT_TRUE(shell.shows({"trelk> one two"}, 14));
    shell.press({"C-a"});
    shell.bytes("1b 75"); // Alt-u, then Alt-c
    shell.bytes("1b 63");
    ASSERT_TRUE(shell.shows({"trelk> ONE Two"}, 14));
    shell.press({"C-x", "C-u", "C-e"});
    ASSERT_TRUE(shell.shows({"trelk> ONE two"}, 14));
    shell.press({"C-a"});
    shell.bytes("1b 66"); // Alt-f
    shell.bytes("1b 6c"); // Alt-l
    ASSERT_TRUE(shell.shows({"trelk> ONE two"}, 14));
    // Two kills apart, yanked and then popped.
    shell.press({"C-w", "C-a"});
    shell.bytes("1b 64"); // Alt-d
    shell.press({"C-e", "C-y"});
    ASSERT_TRUE(shell.shows({"trelk>  ONE"}, 11));
    shell.bytes("1b 79"); // Alt-y
    ASSERT_TRUE(shell.shows({"trelk>  two"}, 11));
    shell.press({"C-u"});

    for (std::string_view line : {"first", "second"}) {
        shell.type(line);
        shell.press({"Enter"});
        ASSERT_TRUE(shell.shows({unknown(line), "trelk>"}, 7));
    }
    shell.type("third");
    shell.bytes("1b 3c"); // Alt-<
    ASSERT_TRUE(shell.shows({"trelk> first"}, 12));
    shell.bytes("1b 3e"); // Alt->
    ASSERT_TRUE(shell.shows({"trelk> third"}, 12));
    shell.press({"C-u"});

    // Tab quoted is a character of the line, which the shell trims, rather than completion.
    for (std::string quote : {"C-v", "C-q"}) {
        shell.type("he");
        shell.press({quote, "Tab", "Enter"});
        ASSERT_TRUE(shell.shows({unknown("he"), "trelk>"}, 7));
    }
}

// Outside a read Ctrl-C keeps its default, which ends the program: on Linux by the signal,
// under Wine by its console's default handler.
TEST(ConsoleShell, CtrlCWhileACommandRunsEndsTheShell) {
    Daemon daemon(peer::sequence({peer::with(peer::silence())}));
    Tmux shell(Tmux::shell(daemon.url()));
    expect_started(shell);
    shell.type("active-connections");
    shell.press({"Enter"});
    ASSERT_TRUE(daemon.peer->wait_for_requests(1, std::chrono::seconds(20)));
    shell.press({"C-c"});
    EXPECT_TRUE(shell.exit_status().has_value());
    // No prompt came after the command's (a Linux terminal echoes the ^C itself).
    Screen after = shell.screen();
    EXPECT_EQ(std::count_if(after.rows.begin(), after.rows.end(),
                            [](const std::string& row) { return row.starts_with("trelk>"); }),
              1)
        << after.shown();
}

// The work that is due while the shell waits for keys is done: the variant with a one-second
// idle limit closes its kept-alive connection while a line is half typed.
// Under Wine the connection stays open: Wine's WinHTTP keeps one pool for the whole process,
// which closing the session does not touch, and closes a connection there only after 30 s
// idle (as IdleConnection.ClosedWhileTheShellWaitsForALine says); it then carries the next
// command. Windows' WinHTTP closes a session's connections with the session.
TEST(ConsoleShell, AnIdleConnectionIsClosedWhileKeysAreAwaited) {
    const bool wine_keeps_it = platform() == Platform::Windows;
    Daemon daemon = Daemon::samples();
    peer::ScriptedPeer& peer = *daemon.peer;
    Tmux shell(Tmux::shell(daemon.url(), {}, Program::ShortLimit));
    expect_started(shell);
    const std::string peer_id =
        "Your Peer ID is: 12D3KooWCbZqGhEzk4sYTNcnHqzYAmEF6hFTbnuPYFqbu8aeTbMU";
    shell.type("peer-id");
    shell.press({"Enter"});
    ASSERT_TRUE(shell.shows({peer_id, "trelk>"}, 7));
    const int first = shell.screen().y;
    shell.type("peer");
    ASSERT_TRUE(shell.shows({"trelk> peer"}, 11));
    auto typed = std::chrono::steady_clock::now();
    while (peer.ends().clean == 0 && std::chrono::steady_clock::now() - typed < 5s)
        std::this_thread::sleep_for(20ms);
    EXPECT_EQ(peer.ends().clean, wine_keeps_it ? 0u : 1u);
    shell.type("-id");
    shell.press({"Enter"});
    ASSERT_TRUE(shell.shows({peer_id, "trelk>"}, 7, 2 * first - 2));
    EXPECT_EQ(peer.requests().size(), 2u);
    EXPECT_EQ(peer.connections(), wine_keeps_it ? 1u : 2u);
    EXPECT_EQ(peer.ends().reset, 0u);
}

TEST(ConsoleShell, HistoryRecallsWithoutRepeatsAndSearchesBack) {
    Tmux shell(Tmux::shell());
    expect_started(shell);
    for (std::string_view line : {"one", "two", "two"}) {
        shell.type(line);
        shell.press({"Enter"});
        ASSERT_TRUE(shell.shows({unknown(line), "trelk>"}, 7));
    }
    // "two" was recorded once, so two steps back is "one".
    shell.press({"Up", "Up"});
    ASSERT_TRUE(shell.shows({"trelk> one"}, 10));
    // An edited recall keeps its edit while the walk goes on, and the entry stays as it was.
    shell.type("!");
    shell.press({"C-n", "C-p"});
    ASSERT_TRUE(shell.shows({"trelk> one!"}, 11));
    shell.press({"Down", "Down"});
    ASSERT_TRUE(shell.shows({"trelk>"}, 7));
    shell.press({"C-p", "C-p", "Enter"});
    ASSERT_TRUE(shell.shows({unknown("one!"), "trelk>"}, 7));
    shell.press({"Up", "Up", "Enter"});
    ASSERT_TRUE(shell.shows({unknown("two"), "trelk>"}, 7));

    // The search shows the newest match, the cursor at the match.
    shell.press({"C-r"});
    shell.type("ne");
    ASSERT_TRUE(shell.shows({"(reverse-i-search)`ne': one!"}, 25));
    shell.type("x");
    ASSERT_TRUE(shell.shows({"(failed reverse-i-search)`nex': one!"}, 33));
    shell.press({"C-g"});
    ASSERT_TRUE(shell.shows({"trelk>"}, 7));
    // Ctrl-R again goes on to an older match.
    shell.press({"C-r"});
    shell.type("ne");
    shell.press({"C-r"});
    ASSERT_TRUE(shell.shows({"(reverse-i-search)`ne': one"}, 25));
    shell.press({"C-e"});
    ASSERT_TRUE(shell.shows({"trelk> one"}, 10));
    shell.press({"Enter"});
    ASSERT_TRUE(shell.shows({unknown("one"), "trelk>"}, 7));
    shell.press({"C-r"});
    shell.type("tw");
    shell.press({"C-g"});
    ASSERT_TRUE(shell.shows({"trelk>"}, 7));
    shell.type("quit");
    shell.press({"Enter"});
    ASSERT_TRUE(shell.shows({"trelk> quit", "Goodbye!", ""}, 0));
    EXPECT_EQ(shell.exit_status(), 0);
}

// A line longer than the terminal is wide, edited at the bottom of the screen: it wraps, the
// screen scrolls to make room, and the cursor stands where the edit happened.
TEST(ConsoleShell, ALongLineWrapsAndScrolls) {
    Tmux shell(Tmux::shell());
    expect_started(shell);
    for (int row = 3; row < 23; ++row)
        shell.press({"Enter"});
    ASSERT_TRUE(shell.shows({"trelk>", "trelk>"}, 7, 22));

    const std::string a(73, 'a'), b(80, 'b'), c(20, 'c');
    shell.type(a + b + c);
    ASSERT_TRUE(shell.shows({"trelk>", "trelk> " + a, b, c}, 20, 23));

    shell.bytes(home);
    shell.type("XY");
    const std::string row_1 = "trelk> XY" + a.substr(2), row_2 = "aa" + b.substr(2);
    ASSERT_TRUE(shell.shows({"trelk>", row_1}, 9, 21));
    shell.bytes(end);
    ASSERT_TRUE(shell.shows({row_1, row_2, "bb" + c}, 22, 23));
    // Left over a row's start goes up to the last column of the row before.
    for (int i = 0; i < 23; ++i)
        shell.press({"Left"});
    ASSERT_TRUE(shell.shows({row_1, row_2}, 79, 22));
    shell.press({"C-k"});
    ASSERT_TRUE(shell.shows({row_1, row_2.substr(0, 79)}, 79, 22));
    EXPECT_EQ(shell.screen().rows.at(23), "") << shell.screen().shown();
    // The rows the line no longer takes are blank again.
    shell.press({"C-u"});
    ASSERT_TRUE(shell.shows({"trelk>", "trelk>"}, 7, 21));
    EXPECT_EQ(shell.screen().rows.at(22), "") << shell.screen().shown();

    // A line that fills its last row: the cursor waits at the start of the next one, and
    // what follows the line begins there.
    shell.type(a);
    ASSERT_TRUE(shell.shows({"trelk> " + a, ""}, 0, 22));
    shell.press({"Enter"});
    ASSERT_TRUE(shell.shows({"trelk>"}, 7, 23));
    Screen after = shell.screen();
    auto line = std::find(after.rows.begin(), after.rows.end(), "trelk> " + a);
    ASSERT_TRUE(line != after.rows.end() && line + 1 != after.rows.end()) << after.shown();
    EXPECT_TRUE(line[1].starts_with("error: unrecognized subcommand")) << after.shown();
}

// Combining marks take no cell of their own on the screen: the prompt stays whole, and the
// cursor stands after the character they belong to. Wine's console counts a cell for every
// UTF-16 unit, a mark included (and one for an East Asian wide character), and draws its
// cells on the terminal, which joins the mark with its base, so it holds one cell more per
// mark than the terminal shows. Windows' own console (conhost) also gives each mark a cell
// of its own, but shows the cell as it is, the mark beside its base, and gives a wide
// character two cells. The shell pads and places by the console's count, whichever it is.
TEST(ConsoleShell, CombiningMarksKeepTheRowInPlace) {
    Tmux shell(Tmux::shell());
    expect_started(shell);
    const std::string line = "e\u0301e\u0301\u0302x";
    shell.type(line);
    ASSERT_TRUE(shell.shows({prompt + line}, 10));
    shell.press({"C-a"});
    ASSERT_TRUE(shell.shows({prompt + line}, 7));
    for (int column : {8, 9, 10}) {
        shell.press({"C-f"});
        ASSERT_TRUE(shell.shows({prompt + line}, column));
    }
    shell.press({"C-b", "C-b"});
    shell.type("y");
    ASSERT_TRUE(shell.shows({"trelk> e\u0301ye\u0301\u0302x"}, 9));
    shell.press({"C-c"});
    ASSERT_TRUE(shell.shows({"trelk> e\u0301ye\u0301\u0302x^C", "trelk>"}, 7));
}

// Wine's console keeps a character beyond the Basic Multilingual Plane as two cells and shows
// each half as U+FFFD, so such a character is checked where the shell writes it back, on
// standard error, rather than on the screen.
TEST(ConsoleShell, TextBeyondAsciiGoesThroughWhole) {
    TempFile err;
    Tmux shell(Tmux::shell("http://127.0.0.1:9", err.path()));
    expect_started(shell);
    shell.type("caf\u00e9");
    shell.press({"Left"});
    shell.type("x");
    ASSERT_TRUE(shell.shows({"trelk> cafx\u00e9"}, 11));
    // The G clef is a surrogate pair: two key events.
    shell.bytes(end);
    shell.type(" \U0001D11E");
    shell.press({"Enter"});
    ASSERT_TRUE(shell.shows({"trelk>"}, 7, 3));
    shell.type("quit");
    shell.press({"Enter"});
    EXPECT_EQ(shell.exit_status(), 0);
    EXPECT_NE(err.content().find(unknown("cafx\u00e9 \U0001D11E") + "\n"), std::string::npos)
        << err.content();
}

// A line taller than the screen: the rows around the cursor are shown, and when the line is
// left its last rows.
TEST(ConsoleShell, ALineTallerThanTheScreenShowsTheRowsAroundTheCursor) {
    Tmux shell(Tmux::shell(), 60, 10);
    ASSERT_TRUE(shell.started());
    ASSERT_TRUE(shell.shows({"trelk>"}, 7, -1, 60s));
    std::string line;
    for (int i = 0; i < 70; ++i)
        line += std::to_string(i % 10) + "abcdefghi";
    const std::string text = prompt + line; // 707 cells: 12 rows of 60, the last one of 47
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < text.size(); at += 60)
        rows.push_back(text.substr(at, 60));
    const std::vector<std::string> last_rows(rows.end() - 10, rows.end());
    shell.type(line);
    ASSERT_TRUE(shell.shows(last_rows, 47, 9));
    shell.type("X");
    std::vector<std::string> typed = last_rows;
    typed.back() += "X";
    ASSERT_TRUE(shell.shows(typed, 48, 9));
    // The line's start, and back at its end.
    shell.press({"C-a"});
    ASSERT_TRUE(shell.shows({rows[0]}, 7, 0));
    EXPECT_EQ(shell.screen().rows.at(9), rows[9]) << shell.screen().shown();
    shell.press({"C-e"});
    ASSERT_TRUE(shell.shows(typed, 48, 9));
    shell.press({"C-c"});
    typed.back() += "^C";
    typed.erase(typed.begin());
    typed.push_back("trelk>");
    ASSERT_TRUE(shell.shows(typed, 7, 9));
}

// With standard output redirected the shell still edits on the terminal: the prompt, what is
// typed and what is cancelled stay there, and only the shell's output goes to the file.
TEST(ConsoleShell, WithItsOutputRedirectedTheShellEditsOnTheTerminal) {
    TempFile out;
    Tmux shell(Tmux::shell("http://127.0.0.1:9") + " >" + text::posix_quoted(out.path()));
    ASSERT_TRUE(shell.started());
    ASSERT_TRUE(shell.shows({"trelk>"}, 7, 0, 60s));
    shell.type("he");
    shell.press({"Tab"});
    ASSERT_TRUE(shell.shows({"trelk> help"}, 11, 0));
    shell.press({"Enter"});
    ASSERT_TRUE(shell.shows({"trelk> help", "trelk>"}, 7, 1));
    shell.type("monero-seed");
    shell.press({"C-c"});
    ASSERT_TRUE(shell.shows({"trelk> monero-seed", "trelk>"}, 7, 2));
    shell.type("quit");
    shell.press({"Enter"});
    EXPECT_EQ(shell.exit_status(), 0);
    const std::string written = out.content();
    EXPECT_TRUE(written.starts_with(
        "TRELK Control Shell - Type 'help' for commands, 'quit' to exit\n\nAvailable commands:"))
        << written;
    EXPECT_TRUE(written.ends_with("\n^C\nGoodbye!\n")) << written;
    EXPECT_EQ(written.find("trelk>"), std::string::npos) << written;
    EXPECT_EQ(written.find("monero-seed\n^C"), std::string::npos) << written;
}

// Wine's cmd runs the Windows shell and, in the same console, reads a line in the console's own
// line mode: that shows the line typed only if the shell set the console's modes back.
std::string shell_then_a_console_line(std::string_view url) {
    std::vector<std::string> command = program_command();
    std::string program = "Z:" + command.back();
    std::replace(program.begin(), program.end(), '/', '\\');
    return text::posix_quoted(command.front()) + " cmd /c " +
           text::posix_quoted(program + " --url " + std::string(url) +
                              " & set /p answer=typed: & echo got %answer%");
}

TEST(ConsoleShell, TheConsoleIsItsOwnAgainAfterEveryEnding) {
    if (platform() != Platform::Windows)
        GTEST_SKIP() << "the Linux terminal's modes are the TerminalModes tests' cases";
    struct Ending {
        const char* name;
        std::function<void(Tmux&)> end;
    };
    const Ending endings[] = {
        {"exit word",
         [](Tmux& t) {
             t.type("half");
             t.press({"C-u"});
             t.type("quit");
             t.press({"Enter"});
         }},
        {"end of input",
         [](Tmux& t) {
             t.type("half");
             t.press({"C-u", "C-d"});
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        Tmux console(shell_then_a_console_line("http://127.0.0.1:9"));
        expect_started(console);
        ending.end(console);
        ASSERT_TRUE(console.shows({"typed:"}, 7));
        console.type("abc");
        ASSERT_TRUE(console.shows({"typed: abc"}, 10));
        console.press({"Enter"});
        ASSERT_TRUE(console.shows({"typed: abc", "got abc", ""}, 0));
    }
}

} // namespace

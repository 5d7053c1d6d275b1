/*
 * Tests of the key machine that need no console: keys go in as scripted steps, and the reaction
 * that comes back is compared with what a user would see. Steps pass through run, which presses
 * them one after another and hands back the last reaction; shown then folds the text and the
 * cursor into one string. The tables of cases give every row a new machine, while the other tests
 * call run repeatedly on one machine, so that each call goes on from the state the call before
 * left. Kills, history, the last search and the undo steps are checked in this way across reads.
 */
#include "lineedit/keys/key_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lineedit {
namespace {

// A step of a test: text typed key by key, or one key.
using Step = std::variant<std::string_view, Key>;

// C is a key held with Ctrl and M a key held with Alt, kept this short so that a row of the tables
// reads as a list of keystrokes.
constexpr Key C(char32_t c) {
    return Key::with_ctrl(c);
}
constexpr Key M(char32_t c) {
    return Key::with_alt(c);
}
// These carry no modifier. Rows that need one build the key directly: a first flag of true after
// the name stands for Ctrl, a second one for Alt.
constexpr Key enter = Key::named(KeyName::Enter), tab = Key::named(KeyName::Tab),
              backspace = Key::named(KeyName::Backspace), del = Key::named(KeyName::Delete),
              home = Key::named(KeyName::Home), end = Key::named(KeyName::End),
              left = Key::named(KeyName::Left), right = Key::named(KeyName::Right),
              up = Key::named(KeyName::Up), down = Key::named(KeyName::Down),
              escape = Key::named(KeyName::Escape);

// The keys that type a UTF-8 text.
std::vector<Key> keys_for(std::string_view text) {
    // The text must be well-formed UTF-8: lengths are taken from the lead bytes alone, and
    // continuation bytes are read without a check that they are there.
    std::vector<Key> keys;
    for (std::size_t at = 0; at < text.size();) {
        auto c = static_cast<unsigned char>(text[at]);
        int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask drops the length bits of the lead byte. For "é", the bytes C3 A9, the length is
        // 2 and the mask 0x1F, which leaves 3; the loop then makes 3 << 6 | 0x29, which is 0xE9.
        char32_t code_point = length == 1 ? c : c & (0x7F >> length);
        for (int i = 1; i < length; ++i)
            code_point = code_point << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        keys.push_back(Key::character(code_point));
        at += length;
    }
    return keys;
}

// Presses all the steps and gives back the last reaction alone, so a bell or a redraw of an
// earlier key goes unseen; a test that cares about one must end a run with that key. Without any
// key the result is a default Reaction.
Reaction run(KeyMachine& machine, const std::vector<Step>& steps) {
    Reaction last{};
    for (const Step& step : steps) {
        if (const Key* key = std::get_if<Key>(&step))
            last = machine.press(*key);
        else
            for (const Key& key : keys_for(std::get<std::string_view>(step)))
                last = machine.press(key);
    }
    return last;
}

// The text with a bar where the cursor is.
std::string shown(const Reaction& reaction) {
    // The cursor counts bytes, as insert does, so the bar lands correctly after multi-byte
    // characters too. A cursor past the end of the text makes insert throw, which fails the test.
    std::string text = reaction.text;
    text.insert(reaction.cursor, "|");
    return text;
}

// A plain value for how a read ended, so that a table can name the expected ending and EXPECT_EQ
// can compare it without looking into the variant. None means that the line is still being read.
enum class Ending { None, Line, Interrupted, EndOfInput };

Ending ending_of(const Reaction& reaction) {
    if (!reaction.ending)
        return Ending::None;
    if (std::holds_alternative<Line>(*reaction.ending))
        return Ending::Line;
    if (std::holds_alternative<Interrupted>(*reaction.ending))
        return Ending::Interrupted;
    if (std::holds_alternative<EndOfInput>(*reaction.ending))
        return Ending::EndOfInput;
    return Ending::None;
}

// The rows are filled in by position, so the order of the members matters. The two defaults let a
// row for an ordinary edit stop after the shown text, which then also asserts that there is no
// bell and no ending.
struct EditCase {
    const char* name;
    std::vector<Step> steps;
    std::string shown; // after the last step
    bool bell = false; // rung by the last step
    Ending ending = Ending::None;
};

TEST(KeyMachine, KeysEditTheLine) {
    // The kill rows depend on which keys break a row of kills. In "an empty kill keeps the row",
    // Ctrl-W takes "cd", Ctrl-K at the end takes nothing, and the next Ctrl-W puts "ab " in front,
    // so one yank gives "ab cd". In "a move breaks the row of kills", Left comes between, so the
    // second Ctrl-W starts a new text and the yank gives "ab" alone. In the Alt-Y rows Ctrl-W
    // kills "c" and Alt-D kills "a"; the yank gives "a", Alt-Y swaps it for "c", and another Alt-Y
    // comes back to "a".
    const EditCase cases[] = {
        {"typing", {"héllo wörld"}, "héllo wörld|"},
        {"insert in the middle", {"abc", left, left, "X"}, "aX|bc"},
        {"Ctrl-A and Ctrl-E", {"abc", C('a'), "X", C('e'), "Y"}, "XabcY|"},
        {"Home and End", {"abc", home, right, "X", end}, "aXbc|"},
        {"Ctrl-B and Ctrl-F", {"abc", C('b'), C('b'), C('f')}, "ab|c"},
        {"moves stop at the ends", {"ab", right, C('a'), left}, "|ab"},
        {"a combining mark moves with its base", {"e\u0301x", left, left}, "|e\u0301x"},
        {"Backspace takes a base and its marks", {"ae\u0301x", left, backspace}, "a|x"},
        {"wide characters", {"日本語", left, backspace}, "日|語"},
        {"Ctrl-H is Backspace", {"abc", C('h')}, "ab|"},
        {"Backspace at the start", {"abc", home, backspace}, "|abc", true},
        {"Delete", {"abc", home, del}, "|bc"},
        {"Delete at the end", {"abc", del}, "abc|", true},
        {"Delete on an empty line", {del}, "|", true},
        {"Alt-B by words", {"foo-bar baz", M('b'), M('b')}, "foo-|bar baz"},
        {"Alt-F to a word's end", {"foo-bar baz", home, M('f'), M('f')}, "foo-bar| baz"},
        {"Ctrl-Left and Ctrl-Right",
         {"ab cd", Key{KeyName::Left, true}, Key{KeyName::Right, true}},
         "ab cd|"},
        {"Ctrl-K", {"hello world", M('b'), C('k')}, "hello |"},
        {"Ctrl-U", {"abc def", M('b'), C('u')}, "|def"},
        {"Ctrl-W by blanks", {"git foo-bar  ", C('w')}, "git |"},
        {"Alt-D", {"foo bar", home, M('d')}, "| bar"},
        {"Alt-Backspace by words", {"foo-bar", Key{KeyName::Backspace, false, true}}, "foo-|"},
        {"Ctrl-Y yanks the kill", {"hello world", M('b'), C('k'), C('a'), C('y')}, "world|hello "},
        {"backward kills in a row join in front",
         {"a b c", C('w'), C('w'), C('e'), C('y')},
         "a b c|"},
        {"forward kills in a row join behind",
         {"abc def", home, M('d'), M('d'), C('y')},
         "abc def|"},
        {"a move breaks the row of kills", {"ab cd", C('w'), left, C('w'), C('e'), C('y')}, " ab|"},
        {"an empty kill keeps the row", {"ab cd", C('w'), C('k'), C('w'), C('y')}, "ab cd|"},
        {"Ctrl-Y with nothing killed", {"ab", C('y')}, "ab|", true},
        {"Ctrl-T at the end swaps the last two", {"ab", C('t')}, "ba|"},
        {"Ctrl-T inside swaps around the cursor", {"abcd", left, left, C('t')}, "acb|d"},
        {"Ctrl-T swaps whole characters", {"日e\u0301", C('t')}, "e\u0301日|"},
        {"Ctrl-T at the start", {"ab", home, C('t')}, "|ab", true},
        {"Ctrl-T with one character", {"a", C('t')}, "a|", true},
        {"Ctrl-D deletes under the cursor", {"abc", home, C('d')}, "|bc"},
        {"Ctrl-D at the end of a line", {"abc", C('d')}, "abc|", true},
        {"Ctrl-D on an empty line", {C('d')}, "|", false, Ending::EndOfInput},
        {"Ctrl-D after the line was emptied",
         {"a", backspace, C('d')},
         "|",
         false,
         Ending::EndOfInput},
        {"Enter", {"abc", left, enter}, "ab|c", false, Ending::Line},
        {"Ctrl-C", {"abc", C('c')}, "abc|", false, Ending::Interrupted},
        {"Ctrl-L keeps the line", {"abc", C('l')}, "abc|"},
        {"an unbound key", {"abc", C('g')}, "abc|", true},
        {"a control character is its Ctrl key", {"abc", Key::character(U'\x01'), "X"}, "X|abc"},
        {"DEL is Backspace", {"abc", Key::character(U'\x7f')}, "ab|"},
        {"Shift does not matter with Ctrl", {"abc", C('A'), "X"}, "X|abc"},
        {"a named key acts as itself with a modifier it has no binding for",
         {"abc", Key{KeyName::Home, false, true}, "X"},
         "X|abc"},
        {"a control character is not typed", {"ab", Key::character(U'\x85')}, "ab|", true},
        {"Alt-Y after Ctrl-Y takes the kill before",
         {"a b c", C('w'), C('a'), M('d'), C('e'), C('y'), M('y')},
         " b c|"},
        {"Alt-Y again goes round to the newest",
         {"a b c", C('w'), C('a'), M('d'), C('e'), C('y'), M('y'), M('y')},
         " b a|"},
        {"Alt-Y without a yank before", {"a b", C('w'), M('y')}, "a |", true},
        {"a move ends what Alt-Y can replace", {"a b", C('w'), C('y'), left, M('y')}, "a |b", true},
        {"Alt-T at the end swaps the last two words", {"one two", M('t')}, "two one|"},
        {"Alt-T drags the word before past the next",
         {"one two three", home, M('f'), M('t')},
         "two one| three"},
        {"Alt-T keeps what stands between", {"ab, cd", M('t')}, "cd, ab|"},
        {"Alt-T with one word", {"one", M('t')}, "one|", true},
        {"Alt-U to the word's end", {"hello world", home, M('u')}, "HELLO| world"},
        {"Alt-L", {"HELLO World", home, M('f'), M('l')}, "HELLO world|"},
        {"Alt-C", {"hELLO wORLD 1ST", home, M('c'), M('c'), M('c')}, "Hello World 1st|"},
        {"Alt-C from inside a word", {"hello", home, right, right, M('c')}, "heLlo|"},
        {"only ASCII letters change case", {"élan ÉTÉ", home, M('u'), M('l')}, "éLAN ÉtÉ|"},
        {"Alt-C after a non-ASCII first letter", {"éLAN", home, M('c')}, "élan|"},
        {"Ctrl-_ undoes a run of typing at once", {"abc", left, "xy", C('_')}, "ab|c"},
        {"undo goes back change by change",
         {"abc def", C('w'), C('a'), C('k'), C('_'), C('_')},
         "abc def|"},
        {"undo takes a case change back", {"ab cd", home, M('u'), C('_')}, "|ab cd"},
        {"Ctrl-X Ctrl-U undoes", {"ab", C('x'), C('u')}, "|"},
        {"undo with nothing to undo", {"ab", C('_'), C('_')}, "|", true},
        {"Ctrl-X then another key acts as that key", {"ab", C('x'), C('a'), "X"}, "X|ab"},
        {"Ctrl-C after Ctrl-X interrupts",
         {"ab", C('x'), C('c')},
         "ab|",
         false,
         Ending::Interrupted},
        {"Ctrl-V inserts Tab", {"a", C('v'), tab, "b"}, "a\tb|"},
        {"Ctrl-Q inserts Ctrl with a letter as its control character",
         {C('q'), C('a'), C('q'), C('_')},
         "\x01\x1f|"},
        {"Ctrl-V inserts a control character as it came",
         {C('v'), Key::character(U'\x1b'), C('v'), Key::character(U'\n')},
         "\x1b\n|"},
        {"Ctrl-V inserts Enter as a carriage return", {C('v'), enter}, "\r|"},
        {"Ctrl-V inserts itself", {C('v'), C('v')}, "\x16|"},
        {"Ctrl-V with a key that types nothing", {"a", C('v'), left, "b"}, "ab|"},
        {"Ctrl-V with Alt", {C('v'), M('b')}, "|", true},
        {"Ctrl-V with a C1 control", {C('v'), Key::character(U'\x9b')}, "|", true},
        {"Ctrl-C after Ctrl-V interrupts", {"a", C('v'), C('c')}, "a|", false, Ending::Interrupted},
    };
    for (const EditCase& c : cases) {
        // Names the row in a failure message, since the expectations below are the same lines for
        // all of them.
        SCOPED_TRACE(c.name);
        // A machine for each row keeps kills, undo steps and a pending Ctrl-X or Ctrl-V from
        // reaching the next one. The empty completer is enough, as Tab is pressed here only after
        // Ctrl-V.
        KeyMachine machine({});
        Reaction reaction = run(machine, c.steps);
        EXPECT_EQ(shown(reaction), c.shown);
        EXPECT_EQ(reaction.bell, c.bell);
        EXPECT_EQ(ending_of(reaction), c.ending);
        // No row opens a search, so a prompt here would mean that some other key had started one.
        EXPECT_FALSE(reaction.search_prompt);
    }
}

TEST(KeyMachine, ReactionsSayWhatTheConsoleMustDo) {
    KeyMachine machine({});
    Reaction typed = run(machine, {"ab"});
    EXPECT_TRUE(typed.redraw);
    Reaction moved = run(machine, {left});
    EXPECT_TRUE(moved.redraw);
    // "ab" with the cursor before the "b" becomes "ba" with the cursor at the end, where Ctrl-K
    // has nothing to take. The reaction checked is that of Ctrl-K: an empty kill neither redraws
    // nor rings.
    Reaction nothing = run(machine, {C('t'), C('k')}); // swaps to "ba|", then kills nothing
    EXPECT_FALSE(nothing.redraw);
    EXPECT_FALSE(nothing.bell);
    // Delete at the end also changes nothing, but it does ring, unlike the empty kill above.
    Reaction bell = run(machine, {del});
    EXPECT_FALSE(bell.redraw);
    EXPECT_TRUE(bell.bell);
    // Clearing asks for a redraw although the text stays the same, because the line has to be
    // drawn again on the empty screen.
    Reaction cleared = run(machine, {C('l')});
    EXPECT_TRUE(cleared.clear_screen);
    EXPECT_TRUE(cleared.redraw);
    Reaction accepted = run(machine, {enter});
    // ASSERT leaves the test here if the ending is absent or of another kind; the next line would
    // otherwise read an optional that may be empty.
    ASSERT_TRUE(accepted.ending && std::holds_alternative<Line>(*accepted.ending));
    EXPECT_EQ(std::get<Line>(*accepted.ending).text, "ba");
}

TEST(KeyMachine, EachReadStartsAfreshButKeepsTheKill) {
    KeyMachine machine({});
    // Ctrl-W kills "def", and Ctrl-C then ends the read with "abc x" on the line. What must carry
    // over is the kill and not the text.
    run(machine, {"abc def", C('w'), "x", C('c')});
    machine.start_line();
    EXPECT_EQ(shown(run(machine, {C('y')})), "def|");
    // No key closes this search, so start_line has to. If it did not, the "z" below would go into
    // the search text and the reaction would still have a search prompt.
    run(machine, {C('r'), "d"}); // a search left open
    machine.start_line();
    Reaction reaction = run(machine, {"z"});
    EXPECT_EQ(shown(reaction), "z|");
    EXPECT_FALSE(reaction.search_prompt);
}

// Lines are given oldest first, so the last one is what the first Up recalls. A new machine is
// already reading a line, and what is added during a read shows only in the next, hence the
// start_line after the loop.
KeyMachine with_history(std::initializer_list<std::string_view> lines) {
    KeyMachine machine({});
    for (std::string_view line : lines)
        machine.add_history(line);
    machine.start_line();
    return machine;
}

TEST(KeyMachine, HistoryWalkKeepsTheLineBeingTyped) {
    KeyMachine machine = with_history({"one", "two"});
    // The first Up must put "new" aside rather than lose it: it is the last stop of the walk, and
    // Down returns to it below.
    EXPECT_EQ(shown(run(machine, {"new", up})), "two|");
    EXPECT_EQ(shown(run(machine, {up})), "one|");
    // There is nothing older than "one", so the line stays and the bell rings. Down at the other
    // end of the walk, checked below, stays silent.
    Reaction oldest = run(machine, {up});
    EXPECT_EQ(shown(oldest), "one|");
    EXPECT_TRUE(oldest.bell);
    EXPECT_EQ(shown(run(machine, {down, down})), "new|");
    Reaction newest = run(machine, {down});
    EXPECT_EQ(shown(newest), "new|");
    EXPECT_FALSE(newest.bell);
    // Ctrl-P and Ctrl-N walk as Up and Down do: from "new" to "two", to "one" and back to "two".
    EXPECT_EQ(shown(run(machine, {C('p'), C('p'), C('n')})), "two|");
}

TEST(KeyMachine, AltLessAndGreaterGoToTheWalksEnds) {
    KeyMachine machine = with_history({"one", "two", "three"});
    EXPECT_EQ(shown(run(machine, {"new", M('<')})), "one|");
    EXPECT_EQ(shown(run(machine, {M('>')})), "new|");
    // Up shows "three", the first Alt-> returns to the typed line, and the second finds the walk
    // already there and leaves it as it is.
    EXPECT_EQ(shown(run(machine, {up, M('>'), M('>')})), "new|");
    KeyMachine without({});
    // With no history the typed line is both ends of the walk, so Alt-< stays on it without a
    // bell, whereas Up at the oldest line rings.
    Reaction empty = run(without, {M('<')});
    EXPECT_EQ(shown(empty), "|");
    EXPECT_FALSE(empty.bell);
}

TEST(KeyMachine, UndoStaysWithTheLineShown) {
    KeyMachine machine = with_history({"one", "two"});
    // Undo takes back the "X" and stops at "two": being recalled is not itself a change that can
    // be undone.
    EXPECT_EQ(shown(run(machine, {"new", up, "X", C('_')})), "two|");
    // The line typed is shown again, with none of its changes to undo.
    Reaction back = run(machine, {down, C('_')});
    EXPECT_EQ(shown(back), "new|");
    EXPECT_TRUE(back.bell);
    // Typing after the return starts a new run, so undo removes the "s" alone and leaves the "new"
    // typed before the walk.
    EXPECT_EQ(shown(run(machine, {"s", C('_')})), "new|");
    machine.start_line();
    // Undo steps do not outlive the read they were made in, unlike kills.
    EXPECT_TRUE(run(machine, {C('_')}).bell);
}

TEST(KeyMachine, TheKillRingKeepsTenKills) {
    KeyMachine machine({});
    // Eleven kills apart, from "k0" to "k10"; the oldest is dropped.
    for (int i = 0; i <= 10; ++i)
        run(machine, {"k" + std::to_string(i), C('u'), left});
    // The ring now holds "k10" down to "k1". The yank gives "k10", nine Alt-Y reach "k1", and the
    // tenth goes round to "k10", which makes eleven texts with "k0" missing.
    std::vector<std::string> yanked = {shown(run(machine, {C('y')}))};
    for (int i = 0; i < 10; ++i)
        yanked.push_back(shown(run(machine, {M('y')})));
    EXPECT_EQ(yanked, (std::vector<std::string>{"k10|", "k9|", "k8|", "k7|", "k6|", "k5|", "k4|",
                                                "k3|", "k2|", "k1|", "k10|"}));
}

TEST(KeyMachine, EditsOfRecalledLinesLastOnlyForTheRead) {
    KeyMachine machine = with_history({"one", "two"});
    // "X" makes "twoX", Up moves on to "one", and Down must show the edited line again, so edits
    // are kept for each line of the walk while the read lasts.
    EXPECT_EQ(shown(run(machine, {up, "X", up, down})), "twoX|");
    Reaction accepted = run(machine, {enter});
    EXPECT_EQ(std::get<Line>(*accepted.ending).text, "twoX");
    machine.start_line();
    // The history still has "two" as it was recorded. It also shows that Enter records nothing by
    // itself: "twoX" would otherwise come first, and adding it is left to the caller of
    // add_history.
    EXPECT_EQ(shown(run(machine, {up})), "two|");
}

TEST(KeyMachine, HistoryKeepsTheLatestHundredLines) {
    KeyMachine machine({});
    for (int i = 1; i <= 101; ++i)
        machine.add_history("line " + std::to_string(i));
    machine.start_line();
    Reaction reaction;
    for (int i = 0; i < 100; ++i)
        reaction = machine.press(up);
    EXPECT_EQ(reaction.text, "line 2");
    EXPECT_FALSE(reaction.bell);
    EXPECT_TRUE(machine.press(up).bell);
}

// Like EditCase, with the search prompt added. It has no default, so each row has to say whether
// the search is still open (a prompt) or over (nullopt).
struct SearchCase {
    const char* name;
    std::vector<Step> steps;
    std::string shown;
    std::optional<std::string> prompt;
    bool bell = false;
    Ending ending = Ending::None;
};

TEST(KeyMachine, ReverseSearch) {
    // A match leaves the cursor at its start, and within a line the last match counts: "e" in
    // "monero-seed" is found at byte 9, not at 3 or 8. When nothing matches, the line found before
    // stays while the prompt turns to "failed" and the bell rings. Backspace shortens the search
    // text and looks again from the newest line, so after "monero-b" had found "monero-balance",
    // "monero-" finds "monero-seed". Keys that end the search leave the walk at the line found,
    // which is why Down after "peer" gives "monero-balance".
    const SearchCase cases[] = {
        {"the newest match", {C('r'), "mon"}, "|monero-seed", "(reverse-i-search)`mon': "},
        {"the last match in the line", {C('r'), "e"}, "monero-se|ed", "(reverse-i-search)`e': "},
        {"Ctrl-R again goes older",
         {C('r'), "mon", C('r')},
         "|monero-balance",
         "(reverse-i-search)`mon': "},
        {"past the oldest match",
         {C('r'), "mon", C('r'), C('r')},
         "|monero-balance",
         "(failed reverse-i-search)`mon': ",
         true},
        {"no match",
         {C('r'), "mon", "x"},
         "|monero-seed",
         "(failed reverse-i-search)`monx': ",
         true},
        {"Backspace searches again from the start",
         {C('r'), "monero-b", backspace},
         "|monero-seed",
         "(reverse-i-search)`monero-': "},
        {"Backspace takes a whole character",
         {C('r'), "gé", backspace},
         "|get-swaps",
         "(reverse-i-search)`g': "},
        {"the search text emptied",
         {"typed", C('r'), "g", backspace},
         "typed|",
         "(reverse-i-search)`': "},
        {"Enter accepts the line found",
         {C('r'), "peer", enter},
         "|peer-id",
         std::nullopt,
         false,
         Ending::Line},
        {"Ctrl-G restores the line", {"abc", left, C('r'), "get", C('g')}, "ab|c", std::nullopt},
        {"Escape restores the line", {"abc", C('r'), "get", escape}, "abc|", std::nullopt},
        {"another key acts on the line found",
         {C('r'), "swap", C('e'), "!"},
         "get-swaps!|",
         std::nullopt},
        {"the walk goes on from the line found",
         {C('r'), "peer", down},
         "monero-balance|",
         std::nullopt},
        {"Ctrl-C interrupts",
         {C('r'), "peer", C('c')},
         "|peer-id",
         std::nullopt,
         false,
         Ending::Interrupted},
        {"the line being typed is searched too",
         {"balance", C('r'), "bal"},
         "|balance",
         "(reverse-i-search)`bal': "},
        {"Ctrl-R with nothing to search for",
         {"abc", C('r'), C('r')},
         "abc|",
         "(reverse-i-search)`': ",
         true},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The newest line is "monero-seed". Two lines share "mon" so that a second Ctrl-R has an
        // older match and a third has none.
        KeyMachine machine =
            with_history({"get-swaps", "peer-id", "monero-balance", "monero-seed"});
        Reaction reaction = run(machine, c.steps);
        EXPECT_EQ(shown(reaction), c.shown);
        EXPECT_EQ(reaction.search_prompt, c.prompt);
        EXPECT_EQ(reaction.bell, c.bell);
        EXPECT_EQ(ending_of(reaction), c.ending);
    }
}

// The two equal lines are both recorded, since "help" stands between them. Ctrl-R passes over the
// older one because it would show the same text again, and with no other match the search fails.
TEST(KeyMachine, ReverseSearchSkipsLinesLikeTheOneShown) {
    KeyMachine machine = with_history({"monero-seed", "help", "monero-seed"});
    Reaction reaction = run(machine, {C('r'), "seed", C('r')});
    EXPECT_TRUE(reaction.bell);
    EXPECT_EQ(reaction.search_prompt, "(failed reverse-i-search)`seed': ");
}

TEST(KeyMachine, CtrlROnAnEmptySearchTakesThePreviousOne) {
    KeyMachine machine = with_history({"monero-balance", "peer-id", "monero-seed"});
    // The search text "mon" has to survive the end of this read. In the next one the first Ctrl-R
    // opens an empty search and the second takes "mon" up again, finding the newest match first.
    run(machine, {C('r'), "mon", enter});
    machine.start_line();
    Reaction reaction = run(machine, {C('r'), C('r')});
    EXPECT_EQ(shown(reaction), "|monero-seed");
    EXPECT_EQ(reaction.search_prompt, "(reverse-i-search)`mon': ");
    // A further Ctrl-R goes older as usual and skips "peer-id", which does not match.
    EXPECT_EQ(shown(run(machine, {C('r')})), "|monero-balance");
}

// Completes a first word after the last space from a fixed list, as the shell's completer
// does.
Completion complete_words(std::string_view line, std::size_t cursor) {
    static constexpr std::string_view words[] = {"monero-address", "monero-balance", "monero-seed",
                                                 "multiaddresses"};
    // What follows the cursor plays no part in the choice, so "mon" is still completed when "-x"
    // stands behind it.
    std::string_view before = line.substr(0, cursor);
    std::size_t space = before.rfind(' ');
    // The word starts after the last space, or at 0 without one: for "  mu" the space found is at
    // 1 and the start is 2, so the blanks in front are not replaced.
    Completion completion{space == std::string_view::npos ? 0 : space + 1, {}};
    // Anything but blanks before the word means that it is not the first one, and no candidates
    // are given. After "monero-balance " the start is 15 with text before it, so Tab rings.
    if (before.substr(0, completion.start).find_first_not_of(' ') != std::string_view::npos)
        return completion;
    // An empty word is a prefix of everything, so Tab on an empty line offers the whole list, in
    // this order.
    for (std::string_view word : words)
        if (word.starts_with(before.substr(completion.start)))
            completion.candidates.emplace_back(word);
    return completion;
}

struct CompletionCase {
    const char* name;
    std::vector<Step> steps;
    std::string shown;
    bool bell = false;
};

TEST(KeyMachine, TabCyclesThroughTheCandidates) {
    // The typed text is a stop of the cycle after the last candidate: "mon" has three, so the
    // fourth Tab shows "mon" and the fifth begins again. In "a new cycle from the edited word",
    // Backspace leaves "monero-addres", which has one candidate, and the second Tab after it
    // returns to that text. When Tab ends a search, the cursor is at the start of the "mon" found,
    // so the empty word before it is completed and "mon" stays behind.
    const CompletionCase cases[] = {
        {"the first candidate", {"mon", tab}, "monero-address|"},
        {"the next one", {"mon", tab, tab}, "monero-balance|"},
        {"the last one", {"mon", tab, tab, tab}, "monero-seed|"},
        {"then the typed text", {"mon", tab, tab, tab, tab}, "mon|"},
        {"then the first again", {"mon", tab, tab, tab, tab, tab}, "monero-address|"},
        {"one candidate and the typed text", {"mu", tab, tab}, "mu|"},
        {"blanks before the word stay", {"  mu", tab}, "  multiaddresses|"},
        {"the text after the cursor stays", {"mon-x", left, left, tab, tab}, "monero-balance|-x"},
        {"another key keeps the candidate", {"mon", tab, tab, " "}, "monero-balance |"},
        {"and ends the cycle", {"mon", tab, tab, " ", tab}, "monero-balance |", true},
        {"a new cycle from the edited word", {"m", tab, backspace, tab, tab}, "monero-addres|"},
        {"no candidates", {"xyz", tab}, "xyz|", true},
        {"Ctrl-I is Tab", {"mon", C('i')}, "monero-address|"},
        {"Tab ends a search and completes there", {C('r'), "mon", tab}, "monero-address|mon"},
        {"undo takes a candidate back", {"mon", tab, tab, C('_')}, "monero-address|"},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyMachine machine(complete_words);
        // Only the row that begins with Ctrl-R needs this entry; the others never look at the
        // history.
        machine.add_history("mon");
        machine.start_line();
        Reaction reaction = run(machine, c.steps);
        EXPECT_EQ(shown(reaction), c.shown);
        EXPECT_EQ(reaction.bell, c.bell);
    }
}

TEST(KeyMachine, TabWithoutACompleterOrWithABadStartRingsTheBell) {
    KeyMachine without({});
    Reaction reaction = run(without, {"mon", tab});
    EXPECT_TRUE(reaction.bell);
    EXPECT_FALSE(reaction.redraw);
    // The start given lies one past the cursor, 4 for "mon", so there is no word between the two
    // to replace. The machine must turn the completion down, with a bell and the text unchanged,
    // even though there is a candidate.
    KeyMachine bad([](std::string_view, std::size_t cursor) {
        return Completion{cursor + 1, {"x"}};
    });
    reaction = run(bad, {"mon", tab});
    EXPECT_TRUE(reaction.bell);
    EXPECT_EQ(shown(reaction), "mon|");
}

} // namespace
} // namespace lineedit

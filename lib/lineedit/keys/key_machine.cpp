#include "lineedit/keys/key_machine.h"

#include "lineedit/keys/completion_cycle.h"
#include "lineedit/keys/history_list.h"
#include "lineedit/keys/history_walk.h"
#include "lineedit/keys/kill_ring.h"
#include "lineedit/keys/line_buffer.h"
#include "lineedit/keys/reverse_search.h"
#include "lineedit/keys/undo_list.h"
#include "unicode/utf8_encode.h"

#include <span>
#include <utility>

namespace lineedit {

struct KeyMachineState {
    Completer completer;
    HistoryList history;
    HistoryWalk walk;
    LineBuffer line;
    CompletionCycle cycle;
    std::optional<ReverseSearch> search;
    std::string last_search_text; // for Ctrl-R on an empty search text: the last one again
    KillRing kills;
    bool last_was_kill = false; // a kill right after a kill adds to what was killed
    // What the last key yanked, from `yank_start` to the cursor, for Alt-Y to replace.
    bool last_was_yank = false;
    std::size_t yank_start = 0;
    UndoList undo; // of the line shown
    // The key before was a prefix: Ctrl-X, or Ctrl-V/Ctrl-Q for a key to insert as text.
    enum class Prefix : unsigned char { None, CtrlX, Quote } prefix = Prefix::None;
};

namespace {

using State = KeyMachineState;

struct Effects {
    bool bell = false;
    bool clear_screen = false;
    bool killed = false;
    bool yanked = false;
    bool typed = false;  // a character went into the line
    bool undone = false; // the line went back to what it was before a change
    std::optional<ReadOutcome> ending;
};

using Command = void (*)(State&, Effects&);

constexpr bool is_code_point(char32_t c) {
    return c != 0 && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
}

// A key that types its character: no modifier, and a character that is text.
std::optional<char32_t> typed_character(const Key& key) {
    const char32_t* c = std::get_if<char32_t>(&key.what);
    if (!c || key.ctrl || key.alt || *c < 0x20 || (*c >= 0x7F && *c <= 0x9F) || !is_code_point(*c))
        return std::nullopt;
    return *c;
}

struct QuotedName {
    KeyName name;
    char32_t character;
};

constexpr QuotedName quoted_names[] = {
    {KeyName::Enter, U'\r'},
    {KeyName::Tab, U'\t'},
    {KeyName::Backspace, U'\x7f'},
    {KeyName::Escape, U'\x1b'},
};

// The character that a key after Ctrl-V puts into the line: a character as it came, C0
// controls and DEL included; Ctrl with a letter (or @ [ \ ] ^ _ ?) as the control character it
// types; the named keys that type one. None for any other key, or one held with Alt.
std::optional<char32_t> quoted_character(const Key& raw, const Key& key) {
    if (const char32_t* c = std::get_if<char32_t>(&raw.what); c && !raw.ctrl && !raw.alt) {
        // C1 controls stay out: a screen would take them for the start of an escape sequence.
        if (!is_code_point(*c) || (*c >= 0x80 && *c <= 0x9F))
            return std::nullopt;
        return *c;
    }
    if (key.alt)
        return std::nullopt;
    if (const KeyName* name = std::get_if<KeyName>(&key.what)) {
        for (const QuotedName& quoted : quoted_names)
            if (quoted.name == *name && !key.ctrl)
                return quoted.character;
        return std::nullopt;
    }
    const char32_t c = std::get<char32_t>(key.what);
    if (c == U'?')
        return U'\x7f';
    if ((c > U'@' && c <= U'_') || (c >= U'a' && c <= U'z'))
        return c & 0x1F;
    return std::nullopt;
}

// Kills in a row make one text: what goes before the cursor joins it in front.
void kill(State& s, Effects& e, std::size_t from, std::size_t to) {
    e.killed = true;
    if (from == to)
        return;
    bool backward = to == s.line.cursor();
    s.kills.kill(s.line.erase(from, to), s.last_was_kill, backward);
}

void walk_to(State& s, std::size_t index) {
    s.walk.keep(s.line.text());
    const std::string& text = s.walk.go(index);
    s.line = LineBuffer(text, text.size());
}

void line_start(State& s, Effects&) {
    s.line.move_to(0);
}
void line_end(State& s, Effects&) {
    s.line.move_to(s.line.text().size());
}
void char_back(State& s, Effects&) {
    s.line.move_to(s.line.previous(s.line.cursor()));
}
void char_forward(State& s, Effects&) {
    s.line.move_to(s.line.next(s.line.cursor()));
}
void word_back(State& s, Effects&) {
    s.line.move_to(s.line.word_start_before(s.line.cursor()));
}
void word_forward(State& s, Effects&) {
    s.line.move_to(s.line.word_end_after(s.line.cursor()));
}

void delete_back(State& s, Effects& e) {
    if (s.line.cursor() == 0)
        e.bell = true;
    else
        s.line.erase(s.line.previous(s.line.cursor()), s.line.cursor());
}

void delete_here(State& s, Effects& e) {
    if (s.line.cursor() == s.line.text().size())
        e.bell = true;
    else
        s.line.erase(s.line.cursor(), s.line.next(s.line.cursor()));
}

void delete_or_end(State& s, Effects& e) {
    if (s.line.empty())
        e.ending = EndOfInput{};
    else
        delete_here(s, e);
}

void kill_to_end(State& s, Effects& e) {
    kill(s, e, s.line.cursor(), s.line.text().size());
}
void kill_to_start(State& s, Effects& e) {
    kill(s, e, 0, s.line.cursor());
}
void kill_blank_word_back(State& s, Effects& e) {
    kill(s, e, s.line.blank_word_start_before(s.line.cursor()), s.line.cursor());
}
void kill_word_back(State& s, Effects& e) {
    kill(s, e, s.line.word_start_before(s.line.cursor()), s.line.cursor());
}
void kill_word_forward(State& s, Effects& e) {
    kill(s, e, s.line.cursor(), s.line.word_end_after(s.line.cursor()));
}

void yank(State& s, Effects& e) {
    if (s.kills.empty()) {
        e.bell = true;
        return;
    }
    s.yank_start = s.line.cursor();
    s.line.replace(s.yank_start, s.yank_start, s.kills.yank());
    e.yanked = true;
}

void yank_pop(State& s, Effects& e) {
    if (!s.last_was_yank) {
        e.bell = true;
        return;
    }
    s.line.replace(s.yank_start, s.line.cursor(), s.kills.pop());
    e.yanked = true;
}

void undo(State& s, Effects& e) {
    if (s.undo.empty()) {
        e.bell = true;
        return;
    }
    s.line = s.undo.undo();
    e.undone = true;
}

void transpose(State& s, Effects& e) {
    e.bell = !s.line.transpose();
}
void transpose_words(State& s, Effects& e) {
    e.bell = !s.line.transpose_words();
}
void upcase_word(State& s, Effects&) {
    s.line.change_case(WordCase::Upper);
}
void downcase_word(State& s, Effects&) {
    s.line.change_case(WordCase::Lower);
}
void capitalize_word(State& s, Effects&) {
    s.line.change_case(WordCase::Capital);
}
void clear_screen(State&, Effects& e) {
    e.clear_screen = true;
}

void history_back(State& s, Effects& e) {
    if (s.walk.position() == 0)
        e.bell = true;
    else
        walk_to(s, s.walk.position() - 1);
}

void history_forward(State& s, Effects&) {
    if (s.walk.position() + 1 < s.walk.size())
        walk_to(s, s.walk.position() + 1);
}

void history_first(State& s, Effects&) {
    if (s.walk.position() != 0)
        walk_to(s, 0);
}
void history_last(State& s, Effects&) {
    if (s.walk.position() + 1 != s.walk.size())
        walk_to(s, s.walk.size() - 1);
}

void accept(State& s, Effects& e) {
    e.ending = Line{s.line.text()};
}
void interrupt(State&, Effects& e) {
    e.ending = Interrupted{};
}
void complete(State& s, Effects& e) {
    e.bell = !s.cycle.tab(s.completer, s.line);
}

void start_search(State& s, Effects&) {
    s.walk.keep(s.line.text());
    s.search.emplace(s.walk, s.line);
}

void start_ctrl_x(State& s, Effects&) {
    s.prefix = State::Prefix::CtrlX;
}
void start_quote(State& s, Effects&) {
    s.prefix = State::Prefix::Quote;
}

struct Binding {
    Key key;
    Command command;
};

constexpr Binding bindings[] = {
    {Key::with_ctrl(U'a'), line_start},
    {Key::named(KeyName::Home), line_start},
    {Key::with_ctrl(U'e'), line_end},
    {Key::named(KeyName::End), line_end},
    {Key::with_ctrl(U'b'), char_back},
    {Key::named(KeyName::Left), char_back},
    {Key::with_ctrl(U'f'), char_forward},
    {Key::named(KeyName::Right), char_forward},
    {Key::with_alt(U'b'), word_back},
    {{KeyName::Left, true}, word_back},
    {Key::with_alt(U'f'), word_forward},
    {{KeyName::Right, true}, word_forward},
    {Key::with_ctrl(U'h'), delete_back},
    {Key::named(KeyName::Backspace), delete_back},
    {Key::named(KeyName::Delete), delete_here},
    {Key::with_ctrl(U'd'), delete_or_end},
    {Key::with_ctrl(U'k'), kill_to_end},
    {Key::with_ctrl(U'u'), kill_to_start},
    {Key::with_ctrl(U'w'), kill_blank_word_back},
    {{KeyName::Backspace, false, true}, kill_word_back},
    {{KeyName::Backspace, true}, kill_word_back},
    {Key::with_alt(U'd'), kill_word_forward},
    {Key::with_ctrl(U'y'), yank},
    {Key::with_alt(U'y'), yank_pop},
    {Key::with_ctrl(U'_'), undo},
    {Key::with_ctrl(U't'), transpose},
    {Key::with_alt(U't'), transpose_words},
    {Key::with_alt(U'u'), upcase_word},
    {Key::with_alt(U'l'), downcase_word},
    {Key::with_alt(U'c'), capitalize_word},
    {Key::with_ctrl(U'l'), clear_screen},
    {Key::with_ctrl(U'p'), history_back},
    {Key::named(KeyName::Up), history_back},
    {Key::with_ctrl(U'n'), history_forward},
    {Key::named(KeyName::Down), history_forward},
    {Key::with_alt(U'<'), history_first},
    {Key::with_alt(U'>'), history_last},
    {Key::named(KeyName::Enter), accept},
    {Key::with_ctrl(U'j'), accept},
    {Key::with_ctrl(U'm'), accept},
    {Key::with_ctrl(U'c'), interrupt},
    {Key::named(KeyName::Tab), complete},
    {Key::with_ctrl(U'i'), complete},
    {Key::with_ctrl(U'r'), start_search},
    {Key::with_ctrl(U'x'), start_ctrl_x},
    {Key::with_ctrl(U'v'), start_quote},
    {Key::with_ctrl(U'q'), start_quote},
};

// The keys after Ctrl-X; any other one acts as it does alone.
constexpr Binding ctrl_x_bindings[] = {
    {Key::with_ctrl(U'u'), undo},
};

Command find(std::span<const Binding> table, const Key& key) {
    for (const Binding& binding : table)
        if (binding.key == key)
            return binding.command;
    return nullptr;
}

// A named key held with a modifier that gives it no binding of its own acts as itself.
Command command_for(const Key& key) {
    if (Command command = find(bindings, key))
        return command;
    if (std::holds_alternative<KeyName>(key.what) && (key.ctrl || key.alt))
        return command_for(Key{key.what});
    return nullptr;
}

void end_search(State& s, const LineBuffer& line, std::size_t index) {
    s.line = line;
    s.walk.go(index);
    if (!s.search->text().empty())
        s.last_search_text = s.search->text();
    s.search.reset();
}

void search_older(State& s, Effects& e) {
    e.bell = !s.search->find_older(s.walk, s.last_search_text);
}
void search_shorter(State& s, Effects&) {
    s.search->shorten(s.walk);
}
void search_cancel(State& s, Effects&) {
    end_search(s, s.search->origin(), s.search->origin_index());
}

constexpr Binding search_bindings[] = {
    {Key::with_ctrl(U'r'), search_older},         {Key::named(KeyName::Backspace), search_shorter},
    {Key::with_ctrl(U'h'), search_shorter},       {Key::with_ctrl(U'g'), search_cancel},
    {Key::named(KeyName::Escape), search_cancel},
};

// A key during a search. Any key the search has no use for ends it on the line found, and
// then acts as usual: false.
bool press_in_search(State& s, Effects& e, const Key& key) {
    if (auto c = typed_character(key)) {
        std::string text;
        unicode::append_utf8(text, *c);
        s.search->extend(s.walk, text);
        e.bell = s.search->failed();
    } else {
        Command command = find(search_bindings, key);
        if (!command) {
            end_search(s, s.search->shown(), s.search->shown_index());
            return false;
        }
        command(s, e);
    }
    if (s.search)
        s.line = s.search->shown();
    return true;
}

// `raw` is the key as it came, `key` as the bindings know it.
void press_editing(State& s, Effects& e, const Key& raw, const Key& key) {
    State::Prefix prefix = std::exchange(s.prefix, State::Prefix::None);
    if (key == Key::with_ctrl(U'c')) // whatever came before
        prefix = State::Prefix::None;
    const std::optional<char32_t> typed =
        prefix == State::Prefix::Quote ? quoted_character(raw, key) : typed_character(key);
    Command command = nullptr;
    if (!typed && prefix == State::Prefix::CtrlX)
        command = find(ctrl_x_bindings, key);
    if (!typed && prefix != State::Prefix::Quote && !command)
        command = command_for(key);
    if (command != complete)
        s.cycle.end();
    if (typed) {
        std::string text;
        unicode::append_utf8(text, *typed);
        s.line.replace(s.line.cursor(), s.line.cursor(), text);
        e.typed = true;
    } else if (command) {
        command(s, e);
    } else {
        e.bell = true;
    }
}

std::optional<std::string> search_prompt(const State& s) {
    if (!s.search)
        return std::nullopt;
    return s.search->prompt();
}

} // namespace

KeyMachine::KeyMachine(Completer completer) : state_(std::make_unique<KeyMachineState>()) {
    state_->completer = std::move(completer);
    start_line();
}

KeyMachine::KeyMachine(KeyMachine&&) noexcept = default;
KeyMachine& KeyMachine::operator=(KeyMachine&&) noexcept = default;
KeyMachine::~KeyMachine() = default;

void KeyMachine::start_line() {
    State& s = *state_;
    s.walk.start(s.history);
    s.line = LineBuffer();
    s.cycle.end();
    s.search.reset();
    s.last_was_kill = s.last_was_yank = false;
    s.undo.clear();
    s.prefix = State::Prefix::None;
}

Reaction KeyMachine::press(Key raw) {
    State& s = *state_;
    const Key key = normalised(raw);
    std::string text_before = s.line.text();
    std::size_t cursor_before = s.line.cursor();
    std::size_t walked_from = s.walk.position();
    std::optional<std::string> prompt_before = search_prompt(s);

    Effects e;
    const bool searched = s.search.has_value();
    if (!s.search || !press_in_search(s, e, key))
        press_editing(s, e, raw, key);
    s.last_was_kill = e.killed;
    s.last_was_yank = e.yanked;
    // Undo goes back through the changes made to the line shown since it was shown: another
    // line of the walk starts with none.
    if (s.walk.position() != walked_from)
        s.undo.clear();
    else if (!searched && !s.search && !e.undone && s.line.text() != text_before)
        s.undo.changed(LineBuffer(text_before, cursor_before), e.typed);
    else if (!e.typed)
        s.undo.end_typing();

    Reaction reaction;
    reaction.text = s.line.text();
    reaction.cursor = s.line.cursor();
    reaction.search_prompt = search_prompt(s);
    reaction.redraw = e.clear_screen || reaction.text != text_before ||
                      reaction.cursor != cursor_before || reaction.search_prompt != prompt_before;
    reaction.bell = e.bell;
    reaction.clear_screen = e.clear_screen;
    reaction.ending = std::move(e.ending);
    return reaction;
}

void KeyMachine::add_history(std::string_view line) {
    state_->history.add(line);
}

} // namespace lineedit

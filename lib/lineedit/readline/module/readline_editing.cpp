#include "lineedit/readline/module/readline_editing.h"

#include "lineedit/readline/module/stderr_on_terminal.h"
#include "lineedit/word_start.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include <readline/history.h>
#include <readline/readline.h>

namespace lineedit {
namespace {

// The instance inside read_line(), for Readline's callbacks.
ReadlineEditing* reading = nullptr;

// Variables of the user's inputrc that would undo circular completion or garble the
// line after Ctrl-C; set after the inputrc has been read, before every line and after a
// key has re-read it.
constexpr const char* forced_variables[][2] = {
    {"menu-complete-display-prefix", "off"},
    {"show-all-if-ambiguous", "off"},
    {"show-all-if-unmodified", "off"},
    // Would swallow the text after the cursor that a candidate happens to continue with.
    {"skip-completed-text", "off"},
    // Ending the paste mode writes a carriage return, and the caller's "^C" would land on
    // the prompt.
    {"enable-bracketed-paste", "off"},
    // The caller writes its own mark for Ctrl-C.
    {"echo-control-characters", "off"},
    // Edits of recalled lines do not change the history.
    {"revert-all-at-newline", "on"},
};

// Where text is typed, whichever editing mode the inputrc chose; vi's command keymap has
// no Tab of its own.
constexpr const char* typing_keymaps[] = {"emacs-standard", "vi-insert"};
// Where a key may be bound to re-read the inputrc.
constexpr const char* all_keymaps[] = {"emacs-standard", "vi-insert", "vi-command"};

// An inputrc binding of a sequence that begins with Tab turns Tab into a prefix that waits
// for the next key; it is made a key of its own again. The prefix's keymap is handed back
// rather than freed, as Readline may be dispatching a key sequence through it.
Keymap bind_tab(Keymap map) {
    Keymap prefix = nullptr;
    if (map['\t'].type == ISKMAP) {
        prefix = reinterpret_cast<Keymap>(map['\t'].function);
        map['\t'].type = ISFUNC;
        map['\t'].function = nullptr;
    }
    rl_bind_key_in_map('\t', rl_menu_complete, map);
    return prefix;
}

void route_rereads(Keymap map, rl_command_func_t* reread) {
    char** sequences = rl_invoking_keyseqs_in_map(rl_re_read_init_file, map);
    for (char** sequence = sequences; sequence && *sequence; ++sequence) {
        rl_bind_keyseq_in_map(*sequence, reread, map);
        std::free(*sequence);
    }
    std::free(sequences);
}

bool is_plain_c_locale(const char* name) {
    return !name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0;
}

// Gives Readline a character set in which typed UTF-8 is text rather than meta keys.
std::string adopt_character_set() {
    std::string previous = std::setlocale(LC_CTYPE, nullptr);
    if (!is_plain_c_locale(previous.c_str()))
        return previous;
    if (is_plain_c_locale(std::setlocale(LC_CTYPE, "")))
        std::setlocale(LC_CTYPE, "C.UTF-8");
    return previous;
}

char* copy(std::string_view text) {
    char* copied = static_cast<char*>(std::malloc(text.size() + 1));
    if (copied) {
        std::memcpy(copied, text.data(), text.size());
        copied[text.size()] = '\0';
    }
    return copied;
}

} // namespace

struct ReadlineEditing::SavedSettings {
    int catch_signals = rl_catch_signals;
    int persistent_signal_handlers = rl_persistent_signal_handlers;
    int change_environment = rl_change_environment;
    rl_completion_func_t* attempted_completion = rl_attempted_completion_function;
    const char* word_breaks = rl_completer_word_break_characters;
    const char* quote_characters = rl_completer_quote_characters;
    int ignore_duplicates = rl_ignore_completion_duplicates;
    int sort_matches = rl_sort_completion_matches;
    rl_getc_func_t* getc = rl_getc_function;
    FILE* in = rl_instream;
    FILE* out = rl_outstream;
    std::string character_set;
};

ReadlineEditing::ReadlineEditing(Completer completer, readline_module::Interrupts& interrupts,
                                 History& history, const Waiting& waiting)
    : completer_(std::move(completer)), interrupts_(interrupts), history_(history),
      waiting_(waiting), saved_(std::make_unique<SavedSettings>()) {
    saved_->character_set = adopt_character_set();
    // Readline's own handlers put the terminal back before a fatal signal takes effect;
    // persistent ones also see window size changes between keys.
    rl_catch_signals = 1;
    rl_persistent_signal_handlers = 1;
    // Setting LINES and COLUMNS would race with other threads reading the environment.
    rl_change_environment = 0;
    rl_attempted_completion_function = on_complete;
    rl_completer_word_break_characters = " ";
    rl_completer_quote_characters = nullptr;
    rl_ignore_completion_duplicates = 0;
    rl_sort_completion_matches = 0;
    rl_getc_function = read_key;
    rl_instream = stdin;
    rl_outstream = stdout;
}

ReadlineEditing::~ReadlineEditing() {
    for (Keymap map : detached_keymaps_)
        rl_free_keymap(map);
    rl_catch_signals = saved_->catch_signals;
    rl_persistent_signal_handlers = saved_->persistent_signal_handlers;
    rl_change_environment = saved_->change_environment;
    rl_attempted_completion_function = saved_->attempted_completion;
    rl_completer_word_break_characters = saved_->word_breaks;
    rl_completer_quote_characters = saved_->quote_characters;
    rl_ignore_completion_duplicates = saved_->ignore_duplicates;
    rl_sort_completion_matches = saved_->sort_matches;
    rl_getc_function = saved_->getc;
    rl_instream = saved_->in;
    rl_outstream = saved_->out;
    std::setlocale(LC_CTYPE, saved_->character_set.c_str());
}

ReadOutcome ReadlineEditing::read_line(std::string_view prompt) {
    std::fflush(stdout);
    interrupts_.drain();
    interrupts_.arm();
    reading = this;
    outcome_.reset();
    input_ended_ = false;
    read_error_ = 0;

    {
        // Readline reports mistakes in the inputrc on standard error.
        StderrOnTerminal stderr_on_terminal(::fileno(rl_outstream));
        // The first call reads the user's inputrc; what follows must override it.
        history_.keep_through([] { rl_initialize(); });
        force_settings();
        std::string prompt_text(prompt);
        rl_callback_handler_install(prompt_text.c_str(), on_line);
    }
    ReadOutcome outcome = wait_for_line();
    history_.discard_edits();

    reading = nullptr;
    interrupts_.disarm();
    return outcome;
}

void ReadlineEditing::force_settings() {
    for (const auto& [name, value] : forced_variables)
        rl_variable_bind(name, value);
    for (const char* name : typing_keymaps)
        if (Keymap map = rl_get_keymap_by_name(name))
            if (Keymap prefix = bind_tab(map))
                detached_keymaps_.push_back(prefix);
    for (const char* name : all_keymaps)
        if (Keymap map = rl_get_keymap_by_name(name))
            route_rereads(map, reread_inputrc);
}

ReadOutcome ReadlineEditing::wait_for_line() {
    while (!outcome_) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {interrupts_.fd(), POLLIN, 0}};
        int ready = ::poll(fds, 2, waiting_.poll_timeout());
        if (ready == 0) {
            waiting_.run_if_due();
            continue;
        }
        if (ready < 0) {
            if (errno == EINTR) {
                // Readline's handlers only note a signal; this acts on it.
                rl_check_signals();
                continue;
            }
            int error = errno;
            rl_callback_handler_remove();
            return ReadFailure{std::string("cannot wait for terminal input: ") +
                               std::strerror(error)};
        }
        if (fds[1].revents & POLLIN) {
            interrupts_.drain();
            abandon_line();
            return Interrupted{};
        }
        if (fds[0].revents & POLLNVAL) {
            rl_callback_handler_remove();
            return ReadFailure{"cannot read from the terminal: standard input is closed"};
        }
        if (fds[0].revents) {
            // Readline rings the bell on standard error.
            StderrOnTerminal stderr_on_terminal(::fileno(rl_outstream));
            rl_callback_read_char();
        }
    }
    return *std::move(outcome_);
}

// Ends the line after Ctrl-C: the typed text stays on the screen with the cursor after
// it, where the caller's next output goes, and is dropped from the buffer.
void ReadlineEditing::abandon_line() {
    rl_callback_sigcleanup();
    rl_free_line_state();
    rl_point = rl_end;
    rl_redisplay();
    rl_replace_line("", 1);
    rl_callback_handler_remove();
}

void ReadlineEditing::on_line(char* line) {
    if (line)
        reading->outcome_ = Line{line};
    else if (!reading->input_ended_)
        reading->outcome_ = EndOfInput{}; // the end-of-file key
    else if (reading->read_error_ == 0 || reading->read_error_ == EIO)
        // A terminal whose other side has closed gives end of file or EIO, whichever the
        // read meets first.
        reading->outcome_ = ReadFailure{"the terminal was hung up"};
    else
        reading->outcome_ = ReadFailure{std::string("cannot read from the terminal: ") +
                                        std::strerror(reading->read_error_)};
    std::free(line);
    rl_callback_handler_remove();
}

// Readline's key reader, noting when the input itself ends so that a vanished terminal
// can be told from the end-of-file key. A terminal in Readline's mode gives no end of file
// until it is hung up; a read error is what remains when its other side has closed.
int ReadlineEditing::read_key(FILE* stream) {
    errno = 0;
    int key = rl_getc(stream);
    if ((key == EOF || key == READERR) && reading) {
        reading->input_ended_ = true;
        reading->read_error_ = errno;
    }
    return key;
}

// Readline's re-reading of the inputrc, for the keys bound to it, keeping what the caller
// fixes. The list is set aside, or a history-size in the file would drop entries at once.
int ReadlineEditing::reread_inputrc(int count, int key) {
    if (!reading)
        return rl_re_read_init_file(count, key);
    int result = 0;
    reading->history_.keep_through([&] { result = rl_re_read_init_file(count, key); });
    reading->force_settings();
    return result;
}

// Hands Readline's menu completion the candidates after the typed word, which is where
// the menu comes back to after the last candidate.
char** ReadlineEditing::on_complete(const char* text, int start, int) {
    rl_attempted_completion_over = 1;
    rl_completion_append_character = '\0';
    if (!reading || !reading->completer_)
        return nullptr;
    std::string_view line(rl_line_buffer, static_cast<std::size_t>(rl_end));
    auto cursor = static_cast<std::size_t>(rl_point);
    auto word_start = static_cast<std::size_t>(start);
    std::vector<std::string> candidates =
        fit_to_word_start(reading->completer_(line, cursor), line, word_start, cursor);
    if (candidates.empty())
        return nullptr;

    std::size_t count = candidates.size() + 1;
    auto** matches = static_cast<char**>(std::calloc(count + 1, sizeof(char*)));
    if (!matches)
        return nullptr;
    bool copied = (matches[0] = copy(text)) != nullptr;
    for (std::size_t i = 0; copied && i < candidates.size(); ++i)
        copied = (matches[i + 1] = copy(candidates[i])) != nullptr;
    if (!copied) {
        for (std::size_t i = 0; i < count; ++i)
            std::free(matches[i]);
        std::free(matches);
        return nullptr;
    }
    return matches;
}

} // namespace lineedit

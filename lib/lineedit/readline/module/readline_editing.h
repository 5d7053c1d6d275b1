#pragma once

#include "lineedit/editor.h"
#include "lineedit/readline/module/history.h"
#include "lineedit/readline/module_interface.h"
#include "lineedit/waiting.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <readline/keymaps.h>

namespace lineedit {

// Line editing on a terminal through GNU Readline's callback interface: keys are fed to
// Readline from a poll() loop that also watches for Ctrl-C on the interrupt pipe.
//
// Readline calls back through plain function pointers without a context argument, so the
// instance that is reading a line is reached through one static pointer, set only for the
// duration of read_line(). Construction sets Readline's process-wide variables and
// destruction puts the earlier values back.
class ReadlineEditing {
public:
    ReadlineEditing(Completer completer, readline_module::Interrupts& interrupts, History& history,
                    const Waiting& waiting);
    ReadlineEditing(const ReadlineEditing&) = delete;
    ReadlineEditing& operator=(const ReadlineEditing&) = delete;
    ~ReadlineEditing();

    ReadOutcome read_line(std::string_view prompt);

private:
    struct SavedSettings;

    // Puts back what the user's inputrc may have changed of the caller's settings.
    void force_settings();
    ReadOutcome wait_for_line();
    void abandon_line();
    static void on_line(char* line);
    static char** on_complete(const char* text, int start, int end);
    static int read_key(FILE* stream);
    static int reread_inputrc(int count, int key);

    Completer completer_;
    readline_module::Interrupts& interrupts_;
    History& history_;
    const Waiting& waiting_;
    std::unique_ptr<SavedSettings> saved_;
    std::optional<ReadOutcome> outcome_;
    bool input_ended_ = false;
    int read_error_ = 0;
    std::vector<Keymap> detached_keymaps_; // freed once Readline is done with them
};

} // namespace lineedit

#pragma once

#include "lineedit/editor.h"
#include "lineedit/waiting.h"

#include <memory>
#include <string_view>

// What the editor and its Readline module, loaded at run time, hand each other. Readline and
// tinfo live in the module only, so that a program that never edits a line on a terminal never
// maps them. Both sides are built from this header; a module of another version is refused.
namespace lineedit::readline_module {

// Raise it with every change to this file or to the types it passes (ReadOutcome, Completer,
// Waiting): a module from another build must not be called through a stale layout.
inline constexpr unsigned version = 1;

// The editor's interrupt pipe, which stays in the program: its signal handler's one static
// variable must not have a second copy in the module.
class Interrupts {
public:
    virtual int fd() const = 0;
    virtual void arm() = 0;
    virtual void disarm() = 0;
    virtual bool drain() = 0; // true if an interrupt had arrived

protected:
    ~Interrupts() = default;
};

// Line editing on the terminal, with the history that goes with it.
class Session {
public:
    virtual ~Session() = default;
    virtual ReadOutcome read_line(std::string_view prompt) = 0;
    virtual void add_history(std::string_view line) = 0;
};

struct Entry {
    unsigned version; // first, so that it can be read whatever follows
    // Whether the terminal type named by TERM lets a line be redrawn on `output_fd`.
    bool (*can_drive)(int output_fd);
    // `interrupts` and `waiting` must outlive the session.
    std::unique_ptr<Session> (*open)(Completer completer, Interrupts& interrupts,
                                     const Waiting& waiting);
};

// The module's one exported function, of type EntryPoint, giving its table.
inline constexpr char entry_point_name[] = "lineedit_readline_module";
using EntryPoint = const Entry* (*)();

} // namespace lineedit::readline_module

// The Readline module's entry point: the only symbol it exports.

#include "lineedit/readline/module/history.h"
#include "lineedit/readline/module/readline_editing.h"
#include "lineedit/readline/module/terminal_type.h"
#include "lineedit/readline/module_interface.h"

#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

namespace lineedit {
namespace {

// Members are destroyed in reverse order, so editing_ puts Readline's variables back before
// history_ clears the list.
class ReadlineSession final : public readline_module::Session {
public:
    ReadlineSession(Completer completer, readline_module::Interrupts& interrupts,
                    const Waiting& waiting)
        : editing_(std::move(completer), interrupts, history_, waiting) {}

    ReadOutcome read_line(std::string_view prompt) override { return editing_.read_line(prompt); }
    void add_history(std::string_view line) override { history_.add(line); }

private:
    History history_; // before the editing that refers to it
    ReadlineEditing editing_;
};

std::unique_ptr<readline_module::Session>
open(Completer completer, readline_module::Interrupts& interrupts, const Waiting& waiting) {
    return std::make_unique<ReadlineSession>(std::move(completer), interrupts, waiting);
}

// A constant expression, so the table is complete as soon as the module is mapped and depends on
// no initialization order.
constexpr readline_module::Entry entry{readline_module::version, terminal_type_can_edit, open};

} // namespace
} // namespace lineedit

// C linkage keeps the name unmangled, so the loader's dlsym() finds it by plain text; the
// visibility attribute exports it even when the build hides symbols by default.
extern "C" [[gnu::visibility("default")]] const lineedit::readline_module::Entry*
lineedit_readline_module() {
    return &lineedit::entry;
}

// The loader casts a bare symbol address to EntryPoint, where a changed signature would go
// unnoticed; here it stops the build.
static_assert(
    std::is_same_v<decltype(&lineedit_readline_module), lineedit::readline_module::EntryPoint>);

// A module of another version, for the tests: the editor must refuse it without calling into
// its table.

#include "lineedit/readline/module_interface.h"

extern "C" [[gnu::visibility("default")]] const lineedit::readline_module::Entry*
lineedit_readline_module() {
    static constexpr lineedit::readline_module::Entry entry{lineedit::readline_module::version + 1,
                                                            nullptr, nullptr};
    return &entry;
}

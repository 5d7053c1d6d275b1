/*
 * Puts a console's input and output into the modes for editing and later sets back the ones it
 * found. enter reads both modes before it changes either, so a failure up to the first change
 * leaves the console as it was. The values read go into the object it returns, whose destructor
 * hands them to restore, unless the object was moved from.
 */
#include "lineedit/console/console_modes.h"

#include "console/console.h"

#include <windows.h>

namespace lineedit {
namespace {

// Line input and echo are the console's own editor, processed input turns Ctrl-C into a
// signal, and virtual-terminal input would send keys as escape sequences rather than events.
constexpr DWORD input_off = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT |
                            ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;

error::Error mode_failure(const char* what) {
    return error::Error{std::string("cannot set the console's ") + what +
                            " mode: " + console::system_error_text(int(::GetLastError())),
                        {}};
}

} // namespace

error::Result<EditingModes> EditingModes::enter(void* input, void* output) {
    DWORD input_mode = 0, output_mode = 0;
    if (!::GetConsoleMode(input, &input_mode))
        return std::unexpected(mode_failure("input"));
    if (!::GetConsoleMode(output, &output_mode))
        return std::unexpected(mode_failure("output"));
    // Bits that input_off does not name stay as found: 0x1F7 without the bits of 0x217 is 0x1E0,
    // and window input's 0x8 makes it 0x1E8.
    if (!::SetConsoleMode(input, (input_mode & ~input_off) | ENABLE_WINDOW_INPUT))
        return std::unexpected(mode_failure("input"));
    if (!::SetConsoleMode(output, (output_mode | ENABLE_PROCESSED_OUTPUT) &
                                      ~DWORD{ENABLE_WRAP_AT_EOL_OUTPUT})) {
        // Built before the input mode is set back, since that call may replace the last error that
        // the text is made from.
        error::Error failure = mode_failure("output");
        ::SetConsoleMode(input, input_mode);
        return std::unexpected(std::move(failure));
    }
    return EditingModes(input, output, Saved{input_mode, output_mode});
}

EditingModes::EditingModes(EditingModes&& other) noexcept
    : input_(other.input_), output_(other.output_), saved_(other.saved_), active_(other.active_) {
    other.active_ = false;
}

EditingModes::~EditingModes() {
    if (active_)
        restore(input_, output_, saved_);
}

void EditingModes::restore(void* input, void* output, const Saved& saved) {
    ::SetConsoleMode(input, saved.input);
    ::SetConsoleMode(output, saved.output);
}

} // namespace lineedit

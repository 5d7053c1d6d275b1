#pragma once

#include "lineedit/console/console_modes.h"

namespace lineedit {

// For as long as it lives, Ctrl-C becomes a key for the thread that reads the console: some
// consoles (Wine's) raise it as a signal even when processed input is off, so the handler
// writes it into the input as the key event that a console with processed input off would
// have made. A console read is never cancelled, which would leave the console's input stuck.
// Ctrl-Break, the console's closing, log-off and shut-down set the console's modes back before
// the default handling ends the process. Outside its life Ctrl-C keeps the console's default
// handling, which ends the process.
class CtrlCCatch {
public:
    // `input` and `output` are the console HANDLEs whose modes were `saved`.
    CtrlCCatch(void* input, void* output, const EditingModes::Saved& saved);
    ~CtrlCCatch();
    CtrlCCatch(const CtrlCCatch&) = delete;
    CtrlCCatch& operator=(const CtrlCCatch&) = delete;
};

} // namespace lineedit

#pragma once

#include "e2e/program.h"

namespace e2e {

// The shell on a pseudo-terminal: the Windows console is another device, which the console
// backend's own tests cover.
class TerminalShell : public LinuxOnlySuite {
protected:
    TerminalShell() : LinuxOnlySuite("the pseudo-terminal is Linux's") {}
};

} // namespace e2e

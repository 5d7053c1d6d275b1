#pragma once

#include "error/error.h"
#include "lineedit/readline/module_interface.h"

namespace lineedit {

// Loads the Readline module from the running program's folder, or else from the library
// folder an installation puts it in, and gives its table. Only these two places are tried: a
// module found through the environment or the working directory would run code that someone
// else chose. A module that is taken stays loaded until the process ends.
error::Result<const readline_module::Entry*> load_readline_module();

} // namespace lineedit

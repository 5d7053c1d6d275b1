#pragma once

#include "cli.h"

// Overwrites the password of the typed --url value with '*' in the process's own arguments,
// where the process list shows them, once the client holds its own copy of the URL. The
// user name and every other argument stay; a default URL or one without a password leaves
// everything as it is. `argc` and `argv` are main's.
void hide_url_password(const Cli& cli, int argc, char** argv);

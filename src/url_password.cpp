#include "url_password.h"

#include "console/argument_memory.h"
#include "url/typed_password.h"

// Stars in place of each unit rather than a shorter or blanked user info: the memory is the
// system's, of a fixed length with the next argument right behind it, and the URL still
// reads as the one given, with its user, for whoever looks at the process list.
void hide_url_password(const Cli& cli, int argc, char** argv) {
    if (!cli.url_place)
        return;
    if (auto password = url::typed_password(cli.url))
        console::mask_argument(argc, argv, cli.url_place->word,
                               cli.url_place->offset + password->offset, password->size);
}

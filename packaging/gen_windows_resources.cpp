// trelk-gen-windows-resources: writes the application manifest and the resource script of the
// Windows program from its command line's grammar (name and description) and the release's
// version, at build time.

#include "cli.h"
#include "file/whole_file.h"
#include "generator_main.h"
#include "manifest.h"
#include "resource_script.h"

#include <string>

namespace {

// On success the pointer is never null, so callers may dereference it at once. An absent option
// becomes an error that names it, such as "--script is required".
error::Result<const std::string*> required(const cli::Matches& matches, std::string_view id) {
    if (const std::string* value = matches.value(id))
        return value;
    return error::fail("--" + std::string(id) + " is required");
}

} // namespace

cli::Grammar generator_grammar() {
    cli::Grammar grammar;
    grammar.name = "trelk-gen-windows-resources";
    grammar.about = "Writes the Windows resources of trelk-controller";
    grammar.help_command = false;
    grammar.options = {
        {"version", "version", "VERSION", "The release's version", {}},
        {"copyright-holder", "copyright-holder", "HOLDER", "Who holds the copyright", {}},
        {"manifest", "manifest", "FILE", "Application manifest", {}},
        {"script", "script", "FILE", "Resource script, which names the manifest", {}},
    };
    return grammar;
}

error::Result<void> run_generator(const cli::Matches& matches) {
    // All four options are looked up before anything is written, so a missing one leaves both
    // files untouched. The first one missing in this order is the one reported.
    const std::string* version = TRY(required(matches, "version"));
    const std::string* holder = TRY(required(matches, "copyright-holder"));
    const std::string* manifest = TRY(required(matches, "manifest"));
    const std::string* script = TRY(required(matches, "script"));
    // This is the grammar of the program being described, not the tool's own from
    // generator_grammar.
    const cli::Grammar program = cli_grammar();
    // Both files are made from this one identity, and a failure to make it also comes before the
    // first write.
    auto identity =
        TRY(windows_resources::make_identity(program.name, program.about, *version, *holder));
    TRY(file::replace_whole(*manifest, windows_resources::application_manifest(identity)));
    // The script gets the manifest's path just as it was given on the command line.
    TRY(file::replace_whole(*script, windows_resources::resource_script(identity, *manifest)));
    return {};
}

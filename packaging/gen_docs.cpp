// trelk-gen-docs: writes the manual page, the shell completion scripts and the package
// description of trelk-controller from the program's own command table, at build time.

#include "completion_scripts.h"
#include "describe_program.h"
#include "file/whole_file.h"
#include "generator_main.h"
#include "man_page.h"
#include "package_description.h"

#include <string>

namespace {

using Writer = std::string (*)(const docs::ProgramDoc&);

// One file the tool can write: the id doubles as the long option name, and write renders the whole
// text from the shared ProgramDoc.
struct Output {
    std::string_view id;
    std::string_view help;
    Writer write;
};

// Both functions below walk this table, one to make an option of each row and the other to write
// the files, so a new row brings its option and its output together.
constexpr Output outputs[] = {
    {"man", "Manual page", docs::man_page},
    {"bash", "bash completion script", docs::bash_completion},
    {"zsh", "zsh completion script", docs::zsh_completion},
    {"fish", "fish completion script", docs::fish_completion},
    {"description", "Package description", docs::package_description},
};

} // namespace

cli::Grammar generator_grammar() {
    cli::Grammar grammar;
    grammar.name = "trelk-gen-docs";
    grammar.about = "Writes the documentation files of trelk-controller from its command table";
    grammar.help_command = false;
    grammar.options.push_back(
        {"version", "version", "VERSION", "Version shown in the manual page", {}});
    for (const Output& output : outputs)
        grammar.options.push_back({output.id, output.id, "FILE", output.help, {}});
    return grammar;
}

error::Result<void> run_generator(const cli::Matches& matches) {
    const std::string* version = matches.value("version");
    if (!version)
        return error::fail("--version is required");
    docs::ProgramDoc doc = TRY(docs::describe_program(*version));
    // An output is written only if its option was given, so with none of them the run succeeds and
    // writes nothing. The first failure ends the run, and files already written stay in place.
    for (const Output& output : outputs)
        if (const std::string* path = matches.value(output.id))
            TRY(file::replace_whole(*path, output.write(doc)));
    return {};
}

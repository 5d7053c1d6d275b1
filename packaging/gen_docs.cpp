// trelk-gen-docs: writes the manual page, the shell completion scripts and the package
// description of trelk-controller from the program's own command table, at build time.

#include "cli/parser.h"
#include "completion_scripts.h"
#include "describe_program.h"
#include "file/whole_file.h"
#include "man_page.h"
#include "package_description.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Writer = std::string (*)(const docs::ProgramDoc&);

struct Output {
    std::string_view id;
    std::string_view help;
    Writer write;
};

constexpr Output outputs[] = {
    {"man", "Manual page", docs::man_page},
    {"bash", "bash completion script", docs::bash_completion},
    {"zsh", "zsh completion script", docs::zsh_completion},
    {"fish", "fish completion script", docs::fish_completion},
    {"description", "Package description", docs::package_description},
};

cli::Grammar grammar() {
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

error::Result<void> run(const cli::Matches& matches) {
    const std::string* version = matches.value("version");
    if (!version)
        return error::fail("--version is required");
    docs::ProgramDoc doc = TRY(docs::describe_program(*version));
    for (const Output& output : outputs)
        if (const std::string* path = matches.value(output.id))
            TRY(file::replace_whole(*path, output.write(doc)));
    return {};
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv, argv + argc);
    auto matches = cli::parse(grammar(), args);
    if (!matches) {
        std::fputs(matches.error().text.c_str(),
                   matches.error().kind == cli::Report::Kind::Help ? stdout : stderr);
        return matches.error().exit_status();
    }
    auto done = run(*matches);
    if (!done) {
        std::fprintf(stderr, "trelk-gen-docs: %s\n", done.error().message.c_str());
        return 1;
    }
    return 0;
}

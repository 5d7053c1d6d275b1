// trelk-gen-docs: writes the manual page, the shell completion scripts and the package
// description of trelk-controller from the program's own command table, at build time.

#include "cli/parser.h"
#include "completion_scripts.h"
#include "describe_program.h"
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

// Writes beside the target and renames, so that a failed run leaves no half-written file.
error::Result<void> write_file(const std::string& path, std::string_view text) {
    std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file)
        return error::fail("cannot create " + partial);
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return error::fail("cannot write " + path);
    }
    return {};
}

error::Result<void> run(const cli::Matches& matches) {
    const std::string* version = matches.value("version");
    if (!version)
        return error::fail("--version is required");
    docs::ProgramDoc doc = TRY(docs::describe_program(*version));
    for (const Output& output : outputs)
        if (const std::string* path = matches.value(output.id))
            TRY(write_file(*path, output.write(doc)));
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

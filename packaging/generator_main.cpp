/*
 * Takes a build tool from its command line to its exit status, with run_generator called only
 * after a successful parse.
 */
#include "generator_main.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    const cli::Grammar grammar = generator_grammar();
    std::vector<std::string_view> args(argv, argv + argc);
    auto matches = cli::parse(grammar, args);
    if (!matches) {
        // Help that was asked for is a result, not a failure, hence the choice of stream.
        std::fputs(matches.error().text.c_str(),
                   matches.error().kind == cli::Report::Kind::Help ? stdout : stderr);
        return matches.error().exit_status();
    }
    auto done = run_generator(*matches);
    if (!done) {
        std::fprintf(stderr, "%s: %s\n", std::string(grammar.name).c_str(),
                     done.error().message.c_str());
        return 1;
    }
    return 0;
}

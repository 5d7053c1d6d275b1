#pragma once

#include "cli/grammar.h"
#include "cli/parser.h"
#include "error/error.h"

// What each tool that writes files at build time defines; generator_main.cpp holds the `main`
// that parses the command line against the grammar, prints its help or the parser's report, and
// runs the tool, reporting its failure under the grammar's name with status 1.
cli::Grammar generator_grammar();
error::Result<void> run_generator(const cli::Matches& matches);

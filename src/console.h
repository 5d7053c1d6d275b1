#pragma once

#include "error/error.h"

#include <string_view>

// Each text goes out in one piece (retrying short writes); a failed write is dropped, as the
// program has nowhere left to report it.
void write_stdout(std::string_view text);
void write_stderr(std::string_view text);

// `lead`, the error's report form and a line end, to standard error in one piece.
void write_failure(std::string_view lead, const error::Error& error);

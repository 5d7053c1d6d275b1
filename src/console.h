#pragma once

#include "console/console.h"
#include "error/error.h"

#include <string_view>

// `lead`, the error's report form and a line end, to standard error in one piece.
void write_failure(std::string_view lead, const error::Error& error);

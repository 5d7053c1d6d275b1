#pragma once

#include "error/error.h"

#include <string>

namespace error {

// The report form of an error: the message, then under "Caused by:" the causes, numbered
// when there are two or more. Ends without a line end after the last line.
std::string report_form(const Error& error);

} // namespace error

#pragma once

#include "error/error.h"

#include <string>

namespace error {

// The report form of an error: the message, then under "Caused by:" the causes, numbered
// when there are two or more. Ends without a line end after the last line.
std::string report_form(const Error& error);

// The same text after `out`'s content, grown once: an error may carry large texts received
// from outside, and the report is their last copy.
void append_report_form(std::string& out, const Error& error);

} // namespace error

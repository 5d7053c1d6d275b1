/*
 * Joins the lead, the report and the line end in one string before the single write.
 */
#include "console.h"

#include "error/report.h"

void write_failure(std::string_view lead, const error::Error& error) {
    std::string text(lead);
    error::append_report_form(text, error);
    text += '\n';
    console::write_stderr(text);
}

/*
 * Reports a broken property on standard error and ends the process, and quotes raw bytes for such
 * reports.
 */
#include "property.h"

#include "text/quoted.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

void print_line(std::string_view label, std::string_view text) {
    // A string_view need not end in a zero byte, so the length is passed with it.
    std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(label.size()), label.data(),
                 static_cast<int>(text.size()), text.data());
}

} // namespace

std::string shown(std::string_view text) {
    return "\"" + text::quoted(text) + "\"";
}

void violated(std::string_view property, std::string_view detail) {
    print_line("property violated: ", property);
    if (!detail.empty())
        print_line("detail: ", detail);
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz

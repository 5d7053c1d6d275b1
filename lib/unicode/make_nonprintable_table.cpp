// Writes the table of code points that are not printable, as the initialisers of an array of
// {first, last} ranges, from UnicodeData.txt at build time.
// Usage: trelk-make-nonprintable-table UnicodeData.txt OUTPUT

#include "file/whole_file.h"
#include "unicode/unicode_data.h"

#include <cstdio>
#include <string>

namespace {

std::string table(const std::vector<unicode::CodeRange>& ranges) {
    std::string text = "// Generated from UnicodeData.txt by trelk-make-nonprintable-table.\n";
    char line[40];
    for (const unicode::CodeRange& range : ranges) {
        std::snprintf(line, sizeof line, "{0x%04X, 0x%04X},\n", unsigned(range.first),
                      unsigned(range.last));
        text += line;
    }
    return text;
}

error::Result<void> run(const std::string& data_path, const std::string& out_path) {
    std::string data = TRY(file::read_whole(data_path));
    auto ranges = unicode::nonprintable_ranges(data);
    if (!ranges)
        return error::fail(data_path + ": " + ranges.error().message);
    return file::replace_whole(out_path, table(*ranges));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: trelk-make-nonprintable-table UnicodeData.txt OUTPUT\n", stderr);
        return 2;
    }
    auto done = run(argv[1], argv[2]);
    if (!done) {
        std::fprintf(stderr, "trelk-make-nonprintable-table: %s\n", done.error().message.c_str());
        return 1;
    }
    return 0;
}

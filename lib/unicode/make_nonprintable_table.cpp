// Writes the table of code points that are not printable, as the initialisers of an array of
// {first, last} ranges, from UnicodeData.txt at build time.
// Usage: trelk-make-nonprintable-table UnicodeData.txt OUTPUT

#include "unicode/unicode_data.h"

#include <cstdio>
#include <string>

namespace {

error::Result<std::string> read_file(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return error::fail("cannot open " + path);
    std::string text;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return error::fail("cannot read " + path);
    return text;
}

// Writes beside the target and renames, so that a failed run leaves no half-written table
// for the next build to take as up to date.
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
    std::string data = TRY(read_file(data_path));
    auto ranges = unicode::nonprintable_ranges(data);
    if (!ranges)
        return error::fail(data_path + ": " + ranges.error().message);
    return write_file(out_path, table(*ranges));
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

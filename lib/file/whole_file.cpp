/*
 * Reads a file into a string in blocks of 64 KiB, or replaces one by writing a neighbour and
 * renaming it over the target.
 */
#include "file/whole_file.h"

#include <cstdio>

namespace file {

error::Result<std::string> read_whole(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return error::fail("cannot open " + path);
    std::string text;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    // fread returns 0 at the end of the file and on an error alike; the stream can tell them apart
    // until fclose.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return error::fail("cannot read " + path);
    return text;
}

error::Result<void> replace_whole(const std::string& path, std::string_view text) {
    std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (!file)
        return error::fail("cannot create " + partial);
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose writes out what stdio still buffers, so a full disk may show first here.
    bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return error::fail("cannot write " + path);
    }
    return {};
}

} // namespace file

/*
 * Walks a path component by component and keeps the last one that counts, as a view into the
 * caller's text.
 */
#include "cli/file_name.h"

#include <filesystem>

namespace cli {
namespace {

constexpr std::string_view path_separators =
    std::filesystem::path::preferred_separator == '\\' ? "\\/" : "/";

} // namespace

std::optional<std::string_view> file_name(std::string_view path) {
    std::optional<std::string_view> last;
    while (!path.empty()) {
        size_t slash = path.find_first_of(path_separators);
        std::string_view component = path.substr(0, slash);
        // Empty and "." components leave the earlier name standing: "a/b/./" gives "b".
        if (!component.empty() && component != ".")
            last = component;
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    }
    // Only a final ".." matters: "../a" still gives "a".
    if (last == "..")
        return std::nullopt;
    return last;
}

} // namespace cli

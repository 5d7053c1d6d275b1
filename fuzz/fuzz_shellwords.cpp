// The shell-word splitter and its quoting: a line it accepts splits the same way after its
// words are quoted again, and any text quoted is read back as that one word.
#include "property.h"
#include "shellwords/split.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string shown_words(const std::vector<std::string>& words) {
    std::string out = "[";
    for (const std::string& word : words)
        out += (out.size() > 1 ? ", " : "") + fuzz::shown(word);
    return out + "]";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);

    std::string quoted = shellwords::quote(line);
    auto single = shellwords::split(quoted);
    if (!single || *single != std::vector<std::string>{std::string(line)})
        fuzz::violated("a quoted text splits into that one word", fuzz::shown(quoted));

    auto words = shellwords::split(line);
    if (!words) {
        fuzz::require(words.error().message == "missing closing quote" &&
                          line.find_first_of("'\"") != std::string_view::npos,
                      "only an open quote fails");
        return 0;
    }
    std::string requoted;
    for (const std::string& word : *words) {
        if (!requoted.empty())
            requoted += ' ';
        requoted += shellwords::quote(word);
    }
    auto again = shellwords::split(requoted);
    if (!again || *again != *words)
        fuzz::violated("the words quoted again split into the same words",
                       shown_words(*words) + " from " + fuzz::shown(requoted));
    return 0;
}

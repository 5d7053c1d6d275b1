#include "console/argument_memory.h"

#include <algorithm>
#include <cstring>

namespace console {

// The kernel shows the process's arguments from the very memory that argv points into.
void mask_argument(int argc, char** argv, std::size_t index, std::size_t first, std::size_t size) {
    if (index >= static_cast<std::size_t>(argc))
        return;
    char* argument = argv[index];
    const std::size_t length = std::strlen(argument);
    if (first >= length)
        return;
    std::fill_n(argument + first, std::min(size, length - first), '*');
}

} // namespace console

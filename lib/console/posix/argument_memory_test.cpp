#include "console/argument_memory.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace console {
namespace {

// The bytes change where argv points, and nowhere else: not in the next argument, not past
// the end of the one masked.
TEST(MaskArgument, OverwritesTheBytesWhereArgvPoints) {
    struct Case {
        std::size_t index, first, size;
        std::array<std::string_view, 3> after;
    };
    const Case cases[] = {
        {1, 9, 2, {"prog", "http://u:**@h", "x"}},  {1, 9, 100, {"prog", "http://u:****", "x"}},
        {1, 20, 1, {"prog", "http://u:pw@h", "x"}}, {3, 0, 1, {"prog", "http://u:pw@h", "x"}},
        {2, 0, 1, {"prog", "http://u:pw@h", "*"}},
    };
    for (const Case& c : cases) {
        // One block, as the kernel lays the arguments out.
        char block[] = "prog\0http://u:pw@h\0x";
        std::array<char*, 4> argv{block, block + 5, block + 19, nullptr};
        mask_argument(3, argv.data(), c.index, c.first, c.size);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(std::string_view(argv[i]), c.after[i]) << c.index << " " << c.first;
    }
}

} // namespace
} // namespace console

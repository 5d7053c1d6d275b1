/*
 * Checks the encoder against known pairs, with inputs that leave no byte, one or two after the
 * last whole group of three.
 */
#include "text/base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64, EncodesWithPadding) {
    struct Case {
        std::string_view in, out;
    };
    // The binary input states its length, 4, because a plain literal would end at its NUL.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string_view("\xff\xfe\x00?", 4),
         "//4APw=="}, // the last two letters of the alphabet, a NUL byte
        {"user:p%40ss", "dXNlcjpwJTQwc3M="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::base64(c.in), c.out) << c.in;
}

} // namespace

/*
 * Compares whole bodies exactly, at both ends of the id range and for a method full of characters
 * to escape.
 */
#include "jsonrpc/request.h"

#include <gtest/gtest.h>

namespace {

using namespace std::literals;

TEST(Request, IsCompactWithoutParams) {
    EXPECT_EQ(jsonrpc::write_request(0, "get_swaps"),
              R"({"jsonrpc":"2.0","id":0,"method":"get_swaps"})");
    EXPECT_EQ(jsonrpc::write_request(18446744073709551615u, "m"),
              R"({"jsonrpc":"2.0","id":18446744073709551615,"method":"m"})");
}

TEST(Request, MethodIsAJsonString) {
    // The sv suffix keeps the NUL and what follows it in the method.
    EXPECT_EQ(jsonrpc::write_request(1, "a\"b\\c\n\t\x01\x1f\0é"sv),
              R"({"jsonrpc":"2.0","id":1,"method":"a\"b\\c\n\t\u0001\u001f\u0000é"})");
}

} // namespace

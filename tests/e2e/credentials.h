#pragma once

#include "e2e/controller.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace e2e {

// Credentials that every run against a scripted daemon carries in its URL.
inline constexpr std::string_view user = "operator";
inline constexpr std::string_view password = "s3cr3t-pass";

inline std::string with_credentials(std::uint16_t port) {
    return "http://" + std::string(user) + ":" + std::string(password) +
           "@127.0.0.1:" + std::to_string(port) + "/";
}

// Neither the password nor the authorization header's encoding of it reaches any output.
inline void expect_no_secret(const ProgramRun& run) {
    // Base64 of "operator:s3cr3t-pass", as the authorization header carries it.
    constexpr std::string_view encoded = "b3BlcmF0b3I6czNjcjN0LXBhc3M=";
    for (const std::string* text : {&run.out, &run.err}) {
        EXPECT_EQ(text->find(password), std::string::npos) << *text;
        EXPECT_EQ(text->find(encoded), std::string::npos) << *text;
    }
}

} // namespace e2e

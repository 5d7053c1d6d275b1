#include "http/body_intake.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using error::Error;

const Error too_big{"The HTTP message was too big", {}};

// The limit holds over all pieces together, and for an announced length before any of them.
TEST(BodyIntake, HoldsTheBodyToTheLimit) {
    struct Case {
        std::optional<std::uint64_t> announced;
        std::vector<std::string_view> pieces;
        std::optional<Error> error; // of the last step
    };
    const Case cases[] = {
        {10, {"12345", "67890"}, std::nullopt},
        {std::nullopt, {"12345", "678901"}, too_big},
        {std::nullopt, {"12345678901"}, too_big},
        {11, {}, too_big},
        {0, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        http::Request request;
        request.max_response_body = 10;
        http::Response response;
        http::BodyIntake intake(request, response);
        error::Result<void> last;
        if (c.announced)
            last = intake.announce(*c.announced);
        std::string kept;
        for (std::string_view piece : c.pieces)
            if (last = intake.take(piece); last)
                kept += piece;
        ASSERT_EQ(last.has_value(), !c.error) << kept;
        if (c.error) {
            EXPECT_EQ(last.error(), *c.error);
        }
        EXPECT_EQ(response.body, kept);
    }
}

struct Sink : http::BodySink {
    void announced(std::size_t length) override { announced_length = length; }
    error::Result<void> take(std::string_view piece) override {
        if (piece == "refused")
            return error::fail("refused by the sink");
        pieces.emplace_back(piece);
        return {};
    }
    std::optional<std::size_t> announced_length;
    std::vector<std::string> pieces;
};

// Only the first piece goes through the check, which may drop some of its bytes; they count
// towards the limit all the same. A sink takes the pieces in place of the response's body.
TEST(BodyIntake, ChecksTheFirstPieceAndFeedsTheSink) {
    http::Request request;
    request.max_response_body = 12;
    request.check_first_piece = [](std::string_view piece) -> error::Result<std::size_t> {
        if (piece.starts_with('!'))
            return error::fail("bad start");
        return 2;
    };
    Sink sink;
    request.body_sink = &sink;
    http::Response response;
    http::BodyIntake intake(request, response);
    ASSERT_TRUE(intake.announce(12));
    ASSERT_TRUE(intake.take("--abc"));
    ASSERT_TRUE(intake.take("--def"));
    EXPECT_EQ(intake.received(), 10u);
    EXPECT_EQ(intake.take("xyz").error(), too_big);
    EXPECT_EQ(sink.announced_length, 12u);
    EXPECT_EQ(sink.pieces, (std::vector<std::string>{"abc", "--def"}));
    EXPECT_EQ(response.body, "");

    http::Response other;
    http::BodyIntake refused(request, other);
    EXPECT_EQ(refused.take("!x").error(), (Error{"bad start", {}}));
    http::BodyIntake by_sink(request, other);
    EXPECT_EQ(by_sink.take("--refused").error(), (Error{"refused by the sink", {}}));
}

} // namespace

#pragma once

#include <expected>
#include <string>
#include <utility>
#include <vector>

namespace error {

// One failure: what went wrong where it was noticed, and the chain of deeper causes,
// nearest first. Values travel unchanged from where they are made to where they are printed.
struct Error {
    std::string message;
    std::vector<std::string> causes;

    bool operator==(const Error&) const = default;
};

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message, std::vector<std::string> causes = {}) {
    return std::unexpected(Error{std::move(message), std::move(causes)});
}

} // namespace error

// Evaluates a Result; on failure returns its error from the enclosing function, otherwise
// yields the value. Works in any function whose return type is constructible from
// std::unexpected<Error>. It is a statement expression, a GCC and Clang extension that standard
// C++ lacks: no other way lets an expression return from the function it stands in.
#define TRY(expr)                                                                                  \
    ({                                                                                             \
        auto&& try_result_ = (expr);                                                               \
        if (!try_result_) [[unlikely]]                                                             \
            return std::unexpected(std::move(try_result_).error());                                \
        std::move(try_result_).value();                                                            \
    })

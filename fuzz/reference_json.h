#pragma once

#include "json/reader.h"

#include <string>
#include <string_view>
#include <vector>

// A strict reference JSON reader (Boost.JSON's parser, standard JSON only, invalid UTF-8
// refused, the whole input consumed) to compare json::Reader with.
namespace fuzz {

// One token as the reference saw it: Key and String decoded, Number as written.
struct ReferenceToken {
    json::TokenKind kind;
    std::string text;

    bool operator==(const ReferenceToken&) const = default;
};

struct ReferenceParse {
    enum class Verdict {
        Accepted,
        Rejected,
        // Valid JSON that the reference cannot take: an exponent beyond the range of int.
        BeyondReference,
    };
    Verdict verdict = Verdict::Rejected;
    std::vector<ReferenceToken> tokens; // complete only when accepted
    std::string reason;                 // the reference's message when not accepted
};

// Parses `text` as one JSON text, nesting up to `max_depth` levels.
ReferenceParse reference_parse(std::string_view text, std::size_t max_depth);

} // namespace fuzz

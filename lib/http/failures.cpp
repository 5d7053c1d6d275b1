/*
 * Builds an error from a table indexed by the kind: the row gives the message, an optional fixed
 * first cause, and whether the caller's texts follow it.
 */
#include "http/failures.h"

#include "http/exchange.h"

#include <iterator>
#include <string_view>

namespace http::failures {
namespace {

constexpr std::string_view connect_kind = "client error (Connect)";
constexpr std::string_view send_kind = "client error (SendRequest)";

struct Form {
    std::string_view message;
    std::string_view first_cause; // before the texts; none when empty
    bool shows_texts;
};

// In the order of Kind.
constexpr Form forms[] = {
    {connect_kind, "tcp connect error", true},
    {connect_kind, "dns error", true},
    {connect_kind, "", true},
    {send_kind, "connection closed before message completed", false},
    {"Request timeout", "", false},
    {http::too_big, "", false},
    {send_kind, "", true},
};
// Other must stay the last kind for this to hold: its value 6 plus 1 matches the seven rows. It
// checks the count, not the order.
static_assert(std::size(forms) == std::size_t(Kind::Other) + 1);

} // namespace

error::Error make(Kind kind, std::vector<std::string> texts) {
    const Form& form = forms[static_cast<std::size_t>(kind)];
    error::Error e{std::string(form.message), {}};
    if (!form.first_cause.empty())
        e.causes.emplace_back(form.first_cause);
    // The texts were taken by value, so their strings can be moved out.
    if (form.shows_texts)
        e.causes.insert(e.causes.end(), std::make_move_iterator(texts.begin()),
                        std::make_move_iterator(texts.end()));
    return e;
}

} // namespace http::failures

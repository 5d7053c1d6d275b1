/*
 * Turns the text of an HTTP request head into a Request and looks up headers and JSON members in
 * it. Parsing works by cutting pieces off the front of a view with take_until, and the pieces are
 * then copied into the Request's own strings. The body is not parsed here: the caller reads
 * content_length, fills in `body`, and can then use json_member and id_json.
 */
#include "peer/request.h"

#include "text/ascii_case.h"

#include <algorithm>
#include <charconv>

namespace peer {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Splits off the text before `separator`; nothing when it does not occur.
std::optional<std::string_view> take_until(std::string_view& s, std::string_view separator) {
    // `s` moves past the separator on success and stays as it was when there is none.
    auto at = s.find(separator);
    if (at == std::string_view::npos)
        return std::nullopt;
    auto before = s.substr(0, at);
    s.remove_prefix(at + separator.size());
    return before;
}

// The end of the JSON value starting at `text[0]`: a string or a run up to ',' or '}'.
std::size_t value_length(std::string_view text) {
    if (!text.empty() && text.front() == '"') {
        for (std::size_t i = 1; i < text.size(); ++i) {
            // An escaped character is skipped, so the inner quote in "m\"x" does not end the
            // string; the length there is 6, quotes included.
            if (text[i] == '\\')
                ++i;
            else if (text[i] == '"')
                return i + 1;
        }
        return text.size();
    }
    // An object or array value would be cut at its first comma or closing brace, hence the need
    // for a flat body.
    auto end = text.find_first_of(",}");
    return end == std::string_view::npos ? text.size() : end;
}

} // namespace

// The view points into this request's headers and must not outlive them.
std::optional<std::string_view> Request::header(std::string_view name) const {
    for (const auto& h : headers)
        if (text::ascii_iequals(h.name, name))
            return h.value;
    return std::nullopt;
}

std::optional<std::string_view> Request::json_member(std::string_view name) const {
    std::string key = "\"";
    key += name;
    key += "\":";
    // Finds the first `"name":` with no blank before the colon. In {"id":7,"x":1} the rest after
    // the key "id" is 7,"x":1} and the value is 7.
    auto at = body.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    auto rest = std::string_view(body).substr(at + key.size());
    return rest.substr(0, value_length(rest));
}

std::string Request::id_json() const {
    auto id = json_member("id");
    return id ? std::string(*id) : "null";
}

std::optional<Request> parse_head(std::string_view head) {
    Request request;
    // Copied first, because take_until shortens `head` from here on.
    request.head = head;
    auto line = take_until(head, "\r\n");
    if (!line)
        return std::nullopt;
    // "POST /a?b HTTP/1.1" is cut twice at a space, which leaves the version in `line`.
    auto method = take_until(*line, " ");
    auto target = take_until(*line, " ");
    if (!method || !target || line->empty())
        return std::nullopt;
    request.method = *method;
    request.target = *target;
    request.version = *line;
    while (auto field = take_until(head, "\r\n")) {
        // The empty line ends the head; text that runs out before it is refused below.
        if (field->empty())
            return request;
        auto name = take_until(*field, ":");
        if (!name)
            return std::nullopt;
        request.headers.push_back({std::string(*name), std::string(trim(*field))});
    }
    return std::nullopt;
}

std::optional<std::size_t> content_length(const Request& request) {
    auto text = request.header("content-length");
    if (!text)
        return 0;
    std::size_t n = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
    // The whole value must be digits: "12a" stops early, while an empty or too large value sets an
    // error.
    if (ec != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return n;
}

} // namespace peer

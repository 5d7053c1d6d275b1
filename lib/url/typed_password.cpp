#include "url/typed_password.h"

#include "url/url.h"

#include "text/ascii_case.h"

namespace url {
namespace {

// The parser drops these wherever they stand, and C0 controls and spaces at either end.
bool is_dropped(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}
bool is_c0_or_space(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

bool is_scheme_character(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return alpha || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// Reads the input as the parser does, one kept character at a time.
class Reader {
public:
    explicit Reader(std::string_view input) : input_(input) {
        while (!input_.empty() && is_c0_or_space(input_.front())) {
            input_.remove_prefix(1);
            ++skipped_;
        }
        while (!input_.empty() && is_c0_or_space(input_.back()))
            input_.remove_suffix(1);
    }

    bool at_end() {
        while (at_ < input_.size() && is_dropped(input_[at_]))
            ++at_;
        return at_ == input_.size();
    }
    // The next kept character, or '\0' at the end (a NUL is no delimiter either).
    char peek() { return at_end() ? '\0' : input_[at_]; }
    void next() { ++at_; }
    // Where the reader stands in the original input.
    std::size_t position() const { return skipped_ + at_; }

private:
    std::string_view input_;
    std::size_t skipped_ = 0;
    std::size_t at_ = 0;
};

std::optional<std::string> read_scheme(Reader& reader) {
    std::string scheme;
    for (char c = reader.peek(); c != ':'; c = reader.peek()) {
        if (!is_scheme_character(c, scheme.empty()))
            return std::nullopt;
        scheme += text::ascii_lower(c);
        reader.next();
    }
    reader.next();
    if (scheme.empty())
        return std::nullopt;
    return scheme;
}

// Moves past what stands between the scheme and the authority; false when the URL has none
// (a file URL's host takes no user info, and a non-special URL needs "//").
bool reach_authority(Reader& reader, bool special, std::string_view scheme) {
    if (scheme == "file")
        return false;
    if (special) {
        while (reader.peek() == '/' || reader.peek() == '\\')
            reader.next();
        return true;
    }
    for (int slash = 0; slash < 2; ++slash) {
        if (reader.peek() != '/')
            return false;
        reader.next();
    }
    return true;
}

} // namespace

std::optional<TextSpan> typed_password(std::string_view input) {
    Reader reader(input);
    std::optional<std::string> scheme = read_scheme(reader);
    if (!scheme)
        return std::nullopt;
    Url schemed;
    schemed.scheme = *scheme;
    const bool special = schemed.special();
    if (!reach_authority(reader, special, *scheme))
        return std::nullopt;
    // The user info ends at the authority's last '@', and the password at that '@'; what the
    // parser drops makes no password of its own.
    std::optional<std::size_t> colon;
    std::size_t kept_after_colon = 0;
    std::optional<TextSpan> password;
    for (; !reader.at_end(); reader.next()) {
        const char c = reader.peek();
        if (c == '/' || c == '?' || c == '#' || (special && c == '\\'))
            break;
        if (c == '@' && kept_after_colon > 0)
            password = TextSpan{*colon + 1, reader.position() - *colon - 1};
        if (colon)
            ++kept_after_colon;
        else if (c == ':')
            colon = reader.position();
    }
    return password;
}

} // namespace url

// The URL Standard's basic URL parser without a base URL and without a state override,
// working on UTF-8 bytes: every delimiter is ASCII and every non-ASCII byte is
// percent-encoded wherever it is kept, so bytes and code points give the same result.
#include "url/url.h"

#include "url/failure.h"
#include "url/host.h"
#include "url/percent_encoding.h"

#include "text/ascii_case.h"

#include <algorithm>
#include <cstddef>

namespace url {
namespace {

// Lies outside 0 to 255, so it cannot equal an input byte: run converts through unsigned char,
// which makes 0xFF arrive as 255 and not as -1.
constexpr int eof = -1;

// After the scheme, "file" goes through the file states, other special schemes through the two
// slash states to authority, and the rest to path_or_authority if a '/' follows the colon, else to
// opaque_path.
enum class State {
    scheme_start,
    scheme,
    special_authority_slashes,
    special_authority_ignore_slashes,
    path_or_authority,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

bool is_alpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
// Called with ASCII only, never with eof.
char lower(int c) {
    return text::ascii_lower(static_cast<char>(c));
}

bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_single_dot(std::string_view s) {
    return s == "." || text::ascii_iequals(s, "%2e");
}

bool is_double_dot(std::string_view s) {
    return s == ".." || text::ascii_iequals(s, ".%2e") || text::ascii_iequals(s, "%2e.") ||
           text::ascii_iequals(s, "%2e%2e");
}

// Leading and trailing C0 controls and spaces go; tabs and newlines go everywhere.
std::string clean_input(std::string_view input) {
    // Without the cast, a byte from 0x80 up would be negative where char is signed and be trimmed
    // as a control.
    auto is_c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!input.empty() && is_c0_or_space(input.front()))
        input.remove_prefix(1);
    while (!input.empty() && is_c0_or_space(input.back()))
        input.remove_suffix(1);
    std::string out;
    out.reserve(input.size());
    for (char c : input)
        if (c != '\t' && c != '\n' && c != '\r')
            out += c;
    return out;
}

std::unexpected<error::Error> fail(std::string_view description) {
    return error::fail(std::string(description));
}

// Reads the input one byte at a time, state_ choosing the method that gets it. The methods fill
// url_, collect unfinished text in buffer_ and pick the next state. Since run advances after each
// step, `--pointer_` hands the same character to the next state and `++pointer_` skips the one
// that follows. An object serves one call of run, which moves url_ out.
class Parser {
public:
    explicit Parser(std::string_view input) : input_(clean_input(input)) {}

    error::Result<Url> run() {
        const auto size = static_cast<std::ptrdiff_t>(input_.size());
        while (true) {
            const int c = pointer_ < size ? static_cast<unsigned char>(input_[pointer_]) : eof;
            if (auto stepped = step(c); !stepped)
                return std::unexpected(std::move(stepped).error());
            // The end of input goes through step as well, so that the current state can finish its
            // part. A state that steps back at eof leaves pointer_ below size, and the next state
            // then gets eof in turn.
            if (pointer_ >= size)
                return std::move(url_);
            ++pointer_;
        }
    }

private:
    error::Result<void> step(int c) {
        switch (state_) {
        case State::scheme_start:
            return scheme_start(c);
        case State::scheme:
            return scheme(c);
        case State::special_authority_slashes:
            special_authority_slashes(c);
            return {};
        case State::special_authority_ignore_slashes:
            special_authority_ignore_slashes(c);
            return {};
        case State::path_or_authority:
            path_or_authority(c);
            return {};
        case State::authority:
            return authority(c);
        case State::host:
            return host(c);
        case State::port:
            return port(c);
        case State::file:
            file(c);
            return {};
        case State::file_slash:
            file_slash(c);
            return {};
        case State::file_host:
            return file_host(c);
        case State::path_start:
            path_start(c);
            return {};
        case State::path:
            path(c);
            return {};
        case State::opaque_path:
            opaque_path(c);
            return {};
        case State::query:
            query(c);
            return {};
        case State::fragment:
            // The fragment is dereferenced here, so each state that leads here creates it first;
            // "a:b#" thus has an empty fragment and not a missing one. The query state relies on
            // the same order.
            if (c != eof)
                percent_encode(static_cast<char>(c), EncodeSet::fragment, *url_.fragment);
            return {};
        }
        return {};
    }

    bool remaining_starts_with(char c) const {
        const auto next = static_cast<std::size_t>(pointer_ + 1);
        return next < input_.size() && input_[next] == c;
    }

    bool is_slash(int c) const { return c == '/' || (special_ && c == '\\'); }
    bool ends_authority(int c) const { return c == eof || is_slash(c) || c == '?' || c == '#'; }

    // Without a base URL every input lacking a scheme is a relative URL.
    error::Result<void> scheme_start(int c) {
        if (!is_alpha(c))
            return fail(failure::relative_url);
        buffer_ += lower(c);
        state_ = State::scheme;
        return {};
    }

    error::Result<void> scheme(int c) {
        if (is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.') {
            buffer_ += lower(c);
            return {};
        }
        if (c != ':')
            return fail(failure::relative_url);
        url_.scheme = std::move(buffer_);
        // A moved-from string has an unspecified value, so it is cleared before the next state
        // appends to it.
        buffer_.clear();
        special_ = url_.special();
        if (url_.scheme == "file") {
            state_ = State::file;
        } else if (special_) {
            state_ = State::special_authority_slashes;
        } else if (remaining_starts_with('/')) {
            state_ = State::path_or_authority;
            ++pointer_;
        } else {
            state_ = State::opaque_path;
        }
        return {};
    }

    void special_authority_slashes(int c) {
        state_ = State::special_authority_ignore_slashes;
        if (c == '/' && remaining_starts_with('/'))
            ++pointer_;
        else
            --pointer_;
    }

    void special_authority_ignore_slashes(int c) {
        if (c != '/' && c != '\\') {
            state_ = State::authority;
            --pointer_;
        }
    }

    // Only a second '/' opens an authority. Otherwise the '/' skipped before is not lost, since
    // path writes one ahead of each segment.
    void path_or_authority(int c) {
        if (c == '/') {
            state_ = State::authority;
        } else {
            state_ = State::path;
            --pointer_;
        }
    }

    // Collects up to the end of the authority; the last '@' ends the user info, and the host
    // is then read again from after it.
    error::Result<void> authority(int c) {
        if (c == '@') {
            // A further '@' shows that the one before it belonged to the user info, so that one is
            // put back encoded: in "u@b@h" the buffer "b" becomes "%40b" and is added to the
            // username.
            if (at_sign_seen_)
                buffer_.insert(0, "%40");
            at_sign_seen_ = true;
            for (char b : buffer_) {
                // The first ':' separates username and password. The flag outlasts an '@', so
                // later colons and later text go to the password.
                if (b == ':' && !password_token_seen_) {
                    password_token_seen_ = true;
                    continue;
                }
                percent_encode(b, EncodeSet::userinfo,
                               password_token_seen_ ? url_.password : url_.username);
            }
            buffer_.clear();
        } else if (ends_authority(c)) {
            if (at_sign_seen_ && buffer_.empty())
                return fail(failure::empty_host);
            pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
            buffer_.clear();
            state_ = State::host;
        } else {
            buffer_ += static_cast<char>(c);
        }
        return {};
    }

    error::Result<void> host(int c) {
        // Inside brackets a ':' is part of an IPv6 address and does not start the port.
        if (c == ':' && !inside_brackets_) {
            if (buffer_.empty())
                return fail(failure::empty_host);
            url_.host = TRY(parse_host(buffer_, special_));
            buffer_.clear();
            state_ = State::port;
        } else if (ends_authority(c)) {
            --pointer_;
            if (special_ && buffer_.empty())
                return fail(failure::empty_host);
            url_.host = TRY(parse_host(buffer_, special_));
            buffer_.clear();
            state_ = State::path_start;
        } else {
            if (c == '[')
                inside_brackets_ = true;
            else if (c == ']')
                inside_brackets_ = false;
            buffer_ += static_cast<char>(c);
        }
        return {};
    }

    error::Result<void> port(int c) {
        if (is_digit(c)) {
            // Digits past the first six cannot make a valid port; saturate instead of growing.
            port_value_ = std::min(port_value_ * 10 + (c - '0'), 100000u);
            port_digits_ = true;
            return {};
        }
        if (!ends_authority(c))
            return fail(failure::invalid_port);
        // A ':' without digits is accepted and leaves the port unset, as does a port equal to the
        // scheme's default.
        if (port_digits_) {
            if (port_value_ > 65535)
                return fail(failure::invalid_port);
            const auto value = static_cast<std::uint16_t>(port_value_);
            if (value != default_port(url_.scheme))
                url_.port = value;
        }
        state_ = State::path_start;
        --pointer_;
        return {};
    }

    void file(int c) {
        // Set at once, because "file:/p" and "file:p" go to the path without passing file_host.
        url_.host = std::string();
        if (c == '/' || c == '\\') {
            state_ = State::file_slash;
        } else {
            state_ = State::path;
            --pointer_;
        }
    }

    void file_slash(int c) {
        if (c == '/' || c == '\\') {
            state_ = State::file_host;
        } else {
            state_ = State::path;
            --pointer_;
        }
    }

    error::Result<void> file_host(int c) {
        if (c != eof && c != '/' && c != '\\' && c != '?' && c != '#') {
            buffer_ += static_cast<char>(c);
            return {};
        }
        // The character that ended the host is read again by the next state, path or path_start.
        --pointer_;
        if (is_windows_drive_letter(buffer_)) {
            // "file://C|/": the drive letter is the first path segment; the path state takes
            // the buffer over.
            state_ = State::path;
            return {};
        }
        if (buffer_.empty()) {
            url_.host = std::string();
        } else {
            std::string parsed = TRY(parse_host(buffer_, true));
            if (parsed == "localhost")
                parsed.clear();
            url_.host = std::move(parsed);
            buffer_.clear();
        }
        state_ = State::path_start;
        return {};
    }

    void path_start(int c) {
        if (special_) {
            state_ = State::path;
            if (c != '/' && c != '\\')
                --pointer_;
        } else if (c == '?') {
            url_.query.emplace();
            state_ = State::query;
        } else if (c == '#') {
            url_.fragment.emplace();
            state_ = State::fragment;
        } else if (c != eof) {
            state_ = State::path;
            if (c != '/')
                --pointer_;
        }
    }

    bool path_is_drive_letter_only() const {
        const std::string_view p = url_.path;
        return p.size() == 3 && p[0] == '/' && is_alpha(p[1]) && p[2] == ':';
    }

    void shorten_path() {
        if (url_.scheme == "file" && path_is_drive_letter_only())
            return;
        if (!url_.path.empty())
            url_.path.resize(url_.path.rfind('/'));
    }

    // The path is kept serialized: each segment is '/' and the segment, so the last segment
    // starts at the last '/'.
    void path(int c) {
        if (c != eof && !is_slash(c) && c != '?' && c != '#') {
            percent_encode(static_cast<char>(c), EncodeSet::path, buffer_);
            return;
        }
        const bool slash = is_slash(c);
        // After a dot segment that ends in a slash nothing is added, since the next segment brings
        // its own '/'. At the end of the path a '/' stands for the empty last segment: "/a/b/.."
        // becomes "/a/".
        if (is_double_dot(buffer_)) {
            shorten_path();
            if (!slash)
                url_.path += '/';
        } else if (is_single_dot(buffer_)) {
            if (!slash)
                url_.path += '/';
        } else {
            // Rewrites "C|" as "C:", but only while no segment stands before it.
            if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_))
                buffer_[1] = ':';
            url_.path += '/';
            url_.path += buffer_;
        }
        buffer_.clear();
        if (c == '?') {
            url_.query.emplace();
            state_ = State::query;
        } else if (c == '#') {
            url_.fragment.emplace();
            state_ = State::fragment;
        }
    }

    // A space just before the query or fragment is encoded, so that the path cannot end in a
    // space once they are removed; a space at the very end was trimmed with the input.
    void opaque_path(int c) {
        if (c == '?') {
            url_.query.emplace();
            state_ = State::query;
        } else if (c == '#') {
            url_.fragment.emplace();
            state_ = State::fragment;
        } else if (c == ' ' && (remaining_starts_with('?') || remaining_starts_with('#'))) {
            // In a run of spaces only the last one gets here, as the others are followed by a
            // space.
            url_.path += "%20";
        } else if (c != eof) {
            percent_encode(static_cast<char>(c), EncodeSet::c0_control, url_.path);
        }
    }

    void query(int c) {
        if (c == '#') {
            url_.fragment.emplace();
            state_ = State::fragment;
        } else if (c != eof) {
            percent_encode(static_cast<char>(c),
                           special_ ? EncodeSet::special_query : EncodeSet::query, *url_.query);
        }
    }

    std::string input_;
    // The index of the byte being handled by step; input_.size() stands for eof. It is signed so
    // that states can step back by plain subtraction.
    std::ptrdiff_t pointer_ = 0;
    State state_ = State::scheme_start;
    Url url_;
    // Text of the part being read. Each state empties it before handing over, except file_host,
    // which passes a drive letter on to path.
    std::string buffer_;
    // Known once the scheme is complete; from then on it decides whether '\\' counts as a slash.
    bool special_ = false;
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
    unsigned port_value_ = 0;
    // Tells a bare ':' from ":0", which both leave port_value_ at 0.
    bool port_digits_ = false;
};

} // namespace

error::Result<Url> parse(std::string_view input) {
    return Parser(input).run();
}

} // namespace url

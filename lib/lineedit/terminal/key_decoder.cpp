#include "lineedit/terminal/key_decoder.h"

#include "unicode/utf8_decode.h"

#include <array>
#include <utility>

namespace lineedit {
namespace {

using namespace std::chrono_literals;

// A lone Escape is told from the start of a sequence by this pause: terminals send a sequence
// in one write. A sequence or character already begun gets longer, for slow links.
constexpr auto escape_wait = 50ms;
constexpr auto sequence_wait = 500ms;

constexpr char32_t replacement = U'\uFFFD';

enum class Introducer : std::uint8_t { Csi, Ss3, Either };

// Keys named by the final letter of a sequence: CSI A, SS3 A, CSI 1;5A ...
struct LetterKey {
    Introducer introducer;
    char final;
    KeyName name;
    bool ctrl; // rxvt's SS3 a to d are the arrows with Ctrl
};

constexpr LetterKey letter_keys[] = {
    {Introducer::Either, 'A', KeyName::Up, false},
    {Introducer::Either, 'B', KeyName::Down, false},
    {Introducer::Either, 'C', KeyName::Right, false},
    {Introducer::Either, 'D', KeyName::Left, false},
    {Introducer::Either, 'H', KeyName::Home, false},
    {Introducer::Either, 'F', KeyName::End, false},
    // rxvt: Shift with an arrow (Shift does not matter to the bindings), Ctrl with one.
    {Introducer::Csi, 'a', KeyName::Up, false},
    {Introducer::Csi, 'b', KeyName::Down, false},
    {Introducer::Csi, 'c', KeyName::Right, false},
    {Introducer::Csi, 'd', KeyName::Left, false},
    {Introducer::Ss3, 'a', KeyName::Up, true},
    {Introducer::Ss3, 'b', KeyName::Down, true},
    {Introducer::Ss3, 'c', KeyName::Right, true},
    {Introducer::Ss3, 'd', KeyName::Left, true},
};

// Keys named by the number of CSI N ~ (VT220 style; 1 and 4 from the Linux console, tmux and
// screen, 7 and 8 from rxvt).
struct NumberKey {
    unsigned number;
    KeyName name;
};

constexpr NumberKey number_keys[] = {
    {1, KeyName::Home},   {2, KeyName::Insert},   {3, KeyName::Delete}, {4, KeyName::End},
    {5, KeyName::PageUp}, {6, KeyName::PageDown}, {7, KeyName::Home},   {8, KeyName::End},
};

// The final bytes that end CSI N: rxvt tells its modifiers by them rather than by a parameter.
struct NumberFinal {
    char final;
    bool ctrl;
};

constexpr NumberFinal number_finals[] = {{'~', false}, {'$', false}, {'^', true}, {'@', true}};

struct Parameters {
    std::array<unsigned, 2> values{};
    std::size_t count = 0;
};

// Up to two decimal parameters separated by ';'; anything else (private markers, more
// parameters) is no key of ours.
std::optional<Parameters> parse(std::string_view text) {
    Parameters parsed;
    if (text.empty())
        return parsed;
    parsed.count = 1;
    for (char c : text) {
        if (c == ';') {
            if (++parsed.count > parsed.values.size())
                return std::nullopt;
        } else if (c >= '0' && c <= '9') {
            unsigned& value = parsed.values[parsed.count - 1];
            value = value * 10 + unsigned(c - '0');
            if (value > 1000)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return parsed;
}

// xterm's modifier parameter: 1 plus a bit each for Shift, Alt, Ctrl and Meta.
Key with_modifier(Key key, unsigned modifier) {
    if (modifier < 2)
        return key;
    const unsigned bits = modifier - 1;
    key.alt = key.alt || (bits & 2) || (bits & 8);
    key.ctrl = key.ctrl || (bits & 4);
    return key;
}

std::optional<Key> letter_key(bool csi, char final, const Parameters& parameters) {
    for (const LetterKey& entry : letter_keys) {
        if (entry.final != final || entry.introducer == (csi ? Introducer::Ss3 : Introducer::Csi))
            continue;
        Key key{entry.name, entry.ctrl};
        // CSI 1;5C; SS3 takes the modifier alone (SS3 5C, as older xterms send it).
        if (parameters.count == 2 && parameters.values[0] == 1)
            return with_modifier(key, parameters.values[1]);
        if (parameters.count == 1 && !csi)
            return with_modifier(key, parameters.values[0]);
        if (parameters.count == 0 || (parameters.count == 1 && parameters.values[0] == 1))
            return key;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Key> number_key(char final, const Parameters& parameters) {
    if (parameters.count == 0)
        return std::nullopt;
    for (const NumberFinal& ending : number_finals) {
        if (ending.final != final)
            continue;
        for (const NumberKey& entry : number_keys)
            if (entry.number == parameters.values[0]) {
                Key key{entry.name, ending.ctrl};
                return parameters.count == 2 ? with_modifier(key, parameters.values[1]) : key;
            }
    }
    return std::nullopt;
}

} // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<Key>& keys) {
    for (char c : bytes)
        take(static_cast<unsigned char>(c), keys);
}

std::optional<std::chrono::milliseconds> KeyDecoder::wait() const {
    switch (state_) {
    case State::Ground:
        return std::nullopt;
    case State::Escape:
        return escape_wait;
    default:
        return sequence_wait;
    }
}

void KeyDecoder::expire(std::vector<Key>& keys) {
    const State state = std::exchange(state_, State::Ground);
    if (state == State::Escape) {
        emit(Key::named(KeyName::Escape), keys);
    } else if (state == State::Utf8) {
        utf8_size_ = 0;
        emit(Key::character(replacement), keys);
    } else if ((state == State::Csi || state == State::Ss3) && parameter_count_ == 0 &&
               !overlong_) {
        // ESC [ or ESC O and nothing after: Alt with the character.
        alt_ = true;
        emit(Key::character(state == State::Csi ? U'[' : U'O'), keys);
    }
    alt_ = false;
}

void KeyDecoder::take(unsigned char byte, std::vector<Key>& keys) {
    switch (state_) {
    case State::Ground:
        take_ground(byte, keys);
        return;
    case State::Utf8:
        take_utf8(byte, keys);
        return;
    case State::Escape:
        if (byte == '[' || byte == 'O') {
            state_ = byte == '[' ? State::Csi : State::Ss3;
            introduced_by_csi_ = byte == '[';
            parameter_count_ = 0;
            overlong_ = false;
        } else if (byte == 0x1b) {
            // ESC ESC [ A is rxvt's Alt-Up; a third ESC makes the second an Alt-Escape.
            if (alt_)
                emit(Key::named(KeyName::Escape), keys);
            alt_ = true;
        } else {
            state_ = State::Ground;
            alt_ = true;
            take_ground(byte, keys);
        }
        return;
    case State::LinuxConsole:
        state_ = State::Ground;
        alt_ = false;
        return;
    case State::Csi:
    case State::Ss3:
        if (state_ == State::Csi && byte == '[' && parameter_count_ == 0 && !overlong_) {
            state_ = State::LinuxConsole;
        } else if (byte >= 0x20 && byte < 0x40 && byte != '$') {
            if (parameter_count_ < max_parameters)
                parameters_[parameter_count_++] = char(byte);
            else
                overlong_ = true;
        } else if ((byte >= 0x40 && byte < 0x7f) || byte == '$') {
            state_ = State::Ground;
            end_sequence(char(byte), keys);
        } else {
            // A control or non-ASCII byte cuts the sequence short: it is dropped, and the byte
            // taken as it is.
            state_ = State::Ground;
            alt_ = false;
            take_ground(byte, keys);
        }
        return;
    }
}

void KeyDecoder::take_ground(unsigned char byte, std::vector<Key>& keys) {
    if (byte == 0x1b) {
        state_ = State::Escape;
    } else if (byte < 0x80) {
        emit(Key::character(byte), keys);
    } else {
        state_ = State::Utf8;
        utf8_size_ = 0;
        take_utf8(byte, keys);
    }
}

void KeyDecoder::take_utf8(unsigned char byte, std::vector<Key>& keys) {
    utf8_[utf8_size_++] = char(byte);
    const std::string_view held(utf8_, utf8_size_);
    auto decoded = unicode::decode_utf8(held);
    if (decoded) {
        state_ = State::Ground;
        emit(Key::character(decoded->code_point), keys);
        return;
    }
    const std::size_t broken_at = decoded.error().broken_at;
    if (broken_at == utf8_size_ && utf8_size_ < sizeof utf8_)
        return; // the character goes on
    // The bytes before the break are one U+FFFD; what follows starts afresh.
    state_ = State::Ground;
    const std::size_t used = broken_at == 0 ? 1 : broken_at;
    char rest[sizeof utf8_];
    const std::size_t rest_size = utf8_size_ - used;
    for (std::size_t i = 0; i < rest_size; ++i)
        rest[i] = utf8_[used + i];
    utf8_size_ = 0;
    emit(Key::character(replacement), keys);
    for (std::size_t i = 0; i < rest_size; ++i)
        take(static_cast<unsigned char>(rest[i]), keys);
}

void KeyDecoder::end_sequence(char final, std::vector<Key>& keys) {
    std::optional<Key> key;
    if (!overlong_) {
        if (auto parameters = parse({parameters_, parameter_count_})) {
            key = letter_key(introduced_by_csi_, final, *parameters);
            if (!key && introduced_by_csi_)
                key = number_key(final, *parameters);
        }
    }
    if (key)
        emit(*key, keys);
    alt_ = false;
}

void KeyDecoder::emit(Key key, std::vector<Key>& keys) {
    key.alt = key.alt || alt_;
    alt_ = false;
    keys.push_back(key);
}

} // namespace lineedit

#pragma once

#include "lineedit/keys/key.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lineedit {

// Turns the bytes a terminal sends for its keys into the keys the editor binds: UTF-8 text,
// control characters (which name their keys, as normalised() takes them), and the escape
// sequences of xterm, VTE, rxvt, the Linux console, tmux and screen for the arrows, Home, End,
// Insert, Delete and the Page keys, with their modifiers. ESC before a key is Alt held with it.
// A sequence it does not know is dropped whole; a broken UTF-8 character becomes U+FFFD.
//
// Bytes may arrive in any pieces. A lone Escape looks like the start of a sequence, so while
// the bytes held could still begin one, the caller waits for more for at most wait() and then
// calls expire(), which gives what the held bytes stand for by themselves.
class KeyDecoder {
public:
    void feed(std::string_view bytes, std::vector<Key>& keys);

    // How long to wait for more bytes before expire(); nothing while no bytes are held.
    std::optional<std::chrono::milliseconds> wait() const;
    void expire(std::vector<Key>& keys);

private:
    enum class State : std::uint8_t {
        Ground,
        Escape,       // after ESC
        Csi,          // after ESC [, gathering parameters up to a final byte
        LinuxConsole, // after ESC [ [, the Linux console's F1 to F5: one more byte
        Ss3,          // after ESC O
        Utf8,         // inside a character of several bytes
    };

    void take(unsigned char byte, std::vector<Key>& keys);
    void take_ground(unsigned char byte, std::vector<Key>& keys);
    void take_utf8(unsigned char byte, std::vector<Key>& keys);
    void end_sequence(char final, std::vector<Key>& keys);
    void emit(Key key, std::vector<Key>& keys);

    static constexpr std::size_t max_parameters = 16;

    State state_ = State::Ground;
    bool alt_ = false; // an ESC came before what is being gathered
    bool introduced_by_csi_ = false;
    char parameters_[max_parameters] = {};
    std::size_t parameter_count_ = 0;
    bool overlong_ = false; // more parameter bytes than kept: the sequence is no key of ours
    char utf8_[4] = {};
    std::size_t utf8_size_ = 0;
    std::size_t utf8_needed_ = 0;
};

} // namespace lineedit

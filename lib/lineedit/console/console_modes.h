#pragma once

#include "error/error.h"

#include <cstdint>

namespace lineedit {

// A console's input and output modes as the editor needs them while it reads a line: key
// events one at a time without the console's echo and line editing, Ctrl-C as a key, size
// changes reported, and no wrap at the end of a row. The modes found are set again when it
// ends.
class EditingModes {
public:
    struct Saved {
        std::uint32_t input = 0;
        std::uint32_t output = 0;
    };

    // `input` and `output` are console HANDLEs, which are not closed.
    static error::Result<EditingModes> enter(void* input, void* output);

    EditingModes(EditingModes&& other) noexcept;
    EditingModes& operator=(EditingModes&&) = delete;
    ~EditingModes();

    const Saved& saved() const { return saved_; }

    // Sets the modes `saved` again; safe from any thread.
    static void restore(void* input, void* output, const Saved& saved);

private:
    EditingModes(void* input, void* output, Saved saved)
        : input_(input), output_(output), saved_(saved) {}

    void* input_;
    void* output_;
    Saved saved_;
    bool active_ = true;
};

} // namespace lineedit

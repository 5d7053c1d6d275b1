#include "lineedit/console/console_lines.h"

#include "console/console.h"
#include "unicode/utf16.h"

#include <windows.h>

#include <atomic>

namespace lineedit {
namespace {

// A console has handlers for the whole process only, and they get no context: what the
// handler saw can only be told through a count of the process's own.
std::atomic<unsigned> interrupts_caught{0};

BOOL WINAPI catch_interrupt(DWORD event) {
    if (event != CTRL_C_EVENT)
        return FALSE;
    interrupts_caught.fetch_add(1);
    return TRUE;
}

// Catches Ctrl-C for as long as it lives. The handler runs on a thread of its own, which may
// start only after the read that Ctrl-C cut short has returned; so it is waited for before it
// is removed, lest the default handler end the process for a Ctrl-C already taken as such.
class InterruptCatch {
public:
    InterruptCatch() : before_(interrupts_caught.load()) {
        ::SetConsoleCtrlHandler(catch_interrupt, TRUE);
    }
    ~InterruptCatch() { ::SetConsoleCtrlHandler(catch_interrupt, FALSE); }
    InterruptCatch(const InterruptCatch&) = delete;
    InterruptCatch& operator=(const InterruptCatch&) = delete;

    // Whether Ctrl-C came, waiting a moment for its handler to have run.
    bool caught() const {
        for (int waited = 0; interrupts_caught.load() == before_ && waited < grace_ms; ++waited)
            ::Sleep(1);
        return interrupts_caught.load() != before_;
    }

private:
    static constexpr int grace_ms = 250;
    unsigned before_;
};

bool ends_input(std::string_view line) {
    return line.starts_with('\x1a') || line == "\x04";
}

bool is_key_press(const INPUT_RECORD& record) {
    return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown;
}

} // namespace

ReadOutcome ConsoleLines::read_line(const Waiting* waiting) {
    for (;;) {
        if (const std::size_t feed = pending_.find(u'\n'); feed != pending_.npos) {
            std::u16string_view units(pending_.data(), feed);
            if (units.ends_with(u'\r'))
                units.remove_suffix(1);
            std::string line = unicode::utf16_to_utf8(units);
            pending_.erase(0, feed + 1);
            if (ends_input(line))
                return EndOfInput{};
            return Line{std::move(line)};
        }
        if (waiting)
            await_key(*waiting);
        wchar_t units[4096];
        DWORD got = 0;
        InterruptCatch interrupts;
        const bool read = ::ReadConsoleW(input_, units, DWORD{std::size(units)}, &got, nullptr);
        if ((got == 0 || !read) && interrupts.caught()) {
            pending_.clear();
            return Interrupted{};
        }
        if (!read)
            return ReadFailure{"cannot read the console: " +
                               console::system_error_text(int(::GetLastError()))};
        if (got == 0)
            return EndOfInput{};
        pending_.append(reinterpret_cast<const char16_t*>(units), got);
    }
}

// Returns once a key is pressed, running the work whenever it is due; with no work pending,
// ReadConsoleW does the waiting. Other events (focus, mouse, size) would not end a read, so
// they are dropped rather than taken for a key.
void ConsoleLines::await_key(const Waiting& waiting) const {
    for (int timeout = waiting.poll_timeout(); timeout >= 0; timeout = waiting.poll_timeout()) {
        const DWORD woken = ::WaitForSingleObject(input_, DWORD(timeout));
        if (woken == WAIT_TIMEOUT) {
            waiting.run_if_due();
            continue;
        }
        if (woken != WAIT_OBJECT_0)
            return;
        INPUT_RECORD records[64];
        DWORD seen = 0;
        if (!::PeekConsoleInputW(input_, records, DWORD{std::size(records)}, &seen) || seen == 0)
            return;
        for (DWORD i = 0; i < seen; ++i)
            if (is_key_press(records[i]))
                return;
        DWORD dropped = 0;
        ::ReadConsoleInputW(input_, records, seen, &dropped);
    }
}

} // namespace lineedit

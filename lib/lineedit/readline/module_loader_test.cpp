// Where the editor finds its Readline module, and what it does when the module is missing or
// unusable: a copy of the demo in a folder of its own, with or without a module placed near it.
#include "support/pty.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using pty_harness::printable;
using pty_harness::Terminal;

constexpr std::string_view prompt = "demo> ";

enum class Module { None, Built, OtherVersion, NotALibrary };

struct Placement {
    std::string name;
    Module module;
    std::string dir;     // where it is put, relative to the program's folder
    bool from_elsewhere; // started from the module's folder, with it on LD_LIBRARY_PATH
    bool edits;          // else the prompted plain lines of a terminal it cannot drive
};

void PrintTo(const Placement& placement, std::ostream* os) {
    *os << placement.name;
}

// A scratch folder with a copy of the demo in bin/, removed afterwards.
class Layout {
public:
    Layout()
        : root_(fs::path(testing::TempDir()) / ("lineedit-module-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(counter_++))) {
        fs::create_directories(root_ / "bin");
        fs::copy_file(LINEEDIT_DEMO, program());
    }
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;
    ~Layout() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path program() const { return root_ / "bin" / "lineedit_demo"; }

    // Puts a module into `dir`, relative to the program's folder, under the built module's name.
    fs::path place(Module module, const std::string& dir) {
        fs::path folder = fs::weakly_canonical(root_ / "bin" / dir);
        fs::create_directories(folder);
        fs::path target = folder / fs::path(LINEEDIT_READLINE_MODULE).filename();
        if (module == Module::Built)
            fs::copy_file(LINEEDIT_READLINE_MODULE, target);
        else if (module == Module::OtherVersion)
            fs::copy_file(LINEEDIT_STALE_MODULE, target);
        else if (module == Module::NotALibrary)
            std::ofstream(target) << "not a library\n";
        return folder;
    }

private:
    static inline int counter_ = 0;
    fs::path root_;
};

bool maps_readline(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string text{std::istreambuf_iterator<char>(maps), {}};
    return text.find("/libreadline.so") != std::string::npos;
}

class ModulePlacements : public testing::TestWithParam<Placement> {};

TEST_P(ModulePlacements, DecideWhetherLinesAreEdited) {
    const Placement& placement = GetParam();
    Layout layout;
    fs::path folder = layout.place(placement.module, placement.dir);

    pty_harness::Spawn spawn;
    spawn.env = pty_harness::environment({"TERM=xterm", "INPUTRC=/dev/null"});
    if (placement.from_elsewhere) {
        spawn.argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$1\"", folder.string(),
                      layout.program().string()};
        spawn.env.push_back("LD_LIBRARY_PATH=" + folder.string());
    } else {
        spawn.argv = {layout.program().string()};
    }
    auto terminal = Terminal::spawn(spawn);
    ASSERT_TRUE(terminal.has_value()) << terminal.error().message;
    ASSERT_TRUE(terminal->expect(prompt)) << printable(terminal->output());
    std::string mode = placement.edits ? "mode:editing" : "mode:prompted-lines";
    EXPECT_NE(terminal->output().find(mode), std::string::npos) << printable(terminal->output());
    EXPECT_EQ(maps_readline(terminal->pid()), placement.edits);

    // Tab completes only while editing; a plain line keeps it as typed.
    ASSERT_TRUE(terminal->type("pee\t\r"));
    std::string line = placement.edits ? "line:peer-id\r\n" : "line:pee\t\r\n";
    ASSERT_TRUE(terminal->expect(line)) << printable(terminal->output());
    ASSERT_TRUE(terminal->expect(prompt)) << printable(terminal->output());
    ASSERT_TRUE(terminal->type("\x04"));
    ASSERT_TRUE(terminal->expect("eof")) << printable(terminal->output());
    auto status = terminal->wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

std::vector<Placement> placements() {
    std::vector<Placement> all = {
        {"BesideTheProgram", Module::Built, ".", false, true},
        {"Nowhere", Module::None, ".", false, false},
        {"OfAnotherVersion", Module::OtherVersion, ".", false, false},
        {"NotALibrary", Module::NotALibrary, ".", false, false},
        {"InTheWorkingDirectoryAndOnTheLibraryPath", Module::Built, "../elsewhere", true, false},
    };
    std::string installed = LINEEDIT_READLINE_MODULE_INSTALLED_DIR;
    if (!installed.empty())
        all.push_back({"InTheInstalledFolder", Module::Built, installed, false, true});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Module, ModulePlacements, testing::ValuesIn(placements()),
                         [](const auto& info) { return info.param.name; });

} // namespace

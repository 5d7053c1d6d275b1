/*
 * Finds the folder of the running executable and tries the module there, then in the installed
 * folder if one is configured. The first that loads and reports the expected version supplies the
 * table; each failure before it leaves a cause, and the causes are reported together only when no
 * place works.
 */
#include "lineedit/readline/module_loader.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace lineedit {
namespace {

// Both set by the build from the module's target.
constexpr std::string_view module_file = LINEEDIT_READLINE_MODULE_FILE;
// Relative to the program's folder; empty when an installation has no place for it.
constexpr std::string_view installed_dir = LINEEDIT_READLINE_MODULE_INSTALLED_DIR;

error::Result<std::string> program_dir() {
    std::string path(PATH_MAX, '\0');
    ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0)
        return error::fail(std::string("cannot find the running program: ") + std::strerror(errno));
    path.resize(static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    // readlink() cuts a long path without an error, so a completely filled buffer may hold only
    // part of one and is refused.
    if (length == PATH_MAX || slash == std::string::npos)
        return error::fail("cannot find the running program: no usable path");
    // "/opt/bin/demo" becomes "/opt/bin"; "/demo" becomes an empty string, which still works
    // because callers append a slash.
    path.resize(slash);
    return path;
}

std::string last_dl_error() {
    const char* text = ::dlerror();
    return text ? text : "unknown failure";
}

error::Result<const readline_module::Entry*> load_from(const std::string& path) {
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, instead of at its
    // first call. The path contains a slash, so dlopen() does not search the library path.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return error::fail(last_dl_error());
    void* symbol = ::dlsym(handle, readline_module::entry_point_name);
    if (!symbol) {
        // Copied before dlclose(), which can replace the pending error text.
        std::string failure = last_dl_error();
        ::dlclose(handle);
        return error::fail(failure);
    }
    const readline_module::Entry* entry = reinterpret_cast<readline_module::EntryPoint>(symbol)();
    // The version is compared before either function pointer is used, since their layout is only
    // known to match when it agrees.
    if (!entry || entry->version != readline_module::version) {
        ::dlclose(handle);
        return error::fail(path + ": a module of another version");
    }
    // Never closed: Readline's signal handlers and the session's code stay in it.
    return entry;
}

} // namespace

error::Result<const readline_module::Entry*> load_readline_module() {
    constexpr std::string_view failure = "cannot load the line editor's Readline module";
    auto dir = program_dir();
    if (!dir)
        return error::fail(std::string(failure), {dir.error().message});
    std::vector<std::string> places = {*dir + '/' + std::string(module_file)};
    if (!installed_dir.empty())
        places.push_back(*dir + '/' + std::string(installed_dir) + '/' + std::string(module_file));
    std::vector<std::string> causes;
    for (const std::string& path : places) {
        auto entry = load_from(path);
        if (entry)
            return entry;
        causes.push_back(std::move(entry).error().message);
    }
    return error::fail(std::string(failure), std::move(causes));
}

} // namespace lineedit

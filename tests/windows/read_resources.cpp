// Writes what Windows reads from a program's resources, one "what: value" line each: its
// manifests (resource RT_MANIFEST) and the first one's XML declaration, what the activation
// context built from manifest 1 declares, and the version resource's numbers and strings. The
// packaging tests compare the lines with the build's version and names.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Call it straight after the failing call, before anything else can change the last error. It
// returns the exit code, so callers can return its result directly.
int fail(const char* what) {
    std::fprintf(stderr, "trelk-read-resources: %s failed (error %lu)\n", what, GetLastError());
    return 1;
}

std::string utf8(const wchar_t* text) {
    // A length of -1 means up to and including the NUL, so L"ab" gives a size of 3 and the last
    // byte is dropped below. A failed conversion gives 0 and an empty string.
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    if (!out.empty())
        out.pop_back(); // the terminating NUL
    return out;
}

// Widens each char by itself, which is right for ASCII only.
std::wstring utf16(const char* ascii) {
    return std::wstring(ascii, ascii + std::strlen(ascii));
}

void line(const char* what, const std::string& value) {
    std::printf("%s: %s\n", what, value.c_str());
}

std::string version_text(DWORD high, DWORD low) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{HIWORD(high)}, unsigned{LOWORD(high)},
                  unsigned{HIWORD(low)}, unsigned{LOWORD(low)});
    return text;
}

std::string guid_text(const GUID& id) {
    // The text always takes 38 characters and the NUL.
    char text[40];
    std::snprintf(text, sizeof text, "{%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}",
                  id.Data1, id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3],
                  id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

// Called once for each manifest; TRUE asks for the next. The last parameter carries the string in
// read_manifest that collects the names, separated by spaces.
BOOL CALLBACK add_name(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
    auto& list = *reinterpret_cast<std::string*>(names);
    if (!list.empty())
        list += ' ';
    // A numeric name is stored in the pointer value itself and must not be dereferenced.
    list += IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : utf8(name);
    return TRUE;
}

// RT_MANIFEST, whose macro is of the "ANSI" kind in a build without UNICODE.
const LPCWSTR manifest_type = MAKEINTRESOURCEW(24);

int read_manifest(const wchar_t* program) {
    // Loaded as data, the program is only mapped for its resources and none of its code runs.
    HMODULE module =
        LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return fail("loading the program as data");
    std::string names;
    // Also fails when the program has no manifest at all.
    if (!EnumResourceNamesW(module, manifest_type, add_name, reinterpret_cast<LONG_PTR>(&names)))
        return fail("listing the manifests");
    line("manifests", names);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), manifest_type);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    if (!loaded)
        return fail("loading manifest 1");
    // Resource data has no terminating NUL, so its length comes from SizeofResource. The copy also
    // lets the text outlive FreeLibrary.
    std::string text(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    // The declaration is taken to be the first line. Without a line feed the whole manifest is
    // printed.
    line("manifest", text.substr(0, text.find('\n')));
    FreeLibrary(module);
    return 0;
}

// The layout that Windows 10 and Wine fill in: each element ends with the highest version of
// the system that the program was tested on.
struct CompatibilityElement {
    GUID id;
    ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
    ULONGLONG max_version_tested;
};
// The query fills this directly, so the layout must match what the system writes: a count, then
// the elements.
struct CompatibilityInformation {
    DWORD count;
    CompatibilityElement elements[8];
};

int read_activation_context(const wchar_t* program) {
    ACTCTXW request{};
    request.cbSize = sizeof request;
    // Without this flag lpResourceName would not be looked at.
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program;
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE)
        return fail("building the activation context of manifest 1");

    SIZE_T size = 0;
    // Larger than the structure itself, because the strings it points to are placed in the same
    // buffer. The buffer must therefore live until the identity is printed.
    std::vector<BYTE> buffer(4096);
    // Assemblies are numbered from 1, and the first is the one the manifest itself describes.
    DWORD first = 1;
    if (!QueryActCtxW(0, context, &first, AssemblyDetailedInformationInActivationContext,
                      buffer.data(), buffer.size(), &size))
        return fail("reading the assembly's identity");
    line("assembly",
         utf8(reinterpret_cast<ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data())
                  ->lpAssemblyEncodedAssemblyIdentity));

    CompatibilityInformation compatibility{};
    if (!QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext,
                      &compatibility, sizeof compatibility, &size))
        return fail("reading the supported systems");
    // The count comes from the system, so the array's size bounds the loop too. Elements of other
    // types are passed over.
    for (DWORD i = 0; i < compatibility.count && i < 8; ++i)
        if (compatibility.elements[i].type == ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
            line("supported OS", guid_text(compatibility.elements[i].id));

    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION run_level{};
    if (!QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &run_level,
                      sizeof run_level, &size))
        return fail("reading the run level");
    // In the order of the run level's enumeration, so 1 reads "as invoker"; a value past the table
    // prints "unknown".
    const char* levels[] = {"unspecified", "as invoker", "highest available", "require admin"};
    line("run level", run_level.RunLevel < 4 ? levels[run_level.RunLevel] : "unknown");
    line("UI access", run_level.UiAccess ? "yes" : "no");

    wchar_t code_page[32] = L"";
    // The size here is in characters, not bytes.
    if (!QueryActCtxSettingsW(0, context, L"http://schemas.microsoft.com/SMI/2019/WindowsSettings",
                              L"activeCodePage", code_page, 32, &size))
        return fail("reading the active code page");
    line("active code page", utf8(code_page));
    ReleaseActCtx(context);
    return 0;
}

int read_version(const wchar_t* program) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(program, &ignored);
    if (size == 0)
        return fail("sizing the version resource");
    // The pointers that VerQueryValueW hands out below lead into this block, so it must outlive
    // their use.
    std::vector<BYTE> info(size);
    if (!GetFileVersionInfoW(program, 0, size, info.data()))
        return fail("reading the version resource");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root path gives the fixed part, which holds numbers and no language.
    if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length))
        return fail("reading the version numbers");
    line("file version", version_text(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
    line("product version", version_text(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
    line("file type", fixed->dwFileType == VFT_APP ? "application" : "other");

    WORD* translation = nullptr;
    // The value is a list of pairs of a language and a code page. Only the first pair is used, and
    // the length check makes sure that it is there.
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < 2 * sizeof(WORD))
        return fail("reading the translation");
    char language[16];
    // The strings are filed under both numbers as eight hex digits: 0x0409 and 0x04B0 give
    // "040904B0".
    std::snprintf(language, sizeof language, "%04X%04X", translation[0], translation[1]);
    line("strings", language);
    const std::wstring block = L"\\StringFileInfo\\" + utf16(language) + L"\\";

    const wchar_t* keys[] = {L"FileDescription",  L"FileVersion", L"LegalCopyright",
                             L"OriginalFilename", L"ProductName", L"ProductVersion"};
    for (const wchar_t* key : keys) {
        wchar_t* value = nullptr;
        std::wstring path = block + key;
        // Each of these strings is required; the first one missing ends the program with 1.
        if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length))
            return fail("reading a version string");
        line(utf8(key).c_str(), utf8(value));
    }
    return 0;
}

} // namespace

int main() {
    // Lines end in a bare line feed, as the tests on the Linux side compare them.
    _setmode(_fileno(stdout), _O_BINARY);
    int argc = 0;
    // Taken from the wide command line, so that a path outside the current code page survives.
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 2) {
        std::fprintf(stderr, "usage: trelk-read-resources PROGRAM\n");
        return 2;
    }
    // The first part to fail sets the exit code and skips the rest, though lines already printed
    // remain. A wrong call gives 2, any failed read 1.
    if (int failed = read_manifest(argv[1]); failed != 0)
        return failed;
    if (int failed = read_activation_context(argv[1]); failed != 0)
        return failed;
    return read_version(argv[1]);
}

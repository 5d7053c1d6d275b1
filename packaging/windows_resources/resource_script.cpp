/*
 * Writes the text of a resource script from a checked identity and the path of a manifest file.
 * The manifest line comes first, then the version resource, which states the version twice: as
 * four comma-separated numbers and, among the strings, as the release was written. Each quoted
 * value that varies passes through resource_string.
 */
#include "resource_script.h"

#include "text/decimal.h"

namespace windows_resources {

namespace {

// Resource scripts separate the version's numbers with commas, so "0.1.0" becomes 0,1,0,0.
void append_numbers(std::string& out, const ProgramIdentity& identity) {
    for (std::size_t i = 0; i < identity.version_parts.size(); ++i) {
        if (i > 0)
            out += ',';
        text::append_decimal(out, identity.version_parts[i]);
    }
}

} // namespace

// Other characters, line breaks included, are copied as they are. The identity's texts contain
// none of those, because make_identity refuses control characters.
std::string resource_string(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        else if (c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string resource_script(const ProgramIdentity& identity, std::string_view manifest_path) {
    const std::string file_name = identity.name + ".exe";
    const std::string copyright = "Copyright \u00a9 " + identity.copyright_holder;
    const struct {
        std::string_view key;
        std::string_view value;
    } strings[] = {
        {"FileDescription", identity.description},
        {"FileVersion", identity.version},
        {"LegalCopyright", copyright},
        {"OriginalFilename", file_name},
        {"ProductName", identity.name},
        {"ProductVersion", identity.version},
    };

    std::string out = "// Written at build time by trelk-gen-windows-resources.\n"
                      "#pragma code_page(65001)\n"
                      "1 24 "; // CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST
    out += resource_string(manifest_path);
    out += "\n\n1 VERSIONINFO\nFILEVERSION ";
    append_numbers(out, identity);
    out += "\nPRODUCTVERSION ";
    append_numbers(out, identity);
    out += "\nFILEFLAGSMASK 0x3F\n"
           "FILEFLAGS 0\n"
           "FILEOS 0x40004 // VOS_NT_WINDOWS32\n"
           "FILETYPE 1 // VFT_APP\n"
           "FILESUBTYPE 0\n"
           "BEGIN\n"
           "  BLOCK \"StringFileInfo\"\n"
           "  BEGIN\n"
           "    BLOCK \"040904B0\" // US English, UTF-16\n"
           "    BEGIN\n";
    for (const auto& [key, value] : strings) {
        out += "      VALUE ";
        out += resource_string(key);
        out += ", ";
        out += resource_string(value);
        out += '\n';
    }
    // The Translation pair must name the string block above: 0x409 is its 0409, and 1200 is
    // 0x04B0. Programs use the pair to find the block, so change both together.
    out += "    END\n"
           "  END\n"
           "  BLOCK \"VarFileInfo\"\n"
           "  BEGIN\n"
           "    VALUE \"Translation\", 0x409, 1200\n"
           "  END\n"
           "END\n";
    return out;
}

} // namespace windows_resources

/*
 * Makes a throwaway authority and a server certificate signed by it with the openssl program, in a
 * fresh temporary folder, and gets the program under test to trust that authority. An object comes
 * from make() alone; trust() then sets a flag that environment() turns into an SSL_CERT_FILE
 * entry, or under Wine also pipes the authority to a helper and keeps the thumbprint it prints.
 * The destructor needs that thumbprint to take the authority out of the store again.
 */
#include "e2e/test_ca.h"

#include "e2e/program.h"
#include "support/piped.h"
#include "support/pty.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace e2e {
namespace {

constexpr std::string_view root_store_key =
    "HKCU\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\";

// `argv` needs at least two words, as the error message names both. An end by a signal or a
// non-zero status becomes an error that carries the standard error.
error::Result<pty_harness::Finished> run(const std::vector<std::string>& argv,
                                         const std::vector<std::string>& env,
                                         std::string_view input = "") {
    auto finished = TRY(pty_harness::run_piped(argv, env, input, std::chrono::seconds(30)));
    if (!WIFEXITED(finished.status) || WEXITSTATUS(finished.status) != 0)
        return error::fail(argv.front() + " " + argv[1] + " failed: " + finished.err);
    return finished;
}

error::Result<std::string> read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // A file that did not open has failed by now. An empty one sets the failure on `text` instead,
    // so it gives an empty string and no error.
    if (!file)
        return error::fail("cannot read " + path);
    return text.str();
}

// The runner and the program's environment, for the helpers run in the program's prefix.
std::vector<std::string> wine_command(std::vector<std::string> args) {
    // Only the first word is kept, so `args` stands where the program itself would.
    std::vector<std::string> command = {program_command().front()};
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

} // namespace

error::Result<std::unique_ptr<TestCa>> TestCa::make(std::string_view names) {
    auto ca = std::unique_ptr<TestCa>(new TestCa());
    std::string pattern = std::filesystem::temp_directory_path() / "trelk-ca-XXXXXX";
    // mkdtemp writes the name it chose over the X's in place, so `pattern` holds the real folder
    // afterwards.
    if (!::mkdtemp(pattern.data()))
        return error::fail("cannot make a folder for the certificates");
    ca->dir_ = pattern;
    const std::string& dir = ca->dir_;
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // openssl reads it.
    std::ofstream(dir + "/server.ext")
        << "subjectAltName=" << names << "\nbasicConstraints=CA:FALSE\n"
        << "extendedKeyUsage=serverAuth\n";
    const std::vector<std::string> env = pty_harness::environment({});
    // RSA keys: Wine's TLS takes them in every version it supports.
    TRY(run({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
             "-subj", "/CN=Throwaway Test CA", "-keyout", dir + "/ca.key", "-out", dir + "/ca.pem",
             "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
             "keyUsage=critical,keyCertSign,cRLSign"},
            env));
    TRY(run({"/usr/bin/openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=test server",
             "-keyout", dir + "/server.key", "-out", dir + "/server.csr"},
            env));
    // The extensions are given at signing, since the request made above carries none.
    TRY(run({"/usr/bin/openssl", "x509", "-req", "-days", "2", "-in", dir + "/server.csr", "-CA",
             dir + "/ca.pem", "-CAkey", dir + "/ca.key", "-CAcreateserial", "-extfile",
             dir + "/server.ext", "-out", dir + "/server.pem"},
            env));
    return ca;
}

TestCa::~TestCa() {
    if (!thumbprint_.empty()) {
        auto removed = run(wine_command({"reg", "delete", std::string(root_store_key) + thumbprint_,
                                         "/f"}),
                           program_environment());
        if (!removed)
            ADD_FAILURE() << removed.error().message;
    }
    std::filesystem::remove_all(dir_);
}

error::Result<void> TestCa::trust() {
    trusted_ = true;
    if (platform() != Platform::Windows)
        return {};
    const char* helper = std::getenv("TRELK_TRUST_CA");
    if (!helper)
        return error::fail("TRELK_TRUST_CA names no helper that trusts an authority");
    std::string pem = TRY(read_file(ca_file()));
    auto added = TRY(run(wine_command({helper}), program_environment(), pem));
    // Keeps the first line without its ending: "AB12\r\n" gives "AB12", and output without a line
    // end is kept whole.
    thumbprint_ = added.out.substr(0, added.out.find_first_of("\r\n"));
    if (thumbprint_.empty())
        return error::fail("the trust helper gave no thumbprint");
    return {};
}

std::vector<std::string> TestCa::environment() const {
    if (platform() == Platform::Windows || !trusted_)
        return {};
    return {"SSL_CERT_FILE=" + ca_file()};
}

} // namespace e2e

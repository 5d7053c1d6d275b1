#pragma once

#include "error/error.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// A certificate authority made for one test with the openssl program, the server certificate
// it issued, and the program under test's trust in it: the Linux program reads the authority
// from SSL_CERT_FILE; the Windows one finds it in the current user's Root store of its Wine
// prefix, where a helper program puts it and `reg delete` takes it out again.
class TestCa {
public:
    // `names` is the server certificate's subjectAltName value ("DNS:localhost").
    static error::Result<std::unique_ptr<TestCa>> make(std::string_view names);
    // Withdraws the trust and removes the files.
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    // Makes the program under test trust the authority until the destructor runs.
    error::Result<void> trust();
    // Entries for program_environment() that the trust needs.
    std::vector<std::string> environment() const;

    std::string ca_file() const { return dir_ + "/ca.pem"; }
    std::string certificate_file() const { return dir_ + "/server.pem"; }
    std::string key_file() const { return dir_ + "/server.key"; }

private:
    TestCa() = default;
    std::string dir_;
    bool trusted_ = false;
    std::string thumbprint_; // the Windows store's key for the authority, once trusted
};

} // namespace e2e

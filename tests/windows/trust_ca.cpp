// Adds the certificate authority read from standard input (PEM) to the current user's Root
// store, and writes its SHA-1 thumbprint, the store's key for it, to standard output. Wine's
// certificate verifier then trusts the authority; `reg delete` of the key under
// HKCU\Software\Microsoft\SystemCertificates\Root\Certificates takes it out again.
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int fail(const char* what) {
    std::fprintf(stderr, "trelk-trust-ca: %s failed (error %lu)\n", what, GetLastError());
    return 1;
}

std::string read_standard_input() {
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    return text;
}

} // namespace

int main() {
    std::string pem = read_standard_input();
    DWORD size = 0;
    if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              nullptr, &size, nullptr, nullptr))
        return fail("reading the PEM text");
    std::vector<BYTE> der(size);
    if (!CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              der.data(), &size, nullptr, nullptr))
        return fail("reading the PEM text");

    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                     CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    if (!store)
        return fail("opening the Root store");
    PCCERT_CONTEXT added = nullptr;
    if (!CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), size,
                                          CERT_STORE_ADD_REPLACE_EXISTING, &added))
        return fail("adding the certificate");
    BYTE hash[20];
    DWORD hash_size = sizeof hash;
    if (!CertGetCertificateContextProperty(added, CERT_SHA1_HASH_PROP_ID, hash, &hash_size))
        return fail("reading the thumbprint");
    for (DWORD i = 0; i < hash_size; ++i)
        std::printf("%02X", hash[i]);
    std::printf("\n");
    CertFreeCertificateContext(added);
    CertCloseStore(store, 0);
    return 0;
}

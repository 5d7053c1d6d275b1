// The least that a one-shot call must do, as the floor to measure the program against: libcurl,
// one POST with the program's headers and body, OpenSSL set up for plain HTTP as the program sets
// it up, the answer written to standard output as it arrives, and _exit. It reads nothing of the
// answer and checks nothing.
//
//   floor_client URL METHOD
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <openssl/crypto.h>
#include <unistd.h>

namespace {

std::size_t on_body(char* data, std::size_t, std::size_t size, void*) {
    return ::write(STDOUT_FILENO, data, size) < 0 ? 0 : size;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: floor_client URL METHOD\n", stderr);
        return 2;
    }
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT | OPENSSL_INIT_NO_LOAD_CONFIG |
                            OPENSSL_INIT_NO_ADD_ALL_CIPHERS | OPENSSL_INIT_NO_ADD_ALL_DIGESTS |
                            OPENSSL_INIT_NO_LOAD_CRYPTO_STRINGS,
                        nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    char body[256];
    std::snprintf(body, sizeof body, R"({"jsonrpc":"2.0","id":0,"method":"%s"})", argv[2]);
    curl_slist* headers = curl_slist_append(nullptr, "content-type: application/json");
    headers = curl_slist_append(headers, "accept: application/json");
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, argv[1]);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
    CURLcode code = curl_easy_perform(easy);
    ::_exit(code == CURLE_OK ? 0 : 1);
}

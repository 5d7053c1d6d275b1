#include "text/ascii_case.h"
#include "url/typed_password.h"
#include "url/url.h"

#include "json/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Entry {
    std::string input;
    bool failure = false;
    // Expected components, as the data gives them; unset for failures.
    std::string href, protocol, username, password, hostname, port, pathname, search, hash;
};

// One object of the data: the fields below as strings, others skipped. `base` must be null.
error::Result<std::optional<Entry>> read_entry(json::Reader& reader) {
    Entry entry;
    bool has_base = false;
    const std::pair<std::string_view, std::string Entry::*> fields[] = {
        {"input", &Entry::input},       {"href", &Entry::href},
        {"protocol", &Entry::protocol}, {"username", &Entry::username},
        {"password", &Entry::password}, {"hostname", &Entry::hostname},
        {"port", &Entry::port},         {"pathname", &Entry::pathname},
        {"search", &Entry::search},     {"hash", &Entry::hash},
    };
    for (;;) {
        json::Token key = TRY(reader.next());
        if (key.kind == json::TokenKind::ObjectEnd)
            break;
        std::string name(key.text);
        if (name == "failure")
            entry.failure = true;
        if (name == "base" && TRY(reader.peek()) != json::TokenKind::Null)
            has_base = true;
        auto field = std::ranges::find(fields, name,
                                       &std::pair<std::string_view, std::string Entry::*>::first);
        if (field != std::end(fields) && TRY(reader.peek()) == json::TokenKind::String)
            entry.*(field->second) = std::string(TRY(reader.next()).text);
        else
            TRY(reader.skip_value());
    }
    if (has_base)
        return std::nullopt;
    return entry;
}

// The entries of the data: objects; the strings between them are comments.
error::Result<std::vector<Entry>> read_entries(std::string_view text) {
    std::vector<Entry> out;
    json::Reader reader(text);
    if (TRY(reader.next()).kind != json::TokenKind::ArrayBegin)
        return error::fail("not an array");
    for (;;) {
        json::TokenKind kind = TRY(reader.peek());
        if (kind == json::TokenKind::ArrayEnd)
            break;
        if (kind != json::TokenKind::ObjectBegin) {
            TRY(reader.skip_value());
            continue;
        }
        TRY(reader.next());
        if (auto entry = TRY(read_entry(reader)))
            out.push_back(std::move(*entry));
    }
    return out;
}

// The conformance entries without a base URL, in file order.
const std::vector<Entry>& entries_without_base() {
    static const std::vector<Entry> entries = [] {
        const char* dir = std::getenv("TEST_DATA_DIR");
        std::ifstream file(std::string(dir ? dir : "tests/data") + "/url/urltestdata.json",
                           std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        auto read = read_entries(text.str());
        EXPECT_TRUE(read) << read.error().message;
        return read ? std::move(*read) : std::vector<Entry>();
    }();
    return entries;
}

// The input as the parser sees it (leading and trailing C0 controls and spaces trimmed, tabs
// and newlines removed), lower-cased.
std::string cleaned(std::string_view input) {
    while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20)
        input.remove_prefix(1);
    while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20)
        input.remove_suffix(1);
    std::string out;
    for (char c : input)
        if (c != '\t' && c != '\n' && c != '\r')
            out += text::ascii_lower(c);
    return out;
}

// Selection: base null, and either a success whose protocol is "http:" or "https:", or a
// failure whose cleaned, lower-cased input starts with "http:" or "https:".
bool is_http_entry(const Entry& e) {
    if (!e.failure)
        return e.protocol == "http:" || e.protocol == "https:";
    const std::string input = cleaned(e.input);
    return input.starts_with("http:") || input.starts_with("https:");
}

const std::vector<std::string> descriptions = {
    "relative URL without a base",
    "empty host",
    "invalid port number",
    "invalid IPv4 address",
    "invalid IPv6 address",
    "invalid domain character",
    "invalid international domain name",
};

// An empty string when the entry passes, else what differs.
std::string check(const Entry& e) {
    const auto parsed = url::parse(e.input);
    if (e.failure) {
        if (parsed)
            return "expected failure, got " + parsed->href();
        if (std::ranges::find(descriptions, parsed.error().message) == descriptions.end())
            return "unknown description " + parsed.error().message;
        return parsed.error().causes.empty() ? "" : "failure with causes";
    }
    if (!parsed)
        return "expected " + e.href + ", failed with " + parsed.error().message;
    const url::Url& u = *parsed;
    const std::string port = u.port ? std::to_string(*u.port) : "";
    const std::string search = u.query && !u.query->empty() ? "?" + *u.query : "";
    const std::string hash = u.fragment && !u.fragment->empty() ? "#" + *u.fragment : "";
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {u.href(), e.href},
        {u.scheme + ":", e.protocol},
        {u.username, e.username},
        {u.password, e.password},
        {u.host.value_or(""), e.hostname},
        {port, e.port},
        {u.path, e.pathname},
        {search, e.search},
        {hash, e.hash},
    };
    for (const auto& [got, want] : pairs)
        if (got != want)
            return "got " + got + ", expected " + want + " (href " + u.href() + ")";
    return "";
}

struct Superseded {
    std::string_view input;
    std::string_view href, pathname; // what the standard gives now
};

// Entries of the data that an amendment of the standard has since changed; the data stays as
// published and these are checked against the standard as it is now.
constexpr Superseded superseded[] = {
    // The last space before the query or fragment of an opaque path is percent-encoded, so
    // that the path does not end in a space once they are removed; the data strips them.
    {"non-special:opaque  ?hi", "non-special:opaque %20?hi", "opaque %20"},
    {"non-special:opaque  #hi", "non-special:opaque %20#hi", "opaque %20"},
};

void expect_entries(bool http) {
    int selected = 0;
    std::vector<std::string_view> amended;
    for (Entry e : entries_without_base()) {
        if (is_http_entry(e) != http)
            continue;
        ++selected;
        if (auto it = std::ranges::find(superseded, e.input, &Superseded::input);
            it != std::end(superseded)) {
            e.href = it->href;
            e.pathname = it->pathname;
            amended.push_back(it->input);
        }
        const std::string fault = check(e);
        EXPECT_EQ(fault, "") << "input: " << e.input;
    }
    ASSERT_GT(selected, 0) << "conformance data not found; set TEST_DATA_DIR";
    if (!http) {
        EXPECT_EQ(amended.size(), std::size(superseded)) << "a superseded entry left the data";
    }
}

TEST(UrlConformance, HttpAndHttpsEntriesWithoutBase) {
    expect_entries(true);
}

TEST(UrlConformance, OtherSchemesWithoutBase) {
    expect_entries(false);
}

TEST(UrlParse, FailuresCarryOneDescriptionEach) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"127.0.0.1:9944", "relative URL without a base"},
        {"//example.com/", "relative URL without a base"},
        {"", "relative URL without a base"},
        {"http://", "empty host"},
        {"https://user@/", "empty host"},
        {"http://:80/", "empty host"},
        {"http://h:65536/", "invalid port number"},
        {"http://h:8o/", "invalid port number"},
        {"http://h:99999999999999999999/", "invalid port number"},
        {"http://1.2.3.256/", "invalid IPv4 address"},
        {"http://0x100000000/", "invalid IPv4 address"},
        {"http://1.2.3.4.5/", "invalid IPv4 address"},
        {"http://[::1/", "invalid IPv6 address"},
        {"http://[1:2:3:4:5:6:7:8:9]/", "invalid IPv6 address"},
        {"http://[::1.2.3]/", "invalid IPv6 address"},
        {"http://a b/", "invalid domain character"},
        {"http://a%25b/", "invalid domain character"},
        {"foo://a<b/", "invalid domain character"},
        {"http://xn--/", "invalid international domain name"},
        {"http://a\u200Cb/", "invalid international domain name"},
        {"http://%C2%AD/", "invalid international domain name"},
        {"http://%FF/", "invalid international domain name"},
    };
    for (const auto& [input, message] : cases) {
        const auto parsed = url::parse(input);
        ASSERT_FALSE(parsed) << input << " gave " << parsed->href();
        EXPECT_EQ(parsed.error(), (error::Error{message, {}})) << input;
    }
}

TEST(UrlParse, ProgramLevelForms) {
    const auto with_port = url::parse("localhost:9944");
    ASSERT_TRUE(with_port);
    EXPECT_EQ(with_port->scheme, "localhost");
    EXPECT_FALSE(with_port->host);
    EXPECT_EQ(with_port->path, "9944");

    const auto normalized = url::parse("HTTP://EXAMPLE.com:80/a/../b?q#f");
    ASSERT_TRUE(normalized);
    EXPECT_EQ(normalized->href(), "http://example.com/b?q#f");
    EXPECT_EQ(normalized->href_without_fragment(), "http://example.com/b?q");
    EXPECT_EQ(normalized->path_and_query(), "/b?q");
    EXPECT_EQ(normalized->port, std::nullopt);
    EXPECT_EQ(normalized->port_or_default(), 80);

    const auto full = url::parse("https://us%65r:p@ss@[0:0::1]:9944");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->href(), "https://us%65r:p%40ss@[::1]:9944/");
    EXPECT_EQ(full->username, "us%65r");
    EXPECT_EQ(full->password, "p%40ss");
    EXPECT_EQ(full->host, "[::1]");
    EXPECT_EQ(full->port_or_default(), 9944);
    EXPECT_EQ(full->path_and_query(), "/");

    const auto ftp = url::parse("ftp://h:21/");
    ASSERT_TRUE(ftp);
    EXPECT_EQ(ftp->href(), "ftp://h/");
    EXPECT_TRUE(ftp->special());
    const auto opaque_host = url::parse("foo://h/p");
    ASSERT_TRUE(opaque_host);
    EXPECT_EQ(opaque_host->host, "h");
    EXPECT_FALSE(opaque_host->special());
    EXPECT_EQ(opaque_host->port_or_default(), std::nullopt);
}

std::string repeated(std::string_view part, int times, std::string_view separator = "") {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += (i == 0 ? "" : std::string(separator)) + std::string(part);
    return out;
}

// Domain to ASCII runs with CheckHyphens and VerifyDnsLength off: neither label nor name
// lengths nor hyphen positions refuse a host, while the other rules still do.
TEST(UrlParse, InternationalHostsWithoutDnsLengthOrHyphenChecks) {
    const std::string long_label = "xn--" + repeated("bcher", 11) + "-pxfffffffffff";
    const std::string long_name = repeated("xn--bcher-kva", 20, ".");
    const std::vector<std::pair<std::string, std::string>> accepted = {
        {"http://" + repeated("b\u00fccher", 11) + "/", "http://" + long_label + "/"},
        {"http://" + long_label + "/", "http://" + long_label + "/"},
        {"http://" + repeated("B\u00dcCHER", 11) + ".example/",
         "http://" + long_label + ".example/"},
        {"http://" + repeated("b\u00fccher", 20, ".") + "/", "http://" + long_name + "/"},
        {"http://" + repeated("a", 300) + "/", "http://" + repeated("a", 300) + "/"},
        {"http://-\u00e4/", "http://xn----0fa/"},
        {"http://\u00e4-/", "http://xn----zfa/"},
        {"http://ab--\u00e4/", "http://xn--ab---ooa/"},
    };
    for (const auto& [input, href] : accepted) {
        const auto parsed = url::parse(input);
        ASSERT_TRUE(parsed) << input << ": " << parsed.error().message;
        EXPECT_EQ(parsed->href(), href);
    }
    const std::vector<std::string> refused = {
        "http://a\u200C" + repeated("b", 70) + "/",
        "http://\u0301" + repeated("b", 70) + "/",
        "http://" + repeated("b", 70) + "\ue000/",
        "http://" + repeated("a", 60) + ".xn--a/",
    };
    for (const std::string& input : refused) {
        const auto parsed = url::parse(input);
        ASSERT_FALSE(parsed) << input << " gave " << parsed->href();
        EXPECT_EQ(parsed.error(), (error::Error{"invalid international domain name", {}}));
    }
}

// A space before "?" or "#" in an opaque path would be lost once the query or fragment is
// removed: the last one is encoded, earlier ones and spaces elsewhere stay.
TEST(UrlParse, SpacesInAnOpaquePath) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"sc:a ?x", "sc:a%20?x"},       {"sc:a  #x", "sc:a %20#x"},
        {"sc:a  ?x#y", "sc:a %20?x#y"}, {"sc: ?x", "sc:%20?x"},
        {"sc:a \t?x", "sc:a%20?x"},     {"sc:a b?x", "sc:a b?x"},
        {"sc:a b", "sc:a b"},           {"sc:a  ", "sc:a"},
        {"sc:a ?x ", "sc:a%20?x"},      {"sc:a? x #y", "sc:a?%20x%20#y"},
        {"sc:a# x ", "sc:a#%20x"},      {"sc:a%20?x", "sc:a%20?x"},
    };
    for (const auto& [input, href] : cases) {
        const auto parsed = url::parse(input);
        ASSERT_TRUE(parsed) << input << ": " << parsed.error().message;
        EXPECT_EQ(parsed->href(), href) << input;
        const auto again = url::parse(parsed->href());
        ASSERT_TRUE(again) << href;
        EXPECT_EQ(again->href(), href) << "read back";
    }
}

// What the parser writes, it reads back unchanged.
TEST(UrlParse, HrefParsesToItself) {
    std::vector<std::string> inputs = {"localhost:9944", "web+demo:/.//not-a-host/",
                                       "non-spec:/a/..//b", "http://[::ffff:1.2.3.4]/"};
    for (const Entry& e : entries_without_base())
        if (!e.failure)
            inputs.push_back(e.input);
    for (const std::string& input : inputs) {
        const auto first = url::parse(input);
        if (!first)
            continue;
        const auto second = url::parse(first->href());
        ASSERT_TRUE(second) << input << " -> " << first->href() << ": " << second.error().message;
        EXPECT_EQ(second->href(), first->href()) << input;
    }
}

// `input` with the bytes of its typed password, if it has one, replaced by '*'.
std::string with_password_masked(std::string input) {
    if (auto span = url::typed_password(input))
        input.replace(span->offset, span->size, span->size, '*');
    return input;
}

// The typed password is found exactly when the parsed URL has one, and masking those bytes
// changes the password into as many stars and nothing else.
std::string check_typed_password(std::string_view input) {
    const auto parsed = url::parse(input);
    if (!parsed)
        return "";
    const auto span = url::typed_password(input);
    if (span.has_value() == parsed->password.empty())
        return "password " + parsed->password + (span ? " is empty" : " not found");
    if (!span)
        return "";
    const auto masked = url::parse(with_password_masked(std::string(input)));
    if (!masked)
        return "masked: " + masked.error().message;
    if (masked->password != std::string(span->size, '*'))
        return "masked password " + masked->password;
    url::Url unmasked = *masked;
    unmasked.password = parsed->password;
    return unmasked.href() == parsed->href() ? "" : "masked: " + masked->href();
}

TEST(TypedPassword, FoundWhereTheParserFindsOne) {
    for (const Entry& e : entries_without_base())
        EXPECT_EQ(check_typed_password(e.input), "") << "input: " << e.input;
    const std::string_view cases[] = {
        "http://user:s3cret-pw@127.0.0.1:9944",
        "HTTP:user:pw@host",
        "http:\\\\\\u:pw@host",
        "  \thttps:/\t/u:p\tw@host/  ",
        "h\ttp://u:pw@host",
        "http://u:a@b:c@host:81/x@y?q=1:2@3#f:4@5",
        "http://u@h:x@host/",
        "http://:pw@host/",
        "http://u:p w%40\u00E4%zz@host/",
        "http://u:pw\\@host/",
        "http://u:pw?@host/",
        "foo://u:pw@host/",
        "foo:/u:pw@host/",
    };
    for (std::string_view input : cases)
        EXPECT_EQ(check_typed_password(input), "") << "input: " << input;
}

TEST(TypedPassword, TheTypedBytesNotTheParsedOnes) {
    struct Case {
        std::string_view input;
        std::string_view masked;
    };
    const Case cases[] = {
        {"http://u:p w%40\u00E4@host/", "http://u:********@host/"},
        {"http://u:a@b@host/", "http://u:***@host/"},
        {"http://u:p\tw@host/", "http://u:***@host/"},
        {"http://u:\n\t@host/", "http://u:\n\t@host/"},
        {"http://u:@@host/", "http://u:*@host/"},
        {"http://u:pw@host/?x=y:z@w", "http://u:**@host/?x=y:z@w"},
        {"http://user@host/", "http://user@host/"},
        {"http://user:@host/", "http://user:@host/"},
        {"http://host/a:b@c", "http://host/a:b@c"},
        {"file://u:pw@host/", "file://u:pw@host/"},
        {"mailto:u:pw@host", "mailto:u:pw@host"},
        {"127.0.0.1:9944", "127.0.0.1:9944"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(with_password_masked(std::string(c.input)), c.masked);
}

} // namespace

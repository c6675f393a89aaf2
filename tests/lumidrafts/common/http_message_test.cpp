/*
 * Checks the text side of the HTTP client without any network: splitting an address, building the
 * request, taking the body out of a response and reading the status code. The tables hold the
 * accepted forms next to the malformed ones, which must yield a plain failure.
 */
#include "lumidrafts/common/http_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SplitHttpUrl, SchemeHostPortAndPath) {
    struct Case {
        std::string address;
        std::string scheme, host;
        int port;
        std::string path;
    };
    const Case cases[] = {
        {"example.org/a/b?x=1", "http", "example.org", 80, "/a/b?x=1"},
        {"http://example.org", "http", "example.org", 80, "/"},
        {"https://example.org/v", "https", "example.org", 80, "/v"},
        {"http://host:8080/p", "http", "host", 8080, "/p"},
        {"http://host:abc/p", "http", "host", 0, "/p"},
        {"http://10.0.0.1:81", "http", "10.0.0.1", 81, "/"},
    };
    for (const Case& c : cases) {
        std::string scheme, host, path;
        // Starting from -1 shows that the port is really written, also when the address names
        // none. The default is 80 for https as well, and a port that is not a number gives 0.
        int port = -1;
        ASSERT_TRUE(SplitHttpUrl(c.address, scheme, host, port, path)) << c.address;
        EXPECT_EQ(scheme, c.scheme) << c.address;
        EXPECT_EQ(host, c.host) << c.address;
        EXPECT_EQ(port, c.port) << c.address;
        EXPECT_EQ(path, c.path) << c.address;
    }
    std::string scheme, host, path;
    int port = 0;
    EXPECT_FALSE(SplitHttpUrl("", scheme, host, port, path));
    EXPECT_FALSE(SplitHttpUrl("http://h/" + std::string(1015, 'a'), scheme, host, port, path));
    EXPECT_TRUE(SplitHttpUrl("http://h/" + std::string(1014, 'a'), scheme, host, port, path));
}

TEST(FormatHttpGetRequest, NamesTheHostAloneAndClosesTheConnection) {
    // The path goes in as it stands, "%s" included. Asking for the connection to be closed lets
    // the end of the stream mark the end of the response.
    EXPECT_EQ(FormatHttpGetRequest("/v?q=%s", "host"),
              "GET /v?q=%s HTTP/1.1\r\nCache-Control: no-cache\r\nHost: host\r\nAccept: */*\r\n"
              "Connection: close\r\n\r\n");
}

std::string Parse(std::string response, bool* ok) {
    std::vector<char> data(response.begin(), response.end());
    // The parser gets a writable buffer with a zero byte after the data, and that byte is not part
    // of the length passed to it.
    data.push_back('\0');
    char* body = nullptr;
    size_t length = 0;
    *ok = ParseHttpResponse(response.size(), data.data(), &body, &length);
    // The body is copied while the buffer still exists, and the outputs are used only after a
    // success.
    return *ok ? std::string(body, length) : std::string();
}

// Content-Length is not enforced: 99 is announced, yet the five bytes "hello" are a full body. A
// chunked body needs its closing zero chunk, and trailer lines after that are dropped. In lower
// case the transfer-encoding header is not recognised, so the chunk lines stay in the body.
TEST(ParseHttpResponse, PlainAndChunkedBodies) {
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    struct Case {
        std::string response;
        bool ok;
        std::string body;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\nhello", true, "hello"},
        {"HTTP/1.1 200 OK\n\nbare", true, "bare"},
        {"HTTP/1.1 200 OK\r\n\r\n", true, ""},
        {chunked + "5\r\nhello\r\n7;ext=1\r\n, world\r\n0\r\nTrailer: x\r\n\r\n", true, "hello, world"},
        {chunked + "A\r\n0123456789\r\n0\r\n\r\n", true, "0123456789"},
        {chunked + "0\r\n\r\n", true, ""},
        // The exact bytes, case included.
        {"HTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", true, "3\r\nabc\r\n0\r\n\r\n"},
        {"HTTP/1.1 200 OK\r\nno blank line", false, ""},
        {chunked + "9\r\nhello", false, ""},      // cut inside a chunk
        {chunked + "5\r\nhello", false, ""},      // the line end after the data is missing
        {chunked + "5\r\nhello\r\n", false, ""},  // no last chunk line
        {chunked + "zz\r\nhello\r\n0\r\n\r\n", false, ""},
        {chunked + "80000000\r\nx\r\n0\r\n\r\n", false, ""},  // beyond 32 bits signed
        {chunked + "FFFFFFFFFFFFFFFFF\r\nx\r\n", false, ""},
    };
    for (const Case& c : cases) {
        bool ok = false;
        // Parse fills ok, so the result is compared before the flag is looked at.
        EXPECT_EQ(Parse(c.response, &ok), c.body) << c.response;
        EXPECT_EQ(ok, c.ok) << c.response;
    }
}

TEST(HttpStatusCode, ReadsTheStatusLine) {
    struct Case {
        const char* text;
        int code;
    };
    // The code must have exactly three digits, so 20 and 2000 both give -1, and the version needs
    // its minor number. The reason text may be absent, as with 204.
    const Case cases[] = {{"HTTP/1.1 200 OK\r\n", 200}, {"HTTP/1.0 404 Not Found\r\n", 404},
                          {"HTTP/1.1 204\r\n", 204},    {"HTTP/1.1 20 OK\r\n", -1},
                          {"HTTP/2 200\r\n", -1},       {"garbage", -1},
                          {"HTTP/1.1 2000 OK\r\n", -1}};
    for (const Case& c : cases) EXPECT_EQ(HttpStatusCode(c.text, std::string(c.text).size()), c.code) << c.text;
}

}  // namespace

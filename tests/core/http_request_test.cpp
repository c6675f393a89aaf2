/*
 * Runs http_request::perform against small servers on loopback sockets and checks both ends: the
 * bytes the server received and the callbacks the handler got. test_server answers from its own
 * thread with one canned reply per connection, while stalling_server and a bare listener leave the
 * client waiting until its limit passes. perform returning true and on_done(true) are separate
 * results: a response that began but was refused, stopped or cut short gives true from perform and
 * a single on_done(false).
 */
#include "core/http_request.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_listener.h"

namespace {

// A one-connection-at-a-time HTTP server on 127.0.0.1: for every connection it reads the
// request (head and Content-Length body), keeps it, writes the next canned bytes and closes.
class test_server {
public:
    // The thread starts in the constructor body, when the mutex and the request list that serve()
    // uses already exist. If no listener could be made, no thread runs, and listening() lets the
    // test find out.
    explicit test_server(std::vector<std::string> replies) : replies_(std::move(replies)) {
        listener_ = listen_on_loopback(port_, 8);
        if (listener_ < 0) return;
        thread_ = std::thread([this] { serve(); });
    }
    // The shutdown wakes a thread blocked in accept4, so the join can finish. The descriptor is
    // closed only after the join; before it, the number could be reused while the thread still
    // works with it.
    ~test_server() {
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    bool listening() const { return port_ != 0; }
    // Returns a copy made under the lock, because the server thread may still be adding requests.
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> guard(mutex_);
        return requests_;
    }

private:
    // The number of replies is the number of connections served; with an empty list the thread
    // ends at once.
    void serve() {
        for (const std::string& reply : replies_) {
            int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            std::string request = read_request(c);
            {
                // The request is stored before any byte of the reply goes out. A client that has
                // its response can therefore be sure to find its request in the list, with no
                // further waiting.
                std::lock_guard<std::mutex> guard(mutex_);
                requests_.push_back(request);
            }
            // send may take only part of the bytes, so the loop goes on from there. MSG_NOSIGNAL
            // turns a client that has already closed into an error return; otherwise SIGPIPE could
            // end the test program.
            for (size_t at = 0; at < reply.size();) {
                ssize_t n = send(c, reply.data() + at, reply.size() - at, MSG_NOSIGNAL);
                if (n <= 0) break;
                at += static_cast<size_t>(n);
            }
            shutdown(c, SHUT_WR);
            close(c);
        }
    }

    // Reads until the head and the announced body are complete, or until the client closes. The 4
    // is the length of the blank line that ends the head: with Content-Length 7 the loop needs
    // head_end + 4 + 7 bytes.
    static std::string read_request(int c) {
        std::string bytes;
        size_t head_end = std::string::npos, body_length = 0;
        char buffer[4096];
        while (head_end == std::string::npos || bytes.size() < head_end + 4 + body_length) {
            ssize_t n = recv(c, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            bytes.append(buffer, static_cast<size_t>(n));
            if (head_end == std::string::npos && (head_end = bytes.find("\r\n\r\n")) != std::string::npos) {
                size_t at = bytes.find("\r\nContent-Length: ");
                // 18 is the length of the text searched for, so the number starts right there. A
                // match behind the end of the head would be body text and is ignored.
                if (at != std::string::npos && at < head_end) body_length = std::strtoul(&bytes[at + 18], nullptr, 10);
            }
        }
        return bytes;
    }

    std::vector<std::string> replies_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

// Keeps a list for each kind of callback, so that a second on_status or on_done fails a comparison
// instead of overwriting the first.
struct recording_handler : http_connection_handler {
    bool stop_on_data = false;
    std::vector<std::pair<uint32_t, uint32_t>> statuses;
    std::vector<uint32_t> pieces;
    std::string body;
    std::vector<bool> done;

    bool on_status(uint32_t status, uint32_t length) override {
        statuses.emplace_back(status, length);
        // The base class decides whether to go on; the 404 case relies on its refusal.
        return http_connection_handler::on_status(status, length);
    }
    bool on_data(const char* bytes, uint32_t count) override {
        pieces.push_back(count);
        body.append(bytes, count);
        return !stop_on_data;
    }
    void on_done(bool success) override { done.push_back(success); }
};

// The repeating alphabet makes lost or swapped pieces visible, which a body of one repeated letter
// would hide.
std::string body_of(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

std::string reply(const char* status_line, const std::string& body) {
    return std::string("HTTP/1.1 ") + status_line + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Each chunk is its size in hex, the bytes and a line end; 5000 bytes are announced as "1388". A
// chunk of size 0 ends the body, so the chunks passed in must not be empty.
std::string chunked(const std::vector<std::string>& chunks) {
    std::string s = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    char size[32];
    for (const auto& c : chunks) {
        snprintf(size, sizeof size, "%zx\r\n", c.size());
        s += size + c + "\r\n";
    }
    return s + "0\r\n\r\n";
}

class HttpRequest : public testing::Test {
protected:
    // Keeps a proxy configured in the environment from receiving the loopback requests.
    void SetUp() override { setenv("no_proxy", "127.0.0.1", 1); }
    // The limits outlive a single request, so they are reset here, where it also happens after a
    // failed ASSERT.
    void TearDown() override { set_http_limits_for_testing({}); }
};

// Accepts one connection, writes the given bytes and then says nothing more until the
// client gives up and closes.
class stalling_server {
public:
    explicit stalling_server(std::string head) : head_(std::move(head)) {
        listener_ = listen_on_loopback(port_, 1);
        if (listener_ < 0) return;
        thread_ = std::thread([this] {
            int c = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) return;
            send(c, head_.data(), head_.size(), MSG_NOSIGNAL);
            char buffer[4096];
            // Holds the connection open until the client closes it. Closing it here would look
            // like a body cut short, not like a stall.
            while (recv(c, buffer, sizeof buffer, 0) > 0) {}
            close(c);
        });
    }
    ~stalling_server() {
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    bool listening() const { return port_ != 0; }

private:
    std::string head_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};

// A server that stops sending ends the request once the stall limit passes. Before the
// status nothing came back, so nothing counts as sent; after it the body failed to arrive.
TEST_F(HttpRequest, AStalledServerEndsTheRequest) {
    // Low limits keep the two waits short.
    set_http_limits_for_testing({1, 1, {}});
    {
        SCOPED_TRACE("accepts and never answers");
        uint16_t port = 0;
        int listener = listen_on_loopback(port, 1);  // the kernel accepts; nobody reads or answers
        ASSERT_GE(listener, 0);
        http_request request;
        request.host = "127.0.0.1:" + std::to_string(port);
        recording_handler handler;
        EXPECT_FALSE(request.perform(handler));
        EXPECT_TRUE(handler.statuses.empty());
        EXPECT_EQ(handler.done, std::vector<bool>{false});
        close(listener);
    }
    {
        SCOPED_TRACE("stalls in the body");
        stalling_server server("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + body_of(10));
        ASSERT_TRUE(server.listening());
        http_request request;
        request.host = server.host();
        recording_handler handler;
        // The status line arrived, so perform returns true; only 10 of the 100 announced bytes
        // did, so on_done gets false.
        EXPECT_TRUE(request.perform(handler));
        ASSERT_EQ(handler.statuses.size(), 1u);
        EXPECT_EQ(handler.statuses[0], std::make_pair(200u, 100u));
        EXPECT_EQ(handler.body, body_of(10));
        EXPECT_EQ(handler.done, std::vector<bool>{false});
    }
}

TEST_F(HttpRequest, ResponsesReachTheHandler) {
    const std::string ten_k = body_of(10000);
    struct row {
        const char* what;
        std::string reply;
        bool stop_on_data;
        uint32_t status, length;
        std::string body;
        bool success;
    };
    // A chunked response announces no length and reports 0. A refused 404 delivers no body
    // although its 7 bytes are announced. A handler that stops at the first piece has received
    // exactly 4096 bytes.
    const row rows[] = {
        {"200 with a body", reply("200 OK", ten_k), false, 200, 10000, ten_k, true},
        {"200 with an empty body", reply("200 OK", ""), false, 200, 0, "", true},
        {"404 is refused", reply("404 Not Found", "missing"), false, 404, 7, "", false},
        {"chunked body", chunked({"first ", body_of(5000), "last"}), false, 200, 0, "first " + body_of(5000) + "last",
         true},
        {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" + body_of(50), false,
         200, 100, body_of(50), false},
        {"handler stops the transfer", reply("200 OK", ten_k), true, 200, 10000, ten_k.substr(0, 4096), false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        test_server server({r.reply});
        ASSERT_TRUE(server.listening());
        http_request request;
        request.host = server.host();
        request.path = "/version?build=1";
        recording_handler handler;
        handler.stop_on_data = r.stop_on_data;
        EXPECT_TRUE(request.perform(handler));
        ASSERT_EQ(handler.statuses.size(), 1u);
        EXPECT_EQ(handler.statuses[0], std::make_pair(r.status, r.length));
        // EXPECT_TRUE keeps a mismatch from printing bodies of ten thousand characters.
        EXPECT_TRUE(handler.body == r.body);
        for (uint32_t n : handler.pieces) EXPECT_LE(n, 4096u);
        EXPECT_EQ(handler.done, std::vector<bool>{r.success});
    }
}

TEST_F(HttpRequest, RequestCarriesPathAgentAndBody) {
    struct row {
        int32_t method;
        std::string body;
        bool allow_cache;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    };
    // Line ends on both sides of a header pin the complete line. In the first POST, the blank line
    // directly before the body shows where the head ends; an empty POST still announces a length
    // of 0.
    const row rows[] = {
        {http_method_get,
         "",
         false,
         {"GET /a/b?c=d&e HTTP/1.1\r\n", "\r\nUser-Agent: test agent/1.0\r\n", "\r\nPragma: no-cache\r\n"},
         {"Content-Length", "Content-Type"}},
        {http_method_get, "", true, {"GET /a/b?c=d&e HTTP/1.1\r\n"}, {"no-cache"}},
        {http_method_post,
         "x=1&y=2",
         true,
         {"POST /a/b?c=d&e HTTP/1.1\r\n", "\r\nContent-Length: 7\r\n", "\r\n\r\nx=1&y=2"},
         {"Content-Type", "Expect"}},
        {http_method_post, "", true, {"POST /a/b?c=d&e HTTP/1.1\r\n", "\r\nContent-Length: 0\r\n"}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.expected[0]);
        test_server server({reply("200 OK", "ok")});
        http_request request;
        request.method = r.method;
        request.host = server.host();
        request.path = "/a/b?c=d&e";
        request.user_agent = "test agent/1.0";
        request.allow_cache = r.allow_cache;
        request.body.assign(r.body.begin(), r.body.end());
        recording_handler handler;
        EXPECT_TRUE(request.perform(handler));
        EXPECT_EQ(handler.done, std::vector<bool>{true});
        auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        for (const auto& e : r.expected) EXPECT_NE(requests[0].find(e), std::string::npos) << e << requests[0];
        for (const auto& a : r.absent) EXPECT_EQ(requests[0].find(a), std::string::npos) << a << requests[0];
    }
}

// A redirect is followed to its target; the handler hears only the final response.
TEST_F(HttpRequest, RedirectsAreFollowed) {
    // One reply per connection: the first is closed after the redirect, so the client has to
    // connect again to fetch the target.
    test_server server({"HTTP/1.1 302 Found\r\nLocation: /moved\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                        reply("200 OK", "here")});
    ASSERT_TRUE(server.listening());
    http_request request;
    request.host = server.host();
    request.path = "/old";
    recording_handler handler;
    EXPECT_TRUE(request.perform(handler));
    EXPECT_EQ(handler.body, "here");
    EXPECT_EQ(handler.done, std::vector<bool>{true});
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(requests[1].rfind("GET /moved HTTP/1.1\r\n", 0), 0u) << requests[1];
}

TEST_F(HttpRequest, NothingSentMeansFalseAndOneFailedDone) {
    // A port that was just free: nothing listens there.
    std::string refused_host;
    {
        // The end of this block closes the listener, which leaves a port number that refuses
        // connections.
        test_server closed({});
        refused_host = closed.host();
    }
    test_server server({reply("200 OK", "ok")});
    struct row {
        std::string host, path;
    };
    // Only the first row fails while connecting. The others hold a host or path that must be
    // refused before anything is sent: no host, a user part, a slash in the host, a line break
    // that would start a new header, and a space.
    const row rows[] = {
        {refused_host, "/"},
        {"", "/"},
        {"user@" + server.host(), "/"},
        {server.host() + "/elsewhere", "/"},
        {server.host(), "/a\r\nX-Injected: 1"},
        {server.host(), "/a b"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.host + r.path);
        http_request request;
        request.host = r.host;
        request.path = r.path;
        recording_handler handler;
        EXPECT_FALSE(request.perform(handler));
        EXPECT_TRUE(handler.statuses.empty());
        EXPECT_EQ(handler.done, std::vector<bool>{false});
    }
    // This server was listening during all the rows, so an empty list shows that none of them
    // produced a request.
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace

/*
 * Runs the download worker against small servers on the loopback address and watches what reaches
 * the owner window. A started worker fetches on its own thread and posts one message when done,
 * after which the test reads the outcome from the worker object. A worker that is stopped or
 * destroyed early must post nothing, and its thread must still come to an end. Pumping messages on
 * the test's thread is what lets a completion arrive.
 */
#include "lumidrafts/common/http_get_thread.h"
#include "lumidrafts/common/http_message.h"
#include "lumidrafts/common/registered_messages.h"

#include "loopback_server.h"
#include "notice_window.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// How many threads of this process carry the worker threads' name.
int WorkerThreads() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* e = readdir(tasks)) {
            if (e->d_name[0] == '.') continue;
            // A thread may end between the listing and this open; the name then stays empty and is
            // not counted.
            std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            count += name == CTavixThread::kThreadName;
        }
        closedir(tasks);
    }
    return count;
}

class HttpGetTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_NOTICE_WINDOW(); }

    // Fetches the address and waits for the completion message.
    void Fetch(HTTPGET_THREAD& worker, const std::string& address) {
        // The 1 passed here comes back as wParam, which ties the message to this start.
        ASSERT_TRUE(worker.Start(address, owner.GetSafeHwnd(), WM_THREAD_END, 1, 0)) << address;
        ASSERT_TRUE(PumpUntil([&] { return !owner.got.empty(); })) << address;
        EXPECT_EQ(owner.got.size(), 1u);
        EXPECT_EQ(owner.got[0].wParam, 1u);
        // Without this a second Fetch in the same test would take the old message for its own.
        owner.got.clear();
    }

    NoticeWindow owner{WM_THREAD_END};
};

// Chunk sizes are hexadecimal, so the A announces the ten bytes of " the pool.", and the ";note"
// after a size is to be ignored.
const std::string kChunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "6\r\nphotos\r\n1;note\r\n \r\n4\r\nfrom\r\nA\r\n the pool.\r\n0\r\n\r\n";

// Failures cover a body cut inside its last chunk, a status other than success and a header that
// never ends; in each the body stays empty.
TEST_F(HttpGetTest, RepliesAtOnceOrSplitAcrossReadsGiveTheSameBody) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        bool success;
        std::string body;
    };
    const std::string plain = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    const Case cases[] = {
        {"plain", {plain}, true, "hello"},
        {"chunked at once", {kChunked}, true, "photos from the pool."},
        {"chunked byte by byte", BytePieces(kChunked), true, "photos from the pool."},
        {"a cut chunk", {kChunked.substr(0, kChunked.find("pool"))}, false, ""},
        {"a 404 with a body", {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"}, false, ""},
        {"no blank line", {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n"}, false, ""},
    };
    for (const Case& c : cases) {
        LoopbackServer server(c.pieces);
        ASSERT_TRUE(server.Listening());
        HTTPGET_THREAD worker;
        // The "%s" checks that the address is never used as a format string: the request must
        // carry it unchanged.
        Fetch(worker, server.Address("/home/?lang=en&v=%s"));
        EXPECT_EQ(worker.Succeeded(), c.success) << c.what;
        EXPECT_EQ(worker.GetBody(), c.body) << c.what;
        EXPECT_EQ(server.WaitForRequest(), FormatHttpGetRequest("/home/?lang=en&v=%s", "127.0.0.1")) << c.what;
        EXPECT_TRUE(worker.Finish());
        // Finish also drops the body, so a caller has to read it before.
        EXPECT_EQ(worker.GetBody(), "");
    }
}

TEST_F(HttpGetTest, LargeResponsesArriveWhole) {
    for (size_t total : {size_t{4086}, size_t{4087}, size_t{100000}}) {
        // There is no Content-Length, so only the server's closing of the connection marks the end
        // of the body.
        std::string head = "HTTP/1.1 200 OK\r\n\r\n";
        std::string body(total - head.size(), 'x');
        // The letters sprinkled in at steps of 97 make a lost, repeated or swapped block show up,
        // which a body of equal bytes could hide.
        for (size_t i = 0; i < body.size(); i += 97) body[i] = static_cast<char>('a' + i % 26);
        LoopbackServer server({head + body});
        HTTPGET_THREAD worker;
        Fetch(worker, server.Address(""));
        EXPECT_TRUE(worker.Succeeded()) << total;
        EXPECT_EQ(worker.GetBody(), body) << total;
        EXPECT_EQ(server.WaitForRequest().substr(0, 16), "GET / HTTP/1.1\r\n");
    }
}

TEST_F(HttpGetTest, EachStartResetsTheOutcomeAndAFailedConnectionIsStillReported) {
    LoopbackServer good({"HTTP/1.1 200 OK\r\n\r\nfirst"});
    HTTPGET_THREAD worker;
    Fetch(worker, good.Address("/"));
    ASSERT_TRUE(worker.Succeeded());
    // The same object is started again below, so the handle of the finished thread is given up
    // first.
    ASSERT_TRUE(worker.CloseThreadHandle());
    // Nothing listens on a port just closed.
    uint16_t port = 0;
    // ListenOnLoopback reports the port it got through its argument, and closing the socket at
    // once leaves that port without a listener.
    close(ListenOnLoopback(port));
    Fetch(worker, "127.0.0.1:" + std::to_string(port) + "/");
    EXPECT_FALSE(worker.Succeeded());
    EXPECT_EQ(worker.GetBody(), "");
}

// A bad address is turned down by Start itself, so the caller gets false and no message follows.
TEST_F(HttpGetTest, StartRefusesWhatCannotBeFetched) {
    HTTPGET_THREAD worker;
    for (const char* address : {"", "ftp://127.0.0.1/file", "http://127.0.0.1:0/", "http://127.0.0.1:99999/",
                                "http://127.0.0.1:port/", "http://:81/"})
        EXPECT_FALSE(worker.Start(address, owner.GetSafeHwnd(), WM_THREAD_END, 0, 0)) << address;
    AfxPumpPending();
    EXPECT_TRUE(owner.got.empty());
}

// The worker blocks in recv on a server that never answers: a second start is refused, and
// stopping ends the thread without a message while the object goes at once (what the thread
// still uses is its own, which ASan checks).
TEST_F(HttpGetTest, StoppingAWorkerBlockedInRecvEndsItsThreadAndPostsNothing) {
    LoopbackServer silent({});
    ASSERT_TRUE(silent.Listening());
    // The count is compared with this starting value and not with zero, as other workers may still
    // be winding down.
    const int before = WorkerThreads();
    {
        HTTPGET_THREAD worker;
        ASSERT_TRUE(worker.Start(silent.Address("/wait"), owner.GetSafeHwnd(), WM_THREAD_END, 0, 0));
        // Waiting for the request makes sure that the worker is connected and has sent it before
        // it is stopped.
        EXPECT_EQ(silent.WaitForRequest().substr(0, 20), "GET /wait HTTP/1.1\r\n");
        EXPECT_FALSE(worker.Start(silent.Address("/other"), owner.GetSafeHwnd(), WM_THREAD_END, 0, 0));
        EXPECT_TRUE(worker.Stop());
        EXPECT_FALSE(worker.Succeeded());
    }
    EXPECT_TRUE(silent.WaitForClientClose());
    // The thread may outlive the worker object for a moment, so its end is polled for.
    EXPECT_TRUE(PumpUntil([&] { return WorkerThreads() == before; }));
    // Pumped only after the thread is gone, when no late message can still be on its way.
    AfxPumpPending();
    EXPECT_TRUE(owner.got.empty());
}

// Destroying a worker that still waits stops it the same way.
TEST_F(HttpGetTest, DestroyingARunningWorkerStopsIt) {
    LoopbackServer silent({});
    const int before = WorkerThreads();
    {
        HTTPGET_THREAD worker;
        ASSERT_TRUE(worker.Start(silent.Address("/"), owner.GetSafeHwnd(), WM_THREAD_END, 0, 0));
        // Without this wait the worker might be destroyed before it has connected, which would
        // test another path.
        silent.WaitForRequest();
    }
    EXPECT_TRUE(silent.WaitForClientClose());
    EXPECT_TRUE(PumpUntil([&] { return WorkerThreads() == before; }));
    AfxPumpPending();
    EXPECT_TRUE(owner.got.empty());
}

}  // namespace

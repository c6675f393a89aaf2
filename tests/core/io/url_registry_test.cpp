/*
 * Exercises url_registry with one file protocol registered: blocking reads, mapping to a local
 * path, asynchronous reads and the malloc variant. The fixture's ui_queue receives what the file
 * system posts, and the test thread drains it through pump, so the main half of an asynchronous
 * read runs only inside run_until. read_calls logs both callbacks and raises a flag when it is
 * destroyed.
 */
#include "core/io/url_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/io/default_file_system.h"
#include "support/temp_dir.h"
#include "ui_pump.h"

namespace {

// Null data is logged as "null", which keeps a failed read apart from an empty one. The log and
// the flag belong to the test, because the callback object is gone by the time they are checked.
struct read_calls : read_file_callback {
    std::vector<std::string>* calls;
    bool* deleted;
    read_calls(std::vector<std::string>* c, bool* d) : calls(c), deleted(d) {}
    ~read_calls() override { *deleted = true; }
    void async_file_read(substring, const char* data, uint64_t size) override {
        calls->push_back(data ? "async:" + std::string(data, size) : "async:null");
    }
    void file_read(substring, const char* data, uint64_t size) override {
        calls->push_back(data ? "main:" + std::string(data, size) : "main:null");
    }
};

// Members are destroyed in reverse order, so pump detaches itself from ui_queue while the queue
// still exists.
struct UrlRegistry : ::testing::Test {
    support::temp_dir dir;
    work_queue ui_queue;
    ui_pump pump{&ui_queue};
    std::unique_ptr<default_file_system> fs = std::make_unique<default_file_system>(&ui_queue, 1);
    void SetUp() override { url_registry::register_protocol(new file_protocol(fs.get())); }
    void TearDown() override {
        url_registry::clear();  // before the file system the protocol holds
        fs.reset();
    }
};

TEST_F(UrlRegistry, FileUrlsReadThroughTheFileProtocol) {
    std::string file = dir / "a.txt";
    support::temp_dir::write(file, "text");
    inline_buffer out;
    EXPECT_TRUE(url_registry::read("file://" + file, out, 100));
    EXPECT_EQ(out.str(), "text");
    // The file holds 4 bytes, so a limit of 3 fails the read instead of cutting the text short.
    EXPECT_FALSE(url_registry::read("file://" + file, out, 3));

    inline_buffer local;
    EXPECT_TRUE(url_registry::to_local_path("file://" + file, local));
    EXPECT_EQ(local.str(), file);

    std::vector<std::string> calls;
    bool deleted = false;
    url_registry::read_async("file://" + file, new read_calls(&calls, &deleted), 100);
    // Waiting for the deletion rather than for a call also proves that the callback is released
    // after its last use.
    ASSERT_TRUE(pump.run_until([&] { return deleted; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"async:text", "main:text"}));
}

TEST_F(UrlRegistry, UnknownPrefixFailsAtOnce) {
    std::string file = dir / "a.txt";
    support::temp_dir::write(file, "text");
    for (std::string url : std::vector<std::string>{"FILE://" + file, "res://Packages/x", ""}) {
        SCOPED_TRACE(url);
        inline_buffer out;
        EXPECT_FALSE(url_registry::read(url, out, 100));
        EXPECT_FALSE(url_registry::to_local_path(url, out));
        std::vector<std::string> calls;
        bool deleted = false;
        url_registry::read_async(url, new read_calls(&calls, &deleted), 100);
        EXPECT_TRUE(deleted);  // before read_async returned, on this thread
        EXPECT_EQ(calls, (std::vector<std::string>{"async:null", "main:null"}));
    }
}

TEST_F(UrlRegistry, MallocReadIsBoundedBy16MiB) {
    // 16 MiB is 16 * 1024 * 1024 = 16777216 bytes: a file of exactly that size is read, one byte
    // more is refused.
    std::string at_limit = dir / "at", past_limit = dir / "past";
    support::temp_dir::write(at_limit, std::string(16777216, 'a'));
    support::temp_dir::write(past_limit, std::string(16777217, 'b'));
    void* data = nullptr;
    uint64_t size = 0;
    ASSERT_TRUE(read_url_to_malloc(("file://" + at_limit).c_str(), data, size));
    EXPECT_EQ(size, 16777216u);
    EXPECT_EQ(static_cast<char*>(data)[size - 1], 'a');
    std::free(data);
    // Cleared so that the check after the failing call cannot see the pointer just freed.
    data = nullptr;
    EXPECT_FALSE(read_url_to_malloc(("file://" + past_limit).c_str(), data, size));
    EXPECT_EQ(data, nullptr);
}

}  // namespace

/*
 * Round-trips cache records through a folder_resources rooted in a temporary directory, then
 * checks the stored bytes and which altered records are refused. The fixture's read defaults to
 * the same version word and source values that the tests write with, so a test spells out only the
 * argument it wants to differ. Stored files are altered directly with temp_dir's read and write,
 * bypassing the record code. The last test leaves records aside and checks which paths
 * folder_resources accepts.
 */
#include "vantrel/text/lexer/cache_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

#include "support/temp_dir.h"
#include "vantrel/text/lexer/resource_access.h"

namespace {

constexpr uint32_t version = 0xA7FC43C0;
constexpr uint64_t size_check = 1234, time_check = 0x01D0000012345678;
const char* const path = "Cache/Demo/Demo.tmLanguage.cache";

struct CacheRecord : ::testing::Test {
    bool read(inline_buffer& out, uint32_t v = version, uint64_t a = size_check, uint64_t b = time_check,
              uint64_t limit = cache_read_limit) {
        return read_cache_record(resources, path, v, a, b, out, limit);
    }
    std::string file() const { return dir / path; }

    // Must stay declared before resources, which is built from its path; members are initialised
    // in declaration order.
    support::temp_dir dir;
    folder_resources resources{dir.path()};
};

// The fixed seed gives the same bytes on each run. Random bytes hardly compress, so they exercise
// the opposite case to a long run of one letter.
std::string noise(size_t n) {
    std::mt19937 random(7);
    std::string s(n, '\0');
    for (char& c : s) c = char(random());
    return s;
}

TEST_F(CacheRecord, PayloadsReadBack) {
    // All four go to the same path, so from the second on each write also replaces an existing
    // record.
    const std::string payloads[] = {"", "abc", std::string(1 << 20, 'x'), noise(100000)};
    for (const std::string& payload : payloads) {
        ASSERT_TRUE(write_cache_record(resources, path, version, size_check, time_check, payload));
        inline_buffer out;
        ASSERT_TRUE(read(out)) << payload.size();
        EXPECT_EQ(out.str(), payload);
    }
    // No temporary file is left beside the record.
    size_t entries = 0;
    // A directory entry's path is not empty, so this adds one per entry and counts whatever lies
    // in the folder.
    for (auto& e : std::filesystem::directory_iterator(dir / "Cache/Demo")) entries += !e.path().empty();
    EXPECT_EQ(entries, 1u);
}

TEST_F(CacheRecord, HeaderLayout) {
    ASSERT_TRUE(write_cache_record(resources, path, version, size_check, time_check, "payload"));
    const std::string bytes = support::temp_dir::read(file());
    ASSERT_GE(bytes.size(), 32u);
    // Copies the bytes out in the machine's own byte order and needs no alignment at the offset.
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u64 = [&](size_t at) {
        uint64_t v;
        std::memcpy(&v, bytes.data() + at, 8);
        return v;
    };
    EXPECT_EQ(u32(0), version);
    EXPECT_EQ(u32(4), 0u);
    EXPECT_EQ(u64(8), size_check);
    EXPECT_EQ(u64(16), time_check);
    // "payload" has 7 bytes, so this word is the length before compression, while the next one is
    // the length of what follows the 32-byte header.
    EXPECT_EQ(u32(24), 7u);
    EXPECT_EQ(u32(28), bytes.size() - 32);
    EXPECT_EQ(uint8_t(bytes[32]), 0x78);  // a zlib stream
}

TEST_F(CacheRecord, RefusedRecords) {
    const std::string good_payload = "some payload that the test expects to see back";
    // The defaults describe a read that matches the write. With no damage function the file stays
    // intact and just the read arguments differ.
    struct refusal {
        const char* what;
        std::function<void(std::string&)> damage;
        uint32_t version = ::version;
        uint64_t a = size_check, b = time_check;
        bool emptied = false;  // header passed, inflating failed
    };
    auto set_u32 = [](std::string& s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); };
    // Initialisers are positional, so a case that sets emptied must repeat the version and both
    // source values. Offsets follow the header layout: 24 is the payload length, and 34 lies in
    // the stream, past its two-byte zlib header. The good payload has 46 bytes, so the two near
    // misses claim 47 and 45.
    const refusal cases[] = {
        {"other version word", nullptr, 0x13E96221},
        {"source touched", nullptr, ::version, size_check, time_check + 1},
        {"source resized", nullptr, ::version, size_check + 1},
        {"reserved byte 4", [](std::string& s) { s[4] = 1; }},
        {"reserved byte 7", [](std::string& s) { s[7] = char(0x80); }},
        {"one byte more", [](std::string& s) { s += '\0'; }},
        {"one byte less", [](std::string& s) { s.pop_back(); }},
        {"header cut", [](std::string& s) { s.resize(31); }},
        {"empty file", [](std::string& s) { s.clear(); }},
        {"payload length too large to be true", [&](std::string& s) { set_u32(s, 24, 0xFFFFFFF0); }},
        {"payload length one more", [&](std::string& s) { set_u32(s, 24, uint32_t(good_payload.size() + 1)); },
         ::version, size_check, time_check, true},
        {"payload length one less", [&](std::string& s) { set_u32(s, 24, uint32_t(good_payload.size() - 1)); },
         ::version, size_check, time_check, true},
        {"stream damaged", [](std::string& s) { s[34] ^= 0x55; }, ::version, size_check, time_check, true},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case keeps one case's damage out of the next.
        ASSERT_TRUE(write_cache_record(resources, path, version, size_check, time_check, good_payload));
        if (c.damage) {
            std::string bytes = support::temp_dir::read(file());
            c.damage(bytes);
            support::temp_dir::write(file(), bytes);
        }
        inline_buffer out;
        // A marker in the output buffer shows how far a refused read got: it survives when the
        // header or file size is rejected, and is gone once inflating has started and failed.
        out.resize(3);
        std::memcpy(out.data(), "old", 3);
        EXPECT_FALSE(read(out, c.version, c.a, c.b));
        EXPECT_EQ(out.str(), c.emptied ? "" : "old");
    }
}

TEST_F(CacheRecord, MissingOrOverTheLimit) {
    inline_buffer out;
    EXPECT_FALSE(read(out));
    ASSERT_TRUE(write_cache_record(resources, path, version, size_check, time_check, "abc"));
    // The payload is only 3 bytes, yet 16 is too little: the limit applies to the stored file,
    // whose header alone takes 32.
    EXPECT_FALSE(read(out, version, size_check, time_check, 16));
    EXPECT_TRUE(read(out, version, size_check, time_check, 64));
}

TEST(FolderResources, StaysInsideItsFolder) {
    support::temp_dir dir;
    // Lies beside the root folder, so "../outside" would reach it if parent steps were followed.
    // Its content is read again below to show that no write got through.
    support::temp_dir::write(dir / "outside", "secret");
    std::filesystem::create_directories(dir / "root/Packages");
    folder_resources resources(dir / "root");
    // Covers parent steps at the start and further in, an absolute path, an empty component, a dot
    // component, an empty path and a trailing slash.
    const char* refused[] = {"../outside", "Packages/../../outside", "/etc/passwd", "Packages//x", "./x", "",
                             "Packages/"};
    for (const char* p : refused) {
        inline_buffer out;
        file_info info;
        EXPECT_FALSE(resources.read_resource(p, out, 100)) << p;
        EXPECT_FALSE(resources.stat_resource(p, info)) << p;
        EXPECT_FALSE(resources.write_resource(p, "x", 2)) << p;
        EXPECT_FALSE(resources.create_dir(p, true)) << p;
    }
    // The explicit length of 12 keeps the NUL inside the string; without it the path would end at
    // "Packages/a" and the case would test nothing.
    EXPECT_FALSE(resources.write_resource(std::string("Packages/a\0b", 12), "x", 2));
    EXPECT_EQ(support::temp_dir::read(dir / "outside"), "secret");

    EXPECT_TRUE(resources.create_dir("Cache/a/b", true));
    // Repeated on purpose: a directory that already exists counts as success.
    EXPECT_TRUE(resources.create_dir("Cache/a/b", true));
    EXPECT_TRUE(resources.write_resource("Cache/a/b/c.cache", "data", 2));
    file_info info;
    ASSERT_TRUE(resources.stat_resource("Cache/a/b/c.cache", info));
    EXPECT_EQ(info.size, 4);
    EXPECT_GT(info.modification_time, 0);
    EXPECT_EQ(info.path, substring("Cache/a/b/c.cache"));
}

}  // namespace

#include "update/pack.h"

#include <gtest/gtest.h>

#include <cstring>

#include "update/digest.h"

namespace {

void put_u32(std::string& a, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) a[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(Pack, OneFileArchiveHasTheDocumentedBytes) {
    pack_archive a = pack_new();
    ASSERT_TRUE(pack_add(a, "a", "xyz", 3, 5));
    ASSERT_EQ(a.size(), 143u);
    std::string expected("PACK\x0f\0\0\0\x80\0\0\0xyz", 15);
    expected += std::string("\x0c\0\0\0\x03\0\0\0\x05\0\0\0a", 13);
    expected += std::string(115, '\0');
    EXPECT_EQ(a, expected);
    EXPECT_TRUE(pack_validate(a));
}

TEST(Pack, AddKeepsDataInOrderAndFindsTheFirstOfARepeatedName) {
    pack_archive a;  // absent archive: the first add starts one
    ASSERT_TRUE(pack_add(a, "dir/one", "11", 2, 0));
    ASSERT_TRUE(pack_add(a, "two", "2222", 4, 7));
    ASSERT_TRUE(pack_add(a, "dir/one", "333", 3, 9));
    EXPECT_TRUE(pack_validate(a));
    pack_entry e;
    ASSERT_TRUE(pack_find(a, "dir/one", e));
    EXPECT_EQ(std::string(e.data, e.length), "11");
    ASSERT_TRUE(pack_find(a, "two", e));
    EXPECT_EQ(std::string(e.data, e.length), "2222");
    EXPECT_EQ(e.flags, 7u);
    EXPECT_FALSE(pack_find(a, "Two", e));
    EXPECT_FALSE(pack_find(a, "dir", e));
}

TEST(Pack, NamesOfMoreThan115BytesAreRefused) {
    pack_archive a = pack_new();
    EXPECT_TRUE(pack_add(a, std::string(115, 'n'), "x", 1, 0));
    const pack_archive before = a;
    EXPECT_FALSE(pack_add(a, std::string(116, 'n'), "x", 1, 0));
    EXPECT_EQ(a, before);
}

TEST(Pack, ValidateTable) {
    pack_archive good = pack_new();
    pack_add(good, "f", "abcd", 4, 0);
    struct {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"empty directory", pack_new(), true},
        {"one file", good, true},
        {"11 bytes", pack_new().substr(0, 11), false},
        {"wrong magic", "PACX" + pack_new().substr(4), false},
        {"directory size 100",
         [] {
             std::string a = pack_new() + std::string(100, '\0');
             put_u32(a, 8, 100);
             return a;
         }(),
         false},
        {"one byte short", good.substr(0, good.size() - 1), false},
        {"one byte extra", good + "x", false},
        {"entry past the end by one",
         [&] {
             std::string a = good;
             put_u32(a, 12 + 4 + 4, uint32_t(a.size() - 12 + 1));  // entry length
             return a;
         }(),
         false},
        {"entry ending at the end",
         [&] {
             std::string a = good;
             put_u32(a, 12 + 4 + 4, uint32_t(a.size() - 12));
             return a;
         }(),
         true},
        {"offset near 4 GiB",
         [&] {
             std::string a = good;
             put_u32(a, 12 + 4, 0xffffffffu);
             return a;
         }(),
         false},
    };
    for (const auto& c : cases) EXPECT_EQ(pack_validate(c.bytes), c.ok) << c.what;
}

TEST(Pack, IdentityJoinsNamesAndDigests) {
    EXPECT_EQ(pack_identity(pack_new()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(pack_identity(pack_archive()), pack_identity(pack_new()));
    pack_archive a;
    pack_add(a, "x", "1", 1, 3);
    pack_add(a, "y", "", 0, 0);
    EXPECT_EQ(pack_identity(a), sha256_hex("x" + sha256_hex("1") + "y" + sha256_hex("")));
}

}  // namespace

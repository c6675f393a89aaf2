#include "core/shared_mapping.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/process.h"

namespace {

std::string mapping_name(const char* tag) { return "core_test_" + std::to_string(getpid()) + "_" + tag; }

// A block made the plain way, as another program (or an earlier run) might have left it.
void make_block(const std::string& name, mode_t mode, const char* content) {
    std::string object = "/" + name;
    int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
    ASSERT_GE(fd, 0);
    fchmod(fd, mode);
    ASSERT_EQ(write(fd, content, std::strlen(content)), static_cast<ssize_t>(std::strlen(content)));
    close(fd);
}

TEST(SharedMapping, CreatedBlockIsPrivateZeroFilledAndSeenByOpeners) {
    const std::string name = mapping_name("block");
    shared_mapping created;
    ASSERT_TRUE(created.create(name.c_str(), 8192));
    struct stat st;
    ASSERT_EQ(fstat(created.handle, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 8192);
    auto* bytes = static_cast<unsigned char*>(created.view);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[8191], 0);

    std::memcpy(bytes + 4000, "shared", 6);
    shared_mapping opened;
    ASSERT_TRUE(opened.open(name.c_str(), 4096 + 10));
    EXPECT_EQ(opened.handle, -1);
    EXPECT_EQ(std::memcmp(static_cast<char*>(opened.view) + 4000, "shared", 6), 0);

    shared_mapping too_long;
    EXPECT_FALSE(too_long.open(name.c_str(), 8193));
    EXPECT_EQ(too_long.view, nullptr);

    // Closing the creator removes the name; the opener's view stays usable.
    created.close();
    EXPECT_EQ(created.view, nullptr);
    EXPECT_FALSE(shared_mapping().open(name.c_str(), 16));
    EXPECT_EQ(std::memcmp(static_cast<char*>(opened.view) + 4000, "shared", 6), 0);
    opened.close();
}

TEST(SharedMapping, RemovedNameKeepsTheBlockForThoseWhoHaveItOpen) {
    const std::string name = mapping_name("removed");
    shared_mapping created, opened;
    ASSERT_TRUE(created.create(name.c_str(), 4096));
    ASSERT_TRUE(opened.open(name.c_str(), 4096));
    created.remove_name();
    EXPECT_FALSE(shared_mapping().open(name.c_str(), 16));
    std::memcpy(created.view, "still", 5);
    EXPECT_EQ(std::memcmp(opened.view, "still", 5), 0);
    // A new block under the freed name is not removed by the old creator's close.
    shared_mapping next;
    ASSERT_TRUE(next.create(name.c_str(), 4096));
    created.close();
    shared_mapping again;
    EXPECT_TRUE(again.open(name.c_str(), 16));
    again.close();
    next.close();
    opened.close();
}

TEST(SharedMapping, OpenRefusesBlocksOtherUsersCouldReach) {
    const std::string name = mapping_name("open_to_all");
    make_block(name, 0644, "0123456789abcdef");
    shared_mapping opened;
    EXPECT_FALSE(opened.open(name.c_str(), 16));
    shm_unlink(("/" + name).c_str());
}

TEST(SharedMapping, CreateReplacesBlockLeftBehindUnderTheName) {
    const std::string name = mapping_name("stale");
    make_block(name, 0644, "left over bytes!");
    shared_mapping created;
    ASSERT_TRUE(created.create(name.c_str(), 16));
    EXPECT_EQ(static_cast<char*>(created.view)[0], 0);
    struct stat st;
    ASSERT_EQ(fstat(created.handle, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    created.close();
}

// The name belongs to its creator for as long as the creator has the block open: a second
// create fails and leaves the block alone. Once the creator has closed it, the name is free.
TEST(SharedMapping, ALiveNameCannotBeCreatedAgain) {
    const std::string name = mapping_name("live");
    shared_mapping first;
    ASSERT_TRUE(first.create(name.c_str(), 64));
    std::memcpy(first.view, "mine", 4);
    shared_mapping second;
    EXPECT_FALSE(second.create(name.c_str(), 64));
    EXPECT_EQ(second.view, nullptr);
    EXPECT_EQ(second.handle, -1);
    shared_mapping peer;
    ASSERT_TRUE(peer.open(name.c_str(), 64));
    EXPECT_EQ(std::memcmp(peer.view, "mine", 4), 0);
    peer.close();
    first.close();
    EXPECT_TRUE(second.create(name.c_str(), 64));
    second.close();
}

// A creator that ended without closing leaves its block under the name; the next create
// removes it and makes a fresh one.
TEST(SharedMapping, ABlockOfAnEndedCreatorIsMadeAnew) {
    const std::string name = mapping_name("ended");
    const char* argv[] = {CORE_TEST_CHILD, "create", name.c_str()};
    uint32_t pid = spawn_process(CORE_TEST_CHILD, 3, argv);
    ASSERT_NE(pid, 0u);
    ASSERT_EQ(wait_for_process(pid, 60000), process_ended);
    shared_mapping left;
    ASSERT_TRUE(left.open(name.c_str(), 64));  // the child made it and left it behind
    std::memcpy(left.view, "old", 3);
    shared_mapping created;
    ASSERT_TRUE(created.create(name.c_str(), 64));
    EXPECT_EQ(static_cast<char*>(created.view)[0], 0);
    EXPECT_EQ(std::memcmp(left.view, "old", 3), 0);  // the old block, no longer named
    left.close();
    created.close();
    EXPECT_FALSE(shared_mapping().open(name.c_str(), 16));
}

TEST(SharedMapping, BadNamesAndSizesFail) {
    const std::string missing = mapping_name("missing");
    const struct {
        const char* name;
        uint32_t size;
    } rows[] = {{"", 16}, {"a/b", 16}, {nullptr, 16}, {missing.c_str(), 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name ? r.name : "null");
        shared_mapping m;
        EXPECT_FALSE(m.create(r.name, r.size));
        EXPECT_EQ(m.view, nullptr);
        EXPECT_EQ(m.handle, -1);
    }
    EXPECT_FALSE(shared_mapping().open(missing.c_str(), 16));
}

}  // namespace

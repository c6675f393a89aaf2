/*
 * Checks which names count as one plain path component and which folders must not go to the trash.
 * The guard test runs in a child process, where it builds a throwaway home and XDG tree, points
 * the environment at it and only then calls the guard. It asks the predicate first and then the
 * trashing call, so that both are seen to obey the same rules.
 */
#include "lumidrafts/common/folder_guard.h"

#include "lumidrafts/common/file_util.h"
#include "support/child_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

// The last case passes its length of 3, so the string really holds a zero byte; built from the
// bare literal it would be just "a", which is valid.
TEST(IsValidItemName, RefusesPathsAndDotNames) {
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {
        {"album", true},
        {"a..b", true},
        {".hidden", true},
        {"back\\slash", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"/", false},
        {"../up", false},
        {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidItemName(c.name), c.valid) << '"' << c.name << '"';
}

// The desktop libraries keep what they first read of the environment, so the folders are set
// in a fresh process before anything asks GLib.
TEST(FolderGuard, RefusesTheUsersAndTheSystemsFoldersAndTrashesOthers) {
    if (support::run_test_in_child()) return;
    support::temp_dir dir;
    const std::string home = dir / "home";
    ASSERT_TRUE(CreateFolderPath(home + "/Pics"));
    ASSERT_TRUE(CreateFolderPath(home + "/album/inner"));
    ASSERT_TRUE(CreateFolderPath(dir / "config"));
    ASSERT_TRUE(CreateFolderPath(dir / "data"));
    // GLib learns the pictures folder from this file, which makes home/Pics a user folder while
    // its sibling album stays an ordinary one.
    support::temp_dir::write(dir / "config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pics\"\n");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    // The cache folder is named but not created here, so its refusal below cannot depend on it
    // existing.
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    ASSERT_EQ(symlink(home.c_str(), (dir / "to-home").c_str()), 0);

    const std::string refused[] = {
        "/",
        "/usr",
        "/usr/",
        "/etc",
        "/proc",
        "/tmp",
        home,
        home + "/",
        home + "/album/..",
        dir / "to-home",
        dir.path(),  // holds the home folder
        home + "/Pics",
        dir / "config",
        dir / "data",
        dir / "cache",
        "",
        "relative/album",
    };
    for (const std::string& f : refused) EXPECT_TRUE(IsFolderDeletionRefused(f)) << f;
    EXPECT_FALSE(IsFolderDeletionRefused(home + "/album"));
    EXPECT_FALSE(IsFolderDeletionRefused(home + "/album/inner"));
    // The guard covers the configuration folder itself and not what lies below it.
    EXPECT_FALSE(IsFolderDeletionRefused(dir / "config/lumidrafts"));

    EXPECT_FALSE(RecycleFolder(home, nullptr));
    EXPECT_TRUE(FolderExists(home));
    EXPECT_FALSE(RecycleFolder(home + "/Pics", nullptr));
    EXPECT_TRUE(FolderExists(home + "/Pics"));

    EXPECT_TRUE(RecycleFolder(home + "/album", nullptr));
    EXPECT_FALSE(FolderExists(home + "/album"));
    // The desktop trash lives under XDG_DATA_HOME, so the album arrives there with its inner
    // folder.
    EXPECT_TRUE(FolderExists(dir / "data/Trash/files/album/inner"));
    EXPECT_FALSE(RecycleFolder(home + "/album", nullptr)) << "already gone";
}

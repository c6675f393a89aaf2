/*
 * Checks how the data, module and per-user folders follow from environment variables, and how a
 * full path is shortened for display. Tests that set variables hand themselves to a child process
 * first: the parent returns at once and only the child reaches the setenv calls.
 */
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/shell_folders.h"

#include "support/child_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

// These run in a fresh process: the desktop libraries keep what they first read of the environment.
TEST(AppDataFolder, OverrideWins) {
    if (support::run_test_in_child()) return;
    support::temp_dir dir;
    std::string data = dir / "data";
    setenv(kDataFolderEnv, data.c_str(), 1);
    EXPECT_EQ(GetAppDataFolder(), data);
}

TEST(AppDataFolder, ConfigFolderJoinedWithProgramName) {
    if (support::run_test_in_child()) return;
    support::temp_dir dir;
    std::string config = dir.path();
    // An inherited override would win over the config folder, so it has to go before
    // XDG_CONFIG_HOME can decide the result.
    unsetenv(kDataFolderEnv);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(GetAppDataFolder(), config + "/lumidrafts_common_tests");
    // An empty variable counts as unset, so the lookup falls back to .config under HOME.
    setenv("XDG_CONFIG_HOME", "", 1);
    setenv("HOME", config.c_str(), 1);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_APPDATA), config + "/.config");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), config + "/.local/share");
    setenv("XDG_DATA_HOME", (config + "/data").c_str(), 1);
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), config + "/data");
    setenv("XDG_DATA_HOME", "relative", 1);  // the XDG rules ignore relative folders
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_LOCAL_APPDATA), config + "/.local/share");
}

TEST(ModulePath, NamesThisProgram) {
    EXPECT_EQ(GetModulePath(), GetModuleFolder() + "/lumidrafts_common_tests");
    EXPECT_FALSE(GetModuleFolderW().empty());
    EXPECT_EQ(GetSpecialFolderPath(12345), "");
}

TEST(FriendlyPath, ReplacesDocumentsAndDesktopWithPoolTexts) {
    if (support::run_test_in_child()) return;
    support::temp_dir dir;
    std::string home = dir.path();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    std::filesystem::create_directories(home + "/.config");
    // Written before the first folder lookup, since a later change might not be read again.
    support::temp_dir::write(home + "/.config/user-dirs.dirs",
                             "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
    CMessagePool::GetInstance(true)->SetText("shortcut.desktop", "Desktop");
    EXPECT_EQ(GetFriendlyPath(home + "/Docs/a.jpg"), "내문서/a.jpg");
    EXPECT_EQ(GetFriendlyPath(home + "/Desk/b/c.jpg"), "Desktop/b/c.jpg");
    // Docs2 starts with the same letters as Docs, so a bare prefix match would shorten it; the
    // match has to end at a folder boundary.
    EXPECT_EQ(GetFriendlyPath(home + "/Docs2/a.jpg"), home + "/Docs2/a.jpg");
    // The file above names no pictures folder, and the result is then the home folder itself.
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_MYPICTURES), home);
    CCleanUp::DeleteAll();
}

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/message_pool.h"
#include "lumidrafts/common/shell_folders.h"

#include "lumidrafts/common/fresh_process.h"
#include "lumidrafts/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(AppDataFolder, OverrideWins) {
    TempDir dir;
    std::string data = dir / "data";
    IN_FRESH_PROCESS({
        setenv(kDataFolderEnv, data.c_str(), 1);
        if (GetAppDataFolder() != data) exit(2);
    });
}

TEST(AppDataFolder, ConfigFolderJoinedWithProgramName) {
    TempDir dir;
    std::string config = dir.path();
    IN_FRESH_PROCESS({
        unsetenv(kDataFolderEnv);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        if (GetAppDataFolder() != config + "/lumidrafts_common_tests") exit(2);
        setenv("XDG_CONFIG_HOME", "", 1);
        setenv("HOME", config.c_str(), 1);
        if (GetSpecialFolderPath(CSIDL_APPDATA) != config + "/.config") exit(3);
    });
}

TEST(ModulePath, NamesThisProgram) {
    EXPECT_EQ(GetModulePath(), GetModuleFolder() + "/lumidrafts_common_tests");
    EXPECT_FALSE(GetModuleFolderW().empty());
    EXPECT_EQ(GetSpecialFolderPath(12345), "");
}

TEST(FriendlyPath, ReplacesDocumentsAndDesktopWithPoolTexts) {
    TempDir dir;
    std::string home = dir.path();
    IN_FRESH_PROCESS({
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        std::filesystem::create_directories(home + "/.config");
        WriteFile(home + "/.config/user-dirs.dirs",
                  "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n");
        CMessagePool::GetInstance(true)->SetText("shortcut.desktop", "Desktop");
        if (GetFriendlyPath(home + "/Docs/a.jpg") != "내문서/a.jpg") exit(2);
        if (GetFriendlyPath(home + "/Desk/b/c.jpg") != "Desktop/b/c.jpg") exit(3);
        if (GetFriendlyPath(home + "/Docs2/a.jpg") != home + "/Docs2/a.jpg") exit(4);
        if (GetSpecialFolderPath(CSIDL_MYPICTURES) != home) exit(5);
        CCleanUp::DeleteAll();
    });
}

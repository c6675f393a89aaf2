#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/shell_util.h"

#include "lumidrafts/common/fresh_process.h"
#include "lumidrafts/common/temp_dir.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

// Points the desktop's per-user folders into the temporary folder.
void UseHome(const std::string& home) {
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (home + "/sysdata").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (home + "/sysconfig").c_str(), 1);
    std::filesystem::create_directories(home + "/data/applications");
    std::filesystem::create_directories(home + "/config");
}

std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 200 && !FileExists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return ReadFile(path);
}

bool g_chooserCalled = false;
std::string g_chooserStart;

bool PickFixed(CWnd*, const std::string& start, const std::string&, unsigned, unsigned, std::string& chosen) {
    g_chooserCalled = true;
    g_chooserStart = start;
    chosen = "/picked/folder";
    return true;
}

bool Cancel(CWnd*, const std::string&, const std::string&, unsigned, unsigned, std::string&) { return false; }

}  // namespace

TEST(ShellFileOperation, RecycleMovesToTrash) {
    TempDir dir;
    std::string home = dir.path();
    IN_FRESH_PROCESS({
        UseHome(home);
        WriteFile(home + "/gone.jpg", "x");
        WriteFile(home + "/one.jpg", "1");
        WriteFile(home + "/two.jpg", "2");
        if (!RecycleFile(home + "/gone.jpg", nullptr)) exit(2);
        if (FileExists(home + "/gone.jpg")) exit(3);
        if (!FileExists(home + "/data/Trash/files/gone.jpg")) exit(4);
        if (!RecycleFiles({home + "/one.jpg", home + "/two.jpg"}, nullptr)) exit(5);
        if (FileExists(home + "/one.jpg") || FileExists(home + "/two.jpg")) exit(6);
        if (RecycleFile(home + "/never.jpg", nullptr)) exit(7);
    });
}

TEST(ShellFileOperation, CopyAndMoveNeverReplace) {
    TempDir dir;
    WriteFile(dir / "a.jpg", "A");
    WriteFile(dir / "b.jpg", "B");
    ASSERT_TRUE(CreateFolderPath(dir / "album/inner"));
    WriteFile(dir / "album/inner/c.jpg", "C");

    EXPECT_TRUE(CopyFilesTo({dir / "a.jpg", dir / "album"}, dir / "copies", nullptr));
    EXPECT_EQ(ReadFile(dir / "copies/a.jpg"), "A");
    EXPECT_EQ(ReadFile(dir / "copies/album/inner/c.jpg"), "C");
    EXPECT_TRUE(FileExists(dir / "a.jpg"));

    WriteFile(dir / "a.jpg", "newer");
    EXPECT_FALSE(CopyFilesTo({dir / "a.jpg", dir / "b.jpg"}, dir / "copies", nullptr));
    EXPECT_EQ(ReadFile(dir / "copies/a.jpg"), "A");
    EXPECT_EQ(ReadFile(dir / "copies/b.jpg"), "B");

    EXPECT_TRUE(MoveFilesTo({dir / "b.jpg", dir / "album"}, dir / "moved", nullptr));
    EXPECT_FALSE(FileExists(dir / "b.jpg"));
    EXPECT_EQ(ReadFile(dir / "moved/album/inner/c.jpg"), "C");

    EXPECT_TRUE(ShellFileOperation(dir / "a.jpg", dir / "renamed.jpg", nullptr, FO_RENAME));
    EXPECT_EQ(ReadFile(dir / "renamed.jpg"), "newer");
    EXPECT_FALSE(ShellFileOperation("", dir / "x", nullptr, FO_COPY));
    EXPECT_FALSE(ShellFileOperationMany({}, dir / "x", nullptr, FO_COPY));
}

TEST(OpenUrl, PassesAddressAsOneArgumentToDefaultHandler) {
    TempDir dir;
    std::string home = dir.path();
    IN_FRESH_PROCESS({
        UseHome(home);
        std::string script = home + "/handler.sh";
        WriteFile(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + home + "/args.tmp\"\nmv \"" + home +
                              "/args.tmp\" \"" + home + "/args\"\n");
        chmod(script.c_str(), 0755);
        WriteFile(home + "/data/applications/lumitest-handler.desktop",
                  "[Desktop Entry]\nType=Application\nName=Handler\nExec=" + script +
                      " %u\nMimeType=x-scheme-handler/lumitest;\n");
        WriteFile(home + "/config/mimeapps.list",
                  "[Default Applications]\nx-scheme-handler/lumitest=lumitest-handler.desktop\n");
        if (!OpenUrl("lumitest:a b;c&$(d)", SW_SHOW)) exit(2);
        if (WaitForFile(home + "/args") != "1|lumitest:a b;c&$(d)") exit(3);
        if (OpenUrl("", SW_SHOW)) exit(4);
    });
}

TEST(SetDesktopWallpaper, OnlyBitmapsAndStylesMapToPlacement) {
    TempDir dir;
    std::string home = dir.path();
    IN_FRESH_PROCESS({
        setenv("GSETTINGS_BACKEND", "memory", 1);
        if (SetDesktopWallpaper(nullptr, 1)) exit(2);
        if (SetDesktopWallpaper((home + "/w.png").c_str(), 1)) exit(3);
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        GSettingsSchema* schema =
            source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.background", TRUE) : nullptr;
        if (!schema) exit(SetDesktopWallpaper((home + "/w.bmp").c_str(), 1) ? 4 : 0);
        g_settings_schema_unref(schema);
        GSettings* s = g_settings_new("org.gnome.desktop.background");
        g_settings_set_string(s, "picture-options", "zoom");
        if (!SetDesktopWallpaper((home + "/Wallpaper.bmp").c_str(), -1)) exit(5);
        gchar* options = g_settings_get_string(s, "picture-options");
        gchar* uri = g_settings_get_string(s, "picture-uri");
        bool kept = std::string(options) == "zoom" && std::string(uri) == "file://" + home + "/Wallpaper.bmp";
        g_free(options);
        g_free(uri);
        if (!kept) exit(6);
        const struct {
            int style;
            const char* want;
        } styles[] = {{1, "wallpaper"}, {2, "stretched"}, {0, "centered"}};
        for (const auto& st : styles) {
            SetDesktopWallpaper((home + "/Wallpaper.bmp").c_str(), st.style);
            gchar* got = g_settings_get_string(s, "picture-options");
            bool same = std::string(got) == st.want;
            g_free(got);
            if (!same) exit(7);
        }
        g_object_unref(s);
    });
}

TEST(BrowseForFolder, GoesThroughInstalledChooser) {
    char out[600];
    SetFolderChooser(nullptr);
    EXPECT_FALSE(BrowseForFolder(nullptr, "/start", out, sizeof out, "t", 0, 0));
    SetFolderChooser(PickFixed);
    EXPECT_FALSE(BrowseForFolder(nullptr, "/start", out, 259, "t", 0, 0));
    EXPECT_FALSE(BrowseForFolder(nullptr, "/start", nullptr, 600, "t", 0, 0));
    EXPECT_FALSE(g_chooserCalled);
    ASSERT_TRUE(BrowseForFolder(nullptr, "", out, sizeof out, "t", 0, 0));
    EXPECT_STREQ(out, "/picked/folder");
    EXPECT_EQ(g_chooserStart, std::filesystem::current_path().string());
    SetFolderChooser(Cancel);
    EXPECT_FALSE(BrowseForFolder(nullptr, "/start", out, sizeof out, "t", 0, 0));
    EXPECT_STREQ(out, "");
    SetFolderChooser(nullptr);
}

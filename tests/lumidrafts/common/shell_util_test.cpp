/*
 * Runs trash, copy, move, link opening, wallpaper and folder choice against temporary folders and
 * settings. For the desktop calls UseHome redirects the environment first, handlers registered in
 * that home record what they were started with, and WaitForFile collects the record, because a
 * handler is a separate process. The folder chooser is a process-wide hook instead: the tests
 * install PickFixed or Cancel, PickFixed leaves its trace in two globals, and ChooserReset clears
 * both the globals and the hook.
 */
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/shell_util.h"

#include "support/child_run.h"
#include "support/desktop_handler.h"
#include "support/temp_dir.h"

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
    // The system-wide search folders are redirected too, and not created here, so that handlers
    // and defaults installed on the machine cannot answer in place of the test's own.
    setenv("XDG_DATA_DIRS", (home + "/sysdata").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (home + "/sysconfig").c_str(), 1);
    std::filesystem::create_directories(home + "/data/applications");
    std::filesystem::create_directories(home + "/config");
}

// Polls up to 200 times at 25 ms, about 5 seconds, then waits 50 ms more so that a handler that
// has just created the file can finish writing it. After a timeout the path is read all the same,
// and the caller's comparison reports the failure.
std::string WaitForFile(const std::string& path) {
    for (int i = 0; i < 200 && !FileExists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return support::temp_dir::read(path);
}

bool g_chooserCalled = false;
std::string g_chooserStart;

// The hook is a plain function with no context argument, so what it was called with goes into
// globals. g_chooserCalled also lets a test prove that a call was turned down before the chooser
// was reached.
bool PickFixed(CWnd*, const std::string& start, const std::string&, unsigned, unsigned, std::string& chosen) {
    g_chooserCalled = true;
    g_chooserStart = start;
    chosen = "/picked/folder";
    return true;
}

bool Cancel(CWnd*, const std::string&, const std::string&, unsigned, unsigned, std::string&) { return false; }

}  // namespace

// The tests that point the desktop's folders elsewhere run in a fresh process: the desktop
// libraries keep what they first read of the environment.
TEST(ShellFileOperation, RecycleMovesToTrash) {
    if (support::run_test_in_child()) return;
    support::temp_dir dir;
    std::string home = dir.path();
    UseHome(home);
    support::temp_dir::write(home + "/gone.jpg", "x");
    support::temp_dir::write(home + "/one.jpg", "1");
    support::temp_dir::write(home + "/two.jpg", "2");
    EXPECT_TRUE(RecycleFile(home + "/gone.jpg", nullptr));
    EXPECT_FALSE(FileExists(home + "/gone.jpg"));
    // The trash lies below XDG_DATA_HOME, which UseHome has set to the data folder in the
    // temporary home.
    EXPECT_TRUE(FileExists(home + "/data/Trash/files/gone.jpg"));
    EXPECT_TRUE(RecycleFiles({home + "/one.jpg", home + "/two.jpg"}, nullptr));
    EXPECT_FALSE(FileExists(home + "/one.jpg") || FileExists(home + "/two.jpg"));
    EXPECT_FALSE(RecycleFile(home + "/never.jpg", nullptr));
}

TEST(ShellFileOperation, CopyAndMoveNeverReplace) {
    support::temp_dir dir;
    support::temp_dir::write(dir / "a.jpg", "A");
    support::temp_dir::write(dir / "b.jpg", "B");
    ASSERT_TRUE(CreateFolderPath(dir / "album/inner"));
    support::temp_dir::write(dir / "album/inner/c.jpg", "C");

    // The target folder does not exist yet and is made by the call; a folder among the sources is
    // copied with everything below it.
    EXPECT_TRUE(CopyFilesTo({dir / "a.jpg", dir / "album"}, dir / "copies", nullptr));
    EXPECT_EQ(support::temp_dir::read(dir / "copies/a.jpg"), "A");
    EXPECT_EQ(support::temp_dir::read(dir / "copies/album/inner/c.jpg"), "C");
    EXPECT_TRUE(FileExists(dir / "a.jpg"));

    support::temp_dir::write(dir / "a.jpg", "newer");
    // One source collides and the other does not: a.jpg in the target keeps its old "A" and the
    // call reports failure, yet b.jpg is still copied. A false result therefore does not mean that
    // nothing was done.
    EXPECT_FALSE(CopyFilesTo({dir / "a.jpg", dir / "b.jpg"}, dir / "copies", nullptr));
    EXPECT_EQ(support::temp_dir::read(dir / "copies/a.jpg"), "A");
    EXPECT_EQ(support::temp_dir::read(dir / "copies/b.jpg"), "B");

    EXPECT_TRUE(MoveFilesTo({dir / "b.jpg", dir / "album"}, dir / "moved", nullptr));
    EXPECT_FALSE(FileExists(dir / "b.jpg"));
    EXPECT_EQ(support::temp_dir::read(dir / "moved/album/inner/c.jpg"), "C");

    EXPECT_TRUE(ShellFileOperation(dir / "a.jpg", dir / "renamed.jpg", nullptr, FO_RENAME));
    EXPECT_EQ(support::temp_dir::read(dir / "renamed.jpg"), "newer");
    // An empty source path and an empty source list are failures, not operations with nothing to
    // do.
    EXPECT_FALSE(ShellFileOperation("", dir / "x", nullptr, FO_COPY));
    EXPECT_FALSE(ShellFileOperationMany({}, dir / "x", nullptr, FO_COPY));
}

TEST(OpenUrl, PassesWebAddressAsOneArgumentToDefaultHandler) {
    if (support::run_test_in_child()) return;
    support::temp_dir dir;
    std::string home = dir.path();
    UseHome(home);
    std::string script = home + "/handler.sh";
    // The handler writes its argument count and first argument, joined by a bar. It writes to
    // args.tmp and renames that to args, so the waiting test cannot read a half-written record.
    support::temp_dir::write(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + home + "/args.tmp\"\nmv \"" +
                                         home + "/args.tmp\" \"" + home + "/args\"\n");
    chmod(script.c_str(), 0755);
    support::temp_dir::write(home + "/data/applications/lumitest-handler.desktop",
                             "[Desktop Entry]\nType=Application\nName=Handler\nExec=" + script +
                                 " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;"
                                 "x-scheme-handler/lumitest;x-scheme-handler/file;\n");
    support::temp_dir::write(home + "/config/mimeapps.list",
                             "[Default Applications]\nx-scheme-handler/http=lumitest-handler.desktop\n"
                             "x-scheme-handler/https=lumitest-handler.desktop\n"
                             "x-scheme-handler/lumitest=lumitest-handler.desktop\n"
                             "x-scheme-handler/file=lumitest-handler.desktop\n");
    // Every scheme but http and https is refused before anything is launched, though a handler
    // is registered for each.
    for (const char* refused :
         {"file:///etc/passwd", "lumitest:a", "FILE:///etc/passwd", "httpx://a", "/tmp/a", "http", "", " http://a"})
        EXPECT_FALSE(OpenUrl(refused, SW_SHOW)) << refused;
    // The scheme is matched without regard to case. The blank, semicolon, ampersand and $(d) would
    // be split or expanded if a shell saw the address; the leading "1|" expected below shows that
    // it arrived as a single, unchanged argument.
    EXPECT_TRUE(OpenUrl("HTTP://example.invalid/a b;c&$(d)", SW_SHOW));
    EXPECT_EQ(WaitForFile(home + "/args"), "1|HTTP://example.invalid/a b;c&$(d)");
}

TEST(OpenItemIdList, OpensTheChosenFolderThroughItsHandler) {
    if (support::run_test_in_child()) return;
    support::temp_dir dir;
    std::string home = dir.path();
    UseHome(home);
    support::install_recording_handler(home, "folders", {"inode/directory"});
    std::filesystem::create_directories(home + "/Chosen Album");
    EXPECT_FALSE(OpenItemIdList(nullptr));
    ITEMIDLIST empty;
    EXPECT_FALSE(OpenItemIdList(&empty));
    ITEMIDLIST chosen{home + "/Chosen Album"};
    ASSERT_TRUE(OpenItemIdList(&chosen));
    // The desktop hands a local item to its handler as a path.
    EXPECT_EQ(WaitForFile(home + "/opened"), home + "/Chosen Album");
}

TEST(SetDesktopWallpaper, OnlyBitmapsAndStylesMapToPlacement) {
    if (support::run_test_in_child()) return;
    support::temp_dir dir;
    std::string home = dir.path();
    // The memory backend keeps settings inside this process, so the user's real background is not
    // changed. It has to be chosen before the first GSettings object is made.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    EXPECT_FALSE(SetDesktopWallpaper(nullptr, 1));
    EXPECT_FALSE(SetDesktopWallpaper((home + "/w.png").c_str(), 1));
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    // g_settings_new ends the process when a schema is not installed, so the schema is looked up
    // first. Without it the only thing left to check is that the call reports failure.
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.background", TRUE) : nullptr;
    if (!schema) {
        EXPECT_FALSE(SetDesktopWallpaper((home + "/w.bmp").c_str(), 1)) << "no desktop background settings";
        return;
    }
    g_settings_schema_unref(schema);
    GSettings* s = g_settings_new("org.gnome.desktop.background");
    g_settings_set_string(s, "picture-options", "zoom");
    // Style -1 sets the picture but leaves the placement alone, so the "zoom" stored just before
    // must survive.
    EXPECT_TRUE(SetDesktopWallpaper((home + "/Wallpaper.bmp").c_str(), -1));
    gchar* options = g_settings_get_string(s, "picture-options");
    gchar* uri = g_settings_get_string(s, "picture-uri");
    EXPECT_EQ(std::string(options), "zoom");
    EXPECT_EQ(std::string(uri), "file://" + home + "/Wallpaper.bmp");
    g_free(options);
    g_free(uri);
    const struct {
        int style;
        const char* want;
    } styles[] = {{1, "wallpaper"}, {2, "stretched"}, {0, "centered"}};
    for (const auto& st : styles) {
        SetDesktopWallpaper((home + "/Wallpaper.bmp").c_str(), st.style);
        gchar* got = g_settings_get_string(s, "picture-options");
        EXPECT_EQ(std::string(got), st.want) << "style " << st.style;
        g_free(got);
    }
    g_object_unref(s);
}

// Puts the process-wide folder chooser back, whatever the test left installed.
struct ChooserReset {
    ChooserReset() {
        g_chooserCalled = false;
        g_chooserStart.clear();
    }
    // A failed ASSERT leaves the test early, but the destructor still runs, so no later test
    // inherits this chooser.
    ~ChooserReset() { SetFolderChooser(nullptr); }
};

TEST(BrowseForFolder, GoesThroughInstalledChooser) {
    ChooserReset reset;
    char out[600];
    SetFolderChooser(nullptr);
    EXPECT_FALSE(BrowseForFolder(nullptr, "/start", out, sizeof out, "t", 0, 0));
    SetFolderChooser(PickFixed);
    // A buffer size of 259 is refused even though the picked path would fit, and so is a null
    // buffer. Both are refused before the chooser is asked, as the untouched flag shows.
    EXPECT_FALSE(BrowseForFolder(nullptr, "/start", out, 259, "t", 0, 0));
    EXPECT_FALSE(BrowseForFolder(nullptr, "/start", nullptr, 600, "t", 0, 0));
    EXPECT_FALSE(g_chooserCalled);
    // An empty start folder is replaced by the current working folder before the chooser sees it.
    ASSERT_TRUE(BrowseForFolder(nullptr, "", out, sizeof out, "t", 0, 0));
    EXPECT_STREQ(out, "/picked/folder");
    EXPECT_EQ(g_chooserStart, std::filesystem::current_path().string());
    // The buffer still holds the path picked before; cancelling has to empty it, or a caller that
    // ignores the result would use the old choice.
    SetFolderChooser(Cancel);
    EXPECT_FALSE(BrowseForFolder(nullptr, "/start", out, sizeof out, "t", 0, 0));
    EXPECT_STREQ(out, "");
    SetFolderChooser(nullptr);
}

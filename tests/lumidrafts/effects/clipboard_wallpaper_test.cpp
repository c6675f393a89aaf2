/*
 * Checks that BitmapEx passes pictures to the clipboard and to the desktop background, reading
 * both back to compare size and colour. The clipboard test copies while the clipboard is held and
 * again after it is released. The wallpaper test replaces the window system with a fixed 64 x 48
 * screen, points the data folder at a temporary one and keeps GSettings in memory. These
 * replacements must be in place before SetAsWallpaper runs, and the fixture undoes the first two
 * afterwards.
 */
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/wnd.h"

#include "effects_test_util.h"
#include "support/temp_dir.h"
#include "ui_thread_fixture.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// setenv returns 0 on success, so the constant is true once the variable is set. The last
// argument, 1, replaces a value inherited from the user's environment.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;
// Set before anything in the process reads a setting: the desktop's settings are never changed.
const bool kSettingsInMemory = setenv("GSETTINGS_BACKEND", "memory", 1) == 0;

class ClipboardTest : public effects_test::UiThreadTest {};

TEST_F(ClipboardTest, CopyFailsWhileTheClipboardIsHeldAndWorksAfter) {
    BitmapEx image(5, 4);
    effects_test::Fill(image, 0xFF204060);
    ASSERT_TRUE(OpenClipboard(nullptr));           // someone else holds it
    EXPECT_FALSE(image.CopyToClipboard(nullptr));  // and the device bitmap is not leaked
    ASSERT_TRUE(CloseClipboard());

    ASSERT_TRUE(image.CopyToClipboard(nullptr));
    EXPECT_TRUE(IsClipboardImageAvailable());
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The handle stays the clipboard's property, so the picture is built from it before
    // CloseClipboard and the handle is not deleted here.
    auto* back = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(back, nullptr);
    BitmapEx pasted;
    ASSERT_TRUE(pasted.CreateFromHBITMAP(back, nullptr));
    CloseClipboard();
    ASSERT_TRUE(pasted.EnsureArgb32());
    EXPECT_EQ(pasted.GetWidth(), 5);
    EXPECT_EQ(pasted.GetPixelRgb(2, 2), 0x00204060u);

    BitmapEx empty;
    EXPECT_FALSE(empty.CopyToClipboard(nullptr));
}

// Gives neutral answers except for the screen rectangle, whose fixed size makes the fitted
// wallpaper independent of the real display.
struct FixedScreen : CWindowSystem {
    std::string GetText(CWnd*) override { return {}; }
    void SetText(CWnd*, const std::string&) override {}
    void Enable(CWnd*, bool) override {}
    CWnd* GetFocus() override { return nullptr; }
    int ShowMessageBox(const std::string&) override { return 1; }
    void SetCursorFromResource(int) override {}
    bool IsClipboardFormatOffered(unsigned) override { return false; }
    bool GetWindowRect(CWnd*, RECT&) override { return false; }
    void MoveWindow(CWnd*, const RECT&) override {}
    void SetTopmost(CWnd*, bool) override {}
    bool IsZoomed(CWnd*) override { return false; }
    void ShowWindow(CWnd*, int) override {}
    void BringToFront(CWnd*) override {}
    bool WorkAreaNearPoint(const POINT&, RECT&) override { return false; }
    bool WorkAreaNearRect(const RECT&, RECT&) override { return false; }
    bool WorkAreaOfWindow(CWnd*, RECT&) override { return false; }
    RECT GetScreenRect() override { return RECT{0, 0, 64, 48}; }
    CWnd* WindowUnderCursor() override { return nullptr; }
    bool IsWindow(CWnd*) override { return false; }
    CWnd* GetParent(CWnd*) override { return nullptr; }
};

// The desktop's settings live in memory for this process only.
class Wallpaper : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here skips the test body, so the user's real background is not
        // overwritten.
        ASSERT_TRUE(kSettingsInMemory);
        setenv(kDataFolderEnv, dir.path().c_str(), 1);
        SetWindowSystem(&screen);
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so no pointer to the dead screen object
        // stays registered.
        SetWindowSystem(nullptr);
        unsetenv(kDataFolderEnv);
    }
    support::temp_dir dir;
    FixedScreen screen;
};

TEST_F(Wallpaper, FittedToTheScreenAndSetWithTheStyle) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema =
        source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.background", TRUE) : nullptr;
    // Creating GSettings for a schema that is not installed aborts the process, so the lookup
    // comes first and its absence skips the test.
    if (!schema) GTEST_SKIP() << "no desktop background schema";
    BitmapEx photo(40, 10);
    effects_test::Fill(photo, 0xFF0000FF);
    // The photo is 4:1 and the screen 4:3. Keeping the proportions would give 64 x 16 with bars,
    // so a blue corner shows that the picture was stretched.
    ASSERT_TRUE(photo.SetAsWallpaper(2, true));
    std::string file = dir / "Wallpaper.bmp";
    BitmapEx saved;
    ASSERT_TRUE(saved.LoadFile(file));
    EXPECT_EQ(saved.GetWidth(), 64);
    EXPECT_EQ(saved.GetHeight(), 48);
    EXPECT_EQ(saved.GetPixelRgb(32, 24), 0x000000FFu);  // flooded: no border anywhere
    EXPECT_EQ(saved.GetPixelRgb(0, 0), 0x000000FFu);

    // A null backend selects the process default, here the one in memory. The string read from it
    // belongs to the caller and needs g_free.
    GSettings* settings = g_settings_new_full(schema, nullptr, nullptr);
    gchar* options = g_settings_get_string(settings, "picture-options");
    EXPECT_STREQ(options, "stretched");
    g_free(options);
    g_object_unref(settings);
    g_settings_schema_unref(schema);

    // Without fitting, the same file is overwritten at the photo's own size.
    ASSERT_TRUE(photo.SetAsWallpaper(-1, false));
    ASSERT_TRUE(saved.LoadFile(file));
    EXPECT_EQ(saved.GetWidth(), 40);
    BitmapEx empty;
    EXPECT_FALSE(empty.SetAsWallpaper(1, false));
}

}  // namespace

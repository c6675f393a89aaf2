#include "lumidrafts/tools/splitter_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <glib.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Dlg = CSplitterDlg;

TEST(SplitterNames, TilesAreNamedAfterThePhotoInTheChosenFolderAndFormat) {
    struct Case {
        const char* photo;
        const char* folder;
        const char* extension;
        const char* tile3;
    } cases[] = {
        {"/p/beach.jpg", "/out", "", "/out/beach_003.jpg"},
        {"/p/beach.jpg", "/out", "bmp", "/out/beach_003.bmp"},
        {"/p/beach.jpg", "", "", "/p/output/beach_003.jpg"},
        // A title with a percent sign, or one that reads like a number placeholder, is kept.
        {"/p/100%.png", "/out", "", "/out/100%_003.png"},
        {"/p/a%dog.png", "/o%d", "", "/o%d/a%dog_003.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TileFileName(Dlg::TileNamePattern(c.photo, c.folder, c.extension), 3), c.tile3) << c.photo;
    EXPECT_EQ(TileFileName(Dlg::TileNamePattern("/p/big.jpg", "/o", ""), 1000), "/o/big_1000.jpg");
}

// The tool's window with photos in a scratch folder; questions answered by the test hook.
class SplitterWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        folder = fs::temp_directory_path() / FormatString("splitter-%d", int(getpid()));
        fs::create_directories(folder / "a");
        fs::create_directories(folder / "b");
        CSplitterOutputDlg::destination = 0;
        CSplitterOutputDlg::formatIndex = 0;
        ASSERT_TRUE(tool.Create(Dlg::IDD, nullptr));
    }
    void TearDown() override {
        if (tool.GetSafeHwnd() != nullptr) tool.DestroyWindow();
        CSplitterOutputDlg::destination = 0;
        CSplitterOutputDlg::formatIndex = 0;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
    }
    std::string Photo(const std::string& name, int w, int h) {
        BitmapEx photo;
        photo.CreateAndFill(w, h, 0xFF336699);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(photo.Save(path, false, 95, nullptr));
        return path;
    }
    bool Split(const std::string& out, const std::string& extension) {
        if (!tool.StartSplit(out, extension)) return false;
        // The end arrives as a posted message: serve the queue until it came (a minute at most).
        for (int i = 0; i < 60000 && tool.IsSplitting(); ++i)
            if (!AfxPumpMessage(false)) g_usleep(1000);
        return !tool.IsSplitting();
    }
    std::vector<std::string> Files(const fs::path& where) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
    Dlg tool;
};

TEST_F(SplitterWindowTest, WindowAPhotoSplitsIntoNumberedTilesRowByRow) {
    const std::string beach = Photo("a/beach.png", 90, 40);
    tool.OnDropFiles(nullptr, {beach, beach});
    ASSERT_EQ(tool.GetPhotos().size(), 1u);
    EXPECT_EQ(tool.GetList().GetItemCount(), 1);
    ASSERT_TRUE(tool.GetPreview().HasPhoto());
    // Three columns and two rows.
    SetWindowTextString(tool.GetControl(Dlg::kColumnsId), "3");
    tool.GetControl(Dlg::kRowsId)->SetFocus();
    SetWindowTextString(tool.GetControl(Dlg::kRowsId), "2");
    EXPECT_EQ(GetWindowString(tool.GetControl(Dlg::kTileSizeId)), "30x20");
    EXPECT_EQ(GetWindowString(tool.GetControl(Dlg::kPhotoSizeId)), "90 x 40");

    ASSERT_TRUE(Split("", ""));
    const fs::path out = folder / "a" / "output";
    EXPECT_EQ(Files(out), (std::vector<std::string>{"beach_001.png", "beach_002.png", "beach_003.png", "beach_004.png",
                                                    "beach_005.png", "beach_006.png"}));
    BitmapEx tile;
    ASSERT_TRUE(tile.LoadFile((out / "beach_004.png").string()));
    EXPECT_EQ(tile.GetWidth(), 30);
    EXPECT_EQ(tile.GetHeight(), 20);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CLangs::GetInstance(true)->GetText("batch.completed"));
    EXPECT_TRUE(tool.IsWindowEnabled());
    EXPECT_EQ(tool.GetProgress(), nullptr);
}

TEST_F(SplitterWindowTest, WindowPhotosOfTwoFoldersGoToTheFirstOnesOutputInTheChosenFormat) {
    const std::string first = Photo("a/one.png", 20, 20), second = Photo("b/two.png", 20, 20);
    tool.AddFiles({first, second});
    CSplitterOutputDlg dialog(first);
    CSplitterOutputDlg::formatIndex = 3;
    EXPECT_EQ(dialog.GetOutputExtension(), "bmp");
    ASSERT_TRUE(Split(dialog.GetOutputFolder(), dialog.GetOutputExtension()));
    const std::vector<std::string> names = Files(folder / "a" / "output");
    ASSERT_EQ(names.size(), 18u);  // 3 x 3 tiles each
    EXPECT_EQ(names.front(), "one_001.bmp");
    EXPECT_EQ(names.back(), "two_009.bmp");
    EXPECT_FALSE(fs::exists(folder / "b" / "output"));
}

TEST_F(SplitterWindowTest, WindowDeleteNeedsTheListFocusAndDeleteAllEmptiesThePreview) {
    tool.AddFiles({Photo("a/x.png", 10, 10), Photo("a/y.png", 10, 10)});
    tool.GetControl(Dlg::kColumnsId)->SetFocus();
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_DELETE;
    tool.PreTranslateMessage(&msg);
    EXPECT_EQ(tool.GetPhotos().size(), 2u);
    tool.GetList().SetFocus();
    EXPECT_TRUE(tool.PreTranslateMessage(&msg));
    EXPECT_EQ(tool.GetPhotos().size(), 0u);  // both were selected by adding them
    tool.AddFiles({(folder / "a" / "x.png").string()});
    tool.DeleteAll();
    EXPECT_TRUE(tool.GetPhotos().empty());
    EXPECT_FALSE(tool.GetPreview().HasPhoto());
    EXPECT_FALSE(tool.GetControl(Dlg::kSplitId)->IsWindowEnabled());
}

}  // namespace

/*
 * Checks the scratch effect from its parts up to its dialog: listing texture files, laying a
 * texture over a photo, and previewing both on a canvas. Tests write small textures into a
 * temporary folder, which the dialog finds through an environment variable. Results are compared
 * as image hashes against the same steps done by hand in Expected. The canvas shows the preview
 * while the dialog is open and must have its own photo back afterwards, whether the dialog ends
 * with OK or Cancel.
 */
#include "lumidrafts/dialogs/scratch_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A texture whose top-left quarter is opaque red and the rest fully transparent.
BitmapEx CornerTexture(int width, int height) {
    BitmapEx texture;
    // Red in one corner only makes a turn or a flip visible: its position after the overlay tells
    // which way the texture was placed.
    texture.CreateAndFill(width, height, 0x00000000);
    Gdiplus::Bitmap* bitmap = texture.GetGdiplusBitmap(true);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) bitmap->SetPixel(x, y, Gdiplus::Color(0xFFFF0000));
    return texture;
}

// Masks out the alpha byte, so only the colour is compared.
bool IsRed(uint32_t argb) { return (argb & 0xFFFFFF) == 0xFF0000; }

// The process id in the folder name keeps test programs that run at the same time apart. Removal
// uses the error_code form, so a failed cleanup doesn't throw out of TearDown.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("scratch-test-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        unsetenv("LUMIDRAFTS_SCRATCH_DIR");
        std::error_code error;
        fs::remove_all(folder, error);
    }
    std::string Save(BitmapEx image, const std::string& name) {
        const std::string path = (folder / name).string();
        EXPECT_TRUE(image.Save(path, false, 90, nullptr)) << path;
        return path;
    }
    fs::path folder;
};

TEST_F(ScratchFolder, ListsPngFilesOfAnyCaseOnly) {
    Save(CornerTexture(8, 4), "Dust.PNG");
    Save(CornerTexture(8, 4), "lines.png");
    Save(CornerTexture(8, 4), "photo.jpg");
    // A directory whose name ends in .png must not be listed as a texture.
    fs::create_directories(folder / "folder.png");
    std::vector<std::string> textures;
    EXPECT_TRUE(ListScratchTextures(textures, folder.string()));
    std::vector<std::string> titles;
    for (const std::string& path : textures) titles.push_back(GetFileTitle(path));
    // Sorted because the order in which a folder is read isn't fixed.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Dust", "lines"}));

    std::vector<std::string> none;
    // A folder that doesn't exist counts as an empty list, not as a failure.
    EXPECT_TRUE(ListScratchTextures(none, (folder / "missing").string()));
    EXPECT_TRUE(none.empty());
}

TEST(ScratchOverlay, ATextureOfTheOtherOrientationIsTurnedFirst) {
    // The texture is 16 by 8. Over a 40 by 80 photo it is turned to 8 by 16, which takes the red
    // from the top left to the top right; over a square or landscape photo it stays as it is, and
    // so it does when turning isn't asked for.
    struct Case {
        const char* name;
        int photoWidth, photoHeight;
        bool turn;
        bool redTopLeft, redTopRight, redBottomLeft;
    } cases[] = {
        // Clockwise: the texture's top-left corner goes to the top right.
        {"landscape over portrait", 40, 80, true, false, true, false},
        {"landscape over landscape", 80, 40, true, true, false, false},
        {"landscape over square", 60, 60, true, true, false, false},
        {"not asked to turn", 40, 80, false, true, false, false},
    };
    for (const Case& c : cases) {
        BitmapEx photo;
        photo.CreateAndFill(c.photoWidth, c.photoHeight, 0xFFFFFFFF);
        BitmapEx texture = CornerTexture(16, 8);
        EXPECT_TRUE(OverlayTexture(photo, texture, c.turn)) << c.name;
        // The samples lie a few pixels inside the corners, well away from the middle, where the
        // stretched texture changes from red to transparent.
        const int right = c.photoWidth - 3, bottom = c.photoHeight - 3;
        EXPECT_EQ(IsRed(photo.GetPixelArgb(2, 2)), c.redTopLeft) << c.name;
        EXPECT_EQ(IsRed(photo.GetPixelArgb(right, 2)), c.redTopRight) << c.name;
        EXPECT_EQ(IsRed(photo.GetPixelArgb(2, bottom)), c.redBottomLeft) << c.name;
        // Where the texture is transparent the photo shows through.
        EXPECT_EQ(photo.GetPixelArgb(right, bottom), 0xFFFFFFFFu) << c.name;
    }
    BitmapEx photo;
    photo.CreateAndFill(10, 10, 0xFFFFFFFF);
    EXPECT_FALSE(OverlayTextureFile(photo, "/nonexistent/texture.png", true));
}

// Adds a canvas with a loaded photo to the texture folder. The dialog has its texture list as soon
// as it is constructed, so a test must save its textures before it creates the dialog.
class ScratchWindowTest : public ScratchFolder {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        ScratchFolder::SetUp();
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        setenv("LUMIDRAFTS_SCRATCH_DIR", folder.c_str(), 1);
        BitmapEx photo = PatternPhoto(60, 40);
        PhotoLoadRequest request;
        request.image = &photo;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        // Copied back from the canvas, so Expected starts from the pixels the canvas really holds.
        photoCopy = canvas.GetPhoto();
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        ScratchFolder::TearDown();
    }
    // Rebuilds the preview by hand: mode 2 is sepia, 1 is gray and 0 leaves the colours. The
    // conversion comes before the overlay, so the texture keeps its own red.
    uint64_t Expected(int mode, const std::string& texture) const {
        BitmapEx image = photoCopy;
        if (mode == 2) image.Sepia();
        if (mode == 1) image.GrayScale();
        if (!texture.empty()) OverlayTextureFile(image, texture, true);
        return ImageHash(image);
    }
    static void Choose(CScratchDlg& d, int index) {
        // Setting the selection from code sends no notification, so LBN_SELCHANGE is sent by hand
        // as the list would for a user.
        d.m_textureList.SetCurSel(index);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CScratchDlg::kTextureListId, LBN_SELCHANGE), 0);
    }
    TestCanvas canvas;
    BitmapEx photoCopy;
};

TEST_F(ScratchWindowTest, OpensInSepiaWithTheFirstTextureAndFollowsTheChoices) {
    Save(CornerTexture(16, 8), "a.png");
    Save(CornerTexture(8, 16), "b.png");
    CScratchDlg dialog(&canvas, 10, 10);
    ASSERT_EQ(dialog.GetTextures().size(), 2u);
    // The names are taken from the dialog because the listing order isn't known; the test needs
    // only the first and the second.
    const std::string first = dialog.GetTextures()[0], second = dialog.GetTextures()[1];
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& s = static_cast<CScratchDlg&>(d);
        EXPECT_EQ(s.GetColorMode(), 2);
        EXPECT_EQ(s.m_sepia.GetCheck(), BST_CHECKED);
        EXPECT_EQ(s.m_textureList.GetCount(), 2);
        EXPECT_EQ(s.m_textureList.GetCurSel(), 0);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Expected(2, first));
        s.m_gray.Click();
        EXPECT_EQ(s.GetColorMode(), 1);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Expected(1, first));
        Choose(s, 1);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Expected(1, second));
        // The same texture again: nothing decoded, nothing recomputed.
        const int loads = s.GetTextureLoads();
        Choose(s, 1);
        EXPECT_EQ(s.GetTextureLoads(), loads);
        // Switching the conversion reuses the decoded texture.
        s.m_original.Click();
        EXPECT_EQ(s.GetTextureLoads(), loads);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Expected(0, second));
        return IDCANCEL;
    });
    dialog.DoModal();
    // Cancel puts the photo back pixel for pixel.
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(ScratchWindowTest, ATextureThatDoesNotDecodeLeavesTheConversionAlone) {
    // The stream is a temporary, so the file is written and closed before the dialog looks at the
    // folder.
    std::ofstream(folder / "broken.png") << "not a picture";
    CScratchDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& s = static_cast<CScratchDlg&>(d);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), Expected(2, ""));
        s.m_gray.Click();
        // Tried again at the next preview.
        EXPECT_EQ(s.GetTextureLoads(), 2);
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ImageHash(dialog.GetPreview()), Expected(1, ""));
    // OK leaves the result in GetPreview for the caller; the dialog itself doesn't change the
    // canvas for good.
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), ImageHash(photoCopy));
}

TEST_F(ScratchWindowTest, AnEmptyFolderStillConvertsAndNoCanvasComputesNothing) {
    CScratchDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(static_cast<CScratchDlg&>(d).m_textureList.GetCount(), 0);
        return IDOK;
    });
    dialog.DoModal();
    EXPECT_EQ(ImageHash(dialog.GetPreview()), Expected(2, ""));

    CScratchDlg without(nullptr, 10, 10);
    AfxSetDialogTestHook([&](CDialog&) { return IDOK; });
    EXPECT_EQ(without.DoModal(), IDOK);
    // With no canvas there is no photo to convert, so OK still closes the dialog but the preview
    // stays invalid.
    EXPECT_FALSE(without.GetPreview().IsValid());
}

}  // namespace

/*
 * Drives the splitter window through its controls and methods on image files, then judges it by
 * the files it wrote and the messages it gave. A typical window test makes photos in a scratch
 * folder, adds them to the tool and calls Split, which starts the work and serves the UI queue
 * until the tool says it is finished; the output folder and the collected messages are read after
 * that. The output dialog keeps its choices in static members that outlive a test, so the fixture
 * resets them on both sides. Tile naming is checked apart, without a window.
 */
#include "lumidrafts/tools/splitter_dlg.h"

#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/ui_thread.h"

#include "support/child_run.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <glib.h>

#include <deque>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Dlg = CSplitterDlg;

// Reads in binary mode until fread yields nothing, so zero bytes inside an image are kept. A file
// that can't be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::string& path) {
    std::string bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}

// The pattern is made once per photo and the number put in afterwards, so percent signs from the
// photo's title or the folder must come through both steps unchanged. With no folder, tiles go to
// "output" beside the photo; with no extension, they keep the photo's own.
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
    // Three digits are a minimum width, not a limit: 3 becomes 003, while 1000 keeps its four
    // digits.
    EXPECT_EQ(TileFileName(Dlg::TileNamePattern("/p/big.jpg", "/o", ""), 1000), "/o/big_1000.jpg");
}

// The tool's window with photos in a scratch folder; questions answered by the test hook.
class SplitterWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked for
        // here before a window is created.
        if (IsSkipped()) return;
        // The process id keeps test processes running side by side out of each other's files.
        folder = fs::temp_directory_path() / FormatString("splitter-%d", int(getpid()));
        fs::create_directories(folder / "a");
        fs::create_directories(folder / "b");
        CSplitterOutputDlg::destination = 0;
        CSplitterOutputDlg::formatIndex = 0;
        ASSERT_TRUE(tool.Create(Dlg::IDD, nullptr));
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when there may be no window. The
        // window goes before the folder its photos came from.
        if (tool.GetSafeHwnd() != nullptr) tool.DestroyWindow();
        CSplitterOutputDlg::destination = 0;
        CSplitterOutputDlg::formatIndex = 0;
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
    }
    // Saves a one-colour photo of the given size and returns its full path. The name may lead with
    // "a/" or "b/", the two subfolders SetUp made; the ending decides nothing here beyond the name
    // passed to Save.
    std::string Photo(const std::string& name, int w, int h) {
        BitmapEx photo;
        photo.CreateAndFill(w, h, 0xFF336699);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(photo.Save(path, false, 95, nullptr));
        return path;
    }
    // Empty arguments leave the folder and format to the tool. False means either that the split
    // was refused at the start or that it was still running when the wait ran out.
    bool Split(const std::string& out, const std::string& extension) {
        if (!tool.StartSplit(out, extension)) return false;
        // The end arrives as a posted message: serve the queue until it came (a minute at most).
        for (int i = 0; i < 60000 && tool.IsSplitting(); ++i)
            if (!AfxPumpMessage(false)) g_usleep(1000);
        return !tool.IsSplitting();
    }
    // A directory iterator promises no order, so the names are sorted to let tests compare whole
    // lists or look at the first and last. The folder must exist, or the iterator throws.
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
    // The same path dropped twice must end up as one photo and one list row.
    tool.OnDropFiles(nullptr, {beach, beach});
    ASSERT_EQ(tool.GetPhotos().size(), 1u);
    EXPECT_EQ(tool.GetList().GetItemCount(), 1);
    ASSERT_TRUE(tool.GetPreview().HasPhoto());
    // Three columns and two rows.
    SetWindowTextString(tool.GetControl(Dlg::kColumnsId), "3");
    tool.GetControl(Dlg::kRowsId)->SetFocus();
    // The tile size follows from the fields as they are typed: 90 / 3 = 30 wide and 40 / 2 = 20
    // high.
    SetWindowTextString(tool.GetControl(Dlg::kRowsId), "2");
    EXPECT_EQ(GetWindowString(tool.GetControl(Dlg::kTileSizeId)), "30x20");
    EXPECT_EQ(GetWindowString(tool.GetControl(Dlg::kPhotoSizeId)), "90 x 40");

    ASSERT_TRUE(Split("", ""));
    const fs::path out = folder / "a" / "output";
    EXPECT_EQ(Files(out), (std::vector<std::string>{"beach_001.png", "beach_002.png", "beach_003.png", "beach_004.png",
                                                    "beach_005.png", "beach_006.png"}));
    BitmapEx tile;
    // Tile 4 is the first of the second row when three columns are counted row by row.
    ASSERT_TRUE(tile.LoadFile((out / "beach_004.png").string()));
    EXPECT_EQ(tile.GetWidth(), 30);
    EXPECT_EQ(tile.GetHeight(), 20);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], CLangs::GetInstance(true)->GetText("batch.completed"));
    // Finishing must also give the window back to the user: enabled again, with no progress window
    // left.
    EXPECT_TRUE(tool.IsWindowEnabled());
    EXPECT_EQ(tool.GetProgress(), nullptr);
}

TEST_F(SplitterWindowTest, WindowPhotosOfTwoFoldersGoToTheFirstOnesOutputInTheChosenFormat) {
    const std::string first = Photo("a/one.png", 20, 20), second = Photo("b/two.png", 20, 20);
    tool.AddFiles({first, second});
    CSplitterOutputDlg dialog(first);
    // Set after the dialog was built, yet the next line expects "bmp": the getter has to follow
    // the static choice, not a copy taken in the constructor. The dialog itself is never shown
    // here.
    CSplitterOutputDlg::formatIndex = 3;
    EXPECT_EQ(dialog.GetOutputExtension(), "bmp");
    ASSERT_TRUE(Split(dialog.GetOutputFolder(), dialog.GetOutputExtension()));
    const std::vector<std::string> names = Files(folder / "a" / "output");
    // The sorted list begins with the first tile of "one" and ends with the ninth of "two".
    ASSERT_EQ(names.size(), 18u);  // 3 x 3 tiles each
    EXPECT_EQ(names.front(), "one_001.bmp");
    EXPECT_EQ(names.back(), "two_009.bmp");
    EXPECT_FALSE(fs::exists(folder / "b" / "output"));
}

TEST_F(SplitterWindowTest, WindowDeleteNeedsTheListFocusAndDeleteAllEmptiesThePreview) {
    tool.AddFiles({Photo("a/x.png", 10, 10), Photo("a/y.png", 10, 10)});
    // With the focus in a number field, Delete belongs to the text there, so the photos must stay.
    tool.GetControl(Dlg::kColumnsId)->SetFocus();
    MSG msg{};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_DELETE;
    tool.PreTranslateMessage(&msg);
    EXPECT_EQ(tool.GetPhotos().size(), 2u);
    tool.GetList().SetFocus();
    EXPECT_TRUE(tool.PreTranslateMessage(&msg));
    EXPECT_EQ(tool.GetPhotos().size(), 0u);  // both were selected by adding them
    // Deleting took the photo off the list, not off the disk, so the same file can be added again.
    tool.AddFiles({(folder / "a" / "x.png").string()});
    tool.DeleteAll();
    EXPECT_TRUE(tool.GetPhotos().empty());
    EXPECT_FALSE(tool.GetPreview().HasPhoto());
    EXPECT_FALSE(tool.GetControl(Dlg::kSplitId)->IsWindowEnabled());
}

// The user's own files where tiles would go: replaced only as the overwrite question is answered,
// Stop ends the split as Cancel does.
TEST_F(SplitterWindowTest, WindowExistingFilesAreReplacedOnlyAsTheOverwriteQuestionIsAnswered) {
    struct Answer {
        int button;  // COverwriteDlg::kYesId, kNoId or IDCANCEL (Stop)
        bool applyToAll;
    };
    // Three of the 18 tile names are taken beforehand. One answer applied to all settles every
    // clash, so those cases list a single answer; otherwise one is used per clash, in the order
    // one_002, one_005, two_001. Replacing or keeping a file leaves the count at 18. Stop leaves
    // the three existing files plus one_001, which makes 4.
    const struct Case {
        const char* name;
        std::vector<Answer> answers;
        std::vector<std::string> replaced;  // of one_002, one_005, two_001
        int tiles;                          // files in the output folder at the end
        const char* message;
    } cases[] = {
        {"keep all", {{COverwriteDlg::kNoId, true}}, {}, 18, "batch.completed"},
        {"one by one",
         {{COverwriteDlg::kYesId, false}, {COverwriteDlg::kNoId, false}, {COverwriteDlg::kYesId, false}},
         {"one_002.png", "two_001.png"},
         18,
         "batch.completed"},
        {"replace all",
         {{COverwriteDlg::kYesId, true}},
         {"one_002.png", "one_005.png", "two_001.png"},
         18,
         "batch.completed"},
        // Stop at one_002: one_001 is written, nothing after it.
        {"stop", {{IDCANCEL, false}}, {}, 4, "batch.canceled"},
    };
    const std::string one = Photo("a/one.png", 30, 30), two = Photo("a/two.png", 30, 30);
    tool.AddFiles({one, two});
    const fs::path out = folder / "a" / "output";
    for (const Case& c : cases) {
        std::error_code ignored;
        // Each round starts from a fresh folder holding just the three 4 x 4 files, while the
        // photo list carries over from round to round.
        fs::remove_all(out, ignored);
        fs::create_directories(out);
        const std::vector<std::string> own = {"one_002.png", "one_005.png", "two_001.png"};
        for (const std::string& name : own) {
            BitmapEx mine;
            mine.CreateAndFill(4, 4, 0xFFCC2020);
            ASSERT_TRUE(mine.Save((out / name).string(), false, 95, nullptr));
        }
        std::deque<Answer> answers(c.answers.begin(), c.answers.end());
        std::vector<std::string> asked;
        // Stands in for the user at each overwrite question and takes the next answer from the
        // queue. A question of another kind, or one more than planned, fails the test and is
        // cancelled so the split can end.
        AfxSetDialogTestHook([&](CDialog& dialog) {
            if (dialog.GetTemplateId() != COverwriteDlg::IDD || answers.empty()) {
                ADD_FAILURE() << c.name << ": an unexpected question";
                return IDCANCEL;
            }
            asked.push_back(GetWindowString(dialog.GetDlgItem(COverwriteDlg::kNameId)));
            const Answer answer = answers.front();
            answers.pop_front();
            // The box has to be ticked before the button is clicked, because the click gives the
            // answer. The hook returns IDCANCEL even after Yes or No, so the cases rely on the
            // click to decide.
            if (answer.applyToAll) static_cast<COverwriteDlg&>(dialog).GetApplyAllBox().Click();
            if (answer.button != IDCANCEL) static_cast<CButton*>(dialog.GetDlgItem(answer.button))->Click();
            return IDCANCEL;
        });
        messages.clear();
        ASSERT_TRUE(Split("", "")) << c.name;
        AfxSetDialogTestHook(nullptr);
        EXPECT_TRUE(answers.empty()) << c.name << ": not every answer was asked for";
        EXPECT_EQ(asked.size(), c.answers.size()) << c.name;
        if (!asked.empty()) {
            EXPECT_EQ(asked.front(), "one_002.png") << c.name;
        }
        EXPECT_EQ(int(Files(out).size()), c.tiles) << c.name;
        for (const std::string& name : own) {
            BitmapEx now;
            ASSERT_TRUE(now.LoadFile((out / name).string())) << c.name << " " << name;
            const bool replaced = std::find(c.replaced.begin(), c.replaced.end(), name) != c.replaced.end();
            // Width tells whose file it is: a tile of a 30 x 30 photo in 3 columns is 10 wide, the
            // user's own file is 4.
            EXPECT_EQ(now.GetWidth(), replaced ? 10 : 4) << c.name << " " << name;
        }
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0], CLangs::GetInstance(true)->GetText(c.message)) << c.name;
    }
}

// Nothing written is no success: the end says how many photos could not be read and how many
// tiles could not be saved.
TEST_F(SplitterWindowTest, WindowTheEndTellsWhatCouldNotBeReadOrSaved) {
    const std::string good = Photo("a/good.png", 30, 30);
    const std::string cut = (folder / "a" / "cut.png").string();
    {
        const std::string whole = ReadBytes(good);
        std::FILE* f = std::fopen(cut.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Twenty bytes end inside the PNG header chunk: the signature is there, but the picture's
        // size is incomplete.
        std::fwrite(whole.data(), 1, 20, f);
        std::fclose(f);
    }
    tool.AddFiles({good, cut});
    // The output "folder" is a file: no tile can be saved there.
    const fs::path blocked = folder / "blocked";
    std::FILE* f = std::fopen(blocked.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_TRUE(Split(blocked.string(), ""));
    ASSERT_EQ(messages.size(), 1u);
    // The two counts are separate: the cut photo counts once as unreadable and adds no tiles, so
    // the 9 are those of the good photo alone.
    EXPECT_EQ(messages[0], "Not every tile could be saved.\nPhotos that could not be read: 1\n"
                           "Tiles that could not be saved: 9");
    // Every tile saved, one photo unreadable.
    messages.clear();
    tool.DeleteAll();
    // The unreadable photo now comes first, so the split has to go on past it to write the good
    // one's 9 tiles.
    tool.AddFiles({cut, good});
    ASSERT_TRUE(Split("", ""));
    EXPECT_EQ(Files(folder / "a" / "output").size(), 9u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Not every tile could be saved.\nPhotos that could not be read: 1\n"
                           "Tiles that could not be saved: 0");
}

// Where the desktop has no browser and no file manager, Help and the open-folder button say so.
// The desktop's handlers are read once per process: the test runs in a fresh one over empty
// handler folders.
TEST_F(SplitterWindowTest, WindowHelpAndOpenFolderSayWhenNoProgramCouldBeStarted) {
    // This folder is never created, so a lookup there finds no handlers. All four variables point
    // to it, since any one left alone could still lead to the desktop's real programs.
    const std::string empty = (folder / "no-handlers").string();
    support::child_options child;
    child.env = {"XDG_DATA_DIRS=" + empty, "XDG_DATA_HOME=" + empty, "XDG_CONFIG_HOME=" + empty,
                 "XDG_CONFIG_DIRS=" + empty};
    // The parent stops here once the child has run; the clicks below happen in the child.
    if (support::run_test_in_child(child)) return;
    static_cast<CButton*>(tool.GetControl(Dlg::kHelpId))->Click();
    EXPECT_EQ(messages, std::vector<std::string>{"No web browser could be started."});
    tool.AddFiles({Photo("a/one.png", 20, 20)});
    // The split makes the folder exist, so the missing program is the one reason left for the
    // button to fail. Its closing message is cleared before the click.
    ASSERT_TRUE(Split((folder / "a" / "output").string(), ""));
    messages.clear();
    static_cast<CButton*>(tool.GetControl(Dlg::kOpenFolderId))->Click();
    EXPECT_EQ(messages, std::vector<std::string>{"No file manager could be started."});
}

}  // namespace

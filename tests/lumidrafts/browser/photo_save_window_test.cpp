/*
 * Runs the save dialogs and the save flow from end to end without a user. The fixture answers each
 * modal dialog with the next scripted step and each message box with the next scripted answer,
 * while recording what was met. FakePhoto takes the place of the editor's photo and records each
 * write, stored DPI and thumbnail refresh, so a test can compare what the user was asked with what
 * reached the disk. Steps and answers are used up from the front, so a script must be set before
 * the call that opens the dialogs.
 */
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/browser/photo_save_flow.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/effects/image_io.h"

#include "browser_test_util.h"
#include "tests/lumidrafts/controls/window_fixture.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// Looks the expected text up in the language table, so the checks do not depend on the wording.
std::string Lang(const std::string& key) { return CLangs::GetInstance(true)->GetText(key); }

// The editor's photo as the save flow sees it: a plain picture written by the image saver.
class FakePhoto : public PhotoSaveTarget {
public:
    explicit FakePhoto(std::string file, int width = 40, int height = 30) : path(std::move(file)) {
        photo.CreateAndFill(width, height, 0xFF2080C0);
    }
    bool HasPhoto() const override { return photo.IsValid(); }
    std::string GetPath() const override { return path; }
    bool IsModified() const override { return modified; }
    int GetResolution() const override { return dpi; }
    PropertyItemList* GetPropertyItems() override { return nullptr; }
    bool Render(BitmapEx& out, bool, Gdiplus::ARGB) override {
        out = photo;
        return out.IsValid();
    }
    void SetJpegQuality(int q) override { quality = q; }
    // Records the attempt before trying it, so failed writes are counted too. Only a successful
    // write moves the photo to the new path, clears the modified mark and raises the save count.
    // The flow has to put the old path back itself when it saves just a copy.
    bool WriteTo(const std::string& to, bool, Gdiplus::ARGB, bool backup, bool, int writtenDpi) override {
        writes.push_back({to, backup, writtenDpi});
        BitmapEx copy(photo);
        if (!SaveImageFile(copy.GetGdiplusBitmap(true), to, backup, quality, nullptr, nullptr)) return false;
        path = to;
        modified = false;
        ++saveCount;
        return true;
    }
    void SetPath(const std::string& p) override { path = p; }
    int GetSaveCount() const override { return saveCount; }
    // A false answer stands for the user cancelling the question, which must end the save before
    // anything is written.
    bool QueryExpand(bool& expand, COLORREF&) override {
        expand = false;
        return expandAnswer;
    }
    // Receives the DPI the flow decides to keep, which is separate from the DPI passed along with
    // a write.
    void StoreResolution(int d) override { stored.push_back(d); }
    std::string GetProposedFolder() const override { return folder; }
    void RefreshThumbnail(const std::string& p) override { refreshed.push_back(p); }

    struct Write {
        std::string path;
        bool backup;
        int dpi;
    };
    BitmapEx photo;
    std::string path, folder;
    bool modified = true, expandAnswer = true;
    int dpi = 96, quality = 95, saveCount = 0;
    std::vector<Write> writes;
    std::vector<int> stored;
    std::vector<std::string> refreshed;
};

// Each modal dialog is answered by the next step of the script; the kinds of the dialogs met
// and the message boxes' texts are recorded.
class PhotoSaveWindowTest : public WindowFixture {
protected:
    using Step = std::function<int(CDialog&)>;

    void SetUp() override {
        WindowFixture::SetUp();
        InstallFrameworkWindowSystem();
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, data.path().c_str(), 1);
        options = COptions::GetInstance(true);
        ASSERT_NE(options, nullptr);
        // The switch is shared by the whole process, so it is set here and again in TearDown; one
        // test turns it off.
        EnableJpegQualityQuery(true);
        AfxSetDialogTestHook([this](CDialog& dialog) -> int {
            met.push_back(Kind(dialog));
            // With no step left the dialog is cancelled, so an unexpected one cannot block the run
            // and still shows up in the recorded kinds.
            if (steps.empty()) return IDCANCEL;
            // The step is copied and removed before it runs, so a dialog opened from within it
            // would find the following step at the front.
            Step step = steps.front();
            steps.erase(steps.begin());
            return step(dialog);
        });
        AfxSetMessageBoxTestHook([this](const std::string& text, UINT) -> int {
            messages.push_back(text);
            // Without a scripted answer a box returns IDOK, which counts as neither Yes nor No.
            if (answers.empty()) return IDOK;
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    }
    void TearDown() override {
        EnableJpegQualityQuery(true);
        // The hooks capture the fixture and must not outlive it.
        AfxSetDialogTestHook(nullptr);
        AfxSetMessageBoxTestHook(nullptr);
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
        SetWindowSystem(nullptr);
        WindowFixture::TearDown();
    }
    static std::string Kind(CDialog& dialog) {
        if (dynamic_cast<CFileDialog*>(&dialog)) return "file";
        if (dynamic_cast<CJpegOptionDlg*>(&dialog)) return "jpeg";
        if (dynamic_cast<CSaveModeDlg*>(&dialog)) return "mode";
        return "other";
    }
    // The file dialog answers with the path and type; the proposed name and type are recorded.
    Step ChooseFile(const std::string& chosen, int type = 0) {
        // The lambda runs later, when the dialog opens, so it holds its own copies of the path and
        // type. The proposals are read before the answer is set, while the dialog still has what
        // the caller gave it.
        return [this, chosen, type](CDialog& d) {
            auto& dialog = dynamic_cast<CFileDialog&>(d);
            proposedName = dialog.GetInitialFileName();
            proposedType = static_cast<int>(dialog.m_ofn.nFilterIndex);
            dialog.SetChosenFiles({chosen}, type);
            return IDOK;
        };
    }
    Step Quality(int quality) {
        return [quality](CDialog& d) {
            dynamic_cast<CJpegOptionDlg&>(d).GetSlider().SetPos(quality);
            return IDOK;
        };
    }
    Step Mode(int mode, const std::string& dpiText = "") {
        return [mode, dpiText](CDialog& d) {
            auto& dialog = dynamic_cast<CSaveModeDlg&>(d);
            // An empty text leaves the DPI box unticked, so the step then chooses a mode only.
            if (!dpiText.empty()) {
                dialog.GetCheck(CSaveModeDlg::kDpiCheckId).SetCheck(BST_CHECKED);
                SetWindowTextString(&dialog.GetDpiBox(), dpiText);
            }
            dialog.PressMode(mode);
            return IDOK;
        };
    }
    static Step Press(int code) {
        // Ends the dialog with the code and leaves its controls untouched; used mainly for Cancel.
        return [code](CDialog&) { return code; };
    }

    TempFolder data, dir;
    COptions* options = nullptr;
    std::vector<Step> steps;
    std::vector<std::string> met, messages;
    std::vector<int> answers;
    std::string proposedName;
    int proposedType = -1;
};

TEST_F(PhotoSaveWindowTest, SaveAsCompletesTheNameAndAsksJpegQualityOnlyForJpeg) {
    struct Case {
        std::string incoming, typed;
        int type;
        std::string result;
        int proposedType;
        std::vector<std::string> met;
    };
    // The proposed type follows the incoming file, while the result follows the typed name and the
    // type chosen. For a.png type 2 is proposed, but choosing 1 gives photo.jpg and the quality
    // question. A typed photo.PNG stays PNG under type 1 and so skips that question. For shot.raw
    // no type matches, 0 is proposed and the name becomes shot.jpg.
    const Case cases[] = {
        {"a.png", "photo", 1, "photo.jpg", 2, {"file", "jpeg"}},
        {"x.jpeg", "photo", 1, "photo.jpeg", 1, {"file", "jpeg"}},
        {"a.jpg", "photo.PNG", 1, "photo.PNG", 1, {"file"}},
        {"a.jpg", "photo.xyz", 4, "photo.xyz.bmp", 1, {"file"}},
        {"shot.tiff", "shot", 0, "shot.tiff", 5, {"file"}},
        {"shot.raw", "shot", 0, "shot.jpg", 0, {"file", "jpeg"}},
    };
    for (const Case& c : cases) {
        met.clear();
        // The quality step is scripted for each case, but only a JPEG result uses it up. A step
        // left over is replaced in the next round.
        steps = {ChooseFile(dir / c.typed, c.type), Quality(80)};
        std::string path = dir / c.incoming;
        EXPECT_TRUE(AskSavePath(path)) << c.typed;
        EXPECT_EQ(path, dir / c.result) << c.typed;
        EXPECT_EQ(met, c.met) << c.typed;
        EXPECT_EQ(proposedType, c.proposedType) << c.incoming;
        EXPECT_EQ(GetFileName(proposedName), GetFileTitle(c.incoming)) << "proposed without its extension";
    }
    EXPECT_EQ(options->jpegQuality, 80);

    // Cancelling the file dialog or the quality gives false; the quality stays.
    for (std::vector<Step> script :
         {std::vector<Step>{Press(IDCANCEL)}, std::vector<Step>{ChooseFile(dir / "p.jpg"), Press(IDCANCEL)}}) {
        // The first script stops at the file dialog. The second gets as far as the quality
        // question, because p.jpg is a JPEG, and cancelling there has to count as cancelling the
        // whole save.
        steps = script;
        std::string path = dir / "a.jpg";
        bool cancelled = false;
        EXPECT_FALSE(AskSavePathOrCancel(path, cancelled));
        EXPECT_TRUE(cancelled);
    }
    EXPECT_EQ(options->jpegQuality, 80);
    // An empty script shows that both dialogs of the second round really opened.
    EXPECT_TRUE(steps.empty());
}

TEST_F(PhotoSaveWindowTest, ProjectFilesGetTheirOwnExtension) {
    struct Case {
        // A function pointer, so that one loop can cover the page, combine and GIF questions,
        // which share a signature.
        bool (*ask)(std::string&);
        std::string typed, result;
    };
    // An extension other than the fixed one is kept as part of the name: album.txt becomes
    // album.txt.lmpage and anim.jpg becomes anim.jpg.gif. The right one in another case is left
    // alone.
    const Case cases[] = {
        {AskPageSavePath, "album", "album.lmpage"},        {AskPageSavePath, "album.txt", "album.txt.lmpage"},
        {AskPageSavePath, "album.LMPAGE", "album.LMPAGE"}, {AskCombineSavePath, "c", "c.lmcombine"},
        {AskGifSavePath, "anim.jpg", "anim.jpg.gif"},
    };
    for (const Case& c : cases) {
        met.clear();
        steps = {ChooseFile(dir / c.typed)};
        std::string path = dir / "old";
        EXPECT_TRUE(c.ask(path)) << c.typed;
        EXPECT_EQ(path, dir / c.result);
        EXPECT_EQ(met, std::vector<std::string>{"file"}) << "no JPEG question for " << c.typed;
    }
}

TEST_F(PhotoSaveWindowTest, CompletedNameOfAnExistingFileIsAskedAbout) {
    // The file dialog saw "photo"; the completed photo.jpg exists and must not be replaced unasked.
    WriteText(dir / "photo.jpg", "old");
    for (int answer : {IDNO, IDYES}) {
        messages.clear();
        answers = {answer};
        // Type 1 completes "photo" to photo.jpg, the name written above. The quality step is there
        // for the round answered with Yes.
        steps = {ChooseFile(dir / "photo", 1), Quality(90)};
        std::string path = dir / "a.png";
        EXPECT_EQ(AskSavePath(path), answer == IDYES);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(Lang("file.queryoverwrite")), std::string::npos);
    }
}

TEST_F(PhotoSaveWindowTest, ReadOnlyTargetIsAskedYesNoCancel) {
    struct Case {
        int answer;
        bool result;
        bool writable;
    };
    // Yes clears the read-only state and goes on. No also goes on but leaves the file locked, so a
    // later write has to deal with it. Cancel ends the question and changes nothing.
    for (const Case& c : {Case{IDYES, true, true}, Case{IDNO, true, false}, Case{IDCANCEL, false, false}}) {
        const std::string target = dir / "locked.png";
        WriteText(target, "x");
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        messages.clear();
        answers = {c.answer};
        // The name is already complete when the dialog returns it, so no second overwrite question
        // is expected, only the read-only one.
        steps = {ChooseFile(target, 2)};
        std::string path = dir / "a.png";
        EXPECT_EQ(AskSavePath(path), c.result) << c.answer;
        EXPECT_EQ(messages, std::vector<std::string>{Lang("save.queryreadonly")});
        EXPECT_EQ(IsFileReadOnly(target), !c.writable) << c.answer;
        // Each case needs a newly locked file. Removing one depends on the folder's permissions,
        // not on the mode of the file.
        RemoveFile(target);
    }
}

TEST_F(PhotoSaveWindowTest, JpegQualityDialogClampsAndCanBeSwitchedOff) {
    BitmapEx small;
    ASSERT_TRUE(small.CreateAndFill(60, 40, 0xFF808080));
    // Qualities are held between 70 and 100: 50 opens at 70, 120 at 100, and 85 is kept.
    for (auto [given, opened] : {std::pair{50, 70}, {120, 100}, {85, 85}}) {
        CJpegOptionDlg dialog(given, small.GetGdiplusBitmap(true), nullptr);
        EXPECT_EQ(dialog.GetQuality(), opened);
    }
    int shownQuality = 0;
    std::string percent, size;
    bool estimateButton = true;
    // The controls are read inside the step, while the dialog is open, and checked after it has
    // closed.
    steps = {[&](CDialog& d) {
        auto& dialog = dynamic_cast<CJpegOptionDlg&>(d);
        dialog.ShowWindow(SW_SHOW);
        shownQuality = dialog.GetSlider().GetPos();
        percent = dialog.GetShownText(CJpegOptionDlg::kPercentId);
        size = dialog.GetShownText(CJpegOptionDlg::kSizeId);
        estimateButton = dialog.IsShown(CJpegOptionDlg::kEstimateId);
        dialog.GetSlider().SetPos(77);
        return IDOK;
    }};
    // Below the range, so the dialog shows 70. The option itself changes only on OK, to the
    // slider's 77.
    options->jpegQuality = 40;
    EXPECT_TRUE(AskJpegQuality(small.GetGdiplusBitmap(true), nullptr));
    EXPECT_EQ(shownQuality, 70);
    EXPECT_EQ(percent, "70%");
    EXPECT_FALSE(size.empty());
    EXPECT_FALSE(estimateButton) << "a small photo is estimated at once";
    EXPECT_EQ(options->jpegQuality, 77);

    steps = {Press(IDCANCEL)};
    EXPECT_FALSE(AskJpegQuality(nullptr, nullptr));
    EXPECT_EQ(options->jpegQuality, 77);

    met.clear();
    EnableJpegQualityQuery(false);
    // When switched off, the question counts as accepted without a dialog, so a save can carry on
    // with the stored quality.
    EXPECT_TRUE(AskJpegQuality(nullptr, nullptr));
    EXPECT_TRUE(met.empty());
}

TEST_F(PhotoSaveWindowTest, SaveModeDialogShowsTheOptionsAndStoresThemOnlyOnAMode) {
    options->batchFolderLoc = dir.path();
    options->saveBackupOn = true;
    options->saveExifOn = false;
    options->saveFmtimeOn = true;
    options->saveJpegQualityOn = true;
    options->jpegQuality = 88;
    BitmapEx big;  // exactly the limit: estimated on request only
    // 3000 x 2000 is 6,000,000 pixels.
    ASSERT_TRUE(big.CreateAndFill(3000, 2000, 0xFF101010));
    // Each variable starts with the opposite of what is expected, so the checks also fail if the
    // step never runs.
    bool saveEnabled = true, folderEnabled = false, estimateShown = false, sizeShown = true, dpiShown = true;
    std::string saveName, percent;
    steps = {[&](CDialog& d) {
        auto& dialog = dynamic_cast<CSaveModeDlg&>(d);
        dialog.ShowWindow(SW_SHOW);
        saveEnabled = dialog.IsEnabled(CSaveModeDlg::kSaveId);
        folderEnabled = dialog.IsEnabled(CSaveModeDlg::kSaveInFolderId) && dialog.IsEnabled(CSaveModeDlg::kBrowseId);
        estimateShown = dialog.IsShown(CSaveModeDlg::kEstimateId);
        sizeShown = dialog.IsShown(CSaveModeDlg::kSizeId);
        dpiShown = dialog.IsShown(CSaveModeDlg::kDpiBoxId);
        saveName = dialog.GetShownText(CSaveModeDlg::kSaveNameId);
        percent = dialog.GetShownText(CSaveModeDlg::kPercentId);
        EXPECT_EQ(dialog.GetCheck(CSaveModeDlg::kBackupId).GetCheck(), BST_CHECKED);
        EXPECT_EQ(dialog.GetCheck(CSaveModeDlg::kExifId).GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(dialog.GetCheck(CSaveModeDlg::kFileTimeId).GetCheck(), BST_CHECKED);
        EXPECT_EQ(dialog.GetCheck(CSaveModeDlg::kDpiCheckId).GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(dialog.GetDpiBox().GetCurSel(), 3) << "110 between 100 and 120";
        // Zero stands for no estimate yet; the estimate button is shown in place of the size.
        EXPECT_EQ(dialog.GetEstimatedSize(), 0u);
        dialog.GetCheck(CSaveModeDlg::kBackupId).SetCheck(BST_UNCHECKED);
        dialog.GetSlider().SetPos(75);
        dialog.GetCheck(CSaveModeDlg::kDpiCheckId).SetCheck(BST_CHECKED);
        // Setting the check from code does not send a click, so the handler that shows the DPI box
        // is called directly.
        dialog.OnDpiCheck();
        EXPECT_TRUE(dialog.IsShown(CSaveModeDlg::kDpiBoxId));
        // Only the leading number is taken from the text, so the dialog reports 250.
        SetWindowTextString(&dialog.GetDpiBox(), "250 dots");
        dialog.PressMode(CSaveModeDlg::kModeSaveInFolder);
        return IDOK;
    }};
    {
        // The false flag turns the plain save button off and the true one leaves saving in the
        // folder available. The 110 is the photo's DPI and is inserted in the list because it is
        // not a standard value.
        CSaveModeDlg dialog(dir / "p.jpg", false, true, 110, big.GetGdiplusBitmap(true), nullptr);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetMode(), CSaveModeDlg::kModeSaveInFolder);
        EXPECT_EQ(dialog.GetDpi(), 250);
    }
    EXPECT_FALSE(saveEnabled);
    EXPECT_TRUE(folderEnabled);
    EXPECT_TRUE(estimateShown);
    EXPECT_FALSE(sizeShown);
    EXPECT_FALSE(dpiShown);
    EXPECT_EQ(saveName, "p.jpg");
    EXPECT_EQ(percent, "88%");
    EXPECT_FALSE(options->saveBackupOn);
    EXPECT_EQ(options->jpegQuality, 75);

    // Escape stores none of the options; a folder chosen with "..." is stored at once.
    static std::string s_chosen;
    // The chooser lambda captures nothing, so the path reaches it through a static variable.
    s_chosen = dir / "chosen";
    SetFolderChooser([](CWnd*, const std::string&, const std::string&, unsigned, unsigned, std::string& chosen) {
        chosen = s_chosen;
        return true;
    });
    std::string shownFolder;
    steps = {[&](CDialog& d) {
        auto& dialog = dynamic_cast<CSaveModeDlg&>(d);
        // Changed and then cancelled: the option must still be on afterwards, unlike the folder,
        // which is stored as soon as it is picked.
        dialog.GetCheck(CSaveModeDlg::kFileTimeId).SetCheck(BST_UNCHECKED);
        dialog.BrowseOutputFolder();
        shownFolder = dialog.GetShownText(CSaveModeDlg::kOutputFolderId);
        return IDCANCEL;
    }};
    {
        CSaveModeDlg dialog(dir / "p.jpg", true, true, 300, nullptr, nullptr);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    // The chooser is not tied to this dialog, so it is removed before later code can reach it.
    SetFolderChooser(nullptr);
    EXPECT_TRUE(options->saveFmtimeOn);
    EXPECT_EQ(options->batchFolderLoc, s_chosen);
    EXPECT_EQ(shownFolder, GetFriendlyPath(s_chosen));

    // With the quality option off the slider is hidden and the quality kept.
    options->saveJpegQualityOn = false;
    bool sliderShown = true;
    steps = {[&](CDialog& d) {
        auto& dialog = dynamic_cast<CSaveModeDlg&>(d);
        dialog.ShowWindow(SW_SHOW);
        sliderShown = dialog.IsShown(CSaveModeDlg::kSliderId);
        // Moves the hidden slider on purpose. The stored quality must stay 75, even though the
        // mode is accepted.
        dialog.GetSlider().SetPos(99);
        dialog.GetCheck(CSaveModeDlg::kDpiCheckId).SetCheck(BST_CHECKED);
        // The box is ticked but holds no number, which gives -1, the same value that means no DPI
        // was chosen.
        SetWindowTextString(&dialog.GetDpiBox(), "DPI");
        dialog.PressMode(CSaveModeDlg::kModeSaveAs);
        return IDOK;
    }};
    {
        CSaveModeDlg dialog(dir / "p.jpg", true, true, 300, nullptr, nullptr);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetDpi(), -1);
    }
    EXPECT_FALSE(sliderShown);
    EXPECT_EQ(options->jpegQuality, 75);
}

TEST_F(PhotoSaveWindowTest, SmallPhotoIsEstimatedOnceAQuality) {
    BitmapEx small;
    ASSERT_TRUE(small.CreateAndFill(80, 60, 0xFF406080));
    options->jpegQuality = 90;
    steps = {[&](CDialog& d) {
        auto& dialog = dynamic_cast<CSaveModeDlg&>(d);
        EXPECT_TRUE(dialog.IsAutoEstimate());
        // The estimate already exists when the dialog opens and belongs to the stored quality of
        // 90, so it must equal a direct call to EstimateJpegSize.
        EXPECT_EQ(dialog.GetEstimatedQuality(), 90);
        const uint64_t at90 = dialog.GetEstimatedSize();
        EXPECT_EQ(at90, EstimateJpegSize(small.GetGdiplusBitmap(true), 90, nullptr));
        EXPECT_GT(at90, 0u);
        dialog.GetSlider().SetPos(70);
        // Moving the slider from code does not refresh the estimate by itself here, so the update
        // is called. The quality kept with the estimate tells which setting the size was made for.
        dialog.UpdateQuality();
        EXPECT_EQ(dialog.GetEstimatedQuality(), 70);
        EXPECT_LT(dialog.GetEstimatedSize(), at90);
        return IDCANCEL;
    }};
    CSaveModeDlg dialog(dir / "p.jpg", true, true, 72, small.GetGdiplusBitmap(true), nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(PhotoSaveWindowTest, SaveInFolderAsksBeforeReplacingAndKeepsThePhotoOnItsFile) {
    const std::string own = dir / "p.png";
    ASSERT_TRUE(WritePhoto(own, 10, 10));
    TempFolder out;
    options->batchFolderLoc = out.path();
    options->saveBackupOn = true;
    FakePhoto photo(own);

    // A new copy: no question, no backup, the photo stays on its own file.
    CPhotoSaveFlow flow(photo);
    EXPECT_TRUE(flow.SavePhotoInFolder(true));
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(photo.writes.size(), 1u);
    EXPECT_EQ(photo.writes[0].path, out / "p.png");
    // The backup option is on, but there was no file at the target and so nothing to back up.
    EXPECT_FALSE(photo.writes[0].backup);
    // The write moved the photo's path to the copy, so the flow must have put it back. Otherwise
    // the next plain save would go to the output folder.
    EXPECT_EQ(photo.path, own);
    EXPECT_EQ(photo.refreshed, std::vector<std::string>{out / "p.png"});

    // The copy exists now: No writes nothing.
    const std::string before = support::temp_dir::read(out / "p.png");
    answers = {IDNO};
    EXPECT_FALSE(flow.SavePhotoInFolder(true));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(Lang("file.queryoverwrite")), std::string::npos);
    // The count shows that the write was not even attempted, which equal file contents alone would
    // not prove.
    EXPECT_EQ(photo.writes.size(), 1u);
    EXPECT_EQ(support::temp_dir::read(out / "p.png"), before);

    // The output folder is the photo's own: Yes replaces it after the backup.
    options->batchFolderLoc = dir.path();
    messages.clear();
    answers = {IDYES};
    EXPECT_TRUE(flow.SavePhotoInFolder(false));
    ASSERT_EQ(photo.writes.size(), 2u);
    EXPECT_TRUE(photo.writes[1].backup);
    // The replaced file is kept in an Originals folder beside it.
    EXPECT_TRUE(FileExists(dir / "Originals/p.png"));
    EXPECT_EQ(photo.path, own);

    // A failed write still restores the path.
    options->batchFolderLoc = dir / "p.png";  // a file, not a folder
    messages.clear();
    EXPECT_FALSE(flow.SavePhotoInFolder(false));
    EXPECT_EQ(photo.path, own);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0], Lang("save.failtosavereadonly"));

    // No output folder at all: nothing is written into the working folder.
    options->batchFolderLoc = "";
    messages.clear();
    EXPECT_FALSE(flow.SavePhotoInFolder(false));
    // The third entry is the failed attempt above, which the fake photo records before trying. The
    // call without an output folder adds none.
    EXPECT_EQ(photo.writes.size(), 3u);
    EXPECT_EQ(messages, std::vector<std::string>{Lang("batch.savefoldernotexist")});
}

TEST_F(PhotoSaveWindowTest, DpiIsStoredOnlyAfterAWrite) {
    FakePhoto photo(dir / "p.png");
    photo.folder = dir.path();
    ASSERT_TRUE(WritePhoto(photo.path, 10, 10));
    CPhotoSaveFlow flow(photo);

    // DPI 300 chosen, then the file dialog cancelled: no write, nothing stored.
    steps = {Mode(CSaveModeDlg::kModeSaveAs, "300 DPI"), Press(IDCANCEL)};
    // The chosen 300 is held as pending during the save. Cancelling has to reset it to -1, or a
    // later save would pick up a DPI the user had dropped.
    flow.OnSaveButton();
    EXPECT_TRUE(photo.writes.empty());
    EXPECT_TRUE(photo.stored.empty());
    EXPECT_EQ(flow.GetPendingDpi(), -1);

    // Cancelled in the enlargement question: the same.
    photo.expandAnswer = false;
    // The plain save mode opens no file dialog, so the enlargement question is what stops it here.
    steps = {Mode(CSaveModeDlg::kModeSave, "300 DPI")};
    flow.OnSaveButton();
    EXPECT_TRUE(photo.writes.empty());
    EXPECT_TRUE(photo.stored.empty());

    // Written: the DPI went with the write and is stored afterwards.
    photo.expandAnswer = true;
    steps = {Mode(CSaveModeDlg::kModeSaveAs, "300 DPI"), ChooseFile(dir / "q.png", 2)};
    flow.OnSaveButton();
    ASSERT_EQ(photo.writes.size(), 1u);
    // The DPI travels with the write first and is stored only after it succeeds, so the photo's
    // setting and the file cannot disagree.
    EXPECT_EQ(photo.writes[0].dpi, 300);
    EXPECT_EQ(photo.stored, std::vector<int>{300});
    // Unlike saving a copy in the output folder, save as leaves the photo on its new file.
    EXPECT_EQ(photo.path, dir / "q.png");
    EXPECT_EQ(flow.GetPendingDpi(), -1);
}

TEST_F(PhotoSaveWindowTest, SaveButtonOffersWhatThePhotoAllowsAndAsksQualityOnce) {
    struct Case {
        std::string path;
        bool modified;
        bool saveOffered, folderOffered;
    };
    // Without a file neither save button is offered. An unchanged photo can only be copied to the
    // output folder, and a changed one can do both.
    for (const Case& c :
         {Case{"", true, false, false}, Case{"p.jpg", false, false, true}, Case{"p.jpg", true, true, true}}) {
        FakePhoto photo(c.path.empty() ? "" : dir / c.path);
        photo.modified = c.modified;
        // Starting from the opposite values makes the check fail if the dialog never opens.
        bool save = !c.saveOffered, folder = !c.folderOffered;
        steps = {[&](CDialog& d) {
            auto& dialog = dynamic_cast<CSaveModeDlg&>(d);
            save = dialog.IsEnabled(CSaveModeDlg::kSaveId);
            folder = dialog.IsEnabled(CSaveModeDlg::kSaveInFolderId);
            return IDCANCEL;
        }};
        CPhotoSaveFlow(photo).OnSaveButton();
        EXPECT_EQ(save, c.saveOffered) << c.path << c.modified;
        EXPECT_EQ(folder, c.folderOffered) << c.path << c.modified;
    }

    // A photo without a file: mode 0 falls back to save as, proposed as cats.jpg in the panel's folder.
    FakePhoto blank("");
    blank.folder = dir.path();
    // Puts the quality slider into the save dialog, so the separate quality question must not
    // follow for new.jpg.
    options->saveJpegQualityOn = true;
    met.clear();
    steps = {Mode(CSaveModeDlg::kModeSave), ChooseFile(dir / "new", 1)};
    CPhotoSaveFlow flow(blank);
    flow.OnSaveButton();
    // The default name cats.jpg is shown without its extension, like any other proposed name.
    EXPECT_EQ(proposedName, dir / "cats");
    EXPECT_EQ(met, (std::vector<std::string>{"mode", "file"})) << "the quality came from the save dialog";
    EXPECT_EQ(blank.path, dir / "new.jpg");
    // The question is off just for the save that already had its quality, and must be on again for
    // the next one.
    EXPECT_TRUE(IsJpegQualityQueryEnabled());

    // The question on closing asks the quality for the JPEG again.
    blank.modified = true;
    // The save above cleared the modified mark, so it is set again first; the photo now has the
    // file new.jpg and Yes needs no file dialog.
    met.clear();
    answers = {IDYES};
    steps = {Quality(71)};
    EXPECT_TRUE(flow.QuerySave(false));
    EXPECT_EQ(met, std::vector<std::string>{"jpeg"});
    EXPECT_EQ(blank.quality, 71);
    EXPECT_NE(messages.back().find(dir / "new.jpg"), std::string::npos);

    // No discards, Cancel stops.
    blank.modified = true;
    answers = {IDNO};
    // True means closing may go on, whether the photo was written or its changes dropped. Only
    // Cancel returns false.
    EXPECT_TRUE(flow.QuerySave(false));
    answers = {IDCANCEL};
    EXPECT_FALSE(flow.QuerySave(false));
    // One write from save as and one from answering Yes; No and Cancel added none.
    EXPECT_EQ(blank.writes.size(), 2u);
}

TEST_F(PhotoSaveWindowTest, SaveOverTheFileKeepsTimesAndReportsTheRealReason) {
    const std::string own = dir / "p.png";
    ASSERT_TRUE(WritePhoto(own, 10, 10));
    // Both times lie far in the past and differ from each other, so a write that kept the current
    // time or mixed the two up would be noticed.
    const timespec access{1000000000, 0}, write{1100000000, 0};
    ASSERT_TRUE(SetFileTimes(own, nullptr, &access, &write));
    options->saveFmtimeOn = true;
    options->saveBackupOn = false;
    FakePhoto photo(own);
    CPhotoSaveFlow flow(photo);
    EXPECT_TRUE(flow.SavePhoto(true));
    timespec gotAccess{}, gotWrite{};
    ASSERT_TRUE(GetFileTimes(own, nullptr, &gotAccess, &gotWrite));
    EXPECT_EQ(gotAccess.tv_sec, access.tv_sec);
    EXPECT_EQ(gotWrite.tv_sec, write.tv_sec);
    // With the backup option off, no Originals folder entry may appear.
    EXPECT_FALSE(FileExists(dir / "Originals/p.png"));

    // A read-only file left so by No: the read-only message; the file is untouched.
    ASSERT_EQ(::chmod(own.c_str(), 0444), 0);
    const std::string before = support::temp_dir::read(own);
    photo.modified = true;
    // No leaves the file locked and the save still goes on to fail, hence two messages: the
    // question and then the reason.
    answers = {IDNO};
    EXPECT_FALSE(flow.SavePhoto(true));
    EXPECT_EQ(messages, (std::vector<std::string>{Lang("save.queryreadonly"), Lang("save.failtosavereadonly")}));
    EXPECT_EQ(support::temp_dir::read(own), before);
    // The changes are still unsaved after the failure, so the user can be asked about them again.
    EXPECT_TRUE(photo.modified);

    // A folder that is a file: the system's reason, not the read-only text.
    messages.clear();
    // Uses the existing file p.png as if it were a folder, which makes the system report ENOTDIR.
    photo.path = own + "/q.png";
    EXPECT_FALSE(flow.SavePhoto(true));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(std::strerror(ENOTDIR)), std::string::npos) << messages[0];
    EXPECT_EQ(DescribeSaveFailure(dir / "x.webp", 0).find("webp") != std::string::npos, true);
}

}  // namespace

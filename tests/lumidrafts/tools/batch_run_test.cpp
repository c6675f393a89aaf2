/*
 * Runs whole batch conversions against a fake host and real JPEGs in a temporary folder.
 * RunBatchConversion brings up the output options, which the dialog hook answers, then works
 * through the photos; each read of the recipe calls onStep, where a test can look at the progress
 * window or press cancel in the middle of the run. Overwrite questions take their answers from a
 * queue. The outcome is judged by the returned result, the collected messages, the host's log and
 * the written files. Options, messages and files carry over between the runs of one test, so tests
 * clear what they compare again.
 */
#include "lumidrafts/tools/batch_run.h"

#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/canvas/clipart_obj.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/photo_exif_info.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/tools/batch_output_dlg.h"
#include "lumidrafts/tools/batch_progress_dlg.h"
#include "lumidrafts/tools/batch_setting.h"
#include "lumidrafts/tools/file_name_pattern.h"

#include "tests/lumidrafts/common/photo_files.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The batch tab as the run sees it: a shown window, a list, a recipe, and a log of the calls.
class FakeBatchTab : public CBatchRunHost {
public:
    CWnd* GetBatchWindow() override { return &window; }
    const std::vector<BatchPhotoRecord>& GetBatchPhotos() override { return photos; }
    int GetCurrentPhotoIndex() override { return current; }
    CBatchSetting& GetBatchSetting() override {
        // Test code gets into the middle of a run here: whatever onStep does has happened before
        // the run gets the recipe. Callbacks check GetRunningBatchProgress for null, since a read
        // need not fall while the progress window exists.
        if (onStep) onStep();
        return setting;
    }
    BatchStepCache& GetBatchStepCache() override { return cache; }
    BatchPreviewSources GetPreviewSources() override { return preview; }
    void StopPreview() override { log.push_back("stop preview"); }
    void EnableMainWindow(bool enable) override {
        log.push_back(enable ? "main on" : "main off");
        // Written at both calls, so after a run it holds the answer from the last one, "main on":
        // the batch still counts as running when the main window is given back.
        runningWhileOff = IsBatchRunning();
    }
    void ReloadPhotoFolder() override { log.push_back("reload"); }

    CWnd window;
    std::vector<BatchPhotoRecord> photos;
    // With -1 there is no previewed photo, and a run for the current photo alone does not start.
    int current = -1;
    CBatchSetting setting;
    BatchStepCache cache;
    BatchPreviewSources preview;
    // The callbacks capture locals of the test by reference. The tab belongs to the fixture and
    // outlives them, so a test sets this back to null right after the run.
    std::function<void()> onStep;
    std::vector<std::string> log;
    bool runningWhileOff = false;
};

// An answer to the overwrite question: a button and the "Apply to all files" box.
struct OverwriteAnswer {
    int button;  // COverwriteDlg::kYesId, kNoId or IDCANCEL (Stop)
    bool applyToAll;
};

// Three generated JPEGs with Exif data, two in folder "a" and one in folder "b", run through
// the batch with the output options confirmed and the overwrite questions answered by script.
class BatchRunWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        if (IsSkipped()) return;
        // The process id keeps test programs that run side by side apart. Tests within one process
        // share the path, which is why TearDown removes the folder.
        folder = fs::temp_directory_path() / FormatString("batch-run-%d", int(getpid()));
        fs::create_directories(folder / "a");
        fs::create_directories(folder / "b");
        for (const char* name : {"a/one.jpg", "a/two.jpg", "b/three.jpg"}) {
            const std::string path = (folder / name).string();
            photo_files::WritePicture(path, 64, 48);
            photo_files::WriteExif(path, {{"Exif.Image.Make", "Maker"}, {"Exif.Image.Model", "Model 7"}});
            tab.photos.push_back(BatchPhotoRecord{path});
        }
        ASSERT_TRUE(tab.window.Create("lumidrafts.BatchHost", "batch", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                      nullptr, 0));
        // With these values the output keeps the photo's name and extension, and all of it goes
        // beside the first photo: b/three.jpg becomes a/output/three.jpg. Tests change only the
        // options they are about.
        options->batchFolderType = 0;
        options->batchNameType = 0;
        options->batchExtType = 0;
        options->batchExifOn = true;
        options->batchDpiOn = false;
        options->batchFmtimeOn = false;
        options->batchNamePrefix.clear();
        options->batchNamePostfix.clear();
        AfxSetDialogTestHook([this](CDialog& dialog) { return Answer(dialog); });
    }
    void TearDown() override {
        if (tab.window.GetSafeHwnd() != nullptr) tab.window.DestroyWindow();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        DialogWindowTest::TearDown();
    }
    // Stands in for the user at each dialog the run opens. The output options get the scripted
    // result, an overwrite question the next answer from the queue, and any other dialog is
    // cancelled.
    int Answer(CDialog& dialog) {
        // Noted before anything is answered, so Questions() also counts a question that no script
        // expected.
        dialogs.push_back(dialog.GetTemplateId());
        if (dialog.GetTemplateId() == CBatchOutputDlg::IDD) {
            if (afterOutput) {
                // Confirmed first, then the settings change as a settings file could hold them.
                dialog.EndDialog(outputAnswer);
                afterOutput();
            }
            return outputAnswer;
        }
        if (dialog.GetTemplateId() != COverwriteDlg::IDD) return IDCANCEL;
        auto& question = static_cast<COverwriteDlg&>(dialog);
        // IDCANCEL means Stop here, so an unplanned question fails the test and also ends the run
        // instead of going on with a made-up answer.
        if (overwriteAnswers.empty()) {
            ADD_FAILURE() << "an unexpected overwrite question";
            return IDCANCEL;
        }
        const OverwriteAnswer answer = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        // The box has to be ticked before the button is clicked, since the click settles the
        // question.
        if (answer.applyToAll) question.GetApplyAllBox().Click();
        if (answer.button != IDCANCEL) static_cast<CButton*>(dialog.GetDlgItem(answer.button))->Click();
        // Yes and No have been given by the click above, and the run goes by that: the file
        // answered with Yes is saved although IDCANCEL is returned. Stop has no click and rests on
        // this value alone.
        return IDCANCEL;
    }
    int Questions() const { return int(std::count(dialogs.begin(), dialogs.end(), UINT(COverwriteDlg::IDD))); }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    static bool Exists(const std::string& path) { return fs::exists(path); }
    // The top-left pixel of a file as decoded.
    static Gdiplus::ARGB PixelOf(const std::string& path) {
        BitmapEx image;
        if (!image.LoadFile(path)) return 0;
        Gdiplus::Color colour;
        // Reads two pixels in from the left and top edges.
        image.GetGdiplusBitmap()->GetPixel(2, 2, &colour);
        return colour.GetValue();
    }
    static bool IsGrey(Gdiplus::ARGB pixel) {
        // JPEG coding shifts the channels a little, so neighbouring channels may differ by up to
        // 11. For example 120, 128, 131 passes with differences of 8 and 3, while 200, 60, 60 does
        // not.
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        return std::abs(r - g) < 12 && std::abs(g - b) < 12;
    }

    fs::path folder;
    FakeBatchTab tab;
    int outputAnswer = IDOK;
    std::function<void()> afterOutput;
    // Used up from the front, one entry per question shown. A question covered by an earlier
    // "Apply to all files" is not shown and takes no entry.
    std::deque<OverwriteAnswer> overwriteAnswers;
    // Template ids of the dialogs in the order they came up.
    std::vector<UINT> dialogs;
};

}  // namespace

TEST(BatchOutputFolder, ByFolderType) {
    struct Case {
        int type;
        std::string chosen, photo, want;
    } cases[] = {
        {0, "/chosen", "/p/b/x.jpg", "/p/a/output"},
        {1, "/chosen", "/p/b/x.jpg", "/p/b/output"},
        {2, "/chosen", "/p/b/x.jpg", "/chosen"},
        {2, "", "/p/b/x.jpg", "/p/b/output"},
    };
    for (const Case& c : cases) {
        // The base is worked out from the list's first photo, then turned into a folder for each
        // photo. Type 0 therefore sends /p/b/x.jpg to /p/a/output, while type 1 stays beside the
        // photo itself. Type 2 with no chosen folder falls back to the result of type 1.
        const std::string base = GetBatchOutputBase(c.type, "/p/a/first.jpg", c.chosen);
        EXPECT_EQ(GetBatchOutputFolder(base, c.photo), c.want) << c.type << " " << c.chosen;
    }
}

TEST_F(BatchRunWindowTest, NamesAndFoldersForTheThreeFolderTypes) {
    options->batchNameType = 1;
    options->batchNameRule = 1;  // title, separator, number
    options->batchSepType = 1;   // "-"
    options->batchStartNo = 1;
    options->batchNoWidth = 3;
    options->batchExtType = 2;  // png
    // This folder does not exist yet, nor do the output folders: the run has to create them.
    options->batchFolderLoc = Path("chosen");
    struct Case {
        int type;
        std::vector<std::string> want;
    } cases[] = {
        {0, {"a/output/one-001.png", "a/output/two-002.png", "a/output/three-003.png"}},
        {1, {"a/output/one-001.png", "a/output/two-002.png", "b/output/three-003.png"}},
        {2, {"chosen/one-001.png", "chosen/two-002.png", "chosen/three-003.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        options->batchFolderType = c.type;
        messages.clear();
        tab.log.clear();
        const BatchRunResult result = RunBatchConversion(tab, false);
        EXPECT_TRUE(result.completed);
        EXPECT_EQ(result.saved, 3);
        std::vector<std::string> want;
        for (const std::string& name : c.want) want.push_back(Path(name));
        // Compares the order as well. The number counts through the whole list and does not
        // restart with a folder, so three.jpg gets 003 even where it is the only photo in
        // b/output.
        EXPECT_EQ(result.outputs, want);
        for (const std::string& path : want) EXPECT_TRUE(Exists(path)) << path;
        EXPECT_EQ(messages, std::vector<std::string>{"Conversion Completed"});
        // The order matters: the preview stops before the main window is disabled, and the folder
        // is read again only after the window is enabled.
        EXPECT_EQ(tab.log, (std::vector<std::string>{"stop preview", "main off", "main on", "reload"}));
        EXPECT_TRUE(tab.runningWhileOff);
        EXPECT_FALSE(IsBatchRunning());
        // The next case must find no earlier files. chosen and a/output could otherwise raise
        // overwrite questions, and the empty queue would turn the first of them into a failure.
        for (const char* sub : {"a/output", "b/output", "chosen"}) fs::remove_all(folder / sub);
    }
}

TEST_F(BatchRunWindowTest, TheProgressWindowFollowsTheRun) {
    options->batchNameType = 1;
    options->batchNameRule = 4;  // the number only
    options->batchStartNo = 1;
    options->batchNoWidth = 2;
    tab.setting.sharpen = 1;
    // What the window shows whenever a step reads the recipe: photo bar, from, to, counter.
    std::set<std::string> seen;
    int highestStep = 0;
    bool canvasMade = false, canvasShown = false;
    tab.onStep = [&] {
        if (CWnd* canvas = tab.window.GetDlgItem(694716)) {  // the run's canvas
            canvasMade = true;
            // Gathers over all calls, so a single moment of visibility is enough to fail the check
            // at the end.
            canvasShown = canvasShown || canvas->IsWindowVisible();
        }
        CBatchProgressDlg* p = GetRunningBatchProgress();
        // At step 0 the next photo is not prepared yet.
        if (p == nullptr || p->GetStepBar().GetPos() == 0) return;
        highestStep = std::max(highestStep, p->GetStepBar().GetPos());
        // Several steps of one photo give the same text, and the set keeps it once; three photos
        // leave three entries however many steps they take. The photo bar counts finished photos
        // while the counter names the one in work, hence "0" together with "1/3" for the first.
        seen.insert(FormatString("%d ", p->GetPhotoBar().GetPos()) +
                    GetWindowString(p->GetDlgItem(CBatchProgressDlg::kFromId)) + " " +
                    GetWindowString(p->GetDlgItem(CBatchProgressDlg::kToId)) + " " +
                    GetWindowString(p->GetDlgItem(CBatchProgressDlg::kCounterId)));
    };
    ASSERT_EQ(RunBatchConversion(tab, false).saved, 3);
    tab.onStep = nullptr;
    EXPECT_EQ(seen, (std::set<std::string>{"0 one.jpg 01.jpg 1/3", "1 two.jpg 02.jpg 2/3", "2 three.jpg 03.jpg 3/3"}));
    EXPECT_GE(highestStep, 4) << "the step bar moved past the resize step";
    EXPECT_TRUE(canvasMade);
    EXPECT_FALSE(canvasShown) << "the canvas only renders; it never covers the page";
}

TEST_F(BatchRunWindowTest, NothingHappensWithoutPhotosCurrentPhotoOrConfirmation) {
    // Current only without a previewed photo: not even the output options.
    EXPECT_FALSE(RunBatchConversion(tab, true).started);
    EXPECT_TRUE(dialogs.empty());
    // The output options cancelled.
    outputAnswer = IDCANCEL;
    EXPECT_FALSE(RunBatchConversion(tab, false).started);
    // Only the output options came up; cancelling them leaves no folder and no message behind.
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(Exists(Path("a/output")));
    EXPECT_TRUE(messages.empty());
    // An empty list.
    tab.photos.clear();
    outputAnswer = IDOK;
    EXPECT_FALSE(RunBatchConversion(tab, false).started);
    // Still the one dialog from the cancelled run: an empty list ends the run before the output
    // options.
    EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(BatchRunWindowTest, OverwriteSkipAndStop) {
    ASSERT_EQ(RunBatchConversion(tab, false).saved, 3);
    const std::string one = Path("a/output/one.jpg"), two = Path("a/output/two.jpg"),
                      three = Path("a/output/three.jpg");
    // The grey checks below mean something only if the first run left colour in the files.
    ASSERT_FALSE(IsGrey(PixelOf(one)));
    EXPECT_EQ(Questions(), 0);

    // Grey this time: what is overwritten turns grey, what is skipped keeps its colour.
    tab.setting.grayscaleOn = true;
    // The first file is replaced. The second is skipped with the box ticked, so the third is
    // skipped without a question: 1 saved, 2 skipped. Skipping is no failure, and the run still
    // counts as completed.
    overwriteAnswers = {{COverwriteDlg::kYesId, false}, {COverwriteDlg::kNoId, true}};
    messages.clear();
    BatchRunResult result = RunBatchConversion(tab, false);
    EXPECT_EQ(Questions(), 2) << "the third file takes the answer applied to all";
    EXPECT_EQ(result.saved, 1);
    EXPECT_EQ(result.skipped, 2);
    EXPECT_TRUE(result.completed);
    EXPECT_TRUE(IsGrey(PixelOf(one)));
    EXPECT_FALSE(IsGrey(PixelOf(two)));
    EXPECT_FALSE(IsGrey(PixelOf(three)));
    EXPECT_EQ(messages, std::vector<std::string>{"Conversion Completed"});

    // Stop at the first question ends the run without saving.
    dialogs.clear();
    // Stop is different from No: no later file is asked about, and the run reports itself as
    // cancelled.
    overwriteAnswers = {{IDCANCEL, false}};
    messages.clear();
    result = RunBatchConversion(tab, false);
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(result.saved, 0);
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(messages, std::vector<std::string>{"Conversion Cancelled"});
    EXPECT_FALSE(IsGrey(PixelOf(two)));
}

TEST_F(BatchRunWindowTest, ExifKeptOrStrippedAndTheResolutionSet) {
    struct Case {
        bool exifOn, dpiOn;
        int dpi;
        std::string make, resolution;
        float jfif;  // the JPEG header's own resolution, which viewers read first
    } cases[] = {
        {true, false, 300, "Maker", "<none>", 96},
        {false, true, 300, "<none>", "300/1", 300},
        {true, true, 250, "Maker", "250/1", 250},
        {false, false, 300, "<none>", "<none>", 96},
    };
    // The two switches are independent. With Exif off and dpi on, the maker is gone but the
    // resolution is still written as "300/1". With dpi off the number in dpi has no effect: the
    // rows with 300 keep a header resolution of 96.
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatString("exif %d dpi %d %d", c.exifOn, c.dpiOn, c.dpi));
        options->batchExifOn = c.exifOn;
        options->batchDpiOn = c.dpiOn;
        options->batchDpi = c.dpi;
        // Without this the second case would meet the files of the first and ask about overwriting
        // them.
        fs::remove_all(folder / "a/output");
        ASSERT_EQ(RunBatchConversion(tab, false).saved, 3);
        const std::string out = Path("a/output/two.jpg");
        EXPECT_EQ(photo_files::ExifText(out, "Exif.Image.Make"), c.make);
        EXPECT_EQ(photo_files::ExifText(out, "Exif.Image.XResolution"), c.resolution);
        Gdiplus::Bitmap back(out.c_str());
        ASSERT_EQ(back.GetLastStatus(), Gdiplus::Ok);
        EXPECT_FLOAT_EQ(back.GetHorizontalResolution(), c.jfif);
        EXPECT_FLOAT_EQ(back.GetVerticalResolution(), c.jfif);
    }
}

TEST_F(BatchRunWindowTest, TheWriteTimeFollowsTheSourceOnlyWhenAsked) {
    // The sources were written long ago.
    const timespec old{1000000000, 0};
    for (const BatchPhotoRecord& photo : tab.photos) ASSERT_TRUE(SetFileTimes(photo.path, nullptr, &old, &old));
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        options->batchFmtimeOn = keep;
        fs::remove_all(folder / "a/output");
        ASSERT_EQ(RunBatchConversion(tab, false).saved, 3);
        timespec written{};
        ASSERT_TRUE(GetFileTimes(Path("a/output/one.jpg"), nullptr, nullptr, &written));
        // Only whole seconds are compared. Without the option the file carries the time of this
        // run, so a margin of 1000 seconds separates the two outcomes clearly.
        if (keep) EXPECT_EQ(written.tv_sec, old.tv_sec);
        else EXPECT_GT(written.tv_sec, old.tv_sec + 1000);
    }
}

TEST_F(BatchRunWindowTest, CancelAndEscapeStopBeforeTheNextTurn) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        // The callback takes the first output as the sign that the second photo is in work. A file
        // left from the previous turn would set it off during the first photo.
        fs::remove_all(folder / "a/output");
        const std::string first = Path("a/output/one.jpg");
        bool pressed = false;
        // Pressed while the second photo is in its steps.
        tab.onStep = [&] {
            CBatchProgressDlg* progress = GetRunningBatchProgress();
            // Presses once only; the later reads of the recipe in the same run pass through.
            if (pressed || progress == nullptr || !Exists(first)) return;
            pressed = true;
            if (escape) {
                MSG key{progress->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0};
                progress->PreTranslateMessage(&key);
            } else {
                progress->GetCancelButton().Click();
            }
        };
        messages.clear();
        const BatchRunResult result = RunBatchConversion(tab, false);
        tab.onStep = nullptr;
        EXPECT_TRUE(pressed);
        EXPECT_FALSE(result.completed);
        // The photo in work when cancel was pressed is not saved; the one finished before it
        // stays.
        EXPECT_EQ(result.outputs, std::vector<std::string>{first});
        EXPECT_EQ(messages, std::vector<std::string>{"Conversion Cancelled"});
        // The progress window is gone once the run has returned, cancelled or not.
        EXPECT_EQ(GetRunningBatchProgress(), nullptr);
    }
}

TEST_F(BatchRunWindowTest, CurrentPhotoIsSavedFromThePreviewWithItsListNumber) {
    options->batchNameType = 1;
    options->batchNameRule = 4;  // the number only
    options->batchStartNo = 1;
    options->batchNoWidth = 1;
    BitmapEx preview;
    ASSERT_TRUE(preview.CreateAndFill(32, 24, 0xFF0000FF));
    // The index counts from 0 and the numbering starts at 1, so the third photo gets 2 + 1 = 3,
    // even though it is the only one converted.
    tab.current = 2;
    // The tab keeps only the address, so the picture must live through both runs below. It is 32
    // pixels wide and the files are 64, so the width of an output tells where it came from.
    tab.preview.photo = &preview;
    const BatchRunResult result = RunBatchConversion(tab, true);
    EXPECT_EQ(result.outputs, std::vector<std::string>{Path("a/output/3.jpg")});
    EXPECT_TRUE(messages.empty()) << "no closing message for the current photo";
    BitmapEx saved;
    ASSERT_TRUE(saved.LoadFile(Path("a/output/3.jpg")));
    EXPECT_EQ(saved.GetWidth(), 32) << "the preview's photo, not the file's";

    // In all-photos mode the others come from their files.
    fs::remove_all(folder / "a/output");
    messages.clear();
    EXPECT_EQ(RunBatchConversion(tab, false).saved, 3);
    ASSERT_TRUE(saved.LoadFile(Path("a/output/1.jpg")));
    EXPECT_EQ(saved.GetWidth(), 64);
    // The photo at the current index is taken from the preview in this mode too.
    ASSERT_TRUE(saved.LoadFile(Path("a/output/3.jpg")));
    EXPECT_EQ(saved.GetWidth(), 32);
}

TEST_F(BatchRunWindowTest, FailedPhotosAreReportedAndTheRunGoesOn) {
    // An unreadable photo first.
    const std::string bad = Path("a/bad.jpg");
    { std::ofstream(bad) << "not a photo"; }
    // Goes in at the second place, so there are good photos on both sides of it: one before the
    // failure and two after it have to be saved.
    tab.photos.insert(tab.photos.begin() + 1, BatchPhotoRecord{bad});
    BatchRunResult result = RunBatchConversion(tab, false);
    EXPECT_EQ(result.saved, 3);
    EXPECT_EQ(result.failed, 1);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], bad + "\nFailed to read photo");
    // Not a success: the end counts what was saved and what failed.
    EXPECT_EQ(messages[1], "Not every photo was saved.\nPhotos saved: 3\nPhotos that failed: 1");
    tab.photos.erase(tab.photos.begin() + 1);

    // A name the pattern refuses fails every photo with its message; a name too long for the
    // file system fails at the save. Nothing is written either way.
    struct Case {
        std::string prefix, postfix;
        bool refused;
    } cases[] = {{"a:", "", true}, {"", std::string(300, 'x'), false}};
    // From here on the names are built from prefix and postfix, which the cases below supply.
    options->batchNameType = 1;
    options->batchNameRule = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        fs::remove_all(folder / "a/output");
        // Set anew in each turn, because the callback refers to the case of that turn.
        afterOutput = [&] {
            options->batchNamePrefix = c.prefix;
            options->batchNamePostfix = c.postfix;
        };
        messages.clear();
        result = RunBatchConversion(tab, false);
        EXPECT_EQ(result.saved, 0);
        EXPECT_EQ(result.failed, 3);
        // One message for each of the three photos and one at the end: a failure does not stop the
        // run, even when the next photo must fail for the same reason.
        ASSERT_EQ(messages.size(), 4u);
        if (c.refused) {
            EXPECT_EQ(messages[0], tab.photos[0].path + "\n" + GetInvalidNameMessage());
        } else {
            // The system's reason follows the save failure.
            EXPECT_EQ(messages[0], Path("a/output/one" + c.postfix + ".jpg") + "\nFailed to save photo\n" +
                                       std::strerror(ENAMETOOLONG));
        }
        EXPECT_EQ(messages[3], "Not every photo was saved.\nPhotos saved: 0\nPhotos that failed: 3");
        // The folder may be absent or present but empty. The order of the test matters, since
        // is_empty throws for a path that does not exist.
        EXPECT_TRUE(!Exists(Path("a/output")) || fs::is_empty(folder / "a/output"));
    }
}

TEST_F(BatchRunWindowTest, NeverWritesOverItsOwnSourcePhoto) {
    // The chosen folder is the first two photos' own, with their own names.
    options->batchFolderType = 2;
    // The outputs of one.jpg and two.jpg would land exactly on their sources and count as failed.
    // three.jpg comes from folder b, so its output in a is a new file and is saved.
    options->batchFolderLoc = Path("a");
    const uintmax_t size = fs::file_size(tab.photos[0].path);
    // This answer should stay unused. It is here so that a question, if one came up, would be
    // answered with Yes and the source be put at risk, which the checks below would show.
    overwriteAnswers = {{COverwriteDlg::kYesId, true}};
    const BatchRunResult result = RunBatchConversion(tab, false);
    EXPECT_EQ(Questions(), 0) << "no question about replacing a source";
    EXPECT_EQ(result.failed, 2);
    EXPECT_EQ(result.outputs, std::vector<std::string>{Path("a/three.jpg")});
    EXPECT_EQ(fs::file_size(tab.photos[0].path), size);
    ASSERT_GE(messages.size(), 1u);
    // Finding the text at position 0 means the message starts with the source's path; the wording
    // after it is left open.
    EXPECT_EQ(messages[0].rfind(tab.photos[0].path + "\n", 0), 0u) << messages[0];
}

TEST_F(BatchRunWindowTest, RecipePicturesAreDrawnOnEveryPhotoAndStayTheRecipes) {
    // A small green picture in slot 0, drawn over every output; the slot outlives two runs.
    const std::string green = Path("green.png");
    BitmapEx picture;
    ASSERT_TRUE(picture.CreateAndFill(16, 16, 0xFF00FF00));
    ASSERT_TRUE(picture.Save(green, false, 90, nullptr));
    ASSERT_TRUE(tab.setting.SetPictureFile(0, green));
    tab.setting.GetPicture(0)->SetVisible(true);
    options->batchExtType = 2;  // png: no blur of the colours
    // Counts only pixels of exactly this green. A file that cannot be loaded gives -1, which fails
    // both the check for at least 256 and the check for 0.
    auto greenPixels = [](const std::string& path) {
        BitmapEx image;
        int count = 0;
        if (!image.LoadFile(path)) return -1;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                Gdiplus::Color c;
                image.GetGdiplusBitmap()->GetPixel(x, y, &c);
                if (c.GetValue() == 0xFF00FF00) ++count;
            }
        return count;
    };
    // The second run shows that the first one neither used up the picture nor left it hidden: the
    // slot must still be filled and visible after each.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        fs::remove_all(folder / "a/output");
        ASSERT_EQ(RunBatchConversion(tab, false).saved, 3);
        EXPECT_GE(greenPixels(Path("a/output/three.png")), 16 * 16);
        ASSERT_NE(tab.setting.GetPicture(0), nullptr);
        EXPECT_TRUE(tab.setting.GetPicture(0)->IsVisible());
    }
    // Hidden, it is not drawn.
    tab.setting.GetPicture(0)->SetVisible(false);
    fs::remove_all(folder / "a/output");
    ASSERT_EQ(RunBatchConversion(tab, false).saved, 3);
    EXPECT_EQ(greenPixels(Path("a/output/three.png")), 0);
}

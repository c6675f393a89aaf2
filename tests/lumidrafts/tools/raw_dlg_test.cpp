/*
 * Drives the raw converter's window end to end: DNG files are written to a scratch folder, dropped
 * on the window, then previewed, converted or saved by clicking its controls. Decoding runs on a
 * worker, so a test clicks and then pumps the UI thread until the window is no longer busy.
 * Overwrite questions and file choices are answered by a hook from members the test fills
 * beforehand, while message boxes take the base fixture's messageAnswer and leave their texts in
 * messages. A stage listener lets a test act in the middle of a decode. Results are read from the
 * files on disk, the recorded messages and the state of the controls.
 */
#include "lumidrafts/tools/raw_dlg.h"

#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/raw_decoder.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/photo_exif_info.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/tools/batch_progress_dlg.h"

#include "support/temp_dir.h"
#include "tests/lumidrafts/browser/dng_file.h"
#include "tests/lumidrafts/dialogs/dialog_test_window.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <glib.h>
#include <gtk/gtk.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

// The converter's window over DNGs in a scratch folder; the questions answered by the test
// hooks, the worker waited for by serving the UI thread.
class RawConverterWindowTest : public DialogWindowTest {
protected:
    void SetUp() override {
        DialogWindowTest::SetUp();
        // A skip raised in the base leaves just the base's own SetUp, so it has to be asked for
        // here before a window is created.
        if (IsSkipped()) return;
        ASSERT_TRUE(tool.Create(CRawDlg::IDD, nullptr));
        AfxSetDialogTestHook([this](CDialog& dialog) { return Answer(dialog); });
    }
    void TearDown() override {
        // The tests' listeners capture locals of the test body by reference, and those are gone by
        // now, so the listener is dropped before anything else.
        SetRawStageListener(nullptr);
        if (tool.GetSafeHwnd() != nullptr) tool.DestroyWindow();
        DialogWindowTest::TearDown();
    }
    // Stands in for the user in front of a modal dialog and tells the kind of dialog by its type.
    // An overwrite question uses up one entry of overwriteAnswers; a file dialog takes what is in
    // chosen.
    int Answer(CDialog& dialog) {
        if (auto* question = dynamic_cast<COverwriteDlg*>(&dialog)) {
            ++questions;
            EXPECT_TRUE(AfxIsUiThread());
            // An empty queue means the window asked more often than the test foresaw. The failure
            // is recorded and the run cancelled, as front() on an empty deque is undefined.
            if (overwriteAnswers.empty()) {
                ADD_FAILURE() << "an unexpected overwrite question";
                return IDCANCEL;
            }
            const auto [button, applyToAll] = overwriteAnswers.front();
            overwriteAnswers.pop_front();
            // The box is ticked before the button is pressed, because the press is what gives the
            // answer.
            if (applyToAll) question->GetApplyAllBox().Click();
            // Yes and No go through the dialog's own buttons. IDCANCEL is returned after them too;
            // the cases where a Yes still converts a file rely on the click deciding the result.
            if (button != IDCANCEL) static_cast<CButton*>(dialog.GetDlgItem(button))->Click();
            return IDCANCEL;
        }
        if (auto* chooser = dynamic_cast<CFileDialog*>(&dialog)) {
            // Recorded before the choice is looked at, so the proposed name is known even when the
            // dialog is then cancelled.
            proposed = chooser->GetInitialFileName();
            if (chosen.empty()) return IDCANCEL;
            chooser->SetChosenFiles(chosen, 1);
            return IDOK;
        }
        return IDOK;
    }
    // The content is a DNG whatever extension the name has. EXPECT is used because ASSERT cannot
    // leave a function that returns a value.
    std::string Dng(const std::string& name, int width = 40, int height = 30) {
        const std::string path = folder / name;
        EXPECT_TRUE(dng_file::WriteDng(path, width, height));
        return path;
    }
    // Serves the UI thread until the worker's end came (a minute at most).
    bool WaitIdle() {
        // The bound counts passes: one that found no message sleeps a millisecond, so 60000 idle
        // passes make about a minute, while one that handled a message goes straight on.
        for (int i = 0; i < 60000 && tool.IsBusy(); ++i)
            if (!AfxPumpMessage(false)) g_usleep(1000);
        return !tool.IsBusy();
    }
    // The answer is set before the click, since the question is asked inside it. True says that
    // the window is idle again, not that a file was converted; callers check the messages and the
    // output files for that.
    bool Convert() {
        messageAnswer = IDYES;
        Click(tool, CRawDlg::kConvertId);
        return WaitIdle();
    }
    // Escape and the close box.
    static void Escape(CRawDlg& dialog) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }
    // A file without readable metadata gives "", so a comparison with the expected maker fails
    // instead of following a null pointer.
    static std::string MakeOf(const std::string& path) {
        std::unique_ptr<CImageMetadata> metadata(ReadImageMetadata(path));
        if (!metadata) return "";
        std::unique_ptr<PhotoExifInfo> info;
        metadata->GetExifInfo(info);
        return info ? info->camera.make : "";
    }
    // A missing file reads as "", the same as an empty one.
    static std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared before the window and therefore destroyed after it.
    support::temp_dir folder;
    CRawDlg tool;
    // The button to press and whether to tick the box for the remaining files, one entry per
    // expected question, taken from the front.
    std::deque<std::pair<int, bool>> overwriteAnswers;
    int questions = 0;
    // What the next file dialog returns; while it is empty the dialog is cancelled.
    std::vector<std::string> chosen;
    std::string proposed;
};

TEST_F(RawConverterWindowTest, OnlyRawFilesTheDecoderKnowsAreListedOnce) {
    const std::string jpeg = folder / "photo.jpg";
    BitmapEx photo;
    ASSERT_TRUE(photo.CreateAndFill(16, 16, 0xFF808080));
    ASSERT_TRUE(photo.Save(jpeg, false, 90, nullptr));
    // Set before a window of the test's own is created, as the fixture's window already exists by
    // now.
    options->rawHalfsizeOn = true;
    CRawDlg halved;
    ASSERT_TRUE(halved.Create(CRawDlg::IDD, nullptr));
    const std::string raw = Dng("shot.nef");
    // Of the four paths one stays: the JPEG is no raw file, the second shot.nef is a duplicate and
    // missing.dng does not exist.
    halved.OnDropFiles(nullptr, {jpeg, raw, raw, folder / "missing.dng"});
    ASSERT_EQ(halved.GetFiles(), std::vector<std::string>{raw});
    // The size column shows the full size whatever the half-size choice.
    EXPECT_EQ(halved.GetList().GetItemText(0, 0), "shot.nef");
    EXPECT_EQ(halved.GetList().GetItemText(0, 1), "40x30");
    EXPECT_EQ(halved.GetList().GetSelectedCount(), 1u);
    EXPECT_TRUE(Enabled(halved, CRawDlg::kConvertId));
    EXPECT_TRUE(Enabled(halved, CRawDlg::kDeleteId));
    // A file in the list is not enough for Save, which needs a decoded preview picture.
    EXPECT_FALSE(Enabled(halved, CRawDlg::kSaveId));
    // The same file again adds nothing and leaves no row selected.
    halved.OnDropFiles(nullptr, {raw});
    EXPECT_EQ(halved.GetFiles().size(), 1u);
    EXPECT_FALSE(Enabled(halved, CRawDlg::kDeleteId));
    Click(halved, CRawDlg::kDeleteAllId);
    EXPECT_TRUE(halved.GetFiles().empty());
    EXPECT_FALSE(Enabled(halved, CRawDlg::kConvertId));
    halved.DestroyWindow();

    // The add dialog's files are added and its folder kept.
    chosen = {Dng("a.dng"), jpeg};
    Click(tool, CRawDlg::kAddId);
    // The JPEG chosen along with the DNG is left out here just as it is in a drop.
    EXPECT_EQ(tool.GetFiles(), std::vector<std::string>{chosen[0]});
    EXPECT_EQ(options->rawPath, std::string(folder.path()) + "/");
}

TEST_F(RawConverterWindowTest, TheWhiteBalancesExcludeEachOtherAndAreStored) {
    EXPECT_EQ(Check(tool, CRawDlg::kAutoWbId), BST_CHECKED);
    Click(tool, CRawDlg::kCameraWbId);
    EXPECT_EQ(Check(tool, CRawDlg::kAutoWbId), BST_UNCHECKED);
    // The options follow the click at once; no OK or closing of the window is needed to store
    // them.
    EXPECT_FALSE(options->rawAutoWBOn);
    EXPECT_TRUE(options->rawCameraWBOn);
    Click(tool, CRawDlg::kAutoWbId);
    EXPECT_EQ(Check(tool, CRawDlg::kCameraWbId), BST_UNCHECKED);
    EXPECT_TRUE(options->rawAutoWBOn);
    EXPECT_FALSE(options->rawCameraWBOn);
    Click(tool, CRawDlg::kHalfSizeId);
    EXPECT_TRUE(options->rawHalfsizeOn);
}

TEST_F(RawConverterWindowTest, ConvertingWritesJpegsWithTheRawMetadataAndTellsTheCounts) {
    options->rawHalfsizeOn = true;
    CRawDlg halved;
    ASSERT_TRUE(halved.Create(CRawDlg::IDD, nullptr));
    // Different widths tell the outputs apart: halved, 40 gives 20 and 50 gives 25.
    const std::string one = Dng("one.dng"), two = Dng("two.dng", 50, 30);
    halved.OnDropFiles(nullptr, {one, two});
    // No is no conversion.
    messageAnswer = IDNO;
    Click(halved, CRawDlg::kConvertId);
    EXPECT_FALSE(halved.IsBusy());
    EXPECT_EQ(messages, std::vector<std::string>{"Do you want to convert all files in the list?"});
    messages.clear();
    messageAnswer = IDYES;
    Click(halved, CRawDlg::kConvertId);
    // The click returns with the run still going. Its end is taken in by the pumping loop below.
    EXPECT_TRUE(halved.IsBusy());
    EXPECT_NE(halved.GetProgress(), nullptr);
    for (int i = 0; i < 60000 && halved.IsBusy(); ++i)
        if (!AfxPumpMessage(false)) g_usleep(1000);
    ASSERT_FALSE(halved.IsBusy());
    EXPECT_EQ(messages, (std::vector<std::string>{"Do you want to convert all files in the list?",
                                                  "Of 2 files, 2 were converted."}));
    // The progress window lasts as long as the run, so a pointer from GetProgress must not be kept
    // beyond it.
    EXPECT_EQ(halved.GetProgress(), nullptr);
    EXPECT_TRUE(halved.IsWindowEnabled());
    for (const auto& [path, width] : {std::pair{RawOutputPath(one), 20}, std::pair{RawOutputPath(two), 25}}) {
        BitmapEx written;
        ASSERT_TRUE(written.LoadFile(path)) << path;
        EXPECT_EQ(written.GetWidth(), width) << path;
        EXPECT_EQ(MakeOf(path), "TestMaker") << path;
    }
    // The last picture stays as the preview.
    EXPECT_EQ(halved.GetPreviewedPath(), two);
    EXPECT_EQ(halved.GetPreviewPicture().GetWidth(), 25);
    EXPECT_TRUE(Enabled(halved, CRawDlg::kSaveId));
    halved.DestroyWindow();
}

TEST_F(RawConverterWindowTest, ExistingJpegsAreAskedAboutThroughTheWindow) {
    const std::vector<std::string> raws = {Dng("a.dng"), Dng("b.dng"), Dng("c.dng")};
    tool.OnDropFiles(nullptr, raws);
    // The hook's answers for one run over three files and what must come of them. With yes, then
    // no to all, a.dng is converted, b.dng is refused and c.dng is not asked about: two questions,
    // one file converted, "-kk".
    const struct {
        const char* name;
        std::deque<std::pair<int, bool>> answers;
        int questions;
        const char* result;
        const char* kept;  // per file: k the old content stays
    } cases[] = {
        {"no to all", {{COverwriteDlg::kNoId, true}}, 1, "Of 3 files, 0 were converted.", "kkk"},
        {"yes, then no to all",
         {{COverwriteDlg::kYesId, false}, {COverwriteDlg::kNoId, true}},
         2,
         "Of 3 files, 1 were converted.",
         "-kk"},
        // Stop ends the run; the counts so far are still told.
        {"yes, then stop",
         {{COverwriteDlg::kYesId, false}, {IDCANCEL, false}},
         2,
         "Of 3 files, 1 were converted.",
         "-kk"},
    };
    for (const auto& c : cases) {
        // Written anew for each case, because a Yes in the case before has replaced the first
        // file.
        for (const std::string& raw : raws) support::temp_dir::write(RawOutputPath(raw), "old");
        overwriteAnswers = c.answers;
        questions = 0;
        messages.clear();
        // A run that has not ended would mix with the next case, so the test stops here.
        ASSERT_TRUE(Convert()) << c.name;
        EXPECT_EQ(questions, c.questions) << c.name;
        // An answer left over would mean that an expected question was never asked.
        EXPECT_TRUE(overwriteAnswers.empty()) << c.name;
        ASSERT_EQ(messages.size(), 2u) << c.name;
        EXPECT_EQ(messages[1], c.result) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Content(RawOutputPath(raws[size_t(i)])) == "old", c.kept[i] == 'k') << c.name << " " << i;
    }
}

TEST_F(RawConverterWindowTest, CancelDuringADecodeWritesNothingMore) {
    const std::vector<std::string> raws = {Dng("a.dng"), Dng("b.dng")};
    tool.OnDropFiles(nullptr, raws);
    // The progress window's Cancel, pressed on the UI thread while the first decode runs.
    bool pressed = false;
    // Called during the decode, off the UI thread; SendMessage carries the press over to the
    // window.
    SetRawStageListener([&] {
        // The listener can be called more than once in a run, and Cancel is to be pressed a single
        // time.
        if (pressed) return;
        pressed = true;
        CBatchProgressDlg* progress = tool.GetProgress();
        ::SendMessage(progress->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    ASSERT_TRUE(Convert());
    EXPECT_TRUE(pressed);
    // Even the file whose decode was under way is not written, as the cancel came before its
    // output.
    EXPECT_FALSE(fs::exists(RawOutputPath(raws[0])));
    EXPECT_FALSE(fs::exists(RawOutputPath(raws[1])));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Of 2 files, 0 were converted.");
}

TEST_F(RawConverterWindowTest, ClosingTheWindowDuringARunStopsIt) {
    const std::vector<std::string> raws = {Dng("a.dng"), Dng("b.dng"), Dng("c.dng")};
    tool.OnDropFiles(nullptr, raws);
    // The first decode holds until the window is being destroyed.
    std::atomic<bool> decoding{false}, closing{false};
    SetRawStageListener([&] {
        // exchange returns the old value, so the first call goes on to the wait and later ones
        // return at once.
        if (decoding.exchange(true)) return;
        // Gives up after about ten seconds, so a test that fails before setting closing does not
        // hang the worker for good.
        for (int i = 0; i < 10000 && !closing; ++i) g_usleep(1000);
    });
    messageAnswer = IDYES;
    Click(tool, CRawDlg::kConvertId);
    for (int i = 0; i < 60000 && !decoding; ++i)
        if (!AfxPumpMessage(false)) g_usleep(1000);
    ASSERT_TRUE(decoding);
    // Set before DestroyWindow, which has the worker stopped by the time it returns; the other way
    // round the decode would sit out its full wait.
    closing = true;
    tool.DestroyWindow();
    EXPECT_FALSE(tool.IsRunning());
    // Whether the first file was still written is left open; the two after it must not have been
    // begun.
    EXPECT_FALSE(fs::exists(RawOutputPath(raws[1])));
    EXPECT_FALSE(fs::exists(RawOutputPath(raws[2])));
}

TEST_F(RawConverterWindowTest, ThePreviewIsSavedWithTheRawMetadataAndEscapeWaitsForIt) {
    const std::string raw = Dng("shot.dng");
    tool.ShowWindow(SW_SHOW);
    tool.OnDropFiles(nullptr, {raw});
    // Escape while the preview decodes does nothing.
    bool escaped = false;
    SetRawStageListener([&] {
        if (escaped) return;
        escaped = true;
        ::SendMessage(tool.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    Click(tool, CRawDlg::kPreviewId);
    EXPECT_TRUE(tool.IsBusy());
    // During the decode the same button serves to stop it.
    EXPECT_EQ(Text(tool, CRawDlg::kPreviewId), "Stop");
    EXPECT_FALSE(Enabled(tool, CRawDlg::kAddId));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(escaped);
    EXPECT_TRUE(tool.IsWindowVisible());
    EXPECT_EQ(Text(tool, CRawDlg::kPreviewId), "Preview");
    ASSERT_TRUE(tool.GetPreviewPicture().IsValid());
    EXPECT_EQ(tool.GetPreviewedPath(), raw);
    ASSERT_NE(tool.GetPreviewMetadata(), nullptr);
    // A preview stays in memory and writes no file beside the raw one.
    EXPECT_FALSE(fs::exists(RawOutputPath(raw)));

    // Save proposes the raw file's name with ".jpg" and writes its metadata.
    const std::string saved = folder / "kept.jpg";
    chosen = {saved};
    Click(tool, CRawDlg::kSaveId);
    // The proposal is the output path without its last four characters, the extension.
    EXPECT_EQ(proposed, RawOutputPath(raw).substr(0, RawOutputPath(raw).size() - 4));
    EXPECT_EQ(MakeOf(saved), "TestMaker");
    // Now Escape hides the window; the list stays.
    Escape(tool);
    EXPECT_FALSE(tool.IsWindowVisible());
    EXPECT_EQ(tool.GetFiles().size(), 1u);
}

TEST_F(RawConverterWindowTest, TheProcessConverterKeepsItsListWhenHidden) {
    const std::string raw = Dng("shot.dng");
    // This converter is one for the whole process and not the fixture's window. The text file is
    // left out of its list.
    CRawDlg* converter = ShowRawConverterWithFiles(nullptr, {raw, folder / "note.txt"});
    ASSERT_NE(converter, nullptr);
    EXPECT_TRUE(converter->IsWindowVisible());
    EXPECT_EQ(converter->GetFiles(), std::vector<std::string>{raw});
    Escape(*converter);
    EXPECT_FALSE(converter->IsWindowVisible());
    EXPECT_EQ(ShowRawConverter(), converter);
    EXPECT_TRUE(converter->IsWindowVisible());
    EXPECT_EQ(converter->GetFiles(), std::vector<std::string>{raw});
    // The exit's clean-up takes the window and the converter (and the settings, put back first).
    static_cast<COptionsFields&>(*options) = saved;
    // The clean-up deletes the settings, so the fixture must not keep a pointer to them for its
    // TearDown.
    options = nullptr;
    CCleanUp::DeleteAll();
}

// The stacking position of a top-level window among the screen's windows, bottom first; -1 when
// it is none of them.
int StackingIndex(CWnd& window) {
    GdkWindow* gdk = gtk_widget_get_window(window.GetTopLevelWidget());
    // Without X11, under Wayland for instance, there is no stacking order to ask for.
    if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk)) return -1;
    Display* display = GDK_WINDOW_XDISPLAY(gdk);
    const Window target = GDK_WINDOW_XID(gdk);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    // Waits until the server has dealt with the requests sent so far, so that a raise just made
    // already counts in the tree read next.
    XSync(display, False);
    // Gives the root's direct children. A window put into a frame by a window manager is not among
    // them and ends as -1.
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return -1;
    int index = -1;
    for (unsigned i = 0; i < count; ++i)
        if (children[i] == target) index = int(i);
    // The list belongs to the caller once the query has succeeded and is null when there are no
    // children.
    if (children != nullptr) XFree(children);
    return index;
}

// Asked for again while it stands behind another window, the converter comes up in front.
TEST_F(RawConverterWindowTest, AskedForAgainTheConverterComesUpInFront) {
    CRawDlg* converter = ShowRawConverter();
    ASSERT_NE(converter, nullptr);
    CWnd main;
    ASSERT_TRUE(
        main.CreateEx(0, "lumidrafts.RawFront", "main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    main.ShowWindow(SW_SHOW);
    gdk_window_raise(gtk_widget_get_window(main.GetTopLevelWidget()));
    AfxPumpPending();
    // Without this the last check could pass although nothing had been raised.
    ASSERT_GT(StackingIndex(main), StackingIndex(*converter)) << "the main window stands in front first";
    EXPECT_EQ(ShowRawConverter(), converter);
    AfxPumpPending();
    EXPECT_GT(StackingIndex(*converter), StackingIndex(main));
    main.DestroyWindow();
    // Put back while the settings object still exists, since the clean-up deletes it.
    static_cast<COptionsFields&>(*options) = saved;
    options = nullptr;
    CCleanUp::DeleteAll();
}

}  // namespace

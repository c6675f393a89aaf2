// The drawable objects' dialogs and the editor's small dialogs, each made as the program makes
// it: no caption cut by its control, no two controls over each other, no control off its page,
// and the combo boxes' texts whole. Each window's picture is kept in caption-shots/.
#include "lumidrafts/canvas/box_obj.h"
#include "lumidrafts/canvas/clipart_obj.h"
#include "lumidrafts/canvas/pho_obj_options.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/dialogs/balloon_obj_dlg.h"
#include "lumidrafts/dialogs/box_obj_dlg.h"
#include "lumidrafts/dialogs/clipart_obj_dlg.h"
#include "lumidrafts/dialogs/clipart_picker.h"
#include "lumidrafts/dialogs/crop_dlg.h"
#include "lumidrafts/dialogs/frame_line_dlg.h"
#include "lumidrafts/dialogs/frame_select_dlg.h"
#include "lumidrafts/dialogs/margin_dlg.h"
#include "lumidrafts/dialogs/merge_objs_dlg.h"
#include "lumidrafts/dialogs/new_photo_dlg.h"
#include "lumidrafts/dialogs/resize_dlg.h"
#include "lumidrafts/dialogs/rtf_obj_dlg.h"
#include "lumidrafts/dialogs/slider_filter_dlg.h"
#include "lumidrafts/dialogs/symbol_obj_dlg.h"
#include "lumidrafts/dialogs/text_obj_dlg.h"
#include "lumidrafts/editor/single_photo_dlg.h"
#include "lumidrafts/lumidrafts_dlg.h"
#include "lumidrafts/platform/win_app.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/caption_fit_fixture.h"
#include "tests/lumidrafts/dialogs/frame_folder_fixture.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using caption_fit::CaptionFitWindowTest;
using caption_fit::Make;
namespace fs = std::filesystem;

// A COLORREF keeps red, green and blue in one byte each. All three are 0xC4 here (196 of 255), so
// the grey is the same whichever end the bytes are read from.
constexpr COLORREF kClipArtBackground = 0xC4C4C4;

// Adds the clip art and frames that the object dialogs read from disk to the base's temporary
// folder, and hands out objects with their records. Each test gets a new instance, so canvas,
// faults and counts start afresh, but the picker's icon root is static and has to be set and reset
// around the test.
class CaptionFitObjectsWindowTest : public CaptionFitWindowTest {
protected:
    // The base goes first because it makes the folder and the options used below. A skip raised
    // there leaves only the base's SetUp, so it is asked for again before anything is written.
    void SetUp() override {
        CaptionFitWindowTest::SetUp();
        if (IsSkipped()) return;
        // The clip art's categories: two of them hold pictures.
        icons = folder / "icon";
        for (const char* category : {"cartoon", "heart"}) {
            fs::create_directories(icons / category);
            for (int i = 1; i <= 3; ++i)
                ASSERT_TRUE(PatternPhoto(40, 40).Save((icons / category / ("p" + std::to_string(i) + ".png")).string(),
                                                      false, 90, nullptr));
        }
        // The root is handed over once the pictures exist: p1.png to p3.png in both categories,
        // six files in all. The picker then forgets what it remembered, so that an earlier test
        // has no say in what it opens with.
        CClipartAddDlg::SetIconRoot(icons.string());
        CClipartAddDlg::ForgetRemembered();
        options->thumbCacheOn = false;
        // The frames go where the base pointed kFrameFolderEnv; the dialog test below needs more
        // than one of them.
        ASSERT_TRUE(WriteFrameFolder(folder / "frames"));
    }
    void TearDown() override {
        // TearDown runs even after a skipped SetUp. The root is reset before the base deletes the
        // folder, so the static path does not outlive the pictures it names.
        CClipartAddDlg::SetIconRoot("");
        CClipartAddDlg::ForgetRemembered();
        CaptionFitWindowTest::TearDown();
    }
    // The object on the canvas, as the editor's objects are: owned and listed.
    CPhoObj* Add(CPhoObj* object) {
        // From here the canvas owns the object: callers pass a plain new or a released unique_ptr
        // and must not delete the pointer they get back.
        canvas.AddTestObject(object);
        return object;
    }
    // The record of the object made the only selected one, as the editor gives it to the object's
    // dialog.
    std::string SelectOnly(CPhoObj* object) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return a string.
        EXPECT_TRUE(canvas.SelectObject(object, false));
        return canvas.GetSelectedObjectData(0);
    }

    fs::path icons;
};

TEST_F(CaptionFitObjectsWindowTest, EveryObjectAndEditorDialogShowsItsControlsWhole) {
    BitmapEx pictureImage = PatternPhoto(120, 80);
    // CRect takes edges, not a size: (10, 20, 110, 80) is 100 wide and 60 high. The outlined box
    // below is as large, moved by ten both ways.
    CPhoObj* filledBox = Add(
        new CBoxObj(CRect(10, 20, 110, 80), 0.0f, 0, RGB(200, 10, 10), 3, 0, 255, true, RGB(0, 0, 255), true, 12, 5));
    // An outlined rounded box: its line controls are enabled.
    CPhoObj* lineBox =
        Add(new CBoxObj(CRect(20, 30, 120, 90), 0.0f, 1, RGB(0, 120, 0), 2, 1, 255, false, RGB(0, 0, 0), false, 12, 5));
    CPhoObj* picture = Add(new CClipartObj(false, pictureImage));
    // Texts the user gave a face with descenders and a longer name: the font list shows them in
    // their face.
    CPhoObjOptions* defaults = CPhoObjOptions::GetInstance(true);
    // The face reaches the new records through the shared defaults, so it is set before each
    // record is made and put back before any dialog is. Keep early exits such as ASSERT out of
    // these lines, or the last face would stay in the defaults.
    const std::string defaultFace = defaults->textFaceName;
    defaults->textFaceName = "DejaVu Sans Mono";
    CPhoObj* monoText = Add(CTextObj::FromRecord(MakeNewTextRecord(false), nullptr).release());
    defaults->textFaceName = "NanumGothicCoding";
    CPhoObj* longText = Add(CTextObj::FromRecord(MakeNewTextRecord(false), nullptr).release());
    defaults->textFaceName = defaultFace;
    CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
    ASSERT_NE(frames, nullptr);
    // GetFrame(1) needs at least two frames: with a count of 1 the only index would be 0.
    ASSERT_GT(frames->GetCount(), 1);
    CPhotoFrame* frame = frames->GetFrame(1);
    // An entry makes its dialog only when the loop calls it. Those with [&] refer to this body's
    // locals, so the table cannot move out of the test as it stands. The name also becomes the
    // picture's file name, so two equal names would share one file.
    const struct {
        const char* name;
        Make make;
    } dialogs[] = {
        {"text", [](CPhotoEditCtrl* c) { return std::make_unique<CTextDlg>(std::string(), c, 40, 40); }},
        {"text-mono", [&](CPhotoEditCtrl* c) { return std::make_unique<CTextDlg>(SelectOnly(monoText), c, 40, 40); }},
        {"text-long", [&](CPhotoEditCtrl* c) { return std::make_unique<CTextDlg>(SelectOnly(longText), c, 40, 40); }},
        {"balloon", [](CPhotoEditCtrl* c) { return std::make_unique<CBalloonDlg>(std::string(), c, 40, 40); }},
        {"box", [&](CPhotoEditCtrl* c) { return std::make_unique<CBoxDlg>(SelectOnly(filledBox), c, 40, 40); }},
        {"box-line", [&](CPhotoEditCtrl* c) { return std::make_unique<CBoxDlg>(SelectOnly(lineBox), c, 40, 40); }},
        {"picture", [&](CPhotoEditCtrl* c) { return std::make_unique<CPictureDlg>(SelectOnly(picture), c, 40, 40); }},
        {"rich-edit", [](CPhotoEditCtrl* c) { return std::make_unique<CRichEditDlg>(std::string(), c, 40, 40); }},
        {"symbol", [](CPhotoEditCtrl* c) { return std::make_unique<CSymbolDlg>(std::string(), c, 40, 40); }},
        {"outline", [](CPhotoEditCtrl* c) { return std::make_unique<COutlineDlg>(c, 40, 40); }},
        {"merge-objects",
         [](CPhotoEditCtrl*) { return std::make_unique<CMergeObjsDlg>(true, true, RGB(255, 255, 255)); }},
        {"merge-objects-in-frame",
         [](CPhotoEditCtrl*) { return std::make_unique<CMergeObjsDlg>(true, false, RGB(255, 255, 255)); }},
        {"clipart-add",
         [](CPhotoEditCtrl*) {
             // Made in steps because the background comes through a setter, which has to be called
             // before the dialog is shown.
             auto d = std::make_unique<CClipartAddDlg>(nullptr);
             d->SetBackgroundColour(kClipArtBackground);
             return d;
         }},
        {"frame-select", [&](CPhotoEditCtrl*) { return std::make_unique<CFrameSelectDlg>(frame); }},
        {"crop-size",
         [](CPhotoEditCtrl*) { return std::make_unique<CCropDlg>(6000, 4000, true, 6000, 4000, 0, 0, 3, 2); }},
        {"crop-ratio",
         [](CPhotoEditCtrl*) { return std::make_unique<CCropDlg>(6000, 4000, false, 6000, 4000, 0, 0, 16, 9); }},
        {"resize", [](CPhotoEditCtrl*) { return std::make_unique<CResizeDlg>(6000, 4000, 6000, 4000, 40, 40); }},
        {"width", [](CPhotoEditCtrl*) { return std::make_unique<CWidthDlg>(CWidthDlg::kWidth, 6000, 1, 6000); }},
        {"height", [](CPhotoEditCtrl*) { return std::make_unique<CWidthDlg>(CWidthDlg::kHeight, 4000, 1, 5012); }},
        {"longer", [](CPhotoEditCtrl*) { return std::make_unique<CWidthDlg>(CWidthDlg::kLonger, 6000, 1, 6000); }},
        {"xy-ratio", [](CPhotoEditCtrl*) { return std::make_unique<CXYRatioDlg>(1, 1); }},
        {"round", [](CPhotoEditCtrl* c) { return std::make_unique<CRoundDlg>(c, 40, 40, true); }},
        {"round-batch", [](CPhotoEditCtrl*) { return std::make_unique<CRoundDlg>(nullptr, 40, 40, false); }},
        {"gaussian-blur", caption_fit::OverCanvas<CGaussianBlurDlg>()},
        {"smart-blur", caption_fit::OverCanvas<CSmartBlurDlg>()},
    };
    for (const auto& d : dialogs) {
        // A new object's dialog opens with nothing selected; an object's own selects it.
        canvas.ClearSelection();
        // SelectOnly runs while the constructor's arguments are evaluated, so the object is
        // already selected when its dialog is made. Clearing the selection after this line would
        // undo that.
        std::unique_ptr<CDialog> dialog = d.make(&canvas);
        CheckModal(d.name, *dialog);
    }
    Report();
    // Check only collects faults, so the loop goes on past a bad dialog and one run lists the
    // faults of them all.
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

// The white-balance panel lies over the editor's tool tabs while the user picks a white point.
TEST_F(CaptionFitObjectsWindowTest, TheWhiteBalancePanelShowsItsControlsWhole) {
    // Declared before the main window so that it is destroyed after it.
    CWinApp app("caption-fit-objects-test");
    std::unique_ptr<CLumidraftsDlg> main = MakeMainWindow(app);
    ASSERT_TRUE(main);
    CSinglePhotoDlg& editor = main->GetEditorPage();
    BitmapEx photo = PatternPhoto(400, 300);
    // This main window gets no photo on its command line, so the editor is given one directly
    // before its page is shown.
    ASSERT_TRUE(editor.OpenImage(photo, "pattern"));
    main->GetTabStrip().SelectTabByName(editor.GetTabName());
    main->OnAction(&main->GetTabStrip(), editor.GetTabName(), "");
    editor.ShowToolPage(CSinglePhotoDlg::kPageWhiteBalance);
    Check("main-single-white-balance", main.get());
    // Keeps the test from passing on nothing: a panel that stayed hidden could leave no fault to
    // find.
    EXPECT_TRUE(editor.GetWhiteBalancePanel().IsWindowVisible());
    // The editor reference points into the main window's object, so neither it nor the panel may
    // be used once that object is gone.
    main->DestroyWindow();
    Report();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

}  // namespace

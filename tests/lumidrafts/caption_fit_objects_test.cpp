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

constexpr COLORREF kClipArtBackground = 0xC4C4C4;

// The drawn part of an owner-drawn item's picture: every pixel that differs from its row's right
// end, the background the item was filled with. Empty for a picture of one colour.
CRect InkOf(GdkPixbuf* picture) {
    const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture), channels = gdk_pixbuf_get_n_channels(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    CRect ink(width, height, 0, 0);
    for (int y = 0; y < height; ++y) {
        const guchar* edge = pixels + y * stride + (width - 1) * channels;
        for (int x = 0; x + 1 < width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            if (std::equal(p, p + channels, edge)) continue;
            ink.left = std::min<int>(ink.left, x);
            ink.top = std::min<int>(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink.IsRectEmpty() ? CRect() : ink;
}

// A combo box's shown text against the field its box shows beside the arrow: an entry's text in
// the entry's text area, a text cell's in the field less the cell's padding, an owner-drawn
// item's drawn text in the field. One line each where it is cut.
void CheckComboTexts(CWnd* top, std::vector<std::string>& out) {
    ForEachShownWindow(top, [&](CWnd* w) {
        GtkWidget* g = w->GetWidget();
        auto* combo = dynamic_cast<CComboBox*>(w);
        if (combo == nullptr || g == nullptr || !GTK_IS_COMBO_BOX(g) || !gtk_widget_get_mapped(g)) return;
        GtkWidget* field = gtk_bin_get_child(GTK_BIN(g));
        if (field == nullptr) return;
        CRect drawn, room;
        if (combo->IsOwnerDraw()) {
            // Pictures without text are as wide as the box by design; only drawn text counts.
            std::string text;
            if (combo->GetCurSel() < 0) return;
            combo->GetLBText(combo->GetCurSel(), text);
            if (text.empty()) return;
            GdkPixbuf* picture = combo->RenderItem(combo->GetCurSel(), 0);
            if (picture == nullptr) return;
            // Centred, but a picture taller than the field hangs from its top.
            const int shift =
                std::max(0, (gtk_widget_get_allocated_height(field) - gdk_pixbuf_get_height(picture)) / 2);
            drawn = InkOf(picture);
            drawn.OffsetRect(0, shift);
            g_object_unref(picture);
            room = CRect(0, 0, gtk_widget_get_allocated_width(field), gtk_widget_get_allocated_height(field));
        } else {
            const std::string text = w->GetWindowText();
            if (text.empty()) return;
            if (gtk_combo_box_get_has_entry(GTK_COMBO_BOX(g))) {
                GdkRectangle area;
                gtk_entry_get_text_area(GTK_ENTRY(field), &area);
                room = CRect(0, 0, area.width, area.height);
            } else {
                GList* renderers = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(g));
                GtkCellRenderer* cell = renderers != nullptr ? GTK_CELL_RENDERER(renderers->data) : nullptr;
                g_list_free(renderers);
                if (cell == nullptr) return;
                int xpad = 0, ypad = 0;
                gtk_cell_renderer_get_padding(cell, &xpad, &ypad);
                room = CRect(0, 0, gtk_widget_get_allocated_width(field) - 2 * xpad,
                             gtk_widget_get_allocated_height(field) - 2 * ypad);
            }
            // The text's ink, centred in the room as both fields show it.
            PangoLayout* layout = gtk_widget_create_pango_layout(field, text.c_str());
            PangoRectangle ink, logical;
            pango_layout_get_pixel_extents(layout, &ink, &logical);
            g_object_unref(layout);
            const int top = (room.Height() - logical.height) / 2;
            drawn = CRect(ink.x, top + ink.y, ink.x + ink.width, top + ink.y + ink.height);
        }
        if (drawn.IsRectEmpty()) return;
        if (drawn.left < room.left || drawn.top < room.top || drawn.right > room.right || drawn.bottom > room.bottom)
            out.push_back("cut " + caption_fit::Describe(w) + ": text " + caption_fit::Box(drawn) + " in " +
                          caption_fit::Box(room));
    });
}

class CaptionFitObjectsWindowTest : public CaptionFitWindowTest {
protected:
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
        CClipartAddDlg::SetIconRoot(icons.string());
        CClipartAddDlg::ForgetRemembered();
        options->thumbCacheOn = false;
        ASSERT_TRUE(WriteFrameFolder(folder / "frames"));
    }
    void TearDown() override {
        CClipartAddDlg::SetIconRoot("");
        CClipartAddDlg::ForgetRemembered();
        CaptionFitWindowTest::TearDown();
    }
    // The window's faults and its combo boxes' texts.
    void CheckAll(const std::string& name, CWnd* window) {
        Check(name, window);
        std::vector<std::string> combos;
        CheckComboTexts(window, combos);
        for (const std::string& line : combos) {
            std::printf("%s: %s\n", name.c_str(), line.c_str());
            ++counts["cut"];
        }
        faults.insert(faults.end(), combos.begin(), combos.end());
    }
    template <class Dialog>
    void CheckObjectModal(const std::string& name, Dialog& dialog) {
        AfxSetDialogTestHook([&](CDialog& d) {
            CheckAll(name, &d);
            CheckTabs(name, &d);
            return IDCANCEL;
        });
        dialog.DoModal();
        AfxSetDialogTestHook(nullptr);
    }
    // The object on the canvas, as the editor's objects are: owned and listed.
    CPhoObj* Add(CPhoObj* object) {
        canvas.AddTestObject(object);
        return object;
    }
    // The record of the object made the only selected one, as the editor gives it to the object's
    // dialog.
    std::string SelectOnly(CPhoObj* object) {
        EXPECT_TRUE(canvas.SelectObject(object, false));
        return canvas.GetSelectedObjectData(0);
    }

    fs::path icons;
};

TEST_F(CaptionFitObjectsWindowTest, EveryObjectAndEditorDialogShowsItsControlsWhole) {
    BitmapEx pictureImage = PatternPhoto(120, 80);
    CPhoObj* filledBox = Add(
        new CBoxObj(CRect(10, 20, 110, 80), 0.0f, 0, RGB(200, 10, 10), 3, 0, 255, true, RGB(0, 0, 255), true, 12, 5));
    // An outlined rounded box: its line controls are enabled.
    CPhoObj* lineBox =
        Add(new CBoxObj(CRect(20, 30, 120, 90), 0.0f, 1, RGB(0, 120, 0), 2, 1, 255, false, RGB(0, 0, 0), false, 12, 5));
    CPhoObj* picture = Add(new CClipartObj(false, pictureImage));
    // Texts the user gave a face with descenders and a longer name: the font list shows them in
    // their face.
    CPhoObjOptions* defaults = CPhoObjOptions::GetInstance(true);
    const std::string defaultFace = defaults->textFaceName;
    defaults->textFaceName = "DejaVu Sans Mono";
    CPhoObj* monoText = Add(CTextObj::FromRecord(MakeNewTextRecord(false), nullptr).release());
    defaults->textFaceName = "NanumGothicCoding";
    CPhoObj* longText = Add(CTextObj::FromRecord(MakeNewTextRecord(false), nullptr).release());
    defaults->textFaceName = defaultFace;
    CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
    ASSERT_NE(frames, nullptr);
    ASSERT_GT(frames->GetCount(), 1);
    CPhotoFrame* frame = frames->GetFrame(1);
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
        std::unique_ptr<CDialog> dialog = d.make(&canvas);
        CheckObjectModal(d.name, *dialog);
    }
    Report();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

// The white-balance panel lies over the editor's tool tabs while the user picks a white point.
TEST_F(CaptionFitObjectsWindowTest, TheWhiteBalancePanelShowsItsControlsWhole) {
    auto main = std::make_unique<CLumidraftsDlg>();
    CWinApp app("caption-fit-objects-test");
    main->openUrl = [](const std::string&) { return true; };
    main->restart = [](const std::string&) {};
    ASSERT_TRUE(main->Create(CLumidraftsDlg::IDD, nullptr));
    CSinglePhotoDlg& editor = main->GetEditorPage();
    BitmapEx photo = PatternPhoto(400, 300);
    ASSERT_TRUE(editor.OpenImage(photo, "pattern"));
    main->GetTabStrip().SelectTabByName(editor.GetTabName());
    main->OnAction(&main->GetTabStrip(), editor.GetTabName(), "");
    editor.ShowToolPage(CSinglePhotoDlg::kPageWhiteBalance);
    CheckAll("main-single-white-balance", main.get());
    EXPECT_TRUE(editor.GetWhiteBalancePanel().IsWindowVisible());
    main->DestroyWindow();
    Report();
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults";
}

}  // namespace

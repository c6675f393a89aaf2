#include "lumidrafts/dialogs/window_panes_dlg.h"

#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/effects/window_panes.h"
#include "lumidrafts/platform/ui_thread.h"

#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The settings of the dialog as one value, to set and compare them in one step.
struct WindowSettings {
    int rows, columns, gap, radius;
    COLORREF colour;
    int style;
    bool operator==(const WindowSettings&) const = default;
};

WindowSettings ReadSettings() {
    const COptions* o = COptions::GetInstance(true);
    return {o->filterWindowRow,    o->filterWindowColumn, o->filterWindowGap,
            o->filterWindowRadius, o->filterWindowColor,  o->filterWindowType};
}

void WriteSettings(const WindowSettings& s) {
    COptions* o = COptions::GetInstance(true);
    o->filterWindowRow = s.rows;
    o->filterWindowColumn = s.columns;
    o->filterWindowGap = s.gap;
    o->filterWindowRadius = s.radius;
    o->filterWindowColor = s.colour;
    o->filterWindowType = s.style;
}

WindowSettings DialogValues(const CWindowDlg& d) {
    return {d.m_rows, d.m_columns, d.m_gap, d.m_radius, d.m_color, d.m_style};
}

const WindowSettings kDefaults{4, 4, 8, 16, RGB(255, 255, 255), 0};

// The photo with the effect of the values, as the canvas operation computes it.
uint64_t EffectHash(const BitmapEx& photo, const WindowSettings& s) {
    WindowPanesParams params;
    params.rows = s.rows;
    params.columns = s.columns;
    params.gap = s.gap;
    params.radius = s.radius;
    params.colour = ColorRefToArgb(s.colour, 255);
    params.style = s.style;
    BitmapEx copy(photo);
    copy.WindowPanes(params);
    return ImageHash(copy);
}

void Type(CDialog& d, int id, const std::string& text) { SetWindowTextString(d.GetDlgItem(id), text); }

class WindowPanesWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        saved = ReadSettings();
        WriteSettings(kDefaults);
        BitmapEx loaded = PatternPhoto(160, 120);
        PhotoLoadRequest request;
        request.image = &loaded;
        ASSERT_TRUE(canvas.LoadPhoto(request));
        photo = canvas.GetPhoto();
        original = ImageHash(photo);
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        WriteSettings(saved);
    }

    BitmapEx photo;
    TestCanvas canvas;
    uint64_t original = 0;
    WindowSettings saved{};
};

TEST_F(WindowPanesWindowTest, StoredValuesAreClampedToTheirRanges) {
    struct Case {
        const char* name;
        WindowSettings stored, expected;
    } cases[] = {
        {"defaults", kDefaults, kDefaults},
        {"below", {0, -3, 0, -1, RGB(1, 2, 3), -1}, {1, 1, 1, 0, RGB(1, 2, 3), 0}},
        {"above", {20, 17, 40, 99, RGB(9, 8, 7), 5}, {16, 16, 32, 64, RGB(9, 8, 7), 2}},
        {"bounds", {16, 1, 32, 0, 0, 2}, {16, 1, 32, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        WriteSettings(c.stored);
        CWindowDlg dialog(nullptr, 10, 10);
        EXPECT_EQ(DialogValues(dialog), c.expected) << c.name;
        AfxSetDialogTestHook([&](CDialog& d) {
            auto& w = static_cast<CWindowDlg&>(d);
            EXPECT_EQ(GetWindowInt(d.GetDlgItem(CWindowDlg::kRowsId)), c.expected.rows) << c.name;
            EXPECT_EQ(GetWindowInt(d.GetDlgItem(CWindowDlg::kColumnsId)), c.expected.columns) << c.name;
            EXPECT_EQ(GetWindowInt(d.GetDlgItem(CWindowDlg::kGapId)), c.expected.gap) << c.name;
            EXPECT_EQ(GetWindowInt(d.GetDlgItem(CWindowDlg::kRadiusId)), c.expected.radius) << c.name;
            EXPECT_EQ(w.GetColourButton().GetColour(), c.expected.colour) << c.name;
            auto* combo = static_cast<CComboBox*>(d.GetDlgItem(CWindowDlg::kStyleId));
            EXPECT_EQ(combo->GetCurSel(), c.expected.style) << c.name;
            // Opening writes nothing: the stored values stay as they were.
            EXPECT_EQ(ReadSettings(), c.stored) << c.name;
            return IDCANCEL;
        });
        dialog.DoModal();
    }
}

TEST_F(WindowPanesWindowTest, TheControlsCarryTheirTextsAndRanges) {
    CWindowDlg dialog(nullptr, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        auto* combo = static_cast<CComboBox*>(d.GetDlgItem(CWindowDlg::kStyleId));
        EXPECT_EQ(combo->GetCount(), 3);
        const char* items[] = {"Type 1", "Type 2", "Type 3"};
        for (int i = 0; i < 3; ++i) {
            std::string text;
            combo->GetLBText(i, text);
            EXPECT_EQ(text, items[i]);
        }
        EXPECT_EQ(GetWindowString(&d), "Window");
        EXPECT_EQ(GetWindowString(d.GetDlgItem(CWindowDlg::kRowsLabelId)), "Row");
        EXPECT_EQ(GetWindowString(d.GetDlgItem(CWindowDlg::kColumnsLabelId)), "Column");
        EXPECT_EQ(GetWindowString(d.GetDlgItem(CWindowDlg::kGapLabelId)), "Interval (Pixel)");
        EXPECT_EQ(GetWindowString(d.GetDlgItem(CWindowDlg::kRadiusLabelId)), "Round (Pixel)");
        EXPECT_EQ(GetWindowString(d.GetDlgItem(CWindowDlg::kStyleLabelId)), "Type");
        struct Range {
            int spin, edit, lower, upper;
        } ranges[] = {
            {CWindowDlg::kRowsSpinId, CWindowDlg::kRowsId, 1, 16},
            {CWindowDlg::kColumnsSpinId, CWindowDlg::kColumnsId, 1, 16},
            {CWindowDlg::kGapSpinId, CWindowDlg::kGapId, 1, 32},
            {CWindowDlg::kRadiusSpinId, CWindowDlg::kRadiusId, 0, 64},
        };
        for (const Range& r : ranges) {
            auto* spin = static_cast<CSpinButtonCtrl*>(d.GetDlgItem(r.spin));
            int lower = 0, upper = 0;
            spin->GetRange32(lower, upper);
            EXPECT_EQ(lower, r.lower) << r.spin;
            EXPECT_EQ(upper, r.upper) << r.spin;
            EXPECT_EQ(spin->GetBuddy(), d.GetDlgItem(r.edit)) << r.spin;
        }
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(WindowPanesWindowTest, EditsAreClampedIntoTheValuesAndSettingsWhileTheBoxesKeepTheText) {
    struct Case {
        int id;
        const char* typed;
        int WindowSettings::*field;
        int expected;
    } cases[] = {
        {CWindowDlg::kRowsId, "20", &WindowSettings::rows, 16},
        {CWindowDlg::kRowsId, "0", &WindowSettings::rows, 1},
        {CWindowDlg::kColumnsId, "7", &WindowSettings::columns, 7},
        {CWindowDlg::kColumnsId, "", &WindowSettings::columns, 1},
        {CWindowDlg::kGapId, "1,2", &WindowSettings::gap, 12},
        {CWindowDlg::kGapId, "99", &WindowSettings::gap, 32},
        // Text that is no number reads as 0: the lowest value of the range.
        {CWindowDlg::kGapId, "wide", &WindowSettings::gap, 1},
        {CWindowDlg::kRadiusId, "wide", &WindowSettings::radius, 0},
        {CWindowDlg::kRadiusId, "65", &WindowSettings::radius, 64},
    };
    for (const Case& c : cases) {
        WriteSettings(kDefaults);
        CWindowDlg dialog(&canvas, 10, 10);
        AfxSetDialogTestHook([&](CDialog& d) {
            Type(d, c.id, c.typed);
            EXPECT_EQ(GetWindowString(d.GetDlgItem(c.id)), c.typed);
            WindowSettings expected = kDefaults;
            expected.*c.field = c.expected;
            EXPECT_EQ(DialogValues(static_cast<CWindowDlg&>(d)), expected) << c.typed;
            EXPECT_EQ(ReadSettings(), expected) << c.typed;
            EXPECT_EQ(ImageHash(canvas.GetPhoto()), EffectHash(photo, expected)) << c.typed;
            return IDOK;
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        WindowSettings expected = kDefaults;
        expected.*c.field = c.expected;
        EXPECT_EQ(DialogValues(dialog), expected) << c.typed;
    }
}

TEST_F(WindowPanesWindowTest, EveryChangeShowsAtOnceAndCancelRestoresThePhotoButKeepsTheSettings) {
    CWindowDlg dialog(&canvas, 10, 10);
    const COLORREF blue = RGB(20, 40, 200);
    const WindowSettings changed{3, 5, 6, 10, blue, 2};
    AfxSetDialogTestHook([&](CDialog& d) {
        auto& w = static_cast<CWindowDlg&>(d);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), EffectHash(photo, kDefaults));
        WindowSettings expected = kDefaults;
        // The up-down controls write their number into the box, as a click on an arrow does.
        static_cast<CSpinButtonCtrl*>(d.GetDlgItem(CWindowDlg::kRowsSpinId))->SetPos32(3);
        expected.rows = 3;
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), EffectHash(photo, expected));
        static_cast<CSpinButtonCtrl*>(d.GetDlgItem(CWindowDlg::kColumnsSpinId))->SetPos32(5);
        Type(d, CWindowDlg::kGapId, "6");
        Type(d, CWindowDlg::kRadiusId, "10");
        w.GetColourButton().EndSelection(true, blue);
        auto* combo = static_cast<CComboBox*>(d.GetDlgItem(CWindowDlg::kStyleId));
        combo->SetCurSel(2);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(CWindowDlg::kStyleId, CBN_SELCHANGE), LPARAM(combo->GetSafeHwnd()));
        EXPECT_EQ(DialogValues(w), changed);
        EXPECT_EQ(ReadSettings(), changed);
        EXPECT_EQ(w.GetColorArgb(), 0xFF1428C8u);
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), EffectHash(photo, changed));
        // A popup cancelled, or the same colour chosen again, changes nothing.
        w.GetColourButton().EndSelection(false, RGB(1, 1, 1));
        w.GetColourButton().EndSelection(true, blue);
        EXPECT_EQ(ReadSettings(), changed);
        return IDCANCEL;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
    EXPECT_FALSE(canvas.CanUndo());
    EXPECT_EQ(ReadSettings(), changed);
    // The next dialog opens with what was chosen.
    EXPECT_EQ(DialogValues(CWindowDlg(nullptr, 0, 0)), changed);
}

TEST_F(WindowPanesWindowTest, OkGivesTheValuesThatTheCanvasOperationAppliesAsPreviewed) {
    CWindowDlg dialog(&canvas, 10, 10);
    uint64_t previewed = 0;
    AfxSetDialogTestHook([&](CDialog& d) {
        Type(d, CWindowDlg::kRowsId, "2");
        static_cast<CWindowDlg&>(d).GetColourButton().EndSelection(true, RGB(200, 30, 30));
        previewed = ImageHash(canvas.GetPhoto());
        return IDOK;
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
    canvas.ApplyWindowPanes(dialog.m_columns, dialog.m_rows, dialog.m_gap, dialog.m_radius, dialog.GetColorArgb(),
                            dialog.m_style, nullptr);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), previewed);
    EXPECT_NE(previewed, original);
    EXPECT_TRUE(canvas.CanUndo());
}

TEST_F(WindowPanesWindowTest, APhotoTooSmallForThePanesIsShownUnchanged) {
    BitmapEx small = PatternPhoto(12, 12);
    PhotoLoadRequest request;
    request.image = &small;
    ASSERT_TRUE(canvas.LoadPhoto(request));
    const uint64_t smallHash = ImageHash(canvas.GetPhoto());
    CWindowDlg dialog(&canvas, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        EXPECT_EQ(ImageHash(canvas.GetPhoto()), smallHash);
        // One pane with a thin bar fits.
        Type(d, CWindowDlg::kRowsId, "1");
        Type(d, CWindowDlg::kColumnsId, "1");
        Type(d, CWindowDlg::kGapId, "1");
        EXPECT_NE(ImageHash(canvas.GetPhoto()), smallHash);
        return IDCANCEL;
    });
    dialog.DoModal();
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), smallHash);
}

TEST_F(WindowPanesWindowTest, WithoutACanvasTheDialogEditsValuesOnly) {
    CWindowDlg dialog(nullptr, 10, 10);
    AfxSetDialogTestHook([&](CDialog& d) {
        Type(d, CWindowDlg::kColumnsId, "9");
        return IDOK;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_columns, 9);
    EXPECT_EQ(ReadSettings().columns, 9);
    EXPECT_EQ(ImageHash(canvas.GetPhoto()), original);
}

}  // namespace

/*
 * Two filter dialogs share one cycle: read the sliders, copy the untouched photo, run the effect
 * on the copy, show it on the canvas and note the values it was made from. A slider let go or a
 * click in the small view starts a new cycle. The sliders are the source of their values, so code
 * that sets such a value must also move its slider before UpdatePreview runs. OK compares the
 * controls with the noted values and recomputes when they differ. The lens flare also loads its
 * settings on opening and stores them on OK.
 */
#include "lumidrafts/dialogs/point_filter_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/filter_view.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace {

const DWORD kSliderStyle = DWORD(WS_VISIBLE) | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS;
const DWORD kPushStyle = DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP;
const DWORD kBoxStyle = DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP;

void CreateOkCancelColumn(CWnd* dialog, int left, CButton& ok, CButton& cancel) {
    ok.Create("", DWORD(BS_DEFPUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(left, 7, 50, 14), dialog, IDOK);
    cancel.Create("", kPushStyle, DialogUnitsRect(left, 25, 50, 14), dialog, IDCANCEL);
}

// The view reports the picked point when the button is let go over the photo.
void TakeClickPoint(const BitmapExCtrl& view, float& x, float& y) {
    x = view.GetMarkedX();
    y = view.GetMarkedY();
}

std::function<int64_t()>& SecondsSource() {
    static std::function<int64_t()> source;
    return source;
}

// Takes the low 32 bits of the seconds, so 4294967301 gives 5 and 4294967295 gives -1. The source
// is tested first because calling an empty std::function throws. Two calls within the same second
// give the same seed.
int SeedFromClock() {
    const int64_t seconds = SecondsSource() ? SecondsSource()() : int64_t(std::time(nullptr));
    return int(uint32_t(uint64_t(seconds) & 0xFFFFFFFFu));
}

}  // namespace

// ---- graduated tint

CGraduatedTintDlg::CGraduatedTintDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(211, 197);
}

void CGraduatedTintDlg::CreateControls() {
    m_view.Create("tavix.BitmapExCtrl", "", WS_VISIBLE | WS_CHILD | WS_BORDER, DialogUnitsRect(7, 7, 112, 107), this,
                  kViewId);
    CreateOkCancelColumn(this, 154, m_ok, m_cancel);
    m_initialize.Create("", kPushStyle, DialogUnitsRect(154, 43, 50, 14), this, kInitializeId);
    m_previewCheck.Create("", kBoxStyle, DialogUnitsRect(154, 100, 50, 10), this, kPreviewCheckId);
    const DWORD label = DWORD(WS_VISIBLE) | SS_RIGHT, centred = DWORD(WS_VISIBLE) | SS_CENTER;
    m_featherLabel.Create("", label, DialogUnitsRect(7, 123, 60, 8), this, kFeatherLabelId);
    m_featherSlider.Create(kSliderStyle, DialogUnitsRect(70, 120, 100, 14), this, kFeatherSliderId);
    m_featherText.Create("", centred, DialogUnitsRect(172, 123, 32, 8), this, kFeatherTextId);
    m_shadeLabel.Create("", label, DialogUnitsRect(7, 143, 60, 8), this, kShadeLabelId);
    m_shadeSlider.Create(kSliderStyle, DialogUnitsRect(70, 140, 100, 14), this, kShadeSliderId);
    m_shadeText.Create("", centred, DialogUnitsRect(172, 143, 32, 8), this, kShadeTextId);
    m_comment.Create("", DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(7, 162, 197, 28), this, kCommentId);
}

// The sliders must hold their start positions before UpdatePreview, which takes feather and shade
// from them and not from the members assigned here.
BOOL CGraduatedTintDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    SetUpFilterView(m_view, m_source, m_small);
    m_view.m_listener = this;
    m_centerX = m_centerY = 0.5f;
    m_view.SetMarkedPoint(m_centerX, m_centerY);
    m_shade = 0.2f;
    // The shade stops at 50, so it goes no higher than 0.5, while the feather reaches 1.0. The
    // range goes in before the position because a trackbar keeps its position within its current
    // range.
    m_shadeSlider.SetRange(0, 50, TRUE);
    m_shadeSlider.SetPos(20);
    m_feather = 0.2f;
    m_featherSlider.SetRange(0, 100, TRUE);
    m_featherSlider.SetPos(20);
    SetWindowTextString(this, LangText("filter.graduatedtint"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_previewCheck, LangText("preview"));
    SetWindowTextString(&m_initialize, LangText("initialize"));
    SetWindowTextString(&m_featherLabel, LangText("filter.graduatedtintfeather"));
    SetWindowTextString(&m_shadeLabel, LangText("filter.graduatedtintshade"));
    SetWindowTextString(&m_comment, LangText("filter.graduatedtintcomment"));
    UpdatePreview();
    MoveToStartPosition();
    return TRUE;
}

// Position 35 is stored as a float slightly below 0.35; times 100 it is about 34.999999, and
// rounding shows 35% where cutting off would show 34%.
void CGraduatedTintDlg::ReadSliders() {
    m_shade = float(m_shadeSlider.GetPos()) / 100.0f;
    SetWindowTextString(&m_shadeText, FormatString("%d%%", RoundToInt(double(m_shade) * 100)));
    m_feather = float(m_featherSlider.GetPos()) / 100.0f;
    SetWindowTextString(&m_featherText, FormatString("%d%%", RoundToInt(double(m_feather) * 100)));
}

void CGraduatedTintDlg::UpdatePreview() {
    ReadSliders();
    if (m_canvas == nullptr) {
        m_previewCheck.EnableWindow(FALSE);
        return;
    }
    CWaitCursor wait;
    // Each run starts again from m_source; working on the last m_preview would darken the photo
    // further with every change.
    m_preview = m_source;
    m_preview.GraduatedTint(0, m_centerY, m_feather, m_shade, 0);
    m_canvas->ReplacePhoto(m_preview);
    m_previewCheck.SetCheck(BST_CHECKED);
    // The small view gets the same effect with the same arguments. Both results are members so
    // that the preview box can switch between them and the plain pictures without computing
    // anything.
    m_smallResult = m_small;
    m_smallResult.GraduatedTint(0, m_centerY, m_feather, m_shade, 0);
    m_view.SetImage(&m_smallResult, false, true);
    const float values[4] = {m_centerX, m_centerY, m_feather, m_shade};
    std::copy(values, values + 4, m_previewed);
}

// The sliders have to be moved as well as the members, since UpdatePreview overwrites the members
// from them.
void CGraduatedTintDlg::Initialize() {
    m_centerX = m_centerY = 0.5f;
    m_view.SetMarkedPoint(m_centerX, m_centerY);
    m_shade = 0.2f;
    m_shadeSlider.SetPos(20);
    m_feather = 0.2f;
    m_featherSlider.SetPos(20);
    UpdatePreview();
}

void CGraduatedTintDlg::OnAction(CWnd*, const std::string& event, const std::string&) {
    if (event != "clickpos") return;
    TakeClickPoint(m_view, m_centerX, m_centerY);
    UpdatePreview();
}

BOOL CGraduatedTintDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && id == kInitializeId) {
        Initialize();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kPreviewCheckId) {
        if (m_canvas != nullptr) {
            // An automatic check box has already changed its state when the click arrives, so this
            // reads the new one. The click only swaps pictures that are already stored.
            const bool ticked = m_previewCheck.GetCheck() == BST_CHECKED;
            m_canvas->ReplacePhoto(ticked ? m_preview : m_source);
            m_view.SetImage(ticked ? &m_smallResult : &m_small, false, true);
        }
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

// Letting go of a slider runs the effect once; repaints come many times during a drag and only
// refresh the numbers, which keeps dragging quick. A result of 0 is CDRF_DODEFAULT, which lets the
// trackbar draw itself as usual.
BOOL CGraduatedTintDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const int id = int(wParam);
    if (header != nullptr && (id == kShadeSliderId || id == kFeatherSliderId) &&
        (header->code == NM_RELEASEDCAPTURE || header->code == NM_CUSTOMDRAW)) {
        if (header->code == NM_RELEASEDCAPTURE) UpdatePreview();
        else ReadSliders();
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

void CGraduatedTintDlg::OnOK() {
    // Sliders moved by the keyboard were not previewed: the result handed over is of the
    // values the caller reads.
    ReadSliders();
    // Exact float comparison works because equal slider positions go through the same division and
    // give equal floats. The starting values of -1 match no slider position, so a preview not yet
    // made counts as different.
    const float values[4] = {m_centerX, m_centerY, m_feather, m_shade};
    if (m_canvas != nullptr && !std::equal(values, values + 4, m_previewed)) UpdatePreview();
    CFilterDialog::OnOK();
}

// ---- lens flare

CLensFlareDlg::CLensFlareDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(247, 202);
}

// Applies to all lens flare dialogs from the next seed on; an empty function brings the system
// clock back.
void CLensFlareDlg::SetSecondsSource(std::function<int64_t()> source) { SecondsSource() = std::move(source); }

void CLensFlareDlg::CreateControls() {
    m_view.Create("tavix.BitmapExCtrl", "", WS_VISIBLE | WS_CHILD | WS_BORDER, DialogUnitsRect(7, 7, 112, 107), this,
                  kViewId);
    CreateOkCancelColumn(this, 190, m_ok, m_cancel);
    m_colourButton.Create("", WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(126, 7, 56, 14), this, kColourId);
    m_negativeCheck.Create("", kBoxStyle, DialogUnitsRect(126, 27, 60, 10), this, kNegativeId);
    m_newShape.Create("", kPushStyle, DialogUnitsRect(126, 80, 60, 14), this, kNewShapeId);
    m_default.Create("", kPushStyle, DialogUnitsRect(190, 80, 50, 14), this, kDefaultId);
    m_previewCheck.Create("", kBoxStyle, DialogUnitsRect(190, 102, 50, 10), this, kPreviewCheckId);
    // Each row refers to the dialog's own controls, so the loop creates the members themselves.
    // The tops run 122, 141, 160 and 179, and the last row ends at 193 of the 202 units of height.
    struct Row {
        CStatic& label;
        int labelId;
        CSliderCtrl& slider;
        int sliderId;
        CEdit& edit;
        int editId;
    } rows[] = {
        {m_countLabel, kCountLabelId, m_countSlider, kCountSliderId, m_countEdit, kCountEditId},
        {m_lengthLabel, kLengthLabelId, m_lengthSlider, kLengthSliderId, m_lengthEdit, kLengthEditId},
        {m_thicknessLabel, kThicknessLabelId, m_thicknessSlider, kThicknessSliderId, m_thicknessEdit, kThicknessEditId},
        {m_opacityLabel, kOpacityLabelId, m_opacitySlider, kOpacitySliderId, m_opacityEdit, kOpacityEditId},
    };
    int top = 122;
    for (Row& row : rows) {
        row.label.Create("", DWORD(WS_VISIBLE) | SS_RIGHT, DialogUnitsRect(7, top + 3, 60, 8), this, row.labelId);
        row.slider.Create(kSliderStyle, DialogUnitsRect(70, top, 130, 14), this, row.sliderId);
        row.edit.Create(DWORD(WS_VISIBLE) | ES_RIGHT | ES_READONLY, DialogUnitsRect(204, top, 36, 14), this,
                        row.editId);
        top += 19;
    }
}

BOOL CLensFlareDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    SetUpFilterView(m_view, m_source, m_small);
    m_view.m_listener = this;
    m_centerX = m_centerY = 0.5f;
    m_view.SetMarkedPoint(m_centerX, m_centerY);
    // The seed is taken once here and kept while sliders, colour or point change, so those changes
    // rework the same flare until NewShape takes another seed.
    m_seed = SeedFromClock();
    // The limits equal the slider ranges below: a stored count of 80 becomes 60 and a stored
    // opacity of 20 becomes 50. Without options the members keep the values they have.
    if (COptions* options = COptions::GetInstance(true)) {
        m_count = std::clamp(options->lensFlareCnt, 2, 60);
        m_length = std::clamp(options->lensFlareRadius, 1, 200);
        m_thickness = std::clamp(options->lensFlareWidth, 1, 100);
        m_opacity = std::clamp(options->lensFlareAlpha, 50, 100);
        m_colour = options->lensFlareColor;
        m_negative = options->lensFlareNegativeOn;
    }
    // Ranges come before SetControls sets the positions: a trackbar starts with 0 to 100, so a
    // length of 150 set earlier would be held at 100.
    m_countSlider.SetRange(2, 60, TRUE);
    m_lengthSlider.SetRange(1, 200, TRUE);
    m_thicknessSlider.SetRange(1, 100, TRUE);
    m_opacitySlider.SetRange(50, 100, TRUE);
    SetWindowTextString(this, LangText("filter.lensflare"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_previewCheck, LangText("preview"));
    SetWindowTextString(&m_default, LangText("default"));
    SetWindowTextString(&m_newShape, LangText("filter.lensflareshape"));
    SetWindowTextString(&m_negativeCheck, LangText("filter.lensflarenegative"));
    SetWindowTextString(&m_countLabel, LangText("number"));
    SetWindowTextString(&m_lengthLabel, LangText("length") + "(%)");
    SetWindowTextString(&m_thicknessLabel, LangText("thickness") + "(px)");
    SetWindowTextString(&m_opacityLabel, LangText("opacity") + "(%)");
    SetControls();
    UpdatePreview();
    MoveToStartPosition();
    return TRUE;
}

void CLensFlareDlg::SetControls() {
    m_countSlider.SetPos(m_count);
    m_lengthSlider.SetPos(m_length);
    m_thicknessSlider.SetPos(m_thickness);
    m_opacitySlider.SetPos(m_opacity);
    m_colourButton.SetColour(m_colour);
    m_negativeCheck.SetCheck(m_negative ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextString(&m_countEdit, std::to_string(m_count));
    SetWindowTextString(&m_lengthEdit, std::to_string(m_length));
    SetWindowTextString(&m_thicknessEdit, std::to_string(m_thickness));
    SetWindowTextString(&m_opacityEdit, std::to_string(m_opacity));
}

// All four positions are read before SetControls, because it writes all four sliders; calling it
// after the first would push stale members over the positions not yet read.
void CLensFlareDlg::ReadSliders() {
    m_count = m_countSlider.GetPos();
    m_length = m_lengthSlider.GetPos();
    m_thickness = m_thicknessSlider.GetPos();
    m_opacity = m_opacitySlider.GetPos();
    SetControls();
}

// An 800 by 600 photo at 50 per cent gives 600 * 50 / 100 = 300. A 60 by 40 photo at 1 per cent
// gives 0 in whole numbers and is raised to 1.
int CLensFlareDlg::RayLength(int width, int height, int lengthPercent) {
    return std::max(1, std::min(width, height) * lengthPercent / 100);
}

void CLensFlareDlg::UpdatePreview() {
    ReadSliders();
    if (m_canvas == nullptr) {
        m_previewCheck.EnableWindow(FALSE);
        return;
    }
    CWaitCursor wait;
    m_preview = m_source;
    const int w = m_preview.GetWidth(), h = m_preview.GetHeight();
    // MulDiv rounds to the nearest whole number: 100 per cent gives 255 and 50 gives 128. A
    // COLORREF keeps red in its lowest byte and an ARGB keeps blue there, so the channels are
    // moved one by one: RGB(255, 128, 0) at full opacity becomes 0xFFFF8000.
    const uint32_t alpha = uint32_t(MulDiv(m_opacity, 255, 100));
    const Gdiplus::ARGB colour =
        alpha << 24 | uint32_t(GetRValue(m_colour)) << 16 | uint32_t(GetGValue(m_colour)) << 8 | GetBValue(m_colour);
    // The point is a fraction of the photo: 0.5 in a width of 801 gives column 400, as the cast
    // cuts off the rest.
    m_preview.LensFlare(int(float(w) * m_centerX), int(float(h) * m_centerY), m_count, RayLength(w, h, m_length),
                        m_thickness, colour, m_negative, m_seed, false, false);
    m_canvas->ReplacePhoto(m_preview);
    m_previewCheck.SetCheck(BST_CHECKED);
    m_smallShown = m_small;
    m_view.SetImage(&m_smallShown, false, true);
    // Only the slider values are noted, because a change of colour, negative, point or seed runs a
    // new preview by itself.
    m_previewedCount = m_count;
    m_previewedLength = m_length;
    m_previewedThickness = m_thickness;
    m_previewedOpacity = m_opacity;
}

void CLensFlareDlg::NewShape() {
    m_seed = SeedFromClock();
    UpdatePreview();
}

// The picked point and the seed stay as they are. SetControls must come before UpdatePreview,
// which would otherwise read the old slider positions back into the members.
void CLensFlareDlg::SetDefaults() {
    m_count = 10;
    m_length = 50;
    m_thickness = 20;
    m_opacity = 100;
    m_colour = RGB(255, 255, 255);
    m_negative = false;
    SetControls();
    UpdatePreview();
}

void CLensFlareDlg::OnAction(CWnd*, const std::string& event, const std::string&) {
    if (event != "clickpos") return;
    TakeClickPoint(m_view, m_centerX, m_centerY);
    UpdatePreview();
}

BOOL CLensFlareDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case kNewShapeId: NewShape(); return TRUE;
        case kDefaultId: SetDefaults(); return TRUE;
        case kNegativeId:
            m_negative = m_negativeCheck.GetCheck() == BST_CHECKED;
            UpdatePreview();
            return TRUE;
        case kPreviewCheckId:
            if (m_canvas != nullptr) {
                const bool ticked = m_previewCheck.GetCheck() == BST_CHECKED;
                m_canvas->ReplacePhoto(ticked ? m_preview : m_source);
                m_view.SetImage(ticked ? &m_smallShown : &m_small, false, true);
            }
            return TRUE;
        default: break;
        }
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CLensFlareDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const int id = int(wParam);
    const bool slider =
        id == kCountSliderId || id == kLengthSliderId || id == kThicknessSliderId || id == kOpacitySliderId;
    if (header != nullptr && slider && (header->code == NM_RELEASEDCAPTURE || header->code == NM_CUSTOMDRAW)) {
        if (header->code == NM_RELEASEDCAPTURE) {
            UpdatePreview();
        } else if (CWnd::GetFocus() == GetDlgItem(id)) {
            // Painting alone must not move the values: only the slider being worked.
            ReadSliders();
        }
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

// For this message lParam is compared with the colour button's id. Picking the colour already in
// use costs no new preview, and the message counts as handled either way.
LRESULT CLensFlareDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CPN_SELENDOK) {
        if (int(lParam) == kColourId && m_colourButton.GetColour() != m_colour) {
            m_colour = m_colourButton.GetColour();
            UpdatePreview();
        }
        return 1;
    }
    return CFilterDialog::OnMessage(message, wParam, lParam);
}

// Positions go into locals first so that they can be compared with the last preview. Both branches
// leave the members equal to the sliders, which the settings stored below rely on.
void CLensFlareDlg::OnOK() {
    // The keyboard moves a slider without a release: OK hands over the preview of the values it
    // stores.
    const int count = m_countSlider.GetPos(), length = m_lengthSlider.GetPos();
    const int thickness = m_thicknessSlider.GetPos(), opacity = m_opacitySlider.GetPos();
    if (m_canvas != nullptr && (count != m_previewedCount || length != m_previewedLength ||
                                thickness != m_previewedThickness || opacity != m_previewedOpacity))
        UpdatePreview();
    else ReadSliders();
    if (COptions* options = COptions::GetInstance(true)) {
        options->lensFlareCnt = m_count;
        options->lensFlareRadius = m_length;
        options->lensFlareWidth = m_thickness;
        options->lensFlareAlpha = m_opacity;
        options->lensFlareColor = m_colour;
        options->lensFlareNegativeOn = m_negative;
    }
    CFilterDialog::OnOK();
}

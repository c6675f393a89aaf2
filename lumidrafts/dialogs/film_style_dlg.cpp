/*
 * Previews film looks and tone-curve presets on a reduced copy of the photo and computes the
 * full-size result only on OK. One look number runs through the thumbnail list, ApplyLook and the
 * label, so list order and look order must stay equal. m_selected is the look OK will use, while
 * m_shown follows the pointer and falls back to m_selected. Changing strength or grayscale
 * rebuilds the thumbnails and then the view. On OK the worker fills m_preview from m_source, and
 * its end message leads to OnWorkerPreviewShown, which closes the dialog.
 */
#include "lumidrafts/dialogs/film_style_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/filter_view.h"
#include "lumidrafts/effects/draw_helpers.h"
#include "lumidrafts/effects/fitted_draw.h"
#include "lumidrafts/effects/tone_curve.h"
#include "lumidrafts/platform/win_app.h"

#include <gtk/gtk.h>

namespace {

// Position is the look number handed to ApplyFilmLook, so reordering the keys would put names on
// the wrong looks.
const char* const kFilmLookKeys[CFilmStyleDlg::kFilmLookCount] = {
    "filter.filmcinema", "filter.filmcrossprocess", "filter.filmvelvia",
    "filter.filmprovia", "filter.filmportra",       "filter.filmagfa",
};

constexpr int kSquareSide = 74;

}  // namespace

CFilmStyleDlg::CFilmStyleDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(555, 326);
}

CFilmStyleDlg::~CFilmStyleDlg() {
    // The work runs on this object: it must have ended before the members go.
    WaitForWorker();
    DetachLookList();
}

// Runs from both OnDestroy and the destructor, so it has to bear being called twice.
void CFilmStyleDlg::DetachLookList() {
    // The list model goes before its window: neither may reach the other afterwards.
    m_looks.RemoveView(&m_lookList);
    m_lookList.SetModel(nullptr);
}

int CFilmStyleDlg::GetLookCount() { return kFilmLookCount + GetCurvePresetCount(); }

// Numbers below 6 are film looks and the rest are presets counted from 0: look 8 becomes preset 2.
// The two effect calls take look and strength in opposite order.
void CFilmStyleDlg::ApplyLook(BitmapEx& image, int look, int strength) {
    if (look < kFilmLookCount) image.ApplyFilmLook(strength, look);
    else image.ApplyCurvePreset(look - kFilmLookCount, strength);
}

void CFilmStyleDlg::CreateControls() {
    m_lookList.Create(DWORD(WS_VISIBLE) | WS_TABSTOP | WS_BORDER, DialogUnitsRect(7, 7, 277, 297), this, kLookListId);
    m_view.Create("tavix.BitmapExCtrl", "", WS_VISIBLE | WS_CHILD | WS_BORDER, DialogUnitsRect(291, 7, 257, 297), this,
                  kViewId);
    const DWORD box = DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP;
    const DWORD radio = DWORD(BS_AUTORADIOBUTTON) | WS_VISIBLE | WS_TABSTOP;
    m_grayscaleCheck.Create("", box, DialogUnitsRect(7, 310, 80, 10), this, kGrayscaleId);
    m_low.Create("", radio, DialogUnitsRect(95, 310, 50, 10), this, kLowId);
    m_mid.Create("", radio, DialogUnitsRect(148, 310, 50, 10), this, kMidId);
    m_high.Create("", radio, DialogUnitsRect(201, 310, 50, 10), this, kHighId);
    JoinRadioGroup({&m_low, &m_mid, &m_high});
    m_previewCheck.Create("", box, DialogUnitsRect(291, 310, 80, 10), this, kPreviewCheckId);
    m_ok.Create("", DWORD(BS_DEFPUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(441, 307, 50, 14), this, IDOK);
    m_cancel.Create("", DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(498, 307, 50, 14), this,
                    IDCANCEL);
}

BOOL CFilmStyleDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    // The thumbnails and the view's looks all work on the photo at the view's size.
    SetUpFilterView(m_view, m_source, m_small);

    m_looks.SetListMode(true);
    m_looks.SetThumbSize(kThumbSide, kThumbSide);
    // Needs m_small, which SetUpFilterView has just filled. Appending in look order is what makes
    // a list index usable as a look number.
    BuildLookThumbnails(true);

    m_lookList.thumbWidth = m_lookList.thumbHeight = kThumbSide;
    m_lookList.singleSelect = true;
    m_lookList.showBorder = false;
    m_lookList.showCaptions = true;
    m_lookList.hoverEvents = true;
    m_lookList.contextMenuOn = false;
    m_lookList.SetThumbSize(kThumbSide, kThumbSide);
    m_lookList.SetModel(&m_looks);
    m_looks.AddView(&m_lookList);
    m_lookList.listener = this;
    m_lookList.SelectOnly(0);
    m_lookList.EnsureVisible(0, true);

    // Matches m_strength, which starts at 1.
    m_mid.SetCheck(BST_CHECKED);
    m_previewCheck.SetCheck(BST_CHECKED);
    SetWindowTextString(this, LangText("filter.film"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_previewCheck, LangText("preview"));
    SetWindowTextString(&m_grayscaleCheck, LangText("filter.grayscale"));
    SetWindowTextString(&m_low, LangText("filter.low"));
    SetWindowTextString(&m_mid, LangText("filter.mid"));
    SetWindowTextString(&m_high, LangText("filter.high"));

    // Agrees with the SelectOnly(0) above; a later selchange for item 0 is then ignored as no
    // change, so the first preview is rendered here explicitly.
    m_selected = m_shown = 0;
    RenderLookPreview();
    SetTimer(kHoverTimer, 300);
    MoveToStartPosition();
    return TRUE;
}

// Draws the reduced photo once into a square, then gives each look its own copy of it. If the
// square cannot be created the list is left as it was.
void CFilmStyleDlg::BuildLookThumbnails(bool addMode) {
    std::string names[kFilmLookCount];
    for (int i = 0; i < kFilmLookCount; ++i) names[i] = LangText(kFilmLookKeys[i]);
    BitmapEx square;
    if (!square.Create(kSquareSide, kSquareSide)) return;
    if (Gdiplus::Bitmap* small = m_small.GetGdiplusBitmap(false)) {
        Gdiplus::Graphics graphics(square.GetGdiplusBitmap(true));
        DrawBitmapFitted(&graphics, small, Gdiplus::Rect(0, 0, kSquareSide, kSquareSide), kStretchFlood, 4, false,
                         nullptr, 0, 1, 1);
    }
    // Grayscale comes before the look here, in RenderLookPreview and in ComputeResult; a different
    // order in one of them would make thumbnail, view and result disagree.
    if (m_grayscale) square.GrayScale();
    const RECT noMargins{0, 0, 0, 0};
    for (int i = 0; i < GetLookCount(); ++i) {
        // A fresh copy for each look, otherwise the effects would pile up from one thumbnail to
        // the next.
        BitmapEx thumb(square);
        ApplyLook(thumb, i, m_strength);
        thumb.AddMarginAndBorder(noMargins, 8, 0xFFFFFFFF, 0, 0);
        if (addMode) {
            // names holds only the six film looks, so index 7 asks for the name of preset 1.
            m_looks.AddFile(i < kFilmLookCount ? names[i] : GetCurvePresetName(i - kFilmLookCount), &thumb, false);
        } else {
            m_looks.SetItemImage(i, &thumb, true);
        }
    }
}

std::string CFilmStyleDlg::LookLabel() const {
    const char* strengthKey = m_strength == 0 ? "filter.low" : m_strength == 1 ? "filter.mid" : "filter.high";
    return m_looks.GetCaption(m_shown) + " - " + LangText(strengthKey);
}

void CFilmStyleDlg::RenderLookPreview() {
    CWaitCursor wait;
    // Starts again from the clean reduced copy, so neither the previous look nor its label stays
    // in the image.
    m_lookPreview = m_small;
    if (m_grayscale) m_lookPreview.GrayScale();
    ApplyLook(m_lookPreview, m_shown, m_strength);
    // The label is drawn into the reduced image only; ComputeResult starts from m_source, so the
    // text never reaches the result. The Graphics object ends with this block, before the view
    // gets the image.
    if (Gdiplus::Bitmap* bitmap = m_lookPreview.GetGdiplusBitmap(false)) {
        Gdiplus::Graphics graphics(bitmap);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        Gdiplus::Font font(L"Tahoma", 9.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
        Gdiplus::StringFormat format;
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentNear);
        DrawStringWithOutline(
            &graphics, LookLabel(), &font,
            Gdiplus::RectF(0, 3, Gdiplus::REAL(m_lookPreview.GetWidth()), Gdiplus::REAL(m_lookPreview.GetHeight())),
            &format, 0xFF000000, 0xFFFFFFFF);
    }
    m_view.SetImage(&m_lookPreview, false, true);
}

void CFilmStyleDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
    // While the result is being computed the worker reads m_selected, so a late list event must
    // not change it.
    if (source != &m_lookList || m_computing) return;
    if (event == "selchange") {
        const int i = m_lookList.GetFirstSelected();
        if (i == -1 || i == m_selected) return;
        m_selected = m_shown = i;
        // Choosing a look always shows it, so the box is ticked again to agree with the view.
        m_previewCheck.SetCheck(BST_CHECKED);
        RenderLookPreview();
    } else if (event == "dclick") {
        OnOK();
    } else if (event == "hover") {
        // With the box unticked the view holds the plain reduced photo, and hovering must not
        // replace it.
        if (m_previewCheck.GetCheck() != BST_CHECKED) return;
        int i = m_lookList.GetItemAtCursor();
        if (i == -1) i = m_selected;
        // The timer repeats the hover event every 300 ms; without this test the same look would be
        // rendered at each tick.
        if (i != m_shown) {
            m_shown = i;
            RenderLookPreview();
        }
    }
}

void CFilmStyleDlg::OnTimer(UINT_PTR id) {
    // The view comes back to the chosen look soon after the pointer leaves the list.
    if (id == kHoverTimer) OnAction(&m_lookList, "hover", "");
    CFilterDialog::OnTimer(id);
}

void CFilmStyleDlg::SetStrength(int strength) {
    if (strength == m_strength) return;
    m_strength = strength;
    // Images are replaced in place, so list indexes still equal look numbers.
    BuildLookThumbnails(false);
    RenderLookPreview();
}

BOOL CFilmStyleDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        if (id == kGrayscaleId) {
            if (m_canvas != nullptr) {
                m_grayscale = m_grayscaleCheck.GetCheck() == BST_CHECKED;
                BuildLookThumbnails(false);
                RenderLookPreview();
            }
            return TRUE;
        }
        if (id == kLowId || id == kMidId || id == kHighId) {
            // The radio button that lost its check says so too.
            if (static_cast<CButton*>(GetDlgItem(id))->GetCheck() == BST_CHECKED) SetStrength(id - kLowId);
            return TRUE;
        }
        if (id == kPreviewCheckId) {
            if (m_canvas != nullptr)
                m_view.SetImage(m_previewCheck.GetCheck() == BST_CHECKED ? &m_lookPreview : &m_small, false, true);
            return TRUE;
        }
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

// Run calls this on the worker, or on the calling thread when no worker can start. It uses
// m_selected, not m_shown, so a look that was merely hovered over is never applied.
void CFilmStyleDlg::ComputeResult() {
    if (m_canvas == nullptr) return;
    m_preview = m_source;
    if (m_grayscale) m_preview.GrayScale();
    ApplyLook(m_preview, m_selected, m_strength);
}

void CFilmStyleDlg::OnOK() {
    if (!IsEffective() || m_computing) return;
    KillTimer(kHoverTimer);
    // Set before the call: when no thread starts, ComputeOnWorker reaches OnWorkerPreviewShown
    // before it returns, and setting the flag afterwards would leave it true.
    m_computing = true;
    ComputeOnWorker(*this);
}

void CFilmStyleDlg::OnWorkerPreviewShown() {
    m_computing = false;
    // The base OnOK is named on purpose: with m_computing just cleared, this class's own OnOK
    // would start the computation again.
    CFilterDialog::OnOK();
}

void CFilmStyleDlg::OnDestroy() {
    KillTimer(kHoverTimer);
    // The list is detached first; the base then waits for the worker and puts the source photo
    // back on the canvas.
    DetachLookList();
    CFilterDialog::OnDestroy();
}

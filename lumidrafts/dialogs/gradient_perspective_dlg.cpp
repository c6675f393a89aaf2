/*
 * Runs two filter dialogs that share one pattern: OnInitDialog loads the settings into members and
 * controls, and UpdatePreview reads the controls, applies the effect to the image through
 * PreviewOnUiThread and marks the values used in m_previewed. OnOK compares the current values
 * with that mark and redraws only if they differ. The gradient dialog stores side, range and
 * colour as they change, while the perspective dialog writes its settings only in OnOK. The
 * perspective amount can also be typed, and then waits for a timer before it counts.
 */
#include "lumidrafts/dialogs/gradient_perspective_dlg.h"

#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/filter_dialog_rows.h"

#include <algorithm>
#include <cmath>

using filter_rows::Text;

namespace {

constexpr DWORD kSliderStyle = WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS | TBS_BOTH;
// LBS_NOTIFY is what makes the lists send LBN_SELCHANGE. There is no LBS_SORT, so rows stay in the
// order they are added, which the mapping from row to side or axis relies on.
constexpr DWORD kListStyle = WS_VISIBLE | WS_TABSTOP | WS_BORDER | LBS_NOTIFY;

// The list's rows from the top: top, left, right, bottom.
constexpr int kSideOfRow[] = {1, 0, 2, 3};

const NMHDR* Header(LPARAM lParam) { return reinterpret_cast<const NMHDR*>(lParam); }

// The message carries the button's control id in lParam, so a colour chosen in another button is
// not taken for this one.
bool IsColourChosen(UINT message, LPARAM lParam, int buttonId) {
    return message == CPN_SELENDOK && int(lParam) == buttonId;
}

}  // namespace

// --- linear gradient

CLinearGradientDlg::CLinearGradientDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(229, filter_rows::DialogUnitsHeight(4, 106));
}

int CLinearGradientDlg::SideOfRow(int row) { return row >= 0 && row < 4 ? kSideOfRow[row] : -1; }

// The inverse of SideOfRow: side 0, left, is found in row 1. OnInitDialog also uses the -1 to
// detect a stored side that does not exist.
int CLinearGradientDlg::RowOfSide(int side) {
    for (int row = 0; row < 4; ++row)
        if (kSideOfRow[row] == side) return row;
    return -1;
}

Gdiplus::ARGB CLinearGradientDlg::GetColourArgb() const { return ColorRefToArgb(m_colour, 255); }

void CLinearGradientDlg::CreateControls() {
    using namespace filter_rows;
    const CSize size = DialogUnitsToPixels(m_dluSize);
    const int listRight = kGap + 100, left = listRight + kGap, right = size.cx - kGap;
    // Only the bottom of the band is used, to make the list as tall as four rows, so its left and
    // right are zero.
    m_sideList.Create(kListStyle, CRect(kGap, kGap, listRight, Band(3, 0, 0).bottom), this, kSideListId);
    m_rangeLabel.Create("", WS_VISIBLE, TextBand(0, left, left + 55), this, kRangeLabelId);
    m_rangeSlider.Create(kSliderStyle, Band(0, left + 60, right - 55), this, kRangeSliderId);
    m_rangeText.Create("", DWORD(WS_VISIBLE) | SS_CENTER, TextBand(0, right - 50, right), this, kRangeTextId);
    m_marginLabel.Create("", WS_VISIBLE, TextBand(1, left, right - 85), this, kMarginLabelId);
    m_marginEdit.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, Band(1, right - 80, right), this,
                        kMarginEditId);
    // UDS_AUTOBUDDY attaches the spin control to the window just before it in the z-order, so the
    // margin field must be created directly before it. UDS_SETBUDDYINT then writes each step into
    // that field, and UDS_NOTHOUSANDS keeps 1024 free of a separator.
    m_marginSpin.Create(DWORD(WS_VISIBLE) | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS |
                            UDS_NOTHOUSANDS,
                        Band(1, right - 20, right), this, kMarginSpinId);
    m_colourButton.Create("", WS_VISIBLE | WS_TABSTOP, Band(2, left, left + 80), this, kColourButtonId);
    m_previewCheck.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, PreviewBox(size), this,
                          kPreviewCheckId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CLinearGradientDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    COptions* options = COptions::GetInstance(true);
    if (options != nullptr) {
        m_side = options->linearGradientType;
        m_range = ClampFloat(options->linearGradientLength, kMinRange, kMaxRange);
        m_colour = options->linearGradientColor;
    }
    // The order of these keys must match kSideOfRow.
    for (const char* key : {"align.top", "align.left", "align.right", "align.bottom"}) m_sideList.AddString(Text(key));
    // A stored side out of range opens as the right side.
    if (RowOfSide(m_side) < 0) m_side = 2;
    m_sideList.SetCurSel(RowOfSide(m_side));
    // The slider works in whole per cent, here 5 to 180. The range is set before the position
    // because a trackbar starts with 0 to 100 and would cut a stored 1.5, position 150, down to
    // 100.
    m_rangeSlider.SetRange(RoundToInt(kMinRange * 100), RoundToInt(kMaxRange * 100));
    m_rangeSlider.SetPos(RoundToInt(m_range * 100));
    m_colourButton.SetColour(m_colour);
    // The margin is not kept in the settings, so each opening starts at 0.
    m_margin = 0;
    SetWindowTextString(&m_marginEdit, "0");
    m_marginSpin.SetRange32(0, kMaxMargin);
    SetWindowTextString(this, Text("filter.lineargradient"));
    SetWindowTextString(&m_ok, Text("ok"));
    SetWindowTextString(&m_cancel, Text("cancel"));
    SetWindowTextString(&m_previewCheck, Text("preview"));
    SetWindowTextString(&m_rangeLabel, Text("range"));
    SetWindowTextString(&m_marginLabel, Text("margin.title") + " (0 - 1024)");
    UpdatePreview();
    MoveToStartPosition();
    return TRUE;
}

// The slider is the source of m_range: position 30 gives 0.3 and the text "30%". Set the slider
// before calling this, or m_range is overwritten with the old position.
void CLinearGradientDlg::ReadSlider() {
    m_range = float(m_rangeSlider.GetPos()) / 100.0f;
    SetWindowTextString(&m_rangeText, FormatString("%d%%", RoundToInt(m_range * 100)));
}

void CLinearGradientDlg::UpdatePreview() {
    ReadSlider();
    // The slider has been read by now, so the range text is right even without a canvas.
    if (m_canvas == nullptr) {
        m_previewCheck.EnableWindow(FALSE);
        return;
    }
    const auto [side, range, margin, colour] = CurrentValues();
    const Gdiplus::ARGB argb = GetColourArgb();
    // Copied through init-captures: not every compiler we build with takes a structured binding
    // in a lambda's capture list.
    PreviewOnUiThread([side = side, range = range, margin = margin, argb](BitmapEx& image) {
        image.FadeEdge(side, argb, range, margin);
    });
    // Marks the same snapshot that was drawn, with the plain colour rather than the ARGB, since
    // CurrentValues is what OnOK compares it with.
    m_previewed.Mark({side, range, margin, colour});
}

void CLinearGradientDlg::OnOK() {
    ReadSlider();
    // Arrow keys move the slider without a preview. If the last one was drawn at 30 and the keys
    // moved on to 35, the values differ and the effect is drawn again before the dialog closes.
    if (m_canvas != nullptr && !m_previewed.Matches(CurrentValues())) UpdatePreview();
    // The range keys moved is the one applied, and the one the next dialog opens with.
    if (COptions* options = COptions::GetInstance(true)) options->linearGradientLength = m_range;
    CFilterDialog::OnOK();
}

BOOL CLinearGradientDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kPreviewCheckId && code == BN_CLICKED) {
        OnPreviewToggle();
        return TRUE;
    }
    if (id == kSideListId && code == LBN_SELCHANGE) {
        // No selection gives row -1 and so side -1, which changes nothing.
        const int side = SideOfRow(m_sideList.GetCurSel());
        if (side >= 0) {
            m_side = side;
            if (COptions* options = COptions::GetInstance(true)) options->linearGradientType = m_side;
            UpdatePreview();
        }
        return TRUE;
    }
    // Only the user's typing or arrows count, not the program's own text.
    CWnd* focus = CWnd::GetFocus();
    if (id == kMarginEditId && code == EN_CHANGE && (focus == &m_marginEdit || focus == &m_marginSpin)) {
        // A typed 2000 counts as 1024, and typing on from there causes no further redraw because
        // the margin stays the same.
        const int margin = ClampInt(GetWindowInt(&m_marginEdit), 0, kMaxMargin);
        if (margin != m_margin) {
            m_margin = margin;
            UpdatePreview();
        }
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CLinearGradientDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (int(wParam) == kRangeSliderId && Header(lParam) != nullptr) {
        if (Header(lParam)->code == NM_RELEASEDCAPTURE) {
            UpdatePreview();
            // Must follow UpdatePreview, which refreshes m_range from the slider.
            if (COptions* options = COptions::GetInstance(true)) options->linearGradientLength = m_range;
        } else if (Header(lParam)->code == NM_CUSTOMDRAW && CWnd::GetFocus() == &m_rangeSlider) {
            // The slider repaints as it moves, so the text and m_range keep up here while the
            // photo waits for the release or OK.
            ReadSlider();
        }
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

LRESULT CLinearGradientDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsColourChosen(message, lParam, kColourButtonId)) {
        const COLORREF colour = m_colourButton.GetColour();
        if (colour != m_colour) {
            m_colour = colour;
            if (COptions* options = COptions::GetInstance(true)) options->linearGradientColor = colour;
            UpdatePreview();
        }
        return 1;
    }
    return CFilterDialog::OnMessage(message, wParam, lParam);
}

// --- perspective

CPerspectiveDlg::CPerspectiveDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(295, filter_rows::DialogUnitsHeight(3, 80));
    // No preview box: the canvas always shows the preview.
    SetPreviewCheckId(0);
}

int CPerspectiveDlg::AmountOf(double x) {
    // std::clamp passes NaN through, and converting NaN to int is undefined.
    if (std::isnan(x)) return 0;
    // Bounded first: beyond the range of int the rounding itself would overflow.
    return ClampInt(RoundToInt(std::clamp(x, -1000.0, 1000.0)), -99, 99);
}

Gdiplus::ARGB CPerspectiveDlg::GetColourArgb() const { return ColorRefToArgb(m_colour, 255); }

void CPerspectiveDlg::CreateControls() {
    using namespace filter_rows;
    const CSize size = DialogUnitsToPixels(m_dluSize);
    const int listRight = kGap + 110, left = listRight + kGap, right = size.cx - kGap;
    m_axisList.Create(kListStyle, CRect(kGap, kGap, listRight, Band(1, 0, 0).bottom), this, kAxisListId);
    m_amountLabel.Create("", WS_VISIBLE, TextBand(0, left, right), this, kAmountLabelId);
    m_amountSlider.Create(kSliderStyle, Band(1, left, right - 70), this, kAmountSliderId);
    // No ES_NUMBER here, unlike the margin field: it would block the minus sign of a negative
    // amount.
    m_amountEdit.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER, Band(1, right - 65, right), this, kAmountEditId);
    m_colourButton.Create("", WS_VISIBLE | WS_TABSTOP, Band(2, left, left + 80), this, kColourButtonId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CPerspectiveDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    m_editPending = false;
    if (COptions* options = COptions::GetInstance(true)) {
        // The axis doubles as the list row, so a stored value outside 0 and 1 is brought to the
        // nearer one.
        m_axis = ClampInt(options->perspectiveType, 0, 1);
        // The settings hold a fraction: -0.25 becomes -25 per cent.
        m_amount = AmountOf(double(options->perspectiveSize) * 100.0);
        m_colour = options->perspectiveColor;
    }
    // Comes before SetPos, since a trackbar's default range starts at 0 and would turn a negative
    // amount into 0.
    m_amountSlider.SetRange(-99, 99);
    m_amountSlider.SetPos(m_amount);
    m_colourButton.SetColour(m_colour);
    m_axisList.AddString(Text("directionhorizontal"));
    m_axisList.AddString(Text("directionvertical"));
    m_axisList.SetCurSel(m_axis);
    SetWindowTextString(this, Text("filter.perspective"));
    SetWindowTextString(&m_ok, Text("ok"));
    SetWindowTextString(&m_cancel, Text("cancel"));
    SetWindowTextString(&m_amountLabel, Text("filter.perspective") + " (-99% - 99%)");
    UpdatePreview();
    MoveToStartPosition();
    return TRUE;
}

void CPerspectiveDlg::UpdateAmountText() {
    // The slider, not the edit field, decides the amount, so code that changes m_amount must move
    // the slider too.
    m_amount = m_amountSlider.GetPos();
    // The text being typed is left alone.
    if (CWnd::GetFocus() != &m_amountEdit) SetWindowTextString(&m_amountEdit, FormatString("%2d%%", m_amount));
}

void CPerspectiveDlg::UpdatePreview() {
    const int row = m_axisList.GetCurSel();
    // Without a selected row nothing changes, not even the amount. OnInitDialog therefore selects
    // the row before its first preview.
    if (row != 0 && row != 1) return;
    m_axis = row;
    UpdateAmountText();
    if (m_canvas == nullptr) return;
    const auto [axis, amount, colour] = CurrentValues();
    const Gdiplus::ARGB argb = GetColourArgb();
    PreviewOnUiThread([axis = axis, amount = amount, argb](BitmapEx& image) {
        image.PerspectiveTurn(axis, float(amount) / 100.0f, argb);
    });
    m_previewed.Mark({axis, amount, colour});
}

// Typed text follows the same rule as stored values: 12.6 counts as 13 and 250 as 99.
int CPerspectiveDlg::TypedAmount() const { return AmountOf(StringToDouble(m_amountEdit.GetWindowText().c_str())); }

void CPerspectiveDlg::TakeTypedAmount() {
    // A Windows timer repeats until it is killed, so without this the amount would be taken again
    // every 800 ms.
    KillTimer(kTypingTimerId);
    m_editPending = false;
    const int amount = TypedAmount();
    if (amount != m_amount) {
        m_amount = amount;
        // The slider moves before the preview because UpdatePreview reads m_amount back from it;
        // in the other order the typed amount would be lost.
        m_amountSlider.SetPos(amount);
        UpdatePreview();
    }
}

void CPerspectiveDlg::OnOK() {
    // Covers an OK pressed before the typing delay has run out. It must come before the slider is
    // read, which still holds the old amount.
    if (m_editPending) TakeTypedAmount();
    m_amount = m_amountSlider.GetPos();
    if (m_canvas != nullptr && !m_previewed.Matches(CurrentValues())) UpdatePreview();
    // The only place where this dialog writes its settings, so a Cancel leaves the stored values
    // as they were.
    if (COptions* options = COptions::GetInstance(true)) {
        options->perspectiveType = m_axis;
        options->perspectiveSize = GetAmount();
        options->perspectiveColor = m_colour;
    }
    CFilterDialog::OnOK();
}

BOOL CPerspectiveDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kAxisListId && code == LBN_SELCHANGE) {
        UpdatePreview();
        return TRUE;
    }
    if (id == kAmountEditId && code == EN_CHANGE && CWnd::GetFocus() == &m_amountEdit) {
        // Text that comes to the current amount starts no timer. One already running is left alone
        // and finds nothing to change when it fires.
        if (TypedAmount() != m_amount) {
            // Each new value starts the wait again.
            if (m_editPending) KillTimer(kTypingTimerId);
            SetTimer(kTypingTimerId, kTypingDelayMs);
            // Tells OnOK that a typed amount has not been taken yet.
            m_editPending = true;
        }
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CPerspectiveDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (int(wParam) == kAmountSliderId && Header(lParam) != nullptr) {
        // Each repaint copies the slider position to m_amount and the field, so both follow a drag
        // or the arrow keys; the photo is redrawn only on release.
        if (Header(lParam)->code == NM_CUSTOMDRAW) UpdateAmountText();
        else if (Header(lParam)->code == NM_RELEASEDCAPTURE) UpdatePreview();
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

LRESULT CPerspectiveDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsColourChosen(message, lParam, kColourButtonId)) {
        const COLORREF colour = m_colourButton.GetColour();
        if (colour != m_colour) {
            // Kept in the member alone until OnOK stores it.
            m_colour = colour;
            UpdatePreview();
        }
        return 1;
    }
    return CFilterDialog::OnMessage(message, wParam, lParam);
}

void CPerspectiveDlg::OnTimer(UINT_PTR id) {
    if (id == kTypingTimerId) TakeTypedAmount();
    CFilterDialog::OnTimer(id);
}

// Ends the wait for typed text, so an amount still pending at Cancel is dropped; OnOK has already
// taken it over by this point.
void CPerspectiveDlg::OnDestroy() {
    KillTimer(kTypingTimerId);
    m_editPending = false;
    CFilterDialog::OnDestroy();
}

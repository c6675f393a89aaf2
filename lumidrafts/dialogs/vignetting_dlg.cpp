/*
 * Lets the user tick vignetting overlays and a strength, and shows the result on the canvas.
 * Preview is the centre: it copies the controls into the members, draws the ticked overlays
 * through PreviewOnUiThread and then enables the buttons from those same members. Box clicks, the
 * end of a slider drag, a menu choice and the reset all lead there. The slider counts in tenths,
 * so the strength in per cent is its position times ten.
 */
#include "lumidrafts/dialogs/vignetting_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/canvas/vignetting.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/platform/gdi.h"
#include "lumidrafts/platform/sys_metrics.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>

namespace {

constexpr int kSampleSide = 60;
// The strength menu's command ids are the strengths themselves plus this.
constexpr int kStrengthCommandBase = 1000;

}  // namespace

// The message carries the label's id with code 0 and, in lParam, its window handle. A menu command
// also has code 0 but a zero lParam, which is how OnCommand tells the two apart.
void CClickableText::OnLButtonUp(UINT flags, CPoint point) {
    CTransparentStatic::OnLButtonUp(flags, point);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

CVignettingDlg::CVignettingDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    // The button column ends at 286 + 50 = 336 units, which leaves a margin of 7 inside this
    // width.
    SetDialogUnitsSize(343, 178);
}

void CVignettingDlg::CreateControls() {
    const DWORD box = DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP;
    for (int i = 0; i < kOverlayCount; ++i) {
        // Five boxes to a row: overlay 7 gets column 2 and row 1, so it stands at 115, 53 with id
        // 1770.
        const int column = i % 5, row = i / 5;
        m_overlayBoxes[size_t(i)].Create("", box, DialogUnitsRect(7 + column * 54, 7 + row * 46, 52, 42), this,
                                         kFirstOverlayId + i);
    }
    m_levelLabel.Create("", DWORD(WS_VISIBLE) | SS_RIGHT, DialogUnitsRect(7, 106, 40, 8), this, kLevelLabelId);
    m_strengthSlider.Create(DWORD(WS_VISIBLE) | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, DialogUnitsRect(50, 102, 120, 14),
                            this, kStrengthSliderId);
    m_strengthText.Create("", WS_VISIBLE, DialogUnitsRect(174, 105, 30, 9), this, kStrengthTextId);
    m_whiteBox.Create("", box, DialogUnitsRect(212, 104, 70, 10), this, kWhiteId);
    m_initialize.Create("", DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(7, 122, 60, 14), this,
                        kInitializeId);
    m_previewCheck.Create("", box, DialogUnitsRect(212, 124, 70, 10), this, kPreviewCheckId);
    m_comment.Create("", DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(7, 142, 275, 28), this, kCommentId);
    m_ok.Create("", DWORD(BS_DEFPUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(286, 7, 50, 14), this, IDOK);
    m_cancel.Create("", DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(286, 25, 50, 14), this,
                    IDCANCEL);
}

BOOL CVignettingDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // A COLORREF keeps red in its lowest byte while ARGB keeps blue there, so the channels are put
    // in place one by one: 0x00F0E0D0 becomes 0xFFD0E0F0.
    const Gdiplus::ARGB faceArgb =
        0xFF000000u | uint32_t(GetRValue(face)) << 16 | uint32_t(GetGValue(face)) << 8 | GetBValue(face);
    for (int b = 0; b < kOverlayCount; ++b) {
        BitmapEx sample;
        sample.CreateFilled(kSampleSide, kSampleSide, faceArgb);
        // Each sample is its own overlay at 100% in black, on the button colour so that the square
        // merges with the box around it.
        ApplyVignetting(sample, b, 100, false);
        HBITMAP bitmap = sample.CreateHBITMAP();
        // Without a bitmap the box merely lacks its picture; it can still be ticked.
        if (bitmap == nullptr) continue;
        m_overlayBoxes[size_t(b)].SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        // A button does not take ownership of an image set with BM_SETIMAGE, so the handles are
        // kept for OnDestroy to delete.
        m_sampleBitmaps.push_back(bitmap);
    }
    m_strength = 100;
    // Positions 3 to 20 stand for 30% to 200%; the starting position 10 is 100%.
    m_strengthSlider.SetRange(3, 20, TRUE);
    m_strengthSlider.SetPos(10);
    m_white = false;
    m_whiteBox.SetCheck(BST_UNCHECKED);
    SetWindowTextString(this, LangText("vignetting.title"));
    SetWindowTextString(&m_levelLabel, LangText("level"));
    SetWindowTextString(&m_whiteBox, LangText("color.white"));
    SetWindowTextString(&m_initialize, LangText("initialize"));
    SetWindowTextString(&m_previewCheck, LangText("preview"));
    SetWindowTextString(&m_comment, LangText("vignetting.comment"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    // Nothing is ticked yet, so this leaves the image as it is, fills in the strength text and
    // disables OK and the reset button.
    Preview();
    MoveToStartPosition();
    return TRUE;
}

// Reports the state of the last Preview, not the boxes themselves. Entries already in the vector
// stay, and the returned count leaves them out.
int CVignettingDlg::GetSelectedOverlays(std::vector<int>& numbers) const {
    numbers.insert(numbers.end(), m_overlays.begin(), m_overlays.end());
    return int(m_overlays.size());
}

void CVignettingDlg::ReadStrength() {
    m_strength = m_strengthSlider.GetPos() * 10;
    SetWindowTextString(&m_strengthText, FormatString("%d%%", m_strength));
}

void CVignettingDlg::Preview() {
    ReadStrength();
    // Rebuilt from the boxes each time; the upward loop keeps the numbers ascending and free of
    // duplicates.
    m_overlays.clear();
    for (int i = 0; i < kOverlayCount; ++i)
        if (m_overlayBoxes[size_t(i)].GetCheck() == BST_CHECKED) m_overlays.push_back(i);
    m_white = m_whiteBox.GetCheck() == BST_CHECKED;
    // OnOK compares against this to learn whether the slider has moved since the last preview.
    m_previewedStrength = m_strength;
    if (m_canvas != nullptr) {
        const std::vector<int> overlays = m_overlays;
        const int strength = m_strength;
        const bool white = m_white;
        PreviewOnUiThread([&](BitmapEx& image) {
            if (!overlays.empty()) ApplyVignettingList(image, overlays, strength, white);
        });
    }
    // IsEffective looks at m_overlays and m_strength, so this has to follow their update above.
    m_ok.EnableWindow(IsEffective());
    m_initialize.EnableWindow(IsEffective());
}

// A current strength of 70 gives 30, 50, 70, 100, 150, 200; a current 100 is already listed and
// adds nothing.
std::vector<int> CVignettingDlg::StrengthChoices(int current) {
    std::vector<int> choices{30, 50, 100, 150, 200};
    if (std::find(choices.begin(), choices.end(), current) == choices.end()) {
        choices.push_back(current);
        std::sort(choices.begin(), choices.end());
    }
    return choices;
}

void CVignettingDlg::OnStrengthClicked() {
    ReadStrength();
    CPopupMenu menu;
    for (int strength : StrengthChoices(m_strength))
        menu.AppendItem(kStrengthCommandBase + strength, FormatString("%d%%", strength), true, strength == m_strength);
    const int chosen = menu.TrackAtCursor(this, true);
    // A result not above the base names no strength, so the slider stays where it is.
    if (chosen <= kStrengthCommandBase) return;
    // Command 1150 means 150% and sets position 15. The division is exact because the choices are
    // all multiples of ten.
    m_strengthSlider.SetPos((chosen - kStrengthCommandBase) / 10);
    Preview();
}

void CVignettingDlg::Initialize() {
    for (CButton& box : m_overlayBoxes) box.SetCheck(BST_UNCHECKED);
    m_whiteBox.SetCheck(BST_UNCHECKED);
    m_strengthSlider.SetPos(10);
    // Setting checks and the position from code sends no click or release notification, so the
    // preview has to be asked for here.
    Preview();
}

BOOL CVignettingDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // The overlay ids run without a gap, so one range test covers all ten boxes.
    if (code == BN_CLICKED && ((id >= kFirstOverlayId && id < kFirstOverlayId + kOverlayCount) || id == kWhiteId)) {
        Preview();
        return TRUE;
    }
    if (id == kStrengthTextId && code == 0 && lParam != 0) {
        OnStrengthClicked();
        return TRUE;
    }
    if (id == kInitializeId && code == BN_CLICKED) {
        Initialize();
        return TRUE;
    }
    if (id == kPreviewCheckId && code == BN_CLICKED) {
        OnPreviewToggle();
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CVignettingDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && int(wParam) == kStrengthSliderId) {
        // Custom draw arrives whenever the slider repaints, so the text follows the thumb during a
        // drag, while the overlays are drawn only once the mouse lets go.
        if (header->code == NM_CUSTOMDRAW) ReadStrength();
        else if (header->code == NM_RELEASEDCAPTURE) Preview();
        if (header->code == NM_CUSTOMDRAW || header->code == NM_RELEASEDCAPTURE) {
            // For custom draw, 0 is CDRF_DODEFAULT: the slider goes on to paint itself.
            if (result != nullptr) *result = 0;
            return TRUE;
        }
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

void CVignettingDlg::OnOK() {
    // A strength moved by the keyboard has not been previewed: OK hands over its own preview.
    ReadStrength();
    if (m_strength != m_previewedStrength) Preview();
    CFilterDialog::OnOK();
}

void CVignettingDlg::OnDestroy() {
    CFilterDialog::OnDestroy();
    for (HBITMAP bitmap : m_sampleBitmaps) DeleteObject(bitmap);
    // Emptying the list keeps a handle from being deleted twice.
    m_sampleBitmaps.clear();
}

/*
 * Previews a free turn or a small levelling turn on two tab pages and applies one of them to the
 * canvas at the end. Each page takes its own source picture from the canvas, shrinks it to suit
 * its view, and rebuilds its preview from that source whenever the angle or an option changes.
 * Slider and edit both feed m_angle: a slider move rewrites the edit, and a pause in typing moves
 * the slider. The wrapper creates both pages, shows one at a time and remembers which. ApplyTo
 * then passes the shown page's values to the canvas, so the preview bitmaps are never the result.
 */
#include "lumidrafts/dialogs/rotate_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/size_dlg_util.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <charconv>

namespace {

// Dialog units, turned into pixels through DialogUnitsToPixels before any control is placed.
constexpr int kPageDluWidth = 220, kPageDluHeight = 180;
constexpr int kWrapperDluWidth = 220, kWrapperDluHeight = 226;
// Pixels, unlike the sizes above: they are added to lengths that are already converted.
constexpr int kGap = 10, kRow = 26;

// Bicubic, as the canvas's turn.
constexpr int kInterpolation = 2;

// The page shown last; never written to the settings file.
int g_rememberedPage = 1;

// The order is a contract: the list index becomes m_overflow, which OverflowModeOf switches on and
// ApplyTo hands to the canvas.
const char* const kOverflowKeys[CRotateDlg::kOverflowCount] = {
    "rotate.bgcolor00", "rotate.bgcolorblack", "rotate.bgcolorwhite", "rotate.wrap", "rotate.repeat", "rotate.mirror",
};

// The free rotation's overflow mode and fill for an entry of the overflow list: the colour of
// the top-left pixel, black, white (no colour), then wrap, repeat and mirror.
int OverflowModeOf(int index, const BitmapEx& image, RGBQUAD& fill, const RGBQUAD*& fillColour) {
    // On return fillColour is null or points at the caller's fill, so fill has to outlive every
    // use of the pointer. The zeroed fill is already the black that entry 1 needs.
    fill = RGBQUAD{};
    fillColour = nullptr;
    switch (index) {
    case 0: {
        // The alpha byte is dropped: 0xFF336699 gives red 0x33, green 0x66 and blue 0x99. Without
        // a valid image the fill is white.
        const uint32_t argb = image.IsValid() ? image.GetPixelArgb(0, 0) : 0x00FFFFFFu;
        fill.rgbRed = uint8_t(argb >> 16);
        fill.rgbGreen = uint8_t(argb >> 8);
        fill.rgbBlue = uint8_t(argb);
        fillColour = &fill;
        return 2;
    }
    case 1: fillColour = &fill; return 2;
    case 2: return 2;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    default: return index;
    }
}

}  // namespace

double ClampDouble(double value, double minimum, double maximum) {
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

std::string FormatAngle(double degrees) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, degrees, std::chars_format::fixed, 2);
    // A number too long for the buffer gives the zero text rather than a cut-off one.
    if (ec != std::errc()) return "00.00";
    std::string s(text, end);
    const size_t digits = s[0] == '-' ? 1 : 0;
    // Zeros go in after the sign up to five characters in all: 0.35 prints as "0.35" and becomes
    // "00.35", while "-5.00" already has five and stays.
    if (s.size() < 5) s.insert(digits, 5 - s.size(), '0');
    return s;
}

// ---- shared page

CRotatePageBase::CRotatePageBase(UINT templateId, CPhotoEditCtrl* canvas, CWnd* parent)
    : CDialog(templateId, parent), m_canvas(canvas) {
    // The wrapper holds the pages inside its own window, so they are child windows and not popups.
    m_style = WS_CHILD;
    // With no canvas m_source stays empty, and both Preview methods then return before drawing.
    if (m_canvas != nullptr) m_source = m_canvas->GetPhoto();
    SetDialogUnitsSize(kPageDluWidth, kPageDluHeight);
}

int CRotatePageBase::CreateAngleControls() {
    const CSize size = DialogUnitsToPixels(CSize(kPageDluWidth, kPageDluHeight));
    // The view gets what three rows and two gaps leave. On a page 300 pixels high it ends at 202,
    // the slider starts at 208, and 244 is returned as the top of the page's own controls.
    const int viewBottom = size.cy - 3 * kRow - 2 * kGap;
    m_view.Create(BitmapExCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(kGap, 0, size.cx - kGap, viewBottom), this,
                  kViewId);
    int y = viewBottom + 6;
    const int editWidth = 80;
    m_trackbar.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DWORD(TBS_NOTICKS),
                      CRect(kGap, y, size.cx - 2 * kGap - editWidth, y + kRow + 4), this, kTrackbarId);
    m_angleEdit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | DWORD(ES_RIGHT) | ES_AUTOHSCROLL,
                       CRect(size.cx - kGap - editWidth, y + 2, size.cx - kGap, y + kRow), this, kAngleId);
    return y + kRow + 10;
}

void CRotatePageBase::ReduceSource(int numerator, int denominator) {
    CRect client;
    m_view.GetClientRect(&client);
    // The fraction leaves room for the corners of a turned picture: at 45 degrees a square is
    // about 1.41 times as wide, so 5/8 of a square view grows to about 0.88 of it.
    const int limitWidth = client.Width() * numerator / denominator;
    const int limitHeight = client.Height() * numerator / denominator;
    const int w = m_source.GetWidth(), h = m_source.GetHeight();
    if (m_source.IsValid() && limitWidth > 0 && limitHeight > 0 && (w > limitWidth || h > limitHeight)) {
        // The smaller factor keeps the aspect ratio and fits both sides; a picture already within
        // the limit is never enlarged. With a limit of 250 by 250, 1000 by 500 gives 0.25 and so
        // 250 by 125.
        const double f = std::min(double(limitWidth) / w, double(limitHeight) / h);
        ResizeRequest request;
        // A very thin picture could truncate to 0 on its short side, so each side keeps at least
        // one pixel.
        request.width = std::max(1, int(w * f));
        request.height = std::max(1, int(h * f));
        request.quality = 2;
        m_source.Resize(request);
    }
    m_preview = m_source;
}

void CRotatePageBase::ShowAngle() { SetWindowTextString(&m_angleEdit, FormatAngle(m_angle)); }

BOOL CRotatePageBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    // ShowAngle also raises EN_CHANGE when it sets the text; the focus test keeps a slider move
    // from coming back as typing.
    if (LOWORD(wParam) == kAngleId && HIWORD(wParam) == EN_CHANGE) {
        // Only the user's typing counts, and the preview waits until the typing pauses.
        if (HasFocus(&m_angleEdit) && TypedAngle(GetWindowDouble(&m_angleEdit)) != m_angle) {
            // Each further change restarts the full delay, so a half-typed number such as the 1 of
            // 12 is not previewed during quick typing.
            KillTimer(kTypingTimer);
            SetTimer(kTypingTimer, kTypingDelayMs);
            m_timerPending = true;
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CRotatePageBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == UINT_PTR(kTrackbarId)) {
        // A redraw counts only while the keyboard moves the thumb.
        const bool take =
            header->code == NM_RELEASEDCAPTURE || (header->code == NM_CUSTOMDRAW && HasFocus(&m_trackbar));
        if (take) {
            // The focus test above matters here: the redraw after a typed 12.34 moves the thumb to
            // 12 would otherwise replace the finer angle with the slider's whole degree.
            const float angle = TrackbarAngle(m_trackbar.GetPos());
            // Letting go of the thumb always refreshes the text and the preview, even at an
            // unchanged angle; redraws repeat often and count only when the angle differs.
            if (angle != m_angle || header->code == NM_RELEASEDCAPTURE) {
                m_angle = angle;
                ShowAngle();
                Preview();
            }
        }
        *result = CDRF_DODEFAULT;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CRotatePageBase::OnTimer(UINT_PTR id) {
    if (id != kTypingTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // Windows timers repeat until killed, so this one is stopped first to make it fire once per
    // pause.
    KillTimer(kTypingTimer);
    m_timerPending = false;
    const float angle = TypedAngle(GetWindowDouble(&m_angleEdit));
    // The text may have been typed back to the current angle while the timer ran; then there is
    // nothing to redo.
    if (angle == m_angle) return;
    m_angle = angle;
    // Only the slider follows here. The edit is left alone so that the user's text and caret are
    // not disturbed.
    m_trackbar.SetPos(TrackbarPosition(angle));
    Preview();
}

// ---- rotate page

CRotateDlg::CRotateDlg(CPhotoEditCtrl* canvas, CWnd* parent) : CRotatePageBase(IDD, canvas, parent) {}

void CRotateDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(kPageDluWidth, kPageDluHeight));
    int y = CreateAngleControls();
    const int labelWidth = 140;
    CreateRowLabel(this, m_overflowLabel, kOverflowLabelId, kGap, y, labelWidth, kRow);
    // For a drop-down list the height includes the opened list, hence 200 pixels although the
    // closed box takes one row.
    m_overflowList.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | DWORD(CBS_DROPDOWNLIST),
                          CRect(kGap + labelWidth + 8, y, size.cx - kGap, y + 200), this, kOverflowId);
    y += kRow + 4;
    m_keepSizeBox.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP,
                         CRect(kGap + labelWidth + 8, y, size.cx - kGap, y + kRow), this, kKeepSizeId);
}

// Only the thumb is rounded and limited; m_angle keeps its fraction, so 12.34 stays 12.34 with the
// thumb at 12.
int CRotateDlg::TrackbarPosition(float angle) const { return ClampInt(RoundToInt(angle), -180, 180); }

BOOL CRotateDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_timerPending = false;
    m_view.SetBackgroundBrush(CBkgImages::GetInstance(true)->GetBrush(0));
    m_view.Invalidate();
    ReduceSource(5, 8);
    m_trackbar.SetRange(-180, 180);
    m_trackbar.SetPos(int(m_angle));
    ShowAngle();
    for (const char* key : kOverflowKeys) m_overflowList.AddString(DialogText(key));
    // The list and the box must hold their starting values before Preview runs, because it reads
    // both back into m_overflow and m_keepSize.
    m_overflowList.SetCurSel(m_overflow);
    m_keepSizeBox.SetCheck(m_keepSize);
    SetWindowTextString(&m_overflowLabel, DialogText("rotate.overflowmethod"));
    SetWindowTextString(&m_keepSizeBox, DialogText("rotate.keeporiginalsize"));
    Preview();
    return TRUE;
}

void CRotateDlg::Preview() {
    // GetCurSel gives -1 when nothing is selected, which becomes entry 0. Both options are read
    // before the early return, so ApplyTo sees them even when no preview can be drawn.
    m_overflow = std::max(0, m_overflowList.GetCurSel());
    m_keepSize = m_keepSizeBox.GetCheck();
    CRect client;
    m_view.GetClientRect(&client);
    if (client.IsRectEmpty() || !m_source.IsValid()) return;
    // The turn is costly, so it is repeated only when an input differs from the last one. The
    // starting values describe an unturned picture, which is what ReduceSource has already put
    // into m_preview.
    if (m_angle != m_lastAngle || m_overflow != m_lastOverflow || m_keepSize != m_lastKeepSize) {
        m_lastAngle = m_angle;
        m_lastOverflow = m_overflow;
        m_lastKeepSize = m_keepSize;
        // Starting from the source each time keeps turns from adding up and their resampling
        // losses from piling up.
        m_preview = m_source;
        RGBQUAD fill;
        const RGBQUAD* fillColour;
        // Mode 0 takes the corner colour of the reduced copy; the canvas takes the photo's.
        const int mode = OverflowModeOf(m_overflow, m_source, fill, fillColour);
        CWaitCursor wait;
        m_preview.RotateByAngle(m_angle, kInterpolation, mode, fillColour, true, m_keepSize == BST_CHECKED);
    }
    if (m_preview.IsValid()) m_view.SetImage(&m_preview, true, false);
}

BOOL CRotateDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Neither option has a typing delay; Preview itself picks up the new values.
    if ((id == kOverflowId && code == CBN_SELCHANGE) || (id == kKeepSizeId && code == BN_CLICKED)) {
        Preview();
        return TRUE;
    }
    return CRotatePageBase::OnCommand(wParam, lParam);
}

// ---- level-off page

CPreciseRotateDlg::CPreciseRotateDlg(CPhotoEditCtrl* canvas, CWnd* parent) : CRotatePageBase(IDD, canvas, parent) {}

void CPreciseRotateDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(kPageDluWidth, kPageDluHeight));
    const int y = CreateAngleControls();
    m_label.Create("", WS_CHILD | WS_VISIBLE, CRect(kGap, y + 4, size.cx - kGap, y + kRow), this, kLabelId);
}

float CPreciseRotateDlg::TrackbarAngle(int position) const {
    // Position 7 is 0.35 degree, and position 300 is the limit of 15.
    return float(ClampDouble(double(position) / kStepsPerDegree, -kMaxAngle, kMaxAngle));
}

float CPreciseRotateDlg::TypedAngle(double typed) const { return float(ClampDouble(typed, -kMaxAngle, kMaxAngle)); }

int CPreciseRotateDlg::TrackbarPosition(float angle) const {
    const int steps = int(kMaxAngle) * kStepsPerDegree;
    // Rounding undoes the float error: 0.35 as a float times 20 falls just under 7, and truncation
    // would put the thumb at 6.
    return ClampInt(RoundToInt(double(angle) * kStepsPerDegree), -steps, steps);
}

BOOL CPreciseRotateDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_timerPending = false;
    const int steps = int(kMaxAngle) * kStepsPerDegree;
    m_trackbar.SetRange(-steps, steps);
    m_trackbar.SetPos(TrackbarPosition(m_angle));
    ShowAngle();
    m_view.SetBackgroundBrush(CBkgImages::GetInstance(true)->GetBrush(0));
    m_view.Invalidate();
    // The full view size serves as the limit, as against 5/8 on the other page, since
    // straightening leaves no empty corners to make room for.
    ReduceSource(1, 1);
    SetWindowTextString(&m_label,
                        DialogText("degrees") + " (" + FormatAngle(-kMaxAngle) + "~" + FormatAngle(kMaxAngle) + ")");
    Preview();
    return TRUE;
}

void CPreciseRotateDlg::Preview() {
    CRect client;
    m_view.GetClientRect(&client);
    if (client.IsRectEmpty() || !m_source.IsValid()) return;
    if (m_angle != m_lastAngle) {
        m_lastAngle = m_angle;
        m_preview = m_source;
        CWaitCursor wait;
        // Going back to zero shows the plain copy made just above, with no resampling.
        if (m_angle != 0.0f) m_preview.RotatePrecise(m_angle, kInterpolation);
    }
    m_view.SetImage(&m_preview, false, false);
}

// ---- wrapper

int CRotateWrapperDlg::GetRememberedPage() { return g_rememberedPage; }
void CRotateWrapperDlg::SetRememberedPage(int page) { g_rememberedPage = page; }

CRotateWrapperDlg::CRotateWrapperDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CDialog(IDD, parent), m_x(x), m_y(y), m_canvas(canvas), m_rotatePage(canvas), m_levelPage(canvas) {
    SetDialogUnitsSize(kWrapperDluWidth, kWrapperDluHeight);
}

void CRotateWrapperDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(kWrapperDluWidth, kWrapperDluHeight));
    m_tabs.Create("tavix.FlatTabCtrl", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                  CRect(kGap, 4, size.cx - kGap, 4 + FlatTabCtrl::kTabHeight), this, kTabsId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CRotateWrapperDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // SetRememberedPage accepts any number, so the value is limited to the two pages that exist.
    const int page = ClampInt(g_rememberedPage, 0, 1);
    m_tabs.m_actionListener = this;
    // The order of the tabs fixes the page numbers used by ShowPage, OnAction and ApplyTo: 0 is
    // the free turn, 1 the level-off.
    m_tabs.AddTab("rotate", nullptr, nullptr, DialogText("rotate.title"), "");
    m_tabs.AddTab("leveloff", nullptr, nullptr, DialogText("rotate.leveloff"), "");
    m_tabs.SetSelectedIndex(page);
    for (CRotatePageBase* p :
         {static_cast<CRotatePageBase*>(&m_rotatePage), static_cast<CRotatePageBase*>(&m_levelPage)}) {
        p->Create(p->GetTemplateId(), this);
        // Both pages start hidden and share the same place below the tabs; ShowPage then reveals
        // one.
        p->ShowWindow(SW_HIDE);
        CRect rect;
        p->GetWindowRect(&rect);
        p->MoveWindow(0, kPageTop, rect.Width(), rect.Height());
    }
    ShowPage(page);
    m_page = page;
    SetWindowTextString(this, DialogText("rotate.title"));
    SetWindowTextString(&m_ok, DialogText("ok"));
    SetWindowTextString(&m_cancel, DialogText("cancel"));
    MoveWindowInsideMonitor(this, m_x, m_y);
    return TRUE;
}

void CRotateWrapperDlg::ShowPage(int page) {
    m_rotatePage.ShowWindow(page == 0 ? SW_SHOW : SW_HIDE);
    m_levelPage.ShowWindow(page == 1 ? SW_SHOW : SW_HIDE);
}

void CRotateWrapperDlg::OnAction(CWnd* source, const std::string&, const std::string&) {
    if (source != &m_tabs) return;
    const int page = m_tabs.GetSelectedIndex();
    if (page != 0 && page != 1) return;
    ShowPage(page);
    m_page = page;
    // Stored at the switch itself, so the choice is remembered even if the dialog is cancelled
    // later.
    g_rememberedPage = page;
}

void CRotateWrapperDlg::ApplyTo(CPhotoEditCtrl& canvas) {
    // Only the page in front counts. After 30 degrees on the free page and a switch to an
    // untouched level-off page, nothing is turned. The angles are not added together, and an
    // overflow or size option without an angle has no effect.
    if (m_page == 1 && m_levelPage.IsChanged()) {
        CWaitCursor wait;
        canvas.Straighten(m_levelPage.m_angle);
    } else if (m_page == 0 && m_rotatePage.IsChanged()) {
        CWaitCursor wait;
        canvas.RotateFree(m_rotatePage.m_angle, m_rotatePage.m_overflow, m_rotatePage.m_keepSize == BST_CHECKED);
    }
}

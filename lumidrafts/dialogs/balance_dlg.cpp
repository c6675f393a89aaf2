/*
 * Implements three filter dialogs on one trackbar pattern. While a trackbar is dragged its paints
 * only refresh the values and texts; letting it go runs Preview, which mirrors again, runs the
 * dialog's RunEffect and remembers the values used. OnOK compares those remembered values with the
 * current ones and previews again if they differ. The trackbars are the source of the chosen
 * numbers: Mirror overwrites the members from them, so code that changes a value must move the
 * trackbar before it calls Preview.
 */
#include "lumidrafts/dialogs/balance_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/effects/colour_space.h"
#include "lumidrafts/platform/dc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The longest int, -2147483648, takes 11 characters; with the percent sign and the terminator that
// makes 13, which fits the 16 bytes.
std::string Percent(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", value);
    return text;
}

constexpr DWORD kShown = WS_VISIBLE;
constexpr int kGap = 10, kRowHeight = 24, kTrackbarHeight = 26;

}  // namespace

// 40 per cent gives 40 * 255 / 100 = 102, and -100 gives -255. The clamp matters only for input
// beyond 100 per cent: 120 would give 306 and is held at 255.
int PercentToShift(int value) { return std::clamp(MulDiv(value, 255, 100), -255, 255); }

// The level is clamped before it is scaled, so 50 gives 15 and 150 gives the same 30 as 100.
int LevelToColorizeBlend(int level) { return MulDiv(std::clamp(level, 0, 100), 30, 100); }

// ---- the shared trackbar pattern

void CTrackbarFilterDialog::Preview() {
    Mirror();
    if (m_canvas == nullptr) {
        if (DisablesPreviewWithoutCanvas()) m_previewBox.EnableWindow(FALSE);
        return;
    }
    PreviewOnUiThread([this](BitmapEx& image) { RunEffect(image); });
    m_previewed = Values();
    m_hasPreview = true;
}

// Mirror first: the comparison must see the trackbars' present positions, not those of the last
// paint. If the preview was made at 20 and the arrow keys then moved the trackbar to 30, the two
// lists differ and the preview is computed again before the base closes the dialog.
void CTrackbarFilterDialog::OnOK() {
    Mirror();
    // The caller applies the preview: it must be of the values now chosen.
    if (m_canvas != nullptr && (!m_hasPreview || m_previewed != Values())) Preview();
    CFilterDialog::OnOK();
}

// Handles only the dialog's own trackbars; a null header, another control or another code goes to
// the base. A paint does no more than mirror, which keeps dragging light, because the effect runs
// only on release. CDRF_DODEFAULT leaves the drawing to the trackbar.
BOOL CTrackbarFilterDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && IsTrackbar(int(header->idFrom))) {
        if (header->code == NM_CUSTOMDRAW) {
            if (MirrorsOnDraw(int(header->idFrom))) Mirror();
            *result = CDRF_DODEFAULT;
            return TRUE;
        }
        if (header->code == NM_RELEASEDCAPTURE) {
            Preview();
            *result = 0;
            return TRUE;
        }
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

// Derived dialogs deal with their own buttons first and pass the rest here, so an override that
// doesn't call this one loses the preview check box.
BOOL CTrackbarFilterDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == GetPreviewCheckId() && HIWORD(wParam) == BN_CLICKED) {
        OnPreviewToggle();
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

namespace {

// The preview box at the bottom left, level with OK and Cancel.
void CreateBottomRow(CWnd* dialog, CSize size, CButton& previewBox, CButton& ok, CButton& cancel, int left) {
    const int top = size.cy - kGap - 26;
    previewBox.Create("", DWORD(BS_AUTOCHECKBOX) | kShown | WS_TABSTOP, CRect(left, top, left + 110, top + 26), dialog,
                      CFilterDialog::kPreviewCheckId);
    CreateOkCancelButtons(dialog, size, ok, cancel);
}

void SetButtonTexts(CWnd* dialog, const std::string& captionKey, CButton& previewBox, CButton& ok, CButton& cancel) {
    SetWindowTextString(dialog, LangText(captionKey));
    SetWindowTextString(&previewBox, LangText("preview"));
    SetWindowTextString(&ok, LangText("ok"));
    SetWindowTextString(&cancel, LangText("cancel"));
}

}  // namespace

// ---- colour balance

CRgbDlg::CRgbDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CTrackbarFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(289, 114);
}

// The size in dialog units repeats the constructor's and must change together with it. The id
// arrays share one row order, so each row pairs a colour with its opposite: cyan with red, magenta
// with green, yellow with blue. A row takes 18 + 26 + 2 = 46 pixels, which puts the three at y =
// 4, 50 and 96.
void CRgbDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(289, 114));
    const int labelWidth = 80, trackLeft = kGap + labelWidth + 4, trackRight = size.cx - kGap - labelWidth - 4;
    const int leftIds[3] = {kCyanLabelId, kMagentaLabelId, kYellowLabelId};
    const int rightIds[3] = {kRedLabelId, kGreenLabelId, kBlueLabelId};
    const int trackIds[3] = {kRedId, kGreenId, kBlueId};
    const int textIds[3] = {kRedTextId, kGreenTextId, kBlueTextId};
    int y = 4;
    for (int row = 0; row < 3; ++row) {
        m_texts[row].Create("", kShown | SS_CENTER, CRect(trackLeft, y, trackRight, y + 18), this, textIds[row]);
        const int trackTop = y + 18;
        m_labels[row].Create("", kShown | SS_RIGHT, CRect(kGap, trackTop + 4, kGap + labelWidth, trackTop + kRowHeight),
                             this, leftIds[row]);
        m_trackbars[row].Create(kShown | WS_TABSTOP | TBS_NOTICKS,
                                CRect(trackLeft, trackTop, trackRight, trackTop + kTrackbarHeight), this,
                                trackIds[row]);
        // The right-hand labels fill slots 3 to 5, the order in which OnInitDialog hands out its
        // six text keys.
        m_labels[row + 3].Create("", kShown | SS_LEFT,
                                 CRect(trackRight + 4, trackTop + 4, size.cx - kGap, trackTop + kRowHeight), this,
                                 rightIds[row]);
        y = trackTop + kTrackbarHeight + 2;
    }
    const int top = size.cy - kGap - 26;
    // Reset spans x = 10 to 100, so the preview box starts at 110.
    m_reset.Create("", kShown | WS_TABSTOP, CRect(kGap, top, kGap + 90, top + 26), this, kResetId);
    CreateBottomRow(this, size, m_previewBox, m_ok, m_cancel, kGap + 100);
}

// The closing Preview also fills the value texts, through Mirror, and records three zeros.
// Pressing OK with nothing moved therefore computes nothing further.
BOOL CRgbDlg::OnInitDialog() {
    CTrackbarFilterDialog::OnInitDialog();
    m_red = m_green = m_blue = 0;
    for (CSliderCtrl& trackbar : m_trackbars) {
        trackbar.SetRange(-100, 100);
        trackbar.SetPageSize(10);
        trackbar.SetPos(0);
    }
    const char* keys[6] = {"color.cyan2", "color.magenta2", "color.yellow2",
                           "color.red2",  "color.green2",   "color.blue2"};
    for (int i = 0; i < 6; ++i) SetWindowTextString(&m_labels[i], LangText(keys[i]));
    SetWindowTextString(&m_reset, LangText("initialize"));
    SetButtonTexts(this, "filter.colorbalance", m_previewBox, m_ok, m_cancel);
    Preview();
    MoveToStartPosition();
    return TRUE;
}

// Only the trackbars are set to zero here; Preview reads them back into m_red, m_green and m_blue
// through Mirror.
BOOL CRgbDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kResetId && HIWORD(wParam) == BN_CLICKED) {
        for (CSliderCtrl& trackbar : m_trackbars) trackbar.SetPos(0);
        Preview();
        return TRUE;
    }
    return CTrackbarFilterDialog::OnCommand(wParam, lParam);
}

// The pointer array must keep the row order of trackIds in CreateControls, or a trackbar would
// drive the wrong channel.
void CRgbDlg::Mirror() {
    int* values[3] = {&m_red, &m_green, &m_blue};
    for (int row = 0; row < 3; ++row) {
        *values[row] = m_trackbars[row].GetPos();
        SetWindowTextString(&m_texts[row], Percent(*values[row]));
    }
}

void CRgbDlg::RunEffect(BitmapEx& image) {
    image.AdjustRgb(PercentToShift(m_red), PercentToShift(m_green), PercentToShift(m_blue));
}

// ---- colour cast

CRemoveColorCastDlg::CRemoveColorCastDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CTrackbarFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(259, 94);
}

// The first row starts at y = 10 + 5 + 2 = 17, which leaves the strip rows 12 to 17 as
// GetHueStripRect computes them. The second row follows at 47 and the hint at 77, ending 4 pixels
// above the bottom row.
void CRemoveColorCastDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(259, 94));
    const int labelWidth = 70, trackLeft = kGap + labelWidth + 4, textWidth = 56;
    const int trackRight = size.cx - kGap - textWidth - 6;
    // Room above the hue trackbar for the strip of hues.
    int y = kGap + kStripHeight + 2;
    m_hueLabel.Create("", kShown | SS_LEFT, CRect(kGap, y + 4, kGap + labelWidth, y + kRowHeight), this, kHueLabelId);
    m_hueTrackbar.Create(kShown | WS_TABSTOP | TBS_NOTICKS, CRect(trackLeft, y, trackRight, y + kTrackbarHeight), this,
                         kHueId);
    m_hueText.Create(kShown | ES_RIGHT | ES_READONLY, CRect(trackRight + 6, y, size.cx - kGap, y + kRowHeight), this,
                     kHueTextId);
    y += kTrackbarHeight + 4;
    m_levelLabel.Create("", kShown | SS_LEFT, CRect(kGap, y + 4, kGap + labelWidth, y + kRowHeight), this,
                        kLevelLabelId);
    m_levelTrackbar.Create(kShown | WS_TABSTOP | TBS_NOTICKS, CRect(trackLeft, y, trackRight, y + kTrackbarHeight),
                           this, kLevelId);
    m_levelText.Create(kShown | ES_RIGHT | ES_READONLY, CRect(trackRight + 6, y, size.cx - kGap, y + kRowHeight), this,
                       kLevelTextId);
    y += kTrackbarHeight + 4;
    m_hint.Create("", kShown | SS_LEFT, CRect(kGap, y, size.cx - kGap, size.cy - kGap - 26 - 4), this, kHintId);
    CreateBottomRow(this, size, m_previewBox, m_ok, m_cancel, kGap);
}

BOOL CRemoveColorCastDlg::OnInitDialog() {
    CTrackbarFilterDialog::OnInitDialog();
    const COptions* options = COptions::GetInstance(true);
    // Read as stored; the trackbars hold them within their ranges.
    m_hue = options->removeColorCastHue;
    m_castLevel = options->removeColorCastBlend;
    m_saturation = 255;
    // The range is set before the position because a trackbar holds its position within the range
    // it has at that moment. A stored hue of 300 ends at 255, and the Mirror inside Preview brings
    // that value back into m_hue.
    m_hueTrackbar.SetRange(0, 255);
    m_hueTrackbar.SetPageSize(16);
    m_hueTrackbar.SetPos(m_hue);
    m_levelTrackbar.SetRange(0, 100);
    m_levelTrackbar.SetPageSize(10);
    m_levelTrackbar.SetPos(m_castLevel);
    SetWindowTextString(&m_hueLabel, LangText("color.title"));
    SetWindowTextString(&m_levelLabel, LangText("level"));
    SetWindowTextString(&m_hint, LangText("filter.removecolorcastcomment"));
    SetButtonTexts(this, "filter.removecolorcast", m_previewBox, m_ok, m_cancel);
    Preview();
    MoveToStartPosition();
    return TRUE;
}

// The options are written before the base runs, so Mirror is called here first; otherwise a last
// move by keyboard might not be stored. Cancel doesn't pass through here and leaves both options
// as they were.
void CRemoveColorCastDlg::OnOK() {
    Mirror();
    COptions* options = COptions::GetInstance(true);
    options->removeColorCastHue = m_hue;
    options->removeColorCastBlend = m_castLevel;
    CTrackbarFilterDialog::OnOK();
}

void CRemoveColorCastDlg::Mirror() {
    m_hue = m_hueTrackbar.GetPos();
    m_castLevel = m_levelTrackbar.GetPos();
    SetWindowInt(&m_hueText, m_hue);
    SetWindowTextString(&m_levelText, Percent(m_castLevel));
}

// The cast is countered with the hue half a circle away: a chosen hue of 200 becomes (200 + 128) %
// 256 = 72. A level of 50 becomes a blend of 15 per cent, passed as 0.15.
void CRemoveColorCastDlg::RunEffect(BitmapEx& image) {
    image.Colorize(GetColorizeHue(), m_saturation, GetColorizeBlend(), true);
}

// The leading :: is needed, since the plain name would find this two-argument member instead of
// the four-argument function. The 255 and 200 must match those in OnPaint for the result to be a
// colour the strip shows.
COLORREF CRemoveColorCastDlg::HueStripColour(int x, int width) { return ::HueStripColour(x, width, 255, 200); }

// Derived from the trackbar's actual window, so the strip follows if the trackbar is laid
// elsewhere. Returns an empty rectangle while the trackbar has no window. With the trackbar at
// left 84 and top 17, the strip starts at x = 94 and covers y = 12 to 17.
CRect CRemoveColorCastDlg::GetHueStripRect() const {
    if (m_hueTrackbar.GetSafeHwnd() == nullptr) return CRect();
    CRect trackbar;
    m_hueTrackbar.GetWindowRect(&trackbar);
    ScreenToClient(&trackbar);
    return CRect(trackbar.left + kStripInset, trackbar.top - kStripHeight, trackbar.right - kStripInset, trackbar.top);
}

void CRemoveColorCastDlg::OnPaint() {
    CPaintDC dc(this);
    DrawHueStrip(dc, GetHueStripRect(), 255, 200);
}

// ---- threshold

CThresholdDlg::CThresholdDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CTrackbarFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(267, 87);
}

// The row is worked out from the right edge inwards: the colour button starts 54 pixels from it,
// the number 100, and the trackbar ends at 106. The trackbar takes whatever width is left from x =
// 94 onwards.
void CThresholdDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(267, 87));
    const int labelWidth = 80, trackLeft = kGap + labelWidth + 4;
    const int colourWidth = 44, numberWidth = 40;
    const int colourLeft = size.cx - kGap - colourWidth, numberLeft = colourLeft - 6 - numberWidth;
    const int y = kGap + 4;
    m_label.Create("", kShown | SS_LEFT, CRect(kGap, y + 4, kGap + labelWidth, y + kRowHeight), this, kLabelId);
    m_trackbar.Create(kShown | WS_TABSTOP | TBS_NOTICKS, CRect(trackLeft, y, numberLeft - 6, y + kTrackbarHeight), this,
                      kLevelId);
    m_levelText.Create("", kShown | SS_RIGHT, CRect(numberLeft, y + 4, numberLeft + numberWidth, y + kRowHeight), this,
                       kLevelTextId);
    m_colourButton.Create("", kShown | WS_TABSTOP, CRect(colourLeft, y, colourLeft + colourWidth, y + kRowHeight), this,
                          kColourId);
    const int resetTop = y + kTrackbarHeight + 8;
    m_reset.Create("", kShown | WS_TABSTOP, CRect(trackLeft, resetTop, trackLeft + 90, resetTop + 26), this, kResetId);
    CreateBottomRow(this, size, m_previewBox, m_ok, m_cancel, kGap);
}

// m_source is read only when there is a canvas. A mean luminance of 127.6 starts the level at 128.
int CThresholdDlg::StartLevel() {
    const int level = m_canvas != nullptr ? int(std::lround(m_source.AverageLuminance())) : 128;
    return std::clamp(level, 0, 255);
}

// The level starts from the photo each time, while the colour comes from the stored options. The
// button is given the colour too, because OnMessage later compares the button's colour with
// m_color.
BOOL CThresholdDlg::OnInitDialog() {
    CTrackbarFilterDialog::OnInitDialog();
    m_level = StartLevel();
    m_color = COptions::GetInstance(true)->thresholdColor;
    m_colourButton.SetColour(m_color);
    m_trackbar.SetRange(0, 255);
    m_trackbar.SetPageSize(16);
    m_trackbar.SetPos(m_level);
    SetWindowTextString(&m_label, LangText("filter.threshold"));
    SetWindowTextString(&m_reset, LangText("initialize"));
    SetButtonTexts(this, "filter.threshold", m_previewBox, m_ok, m_cancel);
    Preview();
    MoveToStartPosition();
    return TRUE;
}

Gdiplus::ARGB CThresholdDlg::GetColorArgb() const { return ColorRefToArgb(m_color, 255); }

// Narrower than in the other two dialogs: a paint mirrors only while the trackbar has the focus.
// Other paints leave m_level and its text alone until Preview or OnOK mirrors them.
bool CThresholdDlg::MirrorsOnDraw(int id) { return id == kLevelId && HasFocus(&m_trackbar); }

// Reset measures the photo again instead of using a fixed level. The trackbar must be moved before
// Preview, whose Mirror would otherwise put the old position back into m_level.
BOOL CThresholdDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kResetId && HIWORD(wParam) == BN_CLICKED) {
        m_level = StartLevel();
        m_trackbar.SetPos(m_level);
        // The stored colour goes back to black at once, whether or not OK follows.
        COptions::GetInstance(true)->thresholdColor = RGB(0, 0, 0);
        m_color = RGB(0, 0, 0);
        m_colourButton.SetColour(m_color);
        Preview();
        return TRUE;
    }
    return CTrackbarFilterDialog::OnCommand(wParam, lParam);
}

// The colour button reports a finished choice with its id in lParam. Choosing the same colour
// again skips both the store and the preview; a different one is stored at once, so Cancel doesn't
// take it back.
LRESULT CThresholdDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CPN_SELENDOK && int(lParam) == kColourId) {
        const COLORREF colour = m_colourButton.GetColour();
        if (colour != m_color) {
            m_color = colour;
            COptions::GetInstance(true)->thresholdColor = m_color;
            Preview();
        }
        return 0;
    }
    return CTrackbarFilterDialog::OnMessage(message, wParam, lParam);
}

void CThresholdDlg::Mirror() {
    m_level = m_trackbar.GetPos();
    SetWindowInt(&m_levelText, m_level);
}

void CThresholdDlg::RunEffect(BitmapEx& image) { image.TiltShift(m_level, GetColorArgb()); }

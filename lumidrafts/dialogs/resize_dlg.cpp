/*
 * Lets the user choose a size by width, height or percentage, enter a single side, or pick a fixed
 * size from a menu. In the two-sided dialog an input updates m_width and m_height and then the
 * boxes it didn't come from; the handlers act only for the control with the focus, so texts set by
 * code start no second round. The one-number dialog tests its entry against optional limits on OK.
 * The menu functions number presets by their place in a list, so a menu must be built and its
 * answer decoded with the same language flag.
 */
#include "lumidrafts/dialogs/resize_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/gdi.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr DWORD kShown = WS_VISIBLE;
constexpr COLORREF kChainKey = RGB(255, 0, 255);

// value * numerator / denominator in 64 bits, rounded to the nearest integer and kept within
// 1 and the largest side, so that no typed number can overflow into a small or negative size.
int ScaleSide(int value, int numerator, int denominator) {
    // A ratio without a usable denominator gives the smallest side instead of a division by zero.
    if (denominator <= 0) return 1;
    const int64_t product = int64_t(value) * numerator;
    // Adding half the denominator turns the truncating division into rounding. For width 801 of a
    // 1600 x 1200 source, (961200 + 800) / 1600 is cut to 601, the nearest height to 600.75.
    const int64_t scaled = (product + denominator / 2) / denominator;
    return int(std::clamp<int64_t>(scaled, 1, CResizeDlg::kMaxSide));
}

// Only the returned value is limited; the box keeps what was typed, so a 0 there counts as 1.
int TypedSide(CWnd* edit) { return std::clamp(GetWindowInt(edit), 1, int(CResizeDlg::kMaxSide)); }

}  // namespace

// ---- the chain picture

void CChainPicture::SetBitmap(HBITMAP bitmap) {
    // Keeps the handle without owning it. CResizeDlg deletes the bitmaps and must take the handle
    // away from the picture before it does.
    m_bitmap = bitmap;
    Invalidate();
}

void CChainPicture::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
    BITMAP info{};
    // With no bitmap, or a handle GetObject can't read, only the button-coloured background is
    // drawn.
    if (m_bitmap == nullptr || GetObject(m_bitmap, sizeof info, &info) == 0) return;
    // Centres the picture by sharing the spare space: a 16 pixel wide bitmap in a 24 pixel wide
    // control starts at 4.
    AfxDrawKeyedBitmap(&dc, m_bitmap, (r.Width() - info.bmWidth) / 2, (r.Height() - info.bmHeight) / 2, kChainKey);
}

// ---- the resize dialog

CResizeDlg::CResizeDlg(int sourceWidth, int sourceHeight, int width, int height, int x, int y, CWnd* parent)
    : CDialog(IDD, parent), m_x(x), m_y(y), m_sourceWidth(std::max(sourceWidth, 1)),
      m_sourceHeight(std::max(sourceHeight, 1)), m_width(std::max(width, 1)), m_height(std::max(height, 1)),
      m_initialWidth(m_width), m_initialHeight(m_height), m_linkedBitmap(AfxLoadBitmapResource(kLinkedBitmapId)),
      m_unlinkedBitmap(AfxLoadBitmapResource(kUnlinkedBitmapId)) {
    // The constructor raises every side to at least 1, so the source sides can serve as
    // denominators in ScaleSide. The initial sides copy the corrected m_width and m_height, which
    // requires those two to be declared first. CreateControls lays out for the same 230 x 132
    // units, so both places must change together.
    SetDialogUnitsSize(230, 132);
}

// The bitmaps are loaded in the constructor, before there is a window, so a dialog that never gets
// one has to free them here. OnDestroy sets both handles to null, which prevents a second
// deletion.
CResizeDlg::~CResizeDlg() {
    // Normally gone with the window already.
    if (m_linkedBitmap != nullptr) DeleteObject(m_linkedBitmap);
    if (m_unlinkedBitmap != nullptr) DeleteObject(m_unlinkedBitmap);
}

void CResizeDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(230, 132));
    const int gap = 10, row = 24, labelWidth = 110, editWidth = 70, spinWidth = 18;
    // The columns follow from the widths: source sizes start at 10 + 110 + 10 = 130, new sizes at
    // 210 and the chain at 308 pixels.
    const int sourceLeft = gap + labelWidth + gap;
    const int newLeft = sourceLeft + editWidth + gap;
    const int chainLeft = newLeft + editWidth + spinWidth + gap;
    const DWORD label = kShown | SS_RIGHT;
    // UDS_AUTOBUDDY ties a spin button to the window created just before it, so each one must
    // directly follow its edit box. UDS_SETBUDDYINT writes the number into that box, and
    // UDS_NOTHOUSANDS keeps separators out of the text that is read back as a number.
    const DWORD spin = kShown | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_NOTHOUSANDS | UDS_ARROWKEYS;
    int y = gap;
    m_widthLabel.Create("", label, CRect(gap, y + 4, gap + labelWidth, y + row), this, kWidthLabelId);
    m_sourceWidthEdit.Create(kShown | ES_NUMBER | ES_READONLY | ES_RIGHT,
                             CRect(sourceLeft, y, sourceLeft + editWidth, y + row), this, kSourceWidthId);
    // The box is made wider by the spin button's width, because UDS_ALIGNRIGHT places the button
    // inside the right edge and narrows the box.
    m_widthEdit.Create(kShown | WS_TABSTOP | ES_NUMBER | ES_RIGHT,
                       CRect(newLeft, y, newLeft + editWidth + spinWidth, y + row), this, kWidthId);
    m_widthSpin.Create(spin, CRect(0, 0, spinWidth, row), this, kWidthSpinId);
    // Spans both size rows, 2 * 24 + 5 = 53 pixels high, to stand beside the two sides it links.
    m_chain.Create("", kShown, CRect(chainLeft, y, chainLeft + 24, y + 2 * row + gap / 2), this, kChainId);
    y += row + gap / 2;
    m_heightLabel.Create("", label, CRect(gap, y + 4, gap + labelWidth, y + row), this, kHeightLabelId);
    m_sourceHeightEdit.Create(kShown | ES_NUMBER | ES_READONLY | ES_RIGHT,
                              CRect(sourceLeft, y, sourceLeft + editWidth, y + row), this, kSourceHeightId);
    m_heightEdit.Create(kShown | WS_TABSTOP | ES_NUMBER | ES_RIGHT,
                        CRect(newLeft, y, newLeft + editWidth + spinWidth, y + row), this, kHeightId);
    m_heightSpin.Create(spin, CRect(0, 0, spinWidth, row), this, kHeightSpinId);
    y += row + gap / 2;
    m_keepRatio.Create("", DWORD(BS_AUTOCHECKBOX) | kShown | WS_TABSTOP, CRect(sourceLeft, y, size.cx - gap, y + row),
                       this, kKeepRatioId);
    y += row + gap;
    m_percentLabel.Create("", label, CRect(gap, y + 4, gap + labelWidth, y + row), this, kPercentLabelId);
    m_percentSlider.Create(kShown | WS_TABSTOP | TBS_NOTICKS, CRect(sourceLeft, y, newLeft + editWidth - gap, y + row),
                           this, kPercentSliderId);
    m_percentEdit.Create(kShown | WS_TABSTOP | ES_NUMBER | ES_RIGHT,
                         CRect(newLeft + editWidth, y, newLeft + 2 * editWidth, y + row), this, kPercentId);
    y += row + gap;
    m_note.Create("", kShown | SS_LEFT, CRect(gap, y, size.cx - gap, y + row), this, kNoteId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CResizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowInt(&m_sourceWidthEdit, m_sourceWidth);
    SetWindowInt(&m_sourceHeightEdit, m_sourceHeight);
    SetWindowInt(&m_widthEdit, m_width);
    SetWindowInt(&m_heightEdit, m_height);
    // Must come before ShowChain, which picks the picture from the state of the check box.
    m_keepRatio.SetCheck(BST_CHECKED);
    ShowChain();
    // One slider step is 5 per cent, so the range 2 to 60 covers 10% to 300% and position 20 is
    // 100%.
    m_percentSlider.SetRange(2, 60);
    m_percentSlider.SetPos(20);
    // ES_NUMBER restricts only typing, so code can still put a percent sign in the box.
    SetWindowTextString(&m_percentEdit, "100%");
    MoveWindowInsideMonitor(this, m_x, m_y);
    // Without a range of its own an up-down control runs from 100 to 0, and its up arrow would
    // lower the number.
    m_widthSpin.SetRange32(1, kMaxSide);
    m_heightSpin.SetRange32(1, kMaxSide);
    SetWindowTextString(this, LangText("resize"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    const std::string pixels = " (" + LangText("pixel") + ")";
    SetWindowTextString(&m_widthLabel, LangText("width") + pixels);
    SetWindowTextString(&m_heightLabel, LangText("height") + pixels);
    SetWindowTextString(&m_keepRatio, LangText("resize.preserveaspectratio"));
    SetWindowTextString(&m_percentLabel, LangText("ratio"));
    SetWindowTextString(&m_note, LangText("resize.excludingframe"));
    return TRUE;
}

void CResizeDlg::ShowChain() {
    m_chain.SetBitmap(m_keepRatio.GetCheck() == BST_CHECKED ? m_linkedBitmap : m_unlinkedBitmap);
}

void CResizeDlg::ApplyPercentage(int percent) {
    // A percentage keeps the source's ratio whatever the check box says.
    m_height = ScaleSide(m_sourceHeight, percent, 100);
    // Both sides are worked out from the source and not from the current size, so rounding doesn't
    // build up over a slider drag. A 1600 x 1200 source at 35% gives 560 x 420.
    m_width = ScaleSide(m_sourceWidth, percent, 100);
    SetWindowInt(&m_widthEdit, m_width);
    SetWindowInt(&m_heightEdit, m_height);
}

BOOL CResizeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const bool keepRatio = m_keepRatio.GetCheck() == BST_CHECKED;
    if (HIWORD(wParam) == BN_CLICKED && id == kKeepRatioId) {
        // Only the next typed size follows the ratio again.
        ShowChain();
        return TRUE;
    }
    if (HIWORD(wParam) == EN_CHANGE) {
        // Texts set by the dialog itself arrive while another control has the focus.
        if (id == kWidthId && HasFocus(&m_widthEdit)) {
            // Runs at each keystroke: with a 1600 x 1200 source, typing 800 sets the height to 6,
            // then 60, then 600.
            m_width = TypedSide(&m_widthEdit);
            if (keepRatio) {
                m_height = ScaleSide(m_width, m_sourceHeight, m_sourceWidth);
                // This raises EN_CHANGE for the height box, which the focus test ignores.
                // Otherwise the width would be worked out again from the rounded height: a typed 2
                // gives height 2, and that would turn the width into 3.
                SetWindowInt(&m_heightEdit, m_height);
            }
            return TRUE;
        }
        if (id == kHeightId && HasFocus(&m_heightEdit)) {
            m_height = TypedSide(&m_heightEdit);
            if (keepRatio) {
                m_width = ScaleSide(m_height, m_sourceWidth, m_sourceHeight);
                SetWindowInt(&m_widthEdit, m_width);
            }
            return TRUE;
        }
        if (id == kPercentId && HasFocus(&m_percentEdit)) {
            const int percent = GetWindowInt(&m_percentEdit);
            // A number below 1, as may occur while the box is being retyped, leaves the slider and
            // both sides as they were.
            if (percent >= 1) {
                // The slider takes the nearest step below, within its range, while the size uses
                // the exact number: 37 puts the slider at 7, the place of 35%, but scales by 37%.
                m_percentSlider.SetPos(percent / 5);
                ApplyPercentage(percent);
            }
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CResizeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The slider also redraws when the percentage box moves it. The focus test keeps that redraw
    // from replacing a typed 37 with the slider's 35%.
    if (header != nullptr && wParam == kPercentSliderId &&
        (header->code == NM_RELEASEDCAPTURE || header->code == NM_CUSTOMDRAW) && HasFocus(&m_percentSlider)) {
        const int percent = m_percentSlider.GetPos() * 5;
        SetWindowTextString(&m_percentEdit, FormatString("%d%%", percent));
        ApplyPercentage(percent);
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CResizeDlg::OnDestroy() {
    CDialog::OnDestroy();
    // WM_DESTROY reaches the dialog before its child windows, so the picture still exists and must
    // let go of the bitmap before it is deleted.
    m_chain.SetBitmap(nullptr);
    if (m_linkedBitmap != nullptr) DeleteObject(m_linkedBitmap);
    if (m_unlinkedBitmap != nullptr) DeleteObject(m_unlinkedBitmap);
    // Tells the destructor that nothing is left to delete.
    m_linkedBitmap = m_unlinkedBitmap = nullptr;
}

// ---- the one-number dialog

CWidthDlg::CWidthDlg(int mode, int value, int minimum, int maximum, CWnd* parent)
    : CDialog(IDD, parent), m_mode(mode), m_initialValue(value), m_value(value), m_minimum(minimum),
      m_maximum(maximum) {
    // A negative minimum or maximum means that OnOK doesn't test that limit.
    SetDialogUnitsSize(220, 96);
}

void CWidthDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(220, 96));
    const int gap = 10, row = 24, labelWidth = 150;
    int y = gap;
    m_label.Create("", kShown | SS_RIGHT, CRect(gap, y + 4, gap + labelWidth, y + row), this, kLabelId);
    m_edit.Create(kShown | WS_TABSTOP | ES_NUMBER | ES_RIGHT,
                  CRect(2 * gap + labelWidth, y, 2 * gap + labelWidth + 90, y + row), this, kValueId);
    y += row + gap;
    m_frameNote.Create("", kShown | SS_LEFT, CRect(gap, y, size.cx - gap, y + row), this, kFrameNoteId);
    y += row;
    m_adjustNote.Create("", kShown | SS_LEFT, CRect(gap, y, size.cx - gap, y + row), this, kAdjustNoteId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CWidthDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The mode is the row number. The first name is the side the user enters, the second the side
    // that follows from it. Any other mode leaves both names empty.
    static const char* const kNames[][2] = {{"width", "height"}, {"height", "width"}, {"longaxis", "shortaxis"}};
    std::string first, second;
    if (m_mode >= 0 && m_mode <= 2) {
        first = LangText(kNames[m_mode][0]);
        second = LangText(kNames[m_mode][1]);
    }
    SetWindowTextString(&m_label, first + " (" + LangText("pixel") + ")");
    SetWindowTextString(&m_frameNote, LangText("resize.includingframe"));
    CLangs* langs = CLangs::GetInstance(true);
    const char* builtIn = "%s is adjusted automatically to the %s.";
    const std::string format = langs ? langs->GetFormatText("resize.adjustautomatically", builtIn) : builtIn;
    // The adjusted side comes first and the entered side second, in lower case. A translated text
    // is used as the format itself, so it must keep two %s in this order.
    SetWindowTextString(&m_adjustNote, FormatString(format.c_str(), second.c_str(), ToLower(first).c_str()));
    SetWindowInt(&m_edit, m_initialValue);
    // Any mode other than kWidth and kHeight gets the caption for the longer side.
    const char* caption = m_mode == kWidth    ? "resize.adjustwidth"
                          : m_mode == kHeight ? "resize.adjustheight"
                                              : "resize.adjustlonger";
    SetWindowTextString(this, LangText(caption));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    return TRUE;
}

void CWidthDlg::OnOK() {
    const int value = GetWindowInt(&m_edit);
    // Stored before the limits are tested, so m_value can hold a refused number until the dialog
    // closes through OK.
    m_value = value;
    CLangs* langs = CLangs::GetInstance(true);
    std::string message;
    // Both limits are themselves allowed: with a minimum of 10, 9 is refused and 10 accepted.
    if (m_minimum >= 0 && value < m_minimum) {
        const char* builtIn = "Enter a value of %d or more.";
        const std::string format = langs ? langs->GetFormatText("resize.morethan", builtIn) : builtIn;
        message = FormatString(format.c_str(), m_minimum);
    } else if (m_maximum >= 0 && value > m_maximum) {
        const char* builtIn = "Enter a value of %d or less.";
        const std::string format = langs ? langs->GetFormatText("resize.lessthan", builtIn) : builtIn;
        message = FormatString(format.c_str(), m_maximum);
    }
    if (!message.empty()) {
        AfxMessageBox(message, MB_OK | MB_ICONWARNING);
        // After a refusal the dialog stays open with the whole number selected, so the next digit
        // typed replaces it. The focus is set after the message box has closed, since the box
        // takes it while open.
        m_edit.SetSel(0, -1);
        m_edit.SetFocus();
        return;
    }
    CDialog::OnOK();
}

// ---- preset sizes

const std::vector<SizePreset>& GetSizePresets(bool korean) {
    // Both lists live until the program ends, so callers may keep the returned reference. An
    // entry's place in its list becomes its menu command, and the places differ: entry 5 is 533
    // here but 600 in the other list.
    static const std::vector<SizePreset> kKorean = {
        {"100 px", 100},
        {"200 px", 200},
        {"300 px", 300},
        {"400 px (싸이월드미니홈피)", 400},
        {"500 px", 500},
        {"533 px (이글루스)", 533},
        {"546 px (다음블로그)", 546},
        {"550 px (네이버블로그-소)", 550},
        {"600 px", 600},
        {"640 px", 640},
        {"700 px", 700},
        {"740 px (네이버블로그-대)", 740},
        {"800 px", 800},
        {"900 px", 900},
        {"1000 px", 1000},
        {"1024 px", 1024},
        {"1280 px", 1280},
        {"1600 px", 1600},
    };
    static const std::vector<SizePreset> kOther = {
        {"100 px", 100},   {"200 px", 200},   {"300 px", 300},   {"400 px", 400},   {"500 px", 500},
        {"600 px", 600},   {"640 px", 640},   {"700 px", 700},   {"800 px", 800},   {"900 px", 900},
        {"1000 px", 1000}, {"1024 px", 1024}, {"1280 px", 1280}, {"1600 px", 1600},
    };
    return korean ? kKorean : kOther;
}

bool IsKoreanLanguage() {
    CLangs* langs = CLangs::GetInstance(true);
    // Without a language object the answer is no, which selects the general list.
    return langs != nullptr && langs->IsKorean();
}

void AppendWidthPresetItems(CPopupMenu& menu, bool korean) {
    const std::vector<SizePreset>& presets = GetSizePresets(korean);
    const std::string width = LangText("width");
    for (size_t i = 0; i < presets.size(); ++i)
        menu.AppendItem(kPresetCommandBase + int(i), width + " " + presets[i].label, true, false);
}

void AppendReducePresetItems(CPopupMenu& menu, int currentSize, int limit, bool korean) {
    const std::vector<SizePreset>& presets = GetSizePresets(korean);
    const std::string reduce = LangText("resize.reducelonger");
    for (size_t i = 0; i < presets.size(); ++i) {
        const int size = presets[i].size;
        // A limit below 1 lets every preset through. Otherwise a preset must be smaller than the
        // limit, so a limit of 1000 admits 900 but not 1000. The preset equal to the current size
        // is marked.
        menu.AppendItem(kPresetCommandBase + int(i), reduce + " : " + presets[i].label, limit < 1 || size < limit,
                        size == currentSize);
    }
}

int GetPresetSize(int command, bool korean) {
    const std::vector<SizePreset>& presets = GetSizePresets(korean);
    const int index = command - kPresetCommandBase;
    // A command outside the list gives 0, which can stand for no choice because no preset has that
    // size. kPresetCommandBase + 3 gives 400 in both lists.
    return index >= 0 && index < int(presets.size()) ? presets[size_t(index)].size : 0;
}

namespace {

// Writes size only after a real choice, so a caller's value survives a menu closed without one.
bool TrackPreset(CPopupMenu& menu, int& size, CWnd* window, CWnd* owner, bool korean) {
    const int chosen = GetPresetSize(menu.TrackAtWindow(window, owner, true), korean);
    if (chosen == 0) return false;
    size = chosen;
    return true;
}

}  // namespace

bool ChooseWidthPreset(int& size, CWnd* window, CWnd* owner) {
    // The language is read once and used for both building and decoding, so a command can't be
    // looked up in the other list.
    const bool korean = IsKoreanLanguage();
    CPopupMenu menu;
    AppendWidthPresetItems(menu, korean);
    return TrackPreset(menu, size, window, owner, korean);
}

bool ChooseReducePreset(int& size, int currentSize, int limit, CWnd* window, CWnd* owner) {
    const bool korean = IsKoreanLanguage();
    CPopupMenu menu;
    // currentSize and limit affect only how the items are shown; the chosen size comes back
    // through size.
    AppendReducePresetItems(menu, currentSize, limit, korean);
    return TrackPreset(menu, size, window, owner, korean);
}

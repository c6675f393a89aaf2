/*
 * Lets the user assemble photos into an animated GIF, play it, save it and open it in a browser,
 * with a small dialog for display times. The strip holds the frames and their settings; the page
 * changes them through it, then redraws the preview and recomputes the controls from that state.
 * Playback is a chain of single timer ticks, which modal dialogs and the build interrupt and
 * ResumeTimer starts again. The build pumps messages, so m_building turns away commands, keys,
 * drops and closing while it runs. Controls are created first, then filled by SetUpControls, then
 * placed by LayoutControls.
 */
#include "lumidrafts/tools/ani_gif_dlg.h"

#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/bkg_images_popup.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/effects/draw_helpers.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/ani_gif_strip.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iterator>

using namespace anigif_ids;
using namespace Gdiplus;

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
// OnSizeComboChange uses the list position as an index into this table, so the lists must be
// filled in this order: position 2 means 300.
constexpr int kSizePresets[] = {100, 200, 300, 400, 500};
// The position in this table is the stretch type kept in the settings, from 0 to 3. Reordering it
// would change what stored settings mean.
constexpr int kRadios[] = {kStretch, kPaperFull, kImageFull, kImageFullFine};
// Runs parallel to kRadios: entry i is the caption of radio i.
constexpr const char* kRadioKeys[] = {"fill.stretch", "fill.paperfull", "fill.imagefull", "fill.imagefullfine"};
// Row by row, and the position is the align type from 0 to 8, so align.center is 4.
constexpr const char* kAlignKeys[] = {"align.topleft",    "align.top",    "align.topright",
                                      "align.left",       "align.center", "align.right",
                                      "align.bottomleft", "align.bottom", "align.bottomright"};
// The position is the canvas type. Position 3, the user's own size, is tested as a bare 3 in
// several methods below, so it has to stay last.
constexpr const char* kSizeRuleKeys[] = {"anigif.reffirst", "anigif.refbiggest", "anigif.refsmallest",
                                         "anigif.refuserset"};
// CreateControls makes a label for the ids listed here. An id left out has no window, and
// GetControl returns null for it.
constexpr int kLabels[] = {kCounter, kDefaultTime, kCanvasWidth, kCanvasHeight,
                           kTimes,   kRatioLabel,  kColourLabel, kAlignLabel};

// The tip is a language key, not display text; SetUpControls looks it up. These buttons show a
// bitmap without a caption, so the tooltip is their only wording.
struct IconButton {
    int id, bitmap, type;
    const char* tip;
};
constexpr IconButton kIconButtons[] = {{kDelete, 237, 2, "photolist.deletetooltip"},
                                       {kClear, 226, 2, "photolist.cleartooltip"},
                                       {kMenu, 187, 2, "menu"},
                                       {kPlay, 241, 8, "anigif.starttooltip"},
                                       {kStop, 242, 8, "anigif.stoptooltip"},
                                       {kPattern, 185, 2, "bgpatterntooltip"}};
// Both texts are language keys that SetUpControls translates once the buttons exist.
struct CaptionButton {
    int id;
    const char* caption;
    const char* tip;
};
constexpr CaptionButton kCaptionButtons[] = {{kAdd, "photolist.add", "photolist.addtooltip"},
                                             {kSave, "save", "anigif.savetooltip"},
                                             {kWebPreview, "anigif.preview", "anigif.previewtooltip"},
                                             {kChangeTime, "anigif.changetimeinshort", "anigif.changetimetooltip"},
                                             {kChangeEffect, "anigif.changeeffect", "anigif.changeeffecttooltip"}};

// The leading number of a text with its thousands separators dropped, or fallback when it has
// none.
int NumberIn(std::string text, int fallback) {
    // The conversion below stops at the first character that is not a digit, so "1,200" would read
    // as 1 if the commas stayed.
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    // Leading blanks are skipped and whatever follows the digits is ignored, so "150%" gives 150
    // and "300 " gives 300. The ratio and size boxes rely on this when their own formatted text is
    // read back.
    const long value = std::strtol(start, &end, 10);
    // An unmoved end pointer means there was no number at all; a set errno means it did not fit a
    // long. Both count as no number.
    if (end == start || errno != 0) return fallback;
    // The clamp comes before the cast, so a long wider than int cannot change its value on the
    // way.
    return int(std::clamp(value, -1000000L, 1000000L));
}

// Works on one input character at a time, so the ampersands it writes are not escaped again.
// Quotes are covered because the result goes inside a quoted attribute. Bytes of multi-byte UTF-8
// characters match no case and pass through unchanged.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

}  // namespace

// ---- the display-time dialog

CDelayDlg::CDelayDlg(int delay, int mode, CWnd* parent) : CDialog(IDD, parent), m_delay(delay), m_mode(mode) {}

// Creates the controls with empty captions at fixed pixel positions; OnInitDialog supplies the
// translated texts and the starting values.
void CDelayDlg::CreateControls() {
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    SetWindowTextString(this, LangText("anigif.changetime"));
    // Wide enough for the longer radio text and the note's two lines in the dialog font.
    MoveWindow(0, 0, 400, 204);
    m_label.Create("", shown | SS_LEFT, CRect(12, 14, 112, 34), this, kLabel);
    m_edit.Create(shown | WS_TABSTOP | WS_BORDER, CRect(116, 12, 196, 34), this, kEdit);
    m_spin.Create(shown, CRect(196, 12, 212, 34), this, kSpin);
    m_selected.Create("", shown | WS_TABSTOP | BS_AUTORADIOBUTTON, CRect(12, 42, 388, 62), this, kSelected);
    m_all.Create("", shown | WS_TABSTOP | BS_AUTORADIOBUTTON, CRect(12, 64, 388, 84), this, kAll);
    m_note.Create("", shown | SS_LEFT, CRect(12, 90, 388, 132), this, kNote);
    m_ok.Create("", shown | WS_TABSTOP | BS_DEFPUSHBUTTON, CRect(216, 140, 296, 166), this, IDOK);
    m_cancel.Create("", shown | WS_TABSTOP, CRect(302, 140, 382, 166), this, IDCANCEL);
}

BOOL CDelayDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowTextString(&m_label, LangText("anigif.displaytime"));
    SetWindowTextString(&m_note, LangText("anigif.displaytimecomment"));
    SetWindowTextString(&m_selected, LangText("anigif.changetimeselected"));
    SetWindowTextString(&m_all, LangText("anigif.changetimeall"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    m_spin.SetBuddy(&m_edit);
    m_spin.SetRange32(kMinDelay, kMaxDelay);
    m_spin.SetPos32(m_delay);
    SetWindowTextString(&m_edit, IntToString(m_delay));
    // The mode decides the radios. 0 means no frame is selected, so the first radio is disabled; 1
    // offers it but starts on "all"; 2 offers it and starts on it.
    m_selected.EnableWindow(m_mode != 0 ? TRUE : FALSE);
    m_selected.SetCheck(m_mode == 2 ? 1 : 0);
    m_all.SetCheck(m_mode == 2 ? 0 : 1);
    m_edit.SetFocus();
    // Selecting the whole text lets the first typed digit replace the old value.
    m_edit.SetSel(0, -1);
    // FALSE tells the framework that the focus has already been set, so it does not move it to the
    // first control.
    return FALSE;
}

// Text without a number becomes -1, which OnOK puts through the same range test as a typed number.
int CDelayDlg::ParseDelay(const std::string& text) { return NumberIn(text, -1); }

// Nothing is stored until the value has passed the range test. On a bad value the base class is
// not called, so the dialog stays open with the user's text, and the members still hold what they
// held before.
void CDelayDlg::OnOK() {
    const int value = ParseDelay(GetWindowString(&m_edit));
    if (value < kMinDelay || value > kMaxDelay) {
        AfxMessageBox(
            FormatString(
                LangFormat("anigif.outofdisplaytimerange", "Frame display time should be between %d and %d").c_str(),
                int(kMinDelay), int(kMaxDelay)),
            MB_OK | MB_ICONWARNING);
        m_edit.SetFocus();
        return;
    }
    m_delay = value;
    m_selectedOnly = m_selected.GetCheck() == 1;
    CDialog::OnOK();
}

// ---- the preview area

void CAniGifPreview::OnPaint() {
    // The paint context is opened even when no painter is set, so the paint request is still
    // answered.
    CPaintDC dc(this);
    if (paint) paint(dc);
}

// ---- the page

CAniGifDlg::CAniGifDlg(CWnd* parent) : CDialog(IDD, parent) {
    // The opener is a replaceable function: ShowWebPreview calls whatever is stored here and skips
    // the step when it is empty. The paint function below captures this page, which is sound
    // because the preview is a member and cannot outlive it.
    openPage = [](const std::string& html) { return OpenFileInBrowserOrTell(html); };
    m_preview.paint = [this](CDC& dc) { PaintPreview(dc); };
}

CAniGifDlg::~CAniGifDlg() = default;

BOOL CAniGifDlg::Create(CWnd* parent) {
    // Set before the base class creates the window, so that the page is made as a visible child of
    // its parent and not as a free-standing dialog.
    m_style = WS_CHILD | WS_VISIBLE;
    return CDialog::Create(IDD, parent);
}

// Gives the controls a placeholder rectangle and no captions. LayoutControls sets the real
// positions and SetUpControls the texts, so a new control needs an entry in all three.
void CAniGifDlg::CreateControls() {
    const CRect none(0, 0, 10, 10);
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    COptions* options = COptions::GetInstance(true);

    // The photo list gets its name, listener and stored layout before its window is made. A stored
    // aniLeft below 120 is raised, so a saved 40 opens as 120.
    m_photoList.tabName = GetTabName();
    m_photoList.pageListener = this;
    if (options) m_photoList.SetLayout(std::max(options->aniLeft, 120), options->aniTop, options->aniExpandOn);
    m_photoList.Create(this);
    m_photoList.ShowWindow(SW_SHOW);

    m_strip.Create(none, this, kStrip);
    m_preview.Create(CDrawCtrl::kClassName, "", shown, none, this, kPreview);

    // Indexing the map makes the window object for that id, and the object lives in the map from
    // then on. GetControl later hands out its address.
    for (int id : kLabels) m_labels[id].Create("", shown | SS_LEFT, none, this, UINT(id));
    m_combos[kSizeRule].Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, none, this, kSizeRule);
    m_combos[kAlign].Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, none, this, kAlign);
    // These two lists accept typed text as well as a preset, unlike the two above, which are pure
    // choices.
    for (int id : {kUserWidth, kUserHeight})
        m_combos[id].Create(shown | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, none, this, UINT(id));
    for (int id : kRadios) m_radios[id].Create("", shown | WS_TABSTOP | BS_AUTORADIOBUTTON, none, this, UINT(id));
    for (const IconButton& b : kIconButtons) m_fooButtons[b.id].Create("", shown | WS_TABSTOP, none, this, UINT(b.id));
    for (const CaptionButton& b : kCaptionButtons)
        m_tavixButtons[b.id].Create("", shown | WS_TABSTOP, none, this, UINT(b.id));
    for (int id : {kSeparator1, kSeparator2, kSeparator3}) {
        m_separators[id].Create("", shown, none, this, UINT(id));
        m_separators[id].SetBevel(true);
    }
    m_ratioEdit.Create(shown | WS_TABSTOP | WS_BORDER, none, this, kRatioEdit);
    m_colour.Create("", shown | WS_TABSTOP, none, this, kColour);
    m_ratioSlider.Create(shown | WS_TABSTOP, none, this, kRatioSlider);
}

// Looks first among the single members, then through the maps by id. The search does not add an
// entry for an unknown id, as indexing a map would; it ends in null instead.
CWnd* CAniGifDlg::GetControl(int id) {
    switch (id) {
    case kStrip: return &m_strip;
    case kPreview: return &m_preview;
    case kRatioSlider: return &m_ratioSlider;
    case kRatioEdit: return &m_ratioEdit;
    case kColour: return &m_colour;
    default: break;
    }
    // Generic because the maps hold different window classes; the declared return type brings them
    // all to the common base.
    auto find = [id](auto& map) -> CWnd* {
        auto it = map.find(id);
        return it == map.end() ? nullptr : &it->second;
    };
    for (CWnd* w :
         {find(m_labels), find(m_combos), find(m_radios), find(m_fooButtons), find(m_tavixButtons), find(m_separators)})
        if (w != nullptr) return w;
    return nullptr;
}

// The lists are filled before the layout because LayoutControls asks them how tall they need to
// be. The timer starts here if the page is already in the running state.
BOOL CAniGifDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetUpControls();
    LayoutControls();
    if (m_running) StartTimer(NextInterval(0));
    UpdateControls();
    m_strip.SetFocus();
    return TRUE;
}

// Copies the strip's settings into the controls and registers the page as the strip's listener for
// selection, menu and drops. It appends to the lists without emptying them first, so it is meant
// to run once per window.
void CAniGifDlg::SetUpControls() {
    COptions* options = COptions::GetInstance(true);
    AniGifSettings& settings = m_strip.GetSettings();
    m_strip.SetCellSize(82, 82);
    m_strip.SetSelectionListener(this);
    m_strip.SetMenuListener(this);
    m_strip.SetDropListener(this);
    m_preview.EnableDropFiles(this);

    for (const char* key : kSizeRuleKeys) m_combos[kSizeRule].AddString(LangText(key).c_str());
    // The setting can serve as the list position because the entries were added in table order
    // just above.
    m_combos[kSizeRule].SetCurSel(settings.canvasType);
    for (const char* key : kAlignKeys) m_combos[kAlign].AddString(LangText(key).c_str());
    m_combos[kAlign].SetCurSel(settings.alignType);
    for (int id : {kUserWidth, kUserHeight})
        for (int preset : kSizePresets) m_combos[id].AddString(IntToString(preset).c_str());
    SetText(kUserWidth, IntToString(settings.userWidth) + " ");
    SetText(kUserHeight, IntToString(settings.userHeight) + " ");
    for (int i = 0; i < 4; ++i) {
        CButton& radio = m_radios[kRadios[i]];
        radio.SetCheck(i == settings.stretchType ? 1 : 0);
        SetWindowTextString(&radio, LangText(kRadioKeys[i]));
        // The column is narrower than some translations: their end gives way, not the layout.
        GtkWidget* label = radio.GetWidget() != nullptr && GTK_IS_BIN(radio.GetWidget())
                               ? gtk_bin_get_child(GTK_BIN(radio.GetWidget()))
                               : nullptr;
        if (label != nullptr && GTK_IS_LABEL(label)) gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    }
    // The radios are joined after their first checks, and the choice is then set once more, since
    // a joined group keeps one button active at a time. The clamp also brings a type outside 0 to
    // 3 to the nearest radio: 7 would check the last one.
    JoinRadioGroup({&m_radios[kRadios[0]], &m_radios[kRadios[1]], &m_radios[kRadios[2]], &m_radios[kRadios[3]]});
    m_radios[kRadios[std::clamp(settings.stretchType, 0, 3)]].SetCheck(1);
    m_colour.SetColour(settings.bgColor);
    m_ratioSlider.SetRange(10, 300);
    m_ratioSlider.SetPos(settings.ratio);

    for (const IconButton& b : kIconButtons) {
        FooButton& button = m_fooButtons[b.id];
        button.SetType(b.type);
        button.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
        button.SetToolTipText(LangText(b.tip));
        button.SetBitmap(UINT(b.bitmap), kMagenta);
    }
    for (const CaptionButton& b : kCaptionButtons) {
        SetWindowTextString(&m_tavixButtons[b.id], LangText(b.caption));
        m_tavixButtons[b.id].SetToolTipText(LangText(b.tip).c_str(), true);
    }
    SetWindowTextString(&m_labels[kTimes], "x");
    SetWindowTextString(&m_labels[kRatioLabel], LangText("anigif.resizeratio"));
    SetWindowTextString(&m_labels[kColourLabel], LangText("bgcolor"));
    SetWindowTextString(&m_labels[kAlignLabel], LangText("align.photo"));

    CBkgImages* patterns = CBkgImages::GetInstance(true);
    const int stored = options ? options->aniBkgIndex : -1;
    // A stored pattern is taken over only if the present list still has that position. Otherwise,
    // and for the -1 that stands for nothing stored, m_patternIndex keeps its initial value.
    if (patterns != nullptr && stored >= 0 && stored < patterns->GetCount() && stored != m_patternIndex)
        m_patternIndex = stored;
}

// Writes text on the page's own behalf. Identical text is left alone, so the frequent calls from
// UpdateControls do not disturb a box for nothing.
void CAniGifDlg::SetText(int id, const std::string& text) {
    CWnd* window = GetControl(id);
    if (window == nullptr || window->GetSafeHwnd() == nullptr || GetWindowString(window) == text) return;
    // Setting the text raises the same change message as typing does. The flag makes OnEditChange
    // and OnSizeComboChange ignore it; without it, a program write would come back as user input.
    m_settingText = true;
    SetWindowTextString(window, text);
    m_settingText = false;
}

// Delays are counted in hundredths of a second: 150 becomes "1.50 " and 5 becomes "0.05 ". The
// trailing space separates the number from the unit that UpdateControls appends.
std::string CAniGifDlg::DelayText(int delay) { return FormatString("%01d.%02d ", delay / 100, delay % 100); }

// Derives texts, enabling and visibility from the strip and the playback state without changing
// either, so it can be called after any action and as often as needed.
void CAniGifDlg::UpdateControls() {
    // The ratio box is made near the end of CreateControls, so its handle serves as the sign that
    // the controls exist. Messages that arrive earlier do nothing.
    if (m_ratioEdit.GetSafeHwnd() == nullptr) return;
    const AniGifSettings& settings = m_strip.GetSettings();
    const bool frames = m_strip.HasFrames();
    const bool user = settings.canvasType == 3;

    SetText(kDefaultTime, DelayText(settings.delay) + LangText("second"));
    SetText(kCanvasWidth, frames ? IntToString(settings.GetWidth()) : std::string());
    SetText(kCanvasHeight, frames ? IntToString(settings.GetHeight()) : std::string());
    for (int id : {kSave, kWebPreview, kClear, kPlay, kStop}) EnableMadeWindow(GetControl(id), frames);
    EnableMadeWindow(GetControl(kDelete), m_strip.HasSelection());
    // With frames present, exactly one of the two buttons is lit; with none, both are dark, even
    // if m_running is still set.
    m_fooButtons[kPlay].SetCheck(frames && m_running ? 1 : 0);
    m_fooButtons[kStop].SetCheck(frames && !m_running ? 1 : 0);

    // The boxes for a user size and the plain numbers occupy the same places, so one pair must be
    // hidden whenever the other is shown.
    for (int id : {kUserWidth, kUserHeight}) {
        ShowMadeWindow(GetControl(id), user);
        EnableMadeWindow(GetControl(id), user && frames);
    }
    for (int id : {kCanvasWidth, kCanvasHeight}) ShowMadeWindow(GetControl(id), !user);
    for (int id : {kRatioSlider, kRatioLabel, kRatioEdit}) EnableMadeWindow(GetControl(id), !user && frames);
    // While the ratio is being edited the box is left alone. Otherwise the "1" on the way to "150"
    // would turn into "1%" under the cursor. OnCommand formats the box once it loses the focus.
    if (!IsRatioFocused()) SetText(kRatioEdit, FormatString("%d%%", settings.ratio));
    for (int id : {kAlignLabel, kAlign}) EnableMadeWindow(GetControl(id), settings.stretchType != 0);
    EnableMadeWindow(&m_colour, settings.fillBackground);

    const int count = m_strip.GetFrameCount();
    // The preview index counts on past the last frame, so it is wrapped for display: index 7 with
    // 5 frames reads "3/5". The count test also keeps the division away from zero.
    SetText(kCounter, count > 0 ? FormatString("%d/%d", m_previewIndex % count + 1, count) : std::string());
}

// Covers the slider as well as the box, because both have their own use for the arrow keys.
// IsTypingFocused leaves the slider out, since it takes no text.
bool CAniGifDlg::IsRatioFocused() const {
    CWnd* focus = CWnd::GetFocus();
    return focus != nullptr && (focus == &m_ratioEdit || focus == &m_ratioSlider);
}

bool CAniGifDlg::IsTypingFocused() const {
    CWnd* focus = CWnd::GetFocus();
    if (focus == nullptr) return false;
    if (focus == &m_ratioEdit) return true;
    for (int id : {kUserWidth, kUserHeight}) {
        auto it = m_combos.find(id);
        // In an editable drop list the focus usually sits in the inner text field, so the focused
        // window's parent is compared too.
        if (it != m_combos.end() && (focus == &it->second || focus->GetParent() == &it->second)) return true;
    }
    return false;
}

void CAniGifDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A minimised window reports a size of zero, for which there is nothing to lay out.
    if (cx > 0 && cy > 0) LayoutControls();
}

void CAniGifDlg::LayoutControls() {
    if (m_ratioEdit.GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0) return;
    const int P = m_photoList.GetSafeHwnd() != nullptr ? m_photoList.GetPanelWidth() : 0;
    PlaceWindow(&m_photoList, 0, 0, P, h);
    // L is the left edge of the middle area, R its right edge, T the left edge of the button
    // column and C that column's width. For w = 1000 and P = 200 they are 204, 820, 825 and 175.
    // In a narrow window R stops at L: for w = 300 and P = 200, R is 204 and T is 209.
    const int L = P + 4, R = std::max(L, w - 180), T = R + 5, C = w - T;

    PlaceWindow(&m_strip, L, 0, R - 5 - L, 130);
    // The preview ends 22 pixels above the bottom, which leaves room for the 20-pixel pattern
    // button and a gap of 2.
    PlaceWindow(&m_preview, L, 135, R - L, h - 157);
    // Centres the button under the preview: 204 is the 180 of the right column, the 4 of the gap
    // and the button's own 20. With w = 1000 and P = 200 it starts at 502, so its middle is at
    // 512, halfway between 204 and 820.
    PlaceWindow(GetControl(kPattern), L + std::max(0, (w - P - 204) / 2), h - 20, 20, 20);
    PlaceWindow(GetControl(kAdd), T, 0, C - 44, 25);
    // The right-aligned icons are never placed left of T, however narrow the window gets.
    PlaceWindow(GetControl(kDelete), std::max(T, w - 42), 0, 20, 20);
    PlaceWindow(GetControl(kClear), std::max(T, w - 20), 0, 20, 20);
    PlaceWindow(GetControl(kSave), T, 27, C - 44, 25);
    PlaceWindow(GetControl(kMenu), std::max(T, w - 42), 27, 20, 20);
    PlaceWindow(GetControl(kWebPreview), T, 54, C - 44, 25);
    PlaceWindow(GetControl(kPlay), T, 81, 20, 20);
    PlaceWindow(GetControl(kStop), R + 30, 81, 20, 20);
    PlaceWindow(GetControl(kCounter), R + 55, 81, 70, 20);
    PlaceWindow(GetControl(kSeparator1), T, 106, 175, 10);
    PlaceWindow(GetControl(kChangeTime), T, 121, C - 64, 25);
    PlaceWindow(GetControl(kDefaultTime), std::max(T, w - 62), 121, 62, 25);
    PlaceWindow(GetControl(kChangeEffect), T, 151, C - 64, 25);
    PlaceWindow(GetControl(kSeparator2), T, 181, 175, 10);
    // The rows are laid out for drop lists 25 pixels high; taller ones of the toolkit push the
    // rows below them down instead of covering them.
    const int a = ComboOverflow(kSizeRule), b = a + ComboOverflow(kUserWidth);
    // If both kinds of list need 34 pixels, a is 9 and b is 18, so the size row moves from 221 to
    // 230 and the slider from 248 to 266. The large heights given to the drop lists include their
    // opened part.
    PlaceWindow(GetControl(kSizeRule), T, 196, 175, 200);
    PlaceWindow(GetControl(kUserWidth), R + 40, 221 + a, 60, 425);
    PlaceWindow(GetControl(kCanvasWidth), R + 40, 221 + a, 60, 20);
    PlaceWindow(GetControl(kTimes), R + 100, 221 + a, 20, 25);
    PlaceWindow(GetControl(kUserHeight), R + 120, 221 + a, 60, 425);
    PlaceWindow(GetControl(kCanvasHeight), R + 120, 221 + a, 60, 20);
    PlaceWindow(&m_ratioSlider, R + 70, 248 + b, 110, 20);
    PlaceWindow(GetControl(kRatioLabel), T, 270 + b, 115, 20);
    PlaceWindow(&m_ratioEdit, R + 123, 270 + b, 57, 20);
    PlaceWindow(GetControl(kColourLabel), T, 297 + b, 115, 20);
    PlaceWindow(&m_colour, R + 123, 297 + b, 57, 20);
    PlaceWindow(GetControl(kSeparator3), T, 322 + b, 175, 10);
    for (int i = 0; i < 3; ++i) PlaceWindow(GetControl(kRadios[i]), T, 337 + b + 22 * i, 175, 20);
    PlaceWindow(GetControl(kImageFullFine), T, 403 + b, 175, 20);
    // The caption may wrap beside the drop list, so it is as tall as the list's field.
    PlaceWindow(GetControl(kAlignLabel), T, 430 + b, 73, 25 + ComboOverflow(kAlign));
    PlaceWindow(GetControl(kAlign), R + 80, 430 + b, 100, 200);

    // Needed after the placing, because the two pairs of size controls now lie on top of each
    // other and UpdateControls decides which pair shows.
    UpdateControls();
    m_strip.SetFocus();
    Invalidate(FALSE);
}

// Tells how far a drop list exceeds the planned 25 pixels, from the minimum height GTK asks for. A
// minimum of 34 gives 9, one of 22 gives 0, and anything above 45 is held at 20 so that the column
// cannot run away. Before the widget exists the answer is 0.
int CAniGifDlg::ComboOverflow(int id) {
    CWnd* combo = GetControl(id);
    GtkWidget* widget = combo != nullptr ? combo->GetWidget() : nullptr;
    if (widget == nullptr) return 0;
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(widget, &minimum, &natural);
    return std::clamp(minimum - 25, 0, 20);
}

// ---- the page protocol

void CAniGifDlg::OnTabShow() {
    // OnTabHide stops the timer but leaves m_running set, so an animation that was playing goes on
    // when the tab comes back.
    if (m_running) StartTimer(NextInterval(0));
    m_photoList.OpenStartFolder();
    UpdateControls();
    m_strip.SetFocus();
}

void CAniGifDlg::OnTabHide() { StopTimer(); }

// During the build, BuildGif is still on the call stack and uses the strip, so the page must not
// be destroyed under it.
bool CAniGifDlg::CanClose() { return !m_building; }

// Deletes the two files ShowWebPreview leaves in the data folder. One that was never written makes
// the removal fail, which is ignored.
void CAniGifDlg::OnClose() {
    const std::string data = GetAppDataFolder();
    if (data.empty()) return;
    for (const char* name : {"anigif.html", "anigif.gif"}) std::remove(JoinPath(data, name).c_str());
}

void CAniGifDlg::OnDropFiles(CWnd*, const std::vector<std::string>& paths) {
    if (!m_building) AddPhotos(paths, true);
}

void CAniGifDlg::StoreLayout() {
    if (COptions* options = COptions::GetInstance(true))
        m_photoList.GetLayout(options->aniLeft, options->aniTop, options->aniExpandOn);
}

void CAniGifDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
    if (source != &m_photoList) return;
    if (event == "shrink" || event == "expand" || event == "splitter") {
        // Hidden while the controls move, so that half-finished positions are not seen.
        ShowWindow(SW_HIDE);
        LayoutControls();
        UpdateControls();
        ShowWindow(SW_SHOW);
    }
    // The vertical splitter does not alter the panel's width, so it needs no new layout, but its
    // position is still remembered.
    if (event == "shrink" || event == "expand" || event == "splitter" || event == "splitterV") StoreLayout();
    // A selection change leaves the focus in the photo list, where the user is still browsing; the
    // other events hand it back to the strip.
    if (event != "selchange") m_strip.SetFocus();
}

void CAniGifDlg::OnAniGifSelChange(CAniGifCtrl* strip) {
    if (strip != &m_strip) return;
    SyncPreviewToSelection();
    UpdateControls();
}

void CAniGifDlg::OnMenuCommand(CWnd* source, const std::string& command, const std::string& argument) {
    // The build renders the frames while it pumps messages: they keep still meanwhile.
    if (source != &m_strip || m_building) return;
    if (command == "delay") {
        ShowDelayDialog(true);
    } else if (command == "remove") {
        DeleteSelected();
    } else if (command == "left" || command == "right") {
        if (command == "left") m_strip.MoveSelectedLeft();
        else m_strip.MoveSelectedRight();
        // Moving changes the index of the selected frames, so the preview has to be pointed at
        // them again. Rotating, further down, keeps the index and needs only a redraw.
        SyncPreviewToSelection();
        UpdateControls();
    } else if (command == "append" || command == "insert") {
        AddPhotoDialog(command == "append");
    } else if (command == "appendClipboard" || command == "insertClipboard") {
        PasteClipboard(command == "appendClipboard");
    } else if (command == "copyToClipboard") {
        CopySelected();
    } else if (command == "clear") {
        ClearAll();
    } else if (command == "rotate90" || command == "rotate270") {
        if (command == "rotate90") m_strip.RotateSelectedRight();
        else m_strip.RotateSelectedLeft();
        RedrawPreview();
        UpdateControls();
    } else if (command == "transition" || command == "transitionAll") {
        const int effect = NumberIn(argument, -1);
        // A missing or unreadable argument becomes -1 and fails this test, so the frames keep
        // their effects.
        if (effect >= 0 && effect <= 7) {
            m_strip.SetEffect(effect, command == "transition");
            m_strip.Invalidate(FALSE);
            RedrawPreview();
            UpdateControls();
        }
    }
    m_strip.SetFocus();
}

// ---- frames

void CAniGifDlg::AddPhotos(const std::vector<std::string>& paths, bool append) {
    if (paths.empty()) return;
    {
        // The inner block ends the wait cursor before the preview and the controls are refreshed.
        CWaitCursor wait;
        m_strip.AddFiles(paths, append);
    }
    SyncPreviewToSelection();
    UpdateControls();
}

// Takes the folder of the first frame that has one, passing over frames whose path yields none.
// With no such frame it falls back to the folder open in the photo list.
std::string CAniGifDlg::GetDefaultFolder() const {
    for (int i = 0; i < m_strip.GetFrameCount(); ++i) {
        const std::string folder = GetFileFolder(m_strip.GetFramePath(i));
        if (!folder.empty()) return folder;
    }
    return m_photoList.GetCurrentFolder();
}

void CAniGifDlg::AddPhotoDialog(bool append) {
    // Inserting needs a selected frame to mark the place; appending does not.
    if (!append && !m_strip.HasSelection()) return;
    COptions* options = COptions::GetInstance(true);
    const bool standard = options && options->photoAddMsDefaultOn;
    StopTimer();
    // The two kinds of dialog start differently: the standard one opens where the present frames
    // come from, the other in its own remembered folder. Only the latter writes its folder back,
    // and only after OK.
    CPhotoAddDlg dialog(standard ? GetDefaultFolder() : (options ? options->aniPath : std::string()), standard, this);
    const bool chosen = dialog.DoModal() == IDOK;
    ResumeTimer();
    if (!chosen) return;
    if (options && !standard) options->aniPath = dialog.GetFolder();
    AddPhotos(dialog.GetResults(), append);
}

void CAniGifDlg::PasteClipboard(bool append) {
    // Appending needs no more than an image on the clipboard; inserting has its own test in the
    // strip.
    if (append ? !m_strip.ClipboardHasImage() : !m_strip.CanInsertClipboard()) return;
    {
        CWaitCursor wait;
        m_strip.PasteClipboard(append);
    }
    SyncPreviewToSelection();
    UpdateControls();
}

void CAniGifDlg::DeleteSelected() {
    if (!m_strip.HasSelection()) return;
    m_strip.DeleteSelected();
    // The preview index is not reset after a deletion. The counter wraps it to the new count:
    // index 4 with 3 frames left reads "2/3".
    RedrawPreview();
    UpdateControls();
}

// Returns true only if the frames were really removed. No and Cancel are treated alike.
bool CAniGifDlg::ClearAll() {
    if (!m_strip.HasFrames()) return false;
    if (AfxMessageBox(LangText("photolist.queryclear"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return false;
    m_strip.ClearAll(false);
    // The reset leaves m_running alone, so if the animation was playing, it carries on from the
    // start with the next frames added.
    m_previewIndex = 0;
    m_previewStep = 0;
    RedrawPreview();
    UpdateControls();
    return true;
}

void CAniGifDlg::CopySelected() {
    if (!m_strip.HasSelection()) return;
    CWaitCursor wait;
    m_strip.CopyFirstSelected();
}

// ---- output

bool CAniGifDlg::BuildGif(const std::string& path) {
    // The build pumps messages: a second save or preview asked for meanwhile waits its turn.
    if (m_building || !m_strip.HasFrames()) return false;
    StopTimer();
    // The flag covers just the build, and it is cleared before the timer resumes. The timer is
    // stopped first, because a tick delivered by the pumped messages would advance and redraw the
    // animation in the middle of the build.
    m_building = true;
    const bool built = m_strip.BuildAnimatedGif(path);
    m_building = false;
    ResumeTimer();
    return built;
}

bool CAniGifDlg::SaveGif() {
    // The question about a large canvas comes before the file dialog, so a user who declines is
    // not asked for a name first.
    if (m_building || !m_strip.HasFrames() || !m_strip.ConfirmLargeCanvas()) return false;
    // The path goes into the dialog as a suggestion, and the same variable then tells the build
    // where to write.
    std::string path = JoinPath(GetDefaultFolder(), "anigif.gif");
    StopTimer();
    const bool asked = AskGifSavePath(path);
    ResumeTimer();
    if (!asked) return false;
    if (!BuildGif(path)) {
        AfxMessageBox(LangText("save.failtosavereadonly"), MB_OK | MB_ICONWARNING);
        return false;
    }
    AfxMessageBox(FormatString(LangFormat("anigif.savesuccess", "Saved\nFile size: %s").c_str(),
                               FormatByteSize(GetFileSize(path)).c_str()),
                  MB_OK | MB_ICONINFORMATION);
    return true;
}

// Builds a page that shows the GIF by its file URI. The conversion needs an absolute path; when it
// fails the result is empty, which ShowWebPreview reports as a page that could not be written.
std::string CAniGifDlg::PreviewHtml(const std::string& gifPath) {
    gchar* uri = g_filename_to_uri(gifPath.c_str(), nullptr, nullptr);
    if (uri == nullptr) return std::string();
    // Copied because the C string belongs to GLib and is freed right after. The URI still needs
    // HTML escaping, since an ampersand is legal in a path.
    const std::string address = uri;
    g_free(uri);
    return "<html><title>Lumidrafts</title><body><img src=\"" + HtmlEscape(address) + "\"></body></html>";
}

// Writes the GIF first and the page second, so a page is not written for a GIF that failed. Both
// names are fixed, so a new preview overwrites the last one.
bool CAniGifDlg::ShowWebPreview() {
    if (m_building || !m_strip.HasFrames() || !m_strip.ConfirmLargeCanvas()) return false;
    const std::string data = GetAppDataFolder();
    const std::string gif = JoinPath(data, "anigif.gif"), html = JoinPath(data, "anigif.html");
    if (data.empty() || !BuildGif(gif)) {
        AfxMessageBox(LangText("anigif.gifcreationfail"), MB_OK | MB_ICONWARNING);
        return false;
    }
    const std::string page = PreviewHtml(gif);
    FILE* file = page.empty() ? nullptr : std::fopen(html.c_str(), "w");
    bool written = file != nullptr && std::fputs((page + "\n").c_str(), file) >= 0;
    // The output is buffered, so a full disk may show up only at the close; that result counts as
    // well. The close also runs after a failed write, so the handle is not leaked.
    if (file != nullptr && std::fclose(file) != 0) written = false;
    if (!written) {
        // Removes a partly written page, so that no broken file stays behind.
        std::remove(html.c_str());
        AfxMessageBox(LangText("anigif.htmlcreationfail"), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (openPage) openPage(html);
    return true;
}

// ---- display times

void CAniGifDlg::ShowDelayDialog(bool fromStrip) {
    const AniGifSettings& settings = m_strip.GetSettings();
    const bool selection = m_strip.HasSelection();
    // From the button, the dialog starts with the default time and applies to all frames, with the
    // selection merely on offer. From the strip's menu, a selection supplies the starting time and
    // is also the preset target.
    int value = settings.delay, mode = selection ? 1 : 0;
    if (fromStrip) {
        value = selection ? m_strip.FirstSelectedDelay() : settings.delay;
        mode = selection ? 2 : 0;
    }
    StopTimer();
    CDelayDlg dialog(value, mode, this);
    const bool chosen = dialog.DoModal() == IDOK;
    ResumeTimer();
    if (chosen) ApplyDelay(dialog.GetDelay(), dialog.SelectedOnly());
}

void CAniGifDlg::ApplyDelay(int delay, bool selectedOnly) {
    if (selectedOnly) {
        m_strip.SetSelectedDelay(delay);
    } else {
        // A time for all frames also becomes the default, which UpdateControls shows beside the
        // button. A time for selected frames leaves the default as it was.
        m_strip.GetSettings().SetDelay(delay);
        m_strip.SetAllDelays(delay);
    }
    m_strip.Invalidate(FALSE);
    UpdateControls();
}

// ---- menus

void CAniGifDlg::ShowAddMenu() {
    const bool clipboard = m_strip.ClipboardHasImage(), selection = m_strip.HasSelection();
    CPopupMenu menu;
    // The part after the tab is only the shortcut's label; the key itself is handled in
    // PreTranslateMessage.
    menu.AppendItem(kAddPhotos, LangText("photolist.addphoto") + "\tInsert");
    menu.AppendItem(kAddClipboard, LangText("photolist.addclipboard") + "\tCtrl-V", clipboard);
    menu.AppendItem(kInsertPhotos, LangText("photolist.insertphoto"), selection);
    menu.AppendItem(kInsertClipboard, LangText("photolist.insertclipboard"), clipboard && selection);
    // Dismissing the menu gives a result that matches no case, so nothing happens.
    switch (menu.TrackAtWindow(GetControl(kAdd), this, true)) {
    case kAddPhotos: AddPhotoDialog(true); break;
    case kAddClipboard: PasteClipboard(true); break;
    case kInsertPhotos: AddPhotoDialog(false); break;
    case kInsertClipboard: PasteClipboard(false); break;
    default: break;
    }
    UpdateControls();
}

void CAniGifDlg::ShowMenu() {
    CPopupMenu menu;
    menu.AppendItem(kCopySelected, LangText("copyselectedtoclipboard") + "\tCtrl-C", m_strip.HasSelection());
    if (menu.TrackAtWindow(GetControl(kMenu), this, true) == kCopySelected) CopySelected();
}

void CAniGifDlg::ShowEffectMenu() { m_strip.ShowEffectMenu(GetControl(kChangeEffect)); }

void CAniGifDlg::ShowPatternMenu() {
    CBkgImagesPopupMenu menu(m_patternIndex);
    const int chosen = menu.TrackAtWindow(GetControl(kPattern), this, true);
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    // The menu numbers its patterns upward from kPatternCommand, so kPatternCommand + 3 selects
    // index 3. The range test also filters out a dismissed menu.
    if (patterns != nullptr && chosen >= kPatternCommand && chosen < kPatternCommand + patterns->GetCount())
        ChoosePattern(chosen - kPatternCommand);
}

void CAniGifDlg::ChoosePattern(int index) {
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    if (patterns == nullptr || index < 0 || index >= patterns->GetCount()) return;
    m_patternIndex = index;
    RedrawPreview();
    // The first pattern is stored as -1, which SetUpControls reads back as nothing stored.
    if (COptions* options = COptions::GetInstance(true)) options->aniBkgIndex = index == 0 ? -1 : index;
}

// ---- canvas options

void CAniGifDlg::RepaintAll() {
    // A canvas option can affect the strip, the preview and the size shown in the controls, so all
    // three are refreshed together.
    m_strip.Invalidate(FALSE);
    RedrawPreview();
    UpdateControls();
}

void CAniGifDlg::SetCanvasType(int type) {
    // Also rejects the -1 that a list reports when nothing is selected.
    if (type < 0 || type > 3) return;
    m_strip.SetCanvasType(type);
    AniGifSettings& settings = m_strip.GetSettings();
    // The remembered user size goes through its setter again once type 3 is in force, so this has
    // to follow SetCanvasType.
    if (type == 3) settings.SetUserSize(settings.userWidth, settings.userHeight);
    // When the call comes from the list itself the position already matches and is left alone; a
    // call from elsewhere brings the list into line.
    if (m_combos[kSizeRule].GetSafeHwnd() != nullptr && m_combos[kSizeRule].GetCurSel() != type)
        m_combos[kSizeRule].SetCurSel(type);
    RepaintAll();
}

void CAniGifDlg::SetRatio(int ratio) {
    m_strip.GetSettings().SetRatio(ratio);
    RepaintAll();
}

void CAniGifDlg::SetStretchType(int type) {
    if (type < 0 || type > 3) return;
    m_strip.GetSettings().SetStretchType(type);
    // Usually this runs from the radio's own click. Checking it only when it is not yet checked
    // avoids setting off another round of click messages.
    if (m_radios[kRadios[type]].GetSafeHwnd() != nullptr && m_radios[kRadios[type]].GetCheck() != 1)
        m_radios[kRadios[type]].SetCheck(1);
    RepaintAll();
}

void CAniGifDlg::SetAlignType(int type) {
    if (type < 0 || type > 8) return;
    m_strip.GetSettings().SetAlignType(type);
    RepaintAll();
}

// Handles both ways of giving a user size. With a stored width of 200, typing "350" while the
// height box holds "300 " calls SetUserSize(350, 300).
void CAniGifDlg::OnSizeComboChange(int id, bool typed) {
    AniGifSettings& settings = m_strip.GetSettings();
    if (settings.canvasType != 3) return;
    CComboBox& combo = m_combos[id];
    CComboBox& other = m_combos[id == kUserWidth ? kUserHeight : kUserWidth];
    const int stored = id == kUserWidth ? settings.userWidth : settings.userHeight;
    const int otherStored = id == kUserWidth ? settings.userHeight : settings.userWidth;
    int value = 0;
    if (typed) {
        if (m_settingText) return;
        // Unreadable or emptied text falls back to the stored size, equals it and ends here, so
        // clearing the box to type a new number changes nothing.
        value = NumberIn(GetWindowString(&combo), stored);
        if (value == stored) return;
    } else {
        // The position is used instead of the text because a drop list reports the new selection
        // before its text field has caught up.
        const int selection = combo.GetCurSel();
        if (selection < 0 || selection >= int(std::size(kSizePresets))) return;
        value = kSizePresets[selection];
    }
    const int otherValue = NumberIn(GetWindowString(&other), otherStored);
    if (id == kUserWidth) settings.SetUserSize(value, otherValue);
    else settings.SetUserSize(otherValue, value);
    RepaintAll();
}

void CAniGifDlg::OnEditChange(int id) {
    // Only real typing counts: the flag excludes the page's own writes, and the focus test
    // excludes changes that reach the box from elsewhere.
    if (m_settingText || id != kRatioEdit || CWnd::GetFocus() != &m_ratioEdit) return;
    const int ratio = NumberIn(GetWindowString(&m_ratioEdit), -1);
    // Numbers are applied as they are typed, so "150" passes through 1 and 15. Empty text gives -1
    // and is ignored. The box accepts a wider range than the slider's 10 to 300.
    if (ratio < 1 || ratio > 1000) return;
    m_strip.GetSettings().SetRatio(ratio);
    // The slider has to be moved here; SetRatio, which serves the slider, leaves its position
    // alone.
    m_ratioSlider.SetPos(ratio);
    RepaintAll();
}

// ---- the animation

void CAniGifDlg::StartTimer(int ms) {
    if (GetSafeHwnd() == nullptr) return;
    // Setting a timer whose id is already active replaces it, so a repeated start does not double
    // the speed.
    SetTimer(kAnimationTimer, UINT(std::max(ms, 1)));
    m_timerOn = true;
}

// Stops the ticks but does not touch m_running, which records what the user wants. That difference
// is what lets ResumeTimer and OnTabShow continue.
void CAniGifDlg::StopTimer() {
    if (m_timerOn && GetSafeHwnd() != nullptr) KillTimer(kAnimationTimer);
    m_timerOn = false;
}

void CAniGifDlg::ResumeTimer() {
    // A page that is not visible stays without a timer; OnTabShow starts it later.
    if (m_running && IsWindowVisible()) StartTimer(NextInterval(0));
}

// Between transition steps the wait is 70 ms; otherwise it is the frame's delay, turned from
// hundredths of a second into milliseconds. The time the last redraw took is taken off to keep the
// pace: a delay of 150 after a 40 ms redraw waits 1460 ms. The result never drops below 1.
int CAniGifDlg::NextInterval(int redrawMs) const {
    const int base = m_previewStep > 0 ? 70 : m_strip.GetFrameDelay(m_previewIndex) * 10;
    return std::max(1, base - redrawMs);
}

void CAniGifDlg::Play() {
    if (m_running || !m_strip.HasFrames()) return;
    m_running = true;
    // Playing starts at the first frame, whatever the preview was showing.
    m_previewIndex = 0;
    m_previewStep = 0;
    StartTimer(NextInterval(0));
    RedrawPreview();
    UpdateControls();
}

void CAniGifDlg::Stop() {
    if (!m_running) return;
    // Cleared before the controls are updated, because they light the play or stop button from it.
    // The index stays, so the preview rests on the current frame.
    m_running = false;
    StopTimer();
    UpdateControls();
}

void CAniGifDlg::AdvanceAnimation() {
    if (m_strip.HasFrames()) {
        // A frame with an effect passes through steps 0, 10 and so on up to 90 before the next
        // frame begins. Step 0 lasts the frame's own delay and the nine others 70 ms each, so a
        // delay of 100 takes about 1000 + 630 ms. A frame without an effect moves on at once.
        if (m_strip.GetFrameEffect(m_previewIndex) != 0) {
            m_previewStep += 10;
            if (m_previewStep >= 100) {
                ++m_previewIndex;
                m_previewStep = 0;
            }
        } else {
            ++m_previewIndex;
            m_previewStep = 0;
        }
        // Counted without wrapping, but kept far from overflow.
        if (m_previewIndex >= m_strip.GetFrameCount() * 1000) m_previewIndex %= m_strip.GetFrameCount();
    }
    // RedrawPreview paints before it returns, so the difference measures the real drawing time.
    // The clamp guards against a clock that runs backwards or jumps.
    const int64_t start = AfxUiNow();
    RedrawPreview();
    m_lastRedrawMs = int(std::clamp<int64_t>(AfxUiNow() - start, 0, 10000));
    // Arms the next single tick. Without frames the ticks go on as well, so frames added later
    // start moving by themselves.
    if (m_running) StartTimer(NextInterval(m_lastRedrawMs));
    UpdateControls();
}

void CAniGifDlg::SyncPreviewToSelection() {
    // During playback the animation decides which frame shows, and a selection must not pull it
    // away.
    if (m_running) return;
    const int first = m_strip.FirstSelected();
    // With nothing selected the preview stays on the frame it had.
    if (first < 0) return;
    m_previewIndex = first;
    m_previewStep = 0;
    RedrawPreview();
    UpdateControls();
}

void CAniGifDlg::OnTimer(UINT_PTR id) {
    if (id != kAnimationTimer) {
        CDialog::OnTimer(id);
        return;
    }
    // The timer is stopped before the work starts, so a slow redraw cannot pile up ticks;
    // AdvanceAnimation sets the next one when it is done.
    StopTimer();
    if (m_running) AdvanceAnimation();
}

// ---- the preview

void CAniGifDlg::RedrawPreview() {
    if (m_preview.GetSafeHwnd() == nullptr) return;
    m_preview.Invalidate(FALSE);
    // Forces the paint now instead of when the message queue is idle. The animation's timing
    // depends on this.
    m_preview.UpdateWindow();
}

void CAniGifDlg::PaintPreview(CDC& dc) {
    CRect client;
    m_preview.GetClientRect(&client);
    DoubleBuffer buffer;
    // Everything is drawn into an off-screen buffer and copied in one go at the end, which is why
    // the preview can be invalidated without erasing and does not flicker.
    if (!buffer.Create(dc.GetSafeHdc(), client.Width(), client.Height())) return;
    m_strip.PaintFrameStep(buffer.GetDC(), 0, 0, client.Width(), client.Height(), m_previewIndex, m_previewStep,
                           m_patternIndex);
    // Drawn after the strip's own output, so the hint lies on top of the background.
    if (!m_strip.HasFrames()) {
        Graphics graphics(buffer.GetCairo());
        graphics.SetSmoothingMode(SmoothingModeAntiAlias);
        graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
        graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
        Font font(L"Tahoma", 9.0f, FontStyleRegular, UnitPoint);
        StringFormat format;
        format.SetAlignment(StringAlignmentCenter);
        format.SetLineAlignment(StringAlignmentCenter);
        DrawStringWithOutline(&graphics, LangText("drophere"), &font,
                              RectF(0, 0, REAL(client.Width()), REAL(client.Height())), &format, 0xFF000000,
                              0xFFFFFFFF);
    }
    buffer.Flush(dc.GetSafeHdc(), 0, 0);
}

// ---- input

BOOL CAniGifDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Returning TRUE marks the command as handled, so clicks made during the build are dropped
    // rather than kept for later.
    if (m_building) return TRUE;
    if (code == EN_CHANGE) {
        OnEditChange(id);
        return TRUE;
    }
    if (code == EN_KILLFOCUS && id == kRatioEdit) {
        // Leaving the box shows the ratio in force. A rejected entry such as 5000 was never
        // applied, so it is replaced here by the last accepted value.
        SetText(kRatioEdit, FormatString("%d%%", m_strip.GetSettings().ratio));
        return TRUE;
    }
    if (code == CBN_SELCHANGE) {
        const int selection = m_combos[id].GetCurSel();
        if (id == kSizeRule) SetCanvasType(selection);
        else if (id == kAlign) SetAlignType(selection);
        else if (id == kUserWidth || id == kUserHeight) OnSizeComboChange(id, false);
        return TRUE;
    }
    if (code == CBN_EDITCHANGE && (id == kUserWidth || id == kUserHeight)) {
        OnSizeComboChange(id, true);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        for (int i = 0; i < 4; ++i)
            if (id == kRadios[i]) {
                // The radio the choice leaves is heard too.
                if (m_radios[id].GetCheck() == 1) SetStretchType(i);
                return TRUE;
            }
        switch (id) {
        case kAdd: ShowAddMenu(); break;
        case kMenu: ShowMenu(); break;
        case kDelete: DeleteSelected(); break;
        case kClear: ClearAll(); break;
        case kChangeTime: ShowDelayDialog(false); break;
        case kChangeEffect: ShowEffectMenu(); break;
        case kSave: SaveGif(); break;
        case kWebPreview: ShowWebPreview(); break;
        case kPlay: Play(); break;
        case kStop: Stop(); break;
        case kPattern: ShowPatternMenu(); break;
        default: return CDialog::OnCommand(wParam, lParam);
        }
        // After a button's action the strip gets the focus back, so the arrow keys and Delete work
        // on frames again. Ids not listed go to the base class without this step.
        UpdateControls();
        m_strip.SetFocus();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CAniGifDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // This notification comes when the mouse lets go of the slider, so a drag applies one ratio
    // and not a repaint for every position on the way.
    if (header != nullptr && header->idFrom == UINT_PTR(kRatioSlider) && header->code == NM_RELEASEDCAPTURE) {
        SetRatio(m_ratioSlider.GetPos());
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CAniGifDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // Keyboard moves of the focused slider act at once; drags act on release.
    if (CWnd::GetFocus() == &m_ratioSlider) SetRatio(m_ratioSlider.GetPos());
    CDialog::OnHScroll(code, pos, bar);
}

LRESULT CAniGifDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The message carries the control's id in lParam. A finished choice goes straight into the
    // settings; other messages pass to the base class.
    if (message == CPN_SELENDOK && lParam == kColour) {
        m_strip.GetSettings().SetBgColor(m_colour.GetColour());
        RepaintAll();
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

void CAniGifDlg::OnLButtonDown(UINT flags, CPoint point) {
    // A click on bare page area takes the focus out of the number boxes, which also makes the
    // ratio box return to its formatted value.
    m_strip.SetFocus();
    CDialog::OnLButtonDown(flags, point);
}

// Sees keys before the focused control does. Returning TRUE swallows a key; leaving the switch
// passes it to the base class, so a control being typed in still receives it.
BOOL CAniGifDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(msg);
    if (m_building) return TRUE;
    const UINT key = UINT(msg->wParam);
    const bool ctrl = IsKeyHeld(VK_CONTROL);
    // Refreshes only when the selection changed, but consumes the key either way, so an arrow
    // pressed at the end of the strip does not wander off to another control.
    auto selectionMoved = [this](bool changed) {
        if (changed) {
            SyncPreviewToSelection();
            UpdateControls();
        }
        return TRUE;
    };
    // The number boxes keep their own editing keys.
    const bool typing = IsTypingFocused();
    switch (key) {
    case VK_RETURN:
    // In a dialog these keys would otherwise act as OK and Cancel and close the page.
    case VK_ESCAPE: return TRUE;
    case VK_F5: m_photoList.Refresh(ctrl); break;
    // Letter key codes equal the capital letters whatever the state of Shift or Caps Lock, so one
    // case is enough.
    case 'S':
        if (!ctrl) break;
        SaveGif();
        return TRUE;
    case VK_INSERT:
        if (typing) break;
        AddPhotoDialog(true);
        return TRUE;
    case 'V':
        if (!ctrl || typing) break;
        PasteClipboard(true);
        return TRUE;
    case 'C':
        if (!ctrl || typing) break;
        CopySelected();
        return TRUE;
    case 'A':
        if (!ctrl || typing) break;
        return selectionMoved(m_strip.SelectAll());
    case VK_DELETE:
        if (typing) break;
        if (ctrl) ClearAll();
        else DeleteSelected();
        return TRUE;
    case VK_LEFT:
    case VK_UP:
        // The ratio box and slider use the arrows themselves.
        if (IsRatioFocused()) break;
        if (ctrl) {
            m_strip.MoveSelectedLeft();
            // Moving reports no result that is looked at here, so the preview and controls are
            // refreshed in any case.
            return selectionMoved(true);
        }
        return selectionMoved(m_strip.SelectPrevious());
    case VK_RIGHT:
    case VK_DOWN:
        if (IsRatioFocused()) break;
        if (ctrl) {
            m_strip.MoveSelectedRight();
            return selectionMoved(true);
        }
        return selectionMoved(m_strip.SelectNext());
    case VK_HOME:
    case VK_END:
        if (typing) break;
        return selectionMoved(key == VK_HOME ? m_strip.SelectFirst() : m_strip.SelectLast());
    default: break;
    }
    return CDialog::PreTranslateMessage(msg);
}

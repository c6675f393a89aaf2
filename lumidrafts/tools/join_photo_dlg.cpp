/*
 * Runs the page that joins photos into one picture: it creates and places the controls and passes
 * input on to the preview, which holds the cells and settings. The thumbnail strip and the preview
 * keep parallel lists, so adding, removing and moving must reach both with the same indices. Input
 * arrives through the message handlers and OnAction, changes the preview, and UpdateControls then
 * reads the state back into the controls. Most controls live in maps by id and are reached through
 * GetControl. CreateControls has to come before SetUpControls, which fills the controls it made.
 */
#include "lumidrafts/tools/join_photo_dlg.h"

#include "lumidrafts/app/main_window.h"
#include "lumidrafts/app/photo_registries.h"
#include "lumidrafts/browser/frame_favorite.h"
#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/browser/photo_save_flow.h"
#include "lumidrafts/browser/slide_show_dlg.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/bkg_images_popup.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/frame_select_dlg.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/win_app.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

using namespace join_ids;

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
// The width and height lists are filled in this order, and OnSizeComboChange uses the selected row
// as an index here.
constexpr int kSizePresets[] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1024, 1280, 1600};
// Must stay ascending, since ZoomChoices finds the place for an extra value by binary search.
constexpr int kZoomSteps[] = {10, 20, 25, 30, 40, 50, 60, 70, 75, 80, 90, 100};
constexpr int kZoomMenuBase = 5000;
constexpr int kAddPhoto = 1, kAddClipboard = 2, kAddBlank = 3;
constexpr int kMenuCopy = 1, kMenuFullScreen = 2;

constexpr int kLabels[] = {kReferenceLabel,     kTimesLabel,      kReferenceSizeLabel, kReferenceSizeText,
                           kRatioLabel,         kCanvasSizeLabel, kCanvasSizeText,     kMarginLabel,
                           kIntervalLabel,      kRoundLabel,      kBackgroundLabel,    kCaptionHeightLabel,
                           kCaptionColourLabel, kHorizontalLabel, kVerticalLabel,      kColumnsLabel,
                           kZoomLabel,          kZoomText,        kTabBacking};
constexpr int kEdits[] = {kRatioEdit, kMarginEdit, kIntervalEdit, kRoundEdit, kCaptionHeightEdit, kCaptionText};
// The number edits with their spins and ranges.
struct SpinRow {
    int edit, spin, low, high;
};
// OnEditChange repeats these limits as clamps, so a range has to change in both places. The row
// order is also that of the values array in SetUpControls.
constexpr SpinRow kSpinRows[] = {{kMarginEdit, kMarginSpin, 0, 256},
                                 {kIntervalEdit, kIntervalSpin, -40, 256},
                                 {kRoundEdit, kRoundSpin, 0, 256},
                                 {kCaptionHeightEdit, kCaptionHeightSpin, 0, 256}};
// The position in this array is the fill mode handed to SetFillMode, so the order carries meaning.
constexpr int kFillRadios[] = {kFillStretch, kFillPaper, kFillImage, kFillImageFine};

struct IconButton {
    int id, bitmap;
    const char* tip;
};
constexpr IconButton kIconButtons[] = {{kDelete, 226, "photolist.deletetooltip"},
                                       {kClear, 159, "photolist.cleartooltip"},
                                       {kBackgroundPattern, 185, "bgpatterntooltip"},
                                       {kFullScreen, 171, "fullscreen.title"},
                                       {kFrameFavourites, 169, "frame.favoritestooltip"}};
struct CaptionButton {
    int id;
    const char* caption;
    const char* tip;
};
constexpr CaptionButton kCaptionButtons[] = {{kAdd, "photolist.add", "photolist.addtooltip"},
                                             {kSave, "save", "combine.savetooltip"},
                                             {kEdit, "combine.edit", "combine.edittooltip"},
                                             {kFrame, "frame.title", "frame.assigntooltip"},
                                             {kMenu, "menu", "menu"}};

// The leading number of a text, or fallback when it has none.
int NumberIn(const std::string& text, int fallback) {
    // Reads as far as the digits go: "120%" gives 120, while "abc" and an empty text give the
    // fallback.
    const char* start = text.c_str();
    char* end = nullptr;
    // strtol reports overflow only through errno and does not reset it, so an older error would be
    // taken for one of its own.
    errno = 0;
    const long value = std::strtol(start, &end, 10);
    if (end == start || errno != 0) return fallback;
    // Limited before the cast, because a long can hold more than an int.
    return int(std::clamp(value, -1000000L, 1000000L));
}

}  // namespace

CJoinPhotoDlg::CJoinPhotoDlg(CWnd* parent) : CDialog(IDD, parent) {}

// The strip holds a pointer to m_stripModel. Clearing it while both still exist makes the order in
// which the members are destroyed irrelevant.
CJoinPhotoDlg::~CJoinPhotoDlg() { m_strip.SetModel(nullptr); }

BOOL CJoinPhotoDlg::Create(CWnd* parent) {
    // Set before the base class creates the window, so the dialog becomes a child of the page's
    // parent rather than a window of its own.
    m_style = WS_CHILD | WS_VISIBLE;
    return CDialog::Create(IDD, parent);
}

// ---- the controls

void CJoinPhotoDlg::CreateControls() {
    // A placeholder size; LayoutControls gives each control its real place.
    const CRect none(0, 0, 10, 10);
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    COptions* options = COptions::GetInstance(true);

    m_photoList.tabName = GetTabName();
    m_photoList.pageListener = this;
    // The same three options are written back by StoreLayout.
    if (options) m_photoList.SetLayout(options->joinLeft, options->joinTop, options->joinExpandOn);
    m_photoList.Create(this);
    m_photoList.ShowWindow(SW_SHOW);

    m_strip.horizontal = true;
    m_strip.allowDrag = true;
    m_strip.Create(shown | WS_TABSTOP, none, this, kStrip);
    m_preview.Create(none, this, kPreview);
    m_layoutTabs.Create(shown | WS_TABSTOP, none, this, kLayoutTabs);

    // Indexing the map makes the entry on first use, and from then on GetControl can find the
    // control by its id.
    for (int id : kLabels) m_labels[id].Create("", shown | SS_LEFT, none, this, UINT(id));
    // These four offer fixed choices only. Width and height below get an edit field, because sizes
    // outside the presets may be typed.
    for (int id : {kReferenceCombo, kHorizontalCombo, kVerticalCombo, kColumnsCombo})
        m_combos[id].Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, none, this, UINT(id));
    for (int id : {kWidthCombo, kHeightCombo})
        m_combos[id].Create(shown | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, none, this, UINT(id));
    for (int id : kEdits) m_edits[id].Create(shown | WS_TABSTOP | WS_BORDER, none, this, UINT(id));
    for (const SpinRow& row : kSpinRows) m_spins[row.spin].Create(shown, none, this, UINT(row.spin));
    for (int id : kFillRadios) m_radios[id].Create("", shown | WS_TABSTOP | BS_AUTORADIOBUTTON, none, this, UINT(id));
    JoinRadioGroup({&m_radios[kFillStretch], &m_radios[kFillPaper], &m_radios[kFillImage], &m_radios[kFillImageFine]});
    for (int id : {kBackgroundColour, kCaptionColour})
        m_colourButtons[id].Create("", shown | WS_TABSTOP, none, this, UINT(id));
    for (const IconButton& b : kIconButtons) m_fooButtons[b.id].Create("", shown | WS_TABSTOP, none, this, UINT(b.id));
    for (const CaptionButton& b : kCaptionButtons)
        m_tavixButtons[b.id].Create("", shown | WS_TABSTOP, none, this, UINT(b.id));
    for (int id : {kSeparator1, kSeparator2}) {
        m_separators[id].Create("", shown, none, this, UINT(id));
        m_separators[id].SetBevel(true);
    }
    m_ratioSlider.Create(shown | WS_TABSTOP, none, this, kRatioSlider);
    m_zoomSlider.Create(shown | WS_TABSTOP, none, this, kZoomSlider);
}

// Returns null for an unknown id. The maps are tried in a fixed order and the first hit wins, so
// ids must be unique across all of them.
CWnd* CJoinPhotoDlg::GetControl(int id) {
    switch (id) {
    case kStrip: return &m_strip;
    case kPreview: return &m_preview;
    case kLayoutTabs: return &m_layoutTabs;
    case kRatioSlider: return &m_ratioSlider;
    case kZoomSlider: return &m_zoomSlider;
    default: break;
    }
    // Uses find instead of indexing, so that asking for an unknown id does not add an empty
    // control. The parameter is generic because each map holds another control class.
    auto find = [id](auto& map) -> CWnd* {
        auto it = map.find(id);
        return it == map.end() ? nullptr : &it->second;
    };
    for (CWnd* w : {find(m_labels), find(m_combos), find(m_edits), find(m_spins), find(m_radios), find(m_colourButtons),
                    find(m_fooButtons), find(m_tavixButtons), find(m_separators)})
        if (w != nullptr) return w;
    return nullptr;
}

// The controls are filled first, then placed, since some widths depend on their text, and only
// then enabled or disabled by state.
BOOL CJoinPhotoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetUpControls();
    LayoutControls();
    UpdateControls();
    m_preview.SetFocus();
    return TRUE;
}

// Fills the lists and shows the preview's current settings. Several lists are in the order of the
// preview's numeric settings, because a row index is passed on as the setting itself.
void CJoinPhotoDlg::SetUpControls() {
    COptions* options = COptions::GetInstance(true);
    // The model and the strip each hold a thumbnail size, and both are set to the same value.
    m_stripModel.SetThumbSize(60, 60);
    m_strip.SetThumbSize(60, 60);
    m_strip.SetModel(&m_stripModel);
    m_strip.dropListener = this;
    m_strip.listener = this;
    // The page shows its own menu when the strip reports "itemmenu".
    m_strip.contextMenuOn = false;

    // AddFromClipboard and AddBlank put photos into m_pool and hand on only their ids, so the
    // preview has to look them up in the same pool.
    m_preview.AttachPool(&m_pool);
    m_preview.SetDropListener(this);
    m_preview.SetActionListener(this);
    // A stored -1 stands for the first pattern; ChooseBackgroundPattern writes it that way.
    const int pattern = options ? options->joinBkgIndex : -1;
    m_preview.SetBackgroundPattern(pattern < 0 ? 0 : pattern);

    // The tab's index goes to SetLayoutType unchanged, so the order must be down, side, tile.
    const char* tabs[] = {"combine.down", "combine.side", "combine.tile"};
    for (int i = 0; i < 3; ++i) m_layoutTabs.InsertItem(i, LangText(tabs[i]).c_str());
    m_layoutTabs.SetCurSel(m_preview.GetLayoutType());

    // The row number is the reference mode: user size, natural size, first, biggest, smallest.
    for (const char* key :
         {"combine.refuserset", "combine.reforiginal", "combine.reffirst", "combine.refbiggest", "combine.refsmallest"})
        m_combos[kReferenceCombo].AddString(LangText(key).c_str());
    for (const char* key : {"align.left", "align.center", "align.right"})
        m_combos[kHorizontalCombo].AddString(LangText(key).c_str());
    for (const char* key : {"align.top", "align.center", "align.bottom"})
        m_combos[kVerticalCombo].AddString(LangText(key).c_str());
    // Row 0 is one column, so the selection is the column count less 1, here and in OnComboChange.
    for (int i = 1; i <= 36; ++i) m_combos[kColumnsCombo].AddString(IntToString(i).c_str());
    for (int id : {kWidthCombo, kHeightCombo})
        for (int preset : kSizePresets) m_combos[id].AddString(IntToString(preset).c_str());
    m_combos[kReferenceCombo].SetCurSel(m_preview.GetReferenceMode());
    m_combos[kHorizontalCombo].SetCurSel(m_preview.GetHorizontalAlign());
    m_combos[kVerticalCombo].SetCurSel(m_preview.GetVerticalAlign());
    m_combos[kColumnsCombo].SetCurSel(m_preview.GetColumns() - 1);
    // The space after the number does no harm when the text is read back, as NumberIn stops at the
    // first character that is no digit.
    SetText(kWidthCombo, IntToString(m_preview.GetUserWidth()) + " ");
    SetText(kHeightCombo, IntToString(m_preview.GetUserHeight()) + " ");

    for (int i = 0; i < 4; ++i) m_radios[kFillRadios[i]].SetCheck(i == m_preview.GetFillMode() ? 1 : 0);
    // In the order of kSpinRows, whose index picks the value below.
    const int values[] = {m_preview.GetMargin(), m_preview.GetInterval(), m_preview.GetRoundness(),
                          m_preview.GetCaptionHeight()};
    for (int i = 0; i < 4; ++i) {
        const SpinRow& row = kSpinRows[i];
        m_spins[row.spin].SetBuddy(&m_edits[row.edit]);
        m_spins[row.spin].SetRange32(row.low, row.high);
        m_spins[row.spin].SetPos32(values[i]);
        // Written through SetText, so the change notice is not taken for typing.
        SetText(row.edit, IntToString(values[i]));
    }
    m_colourButtons[kBackgroundColour].SetColour(m_preview.GetBackgroundColour());
    m_colourButtons[kCaptionColour].SetColour(m_preview.GetCaptionColour());
    // Narrower than what may be typed: OnEditChange accepts ratios from 1 to 1000.
    m_ratioSlider.SetRange(10, 300);
    m_ratioSlider.SetPos(m_preview.GetResizeRatio());
    m_zoomSlider.SetRange(10, 100);
    m_zoomSlider.SetPos(m_preview.GetZoom());

    for (const IconButton& b : kIconButtons) {
        FooButton& button = m_fooButtons[b.id];
        button.SetType(2);
        button.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
        button.SetToolTipText(LangText(b.tip));
        button.SetBitmap(UINT(b.bitmap), kMagenta);
    }
    for (const CaptionButton& b : kCaptionButtons) {
        SetWindowTextString(&m_tavixButtons[b.id], LangText(b.caption));
        m_tavixButtons[b.id].SetToolTipText(LangText(b.tip).c_str(), true);
    }
    const char* fills[] = {"fill.stretch", "fill.paperfull", "fill.imagefull", "fill.imagefullfine"};
    for (int i = 0; i < 4; ++i) SetWindowTextString(&m_radios[kFillRadios[i]], LangText(fills[i]));
    const struct {
        int id;
        std::string text;
    } labels[] = {
        {kReferenceLabel, LangText("combine.referencesize")},
        {kCanvasSizeLabel, LangText("combine.canvassize")},
        {kRatioLabel, LangText("combine.resizeratio")},
        {kMarginLabel, LangText("margin.outer")},
        {kIntervalLabel, LangText("combine.interval")},
        {kRoundLabel, LangText("round")},
        {kBackgroundLabel, LangText("margin.color")},
        {kCaptionHeightLabel, LangText("file.name") + " (px)"},
        {kCaptionColourLabel, LangText("file.name") + " " + LangText("color.title")},
        {kHorizontalLabel, LangText("align.horizontal")},
        {kVerticalLabel, LangText("align.vertical")},
        {kColumnsLabel, LangText("combine.column")},
        {kZoomLabel, LangText("zoom.preview")},
        {kTimesLabel, "x"},
    };
    for (const auto& l : labels) SetWindowTextString(&m_labels[l.id], l.text);
}

// Writing only a changed text leaves the cursor alone in the field being typed in. The flag lets
// OnEditChange and OnSizeComboChange ignore the notice that the write itself causes, and it works
// only for notices that arrive during the call.
void CJoinPhotoDlg::SetText(int id, const std::string& text) {
    CWnd* window = GetControl(id);
    if (window == nullptr || GetWindowString(window) == text) return;
    m_settingText = true;
    SetWindowTextString(window, text);
    m_settingText = false;
}

void CJoinPhotoDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A size of 0, as for a minimized window, would squeeze the controls for nothing.
    if (cx > 0 && cy > 0) LayoutControls();
}

namespace {

// The least height and the natural width the theme gives a control, 0 before it is made.
int ThemeHeight(CWnd* control) {
    int least = 0, natural = 0;
    if (control != nullptr && control->GetWidget() != nullptr)
        gtk_widget_get_preferred_height(control->GetWidget(), &least, &natural);
    return least;
}

int ThemeWidth(CWnd* control) {
    int least = 0, natural = 0;
    if (control != nullptr && control->GetWidget() != nullptr)
        gtk_widget_get_preferred_width(control->GetWidget(), &least, &natural);
    return natural;
}

}  // namespace

// Three columns: the photo list, the strip above the preview, and 180 pixels of settings at the
// right. With W 1000 and a list of 200, the middle runs from 204 to 815 and the settings start at
// 820. Returns early when a size message arrives before the controls are made.
void CJoinPhotoDlg::LayoutControls() {
    if (m_strip.GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    const int P = m_photoList.GetSafeHwnd() != nullptr ? m_photoList.GetPanelWidth() : 0;
    PlaceWindow(&m_photoList, 0, 0, P, H);
    const int middleLeft = P + 4;
    // In a narrow window the settings are pushed past the right edge instead of covering the photo
    // list.
    const int sideLeft = std::max(W - 180, middleLeft);
    const int middleRight = std::max(sideLeft - 5, middleLeft + 1);
    const int middleWidth = middleRight - middleLeft;
    PlaceWindow(&m_strip, middleLeft, 0, middleWidth, 90);
    // What the 90 pixels of the strip and the 22 of the zoom row leave, and at least 1.
    PlaceWindow(&m_preview, middleLeft, 90, middleWidth, std::max(H - 22 - 90, 1));

    // Centres the zoom row but never starts it left of the middle column: W 1000 and P 200 give an
    // offset of 151.
    const int zx = middleLeft + std::max(0, (W - P - 498) / 2), zy = H - 21;
    PlaceWindow(GetControl(kZoomLabel), zx, zy, 120, 20);
    PlaceWindow(&m_zoomSlider, zx + 120, zy, 90, 20);
    PlaceWindow(GetControl(kZoomText), zx + 210, zy, 40, 20);
    PlaceWindow(GetControl(kBackgroundPattern), zx + 250, zy, 20, 20);
    PlaceWindow(GetControl(kFullScreen), zx + 272, zy, 20, 20);

    const int sx = sideLeft, sw = 180 - 5;
    PlaceWindow(GetControl(kAdd), sx, 4, sw - 44, 25);
    PlaceWindow(GetControl(kDelete), sx + sw - 42, 6, 20, 20);
    PlaceWindow(GetControl(kClear), sx + sw - 20, 6, 20, 20);
    PlaceWindow(GetControl(kSave), sx, 31, sw - 44, 25);
    PlaceWindow(GetControl(kMenu), sx + sw - 42, 31, 42, 25);
    PlaceWindow(GetControl(kEdit), sx, 58, sw - 44, 25);
    const int tabTop = 94, tabHeight = std::max(H - 22 - tabTop, 40);
    PlaceWindow(&m_layoutTabs, sx, tabTop, sw, tabHeight);
    CRect page(0, 0, sw, tabHeight);
    // With FALSE, AdjustRect turns the tab control's outer rectangle into the area inside it. It
    // is computed at the origin and moved to the control's place afterwards.
    m_layoutTabs.AdjustRect(FALSE, &page);
    page.OffsetRect(sx, tabTop);
    PlaceWindow(GetControl(kTabBacking), page.left, page.top, page.Width(), page.Height());

    const int x = page.left + 4, w = page.Width() - 8;
    // A row of combo boxes is as tall as the theme draws their field.
    const int comboStep = std::max(25, ThemeHeight(GetControl(kReferenceCombo)) + 2);
    // From here y is the top of the next row; each block places its controls and then adds its own
    // height.
    int y = page.top + 4;
    PlaceWindow(GetControl(kReferenceLabel), x, y, w, 18);
    y += 19;
    // By the Win32 convention a combo box's height includes its dropped list, so the next row
    // follows after comboStep and not after 200.
    PlaceWindow(GetControl(kReferenceCombo), x, y, w, 200);
    y += comboStep;
    PlaceWindow(GetControl(kWidthCombo), x, y, (w - 14) / 2, 200);
    PlaceWindow(GetControl(kTimesLabel), x + (w - 14) / 2 + 2, y + 2, 10, 18);
    PlaceWindow(GetControl(kHeightCombo), x + (w - 14) / 2 + 14, y, (w - 14) / 2, 200);
    // Shares its place with the width and height boxes. UpdateControls shows one set or the other,
    // depending on the reference mode.
    PlaceWindow(GetControl(kReferenceSizeLabel), x, y + 2, 0, 18);
    PlaceWindow(GetControl(kReferenceSizeText), x, y + 2, w, 18);
    y += comboStep;
    PlaceWindow(GetControl(kRatioLabel), x, y, w, 18);
    y += 19;
    // The box holds "100%" and more inside the theme's padding.
    PlaceWindow(&m_ratioSlider, x, y, w - 60, 20);
    PlaceWindow(GetControl(kRatioEdit), x + w - 56, y, 56, 20);
    y += 24;
    // The caption keeps its whole text; the value follows it.
    const int caption = std::clamp(ThemeWidth(GetControl(kCanvasSizeLabel)) + 4, w / 2, w - 60);
    // With w at 160 the caption gets between 80 and 100 pixels, so at least 60 remain for the
    // value.
    PlaceWindow(GetControl(kCanvasSizeLabel), x, y, caption, 18);
    PlaceWindow(GetControl(kCanvasSizeText), x + caption, y, w - caption, 18);
    y += 21;
    PlaceWindow(GetControl(kSeparator1), x, y, w, 4);
    y += 7;
    for (const auto& row : {std::pair{kMarginLabel, kMarginEdit}, std::pair{kIntervalLabel, kIntervalEdit},
                            std::pair{kRoundLabel, kRoundEdit}}) {
        PlaceWindow(GetControl(row.first), x, y + 2, w - 62, 18);
        PlaceWindow(GetControl(row.second), x + w - 60, y, 42, 20);
        y += 23;
    }
    // Reads the edits' real positions, so it has to follow the loop that places them. The caption
    // height edit moves only further down, and its spin is therefore placed again there.
    for (const SpinRow& row : kSpinRows) {
        CRect r;
        if (CWnd* edit = GetControl(row.edit); edit != nullptr && edit->GetSafeHwnd() != nullptr) {
            // GetWindowRect answers in screen coordinates, while PlaceWindow is given positions
            // within the page.
            edit->GetWindowRect(&r);
            ScreenToClient(&r);
            PlaceWindow(GetControl(row.spin), r.right, r.top, 16, r.Height());
        }
    }
    // The frame button shows its caption: the label gives it the room.
    PlaceWindow(GetControl(kBackgroundLabel), x, y + 2, w - 120, 18);
    PlaceWindow(GetControl(kBackgroundColour), x + w - 118, y, 40, 20);
    PlaceWindow(GetControl(kFrame), x + w - 76, y - 1, 54, 22);
    PlaceWindow(GetControl(kFrameFavourites), x + w - 20, y, 20, 20);
    y += 24;
    PlaceWindow(GetControl(kCaptionHeightLabel), x, y + 2, w - 62, 18);
    PlaceWindow(GetControl(kCaptionHeightEdit), x + w - 60, y, 42, 20);
    PlaceWindow(GetControl(kCaptionHeightSpin), x + w - 18, y, 16, 20);
    y += 23;
    PlaceWindow(GetControl(kCaptionColourLabel), x, y + 2, w - 44, 18);
    PlaceWindow(GetControl(kCaptionColour), x + w - 40, y, 40, 20);
    y += 23;
    PlaceWindow(GetControl(kCaptionText), x, y, w, 20);
    y += 25;
    PlaceWindow(GetControl(kSeparator2), x, y, w, 4);
    y += 7;
    for (int id : kFillRadios) {
        PlaceWindow(GetControl(id), x, y, w, 19);
        y += 20;
    }
    y += 3;
    for (const auto& row : {std::pair{kHorizontalLabel, kHorizontalCombo}, std::pair{kVerticalLabel, kVerticalCombo},
                            std::pair{kColumnsLabel, kColumnsCombo}}) {
        PlaceWindow(GetControl(row.first), x, y + 2, w / 2, 18);
        // Subtracting the half, instead of halving twice, gives the pixel of an odd width to the
        // box.
        PlaceWindow(GetControl(row.second), x + w / 2, y, w - w / 2, 200);
        y += comboStep;
    }
}

// Brings states and texts in line with the preview and the strip. It changes no setting, and its
// writes go through SetText, so it can follow any change without starting another.
void CJoinPhotoDlg::UpdateControls() {
    if (m_strip.GetSafeHwnd() == nullptr) return;
    const bool usable = m_preview.IsUsable();
    const int type = m_preview.GetLayoutType(), mode = m_preview.GetReferenceMode();
    const bool userSize = mode == CPhotoJoinCtrl::kUserSize, natural = mode == CPhotoJoinCtrl::kNaturalSize;
    const bool tile = type == CPhotoJoinCtrl::kTile;
    const int selected = m_strip.GetSelectedCount();

    EnableMadeWindow(GetControl(kDelete), selected > 0);
    EnableMadeWindow(GetControl(kClear), m_strip.HasItems());
    for (int id : {kSave,
                   kEdit,
                   kFullScreen,
                   kCanvasSizeLabel,
                   kCanvasSizeText,
                   kReferenceCombo,
                   kMarginLabel,
                   kMarginEdit,
                   kMarginSpin,
                   kIntervalLabel,
                   kIntervalEdit,
                   kIntervalSpin,
                   kRoundLabel,
                   kRoundEdit,
                   kRoundSpin,
                   kBackgroundLabel,
                   kBackgroundColour,
                   kFrame,
                   kFrameFavourites,
                   kCaptionHeightLabel,
                   kCaptionHeightEdit,
                   kCaptionHeightSpin})
        EnableMadeWindow(GetControl(id), usable);
    EnableMadeWindow(GetControl(kTimesLabel), usable && userSize && tile);
    // Follows the layout functions: LayoutDown reads only the user's width, LayoutSide only the
    // height, and LayoutTile both.
    EnableMadeWindow(GetControl(kWidthCombo), usable && userSize && (type == CPhotoJoinCtrl::kDown || tile));
    EnableMadeWindow(GetControl(kHeightCombo), usable && userSize && (type == CPhotoJoinCtrl::kSide || tile));
    // The typed size and the computed reference size occupy the same row, so exactly one of them
    // is visible.
    for (int id : {kTimesLabel, kWidthCombo, kHeightCombo}) ShowMadeWindow(GetControl(id), userSize);
    for (int id : {kReferenceSizeLabel, kReferenceSizeText}) ShowMadeWindow(GetControl(id), !userSize);
    // With a user size the typed numbers set the reference, so scaling the photos beforehand would
    // not change it.
    for (int id : {kRatioLabel, kRatioSlider, kRatioEdit}) EnableMadeWindow(GetControl(id), usable && !userSize);
    // The same condition as in RenderCell: only tiles of a shared size are fitted into their
    // cells.
    for (int id : kFillRadios) EnableMadeWindow(GetControl(id), usable && tile && !natural);
    // Fill mode 0 stretches the photo over the whole cell and leaves nothing to align. Natural
    // size ignores the fill mode but has free room around smaller photos.
    const bool tileAligned = tile && (natural || m_preview.GetFillMode() != 0);
    // In a column only natural sizes leave widths that differ, so only then can a photo move
    // sideways. The vertical pair below follows the same rule for a row.
    EnableMadeWindow(GetControl(kHorizontalLabel),
                     usable && ((type == CPhotoJoinCtrl::kDown && natural) || tileAligned));
    EnableMadeWindow(GetControl(kHorizontalCombo),
                     usable && ((type == CPhotoJoinCtrl::kDown && natural) || tileAligned));
    EnableMadeWindow(GetControl(kVerticalLabel), usable && ((type == CPhotoJoinCtrl::kSide && natural) || tileAligned));
    EnableMadeWindow(GetControl(kVerticalCombo), usable && ((type == CPhotoJoinCtrl::kSide && natural) || tileAligned));
    const bool captions = usable && m_preview.GetCaptionHeight() >= 1;
    EnableMadeWindow(GetControl(kCaptionColourLabel), captions);
    EnableMadeWindow(GetControl(kCaptionColour), captions);
    EnableMadeWindow(GetControl(kCaptionText), captions && selected > 0);
    // Shows the name of the first selected cell; strip and preview indices are the same.
    SetText(kCaptionText, selected > 0 ? m_preview.GetCellName(m_strip.GetFirstSelected()) : std::string());
    EnableMadeWindow(GetControl(kColumnsLabel), usable && tile);
    EnableMadeWindow(GetControl(kColumnsCombo), usable && tile);

    std::string reference;
    if (usable) {
        const int rw = m_preview.GetReferenceWidth(), rh = m_preview.GetReferenceHeight();
        // The layouts leave a 0 for the side that the cells do not share: a width of 0 means a
        // row, a height of 0 a column, and two values a tile.
        if (rw == 0) reference = LangText("height") + FormatString(" %d", rh);
        else if (rh != 0) reference = LangText("cell") + FormatString(" %d x %d", rw, rh);
        else reference = LangText("width") + FormatString(" %d", rw);
    }
    SetText(kReferenceSizeText, reference);
    // While the user types a ratio the text is left alone, or "12" would turn into "12%" between
    // two keys. OnCommand writes the full form when the focus leaves.
    if (CWnd::GetFocus() != GetControl(kRatioEdit))
        SetText(kRatioEdit, FormatString("%d%%", m_preview.GetResizeRatio()));
    SetText(kCanvasSizeText, FormatString("%d x %d", m_preview.GetTotalWidth(), m_preview.GetTotalHeight()));
    SetText(kZoomText, FormatString("%d %%", m_preview.GetZoom()));
}

bool CJoinPhotoDlg::IsEditFocused() const {
    CWnd* focus = CWnd::GetFocus();
    for (int id : {kMarginEdit, kIntervalEdit, kRoundEdit, kCaptionHeightEdit, kCaptionText}) {
        // Indexing would add missing entries and is not possible in a const method.
        auto it = m_edits.find(id);
        if (it != m_edits.end() && focus == &it->second) return true;
    }
    return false;
}

// ---- the page

void CJoinPhotoDlg::OnTabShow() {
    m_photoList.OpenStartFolder();
    UpdateControls();
    m_strip.SetFocus();
}

void CJoinPhotoDlg::OnDropFiles(CWnd*, const std::vector<std::string>& paths) {
    AddPhotos(paths);
    UpdateControls();
}

// GetLayout writes straight into the option fields.
void CJoinPhotoDlg::StoreLayout() {
    if (COptions* options = COptions::GetInstance(true))
        m_photoList.GetLayout(options->joinLeft, options->joinTop, options->joinExpandOn);
}

// The sender is told apart by its address. What comes from neither the list, the strip nor the
// preview is tested for the frame dialog's event.
void CJoinPhotoDlg::OnAction(CWnd* source, const std::string& event, const std::string& argument) {
    if (source == &m_photoList) {
        // These events can change the panel's width, and with it the position of everything beside
        // it. "splitterV" only has its new position stored.
        if (event == "shrink" || event == "expand" || event == "splitter") {
            LayoutControls();
            UpdateControls();
            StoreLayout();
        } else if (event == "splitterV") {
            StoreLayout();
        }
        return;
    }
    if (source == &m_strip) {
        if (event == "selchange") {
            m_edits[kCaptionText].SetFocus();
            UpdateControls();
        } else if (event == "selmove") {
            // The strip supplies the old positions and the drop index, and the preview repeats the
            // move. Without this the thumbnails and the cells would fall out of step.
            std::vector<int> moved;
            m_strip.GetMovedFrom(moved);
            m_preview.MoveTo(moved, m_strip.GetLastDropIndex());
            UpdateControls();
        } else if (event == "itemmenu") {
            ShowItemMenu();
        }
        return;
    }
    if (source == &m_preview) {
        // An argument without a number becomes -1 and is dropped by the range check, as is an
        // index beyond the last cell.
        const int index = NumberIn(argument, -1);
        if (index < 0 || index >= m_preview.GetCellCount()) return;
        if (event == "select") {
            m_strip.SelectOnly(index);
            m_strip.EnsureVisible(index, true);
            m_stripModel.RedrawItems(index, 1);
            m_edits[kCaptionText].SetFocus();
            UpdateControls();
        } else if (event == "itemmenu") {
            // A menu on an unselected cell selects that cell first. On a selected one the whole
            // selection stays, so the command acts on all of it.
            if (!m_strip.IsSelected(index)) {
                m_strip.SelectOnly(index);
                UpdateControls();
            }
            ShowItemMenu();
        }
        return;
    }
    // Sent while the frame dialog is open and shown at once on the cells ChooseFrame has noted.
    // Outside that dialog m_frameCells is empty.
    if (event == "frameChange") {
        CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
        CPhotoFrame* frame = frames != nullptr ? frames->GetFrame(NumberIn(argument, 0)) : nullptr;
        GiveFrame(m_frameCells, frame);
    }
}

// ---- adding and removing photos

void CJoinPhotoDlg::AddStripEntries(int first) {
    // The cells from first onwards get a thumbnail each and become the new selection, so commands
    // that follow act on what was just added.
    m_strip.ClearSelection();
    for (int i = first; i < m_preview.GetCellCount(); ++i) {
        BitmapEx* image = m_preview.GetCellImage(i);
        BitmapEx copy;
        // The model is given a copy and not the cell's own bitmap. A cell without an image still
        // gets an entry, because a skipped one would shift all later indices.
        if (image != nullptr) copy = *image;
        m_stripModel.AddFile(m_preview.GetCellName(i), image != nullptr ? &copy : nullptr, false);
        m_strip.AddToSelection(m_stripModel.GetCount() - 1);
    }
    m_strip.Invalidate();
    if (m_stripModel.GetCount() > 0) m_strip.EnsureVisible(m_stripModel.GetCount() - 1, true);
}

void CJoinPhotoDlg::AddPhotos(const std::vector<std::string>& paths) {
    CWaitCursor wait;
    // Taken before AddFiles, as the old count is the index of the first new cell.
    const int before = m_preview.GetCellCount();
    if (m_preview.AddFiles(paths) > 0) AddStripEntries(before);
    UpdateControls();
}

void CJoinPhotoDlg::AddPhotoDialog() {
    COptions* options = COptions::GetInstance(true);
    // The option chooses between two ways of adding photos. The standard one starts in the page's
    // default folder, and only the other one remembers its folder in joinPath.
    const bool standard = options && options->photoAddMsDefaultOn;
    CPhotoAddDlg dialog(standard ? GetDefaultFolder() : (options ? options->joinPath : std::string()), standard, this);
    if (dialog.DoModal() != IDOK) return;
    if (options && !standard) options->joinPath = dialog.GetFolder();
    AddPhotos(dialog.GetResults());
}

void CJoinPhotoDlg::AddFromClipboard() {
    CWaitCursor wait;
    CPhotoPool::CPhoto* photo = m_pool.AddFromClipboard();
    if (photo == nullptr || photo->GetImage() == nullptr || !photo->GetImage()->IsValid()) return;
    // The picture already lies in the pool, so its id travels the same way as a file path.
    AddPhotos({photo->GetId()});
}

void CJoinPhotoDlg::AddBlank() {
    // A white, fully opaque square of 300 pixels.
    CPhotoPool::CPhoto* photo = m_pool.AddBlank(300, 300, 0xFFFFFFFF);
    if (photo == nullptr || photo->GetImage() == nullptr || !photo->GetImage()->IsValid()) return;
    AddPhotos({photo->GetId()});
}

// In ascending order, which callers rely on when they take front() as the first selected cell and
// back() as the last.
std::vector<int> CJoinPhotoDlg::SelectedCells() const {
    std::vector<int> cells;
    m_strip.GetSelectionSorted(cells);
    return cells;
}

std::vector<int> CJoinPhotoDlg::AllCells() const {
    std::vector<int> cells(size_t(m_preview.GetCellCount()));
    for (int i = 0; i < int(cells.size()); ++i) cells[size_t(i)] = i;
    return cells;
}

// The indices are fetched before the selection is cleared, and both lists then remove the same
// ones.
void CJoinPhotoDlg::DeleteSelected() {
    std::vector<int> cells = SelectedCells();
    if (cells.empty()) return;
    m_strip.ClearSelection();
    m_stripModel.RemoveItems(cells);
    m_preview.Remove(cells);
    UpdateControls();
}

// Only a plain yes clears; no and cancel both leave everything as it is. The result tells whether
// the photos are gone.
bool CJoinPhotoDlg::ClearAll() {
    if (!m_strip.HasItems()) return false;
    if (AfxMessageBox(LangText("photolist.queryclear"), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return false;
    m_strip.ClearSelection();
    m_stripModel.Clear();
    m_preview.Clear();
    UpdateControls();
    return true;
}

// Moves the selection one place towards the start, and does nothing when its first cell is already
// there. The strip goes first and may refuse. The preview needs the positions from before: for
// cells 2 and 3 the strip's selection is 1 and 2 by then.
void CJoinPhotoDlg::MoveForward() {
    std::vector<int> before = SelectedCells();
    if (before.empty() || before.front() <= 0 || !m_strip.MoveSelectionUp()) return;
    m_preview.MoveForward(before);
    UpdateControls();
}

void CJoinPhotoDlg::MoveBackward() {
    std::vector<int> before = SelectedCells();
    // The mirror of MoveForward, so the last selected cell is the one that must not be at the end.
    if (before.empty() || before.back() >= m_preview.GetCellCount() - 1 || !m_strip.MoveSelectionDown()) return;
    m_preview.MoveBackward(before);
    UpdateControls();
}

// ---- output

std::string CJoinPhotoDlg::GetDefaultFolder() const {
    // The first cell whose id contains a folder decides. Without one, as with clipboard pictures
    // alone, the folder open in the photo list is used.
    for (int i = 0; i < m_preview.GetCellCount(); ++i) {
        const std::string folder = GetFileFolder(m_preview.GetCellPhotoId(i));
        if (!folder.empty()) return folder;
    }
    return m_photoList.GetCurrentFolder();
}

std::string CJoinPhotoDlg::ProposedSaveName() const {
    std::string title = m_stripModel.GetCount() > 0 ? GetFileTitle(m_stripModel.GetFilePath(0)) : std::string();
    // Names of clipboard pictures begin with "clipboard:", and Windows does not allow a colon in a
    // file name.
    title.erase(std::remove(title.begin(), title.end(), ':'), title.end());
    const char* suffix = m_preview.GetLayoutType() == CPhotoJoinCtrl::kSide   ? "-horz.jpg"
                         : m_preview.GetLayoutType() == CPhotoJoinCtrl::kTile ? "-tile.jpg"
                                                                              : "-vert.jpg";
    return JoinPath(GetDefaultFolder(), title + suffix);
}

// Renders the picture for the save dialog, which may change the path, and then lets the preview
// write the file. A failed rendering or a cancelled dialog ends it without a message.
void CJoinPhotoDlg::SavePicture() {
    if (!m_preview.IsUsable() || !m_strip.HasItems()) return;
    std::string path = ProposedSaveName();
    BitmapEx picture;
    if (!m_preview.RenderToImage(picture)) return;
    if (!AskSavePath(path, picture.GetGdiplusBitmap(true), nullptr)) return;
    COptions* options = COptions::GetInstance(true);
    // Read after the dialog has closed, so the quality is the option's value at that moment.
    if (ImageFilterIndexForExt(GetFileExt(path)) == 1 && options) m_preview.SetJpegQuality(options->jpegQuality);
    bool saved = false;
    int error = 0;
    {
        // The block ends the wait cursor before a message box can appear.
        CWaitCursor wait;
        // Cleared so that an older error is not reported as the reason, and read right after
        // saving, before another call can overwrite it.
        errno = 0;
        saved = m_preview.SaveToFile(path);
        error = errno;
    }
    // The user learns why a picture could not be written.
    if (!saved) AfxMessageBox(DescribeSaveFailure(path, error), MB_OK | MB_ICONWARNING);
    UpdateControls();
    m_preview.SetFocus();
}

void CJoinPhotoDlg::EditPicture() {
    BitmapExEditorInterface* editor = GetBitmapExEditor();
    if (!m_preview.IsUsable() || editor == nullptr) return;
    BitmapEx picture;
    if (m_preview.RenderToImage(picture)) editor->OpenImage(picture, std::string());
}

void CJoinPhotoDlg::ShowFullScreen() {
    BitmapEx picture;
    // Needs no test of its own, since a picture that cannot be rendered opens no window.
    if (m_preview.RenderToImage(picture)) ShowFullScreenPreview(picture);
}

void CJoinPhotoDlg::CopyPicture() {
    // The -1 asks for the joined picture; RunItemCommand passes a cell's index to copy a single
    // photo.
    if (m_preview.IsUsable()) m_preview.CopyToClipboard(-1);
}

// ---- menus

void CJoinPhotoDlg::ShowAddMenu() {
    CPopupMenu menu;
    menu.AppendItem(kAddPhoto, LangText("photolist.addphoto") + "\tInsert");
    // Greyed out unless the clipboard holds a bitmap.
    menu.AppendItem(kAddClipboard, LangText("photolist.addclipboard") + "\tCtrl-V",
                    IsClipboardFormatAvailable(CF_BITMAP) != FALSE);
    menu.AppendItem(kAddBlank, LangText("photolist.addblank"));
    switch (menu.TrackAtWindow(GetControl(kAdd), this, true)) {
    case kAddPhoto: AddPhotoDialog(); break;
    case kAddClipboard: AddFromClipboard(); break;
    case kAddBlank: AddBlank(); break;
    default: break;
    }
    UpdateControls();
}

void CJoinPhotoDlg::ShowMenu() {
    const bool usable = m_preview.IsUsable();
    CPopupMenu menu;
    menu.AppendItem(kMenuCopy, LangText("copytoclipboard") + "\tCtrl-C", usable);
    menu.AppendItem(kMenuFullScreen, LangText("fullscreen.title"), usable);
    const int chosen = menu.TrackAtWindow(GetControl(kMenu), this, true);
    if (chosen == kMenuCopy) CopyPicture();
    else if (chosen == kMenuFullScreen) ShowFullScreen();
}

// Adds a zoom that is not among the steps at its sorted place, so the menu can tick it: 45 goes
// between 40 and 50.
std::vector<int> CJoinPhotoDlg::ZoomChoices(int current) {
    std::vector<int> choices(std::begin(kZoomSteps), std::end(kZoomSteps));
    if (std::find(choices.begin(), choices.end(), current) == choices.end())
        choices.insert(std::upper_bound(choices.begin(), choices.end(), current), current);
    return choices;
}

void CJoinPhotoDlg::ShowZoomMenu() {
    const std::vector<int> choices = ZoomChoices(m_preview.GetZoom());
    CPopupMenu menu;
    for (int i = 0; i < int(choices.size()); ++i)
        menu.AppendItem(kZoomMenuBase + i, FormatString("%d%%", choices[size_t(i)]), true,
                        choices[size_t(i)] == m_preview.GetZoom());
    // Subtracting the base gives the index in choices. Any other result, such as a closed menu's,
    // fails the range check and keeps the zoom.
    const int chosen = menu.TrackAtWindow(GetControl(kZoomText), this, true) - kZoomMenuBase;
    if (chosen < 0 || chosen >= int(choices.size())) return;
    m_preview.SetZoom(choices[size_t(chosen)]);
    // The slider takes the value back from the preview, so it shows the zoom really in use.
    m_zoomSlider.SetPos(m_preview.GetZoom());
    UpdateControls();
}

void CJoinPhotoDlg::ChooseBackgroundPattern(int index) {
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    if (patterns == nullptr || index < 0 || index >= patterns->GetCount()) return;
    m_preview.SetBackgroundPattern(index);
    // Pattern 0 is stored as -1, which SetUpControls turns back into 0.
    if (COptions* options = COptions::GetInstance(true)) options->joinBkgIndex = index == 0 ? -1 : index;
}

void CJoinPhotoDlg::ShowItemMenu() {
    const std::vector<int> cells = SelectedCells();
    // Tested ahead of front() and back() below, which must not be called on an empty list.
    const bool any = !cells.empty();
    CPopupMenu menu;
    menu.AppendItem(kItemDelete, LangText("photolist.delete") + "\tDel", any);
    menu.AppendItem(kItemForward, LangText("photolist.forward") + "\tCtrl-Left", any && cells.front() > 0);
    menu.AppendItem(kItemBackward, LangText("photolist.backward") + "\tCtrl-Right",
                    any && cells.back() < m_preview.GetCellCount() - 1);
    menu.AppendItem(kItemCopy, LangText("copyselectedtoclipboard"), any);
    menu.AppendSeparator();
    menu.AppendItem(kItemFrame, LangText("frame.assign"), any);
    menu.BeginSubMenu(LangText("frame.favorites"));
    // The first frame found in the selection decides which favourite is ticked.
    CPhotoFrame* current = any ? m_preview.GetFirstFrame(cells) : nullptr;
    std::vector<std::string> favourites;
    if (CFrameFavorite* favorite = CFrameFavorite::GetInstance(true)) favorite->GetFavorites(favourites);
    // The favourites take the ids right after this one, the third being kFavouriteEmpty + 3, so
    // that range must stay free of other commands.
    menu.AppendItem(kFavouriteEmpty, LangText("frame.empty"), true, current == nullptr);
    for (int i = 0; i < int(favourites.size()); ++i)
        menu.AppendItem(kFavouriteEmpty + 1 + i, favourites[size_t(i)], true,
                        current != nullptr && current->GetIniName() == favourites[size_t(i)]);
    menu.EndSubMenu();
    // The picture edits work on one cell at a time; RunItemCommand makes the same test.
    if (cells.size() == 1) {
        menu.AppendSeparator();
        menu.AppendItem(kItemRestore, LangText("filter.restore"), m_preview.HasEditedCopy(cells.front()));
        menu.AppendItem(kItemRotateRight, LangText("rotate.right"));
        menu.AppendItem(kItemRotateLeft, LangText("rotate.left"));
        menu.AppendItem(kItemGrayscale, LangText("filter.grayscale"));
        menu.AppendItem(kItemSepia, LangText("filter.sepia"));
        menu.AppendItem(kItemNegative, LangText("filter.negative"));
        menu.AppendItem(kItemBrighten, LangText("filter.brighten"));
        menu.AppendItem(kItemDeepen, LangText("filter.deepen"));
        menu.AppendItem(kItemDarken, LangText("filter.darken"));
    }
    const int chosen = menu.TrackAtCursor(this, true);
    // Favourites are handled here because their number varies; the fixed commands go on to
    // RunItemCommand.
    if (chosen >= kFavouriteEmpty && chosen <= kFavouriteEmpty + int(favourites.size())) {
        CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
        // Stays null for the empty entry, which takes the frame away from the selected cells.
        CPhotoFrame* frame = nullptr;
        if (chosen > kFavouriteEmpty && frames != nullptr)
            frame = frames->GetFrame(frames->FindFrame(favourites[size_t(chosen - kFavouriteEmpty - 1)]));
        GiveFrame(cells, frame);
        UpdateControls();
        return;
    }
    RunItemCommand(chosen);
}

// Picture edits are looked up in the table, which supplies the action name for ApplyToCell; the
// remaining commands run through the switch. Any command without a selection is ignored.
void CJoinPhotoDlg::RunItemCommand(int command) {
    const std::vector<int> cells = SelectedCells();
    if (cells.empty()) return;
    static const struct {
        int command;
        const char* action;
    } edits[] = {{kItemRestore, "back"},        {kItemRotateRight, "rotate90"}, {kItemRotateLeft, "rotate270"},
                 {kItemGrayscale, "grayscale"}, {kItemSepia, "sepia"},          {kItemNegative, "negative"},
                 {kItemBrighten, "screen"},     {kItemDeepen, "overlay"},       {kItemDarken, "multiply"}};
    for (const auto& e : edits) {
        if (e.command != command) continue;
        if (cells.size() != 1) return;
        m_preview.ApplyToCell(cells.front(), e.action);
        if (BitmapEx* image = m_preview.GetCellImage(cells.front())) {
            // The strip's model has an image of its own, so the edited one must be handed over or
            // the thumbnail would show the old picture.
            BitmapEx copy(*image);
            m_stripModel.SetItemImage(cells.front(), &copy, true);
        }
        UpdateControls();
        return;
    }
    switch (command) {
    case kItemDelete: DeleteSelected(); break;
    case kItemForward: MoveForward(); break;
    case kItemBackward: MoveBackward(); break;
    case kItemCopy: m_preview.CopyToClipboard(cells.front()); break;
    case kItemFrame: ChooseFrame(cells); break;
    default: break;
    }
}

void CJoinPhotoDlg::GiveFrame(const std::vector<int>& cells, CPhotoFrame* frame) { m_preview.SetFrame(cells, frame); }

// The cells are noted and their frames saved before the dialog opens, because its "frameChange"
// events already alter them. OK sets the final choice, and anything else restores the saved
// frames. Clearing m_frameCells at the end keeps a late event from touching them.
bool CJoinPhotoDlg::ChooseFrame(const std::vector<int>& cells) {
    if (cells.empty()) return false;
    m_frameCells = cells;
    m_preview.SaveFrames();
    CFrameSelectDlg dialog(m_preview.GetFirstFrame(cells), this);
    dialog.m_listener = this;
    const bool chosen = dialog.DoModal() == IDOK;
    if (chosen) GiveFrame(cells, dialog.GetSelectedFrame());
    else m_preview.RestoreFrames();
    m_frameCells.clear();
    UpdateControls();
    return chosen;
}

// Works on all cells, whereas the favourites in the item menu reach only the selected ones.
void CJoinPhotoDlg::OnFrameFavourites() {
    const std::vector<int> cells = AllCells();
    CFrameFavorite* favorite = CFrameFavorite::GetInstance(true);
    if (favorite == nullptr || cells.empty()) return;
    CPhotoFrame* current = m_preview.GetFirstFrame(cells);
    const std::string name = favorite->ShowMenu(this, current != nullptr ? current->GetIniName() : "empty");
    // An empty name means that nothing was picked, so the frames stay.
    if (name.empty()) return;
    CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
    GiveFrame(cells, frames != nullptr ? frames->GetFrame(frames->FindFrame(name)) : nullptr);
    UpdateControls();
}

// ---- input

void CJoinPhotoDlg::OnEditChange(int id) {
    // Without this, text written by SetText would come back as input and set the values again.
    if (m_settingText) return;
    const std::string text = GetWindowString(GetControl(id));
    switch (id) {
    // A field without a number counts as 0, so emptying it removes the margin, and 300 gives 256.
    case kMarginEdit: m_preview.SetMargin(std::clamp(NumberIn(text, 0), 0, 256)); break;
    case kIntervalEdit: m_preview.SetInterval(std::clamp(NumberIn(text, 0), -40, 256)); break;
    case kRoundEdit: m_preview.SetRoundness(std::clamp(NumberIn(text, 0), 0, 256)); break;
    case kCaptionHeightEdit: m_preview.SetCaptionHeight(std::clamp(NumberIn(text, 0), 0, 256)); break;
    case kCaptionText: {
        const int first = m_strip.GetFirstSelected();
        if (first >= 0) m_preview.SetCellName(first, text);
        // No refresh is needed: the name came from this very field.
        return;
    }
    case kRatioEdit: {
        const int ratio = NumberIn(text, -1);
        // An empty or half-typed ratio keeps the last good one: "0" is ignored, "1000%" is
        // accepted.
        if (ratio < 1 || ratio > 1000) return;
        m_preview.SetResizeRatio(ratio);
        m_ratioSlider.SetPos(ratio);
        break;
    }
    default: return;
    }
    UpdateControls();
}

// Serves typing and picking from the list. A picked value is taken from the presets because in
// Win32 the edit field still shows the old text when the selection notice arrives.
void CJoinPhotoDlg::OnSizeComboChange(int id, bool typed) {
    if (m_preview.GetReferenceMode() != CPhotoJoinCtrl::kUserSize) return;
    CComboBox& combo = m_combos[id];
    CComboBox& other = m_combos[id == kWidthCombo ? kHeightCombo : kWidthCombo];
    int value = 0;
    if (typed) {
        if (m_settingText) return;
        value = NumberIn(GetWindowString(&combo), 0);
        const int current = id == kWidthCombo ? m_preview.GetUserWidth() : m_preview.GetUserHeight();
        // The same number typed in another form, such as with a space after it, changes nothing.
        if (value == current) return;
    } else {
        const int selection = combo.GetCurSel();
        if (selection < 0 || selection >= int(std::size(kSizePresets))) return;
        value = kSizePresets[selection];
    }
    // The other side is read from its own box, with the stored size as fallback, since SetUserSize
    // always takes both.
    const int otherValue =
        NumberIn(GetWindowString(&other), id == kWidthCombo ? m_preview.GetUserHeight() : m_preview.GetUserWidth());
    if (id == kWidthCombo) m_preview.SetUserSize(std::max(1, value), std::max(1, otherValue));
    else m_preview.SetUserSize(std::max(1, otherValue), std::max(1, value));
    UpdateControls();
}

void CJoinPhotoDlg::OnComboChange(int id) {
    const int selection = m_combos[id].GetCurSel();
    if (selection < 0) return;
    switch (id) {
    case kReferenceCombo:
        m_preview.SetReferenceMode(selection);
        if (selection == CPhotoJoinCtrl::kUserSize) {
            // Selects the whole text, so the first key replaces the old size.
            m_combos[kWidthCombo].SetEditSel(0, -1);
            m_combos[kHeightCombo].SetEditSel(0, -1);
        }
        break;
    case kHorizontalCombo: m_preview.SetHorizontalAlign(selection); break;
    case kVerticalCombo: m_preview.SetVerticalAlign(selection); break;
    case kColumnsCombo: m_preview.SetColumns(selection + 1); break;
    case kWidthCombo:
    // Returns at once because OnSizeComboChange refreshes the controls itself.
    case kHeightCombo: OnSizeComboChange(id, false); return;
    default: return;
    }
    UpdateControls();
}

// In a Win32 command message the low word is the control's id and the high word the notice.
// Handled ones return TRUE; the rest goes to the base class.
BOOL CJoinPhotoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == EN_CHANGE) {
        OnEditChange(id);
        return TRUE;
    }
    // Replaces what was typed with the ratio in force, including the percent sign that
    // UpdateControls holds back while the field has the focus.
    if (code == EN_KILLFOCUS && id == kRatioEdit) {
        SetText(kRatioEdit, FormatString("%d%%", m_preview.GetResizeRatio()));
        return TRUE;
    }
    if (code == CBN_SELCHANGE) {
        OnComboChange(id);
        return TRUE;
    }
    if (code == CBN_EDITCHANGE && (id == kWidthCombo || id == kHeightCombo)) {
        OnSizeComboChange(id, true);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        // The radio buttons come first, because their index is the mode and they need no case of
        // their own.
        for (int i = 0; i < 4; ++i)
            if (id == kFillRadios[i]) {
                m_preview.SetFillMode(i);
                UpdateControls();
                return TRUE;
            }
        switch (id) {
        case kAdd: ShowAddMenu(); return TRUE;
        case kDelete: DeleteSelected(); return TRUE;
        case kClear: ClearAll(); return TRUE;
        case kSave: SavePicture(); return TRUE;
        case kMenu: ShowMenu(); return TRUE;
        case kEdit: EditPicture(); return TRUE;
        case kFullScreen: ShowFullScreen(); return TRUE;
        // The button gives a frame to all cells; the item menu does so for the selection.
        case kFrame: ChooseFrame(AllCells()); return TRUE;
        case kFrameFavourites: OnFrameFavourites(); return TRUE;
        // The zoom value is a label that also answers clicks with a menu.
        case kZoomText: ShowZoomMenu(); return TRUE;
        case kBackgroundPattern: {
            CBkgImagesPopupMenu menu(m_preview.GetBackgroundPattern());
            const int chosen = menu.TrackAtWindow(GetControl(kBackgroundPattern), this, true);
            // Only ids in the pattern range count, so a colour entry or a closed menu leaves the
            // background as it is.
            if (chosen >= CBkgImagesPopupMenu::kPatternCommand && chosen < CBkgImagesPopupMenu::kColorCommand)
                ChooseBackgroundPattern(chosen - CBkgImagesPopupMenu::kPatternCommand);
            return TRUE;
        }
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CJoinPhotoDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == UINT_PTR(kLayoutTabs) && header->code == TCN_SELCHANGE) {
        m_preview.SetLayoutType(m_layoutTabs.GetCurSel());
        UpdateControls();
        return TRUE;
    }
    // Marks the end of a slider drag. The notice carries no position, so it is read from the
    // slider.
    if (header != nullptr && header->code == NM_RELEASEDCAPTURE &&
        (header->idFrom == UINT_PTR(kRatioSlider) || header->idFrom == UINT_PTR(kZoomSlider))) {
        if (header->idFrom == UINT_PTR(kRatioSlider)) m_preview.SetResizeRatio(m_ratioSlider.GetPos());
        else m_preview.SetZoom(m_zoomSlider.GetPos());
        UpdateControls();
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// The focus tells which slider is meant, and the value comes from the slider itself; code, pos and
// bar only go on to the base class.
void CJoinPhotoDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // Keyboard moves of a focused slider act at once; drags act on release.
    if (CWnd::GetFocus() == &m_ratioSlider) m_preview.SetResizeRatio(m_ratioSlider.GetPos());
    else if (CWnd::GetFocus() == &m_zoomSlider) m_preview.SetZoom(m_zoomSlider.GetPos());
    UpdateControls();
    CDialog::OnHScroll(code, pos, bar);
}

LRESULT CJoinPhotoDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The colour buttons report a finished choice with their id in lParam. The setters store the
    // colour and repaint.
    if (message == CPN_SELENDOK) {
        if (lParam == kBackgroundColour) m_preview.SetBackgroundColour(m_colourButtons[kBackgroundColour].GetColour());
        else if (lParam == kCaptionColour) m_preview.SetCaptionColour(m_colourButtons[kCaptionColour].GetColour());
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

void CJoinPhotoDlg::OnLButtonDown(UINT flags, CPoint point) {
    // A click on the bare page takes the focus out of an edit, which lets the ratio field restore
    // its text.
    SetFocus();
    CDialog::OnLButtonDown(flags, point);
}

// Sees each key before the focused control does. Returning TRUE withholds the key, while break
// lets the base class pass it on.
BOOL CJoinPhotoDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message != WM_KEYDOWN) return CDialog::PreTranslateMessage(msg);
    const UINT key = UINT(msg->wParam);
    const bool ctrl = IsKeyHeld(VK_CONTROL);
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        // Plain arrows stay with the focused control and move a cursor, selection or slider there.
        if (!ctrl) break;
        MoveForward();
        // The strip gets the focus so that the moved selection can be followed with further keys.
        m_strip.SetFocus();
        return TRUE;
    case VK_RIGHT:
    case VK_DOWN:
        if (!ctrl) break;
        MoveBackward();
        m_strip.SetFocus();
        return TRUE;
    case VK_INSERT: AddPhotoDialog(); return TRUE;
    case VK_DELETE:
        // The number and caption edits keep their own Delete.
        if (IsEditFocused()) break;
        if (ctrl) ClearAll();
        else DeleteSelected();
        return TRUE;
    case VK_RETURN:
    // Swallowed, because a dialog would otherwise answer them with its OK or Cancel and close the
    // page.
    case VK_ESCAPE: return TRUE;
    case 'C':
        if (!ctrl) break;
        CopyPicture();
        return TRUE;
    case 'S':
        // Without Ctrl the letter is ordinary text for an edit field; the same goes for the C and
        // V keys.
        if (!ctrl) break;
        SavePicture();
        return TRUE;
    case 'V':
        if (!ctrl) break;
        AddFromClipboard();
        return TRUE;
    // The state of Ctrl goes along as the argument of Refresh.
    case VK_F5: m_photoList.Refresh(ctrl); return TRUE;
    default: break;
    }
    return CDialog::PreTranslateMessage(msg);
}

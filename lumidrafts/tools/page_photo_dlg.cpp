// The page tab's controls, layout, the tab's hooks and the handlers of its controls; the
// commands (saving, page files, menus, keys) are in page_photo_actions.cpp.
#include "lumidrafts/tools/page_photo_dlg.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/bkg_images_popup.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/page_template.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <iterator>

using namespace page_ids;

namespace {

// Turns input from the tab's controls into changes of the page in m_preview, then reads the
// preview back to bring the controls up to date. Set-up runs in a fixed order: controls are
// created, filled from the stored options, laid out, then enabled or disabled; templates are
// loaded when the tab is shown with an empty model. Handlers typically set a value on the preview,
// store it in COptions if that exists, and end in UpdateControls or WriteSizeTexts. While
// m_settingText is set, texts are being written by the tab itself, and the handlers for typed text
// ignore the changes.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// Both size combo boxes get their rows in this order, and OnSizeComboChosen uses the selected row
// as an index here: row 3 is 400. Sorting the rows in the boxes would break that link.
constexpr int kSizePresets[] = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1024, 1280, 1600};
// Upper limits in one place for the spin ranges, for clamping stored options and for clamping
// typed numbers, so that the three agree.
constexpr int kMaxInner = 40, kMaxRound = 256;
// Width of the right column in pixels. The height combo box ends exactly at its edge (105 + 75),
// and FitTemplateNames takes the room for the template cells from it.
constexpr int kColumn = 180;

// One row per bitmap button: id is the key in m_fooButtons as well as the control id, and tip is a
// key for LangText, not the text shown.
struct IconButton {
    int id, bitmap;
    const char* tip;
};
// Creation and set-up loop over this table, but a new row also needs a place in LayoutControls and
// a case in OnCommand.
constexpr IconButton kIconButtons[] = {{kMenu, 187, "menu"},
                                       {kSizeMenu, 153, "page.sizetooltip"},
                                       {kFrameFavourites, 169, "frame.favoritestooltip"},
                                       {kBackgroundPattern, 185, "bgpatterntooltip"},
                                       {kFullScreen, 171, "fullscreen.title"}};
// The same for the buttons with text, kept in m_tavixButtons; caption and tip are both keys for
// LangText.
struct CaptionButton {
    int id;
    const char* caption;
    const char* tip;
};
constexpr CaptionButton kCaptionButtons[] = {{kSave, "save", "page.savetooltip"},
                                             {kEdit, "page.edit", "page.edittooltip"},
                                             {kFrame, "frame.title", "frame.assigntooltip"},
                                             {kFilter, "filter.title", "filter.assigntooltip"}};
// These become static texts. kZoomText gets no caption in SetUpControls because UpdateControls
// writes the current percentage into it.
constexpr int kLabels[] = {kTimesLabel, kMarginLabel, kRoundLabel, kColourLabel, kZoomLabel, kZoomText};

// Leaving a size combo box rewrites both size texts.
gboolean OnSizeEntryLeft(GtkWidget*, GdkEvent*, gpointer data) {
    // data is the dialog pointer handed over when the signal was connected, which is why the
    // destructor has to disconnect it.
    static_cast<CPagePhotoDlg*>(data)->WriteSizeTexts();
    // FALSE lets GTK go on with its own focus handling; TRUE would end the event here.
    return FALSE;
}

}  // namespace

CPagePhotoDlg::CPagePhotoDlg(CWnd* parent) : CDialog(IDD, parent) {}

// Cuts the two raw pointers that could outlive their targets: the dialog's address in the entries'
// signal handlers and the model's address in the template list.
CPagePhotoDlg::~CPagePhotoDlg() {
    for (int id : {kWidthCombo, kHeightCombo}) {
        // find instead of [], so that a dialog whose controls were not created gets no new map
        // entry here.
        auto it = m_combos.find(id);
        // Once the combo box is gone its entry went with it, and so did the handler.
        if (it != m_combos.end() && it->second.GetSafeHwnd() != nullptr && it->second.GetEntryWidget() != nullptr)
            g_signal_handlers_disconnect_by_data(it->second.GetEntryWidget(), this);
    }
    m_templateList.SetModel(nullptr);
}

BOOL CPagePhotoDlg::Create(CWnd* parent) {
    // The style has to be in place before the base class creates the window from it.
    m_style = WS_CHILD | WS_VISIBLE;
    return CDialog::Create(IDD, parent);
}

// ---- the controls

void CPagePhotoDlg::CreateControls() {
    // A placeholder rectangle; LayoutControls gives the controls their real places.
    const CRect none(0, 0, 10, 10);
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    COptions* options = COptions::GetInstance(true);

    // Name, listener and layout are given to the panel before its window is created, so they
    // already hold during its own set-up.
    m_photoList.tabName = GetTabName();
    m_photoList.pageListener = this;
    if (options) m_photoList.SetLayout(options->pageLeft, options->pageTop, options->pageExpandOn);
    m_photoList.Create(this);
    m_photoList.ShowWindow(SW_SHOW);

    m_templateList.singleSelect = true;
    m_templateList.contextMenuOn = false;
    // Its items are templates, not files: no file tips.
    m_templateList.showToolTips = false;
    m_templateList.Create(shown | WS_TABSTOP, none, this, kTemplates);
    m_preview.Create(CPhotoPageCtrl::kClassName, "", shown | WS_TABSTOP, none, this, kPreview);

    // [] makes the control object in the map. Elements of a std::map keep their addresses when
    // others are added, so pointers from GetControl and the spin buttons' buddies stay valid.
    for (int id : kLabels) m_labels[id].Create("", shown | SS_LEFT, none, this, UINT(id));
    for (int id : {kWidthCombo, kHeightCombo})
        m_combos[id].Create(shown | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, none, this, UINT(id));
    for (int id : {kMarginEdit, kRoundEdit}) m_edits[id].Create(shown | WS_TABSTOP | WS_BORDER, none, this, UINT(id));
    for (int id : {kMarginSpin, kRoundSpin}) m_spins[id].Create(shown, none, this, UINT(id));
    m_colour.Create("", shown | WS_TABSTOP, none, this, kColour);
    for (const IconButton& b : kIconButtons) m_fooButtons[b.id].Create("", shown | WS_TABSTOP, none, this, UINT(b.id));
    for (const CaptionButton& b : kCaptionButtons)
        m_tavixButtons[b.id].Create("", shown | WS_TABSTOP, none, this, UINT(b.id));
    m_zoomSlider.Create(shown | WS_TABSTOP, none, this, kZoomSlider);
}

// Finds a control by id: four are members of their own, the others are looked up in the maps.
// Gives null for an unknown id, and a window object without a handle before CreateControls has run
// for the members.
CWnd* CPagePhotoDlg::GetControl(int id) {
    switch (id) {
    case kTemplates: return &m_templateList;
    case kPreview: return &m_preview;
    case kColour: return &m_colour;
    case kZoomSlider: return &m_zoomSlider;
    default: break;
    }
    // A generic lambda because each map holds another control class; the explicit return type
    // brings the results to one pointer type. Looking up with find adds nothing to the maps.
    auto find = [id](auto& map) -> CWnd* {
        auto it = map.find(id);
        return it == map.end() ? nullptr : &it->second;
    };
    for (CWnd* w :
         {find(m_labels), find(m_combos), find(m_edits), find(m_spins), find(m_fooButtons), find(m_tavixButtons)})
        if (w != nullptr) return w;
    return nullptr;
}

// SetUpControls comes first because UpdateControls reads the zoom from the preview and the layout
// moves controls that must exist by then.
BOOL CPagePhotoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetUpControls();
    LayoutControls();
    UpdateControls();
    return TRUE;
}

void CPagePhotoDlg::SetUpControls() {
    // The options may be null; each value below then falls back to a fixed default.
    COptions* options = COptions::GetInstance(true);
    m_templateModel.SetThumbSize(kTemplateThumb, kTemplateThumb);
    m_templateList.SetThumbSize(kTemplateThumb, kTemplateThumb);
    m_templateList.SetModel(&m_templateModel);
    m_templateList.listener = this;

    m_colour.SetColour(options ? options->pageBgColor : RGB(255, 255, 255));
    // The options keep "no pattern" as -1 while the preview counts it as 0.
    // ChooseBackgroundPattern does the reverse when it stores a choice.
    const int pattern = options ? options->pageBkgIndex : -1;
    m_preview.SetBackgroundPattern(pattern < 0 ? 0 : pattern);
    // Stored values are clamped before use, so a margin of 60 from the options starts as 40, in
    // the preview, the spin button and the edit alike.
    const int inner = std::clamp(options ? options->pageInner : 4, 0, kMaxInner);
    const int round = std::clamp(options ? options->pageRound : 0, 0, kMaxRound);
    m_preview.SetInner(inner);
    m_preview.SetRound(round);
    const struct {
        int edit, spin, high, value;
    } rows[] = {{kMarginEdit, kMarginSpin, kMaxInner, inner}, {kRoundEdit, kRoundSpin, kMaxRound, round}};
    // The range is set before the position so that the position is judged against the right
    // limits. The text goes through SetText, so it does not come back as typed input.
    for (const auto& row : rows) {
        m_spins[row.spin].SetBuddy(&m_edits[row.edit]);
        m_spins[row.spin].SetRange32(0, row.high);
        m_spins[row.spin].SetPos32(row.value);
        SetText(row.edit, FormatString("%d", row.value));
    }
    // Range before position here too; the slider then starts at the zoom the preview already has.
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
    const struct {
        int id;
        std::string text;
    } labels[] = {{kTimesLabel, "x"},
                  {kMarginLabel, LangText("margin.title")},
                  {kRoundLabel, LangText("round")},
                  {kColourLabel, LangText("background")},
                  {kZoomLabel, LangText("zoom.preview")}};
    for (const auto& l : labels) SetWindowTextString(&m_labels[l.id], l.text);
    // The drop-down rows and the focus handler go together: while a size is typed the text is left
    // alone, and leaving the entry replaces it with the page's real size.
    for (int id : {kWidthCombo, kHeightCombo}) {
        for (int preset : kSizePresets) m_combos[id].AddString(FormatString("%d", preset).c_str());
        if (GtkWidget* entry = m_combos[id].GetEntryWidget())
            g_signal_connect(entry, "focus-out-event", G_CALLBACK(OnSizeEntryLeft), this);
    }
}

// Writes a control's text without it counting as input. Missing or uncreated controls and equal
// texts are passed over, the last so that an unchanged text raises no notification. The flag is a
// plain bool, not a counter: a nested call would clear it too early for the outer one.
void CPagePhotoDlg::SetText(int id, const std::string& text) {
    CWnd* window = GetControl(id);
    if (window == nullptr || window->GetSafeHwnd() == nullptr || GetWindowString(window) == text) return;
    m_settingText = true;
    SetWindowTextString(window, text);
    m_settingText = false;
}

// Tells whether an edit or combo box has the focus; for other ids the answer is false. In a combo
// box the focus may sit in the GTK entry inside it, which CWnd::GetFocus need not report as the
// combo box itself, so the entry is asked as well.
bool CPagePhotoDlg::IsFocused(int id) const {
    CWnd* focus = CWnd::GetFocus();
    if (focus == nullptr) return false;
    for (const auto* map : {&m_edits})
        if (auto it = map->find(id); it != map->end() && focus == &it->second) return true;
    if (auto it = m_combos.find(id); it != m_combos.end())
        return focus == &it->second ||
               (it->second.GetEntryWidget() != nullptr && gtk_widget_has_focus(it->second.GetEntryWidget()));
    return false;
}

void CPagePhotoDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // An empty client area is left out, since there is nothing sensible to lay out in it.
    if (cx > 0 && cy > 0) LayoutControls();
}

// Places the panel at the left, the preview in the middle and the fixed column at the right. For a
// client area of 1000 by 700 and a panel of 200, the column starts at 820 and the preview runs
// from 204 to 815, 678 pixels high.
void CPagePhotoDlg::LayoutControls() {
    // Sizing can come before the controls are made; the template list stands for all of them here.
    if (m_templateList.GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    const int b = m_photoList.GetSafeHwnd() != nullptr ? m_photoList.GetPanelWidth() : 0;
    PlaceWindow(&m_photoList, 0, 0, b, h);
    // In a narrow window the column stops 4 pixels beside the panel instead of covering it, and
    // the preview shrinks to 1 pixel: with w = 300 and b = 200, x is 204 and right is 205.
    const int x = std::max(w - kColumn, b + 4);
    const int left = b + 4, right = std::max(w - 185, left + 1);
    PlaceWindow(&m_preview, left, 0, right - left, std::max(h - 22, 1));

    // The zoom strip is 290 pixels wide and centred under the preview. With left 204 and right 815
    // it starts at 204 + 160 = 364; under a narrower preview it starts at the preview's left edge.
    const int zx = left + std::max(0, (right - left - 290) / 2), zy = h - 21;
    PlaceWindow(GetControl(kZoomLabel), zx, zy, 120, 20);
    PlaceWindow(&m_zoomSlider, zx + 120, zy, 90, 20);
    PlaceWindow(GetControl(kZoomText), zx + 210, zy, 42, 20);
    PlaceWindow(GetControl(kBackgroundPattern), zx + 250, zy, 20, 20);
    PlaceWindow(GetControl(kFullScreen), zx + 270, zy, 20, 20);

    PlaceWindow(GetControl(kSave), x, 4, 136, 25);
    PlaceWindow(GetControl(kEdit), x, 31, 136, 25);
    PlaceWindow(GetControl(kMenu), x + 138, 31, 38, 25);
    PlaceWindow(GetControl(kSizeMenu), x, 67, 20, 20);
    // The size boxes are as tall as the theme's combo field (about 34 pixels), so the rows below
    // start clear of them.
    PlaceWindow(GetControl(kWidthCombo), x + 21, 60, 75, 200);
    PlaceWindow(GetControl(kTimesLabel), x + 97, 69, 8, 18);
    PlaceWindow(GetControl(kHeightCombo), x + 105, 60, 75, 200);
    const struct {
        int label, edit, spin, y;
    } rows[] = {{kMarginLabel, kMarginEdit, kMarginSpin, 98}, {kRoundLabel, kRoundEdit, kRoundSpin, 120}};
    for (const auto& row : rows) {
        PlaceWindow(GetControl(row.label), x, row.y + 2, 110, 18);
        PlaceWindow(GetControl(row.edit), x + 112, row.y, 46, 20);
        PlaceWindow(GetControl(row.spin), x + 158, row.y, 16, 20);
    }
    PlaceWindow(GetControl(kColourLabel), x, 149, 110, 18);
    PlaceWindow(&m_colour, x + 112, 147, 62, 22);
    PlaceWindow(GetControl(kFrameFavourites), x, 174, 20, 20);
    PlaceWindow(GetControl(kFrame), x + 22, 173, 152, 22);
    PlaceWindow(GetControl(kFilter), x + 22, 196, 152, 22);
    // The list takes the height that remains and ends level with the preview, at h - 22.
    PlaceWindow(&m_templateList, x, 223, kColumn, std::max(h - 22 - 223, 1));
}

// Enables controls by the state of the page and copies its colour and the zoom into them. Margin
// and roundness need a page with a blank template, the others listed need just a page. kMenu is in
// neither list, so the page menu stays within reach without a page.
void CPagePhotoDlg::UpdateControls() {
    if (m_templateList.GetSafeHwnd() == nullptr) return;
    const bool page = m_preview.HasPage();
    // The test of page must come first: without a page there is no template to ask.
    const bool blank = page && m_preview.GetPage()->GetTemplate()->GetPageType() == CPageTemplate::kBlank;
    for (int id : {kSave, kEdit, kSizeMenu, kColourLabel, kColour, kFullScreen, kWidthCombo, kHeightCombo, kTimesLabel,
                   kFrame, kFilter, kFrameFavourites})
        EnableMadeWindow(GetControl(id), page);
    for (int id : {kMarginLabel, kMarginEdit, kMarginSpin, kRoundLabel, kRoundEdit, kRoundSpin})
        EnableMadeWindow(GetControl(id), blank);
    // The button follows the page, so the page's colour has to be set before this runs, or the
    // user's choice in the button is lost.
    if (page) m_colour.SetColour(m_preview.GetPageColour());
    SetText(kZoomText, FormatString("%d %%", m_preview.GetZoom()));
}

// Shows the size the preview really has, which may differ from what was typed. It is not called
// from OnSizeComboTyped, where it would replace the text under the user's cursor.
void CPagePhotoDlg::WriteSizeTexts() {
    if (m_templateList.GetSafeHwnd() == nullptr) return;
    SetText(kWidthCombo, FormatString("%d ", m_preview.GetPageWidth()));
    SetText(kHeightCombo, FormatString("%d ", m_preview.GetPageHeight()));
}

// ---- the tab

void CPagePhotoDlg::OnDropFiles(CWnd*, const std::vector<std::string>&) {
    // Photos reach the page only by drops on its cells.
}

// Adds the templates in the order of CPageTemplateList, so one index serves the model, the list
// control and the preview; skipping or sorting entries here would break that. The template named
// in the options is only noted in m_matchedTemplate, and OnTabShow selects it later.
void CPagePhotoDlg::FillTemplateList() {
    CWaitCursor wait;
    CPageTemplateList* list = CPageTemplateList::GetInstance(true);
    if (list == nullptr) return;
    COptions* options = COptions::GetInstance(true);
    const std::string chosen = options ? options->pageFname : std::string();
    for (int i = 0; i < list->GetCount(); ++i) {
        const CPageTemplate* pageTemplate = list->GetAt(i);
        BitmapEx thumbnail(pageTemplate->GetThumbnail());
        m_templateModel.AddFile(pageTemplate->GetTitle(), &thumbnail, false);
        // The first template with the stored name wins; the test for a negative index keeps later
        // duplicates out.
        if (m_matchedTemplate < 0 && !chosen.empty() && pageTemplate->GetName() == chosen) m_matchedTemplate = i;
    }
    FitTemplateNames();
    m_templateList.Invalidate();
    // Template 0 gives the preview a page at once, even when no stored name matches.
    if (list->GetCount() > 0) {
        m_templateList.SelectOnly(0);
        SelectTemplate(0);
    }
}

void CPagePhotoDlg::FitTemplateNames() {
    // The names show whole under their thumbnails: the cells are as wide as the longest name,
    // as far as the column leaves room beside the list's scroll bar and the cells' gaps.
    CClientDC dc(&m_templateList);
    // Widths depend on the font, so the list's caption font is measured with, and the old one is
    // put back before the device context goes.
    CFont* old = dc.SelectObject(&m_templateList.GetCaptionFont());
    int widest = kTemplateThumb;
    for (int i = 0; i < m_templateModel.GetCount(); ++i)
        widest = std::max(widest, int(dc.GetTextExtent(m_templateModel.GetCaption(i)).cx) + 2);
    dc.SelectObject(old);
    // With a scroll bar 16 pixels wide this leaves 180 - 4 - 16 = 160 for a cell and its two gaps.
    const int room = kColumn - 4 - GetSystemMetrics(SM_CXVSCROLL);
    // The gap depends on the cell width, so the width is lowered pixel by pixel until both fit. It
    // never goes below the thumbnail's 42.
    int width = widest;
    while (width > kTemplateThumb && width + 2 * ThumbGrid::Gap(width) > room) --width;
    m_templateList.SetThumbSize(width, kTemplateThumb);
}

void CPagePhotoDlg::OnTabShow() {
    // An empty model marks the first showing; later ones keep the templates already loaded.
    if (m_templateModel.GetCount() == 0) FillTemplateList();
    m_photoList.OpenStartFolder();
    LayoutControls();
    UpdateControls();
    if (m_matchedTemplate >= 0) {
        const int matched = m_matchedTemplate;
        // Cleared before use so that the stored template is applied once; showing the tab again
        // keeps what the user has chosen since.
        m_matchedTemplate = -1;
        m_templateList.SelectOnly(matched);
        m_templateList.EnsureVisible(matched, true);
        m_templateList.Invalidate();
        SelectTemplate(matched);
    }
    WriteSizeTexts();
}

void CPagePhotoDlg::SelectTemplate(int index) {
    if (index == -1) return;
    // The order matters: the new template comes first, then the colour from the button is put on
    // its page, and then UpdateControls copies the page's colour back into the button.
    m_preview.SelectTemplate(index, false);
    // The template's own background colour shows only in its thumbnail.
    m_preview.SetPageColour(m_colour.GetColour());
    UpdateControls();
    WriteSizeTexts();
}

void CPagePhotoDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
    COptions* options = COptions::GetInstance(true);
    if (source == &m_photoList) {
        // These three change the panel's width and so move everything beside it. The tab is hidden
        // meanwhile so that the moves are not seen one by one.
        if (event == "shrink" || event == "expand" || event == "splitter") {
            ShowWindow(SW_HIDE);
            LayoutControls();
            UpdateControls();
            ShowWindow(SW_SHOW);
        }
        // "splitterV" needs no new layout of the tab, but its position is stored like the others.
        if (event == "shrink" || event == "expand" || event == "splitter" || event == "splitterV")
            if (options) m_photoList.GetLayout(options->pageLeft, options->pageTop, options->pageExpandOn);
        return;
    }
    if (source == &m_templateList && event == "selchange") {
        const int index = m_templateList.GetFirstSelected();
        // An empty selection keeps the current template, and choosing the same one again does not
        // apply it a second time.
        if (index == -1 || index == m_preview.GetTemplateIndex()) return;
        SelectTemplate(index);
        CPageTemplateList* list = CPageTemplateList::GetInstance(true);
        // The name is stored, not the index, because FillTemplateList looks the template up by
        // name.
        if (options && list && index < list->GetCount()) options->pageFname = list->GetAt(index)->GetName();
    }
}

// ---- input

void CPagePhotoDlg::OnSizeComboChosen(int id) {
    // The row gives the number, since a combo box's text may still be the old one when
    // CBN_SELCHANGE arrives. The other side is read from its text.
    const int selection = m_combos[id].GetCurSel();
    if (selection < 0 || selection >= int(std::size(kSizePresets))) return;
    const int preset = kSizePresets[selection];
    if (id == kWidthCombo) m_preview.SetPageSize(preset, GetWindowInt(&m_combos[kHeightCombo]));
    else m_preview.SetPageSize(GetWindowInt(&m_combos[kWidthCombo]), preset);
    UpdateControls();
    // Moving the focus out of the entry also triggers OnSizeEntryLeft, which writes both sizes
    // anew.
    m_preview.SetFocus();
}

void CPagePhotoDlg::OnSizeComboTyped(int id) {
    // Without a page there is no size to change, and the tab's own texts are no input.
    if (m_settingText || !m_preview.HasPage()) return;
    const int number = GetWindowInt(&m_combos[id]);
    const int current = id == kWidthCombo ? m_preview.GetPageWidth() : m_preview.GetPageHeight();
    // Nothing is done when the number is already the page's, for instance after typing a space
    // behind it.
    if (number == current) return;
    m_preview.SetPageSize(GetWindowInt(&m_combos[kWidthCombo]), GetWindowInt(&m_combos[kHeightCombo]));
    UpdateControls();
}

void CPagePhotoDlg::OnNumberEditChange(int id) {
    // Texts the tab writes itself are no input.
    if (m_settingText) return;
    COptions* options = COptions::GetInstance(true);
    // The preview and options get the clamped number while the text stays as typed: 60 in the
    // margin edit sets 40, and OnNumberEditLeft corrects the text later.
    const int number = GetWindowInt(GetControl(id));
    if (id == kMarginEdit) {
        const int inner = std::clamp(number, 0, kMaxInner);
        m_preview.SetInner(inner);
        if (options) options->pageInner = inner;
        UpdateControls();
        WriteSizeTexts();
    } else if (id == kRoundEdit) {
        const int round = std::clamp(number, 0, kMaxRound);
        m_preview.SetRound(round);
        if (options) options->pageRound = round;
        UpdateControls();
    }
}

// Brings an out-of-range text to the limit that OnNumberEditChange has already applied, so 300 for
// the roundness becomes 256. A text within the range is not rewritten.
void CPagePhotoDlg::OnNumberEditLeft(int id) {
    const int high = id == kMarginEdit ? kMaxInner : kMaxRound;
    const int number = GetWindowInt(GetControl(id));
    if (number > high) SetText(id, FormatString("%d", high));
    else if (number < 0) SetText(id, "0");
}

void CPagePhotoDlg::SetZoom(int zoom) {
    m_preview.SetZoom(zoom);
    // Read back from the preview, so the slider shows the zoom it accepted rather than the one
    // asked for.
    m_zoomSlider.SetPos(m_preview.GetZoom());
    UpdateControls();
}

void CPagePhotoDlg::ChooseBackgroundPattern(int index) {
    m_preview.SetBackgroundPattern(index);
    m_preview.SetFocus();
    // Read back as well, so the options hold the pattern in use; 0 is stored as -1, matching
    // SetUpControls.
    const int pattern = m_preview.GetBackgroundPattern();
    if (COptions* options = COptions::GetInstance(true)) options->pageBkgIndex = pattern == 0 ? -1 : pattern;
}

// Notifications from the edits and size combo boxes end here whatever their code; button clicks
// without a case go on to the base class.
BOOL CPagePhotoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kMarginEdit || id == kRoundEdit) {
        if (code == EN_CHANGE) OnNumberEditChange(id);
        else if (code == EN_KILLFOCUS) OnNumberEditLeft(id);
        return TRUE;
    }
    if (id == kWidthCombo || id == kHeightCombo) {
        if (code == CBN_SELCHANGE) OnSizeComboChosen(id);
        else if (code == CBN_EDITCHANGE) OnSizeComboTyped(id);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kSave: SavePageImage(); return TRUE;
        case kEdit: EditPage(); return TRUE;
        case kMenu: ShowPageMenu(); return TRUE;
        case kSizeMenu: ShowSizeMenu(); return TRUE;
        case kFullScreen:
            ShowFullScreen();
            m_preview.SetFocus();
            return TRUE;
        case kFrame: {
            CRect r;
            GetControl(kFrame)->GetWindowRect(&r);
            // The frame dialog is given the button's lower left corner in screen coordinates.
            m_preview.ShowFrameDialog(POINT{r.left, r.bottom});
            return TRUE;
        }
        case kFilter: m_preview.ShowFilterMenu(GetControl(kFilter)); return TRUE;
        case kFrameFavourites: m_preview.ShowFrameFavourites(GetControl(kFrameFavourites)); return TRUE;
        case kBackgroundPattern: {
            CBkgImagesPopupMenu menu(m_preview.GetBackgroundPattern());
            const int chosen = menu.TrackAtWindow(GetControl(kBackgroundPattern), this, true);
            // Pattern commands run from kPatternCommand up to, but not including, kColorCommand,
            // so kPatternCommand + 3 is pattern 3. Other results, such as a cancelled menu, change
            // nothing.
            if (chosen >= CBkgImagesPopupMenu::kPatternCommand && chosen < CBkgImagesPopupMenu::kColorCommand)
                ChooseBackgroundPattern(chosen - CBkgImagesPopupMenu::kPatternCommand);
            return TRUE;
        }
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPagePhotoDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Sent when the slider is let go. SetZoom then also moves the slider to the accepted zoom, and
    // the focus goes to the preview once dragging is over.
    if (header != nullptr && header->idFrom == UINT_PTR(kZoomSlider) && header->code == NM_RELEASEDCAPTURE) {
        SetZoom(m_zoomSlider.GetPos());
        m_preview.SetFocus();
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CPagePhotoDlg::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // The zoom follows the slider while it is dragged, too.
    if (reinterpret_cast<CWnd*>(bar) == &m_zoomSlider || m_zoomSlider.GetPos() != m_preview.GetZoom()) {
        // Calls the preview directly instead of SetZoom, which would move the slider while the
        // user is dragging it.
        m_preview.SetZoom(m_zoomSlider.GetPos());
        UpdateControls();
    }
    CDialog::OnHScroll(code, pos, bar);
}

LRESULT CPagePhotoDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // For this message lParam carries the control's id. The colour is stored too, and
    // SelectTemplate reads it from the button again for the next template.
    if (message == CPN_SELENDOK && lParam == kColour) {
        m_preview.SetPageColour(m_colour.GetColour());
        if (COptions* options = COptions::GetInstance(true)) options->pageBgColor = m_colour.GetColour();
        UpdateControls();
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

void CPagePhotoDlg::OnLButtonDown(UINT flags, CPoint point) {
    // Labels take no clicks of their own: a click on the zoom value reaches the tab.
    if (CWnd* zoom = GetControl(kZoomText); zoom != nullptr && zoom->GetSafeHwnd() != nullptr) {
        CRect r;
        zoom->GetWindowRect(&r);
        // The rectangle comes in screen coordinates and the click in client ones, so it is
        // converted before the test.
        ScreenToClient(&r);
        if (r.PtInRect(point)) {
            ShowZoomMenu();
            return;
        }
    }
    // A click beside the controls ends typing in an edit.
    SetFocus();
    CDialog::OnLButtonDown(flags, point);
}

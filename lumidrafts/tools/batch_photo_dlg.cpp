// The batch page's controls and layout, the mapping between the controls and the recipe, the
// delayed apply, the preview worker and the handlers of the preview and setting controls.
#include "lumidrafts/tools/batch_photo_dlg.h"

#include "lumidrafts/app/main_window.h"
#include "lumidrafts/browser/file_dialogs.h"
#include "lumidrafts/browser/frame_favorite.h"
#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/browser/slide_show_dlg.h"
#include "lumidrafts/canvas/clipart_obj.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/registered_messages.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/bkg_images_popup.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/clipart_obj_dlg.h"
#include "lumidrafts/dialogs/margin_dlg.h"
#include "lumidrafts/dialogs/object_dlg_parts.h"
#include "lumidrafts/dialogs/resize_dlg.h"
#include "lumidrafts/dialogs/scratch_dlg.h"
#include "lumidrafts/dialogs/text_obj_dlg.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/batch_resize.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

using namespace batch_ids;

namespace {

// Skips a control whose window does not exist, so a layout can run at any time. The move does not
// repaint; OnSize invalidates the whole page afterwards.
void Place(CWnd* window, int x, int y, int w, int h) {
    if (window != nullptr && window->GetSafeHwnd() != nullptr) window->MoveWindow(x, y, w, h, FALSE);
}

// How a list control's entries are made.
enum class ListKind { Strength, StrengthGray, Sharpen, Masking, Signed, Decolour, Film, Vignetting, Scratch };

// A filter list: its label key, the recipe value and the index of value 0.
struct FilterList {
    // The list's label has the id of the list plus kFilterLabelOffset.
    int id;
    const char* label;
    // Points to the recipe's int member, so that one loop can load or store every list. It is null
    // for the scratch list, whose value is a texture title; code that walks the table must handle
    // that kind before using the pointer.
    int CBatchSetting::*value;
    ListKind kind;
    // List index = value + offset. With offset 10, a brightness of -3 is entry 7 and entry 10
    // stands for 0.
    int offset;
};

// The order also sets the layout of the filter tab: five lists to a column, three columns, 15 in
// all. A sixteenth entry would be placed over the first list of the third column unless
// LayoutControls changes too.
const FilterList kFilterLists[] = {
    {kAutoLevel, "filter.autolevel", &CBatchSetting::autoLevel, ListKind::Strength, 0},
    {kAutoContrast, "filter.autocontrast", &CBatchSetting::autoContrast, ListKind::Strength, 0},
    {kSharpen, "filter.sharpen", &CBatchSetting::sharpen, ListKind::Sharpen, 0},
    {kContrastMasking, "filter.contrastmasking", &CBatchSetting::contrastMasking, ListKind::Masking, 0},
    {kLocalContrast, "filter.lceinshort", &CBatchSetting::localContrastEnhancement, ListKind::Strength, 0},
    {kOverlay, "filter.deepen", &CBatchSetting::overlay, ListKind::StrengthGray, 0},
    {kScreen, "filter.brighten", &CBatchSetting::screen, ListKind::StrengthGray, 0},
    {kMultiply, "filter.darken", &CBatchSetting::multiply, ListKind::StrengthGray, 0},
    {kBright, "filter.bright", &CBatchSetting::bright, ListKind::Signed, 10},
    {kContrast, "filter.contrast", &CBatchSetting::contrast, ListKind::Signed, 10},
    {kSaturation, "filter.decolor", &CBatchSetting::saturation, ListKind::Decolour, 10},
    {kBloom, "filter.bloom", &CBatchSetting::bloom, ListKind::Strength, 0},
    {kFilm, "filter.film", &CBatchSetting::filmlike, ListKind::Film, 0},
    {kVignetting, "vignetting.title", &CBatchSetting::vignetting, ListKind::Vignetting, 0},
    {kScratch, "filter.old", nullptr, ListKind::Scratch, 0},
};

struct SettingCheck {
    int id;
    const char* label;
    bool CBatchSetting::*value;
};

// Creating, labelling, loading and storing the boxes all loop over this table. The tab a box
// belongs to and its place are set separately, in CreateControls and LayoutControls.
const SettingCheck kChecks[] = {
    {kFilterOn, "filter.apply", &CBatchSetting::filterOn},
    {kSepia, "filter.sepia", &CBatchSetting::sepiaOn},
    {kGrayscale, "filter.grayscale", &CBatchSetting::grayscaleOn},
    {kBlur, "filter.blur", &CBatchSetting::blurOn},
    {kNegative, "filter.negativeinshort", &CBatchSetting::negativeOn},
    {kDilate, "filter.dilate", &CBatchSetting::dilateOn},
    {kErode, "filter.erode", &CBatchSetting::erodeOn},
    {kPortrait, "resize.portrait", &CBatchSetting::portraitResizeOn},
    {kMarginOn, "batch.marginround", &CBatchSetting::marginOn},
};

struct SizeEdit {
    int id;
    int CBatchSetting::*value;
};

const SizeEdit kSizeEdits[] = {
    {kWidth, &CBatchSetting::width},
    {kHeight, &CBatchSetting::height},
    {kLong, &CBatchSetting::longSide},
    {kShort, &CBatchSetting::shortSide},
    {kPortraitWidth, &CBatchSetting::portraitWidth},
    {kPortraitHeight, &CBatchSetting::portraitHeight},
    {kPortraitLong, &CBatchSetting::portraitLong},
    {kPortraitShort, &CBatchSetting::portraitShort},
};

struct PlainButton {
    int id;
    const char* caption;  // a language key, or the text itself when it starts with '#'
    const char* tip;
};

// Creation, captions and tips come from this table. A new button also needs a place in
// LayoutControls and a case in OnCommand, and an entry in one of CreateControls' tab lists if it
// is not to show on every tab.
const PlainButton kPlainButtons[] = {
    {kAdd, "photolist.add", "photolist.addtooltip"},
    {kDelete, "delete", "photolist.deletetooltip"},
    {kClear, "#Clear", "photolist.cleartooltip"},
    {kConvertAll, "batch.convertall", nullptr},
    {kConvertCurrent, "batch.convertcurrent", nullptr},
    {kConfigRead, "batch.configread", nullptr},
    {kConfigSave, "batch.configsave", nullptr},
    {kConfigInit, "batch.configinit", nullptr},
    {kMenu, "menu", "menu"},
    {kActualSize, "#1:1", "zoom.originaltooltip"},
    {kFit, "#Fit", "zoom.windowfittooltip"},
    {kBackground, "#Back", "bgpatterntooltip"},
    {kFullScreen, "#Full", "fullscreen.title"},
    {kRotateLeft, "#Left", "rotate.previewlefttooltip"},
    {kRotateRight, "#Right", "rotate.previewrighttooltip"},
    {kMirror, "#Mirror", "rotate.previewmirrortooltip"},
    {kFlip, "#Flip", "rotate.previewfliptooltip"},
    {kFavourites, "#*", "frame.favorites"},
    {kSizePreset, "#...", nullptr},
    {kRatio, "#a:b", nullptr},
    {kPortraitPreset, "#...", nullptr},
    {kPortraitRatio, "#a:b", nullptr},
    {kMarginModify, "modify", nullptr},
};

// A leading '#' is cut off and the rest is shown untranslated: "#1:1" becomes "1:1".
std::string Caption(const char* key) { return key[0] == '#' ? std::string(key + 1) : LangText(key); }

// The 25 ratios of the ratio menu, width part first.
struct Ratio {
    // Whole numbers, because OnRatio feeds them to MulDiv; 3.5:5 is therefore held as 35 to 50 and
    // only the label shows the fraction.
    int a, b;
    const char* label;
};
const Ratio kRatios[] = {{1, 1, "1:1"},     {1, 2, "1:2"},     {3, 4, "3:4"},     {3, 5, "3:5"},   {35, 50, "3.5:5"},
                         {4, 6, "4:6"},     {5, 7, "5:7"},     {8, 10, "8:10"},   {9, 16, "9:16"}, {10, 14, "10:14"},
                         {10, 15, "10:15"}, {11, 14, "11:14"}, {12, 17, "12:17"}, {2, 1, "2:1"},   {4, 3, "4:3"},
                         {5, 3, "5:3"},     {50, 35, "5:3.5"}, {6, 4, "6:4"},     {7, 5, "7:5"},   {10, 8, "10:8"},
                         {14, 10, "14:10"}, {14, 11, "14:11"}, {15, 10, "15:10"}, {16, 9, "16:9"}, {17, 12, "17:12"}};

// The size edits shown and enabled by a resize mode.
bool WidthEnabled(int mode) { return mode == 1 || mode == 5 || mode == 9 || mode == 10; }
// Modes 9 and 10 take both sides, which is why UpdateControls enables the ratio button for just
// these two. Mode 0 enables neither side.
bool HeightEnabled(int mode) { return mode == 2 || mode == 6 || mode == 9 || mode == 10; }
// Of these, modes 3 and 7 use the long side and 4 and 8 the short one; UpdateControls enables the
// matching edit and leaves the other visible but disabled.
bool LongShortShown(int mode) { return mode == 3 || mode == 4 || mode == 7 || mode == 8; }

// Accepts digits only, so a sign, a space or an empty text fails. Nine digits at most keep atoi
// within int: 999999999 fits, ten digits might not. The number is written to out even when it is
// outside the size range, so callers must look at the result first.
bool ParseSize(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = std::atoi(text.c_str());
    return out >= CBatchPhotoDlg::kMinSize && out <= CBatchPhotoDlg::kMaxSize;
}

// The clip share of the automatic levels and contrast, in per cent.
}  // namespace

CBatchPhotoDlg::CBatchPhotoDlg(CWnd* parent)
    : CDialog(IDD, parent), m_photoList(nullptr), m_exif(nullptr), m_metadata(CreateImageMetadata()) {
    SetDialogUnitsSize(640, 420);
}

CBatchPhotoDlg::~CBatchPhotoDlg() {
    // The worker uses members of this object and must have ended before they go; destroying a
    // thread object that is still joinable would also terminate the program.
    StopPreview(true);
    delete m_metadata;
}

BOOL CBatchPhotoDlg::Create(CWnd* parent) {
    // Set before the base call, which makes the window: the page has to be a child inside its
    // parent, not a window of its own.
    m_style = WS_CHILD | WS_VISIBLE;
    return CDialog::Create(IDD, parent);
}

void CBatchPhotoDlg::CreateControls() {
    // A placeholder rectangle; LayoutControls gives the controls their real places.
    const CRect none(0, 0, 10, 10);
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    COptions* opts = COptions::GetInstance(true);

    m_photoList.tabName = GetTabName();
    m_photoList.pageListener = this;
    m_photoList.explorerToPage = true;
    m_photoList.SetLayout(opts->batchLeft, opts->batchTop, opts->batchExpandOn);
    m_photoList.Create(this);
    m_photoList.ShowWindow(SW_SHOW);

    m_canvas.Create(CPhotoEditCtrl::kClassName, "", shown | WS_TABSTOP, none, this, kCanvas);
    m_photos.Create(shown | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS, none, this,
                    kPhotos);
    m_photos.InsertColumn(0, "", LVCFMT_LEFT, 400);
    m_settingTabs.Create(shown, none, this, kSettingTabs);
    // Made without WS_VISIBLE: UpdateControls shows the bar only while a render is running.
    m_progress.Create(WS_CHILD, none, this, kProgress);
    // Matches the counter in OnTimer, which runs from 0 to 10 and starts over.
    m_progress.SetRange(0, 10);
    for (const PlainButton& b : kPlainButtons) m_buttons[b.id].Create("", shown | WS_TABSTOP, none, this, UINT(b.id));
    for (const SettingCheck& c : kChecks)
        m_checkBoxes[c.id].Create("", shown | WS_TABSTOP | BS_AUTOCHECKBOX, none, this, UINT(c.id));
    // Rows 0 to 3 are pictures, 4 to 7 texts, and a row's controls have the ids base + row. Only
    // pictures have a file button. SettingsToControls, ControlsToSettings and OnCommand rely on
    // the same numbering.
    for (int row = 0; row < 8; ++row) {
        m_checkBoxes[kObjectCheck + row].Create("", shown | WS_TABSTOP | BS_AUTOCHECKBOX, none, this,
                                                UINT(kObjectCheck + row));
        m_labels[kObjectLabel + row].Create("", shown | SS_LEFT, none, this, UINT(kObjectLabel + row));
        m_buttons[kObjectProperties + row].Create("", shown | WS_TABSTOP, none, this, UINT(kObjectProperties + row));
        if (row < 4)
            m_buttons[kObjectFile + row].Create("...", shown | WS_TABSTOP, none, this, UINT(kObjectFile + row));
    }
    for (const FilterList& f : kFilterLists) {
        m_combos[f.id].Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST, none, this, UINT(f.id));
        m_labels[f.id + kFilterLabelOffset].Create("", shown | SS_LEFT, none, this, UINT(f.id + kFilterLabelOffset));
    }
    for (int id : {kResize, kPortraitResize, kInterpolation})
        m_combos[id].Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST, none, this, UINT(id));
    for (const SizeEdit& e : kSizeEdits) m_edits[e.id].Create(shown | WS_TABSTOP | WS_BORDER, none, this, UINT(e.id));
    for (int id : {kSettingName, kOriginalSize, kConvertedSize, kZoomText, kFrameZoomText, kFrameFile, kResizeLabel,
                   kWidthLabel, kHeightLabel, kLongLabel, kShortLabel, kInterpolationLabel, kMarginText, kRoundText})
        m_labels[id].Create("", shown | SS_LEFT, none, this, UINT(id));
    m_labels[kSettingName].ModifyStyle(SS_LEFT, SS_CENTER);
    m_frameList.Create(shown | WS_TABSTOP | CBS_DROPDOWNLIST, none, this, kFrameList);
    m_frameZoom.Create(shown | WS_TABSTOP, none, this, kFrameZoom);

    // The controls of each setting tab; the rest show on every tab.
    std::vector<int> home = {kFrameList,      kFavourites,     kFrameZoom,          kFrameZoomText,  kFrameFile,
                             kResizeLabel,    kResize,         kSizePreset,         kWidthLabel,     kWidth,
                             kHeightLabel,    kHeight,         kLongLabel,          kLong,           kShortLabel,
                             kShort,          kRatio,          kInterpolationLabel, kInterpolation,  kPortrait,
                             kPortraitResize, kPortraitPreset, kPortraitWidth,      kPortraitHeight, kPortraitLong,
                             kPortraitShort,  kPortraitRatio,  kMarginOn,           kMarginModify,   kMarginText,
                             kRoundText};
    std::vector<int> filter = {kFilterOn, kSepia, kGrayscale, kBlur, kNegative, kDilate, kErode};
    for (const FilterList& f : kFilterLists) {
        filter.push_back(f.id);
        filter.push_back(f.id + kFilterLabelOffset);
    }
    std::vector<int> object;
    for (int row = 0; row < 8; ++row) {
        for (int id : {kObjectCheck, kObjectLabel, kObjectProperties}) object.push_back(id + row);
        if (row < 4) object.push_back(kObjectFile + row);
    }
    // Comes last because GetControl returns null for an id whose control has not been put in its
    // map yet. The pointers are kept for every later UpdateControls.
    for (int id : home) m_tabControls[kTabHome].push_back(GetControl(id));
    for (int id : filter) m_tabControls[kTabFilter].push_back(GetControl(id));
    for (int id : object) m_tabControls[kTabObject].push_back(GetControl(id));
}

// Looks through the five maps and then the single controls. The lookup uses find, since the []
// operator would add an empty control for an unknown id. The first match wins, so an id may occur
// in one map only. An unknown id gives null.
CWnd* CBatchPhotoDlg::GetControl(int id) {
    auto find = [id](auto& map) -> CWnd* {
        auto it = map.find(id);
        return it == map.end() ? nullptr : &it->second;
    };
    for (CWnd* w : {find(m_buttons), find(m_checkBoxes), find(m_combos), find(m_edits), find(m_labels)}) {
        if (w != nullptr) return w;
    }
    switch (id) {
    case kCanvas: return &m_canvas;
    case kPhotos: return &m_photos;
    case kSettingTabs: return &m_settingTabs;
    case kProgress: return &m_progress;
    case kFrameList: return &m_frameList;
    case kFrameZoom: return &m_frameZoom;
    default: return nullptr;
    }
}

// The order of the entries carries meaning: apart from the scratch titles, a list's index minus
// its offset is the number stored in the recipe. Inserting or moving an entry would change what
// existing recipes select.
void CBatchPhotoDlg::FillLists() {
    const std::string low = LangText("filter.low"), mid = LangText("filter.mid"), high = LangText("filter.high");
    const std::string midStar = LangText("filter.midstar");
    for (const FilterList& f : kFilterLists) {
        CComboBox& box = m_combos[f.id];
        box.ResetContent();
        SetWindowTextString(&m_labels[f.id + kFilterLabelOffset], LangText(f.label));
        switch (f.kind) {
        case ListKind::Strength:
            for (const std::string& s : {std::string(), low, midStar, high}) box.AddString(s);
            break;
        case ListKind::StrengthGray:
            // Entries 1 to 3 are the plain strengths, 4 to 6 the same three in their gray variant;
            // the empty entry 0 is off.
            for (const std::string& s : {std::string(), low, mid, high, LangText("filter.lowgrayinshort"),
                                         LangText("filter.midgrayinshort"), LangText("filter.highgrayinshort")})
                box.AddString(s);
            break;
        case ListKind::Sharpen:
            box.AddString("");
            for (int i = 1; i <= 13; ++i) box.AddString(FormatString("%+d", i));
            break;
        case ListKind::Masking:
            box.AddString("");
            // Eight steps of 25 per cent for each sign: 1 to 8 are the (+) entries and 9 to 16 the
            // (+/-) ones, so value 10 is "(+/-) 50%".
            for (int s = 25; s <= 200; s += 25) box.AddString(FormatString("(+) %d%%", s));
            for (int s = 25; s <= 200; s += 25) box.AddString(FormatString("(+/-) %d%%%s", s, s == 50 ? " *" : ""));
            break;
        case ListKind::Signed:
            for (int v = -10; v <= 10; ++v) box.AddString(FormatString("%+d", v));
            break;
        case ListKind::Decolour:
            // This scale has no positive side: -10 to -1 fill the entries 0 to 9, and the empty
            // entry 10 is value 0, matching the offset of 10 in the table.
            for (int v = -10; v <= -1; ++v) box.AddString(FormatString("%d", v));
            box.AddString("");
            break;
        case ListKind::Film:
            box.AddString("");
            for (const char* film : {"filter.filmcinema", "filter.filmcrossprocess", "filter.filmvelvia",
                                     "filter.filmprovia", "filter.filmportra", "filter.filmagfa"}) {
                // Three strengths per film after the empty entry 0, so value = 1 + 3 * film +
                // strength. The third film at middle strength is 1 + 6 + 1 = 8.
                for (const std::string& s : {low, mid, high}) box.AddString(LangText(film) + " " + s);
            }
            break;
        case ListKind::Vignetting:
            box.AddString("");
            for (int i = 1; i <= 10; ++i) box.AddString(FormatString("#%d", i));
            break;
        case ListKind::Scratch: FillScratchList(); break;
        }
    }
    for (int id : {kResize, kPortraitResize}) {
        // The index in the list is the resize mode itself, which SettingsToControls and
        // ControlsToSettings use without any conversion.
        m_combos[id].ResetContent();
        for (int mode = 0; mode < kResizeModeCount; ++mode)
            m_combos[id].AddString(LangText(GetResizeModeLabelKey(mode)));
    }
    m_combos[kInterpolation].ResetContent();
    for (int i = 0; i < kInterpolationCount; ++i)
        m_combos[kInterpolation].AddString(LangText(GetInterpolationLabelKey(i)));

    for (const SettingCheck& c : kChecks) SetWindowTextString(&m_checkBoxes[c.id], LangText(c.label));
    for (const PlainButton& b : kPlainButtons) {
        SetWindowTextString(&m_buttons[b.id], Caption(b.caption));
        if (b.tip != nullptr) m_buttons[b.id].SetToolTipText(LangText(b.tip).c_str(), true);
    }
    for (int row = 0; row < 8; ++row) {
        const bool picture = row < 4;
        // Both groups count from 1: row 1 is picture 2 and row 5 is text 2.
        SetWindowTextString(&m_checkBoxes[kObjectCheck + row],
                            LangText(picture ? "photo" : "text") + FormatString(" %d", row % 4 + 1));
        SetWindowTextString(&m_buttons[kObjectProperties + row], "P");
        m_buttons[kObjectProperties + row].SetToolTipText(
            LangText(picture ? "batch.picproptooltip" : "batch.txtproptooltip").c_str(), true);
    }
    SetWindowTextString(&m_labels[kResizeLabel], LangText("resize"));
    SetWindowTextString(&m_labels[kWidthLabel], LangText("width"));
    SetWindowTextString(&m_labels[kHeightLabel], LangText("height"));
    SetWindowTextString(&m_labels[kLongLabel], LangText("longaxisinshort"));
    SetWindowTextString(&m_labels[kShortLabel], LangText("shortaxisinshort"));
    SetWindowTextString(&m_labels[kInterpolationLabel], LangText("resize.interpolation"));
}

// The recipe stores the file title chosen here, not the index, so its choice does not depend on
// the position a texture has in the list. Entry 0 is empty and means no texture.
void CBatchPhotoDlg::FillScratchList() {
    CComboBox& box = m_combos[kScratch];
    box.ResetContent();
    box.AddString("");
    std::vector<std::string> textures;
    ListScratchTextures(textures);
    for (const std::string& path : textures) box.AddString(GetFileTitle(path));
}

void CBatchPhotoDlg::FillFrameList() {
    // The list is built once. Until then SettingsToControls leaves the frame selection alone,
    // because there are no entries to select from.
    if (m_framesFilled) return;
    m_framesFilled = true;
    CWaitCursor wait;
    CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
    m_frameList.SetImageSize(40, 40);
    const int count = frames != nullptr ? frames->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        CPhotoFrame* frame = frames->GetFrame(i);
        // A frame that cannot be had still gets an empty entry. Skipping it would shift the later
        // entries, and the list index would no longer be the index in CPhotoFrameList.
        m_frameList.AddItem(frame != nullptr ? frame->GetTitle().c_str() : "",
                            frame != nullptr ? &frame->GetThumbnail() : nullptr);
    }
    m_frameList.SetCurSel(0);
}

// Works out all places from the size of the client area, for the three tabs at once, whichever of
// them is showing. Showing and hiding is left to UpdateControls.
void CBatchPhotoDlg::LayoutControls() {
    if (m_settingTabs.GetSafeHwnd() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    const int P = m_photoList.GetSafeHwnd() != nullptr ? m_photoList.GetPanelWidth() : 0;
    Place(&m_photoList, 0, 0, P, H);
    constexpr int row = 30;  // the height of a button, list or edit row

    // Left column beside the panel: the photo list and its buttons, the convert commands and the
    // recipe's name and commands.
    const int lx = P + 4, lw = 220, half = lw / 2 - 1;
    Place(GetControl(kAdd), lx, 0, 72, row);
    Place(GetControl(kDelete), lx + 74, 0, 72, row);
    Place(GetControl(kClear), lx + 148, 0, 72, row);
    // Fills what the rows above and below leave. At a height of 600 it runs from 32 to 436, and
    // the first convert button starts at 438. The minimum of 40 keeps the height positive in a
    // very low window.
    Place(&m_photos, lx, row + 2, lw, std::max(H - 6 * row - 16, 40));
    Place(GetControl(kConvertCurrent), lx, H - 5 * row - 12, lw, row);
    Place(GetControl(kConvertAll), lx, H - 4 * row - 9, lw, row);
    Place(GetControl(kSettingName), lx, H - 3 * row - 2, lw, 22);
    Place(GetControl(kConfigRead), lx, H - 2 * row - 4, half, row);
    Place(GetControl(kConfigSave), lx + half + 2, H - 2 * row - 4, half, row);
    Place(GetControl(kConfigInit), lx, H - row - 2, half, row);

    // Right: the preview over its button row and the setting tabs.
    const int rx = lx + lw + 6, rw = std::max(W - rx - 2, 200);
    // The setting tabs and the button row have fixed heights and the preview takes the rest: 330
    // of 600. Below the minimum of 60 it stops shrinking.
    const int bandH = 236, previewH = std::max(H - bandH - row - 4, 60);
    Place(&m_canvas, rx, 0, rw, previewH);
    const int by = previewH + 2;
    // The right side was drawn 830 pixels wide; a narrower window narrows its columns in
    // proportion, so that every control of every tab stays on the page.
    constexpr int kRightWidth = 830;
    // At 415 pixels, half the drawn width, S(200) gives 100; from 830 upwards the values are used
    // as they stand.
    const auto S = [rw](int v) { return rw >= kRightWidth ? v : v * rw / kRightWidth; };
    struct Field {
        int id, x, w;
    };
    // Offsets from the left edge of the right side and widths, for the full width of 830. A
    // narrower window ignores the offsets and puts the controls one after another.
    static const Field fields[] = {{kOriginalSize, 0, 150}, {kConvertedSize, 152, 142}, {kRotateLeft, 296, 48},
                                   {kRotateRight, 346, 54}, {kMirror, 402, 62},         {kFlip, 466, 46},
                                   {kBackground, 514, 50},  {kFullScreen, 566, 46},     {kActualSize, 614, 52},
                                   {kFit, 668, 52},         {kZoomText, 724, 46},       {kMenu, 772, 56}};
    // Narrowed, the buttons keep room for their captions and the two size texts share the rest.
    CClientDC dc(this);
    // Text is measured with this device context, so it must hold the dialog's font first; with
    // another font the captions might not fit the widths worked out here.
    AfxSelectDialogFont(dc);
    const auto captionWidth = [&](int id) {
        CWnd* w = GetControl(id);
        return w != nullptr && w->GetSafeHwnd() != nullptr ? int(dc.GetTextExtent(w->GetWindowText()).cx) + 14 : 0;
    };
    int buttons = 0;
    for (const Field& f : fields)
        if (f.id != kOriginalSize && f.id != kConvertedSize) buttons += std::max(S(f.w), captionWidth(f.id)) + 2;
    // What is left for the two size texts after the buttons and their gaps, with 4 pixels for the
    // gaps of the texts themselves. It can drop to 0 but not below.
    const int sizes = std::max(0, rw - buttons - 4);
    int fx = rx;
    for (const Field& f : fields) {
        const bool size = f.id == kOriginalSize || f.id == kConvertedSize;
        // 292 is 150 + 142, the drawn widths of the two size texts, so they share the rest in that
        // proportion: 146 pixels become 75 and 71.
        const int w = rw >= kRightWidth ? f.w : size ? sizes * f.w / 292 : std::max(S(f.w), captionWidth(f.id));
        Place(GetControl(f.id), rw >= kRightWidth ? rx + f.x : fx, by + (size ? 5 : 0), w, row);
        fx += w + 2;
    }
    Place(&m_progress, rx + rw - 112, by + 5, 110, 20);

    const int ty = by + row + 2;
    Place(&m_settingTabs, rx, ty, rw, H - ty);
    CRect page(0, 0, rw, H - ty);
    // Turns the outer rectangle of the tab control into the area inside it. It is worked out from
    // a zero origin and then shifted, because the controls are placed in the page's coordinates
    // and not in those of the tab control.
    m_settingTabs.AdjustRect(FALSE, &page);
    page.OffsetRect(rx, ty);
    const int x = page.left + 4, y = page.top + 4;

    // Home: frame, resize with the portrait set, interpolation, margin.
    Place(&m_frameList, x, y, S(200), 48);
    Place(GetControl(kFavourites), x + S(204), y + 9, S(36), row);
    Place(&m_frameZoom, x, y + 52, S(130), 26);
    Place(GetControl(kFrameZoomText), x + S(134), y + 55, S(60), 22);
    Place(GetControl(kFrameFile), x, y + 80, S(230), 22);
    Place(GetControl(kInterpolationLabel), x, y + 106, S(230), 22);
    Place(GetControl(kInterpolation), x, y + 128, S(230), row);
    const int sx = x + S(246);
    // A list as wide as its longest entry needs, with the arrow and the field's paddings beside
    // it, however narrow the page.
    const auto listWidth = [&](int id, int least) {
        // Measures the entries, so the lists must be filled beforehand; an empty list just gets
        // the least width. The arrow and the paddings are the 28 pixels added below.
        auto* box = dynamic_cast<CComboBox*>(GetControl(id));
        int widest = 0;
        std::string text;
        for (int k = 0; box != nullptr && k < box->GetCount(); ++k)
            if (box->GetLBText(k, text) > 0) widest = std::max(widest, int(dc.GetTextExtent(text).cx));
        return std::max(least, widest + 28);
    };
    const int resizeW = listWidth(kResize, S(200)), portraitW = listWidth(kPortraitResize, S(200));
    // The list follows its label closely, so that the margin column keeps room for its caption.
    const int resizeX = sx + std::min(S(66), captionWidth(kResizeLabel) - 8);
    Place(GetControl(kResizeLabel), sx, y + 4, resizeX - sx - 2, 22);
    Place(GetControl(kResize), resizeX, y, resizeW, row);
    Place(GetControl(kSizePreset), resizeX + resizeW + 4, y, S(36), row);
    Place(GetControl(kWidthLabel), sx, y + 38, S(54), 22);
    Place(GetControl(kHeightLabel), sx + S(128), y + 38, S(54), 22);
    Place(GetControl(kLongLabel), sx, y + 38, S(54), 22);
    Place(GetControl(kShortLabel), sx + S(128), y + 38, S(54), 22);
    // Width and long side share one place, as do height and short side. UpdateControls shows one
    // pair at a time.
    for (int id : {kWidth, kLong}) Place(GetControl(id), sx + S(56), y + 34, S(66), row);
    for (int id : {kHeight, kShort}) Place(GetControl(id), sx + S(184), y + 34, S(66), row);
    Place(GetControl(kRatio), sx + S(256), y + 34, S(50), row);
    Place(GetControl(kPortrait), sx, y + 70, S(300), 26);
    Place(GetControl(kPortraitResize), sx, y + 98, portraitW, row);
    Place(GetControl(kPortraitPreset), sx + portraitW + 4, y + 98, S(36), row);
    for (int id : {kPortraitWidth, kPortraitLong}) Place(GetControl(id), sx + S(56), y + 132, S(66), row);
    for (int id : {kPortraitHeight, kPortraitShort}) Place(GetControl(id), sx + S(184), y + 132, S(66), row);
    Place(GetControl(kPortraitRatio), sx + S(256), y + 132, S(50), row);
    // The resize list may have grown beyond its drawn width to fit its entries. The margin column
    // then moves right, past the preset button, instead of lying over it.
    const int mx = std::max(sx + S(322), resizeX + resizeW + 4 + S(36) + 4);
    const int marginW = std::max(page.right - mx - 2, S(90));
    Place(GetControl(kMarginOn), mx, y, std::min(S(240), marginW), 26);
    Place(GetControl(kMarginModify), mx, y + 30, S(90), row);
    Place(GetControl(kMarginText), mx, y + 66, std::min(S(260), marginW), 22);
    Place(GetControl(kRoundText), mx, y + 90, std::min(S(260), marginW), 22);

    // Filter: the switch and the one-step check boxes in a row, then three columns of labelled
    // lists.
    Place(GetControl(kFilterOn), x, y, S(100), 24);
    const int checks[] = {kSepia, kGrayscale, kBlur, kNegative, kDilate, kErode};
    for (int k = 0; k < 6; ++k) Place(GetControl(checks[k]), x + S(104 + k * 112), y, S(110), 24);
    // Each column as wide as its longest label and widest list need, where the page has room.
    int labelWidths[3] = {}, listWidths[3] = {};
    int i = 0;
    for (const FilterList& f : kFilterLists) {
        // Entries 0 to 4 go to the first column, 5 to 9 to the second, the others to the third.
        // This pass only collects widths; the places follow in a second pass, once all three
        // columns have been measured.
        const int col = std::min(i++ / 5, 2);
        labelWidths[col] = std::max(labelWidths[col], captionWidth(f.id + kFilterLabelOffset) - 10);
        listWidths[col] = std::max({listWidths[col], listWidth(f.id, 0), S(130) * 9 / 10});
    }
    // The room the three columns leave on the page goes to them in equal shares.
    int needed = 0;
    for (int col = 0; col < 3; ++col) needed += labelWidths[col] + 2 + listWidths[col] + 4;
    // With 800 pixels of room and 710 needed, each column gets 30 more. If the room is too small
    // the share is 0 and the columns keep the widths they need.
    const int share = std::max(0, page.right - 2 - x - needed) / 3;
    int columnX[3], columnW[3];
    for (int col = 0, end = x; col < 3; ++col) {
        columnX[col] = end;
        columnW[col] = labelWidths[col] + 2 + listWidths[col] + share;
        end = columnX[col] + columnW[col] + 4;
    }
    i = 0;
    for (const FilterList& f : kFilterLists) {
        const int col = std::min(i / 5, 2), line = i % 5;
        // The lists line up at the right edge of their column, and the label gets the space to
        // their left.
        const int fy = y + 28 + line * 32, listX = columnX[col] + columnW[col] - listWidths[col];
        Place(GetControl(f.id + kFilterLabelOffset), columnX[col], fy + 4, listX - columnX[col] - 2, 22);
        Place(GetControl(f.id), listX, fy, listWidths[col], row);
        ++i;
    }

    // Object: two columns of four rows.
    for (int line = 0; line < 8; ++line) {
        // Row 5, the second text, lands in the second column on its second line, at x + 420 and y
        // + 34 on a page of full width.
        const int ox = x + S((line / 4) * 420), oy = y + (line % 4) * 34;
        const int checkW = std::max(S(90), captionWidth(kObjectCheck + line) + 6);
        Place(GetControl(kObjectCheck + line), ox, oy + 2, checkW, 26);
        Place(GetControl(kObjectLabel + line), ox + checkW + 2, oy + 6, S(322) - checkW - 2, 22);
        Place(GetControl(kObjectProperties + line), ox + S(324), oy, S(36), row);
        if (line < 4) Place(GetControl(kObjectFile + line), ox + S(362), oy, S(40), row);
    }
}

void CBatchPhotoDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A window without an area, as when minimised, keeps its last layout.
    if (cx <= 0 || cy <= 0) return;
    LayoutControls();
    UpdateControls();
    Invalidate();
}

// Serves both a caller that wants a tab and the tab control's own change notification. In the
// second case the control already has the right tab, and the comparison avoids setting it again.
void CBatchPhotoDlg::SelectSettingTab(int tab) {
    if (tab < 0 || tab > 2) return;
    m_settingTab = tab;
    if (m_settingTabs.GetCurSel() != tab) m_settingTabs.SetCurSel(tab);
    UpdateControls();
}

void CBatchPhotoDlg::SetCheck(int id, bool on) {
    // Uses find so that an unknown id is ignored; the [] operator would add a box that has no
    // window.
    if (auto it = m_checkBoxes.find(id); it != m_checkBoxes.end())
        it->second.SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}

bool CBatchPhotoDlg::IsChecked(int id) {
    auto it = m_checkBoxes.find(id);
    return it != m_checkBoxes.end() && it->second.GetCheck() == BST_CHECKED;
}

// ---- the recipe and the controls

void CBatchPhotoDlg::SettingsToControls() {
    // While this is set, OnCommand passes commands to the base class. Otherwise the selections and
    // texts set here would come back as changes by the user, and the half-filled controls would be
    // written into the recipe.
    m_settingControls = true;
    CBatchSetting& s = m_setting;
    for (const FilterList& f : kFilterLists) {
        CComboBox& box = m_combos[f.id];
        if (f.kind == ListKind::Scratch) {
            // A title with no matching texture shows as the empty entry.
            const int found = s.scratch.empty() ? -1 : box.FindStringExact(-1, s.scratch);
            box.SetCurSel(found < 0 ? 0 : found);
            continue;
        }
        // Recipes come from files, so a value may lie outside the list; the nearest entry is
        // selected then. The inner max keeps the upper bound at 0 for an empty list, as clamp
        // needs a range that is not reversed.
        const int index = std::clamp(s.*f.value + f.offset, 0, std::max(box.GetCount() - 1, 0));
        box.SetCurSel(index);
    }
    for (const SettingCheck& c : kChecks) SetCheck(c.id, s.*c.value);
    for (const SizeEdit& e : kSizeEdits) SetWindowTextString(&m_edits[e.id], std::to_string(s.*e.value));
    m_combos[kResize].SetCurSel(std::clamp(s.resize, 0, kResizeModeCount - 1));
    m_combos[kPortraitResize].SetCurSel(std::clamp(s.portraitResize, 0, kResizeModeCount - 1));
    m_combos[kInterpolation].SetCurSel(std::clamp(s.interpolation, 0, kInterpolationCount - 1));
    // The recipe holds per cent, the slider steps of 50: 150 is position 3. Values between two
    // steps are rounded down.
    m_frameZoom.SetPos(std::clamp(s.frameZoom / 50, 1, 4));
    if (m_framesFilled) {
        CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
        // An empty name means no frame, and a name the list does not know is turned into entry 0
        // below, which stands for the same.
        const int index = frames != nullptr && !s.frameIniName.empty() ? frames->FindFrame(s.frameIniName) : 0;
        m_frameList.SetCurSel(std::max(index, 0));
    }
    for (int row = 0; row < 8; ++row) {
        CPhoObj* object = row < 4 ? static_cast<CPhoObj*>(s.GetPicture(row)) : s.GetText(row - 4);
        SetCheck(kObjectCheck + row, object != nullptr && object->IsVisible());
    }
    m_settingControls = false;
}

// The way back from SettingsToControls. The frame and the margin values are not read here;
// OnFrameListChange and OnMarginModify put them into the recipe. A render that this call ends is
// not started again, so a caller that still needs one has to schedule or start it.
void CBatchPhotoDlg::ControlsToSettings() {
    // The worker reads the recipe: it ends before the recipe is written.
    StopPreview(true);
    CBatchSetting& s = m_setting;
    for (const FilterList& f : kFilterLists) {
        CComboBox& box = m_combos[f.id];
        const int index = box.GetCurSel();
        if (f.kind == ListKind::Scratch) {
            std::string title;
            if (index > 0) box.GetLBText(index, title);
            s.scratch = title;
            continue;
        }
        // A list without a selection reports -1 and leaves the recipe's value alone.
        if (index >= 0) s.*f.value = index - f.offset;
    }
    for (const SettingCheck& c : kChecks) s.*c.value = IsChecked(c.id);
    for (const SizeEdit& e : kSizeEdits) {
        int value = 0;
        // A number outside the accepted range leaves the recipe as it was.
        if (ParseSize(GetWindowString(&m_edits[e.id]), value)) s.*e.value = value;
    }
    if (int mode = m_combos[kResize].GetCurSel(); mode >= 0) s.resize = mode;
    if (int mode = m_combos[kPortraitResize].GetCurSel(); mode >= 0) s.portraitResize = mode;
    if (int i = m_combos[kInterpolation].GetCurSel(); i >= 0) s.interpolation = i;
    s.frameZoom = std::clamp(m_frameZoom.GetPos(), 1, 4) * 50;
    for (int row = 0; row < 8; ++row) {
        CPhoObj* object = row < 4 ? static_cast<CPhoObj*>(s.GetPicture(row)) : s.GetText(row - 4);
        // The canvas shows these same objects, so hiding one here also takes it off the preview at
        // the next repaint.
        if (object != nullptr) object->SetVisible(IsChecked(kObjectCheck + row));
    }
}

// Derives what is shown and enabled from the recipe and the preview state, not from the setting
// controls. After a change by the user, ControlsToSettings has to run first or the old state is
// shown.
void CBatchPhotoDlg::UpdateControls() {
    if (m_settingTabs.GetSafeHwnd() == nullptr) return;
    const CBatchSetting& s = m_setting;
    const bool busy = m_busy.load();
    const int selected = GetSelectedPhoto();
    const int count = m_photos.GetItemCount();
    const bool hasPhoto = m_canvas.HasPhoto();
    bool hasSource;
    {
        // m_source is shared with the worker, so its state and size are read under the lock and
        // kept in hasSource for the rest of the method.
        std::lock_guard<std::mutex> hold(m_lock);
        hasSource = m_source.IsValid();
        SetWindowTextString(GetControl(kOriginalSize),
                            hasPhoto && hasSource
                                ? LangText("batch.original") +
                                      FormatString(" %d x %d", m_source.GetWidth(), m_source.GetHeight())
                                : std::string());
    }
    EnableMadeWindow(GetControl(kDelete), selected >= 0);
    EnableMadeWindow(GetControl(kClear), count > 0);
    EnableMadeWindow(GetControl(kConvertAll), count > 0 && !busy);
    EnableMadeWindow(GetControl(kConvertCurrent), selected >= 0 && !m_previewPath.empty() && !busy);
    const CSize size = m_canvas.GetPhotoSize();
    SetWindowTextString(GetControl(kConvertedSize),
                        hasPhoto ? LangText("batch.converted") + FormatString(" %d x %d", int(size.cx), int(size.cy))
                                 : std::string());
    const bool fit = COptions::GetInstance(true)->batchZoomFitOn;
    // The brackets mark the zoom mode in force.
    SetWindowTextString(GetControl(kActualSize), fit ? "1:1" : "[1:1]");
    SetWindowTextString(GetControl(kFit), fit ? "[Fit]" : "Fit");
    SetWindowTextString(GetControl(kZoomText), FormatString("%d%%", int(m_canvas.GetZoom() * 100.0f)));
    for (int id : {kRotateLeft, kRotateRight, kMirror, kFlip}) EnableMadeWindow(GetControl(id), hasSource && !busy);
    ShowMadeWindow(&m_progress, busy);

    // Only the selected tab's controls show.
    for (int tab = 0; tab < 3; ++tab)
        for (CWnd* w : m_tabControls[tab]) ShowMadeWindow(w, tab == m_settingTab);

    if (m_settingTab == kTabHome) {
        // Pass 0 handles the normal size controls, pass 1 the portrait set. This must follow the
        // tab loop, which has just shown every home control, and it must stay inside the home
        // branch, or it would bring size edits up on another tab.
        for (int pass = 0; pass < 2; ++pass) {
            const bool portrait = pass == 1;
            const int mode = portrait ? s.portraitResize : s.resize;
            // The normal set is always in use; the portrait set only when its check box is on.
            const bool on = !portrait || s.portraitResizeOn;
            const bool longShort = LongShortShown(mode);
            const int w = portrait ? kPortraitWidth : kWidth, h = portrait ? kPortraitHeight : kHeight;
            const int l = portrait ? kPortraitLong : kLong, sh = portrait ? kPortraitShort : kShort;
            ShowMadeWindow(GetControl(w), !longShort);
            ShowMadeWindow(GetControl(h), !longShort);
            ShowMadeWindow(GetControl(l), longShort);
            ShowMadeWindow(GetControl(sh), longShort);
            EnableMadeWindow(GetControl(w), on && WidthEnabled(mode));
            EnableMadeWindow(GetControl(h), on && HeightEnabled(mode));
            EnableMadeWindow(GetControl(l), on && (mode == 3 || mode == 7));
            EnableMadeWindow(GetControl(sh), on && (mode == 4 || mode == 8));
            EnableMadeWindow(GetControl(portrait ? kPortraitRatio : kRatio), on && (mode == 9 || mode == 10));
            if (portrait) {
                EnableMadeWindow(GetControl(kPortraitResize), on);
                EnableMadeWindow(GetControl(kPortraitPreset), on);
            } else {
                // The four labels stand beside the normal set only, so they follow that set's mode
                // and are left out of the portrait pass.
                ShowMadeWindow(GetControl(kWidthLabel), !longShort);
                ShowMadeWindow(GetControl(kHeightLabel), !longShort);
                ShowMadeWindow(GetControl(kLongLabel), longShort);
                ShowMadeWindow(GetControl(kShortLabel), longShort);
            }
        }
        EnableMadeWindow(GetControl(kInterpolation), true);
        CPhotoFrame* frame = s.GetFrame();
        SetWindowTextString(GetControl(kFrameFile), s.frameIniName);
        // The frame zoom applies to four frame types, and the type is asked for only once the
        // frame is loaded. Otherwise the slider stays disabled.
        bool scales = false;
        if (frame != nullptr && frame->GetState() == CPhotoFrame::kLoaded) {
            const int type = frame->GetFrameType();
            scales = type == CPhotoFrame::kOpaque || type == CPhotoFrame::kTransparent ||
                     type == CPhotoFrame::kOpaqueTile || type == CPhotoFrame::kTransparentTile;
        }
        EnableMadeWindow(&m_frameZoom, scales);
        EnableMadeWindow(GetControl(kFrameZoomText), scales);
        SetWindowTextString(GetControl(kFrameZoomText), FormatString("%d%%", s.frameZoom));
        for (int id : {kMarginModify, kMarginText, kRoundText}) {
            ShowMadeWindow(GetControl(id), s.marginOn);
            EnableMadeWindow(GetControl(id), s.marginOn);
        }
        // With one margin for every side, the four stored side values are ignored and the common
        // one is shown four times.
        const int t = s.marginSameOn ? s.marginMargin : s.marginTop,
                  b = s.marginSameOn ? s.marginMargin : s.marginBottom;
        const int l = s.marginSameOn ? s.marginMargin : s.marginLeft,
                  r = s.marginSameOn ? s.marginMargin : s.marginRight;
        SetWindowTextString(
            GetControl(kMarginText),
            FormatString(LangFormat("batch.margin", "Magin: T %d, B %d, L %d, R %d").c_str(), t, b, l, r));
        SetWindowTextString(GetControl(kRoundText), LangText("batch.round") + FormatString(" %d", s.marginRadius));
    } else if (m_settingTab == kTabFilter) {
        // The switch itself stays enabled; otherwise filters that were turned off could not be
        // turned on again.
        for (CWnd* w : m_tabControls[kTabFilter])
            if (w != GetControl(kFilterOn)) EnableMadeWindow(w, s.filterOn);
    } else {
        for (int row = 0; row < 8; ++row) {
            CPhoObj* object = row < 4 ? static_cast<CPhoObj*>(s.GetPicture(row)) : s.GetText(row - 4);
            const bool live = !busy && hasPhoto && object != nullptr && object->IsVisible();
            // A click on one of these boxes runs ControlsToSettings, which ends a running render,
            // and OnObjectCheck schedules no new one. Disabling them while busy keeps the render
            // from being lost.
            EnableMadeWindow(GetControl(kObjectCheck + row), !busy);
            for (int id : {kObjectLabel, kObjectProperties, kObjectFile}) EnableMadeWindow(GetControl(id + row), live);
            std::string label;
            if (row < 4) {
                const std::string& file = s.GetPictureFile(row);
                label = file.empty() ? LangText("batch.photonotassigned") : GetFileName(file);
            } else if (CTextObj* text = s.GetText(row - 4)) {
                label = text->GetTextProperties().text;
            }
            SetWindowTextString(GetControl(kObjectLabel + row), label);
        }
    }
}

// ---- the delayed apply

void CBatchPhotoDlg::ScheduleApply() {
    // Restarting the timer makes a quick series of changes cost one render, counted from the last
    // change. m_applyPending tells ConvertPhotos that the preview is behind the controls.
    KillTimer(kApplyTimer);
    SetTimer(kApplyTimer, kApplyDelay);
    m_applyPending = true;
}

// The same mechanism with the delay for typing, so that a number can be finished before it is
// applied.
void CBatchPhotoDlg::ScheduleApplyAfterTyping() {
    KillTimer(kApplyTimer);
    SetTimer(kApplyTimer, kTypingDelay);
    m_applyPending = true;
}

void CBatchPhotoDlg::ApplyNow() {
    // Window timers repeat until they are killed; without this the preview would be rendered again
    // and again.
    KillTimer(kApplyTimer);
    m_applyPending = false;
    // The recipe is written before the preview starts, because the worker reads the recipe and not
    // the controls.
    ControlsToSettings();
    LoadPreviewPhoto();
    UpdateControls();
}

void CBatchPhotoDlg::OnTimer(UINT_PTR id) {
    if (id == kApplyTimer) {
        ApplyNow();
        return;
    }
    if (id == kBusyTimer) {
        // Eleven values, 0 to 10, then back to 0: the bar shows that work goes on, not how far it
        // has come.
        m_busyCounter = (m_busyCounter + 1) % 11;
        m_progress.SetPos(m_busyCounter);
        return;
    }
    CDialog::OnTimer(id);
}

void CBatchPhotoDlg::OnSizeEditChange(int id) {
    // Only typing counts. A text set by the program arrives while m_settingControls is set or
    // while the focus is elsewhere.
    if (m_settingControls || CWnd::GetFocus() != GetControl(id)) return;
    for (const SizeEdit& e : kSizeEdits) {
        if (e.id != id) continue;
        int value = 0;
        const bool valid = ParseSize(GetWindowString(&m_edits[id]), value);
        // Typing the stored number again starts no delay. A text that is no valid size does start
        // it, and the apply then keeps the recipe's former value.
        if (!valid || value != m_setting.*e.value) ScheduleApplyAfterTyping();
    }
}

// ---- the preview

int CBatchPhotoDlg::GetSelectedPhoto() const { return m_photos.GetNextItem(-1, LVNI_SELECTED); }

// Makes one row the only selected one; -1 clears the selection. The photo is not loaded here: the
// list's change notification leads to OnPhotoSelectionChange, which schedules that.
void CBatchPhotoDlg::SelectPhoto(int index) {
    for (int i = 0; i < m_photos.GetItemCount(); ++i)
        m_photos.SetItemState(i, i == index ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (index >= 0) m_photos.EnsureVisible(index, FALSE);
}

// Brings the preview in line with the selection. For another photo the file is read first; for the
// one already shown, the source in memory is kept with its turns and only the rendering starts
// again. With nothing selected, or when the file cannot be read, the preview is emptied.
void CBatchPhotoDlg::LoadPreviewPhoto() {
    const int selected = GetSelectedPhoto();
    const std::string path =
        selected >= 0 && selected < int(m_records.size()) ? m_records[selected].path : std::string();
    bool previewed;
    {
        // Created unlocked on purpose. The worker needs m_lock to copy the source and to hand over
        // its result, so holding it while StopPreview waits for the worker would block both for
        // good.
        std::unique_lock<std::mutex> hold(m_lock, std::defer_lock);
        if (path != m_previewPath || path.empty()) {
            // The worker only reads the source under the lock; stop it before replacing the source.
            StopPreview(true);
            hold.lock();
            bool loaded = false;
            if (!path.empty()) {
                CWaitCursor wait;
                // The data of the previous photo goes before the new file is read, so that a file
                // without Exif, or one that fails, does not show the values of its predecessor.
                m_propertyItems = std::make_unique<PropertyItemList>();
                m_source.Clear();
                m_metadata->Clear();
                m_exifInfo = PhotoExifInfo();
                loaded = m_source.LoadFile(path, m_propertyItems.get()) && m_source.IsValid();
                if (loaded) {
                    // Turns and mirrors made in the preview change m_source and the marks in the
                    // record, never the file. A source just read from disk lacks them, so the
                    // record is passed along here.
                    ApplyPhotoOrientation(&m_records[selected], m_source);
                    if (m_metadata->ReadFile(path)) m_metadata->RemoveThumbnail();
                    std::unique_ptr<PhotoExifInfo> info;
                    m_metadata->GetExifInfo(info);
                    if (info) m_exifInfo = *info;
                    // Set only after a successful load: a non-empty m_previewPath means that
                    // m_source holds that photo.
                    m_previewPath = path;
                }
            }
            if (!loaded) {
                m_previewPath.clear();
                m_source.Clear();
                // An empty bitmap takes the old photo off the canvas, so it cannot be mistaken for
                // the selected one.
                BitmapEx empty;
                m_canvas.LoadImage(empty);
            }
        }
        previewed = !m_previewPath.empty();
    }
    // Done after the lock is released: StartPreview waits for an earlier worker, and that worker
    // may still need the lock to finish.
    if (previewed) {
        ShowTextsExif();
        StartPreview();
    }
}

void CBatchPhotoDlg::ShowTextsExif() {
    for (int i = 0; i < CBatchSetting::kSlotCount; ++i) {
        if (CTextObj* text = m_setting.GetText(i)) {
            // The text objects point at the page's m_exifInfo, which is overwritten with each
            // photo. The pointer stays the same but the content changes, hence the refresh.
            text->SetInfoSource(&m_exifInfo);
            text->Refresh();
        }
    }
}

void CBatchPhotoDlg::StartPreview() {
    // Assigning to a thread object that is still joinable terminates the program, so the earlier
    // worker is joined first.
    StopPreview(true);
    // Set before the thread exists. Set afterwards, it could overwrite the false of a worker that
    // has already finished and leave the page busy.
    m_busy = true;
    m_busyCounter = 0;
    m_progress.SetPos(0);
    SetTimer(kBusyTimer, kBusyStep);
    m_worker = std::thread([this] {
        RunPreviewWorker();
        // An early return posts nothing; the busy flag still ends with the worker.
        m_busy = false;
        AfxWakeWaiters();
    });
}

// Resets only the timer and the bar; the worker and m_busy are not touched.
void CBatchPhotoDlg::StopBusyAnimation() {
    KillTimer(kBusyTimer);
    m_busyCounter = 0;
    if (m_progress.GetSafeHwnd() != nullptr) m_progress.SetPos(0);
}

// After this returns no worker is running, and the window's thread may change the recipe, the
// source and the frame. Handlers that write any of these rely on it. With true the worker is asked
// to give up between two steps; with false the call waits for the complete render.
void CBatchPhotoDlg::StopPreview(bool setStopFlag) {
    // The destructor calls this as well, when the window may already be gone.
    if (GetSafeHwnd() != nullptr) StopBusyAnimation();
    // True when no worker was ever started or the last one has been joined. A worker that has
    // finished on its own is still joinable and goes on to the join.
    if (!m_worker.joinable()) return;
    if (setStopFlag) m_stop = true;
    m_worker.join();
    // Cleared only after the join. Any earlier, the worker might miss the request, and left set it
    // would stop the next render at its first look.
    m_stop = false;
    m_busy = false;
}

// Used by the worker and, through RenderPreviewNow, by the window's thread. It changes the photo
// in place and returns false when it was stopped, in which case the photo is half done and must be
// dropped.
bool CBatchPhotoDlg::RunPreviewSteps(BitmapEx& photo) {
    // The run's steps in its order; each step that did work is followed by a look at the stop flag.
    for (int step = kBatchFirstStep; step <= kBatchLastStep; ++step) {
        // The filter switch covers only the steps between these two constants; the steps before
        // and after them run in either case.
        if (!m_setting.filterOn && step >= kBatchFirstFilterStep && step <= kBatchLastFilterStep) continue;
        if (ApplyBatchStep(m_setting, step, photo, m_steps) && m_stop.load()) return false;
    }
    return true;
}

// Runs on the worker thread and touches no control. The lock is held just for the copy at the
// start and the hand-over at the end; the long rendering works on a private copy, so the window's
// thread can read the source in the meantime.
void CBatchPhotoDlg::RunPreviewWorker() {
    if (m_stop) return;
    BitmapEx work;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        work = m_source;
    }
    if (m_stop || !work.IsValid()) return;
    if (!RunPreviewSteps(work)) return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_result = std::move(work);
        // Cleared before the message is posted: OnPreviewReady calls UpdateControls, which would
        // leave the convert and turn buttons disabled if it still saw the page as busy.
        m_busy = false;
    }
    ::PostMessage(GetSafeHwnd(), WM_BATCHPHOTO_THREADNOTI, 0, 0);
}

// The worker's job done on the calling thread, for ConvertPhotos, which needs the result on the
// canvas at once. StopPreview has reset the stop flag, so the steps run to their end, and
// OnPreviewReady is called directly instead of through a message.
void CBatchPhotoDlg::RenderPreviewNow() {
    StopPreview(true);
    BitmapEx work;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        work = m_source;
    }
    if (!work.IsValid()) return;
    RunPreviewSteps(work);
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_result = std::move(work);
    }
    OnPreviewReady();
}

LRESULT CBatchPhotoDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The worker's message brings the result over to the window's thread, where the canvas and the
    // controls may be changed.
    if (message == WM_BATCHPHOTO_THREADNOTI) {
        OnPreviewReady();
        return 0;
    }
    return CDialog::OnMessage(message, wParam, lParam);
}

void CBatchPhotoDlg::OnPhotoSelectionChange() {
    const int selected = GetSelectedPhoto();
    const std::string path = selected >= 0 ? m_records[selected].path : std::string();
    // The selection has come back to the photo already loaded, so there is nothing new to read.
    if (path == m_previewPath) {
        UpdateControls();
        return;
    }
    // The recipe and the Exif window follow at once, but reading the photo waits for the timer.
    // Moving quickly through the list therefore loads the photo where the selection comes to rest,
    // not every one passed on the way.
    ControlsToSettings();
    UpdateControls();
    if (m_exif.IsOpen()) m_exif.SetFile(path);
    ScheduleApply();
}

// ---- the preview-side buttons

void CBatchPhotoDlg::TurnSelected(int quarterTurns) {
    const int selected = GetSelectedPhoto();
    if (m_busy || selected < 0) return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_source.IsValid()) return;
        if (quarterTurns == 1) m_source.RotateLeft();
        else m_source.RotateRight();
    }
    // Counts left quarter turns from 0 to 3. A right turn is three left ones: from 3, another
    // right turn gives 6 % 4 = 2.
    m_records[selected].rotation = (m_records[selected].rotation + quarterTurns) % 4;
    ScheduleApply();
}

void CBatchPhotoDlg::OnRotateLeft() { TurnSelected(1); }
void CBatchPhotoDlg::OnRotateRight() { TurnSelected(3); }

void CBatchPhotoDlg::MirrorOrFlip(bool mirror) {
    const int selected = GetSelectedPhoto();
    if (m_busy || selected < 0) return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_source.IsValid()) return;
        if (mirror) m_source.Mirror();
        else m_source.Flip();
    }
    // The rendered photo on the canvas is turned over as well, so the change shows at once and not
    // only after the delayed render.
    BitmapEx shown = m_canvas.GetPhoto();
    if (shown.IsValid()) {
        if (mirror) shown.Mirror();
        else shown.Flip();
        m_canvas.ReplacePhoto(shown);
        m_canvas.Invalidate();
    }
    // The marks are applied before the turns: on a photo turned an odd number of times, a
    // mirror on the screen is a flip of the file.
    BatchPhotoRecord& record = m_records[selected];
    // Unturned, a mirror toggles the mirror mark: true == true. After one quarter turn the same
    // click compares false with true and toggles flip, while a flip compares false with false and
    // toggles mirror.
    if ((record.rotation % 2 == 0) == mirror) record.mirror = !record.mirror;
    else record.flip = !record.flip;
    // Steps after the turn (frame, margin) are not symmetric: render again.
    ScheduleApply();
}

void CBatchPhotoDlg::OnMirror() { MirrorOrFlip(true); }
void CBatchPhotoDlg::OnFlip() { MirrorOrFlip(false); }

void CBatchPhotoDlg::OnDeletePhotos() {
    // Goes from the last row to the first, because a removal shifts the rows behind it, and those
    // have already been dealt with.
    for (int i = m_photos.GetItemCount() - 1; i >= 0; --i) {
        if ((m_photos.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) == 0) continue;
        m_photos.DeleteItem(i);
        m_records.erase(m_records.begin() + i);
    }
    ControlsToSettings();
    // If no row is selected after the removal, the path is empty and this call clears the preview.
    LoadPreviewPhoto();
    UpdateControls();
}

void CBatchPhotoDlg::OnClearPhotos() {
    if (AfxMessageBox(LangText("photolist.queryclear").c_str(), MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return;
    m_photos.DeleteAllItems();
    m_records.clear();
    LoadPreviewPhoto();
    ControlsToSettings();
    UpdateControls();
}

void CBatchPhotoDlg::OnConfigInit() {
    if (AfxMessageBox(LangText("batch.queryconfiginit").c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // A pending apply would read the controls, which still show the old values, and write them
    // over the fresh recipe. The worker ends too, since it reads what Reset changes.
    KillTimer(kApplyTimer);
    m_applyPending = false;
    StopPreview(true);
    m_setting.Reset();
    SettingsToControls();
    LoadPreviewPhoto();
    UpdateControls();
}

void CBatchPhotoDlg::OnConfigSave() {
    const std::string folder = CBatchSetting::GetBatchSettingFolder();
    CFnameDlg dialog(folder, m_settingName, CBatchSetting::kSettingExt, this);
    dialog.SetTitle(LangText("batch.enterconfigname"));
    if (dialog.DoModal() != IDOK) return;
    // Drops the folder and the extension; GetNamedSettingPath builds the path anew from the bare
    // name.
    const std::string name = GetFileTitle(dialog.GetPath());
    // The name becomes a file of the recipe folder: nothing that leaves it.
    if (!CBatchSetting::IsValidSettingName(name) || GetFileFolder(dialog.GetPath()) != folder) {
        const std::string text =
            FormatString(LangFormat("rename.invalid", "You cannot use %s as a file name.").c_str(), name.c_str());
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONWARNING);
        return;
    }
    // Picks up changes still waiting for their delayed apply, so the saved recipe matches the
    // controls.
    ControlsToSettings();
    if (!m_setting.SaveBatchSetting(CBatchSetting::GetNamedSettingPath(name), std::u16string())) {
        AfxMessageBox((CBatchSetting::GetNamedSettingPath(name) + "\n" + LangText("batch.failtosave")).c_str(),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    // Taken over only after the file was written; a failed save keeps the former name on the page.
    m_settingName = name;
    SetWindowTextString(GetControl(kSettingName), m_settingName);
}

void CBatchPhotoDlg::OnMarginModify() {
    CBatchSetting& s = m_setting;
    CRect r;
    // The dialog opens at the lower left corner of its button, in screen coordinates.
    GetControl(kMarginModify)->GetWindowRect(&r);
    CRoundDlg dialog(nullptr, r.left, r.bottom, false, this);
    dialog.SetValues(s.marginColor, s.marginRadius, s.marginSameOn, s.marginMargin, s.marginLeft, s.marginTop,
                     s.marginRight, s.marginBottom, s.marginLineWidth, s.marginLineColor);
    if (dialog.DoModal() != IDOK) return;
    // The worker reads the margin: it ends before the values change.
    StopPreview(true);
    dialog.GetValues(s.marginColor, s.marginRadius, s.marginSameOn, s.marginMargin, s.marginLeft, s.marginTop,
                     s.marginRight, s.marginBottom, s.marginLineWidth, s.marginLineColor);
    ControlsToSettings();
    LoadPreviewPhoto();
    UpdateControls();
}

void CBatchPhotoDlg::OnZoom(bool fit) {
    // Kept as an option, so the mode chosen here is in force when the page is next set up.
    // UpdateControls reads the same option to mark the active button.
    COptions::GetInstance(true)->batchZoomFitOn = fit;
    m_canvas.SetFitToWindow(fit);
    if (!fit) m_canvas.ZoomActualSize();
    m_canvas.SetFocus();
    UpdateControls();
}

void CBatchPhotoDlg::OnSizePreset(bool portrait) {
    // A reference into the recipe, not a copy: it gives the chooser the present size and receives
    // the new one further down.
    int& value = portrait ? m_setting.portraitLong : m_setting.longSide;
    int size = 0;
    if (!ChooseReducePreset(size, value, 0, GetControl(portrait ? kPortraitPreset : kSizePreset), this)) return;
    // Must come before the two assignments below. It copies the lists and edits, which still show
    // the old mode and size, and would undo the preset if it ran after them.
    ControlsToSettings();
    (portrait ? m_setting.portraitResize : m_setting.resize) = kResizeLongShorten;
    value = size;
    SettingsToControls();
    UpdateControls();
    ScheduleApply();
}

void CBatchPhotoDlg::OnRatio(bool portrait) {
    CPopupMenu menu;
    for (int i = 0; i < int(std::size(kRatios)); ++i) menu.AppendItem(100 + i, kRatios[i].label);
    const int chosen = menu.TrackAtWindow(GetControl(portrait ? kPortraitRatio : kRatio), this, true) - 100;
    if (chosen < 0 || chosen >= int(std::size(kRatios))) return;
    // Brings in a width that was typed but not yet applied, as the new height is worked out from
    // it.
    ControlsToSettings();
    const Ratio& ratio = kRatios[chosen];
    int& height = portrait ? m_setting.portraitHeight : m_setting.height;
    // The width stays and the height follows: a width of 1000 at 3:4 gives 1000 * 4 / 3, rounded
    // to 1333. MulDiv avoids an overflow in the product, and the clamp keeps the result within the
    // sizes that ParseSize accepts.
    height =
        std::clamp(MulDiv(portrait ? m_setting.portraitWidth : m_setting.width, ratio.b, ratio.a), kMinSize, kMaxSize);
    SettingsToControls();
    UpdateControls();
    ScheduleApply();
}

void CBatchPhotoDlg::OnFrameListChange() {
    const int index = m_frameList.GetCurSel();
    CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
    // Entry 0 is "no frame" and gives null, which SetFrame receives as such.
    CPhotoFrame* frame = frames != nullptr && index > 0 ? frames->GetFrame(index) : nullptr;
    if (frame != nullptr) {
        CWaitCursor wait;
        // UpdateControls asks for the frame type only when the frame is loaded; the zoom slider
        // would stay disabled otherwise.
        frame->EnsureLoaded();
    }
    // The preview worker reads the frame: change it only while no worker runs.
    StopPreview(true);
    m_setting.SetFrame(frame);
    UpdateControls();
    ScheduleApply();
}

void CBatchPhotoDlg::OnFrameFavourites() {
    CPhotoFrame* current = m_setting.GetFrame();
    const std::string name = current != nullptr ? current->GetIniName() : std::string("empty");
    CFrameFavorite* favourites = CFrameFavorite::GetInstance(true);
    const std::string chosen = favourites != nullptr ? favourites->ShowMenu(this, name) : std::string();
    if (chosen.empty()) return;
    CPhotoFrameList* frames = CPhotoFrameList::GetInstance(true);
    // A chosen name the list does not contain falls back to entry 0. Selecting an entry from code
    // sends no change command, so the handler is called directly afterwards.
    m_frameList.SetCurSel(frames != nullptr ? std::max(frames->FindFrame(chosen), 0) : 0);
    OnFrameListChange();
}

// ---- the object rows

void CBatchPhotoDlg::OnObjectCheck(int row) {
    ControlsToSettings();
    m_canvas.Invalidate();
    if (row < 4 && IsChecked(kObjectCheck + row)) {
        if (m_setting.GetPictureFile(row).empty()) {
            OnObjectFile(row);
        } else if (CClipartObj* picture = m_setting.GetPicture(row)) {
            m_canvas.SelectObject(picture, false);
        }
    }
    UpdateControls();
}

void CBatchPhotoDlg::OnObjectFile(int row) {
    COptions* opts = COptions::GetInstance(true);
    CPhotoAddDlg dialog(opts->batchPath, true, this);
    dialog.SetSingleSelection();
    if (dialog.DoModal() != IDOK || dialog.GetResults().empty()) {
        UpdateControls();
        return;
    }
    const std::string path = dialog.GetResults().front();
    // The picture belongs to the recipe that the worker reads, so the worker ends before the file
    // is exchanged.
    StopPreview(true);
    if (!m_setting.SetPictureFile(row, path)) {
        AfxMessageBox((path + "\n" + LangText("batch.failtoread")).c_str(), MB_OK | MB_ICONWARNING);
        // The box may have been ticked to get here; it must not stay on for a picture that could
        // not be read.
        SetCheck(kObjectCheck + row, false);
        UpdateControls();
        return;
    }
    CClipartObj* picture = m_setting.GetPicture(row);
    picture->SetVisible(true);
    SetCheck(kObjectCheck + row, true);
    // The anchor ties the object to the photo, so without a photo there is nothing to place it
    // against.
    if (m_canvas.HasPhoto()) {
        m_canvas.ApplyAnchorToObject(picture);
        m_canvas.SelectObject(picture, false);
    }
    m_canvas.Invalidate();
    UpdateControls();
}

// The dialog receives the object's state as a data record and returns a new one; only OK writes it
// back. The anchor is applied afterwards because the record may have changed the object's size or
// place.
void CBatchPhotoDlg::OnObjectProperties(int row) {
    CPhoObj* object = row < 4 ? static_cast<CPhoObj*>(m_setting.GetPicture(row)) : m_setting.GetText(row - 4);
    if (object == nullptr || !m_canvas.HasPhoto()) return;
    m_canvas.SelectObject(object, false);
    CRect r;
    GetControl(kObjectProperties + row)->GetWindowRect(&r);
    std::string record;
    if (row < 4) {
        CPictureDlg dialog(object->GetData(), &m_canvas, r.right, r.top, this);
        if (dialog.DoModal() != IDOK) return;
        record = dialog.GetObjectData();
    } else {
        CTextDlg dialog(object->GetData(), &m_canvas, r.right, r.top, this);
        if (dialog.DoModal() != IDOK) return;
        record = dialog.GetObjectData();
    }
    object->SetData(record);
    m_canvas.ApplyAnchorToObject(object);
    m_canvas.Invalidate();
    UpdateControls();
}

// ---- the preview's other buttons

void CBatchPhotoDlg::OnBackgroundButton() {
    CBkgImagesPopupMenu menu(m_backgroundPattern);
    // Takes the menu's command base off to get the pattern index. A result outside the list, as
    // when no pattern was picked, is rejected below.
    const int chosen = menu.TrackAtWindow(GetControl(kBackground), this, true) - CBkgImagesPopupMenu::kPatternCommand;
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    if (patterns == nullptr || chosen < 0 || chosen >= patterns->GetCount()) return;
    m_backgroundPattern = chosen;
    m_canvas.SetBackgroundPattern(chosen);
    m_canvas.Invalidate();
    // Pattern 0 is stored as -1, which OnInitDialog turns back into 0.
    COptions::GetInstance(true)->batchBkgIndex = chosen == 0 ? -1 : chosen;
}

void CBatchPhotoDlg::ShowPreviewMenu() {
    CPopupMenu menu;
    const bool photo = m_canvas.HasPhoto();
    menu.AppendItem(1, LangText("copytoclipboard") + "\tCtrl-C", photo);
    menu.AppendItem(2, LangText("fullscreen.title"), photo);
    menu.AppendItem(3, LangText("exif.info"), true, m_exif.IsOpen());
    switch (menu.TrackAtCursor(this, true)) {
    case 1: CopyToClipboard(); break;
    case 2: ShowFullScreen(); break;
    case 3: ToggleExifWindow(); break;
    default: break;
    }
}

void CBatchPhotoDlg::ToggleExifWindow() {
    if (m_exif.IsOpen()) {
        m_exif.DestroyWindow();
        return;
    }
    m_exif.Create(CExifDlg::IDD, this);
    // The path may be empty when no photo is loaded; later selections are passed on by
    // OnPhotoSelectionChange.
    m_exif.SetFile(m_previewPath);
    m_exif.ShowWindow(SW_SHOW);
}

void CBatchPhotoDlg::CopyToClipboard() {
    BitmapEx rendered;
    // Renders from the canvas, because m_result is emptied as soon as OnPreviewReady has taken it
    // over.
    if (m_canvas.HasPhoto() && m_canvas.RenderToImage(rendered, false, 0)) rendered.CopyToClipboard(this);
}

void CBatchPhotoDlg::ShowFullScreen() {
    BitmapEx rendered;
    if (m_canvas.HasPhoto() && m_canvas.RenderToImage(rendered, false, 0)) ShowFullScreenPreview(rendered);
}

// ---- commands and notifications

BOOL CBatchPhotoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // SettingsToControls is filling the controls; what they report now is not an action of the
    // user.
    if (m_settingControls) return CDialog::OnCommand(wParam, lParam);
    if (code == BN_CLICKED) {
        // The object rows are tested before the switch. Their boxes are in m_checkBoxes too, and
        // the default branch would treat them as recipe switches and schedule a render instead of
        // opening the file dialog or selecting the picture.
        if (id >= kObjectCheck && id < kObjectCheck + 8) return OnObjectCheck(id - kObjectCheck), TRUE;
        if (id >= kObjectFile && id < kObjectFile + 4) return OnObjectFile(id - kObjectFile), TRUE;
        if (id >= kObjectProperties && id < kObjectProperties + 8)
            return OnObjectProperties(id - kObjectProperties), TRUE;
        switch (id) {
        case kAdd: OnAddCommand(); return TRUE;
        case kConvertAll: ConvertPhotos(false); return TRUE;
        case kConvertCurrent: ConvertPhotos(true); return TRUE;
        case kConfigRead: ShowConfigMenu(); return TRUE;
        case kConfigSave: OnConfigSave(); return TRUE;
        case kConfigInit: OnConfigInit(); return TRUE;
        case kDelete: OnDeletePhotos(); return TRUE;
        case kClear: OnClearPhotos(); return TRUE;
        case kRotateLeft: OnRotateLeft(); return TRUE;
        case kRotateRight: OnRotateRight(); return TRUE;
        case kMirror: OnMirror(); return TRUE;
        case kFlip: OnFlip(); return TRUE;
        case kActualSize: OnZoom(false); return TRUE;
        case kFit: OnZoom(true); return TRUE;
        case kBackground: OnBackgroundButton(); return TRUE;
        case kFullScreen: ShowFullScreen(); return TRUE;
        case kMenu: ShowPreviewMenu(); return TRUE;
        case kFavourites: OnFrameFavourites(); return TRUE;
        case kSizePreset: OnSizePreset(false); return TRUE;
        case kPortraitPreset: OnSizePreset(true); return TRUE;
        case kRatio: OnRatio(false); return TRUE;
        case kPortraitRatio: OnRatio(true); return TRUE;
        case kMarginModify: OnMarginModify(); return TRUE;
        case kSepia:
        case kGrayscale:
            // Sepia and grayscale exclude each other.
            if (IsChecked(id)) SetCheck(id == kSepia ? kGrayscale : kSepia, false);
            ControlsToSettings();
            UpdateControls();
            ScheduleApply();
            return TRUE;
        default:
            // The remaining check boxes share one path: store, refresh, render later. A box added
            // to kChecks works without a case of its own.
            if (m_checkBoxes.count(id) != 0) {
                ControlsToSettings();
                UpdateControls();
                ScheduleApply();
                return TRUE;
            }
            break;
        }
    }
    if (code == CBN_SELCHANGE) {
        // The frame list is not in m_combos, and ControlsToSettings does not read it, so it has
        // its own handler.
        if (id == kFrameList) return OnFrameListChange(), TRUE;
        if (m_combos.count(id) != 0) {
            ControlsToSettings();
            UpdateControls();
            ScheduleApply();
            return TRUE;
        }
    }
    if (code == EN_CHANGE && m_edits.count(id) != 0) {
        // Edits are not stored here right away, since a number may still be incomplete while it is
        // typed.
        OnSizeEditChange(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CBatchPhotoDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr) return CDialog::OnNotify(wParam, lParam, result);
    if (header->idFrom == UINT_PTR(kSettingTabs) && header->code == TCN_SELCHANGE) {
        SelectSettingTab(m_settingTabs.GetCurSel());
        return TRUE;
    }
    // While the slider moves, only the percentage text follows its position; the recipe is written
    // and the render scheduled once, when the mouse lets go.
    if (header->idFrom == UINT_PTR(kFrameZoom)) {
        if (header->code == NM_CUSTOMDRAW)
            SetWindowTextString(GetControl(kFrameZoomText), FormatString("%d%%", m_frameZoom.GetPos() * 50));
        if (header->code == NM_RELEASEDCAPTURE) {
            ControlsToSettings();
            UpdateControls();
            ScheduleApply();
        }
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    if (header->idFrom == UINT_PTR(kPhotos) && header->code == LVN_ITEMCHANGED) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The exclusive or leaves the bits that changed. A row that merely gains or loses the
        // focus keeps its selection bit and causes no reload.
        if (((change->uNewState ^ change->uOldState) & LVIS_SELECTED) != 0) OnPhotoSelectionChange();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CBatchPhotoDlg::OnLButtonDown(UINT flags, CPoint point) {
    // A click on the bare page takes the focus out of an edit or list and gives it to the preview.
    m_canvas.SetFocus();
    CDialog::OnLButtonDown(flags, point);
}

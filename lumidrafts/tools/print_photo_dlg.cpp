/*
 * Runs the print tab: photos chosen in the panel, dropped, pasted or sent from elsewhere become
 * cells of the page preview and entries of the strip above it. The two lists run in parallel,
 * entry i of the strip being cell i of the preview, so code that adds, removes or moves photos has
 * to change both alike. The strip owns the selection and SyncSelection copies it to the preview.
 * Commands, notifications, keys and child events change the preview and the shared options;
 * UpdateControls then brings labels and buttons in line with that state.
 */
#include "lumidrafts/tools/print_photo_dlg.h"

#include "lumidrafts/app/main_window.h"
#include "lumidrafts/browser/photo_add_dlg.h"
#include "lumidrafts/browser/photo_save.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/shell_open.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/bkg_images_popup.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/effects/bkg_images.h"
#include "lumidrafts/effects/fitted_draw.h"
#include "lumidrafts/platform/clipboard.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/tools/photo_print_layout.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <numeric>

using namespace print_ids;

namespace {

#ifndef LUMIDRAFTS_ONLINE_PRINT_URL
// A build can define its own address; this one applies when it does not.
#define LUMIDRAFTS_ONLINE_PRINT_URL "https://print.example.invalid/"
#endif

constexpr DWORD kShown = WS_VISIBLE;
// Heights and distances in pixels, used by LayOut.
constexpr int kRow = 28, kGap = 4;
constexpr int kStripHeight = 90, kPageRow = 22;
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// The picture buttons: id, bitmap, tool tip.
constexpr struct {
    int id, bitmap;
    const char* tip;
} kPictureButtons[] = {{kDelete, 237, "photolist.deletetooltip"},
                       {kClear, 226, "photolist.cleartooltip"},
                       {kCopyMenu, 187, "menu"},
                       {kPattern, 185, "bgpatterntooltip"}};
// Row by row from the top left. The position is both the row in the combo box and the alignment
// number handed to the preview, so "align.center" has to stay at 4.
constexpr const char* kAlignKeys[] = {"align.topleft",    "align.top",    "align.topright",
                                      "align.left",       "align.center", "align.right",
                                      "align.bottomleft", "align.bottom", "align.bottomright"};
// The stretch buttons and the stretch type each stands for.
constexpr struct {
    // Read both ways: OnInitDialog finds the button for the stored type, OnCommand the type for
    // the clicked button.
    int id, type;
} kStretchButtons[] = {
    {kStretch, kStretchFill}, {kPaperFull, kStretchFlood}, {kImageFull, kStretchInside}, {kDpi, kStretchDpi}};

// Commands of the add menu and of the item menu.
enum : int {
    // The two menus number their commands separately, and the numbers overlap: 1 is kAddPhoto in
    // one and kItemDelete in the other. RunMenuCommand understands the kItem commands only.
    kAddPhoto = 1,
    kAddClipboard = 2,
    kAddBlank = 3,
    kItemDelete = 1,
    kItemForward = 2,
    kItemBackward = 3,
    kItemCopy = 4,
    kItemRestore = 10,
    kItemScreen = 13,
    kItemOverlay = 14,
    kItemMultiply = 15,
    kItemSepia = 16,
    kItemGrayscale = 17,
    kItemNegative = 18,
};
// The item menu's effects: command, text key, effect name.
constexpr struct {
    // ShowItemMenu builds its entries from this table and RunMenuCommand looks the effect up in
    // it, so one new row is enough to offer another effect.
    int command;
    const char* key;
    const char* effect;
} kItemEffects[] = {{kItemGrayscale, "filter.grayscale", "grayscale"}, {kItemSepia, "filter.sepia", "sepia"},
                    {kItemNegative, "filter.negative", "negative"},    {kItemScreen, "filter.brighten", "screen"},
                    {kItemOverlay, "filter.deepen", "overlay"},        {kItemMultiply, "filter.darken", "multiply"}};

COptions* Options() { return COptions::GetInstance(true); }

}  // namespace

// Two straight stretches that meet at position 20, gamma 1.0: below it a step is 0.01, above it
// 0.1. Position 10 gives 0.9, position 25 gives 1.5 and the ends give 0.8 and 3.0.
float GammaOfSliderPos(int pos) {
    pos = ClampInt(pos, 0, 40);
    return pos <= 20 ? 0.8f + 0.01f * pos : 1.0f + 0.1f * (pos - 20);
}

// The inverse of GammaOfSliderPos: 1.5 gives 0.5 / 0.1 + 20 = 25. A gamma beyond the slider's
// range shows at its nearer end. The small addition matters because the cast cuts off: 0.9f is
// stored as about 0.89999998 and gives 9.999998, which would become 9.
int SliderPosOfGamma(float gamma) {
    const double g = std::clamp(static_cast<double>(gamma), 0.8, 3.0);
    // A hair over, so that a gamma the slider gave comes back to its own position.
    return static_cast<int>(g < 1 ? (g - 0.8) / 0.01 + 1e-4 : (g - 1) / 0.1 + 20 + 1e-4);
}

CPrintPhotoDlg::CPrintPhotoDlg(CWnd* parent) : CDialog(IDD, parent) {}

// The registration is withdrawn only if it is still this tab's, so a successor that registered
// itself stays in place. The strip lets go of its model while both members still exist.
CPrintPhotoDlg::~CPrintPhotoDlg() {
    if (GetBitmapExPrinter() == this) SetBitmapExPrinter(nullptr);
    m_strip.SetModel(nullptr);
}

// Makes the dialog a visible child, so that it sits inside its parent as a tab page. The style has
// to be set before the base class creates the window.
BOOL CPrintPhotoDlg::Create(CWnd* parent) {
    m_style = WS_CHILD | WS_VISIBLE;
    return CDialog::Create(IDD, parent);
}

// Creates the controls without text and with empty rectangles; OnInitDialog supplies the texts and
// LayOut the places. A new control needs an entry in both.
void CPrintPhotoDlg::CreateControls() {
    const CRect none(0, 0, 0, 0);
    const DWORD button = kShown | WS_TABSTOP;
    COptions* o = Options();
    m_photoList.tabName = GetTabName();
    m_photoList.pageListener = this;
    // StoreLayout writes the same three options back when the user changes the panel.
    m_photoList.SetLayout(o->printLeft, o->printTop, o->printExpandOn);
    m_photoList.Create(this);
    m_photoList.ShowWindow(SW_SHOW);
    m_strip.horizontal = true;
    m_strip.allowDrag = true;
    m_strip.Create(kShown | WS_TABSTOP, none, this, kStrip);
    // The picture buttons live in a map of their own, where GetControl looks for them.
    for (const auto& b : kPictureButtons) m_fooButtons[b.id].Create("", button, none, this, UINT(b.id));
    m_buttons[kOnline].Create("", button, none, this, kOnline);
    for (int id : {kAdd, kPrint, kSetup, kGrayscale, kSepia, kRestore, kPrevious, kNext, kGammaReset})
        m_buttons[id].Create("", button, none, this, UINT(id));
    // Radio buttons send BN_CLICKED for the button that loses the choice too, which is why
    // OnCommand looks at their check state.
    for (int id : {kLandscape, kPortrait, kStretch, kPaperFull, kImageFull, kDpi})
        m_buttons[id].Create("", button | BS_AUTORADIOBUTTON, none, this, UINT(id));
    for (int id : {kOutline, kAutoRotate}) m_buttons[id].Create("", button | BS_AUTOCHECKBOX, none, this, UINT(id));
    // Two separate groups, so that choosing an orientation does not clear the chosen stretch
    // button.
    JoinRadioGroup({&m_buttons[kLandscape], &m_buttons[kPortrait]});
    JoinRadioGroup({&m_buttons[kStretch], &m_buttons[kPaperFull], &m_buttons[kImageFull], &m_buttons[kDpi]});
    // The printer's text can end in the path of an output file, so it is shortened in the manner
    // of a path when it is too long.
    for (int id :
         {kPrinterLabel, kPrinter, kPaperLabel, kPaper, kAreaLabel, kArea, kCellSizeLabel, kCellSize, kRowsLabel,
          kColumnsLabel, kPerPage, kIntervalLabel, kTitleLabel, kAlignLabel, kPageText, kGammaLabel, kGammaValue})
        m_labels[id].Create("",
                            kShown | (id == kPageText  ? SS_CENTER
                                      : id == kPrinter ? SS_PATHELLIPSIS
                                                       : SS_LEFT),
                            none, this, UINT(id));
    m_modeTabs.Create(kShown | WS_TABSTOP, none, this, kModeTabs);
    for (int id : {kSizes, kRows, kColumns, kTitles, kDpiList, kAlign})
        m_combos[id].Create(kShown | WS_TABSTOP | CBS_DROPDOWNLIST, none, this, UINT(id));
    m_interval.Create(kShown | WS_TABSTOP | WS_BORDER | ES_RIGHT, none, this, kInterval);
    // Has to be created right after the interval box, as UDS_AUTOBUDDY pairs it with the window
    // made before it.
    m_intervalSpin.Create(kShown | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS, none, this,
                          kIntervalSpin);
    m_gamma.Create(kShown | WS_TABSTOP | TBS_NOTICKS, none, this, kGammaSlider);
    m_preview.Create(CPhotoPrintCtrl::kClassName, "", kShown | WS_TABSTOP, none, this, kPreview);
}

// Finds a control by id whichever member holds it: the strip and the picture buttons are looked up
// directly, the others as child windows.
CWnd* CPrintPhotoDlg::GetControl(int id) {
    if (id == kStrip) return &m_strip;
    auto foo = m_fooButtons.find(id);
    if (foo != m_fooButtons.end()) return &foo->second;
    return GetDlgItem(id);
}

BOOL CPrintPhotoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Makes this tab the one that GetBitmapExPrinter returns; OnDestroy and the destructor take
    // that back.
    SetBitmapExPrinter(this);
    COptions* o = Options();
    // The model and the strip each have a thumbnail size, and the two are kept equal.
    m_stripModel.SetThumbSize(60, 60);
    m_strip.SetThumbSize(60, 60);
    m_strip.SetModel(&m_stripModel);
    m_strip.dropListener = this;
    m_strip.listener = this;
    // The tab answers the strip's "itemmenu" event with its own menu instead.
    m_strip.contextMenuOn = false;
    // Comes before the controls are set, since their starting states are read back from the
    // preview further down.
    m_preview.LoadSettings();
    m_preview.SetPrinterMetrics(m_printer.m_printableWidthMm, m_printer.m_printableHeightMm,
                                m_printer.m_printableWidthPx, m_printer.m_printableHeightPx);
    m_preview.SetPhotoPool(&m_pool);
    m_preview.m_dropListener = this;
    m_preview.m_actionListener = this;
    // A negative option stands for pattern 0, as ChooseBackgroundPattern stores it.
    m_preview.SetBackground(o->printBkgIndex < 0 ? 0 : o->printBkgIndex);
    DragAcceptFiles(TRUE);

    // The order of the tabs has to match the preview's mode numbers, because GetMode is used
    // directly as the tab to select.
    m_modeTabs.InsertItem(0, LangText("print.portraitprint").c_str());
    m_modeTabs.InsertItem(1, LangText("print.thumbnailprint").c_str());
    m_modeTabs.SetCurSel(m_preview.GetMode());
    // The lists start at 1, so a row in the box is one less than the number it stands for; the
    // selections below subtract 1 and OnCommand adds it again.
    for (int i = 1; i <= CPhotoPrintCtrl::kMaxGrid; ++i) {
        m_combos[kRows].AddString(FormatString("%d ", i) + LangText("row"));
        m_combos[kColumns].AddString(FormatString("%d ", i) + LangText("col"));
    }
    CPortraitSize* sizes = CPortraitSize::GetInstance(true);
    for (int i = 0; i < sizes->GetCount(); ++i) m_combos[kSizes].AddString(sizes->GetName(i));
    // Entry 6 (5 x 7 cm) to start with, turned to the stored orientation below.
    m_preview.SetSizeIndex(6);
    m_preview.SetPhotoSize(sizes->GetWidth(6), sizes->GetHeight(6));
    // A stored interval outside 0 to 100 is brought into the range that the spin and OnCommand
    // use.
    const int interval = ClampInt(o->printInterMm, 0, 100);
    m_preview.SetInterval(interval);
    m_intervalSpin.SetRange32(0, 100);
    SetWindowInt(&m_interval, interval);
    // Picks the first offered size that is not below the stored one, or the last when the stored
    // size is larger than all of them. This relies on kTitleSizes running upwards.
    int title = static_cast<int>(std::size(kTitleSizes)) - 1;
    for (int i = 0; i < static_cast<int>(std::size(kTitleSizes)); ++i)
        if (kTitleSizes[i] >= o->printNamePt) {
            title = i;
            break;
        }
    for (int size : kTitleSizes)
        m_combos[kTitles].AddString(size == 0 ? LangText("print.titleoff") : FormatString("%d pt", size));
    m_combos[kTitles].SetCurSel(title);
    m_preview.SetTitleSize(kTitleSizes[title]);
    // Needs the photo size set above, because it may swap that size's sides.
    SyncOrientation();
    for (const char* key : kAlignKeys) m_combos[kAlign].AddString(LangText(key));
    m_combos[kSizes].SetCurSel(m_preview.GetSizeIndex());
    m_combos[kRows].SetCurSel(m_preview.GetRows() - 1);
    m_combos[kColumns].SetCurSel(m_preview.GetColumns() - 1);
    m_combos[kAlign].SetCurSel(ClampInt(m_preview.GetAlignment(), 0, 8));
    // A stored type that matches none of the buttons leaves the DPI button chosen.
    int stretchButton = kDpi;
    for (const auto& b : kStretchButtons)
        if (b.type == m_preview.GetStretchType()) stretchButton = b.id;
    m_buttons[stretchButton].SetCheck(BST_CHECKED);
    // Fills m_dpis and gives the position of the current resolution. The combo box gets the same
    // order, so OnCommand can use its selection as an index into m_dpis.
    const int dpiIndex = BuildDpiList(m_dpis, m_preview.GetStretchDPI());
    for (int dpi : m_dpis) m_combos[kDpiList].AddString(FormatString("%d DPI", dpi));
    m_combos[kDpiList].SetCurSel(dpiIndex);
    m_buttons[kOutline].SetCheck(m_preview.GetOutline() ? BST_CHECKED : BST_UNCHECKED);
    m_buttons[kAutoRotate].SetCheck(m_preview.GetAutoRotate() ? BST_CHECKED : BST_UNCHECKED);
    m_gamma.SetRange(0, 40);
    m_gamma.SetPos(SliderPosOfGamma(m_preview.GetGamma()));

    SetWindowTextString(&m_buttons[kAdd], LangText("photolist.add"));
    SetWindowTextString(&m_buttons[kPrint], LangText("print.title") + "...");
    SetWindowTextString(&m_buttons[kSetup], LangText("print.setup") + "...");
    SetWindowTextString(&m_buttons[kLandscape], LangText("landscapephoto"));
    SetWindowTextString(&m_buttons[kPortrait], LangText("portraitphoto"));
    SetWindowTextString(&m_buttons[kStretch], LangText("fill.stretch"));
    SetWindowTextString(&m_buttons[kPaperFull], LangText("fill.paperfull"));
    SetWindowTextString(&m_buttons[kImageFull], LangText("fill.imagefull"));
    SetWindowTextString(&m_buttons[kDpi], "DPI");
    SetWindowTextString(&m_buttons[kOutline], LangText("print.drawborder"));
    SetWindowTextString(&m_buttons[kAutoRotate], LangText("print.autorotate"));
    SetWindowTextString(&m_buttons[kGrayscale], LangText("filter.grayscale"));
    SetWindowTextString(&m_buttons[kSepia], LangText("filter.sepia"));
    SetWindowTextString(&m_buttons[kRestore], LangText("filter.restoreinshort"));
    SetWindowTextString(&m_buttons[kPrevious], "<");
    SetWindowTextString(&m_buttons[kNext], ">");
    SetWindowTextString(&m_labels[kPrinterLabel], LangText("print.printer"));
    SetWindowTextString(&m_labels[kPaperLabel], LangText("print.paper"));
    SetWindowTextString(&m_labels[kAreaLabel], LangText("print.printingarea"));
    SetWindowTextString(&m_labels[kCellSizeLabel], LangText("print.photosize"));
    SetWindowTextString(&m_labels[kRowsLabel], LangText("print.rpp"));
    SetWindowTextString(&m_labels[kColumnsLabel], LangText("print.cpp"));
    SetWindowTextString(&m_labels[kIntervalLabel], LangText("print.interval") + "(mm)");
    SetWindowTextString(&m_labels[kTitleLabel], LangText("print.titleon"));
    SetWindowTextString(&m_labels[kAlignLabel], LangText("align.photo"));
    SetWindowTextString(&m_labels[kGammaLabel], LangText("filter.gammacorrectioninshort"));
    SetWindowTextString(&m_buttons[kGammaReset], LangText("initialize"));
    for (const auto& b : kPictureButtons) {
        FooButton& foo = m_fooButtons[b.id];
        foo.SetType(2);
        foo.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
        foo.SetToolTipText(LangText(b.tip));
        foo.SetBitmap(UINT(b.bitmap), kMagenta);
    }
    SetWindowTextString(&m_buttons[kOnline], LangText("onlineprint.title"));
    // Until this point commands go no further than the base class, slider messages are not acted
    // on, and UpdateControls returns at once, so filling the controls cannot overwrite stored
    // options. UpdateControls has to follow the flag.
    m_initialised = true;
    UpdateControls();
    return TRUE;
}

// A click beside the controls moves the focus to the preview. That takes it out of the interval
// box, where the tab's shortcuts do not apply.
void CPrintPhotoDlg::OnLButtonDown(UINT flags, CPoint point) {
    CDialog::OnLButtonDown(flags, point);
    m_preview.SetFocus();
}

// Withdrawn as the window goes, since the object can outlive it.
void CPrintPhotoDlg::OnDestroy() {
    if (GetBitmapExPrinter() == this) SetBitmapExPrinter(nullptr);
    CDialog::OnDestroy();
}

void CPrintPhotoDlg::SetPrinterTexts() {
    // Printing to a file names the file, so that the user finds the pages.
    std::string printer = m_printer.GetDeviceName();
    // The driver name "file" marks the printer that writes to a file; its port name is then the
    // path, shown in brackets after the device name.
    if (m_printer.GetDriverName() == "file" && !m_printer.GetPortName().empty())
        printer += " (" + m_printer.GetPortName() + ")";
    SetWindowTextString(&m_labels[kPrinter], printer);
    SetWindowTextString(&m_labels[kPaper], m_printer.GetPaperName());
    SetWindowTextString(&m_labels[kArea], m_printer.GetPrintableSizeText());
}

// Derives the state of the controls from the preview, the selection and the printer, and changes
// none of them. It can therefore be called after any change, and calling it once too often does no
// harm.
void CPrintPhotoDlg::UpdateControls() {
    if (!m_initialised) return;
    const int n = m_preview.GetCellCount();
    const bool any = n > 0;
    m_fooButtons[kDelete].EnableWindow(!GetSelection().empty());
    m_fooButtons[kCopyMenu].EnableWindow(!GetSelection().empty());
    for (int id : {kPrint, kGrayscale, kSepia}) m_buttons[id].EnableWindow(any);
    m_fooButtons[kClear].EnableWindow(any);
    bool edited = false;
    // Stops at the first edited cell; one is enough to offer the restore button.
    for (int i = 0; i < n && !edited; ++i) edited = m_preview.HasEditedCopy(i);
    m_buttons[kRestore].EnableWindow(edited);
    // The controls of the two modes occupy the same area of the column, so one set has to be
    // hidden whenever the other is shown.
    const bool photoSize = m_preview.GetMode() == CPhotoPrintCtrl::kModePhotoSize;
    for (int id : {kLandscape, kPortrait}) m_buttons[id].ShowWindow(photoSize ? SW_SHOW : SW_HIDE);
    m_combos[kSizes].ShowWindow(photoSize ? SW_SHOW : SW_HIDE);
    for (int id : {kRows, kColumns}) m_combos[id].ShowWindow(photoSize ? SW_HIDE : SW_SHOW);
    for (int id : {kRowsLabel, kColumnsLabel}) m_labels[id].ShowWindow(photoSize ? SW_HIDE : SW_SHOW);
    // The resolution matters only to the DPI type, and a photo stretched to fill its cell leaves
    // no room to align it in.
    m_combos[kDpiList].EnableWindow(m_preview.GetStretchType() == kStretchDpi);
    m_combos[kAlign].EnableWindow(m_preview.GetStretchType() != kStretchFill);
    SetWindowTextString(&m_labels[kCellSize],
                        FormatString("%d x %d (mm)", m_preview.GetCellWidthMm(), m_preview.GetCellHeightMm()));
    CLangs* langs = CLangs::GetInstance(true);
    // The online print button is shown only with the Korean language table.
    m_buttons[kOnline].ShowWindow(langs != nullptr && langs->IsKorean() ? SW_SHOW : SW_HIDE);
    const std::string perPage = langs ? langs->GetFormatText("print.ppp", "%d photos per page") : "%d photos per page";
    SetWindowTextString(&m_labels[kPerPage], FormatString(perPage.c_str(), m_preview.GetPhotosPerPage()));
    SetPrinterTexts();
    SetWindowTextString(&m_labels[kGammaValue], FormatString("%1.2f", m_preview.GetGamma()));
    m_buttons[kGammaReset].EnableWindow(m_preview.GetGamma() != 1.0f);
    // The preview counts pages from 0, the text from 1.
    SetWindowTextString(&m_labels[kPageText],
                        FormatString("Page %d/%d", m_preview.GetCurrentPage() + 1, m_preview.GetPageCount()));
    m_buttons[kPrevious].EnableWindow(m_preview.GetCurrentPage() > 0);
    m_buttons[kNext].EnableWindow(m_preview.GetCurrentPage() + 1 < m_preview.GetPageCount());
}

void CPrintPhotoDlg::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // Sizes of zero and the messages that arrive before the controls are ready are passed over.
    if (cx > 0 && cy > 0 && m_initialised) LayOut(cx, cy);
}

// The folder panel keeps its own width on the left, the control column a fixed width on the right,
// and the strip and preview share what lies between. A photo list without a window takes no space.
void CPrintPhotoDlg::LayOut(int width, int height) {
    const int panel = m_photoList.GetSafeHwnd() != nullptr ? m_photoList.GetPanelWidth() : 0;
    if (m_photoList.GetSafeHwnd() != nullptr) m_photoList.MoveWindow(0, 0, panel, height);
    const int left = panel + kGap;
    // In a very small window these limits leave the strip and the preview at least one pixel each
    // way, so no negative size reaches MoveWindow; the column may then run past the edge.
    const int right = std::max(left + 2, width - kRightColumn);
    const int previewRight = std::max(left + 1, right - kGap);
    const int bottom = std::max(kStripHeight + 1, height - kPageRow);
    m_strip.MoveWindow(left, 0, previewRight - left, kStripHeight);
    m_preview.MoveWindow(left, kStripHeight, previewRight - left, bottom - kStripHeight);
    // The page buttons and text are centred under the preview: the back button from -100 to -60,
    // the text from -55 to 55, the forward button from 60 to 100, and the pattern button after
    // them.
    const int centre = (left + previewRight) / 2;
    m_buttons[kPrevious].MoveWindow(centre - 100, bottom + 1, 40, kPageRow - 2);
    m_labels[kPageText].MoveWindow(centre - 55, bottom + 3, 110, 18);
    m_buttons[kNext].MoveWindow(centre + 60, bottom + 1, 40, kPageRow - 2);
    m_fooButtons[kPattern].MoveWindow(centre + 104, bottom + 1, 20, 20);

    // The widths for a full row, for two controls side by side and for three, with the gaps taken
    // off.
    const int w = kRightColumn - 2 * kGap, half = (w - kGap) / 2, third = (w - 2 * kGap) / 3;
    int y = kGap;
    // Places a control at the current height y, with x counted from the column's left edge. The
    // lambda sees y by reference, so the additions between the calls are what moves the following
    // rows down.
    auto row = [&](int id, int x, int cx, int height = kRow) { GetDlgItem(id)->MoveWindow(right + x, y, cx, height); };
    // The add button gets what the three picture buttons of 24 pixels and their gaps leave: w -
    // 84.
    const int picture = 24, add = w - 3 * (picture + kGap);
    row(kAdd, 0, add);
    row(kDelete, add + kGap, picture);
    row(kClear, add + kGap + (picture + kGap), picture);
    row(kCopyMenu, add + kGap + 2 * (picture + kGap), picture);
    y += kRow + kGap;
    row(kPrint, 0, half);
    row(kSetup, half + kGap, half);
    y += kRow + kGap;
    for (auto [label, value] : {std::pair{kPrinterLabel, kPrinter}, {kPaperLabel, kPaper}, {kAreaLabel, kArea}}) {
        row(label, 0, 60, 18);
        row(value, 62, w - 62, 18);
        y += 20;
    }
    y += kGap;
    row(kModeTabs, 0, w, kRow + 4);
    y += kRow + 4 + kGap;
    // Kept so that the second set of controls can start at the same height. Both sets are two rows
    // of 32 pixels; a third row in either would run into the cell size below.
    const int layoutTop = y;
    row(kSizes, 0, w);
    y += kRow + kGap;
    row(kLandscape, 0, half);
    row(kPortrait, half + kGap, half);
    // The grid's rows and columns take the places of the photo sizes in thumbnail mode.
    y = layoutTop;
    row(kRowsLabel, 0, half, 18);
    row(kRows, half + kGap, half);
    y += kRow + kGap;
    row(kColumnsLabel, 0, half, 18);
    row(kColumns, half + kGap, half);
    y += kRow + kGap;
    row(kCellSizeLabel, 0, half, 18);
    row(kCellSize, half + kGap, half, 18);
    y += 20;
    row(kPerPage, 0, w, 18);
    y += 20 + kGap;
    row(kIntervalLabel, 0, half, 18);
    row(kInterval, half + kGap, half - 20);
    row(kIntervalSpin, w - 18, 18);
    y += kRow + kGap;
    row(kTitleLabel, 0, half, 18);
    row(kTitles, half + kGap, half);
    y += kRow + kGap;
    row(kStretch, 0, half);
    row(kPaperFull, half + kGap, half);
    y += kRow;
    row(kImageFull, 0, half);
    // The radio button holds its three letters; the list beside it takes the rest of the
    // column, which its "%d DPI" entries need.
    row(kDpi, half + kGap, 40);
    row(kDpiList, half + kGap + 42, half - 42);
    y += kRow + kGap;
    row(kAlignLabel, 0, half, 18);
    row(kAlign, half + kGap, half);
    y += kRow + kGap;
    row(kOutline, 0, w);
    y += kRow;
    row(kAutoRotate, 0, w);
    y += kRow + kGap;
    row(kGrayscale, 0, third);
    row(kSepia, third + kGap, third);
    row(kRestore, 2 * (third + kGap), third);
    y += kRow + kGap;
    row(kGammaLabel, 0, 60, 18);
    row(kGammaValue, 62, 40, 18);
    row(kGammaReset, w - third, third);
    y += kRow;
    row(kGammaSlider, 0, w);
    // Keeps the button at the bottom of a tall window; in a low one it follows the slider instead
    // of covering it.
    y = std::max(y + kRow + kGap, height - kRow - kGap);
    row(kOnline, 0, w);
}

// Switches only when another tab is showing. A main window set in m_mainWindow goes before the
// application's own.
void CPrintPhotoDlg::SelectThisTab() {
    CMainWindow* main = m_mainWindow != nullptr ? m_mainWindow : GetMainWindow();
    if (main != nullptr && main->GetCurrentTabName() != GetTabName()) main->SelectTab(GetTabName());
}

void CPrintPhotoDlg::OnTabShow() {
    // The start folder is opened when the tab is shown, not when it is created.
    m_photoList.OpenStartFolder();
    UpdateControls();
    m_preview.SetFocus();
}

void CPrintPhotoDlg::AddPaths(const std::vector<std::string>& paths, int copies) {
    std::vector<std::string> ids;
    // The copies of a file stand next to each other: two copies of a and b give a, a, b, b.
    for (const std::string& path : paths)
        for (int i = 0; i < copies; ++i) ids.push_back(path);
    CWaitCursor wait;
    // The number of cells before adding is the index of the first new one, which is how
    // AddStripEntries knows where to start. The other ways of adding photos follow the same
    // pattern.
    const int first = m_preview.GetCellCount();
    if (m_preview.AddFiles(ids) > 0) AddStripEntries(first);
    UpdateControls();
}

// Gives each preview cell from first onward its strip entry and selects the new entries in place
// of the old selection. The strip must hold exactly first entries beforehand, or the two lists
// fall out of step. When nothing was added, first equals the cell count and the selection stays.
void CPrintPhotoDlg::AddStripEntries(int first) {
    if (first >= m_preview.GetCellCount()) return;
    m_strip.ClearSelection();
    for (int i = first; i < m_preview.GetCellCount(); ++i) {
        const CPhotoPrintCtrl::CCell& cell = m_preview.GetCell(i);
        BitmapEx copy;
        if (BitmapEx* image = m_preview.GetCellImage(i)) copy = *image;
        // Files keep no path here, so that the strip never reads them again; pooled pictures
        // carry their id.
        const bool pooled = cell.photo != nullptr && cell.photo->GetFrameCount() == 0;
        // A cell without a usable image still gets an entry, with no picture, because the
        // positions have to match.
        m_stripModel.AddFile(pooled ? cell.photo->GetId() : std::string(), copy.IsValid() ? &copy : nullptr, false);
        // The entry just appended is the last one in the model.
        m_strip.AddToSelection(m_stripModel.GetCount() - 1);
    }
    m_strip.Invalidate();
    m_strip.EnsureVisible(m_stripModel.GetCount() - 1, true);
    SyncSelection();
}

// Copies the strip's selection to the preview and turns to the page of the last cell listed. An
// empty selection clears the marks but leaves the page alone.
void CPrintPhotoDlg::SyncSelection() {
    const std::vector<int> cells = GetSelection();
    if (!cells.empty()) m_preview.ShowCellPage(cells.back());
    m_preview.SetSelectedCells(cells);
}

void CPrintPhotoDlg::SelectOnly(int cell) {
    // The index can come from an event's text, so one without an entry is ignored.
    if (cell < 0 || cell >= m_stripModel.GetCount()) return;
    m_strip.SelectOnly(cell);
    m_strip.EnsureVisible(cell, true);
    m_stripModel.RedrawItems(cell, 1);
    SyncSelection();
}

void CPrintPhotoDlg::StoreLayout() {
    COptions* o = Options();
    m_photoList.GetLayout(o->printLeft, o->printTop, o->printExpandOn);
}

void CPrintPhotoDlg::OnDropFiles(CWnd*, const std::vector<std::string>& paths) { AddPaths(paths, 1); }

// Unlike a drop onto the tab itself, this brings the tab to the front first.
void CPrintPhotoDlg::AddFiles(const std::vector<std::string>& paths) {
    SelectThisTab();
    AddPaths(paths, 1);
}

void CPrintPhotoDlg::AddImage(BitmapEx& image, const std::string& name) {
    SelectThisTab();
    CWaitCursor wait;
    const int first = m_preview.GetCellCount();
    // When the pool gives no photo, no cell is added, and AddStripEntries then finds nothing to
    // do.
    if (CPhotoPool::CPhoto* photo = m_pool.AddImage(name, image)) m_preview.AddPhoto(photo);
    AddStripEntries(first);
    UpdateControls();
}

// Hears the folder panel, the strip and the preview. Panel events concern the layout and return
// early; events of the other two end in UpdateControls, and any other source is ignored.
void CPrintPhotoDlg::OnAction(CWnd* source, const std::string& event, const std::string& argument) {
    if (source == &m_photoList) {
        if (event == "shrink" || event == "expand" || event == "splitter") {
            // Hidden while the controls move, so that the half-finished arrangement is not seen.
            ShowWindow(SW_HIDE);
            CRect client;
            GetClientRect(&client);
            if (client.Width() > 0 && client.Height() > 0) LayOut(client.Width(), client.Height());
            UpdateControls();
            ShowWindow(SW_SHOW);
        }
        // "splitterV" is stored but lays nothing out here: the tab's own arrangement depends on
        // the panel's width.
        if (event == "shrink" || event == "expand" || event == "splitter" || event == "splitterV") StoreLayout();
        return;
    }
    if (source != &m_preview && source != &m_strip) return;
    CWaitCursor wait;
    if (source == &m_strip) {
        if (event == "selchange") {
            SyncSelection();
        } else if (event == "selmove") {
            // The strip has already moved its entries. Their former positions and the drop
            // position let the preview repeat the same move, and the selection is copied only
            // after that, when the numbers agree again.
            std::vector<int> moved;
            m_strip.GetMovedFrom(moved);
            m_preview.MoveCellsTo(moved, m_strip.GetLastDropIndex());
            SyncSelection();
        } else if (event == "itemmenu") {
            ShowItemMenu();
        }
    } else if (event == "select" || event == "itemmenu") {
        const int cell = std::atoi(argument.c_str());
        // A menu opened on a selected cell keeps the whole selection, so that the command applies
        // to all of it; on an unselected cell that cell is selected alone first.
        if (event == "select" || !m_strip.IsSelected(cell)) SelectOnly(cell);
        if (event == "itemmenu") ShowItemMenu();
    } else if (event == "unselect") {
        m_strip.ClearSelection();
        m_strip.Invalidate();
        SyncSelection();
    }
    UpdateControls();
}

// Ascending order lets callers take the lowest cell from the front and the highest from the back.
std::vector<int> CPrintPhotoDlg::SortedSelection() const {
    std::vector<int> sorted = GetSelection();
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

void CPrintPhotoDlg::ShowAddMenu() {
    CPopupMenu menu;
    menu.AppendItem(kAddPhoto, LangText("photolist.addphoto") + "\tInsert");
    // Offered only while the clipboard holds a bitmap in one of the two formats.
    menu.AppendItem(kAddClipboard, LangText("photolist.addclipboard") + "\tCtrl-V",
                    IsClipboardFormatOffered(CF_BITMAP) || IsClipboardFormatOffered(CF_DIB));
    menu.AppendItem(kAddBlank, LangText("photolist.addblank"));
    switch (menu.TrackAtWindow(GetDlgItem(kAdd), this, true)) {
    case kAddPhoto: OnAddPhotos(); break;
    case kAddClipboard: {
        // The number of copies is asked for first; each copy then becomes a pool photo and a cell
        // of its own.
        CPhotoAddCountDlg count(this);
        if (count.DoModal() != IDOK) break;
        CWaitCursor wait;
        const int first = m_preview.GetCellCount();
        for (int i = 0; i < count.GetCount(); ++i)
            if (CPhotoPool::CPhoto* photo = m_pool.AddFromClipboard()) m_preview.AddPhoto(photo);
        AddStripEntries(first);
        break;
    }
    case kAddBlank: {
        const int first = m_preview.GetCellCount();
        // A blank is a picture of one pixel that takes up a cell like any photo.
        if (CPhotoPool::CPhoto* photo = m_pool.AddBlank(1, 1, 0xFFFFFFFF)) m_preview.AddPhoto(photo);
        AddStripEntries(first);
        break;
    }
    default: break;
    }
    UpdateControls();
}

// Forward means towards the start of the list, and is off as soon as the selection includes the
// first cell: {0, 3} cannot go forward, and of five cells {2, 4} cannot go backward. Restoring
// needs at least one edited cell in the selection.
void CPrintPhotoDlg::ShowItemMenu() {
    const std::vector<int> s = SortedSelection();
    const int n = m_preview.GetCellCount();
    bool edited = false;
    for (int i : s) edited = edited || m_preview.HasEditedCopy(i);
    CPopupMenu menu;
    menu.AppendItem(kItemDelete, LangText("photolist.delete") + "\tDel", !s.empty());
    menu.AppendItem(kItemForward, LangText("photolist.forward") + "\tCtrl-Left", !s.empty() && s.front() > 0);
    menu.AppendItem(kItemBackward, LangText("photolist.backward") + "\tCtrl-Right", !s.empty() && s.back() < n - 1);
    menu.AppendItem(kItemCopy, LangText("copyselectedtoclipboard") + "\tCtrl-C", !s.empty());
    menu.AppendSeparator();
    menu.AppendItem(kItemRestore, LangText("filter.restore"), !s.empty() && edited);
    for (const auto& e : kItemEffects) menu.AppendItem(e.command, LangText(e.key), !s.empty());
    RunMenuCommand(menu.TrackAtCursor(this, true));
}

void CPrintPhotoDlg::RunMenuCommand(int command) {
    // Taken before anything moves: the preview needs the positions the cells had, and the strip's
    // selection travels with its entries.
    std::vector<int> s = SortedSelection();
    if (s.empty()) return;
    switch (command) {
    case kItemDelete: OnDeleteSelected(); break;
    case kItemForward:
    case kItemBackward: {
        // The strip moves its entries first; only what it moved moves in the preview.
        CWaitCursor wait;
        // When the strip moved nothing, the preview must not move either, or the two orders would
        // differ from then on.
        if (command == kItemForward ? !m_strip.MoveSelectionUp() : !m_strip.MoveSelectionDown()) break;
        if (command == kItemForward) m_preview.MoveCellsForward(s);
        else m_preview.MoveCellsBackward(s);
        SyncSelection();
        break;
    }
    // With several cells selected, the one with the lowest index is copied.
    case kItemCopy: m_preview.CopyCellToClipboard(s.front()); break;
    default: {
        // Restoring is not in the effects table and goes by the name "back". A command that
        // matches nothing leaves effect null and changes no photo.
        const char* effect = command == kItemRestore ? "back" : nullptr;
        for (const auto& e : kItemEffects)
            if (e.command == command) effect = e.effect;
        if (effect != nullptr) ApplyEffect(s, effect);
        break;
    }
    }
    UpdateControls();
}

void CPrintPhotoDlg::OnAddPhotos() {
    COptions* o = Options();
    const bool fileMode = o->photoAddMsDefaultOn;
    CPhotoAddDlg add(o->printPath, fileMode, this);
    if (add.DoModal() == IDOK && !add.GetResults().empty()) {
        CPhotoAddCountDlg count(this);
        if (count.DoModal() == IDOK) AddPaths(add.GetResults(), count.GetCount());
    }
    // The folder is remembered even after Cancel, so the next dialog opens where the user last
    // was.
    if (!add.GetFolder().empty()) o->printPath = add.GetFolder();
}

void CPrintPhotoDlg::OnDeleteSelected() {
    // Read before the selection is cleared. The same indexes then go to the model and to the
    // preview, which keeps the lists parallel.
    const std::vector<int> cells = SortedSelection();
    if (cells.empty()) return;
    m_strip.ClearSelection();
    m_stripModel.RemoveItems(cells);
    m_preview.RemoveCells(cells);
    SyncSelection();
    UpdateControls();
}

void CPrintPhotoDlg::OnClearList() {
    if (m_preview.GetCellCount() == 0) return;
    // Any answer other than Yes, including Cancel, keeps the list.
    if (AfxMessageBox(LangText("photolist.queryclear"), MB_YESNOCANCEL) != IDYES) return;
    m_strip.ClearSelection();
    m_stripModel.Clear();
    m_preview.ClearCells();
    UpdateControls();
}

void CPrintPhotoDlg::OnPrintPages() {
    CPrintOptionDlg options(m_preview.GetPageCount(), this);
    if (options.DoModal() != IDOK) return;
    // Print takes page numbers from 0 with the last one included, while the dialog counts from 1:
    // a range of 2 to 3 becomes 1 to 2. Printing all pages keeps the values set here.
    int first = 0, last = m_preview.GetPageCount() - 1;
    if (options.m_rangeMode == CPrintOptionDlg::kCurrentPage) first = last = m_preview.GetCurrentPage();
    else if (options.m_rangeMode == CPrintOptionDlg::kPageRange)
        first = options.m_fromPage - 1, last = options.m_toPage - 1;
    m_preview.Print(m_printer, first, last, options.m_copies);
}

void CPrintPhotoDlg::OnPrintSetup() {
    if (!m_printer.PrintSetup(this)) return;
    // Another printer or paper changes the printable area, so the cells and pages have to be laid
    // out anew before the labels are updated.
    m_preview.SetPrinterMetrics(m_printer.m_printableWidthMm, m_printer.m_printableHeightMm,
                                m_printer.m_printableWidthPx, m_printer.m_printableHeightPx);
    UpdateControls();
}

void CPrintPhotoDlg::ApplyEffect(const std::vector<int>& cells, const char* effect) {
    CWaitCursor wait;
    CWinApp* app = AfxGetApp();
    CWnd* mainWnd = app != nullptr ? app->m_pMainWnd : nullptr;
    // The main window takes no input while the effect runs. It is enabled again only if it was
    // enabled before, so a state set by someone else, such as an open modal dialog, is left alone.
    const bool wasEnabled = mainWnd != nullptr && mainWnd->GetSafeHwnd() != nullptr && mainWnd->IsWindowEnabled();
    if (wasEnabled) mainWnd->EnableWindow(FALSE);
    m_preview.ApplyEffectToCells(cells, effect);
    if (wasEnabled) mainWnd->EnableWindow(TRUE);
}

void CPrintPhotoDlg::ShowPatternMenu() {
    CBkgImagesPopupMenu menu(m_preview.GetBackground());
    const int chosen = menu.TrackAtWindow(GetControl(kPattern), this, true);
    // Pattern commands are numbered from kPatternCommand up to kColorCommand, and the distance
    // from the first is the pattern's index. Other results, such as a colour, choose nothing.
    if (chosen >= CBkgImagesPopupMenu::kPatternCommand && chosen < CBkgImagesPopupMenu::kColorCommand)
        ChooseBackgroundPattern(chosen - CBkgImagesPopupMenu::kPatternCommand);
}

void CPrintPhotoDlg::ChooseBackgroundPattern(int index) {
    CBkgImages* patterns = CBkgImages::GetInstance(true);
    if (patterns == nullptr || index < 0 || index >= patterns->GetCount()) return;
    m_preview.SetBackground(index);
    // Pattern 0 is stored as -1, which OnInitDialog turns back into 0.
    Options()->printBkgIndex = index == 0 ? -1 : index;
}

void CPrintPhotoDlg::ShowCopyMenu() {
    CPopupMenu menu;
    menu.AppendItem(kItemCopy, LangText("copyselectedtoclipboard") + "\tCtrl-C", !GetSelection().empty());
    RunMenuCommand(menu.TrackAtWindow(GetControl(kCopyMenu), this, true));
}

void CPrintPhotoDlg::OnOnlinePrint() { OpenInBrowserOrTell(LUMIDRAFTS_ONLINE_PRINT_URL); }

void CPrintPhotoDlg::OnPage(int step) {
    // No check is needed for the first or last page, as SetCurrentPage ignores a page out of
    // range.
    m_preview.SetCurrentPage(m_preview.GetCurrentPage() + step);
    UpdateControls();
}

// While the slider moves only the number follows; the gamma is set on release, so the photos are
// not redrawn for every position passed on the way.
void CPrintPhotoDlg::OnGammaMoved(bool released) {
    const float gamma = GammaOfSliderPos(m_gamma.GetPos());
    SetWindowTextString(&m_labels[kGammaValue], FormatString("%1.2f", gamma));
    if (!released) return;
    m_preview.SetGamma(gamma);
    UpdateControls();
}

void CPrintPhotoDlg::OnGammaReset() {
    m_preview.SetGamma(1.0f);
    // Position 20 is where the slider's two stretches meet, at gamma 1.0.
    m_gamma.SetPos(20);
    UpdateControls();
}

// Checks the button for the stored orientation and swaps the photo's sides if they contradict it:
// in portrait, 70 x 50 becomes 50 x 70. A square size or one that already fits is left alone.
void CPrintPhotoDlg::SyncOrientation() {
    const bool portrait = Options()->printPortraitOn;
    m_buttons[portrait ? kPortrait : kLandscape].SetCheck(BST_CHECKED);
    int w = m_preview.GetPhotoWidthMm(), h = m_preview.GetPhotoHeightMm();
    if ((portrait && w > h) || (!portrait && h > w)) m_preview.SetPhotoSize(h, w);
}

// A preset is turned to the stored orientation and applied at once. The custom entry asks for a
// size first, and the index and size change only when the dialog is accepted.
void CPrintPhotoDlg::ChooseSize(int index) {
    CPortraitSize* sizes = CPortraitSize::GetInstance(true);
    if (index != CPortraitSize::kCustom) {
        int w = sizes->GetWidth(index), h = sizes->GetHeight(index);
        OrientPhotoSize(Options()->printPortraitOn, w, h);
        m_preview.SetSizeIndex(index);
        m_preview.SetPhotoSize(w, h);
        return;
    }
    CPicSizeDlg custom(this);
    if (custom.DoModal() != IDOK) {
        // The combo box already shows the custom entry, so it is put back to the size still in
        // use.
        m_combos[kSizes].SetCurSel(m_preview.GetSizeIndex());
        return;
    }
    m_preview.SetSizeIndex(index);
    m_preview.SetPhotoSize(custom.m_widthMm, custom.m_heightMm);
    // A custom size keeps its shape; the orientation follows it.
    if (custom.m_widthMm != custom.m_heightMm) Options()->printPortraitOn = custom.m_widthMm < custom.m_heightMm;
    // Done after the option is settled. A square size leaves the orientation as it was.
    m_buttons[Options()->printPortraitOn ? kPortrait : kLandscape].SetCheck(BST_CHECKED);
}

// Clicks that start a menu, a dialog or another complete action return at once, as those methods
// refresh the controls themselves where needed. The simple settings fall through to the shared
// UpdateControls.
BOOL CPrintPhotoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // The buttons' own set-up is heard before the tab is ready; it chooses nothing.
    if (!m_initialised) return CDialog::OnCommand(wParam, lParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case kAdd: ShowAddMenu(); return TRUE;
        case kDelete: OnDeleteSelected(); return TRUE;
        case kClear: OnClearList(); return TRUE;
        case kPrint: OnPrintPages(); return TRUE;
        case kSetup: OnPrintSetup(); return TRUE;
        case kPrevious: OnPage(-1); return TRUE;
        case kNext: OnPage(1); return TRUE;
        case kGammaReset: OnGammaReset(); return TRUE;
        case kPattern: ShowPatternMenu(); return TRUE;
        case kCopyMenu: ShowCopyMenu(); return TRUE;
        case kOnline: OnOnlinePrint(); return TRUE;
        case kLandscape:
        case kPortrait:
            // The choice heard from the button it leaves is not one.
            if (m_buttons[id].GetCheck() == BST_CHECKED && Options()->printPortraitOn != (id == kPortrait)) {
                Options()->printPortraitOn = id == kPortrait;
                SyncOrientation();
            }
            break;
        case kOutline: m_preview.SetOutline(m_buttons[id].GetCheck() == BST_CHECKED); break;
        case kAutoRotate: m_preview.SetAutoRotate(m_buttons[id].GetCheck() == BST_CHECKED); break;
        case kGrayscale:
        case kSepia:
        case kRestore: {
            // These buttons work on every cell, whatever is selected, unlike the item menu, which
            // uses the selection.
            std::vector<int> all(m_preview.GetCellCount());
            std::iota(all.begin(), all.end(), 0);
            ApplyEffect(all, id == kGrayscale ? "grayscale" : id == kSepia ? "sepia" : "back");
            break;
        }
        default:
            // Only a button that ends up checked sets its type; a click heard from the one losing
            // the choice is passed over.
            for (const auto& b : kStretchButtons)
                if (b.id == id && m_buttons[id].GetCheck() == BST_CHECKED) m_preview.SetStretchType(b.type);
            break;
        }
        UpdateControls();
        return TRUE;
    }
    if (code == CBN_SELCHANGE) {
        // The id is looked up first, because m_combos[id] would add an empty combo box for an id
        // it does not know. No selection gives -1, which changes nothing.
        const int selected = m_combos.count(id) ? m_combos[id].GetCurSel() : -1;
        if (selected >= 0) {
            switch (id) {
            case kSizes: ChooseSize(selected); break;
            // Row 0 of the list stands for 1, and the other dimension is passed on unchanged.
            case kRows: m_preview.SetGrid(selected + 1, m_preview.GetColumns()); break;
            case kColumns: m_preview.SetGrid(m_preview.GetRows(), selected + 1); break;
            case kTitles:
                Options()->printNamePt = kTitleSizes[selected];
                m_preview.SetTitleSize(kTitleSizes[selected]);
                break;
            case kDpiList:
                if (selected < static_cast<int>(m_dpis.size())) m_preview.SetStretchDPI(m_dpis[selected]);
                break;
            case kAlign: m_preview.SetAlignment(selected); break;
            default: break;
            }
        }
        UpdateControls();
        return TRUE;
    }
    // Arrives with each change of the text, so the preview follows the typing. The clamped number
    // goes to the option and the layout, while the text stays as typed.
    if (code == EN_CHANGE && id == kInterval) {
        const int mm = ClampInt(GetWindowInt(&m_interval), 0, 100);
        Options()->printInterMm = mm;
        m_preview.SetInterval(mm);
        UpdateControls();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPrintPhotoDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == UINT_PTR(kModeTabs) && header->code == TCN_SELCHANGE) {
        // The second tab is thumbnail mode; any other result counts as photo-size mode.
        m_preview.SetMode(m_modeTabs.GetCurSel() == 1 ? CPhotoPrintCtrl::kModeThumbnail
                                                      : CPhotoPrintCtrl::kModePhotoSize);
        UpdateControls();
        return TRUE;
    }
    // Held back until set-up is over, since the slider may draw itself before its position has
    // been set from the stored gamma.
    if (header != nullptr && header->idFrom == UINT_PTR(kGammaSlider) && m_initialised) {
        // The slider asks for custom drawing whenever it repaints, also as its thumb moves, which
        // is used here to keep the number current. The released capture marks the end of a drag.
        if (header->code == NM_CUSTOMDRAW) OnGammaMoved(false);
        if (header->code == NM_RELEASEDCAPTURE) OnGammaMoved(true);
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// The tab's shortcuts, heard before the focused control gets the key. Returning TRUE uses the key
// up; a break passes it on to the base class.
BOOL CPrintPhotoDlg::PreTranslateMessage(MSG* msg) {
    // Typing in the interval box keeps its keys.
    if (msg->message != WM_KEYDOWN || CWnd::GetFocus() == &m_interval) return CDialog::PreTranslateMessage(msg);
    const bool ctrl = IsKeyHeld(VK_CONTROL);
    switch (msg->wParam) {
    // Used up here, since a dialog would otherwise treat them as OK and Cancel and could close the
    // tab.
    case VK_RETURN:
    case VK_ESCAPE: return TRUE;
    case VK_INSERT: OnAddPhotos(); return TRUE;
    case VK_DELETE:
        // With Ctrl the whole list goes, after the question in OnClearList; without it, the
        // selection goes at once.
        if (ctrl) OnClearList();
        else OnDeleteSelected();
        return TRUE;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // Without Ctrl the arrows go on to the focused control, for its ordinary movement.
        if (!ctrl) break;
        RunMenuCommand(msg->wParam == VK_LEFT || msg->wParam == VK_UP ? kItemForward : kItemBackward);
        // The focus goes to the strip, where the moved entries are selected.
        m_strip.SetFocus();
        return TRUE;
    case 'C':
        if (!ctrl) break;
        RunMenuCommand(kItemCopy);
        return TRUE;
    case 'V':
        if (!ctrl) break;
        {
            CWaitCursor wait;
            // Pastes one photo without asking for a number of copies, unlike the add menu.
            const int first = m_preview.GetCellCount();
            if (CPhotoPool::CPhoto* photo = m_pool.AddFromClipboard()) m_preview.AddPhoto(photo);
            AddStripEntries(first);
        }
        UpdateControls();
        return TRUE;
    // Refreshes the folder panel, with Ctrl passed on as its argument, and still lets the base
    // class see the key.
    case VK_F5: m_photoList.Refresh(ctrl); break;
    default: break;
    }
    return CDialog::PreTranslateMessage(msg);
}

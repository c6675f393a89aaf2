/*
 * Runs the paper tool's window, a single dialog that is made when first asked for and kept for
 * later calls. The kind list picks the template, and the option lists write into the preview's
 * resource, which does not redraw by itself, so the handlers here ask for the repaint. The
 * printer's details give the page size; the zoom that fits is derived from it and passes through
 * the slider. Refresh then brings the texts and the enabled lists in line with that state, so it
 * follows a change of kind, zoom or printer.
 */
#include "lumidrafts/tools/paper_dlg.h"

#include "lumidrafts/canvas/line_styles.h"
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>

namespace {

// Owned by this file: ShowPaperTool makes it and DestroyPaperTool deletes it. It can outlive its
// window, so the window handle is checked separately.
CPaperDlg* g_tool = nullptr;

void DestroyPaperTool() {
    if (g_tool == nullptr) return;
    if (g_tool->GetSafeHwnd() != nullptr) g_tool->DestroyWindow();
    delete g_tool;
    // Back to null, so that a second call does nothing and a later ShowPaperTool makes a new
    // object.
    g_tool = nullptr;
}

// The picture of each place in the kind list.
constexpr uint16_t kKindPictures[PaperTemplate::kKindCount] = {247, 248, 249, 251, 251, 251, 252, 252,
                                                               252, 253, 253, 253, 255, 254, 250};
constexpr int kCell = 40;
// The year list starts five years before the resource's year and holds ten: for 2000 it runs from
// 1995 to 2004.
constexpr int kYearsBefore = 5, kYearCount = 10;

}  // namespace

CPaperDlg* ShowPaperTool() {
    if (g_tool == nullptr) {
        g_tool = new CPaperDlg();
        // Registered together with the new object, not on each showing, so there is one clean-up
        // entry for each tool that was made.
        new CCleanUpFunctionAutoDelete(4, &DestroyPaperTool);
    }
    // An object whose window is gone gets a new window and keeps its printer details and paper
    // options.
    if (g_tool->GetSafeHwnd() == nullptr) g_tool->Create(CPaperDlg::IDD, nullptr);
    g_tool->ShowWindow(SW_SHOW);
    g_tool->SetFocus();
    return g_tool;
}

CPaperDlg::CPaperDlg() : CDialog(IDD, nullptr) {}

CPaperDlg::~CPaperDlg() {
    // The model refers to the list as one of its views, so the link is cut while both still exist.
    m_kindModel.RemoveView(&m_kindList);
    // The lists show the images kept here; they go before the images do.
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

void CPaperDlg::CreateControls() {
    const DWORD shown = WS_CHILD | WS_VISIBLE;
    SetWindowTextString(this, LangText("paper.title"));
    // The side column holds the longest paper name ("Monarch Envelope, 3 7/8 x 7 1/2 inch") on
    // its line.
    const int x = 694, w = 222;
    // The width follows from the side column: 694 + 222 + 16 = 932 pixels.
    MoveWindow(0, 0, x + w + 16, 640);

    m_kindList.Create(shown | WS_TABSTOP | WS_BORDER, CRect(8, 8, 92, 624), this, kKindListId);
    m_preview.Create(CPaperCtrl::kClassName, "", shown | WS_TABSTOP | WS_BORDER, CRect(100, 8, 684, 624), this,
                     kPreviewId);

    // The rows hold references to the member controls, so the Create calls in the loop act on the
    // members themselves. Each value stands 20 pixels below its label: the printer's label starts
    // at 8 and its name at 28.
    const struct {
        CStatic& label;
        int labelId;
        CStatic& value;
        int valueId;
        int y;
    } rows[] = {{m_printerLabel, kPrinterLabelId, m_printerValue, kPrinterId, 8},
                {m_paperLabel, kPaperLabelId, m_paperValue, kPaperId, 52},
                {m_printableLabel, kPrintableLabelId, m_printableValue, kPrintableId, 96}};
    for (const auto& row : rows) {
        row.label.Create("", shown | SS_LEFT, CRect(x, row.y, x + w, row.y + 18), this, UINT(row.labelId));
        // A printer's name is the user's own: one too long for its line is shortened in its middle.
        row.value.Create("", shown | (row.valueId == kPrinterId ? SS_PATHELLIPSIS : SS_LEFT),
                         CRect(x + 8, row.y + 20, x + w, row.y + 38), this, UINT(row.valueId));
    }
    m_printSetup.Create("", shown | WS_TABSTOP | BS_PUSHBUTTON, CRect(x, 144, x + w, 170), this, kPrintSetupId);
    m_print.Create("", shown | WS_TABSTOP | BS_PUSHBUTTON, CRect(x, 176, x + w, 202), this, kPrintId);

    m_zoomLabel.Create("", shown | SS_LEFT, CRect(x, 218, x + 130, 236), this, kZoomLabelId);
    m_zoomValue.Create("", shown | SS_RIGHT, CRect(x + 130, 218, x + w, 236), this, kZoomId);
    m_zoomSlider.Create(shown | WS_TABSTOP, CRect(x, 238, x + w, 264), this, kZoomSliderId);

    // The height given to a drop-down list includes its opened part. That is why these rectangles
    // are 200 pixels high and overlap, although the closed boxes stand clear of each other.
    const DWORD list = shown | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    m_yearList.Create(list, CRect(x, 282, x + 92, 482), this, kYearId);
    m_monthList.Create(list, CRect(x + 98, 282, x + w, 482), this, kMonthId);
    m_lineStyleList.Create(list, CRect(x, 318, x + w, 518), this, kLineStyleId);
    m_spacingList.Create(list, CRect(x, 352, x + w, 552), this, kSpacingId);
    m_colorList.Create(list, CRect(x, 408, x + w, 608), this, kColorId);
}

BOOL CPaperDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillKindList();
    // The page has to be set before TakeFitZoom, which works from the page's width.
    m_preview.SetPage(m_printInfo.m_printableWidthMm, m_printInfo.m_printableHeightMm, m_printInfo.m_printableWidthPx,
                      m_printInfo.m_printableHeightPx);
    // The range comes before any position, since the slider holds positions to the range it has at
    // that moment.
    m_zoomSlider.SetRange(CPaperCtrl::kMinZoom, CPaperCtrl::kMaxZoom);
    m_zoomSlider.SetPos(m_preview.GetZoom());
    TakeFitZoom();
    FillOptionLists();

    SetWindowTextString(&m_print, LangText("print.title") + "...");
    SetWindowTextString(&m_printSetup, LangText("print.setup") + "...");
    SetWindowTextString(&m_printerLabel, LangText("print.printer"));
    SetWindowTextString(&m_paperLabel, LangText("print.paper"));
    SetWindowTextString(&m_printableLabel, LangText("print.printingarea"));
    SetWindowTextString(&m_zoomLabel, LangText("zoom.preview"));
    Refresh();
    // Once more after the first layout has settled the lists' sizes.
    Refresh();
    return TRUE;
}

void CPaperDlg::FillKindList() {
    m_kindModel.Clear();
    m_kindModel.SetThumbSize(kCell, kCell);
    m_kindList.thumbWidth = m_kindList.thumbHeight = kCell;
    // Pictures of paper, not files: no captions, no file menu, no dragging.
    m_kindList.singleSelect = true;
    m_kindList.showCaptions = false;
    m_kindList.showToolTips = false;
    m_kindList.contextMenuOn = false;
    m_kindList.allowDrag = false;
    m_kindList.SetThumbSize(kCell, kCell);
    m_kindList.SetModel(&m_kindModel);
    // Removing the view before adding it keeps the list in the model once, also when the window is
    // made again and this method runs a second time.
    m_kindModel.RemoveView(&m_kindList);
    m_kindModel.AddView(&m_kindList);
    // Selection changes in the list arrive in OnAction through this pointer.
    m_kindList.listener = this;
    {
        CWaitCursor wait;
        for (uint16_t picture : kKindPictures) {
            BitmapEx image;
            // A picture that does not load is replaced by a white cell and not left out. The place
            // in the list is the index into kKindOrder, and a gap would shift every kind after it.
            if (!image.LoadBitmapResource(picture)) image.CreateFilled(kCell, kCell, 0xFFFFFFFF);
            m_kindModel.AddFile("", &image, false);
        }
    }
    m_kindList.RedrawItems(0, 1);
    m_kindList.EnsureVisible(0, true);
}

void CPaperDlg::FillOptionLists() {
    CPaperCtrl::MyPaperResource& resource = m_preview.GetResource();

    m_yearList.ResetContent();
    // Remembered because OnOptionChanged turns a list position back into a year by adding it to
    // this one.
    m_firstYear = resource.GetYear() - kYearsBefore;
    for (int i = 0; i < kYearCount; ++i) m_yearList.AddString(FormatString("%d", m_firstYear + i).c_str());
    // The list is built around the resource's year, so that year is at position kYearsBefore. When
    // the window is made again, the list is centred on the year chosen last.
    m_yearList.SetCurSel(kYearsBefore);
    m_monthList.ResetContent();
    for (int month = 1; month <= 12; ++month) m_monthList.AddString(FormatString("%d", month).c_str());
    m_monthList.SetCurSel(resource.GetMonth() - 1);

    // A window made again starts its image lists afresh.
    for (CComboBox* images : {static_cast<CComboBox*>(&m_lineStyleList), static_cast<CComboBox*>(&m_colorList),
                              static_cast<CComboBox*>(&m_spacingList)})
        images->ResetContent();
    // The images go only after the lists have been emptied, because the lists were given plain
    // pointers to them.
    m_swatchImages.clear();
    m_spacingImages.clear();

    const LineTypes* styles = LineTypes::GetInstance(true);
    m_lineStyleList.SetImageOnly(true);
    m_lineStyleList.SetImageSize(LineTypes::GetPreviewWidth(), LineTypes::GetPreviewHeight());
    // A style's place in the list is its index for SetLineStyle. These images belong to the
    // LineTypes object, so nothing is kept for them here; without that object the list stays
    // empty.
    for (int i = 0; styles != nullptr && i < styles->GetCount(); ++i) m_lineStyleList.AddItem("", styles->GetAt(i));
    m_lineStyleList.SetCurSel(resource.GetLineStyle());

    m_colorList.SetImageOnly(true);
    m_colorList.SetImageSize(40, 15);
    for (Gdiplus::ARGB swatch : resource.GetSwatches()) {
        auto image = std::make_unique<BitmapEx>();
        image->CreateFilled(40, 15, swatch);
        m_colorList.AddItem("", image.get());
        // Moving the unique_ptr into the vector leaves the image at the same address, so the
        // pointer the list was given stays good while the vector grows.
        m_swatchImages.push_back(std::move(image));
    }
    // The list shows the set the preview draws with.
    m_colorList.SetCurSel(resource.GetColorSet());

    m_spacingList.SetImageOnly(true);
    m_spacingList.SetImageSize(82, 40);
    // Each picture is a grid 72 pixels wide and 32 high, with four fewer rows than columns. 9
    // gives columns of 8 pixels and 5 rows of 6.4; 8 gives columns of 9 and 4 rows of 8. The order
    // matters, because the position in the list is the spacing option itself.
    for (int cells : {9, 8, 7}) {
        auto image = std::make_unique<BitmapEx>();
        image->CreateFilled(82, 40, 0xFFFFFFFF);
        if (Gdiplus::Bitmap* bitmap = image->GetGdiplusBitmap(true)) {
            Gdiplus::Graphics g(bitmap);
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            Gdiplus::Pen grey(Gdiplus::Color(255, 128, 128, 128), 1.5f);
            for (int k = 0; k <= cells; ++k) {
                const float x = 5 + k * 72.f / cells;
                g.DrawLine(&grey, x, 4.f, x, 36.f);
            }
            for (int l = 0; l <= cells - 4; ++l) {
                const float y = 4 + l * 32.f / (cells - 4);
                g.DrawLine(&grey, 5.f, y, 77.f, y);
            }
        }
        m_spacingList.AddItem("", image.get());
        m_spacingImages.push_back(std::move(image));
    }
    // The list has three entries, so a spacing outside 0 to 2 shows the nearest one.
    m_spacingList.SetCurSel(std::clamp(resource.GetSpacing(), 0, 2));
}

void CPaperDlg::TakeFitZoom() {
    // The slider keeps the zoom within its range: the preview shows what the slider says.
    m_zoomSlider.SetPos(m_preview.GetFitZoom());
    // The position is read back and not reused from GetFitZoom: a fit of 7 percent becomes 10, the
    // slider's lower end, and the preview gets 10 as well.
    m_preview.SetZoom(m_zoomSlider.GetPos());
}

// Reads the state and changes only what the controls show. Without a template all the option lists
// are disabled; the year and month lists are also hidden when the kind does not use them.
void CPaperDlg::Refresh() {
    SetWindowTextString(&m_printerValue, m_printInfo.GetDeviceName());
    SetWindowTextString(&m_paperValue, m_printInfo.GetPaperName());
    SetWindowTextString(&m_printableValue, m_printInfo.GetPrintableSizeText());
    SetWindowTextString(&m_zoomValue, FormatString("%d %%", m_preview.GetZoom()));

    const PaperTemplate* paper = m_preview.GetTemplate();
    m_lineStyleList.EnableWindow(paper != nullptr && paper->UsesLineStyle());
    m_spacingList.EnableWindow(paper != nullptr && paper->UsesSpacing());
    m_colorList.EnableWindow(paper != nullptr && paper->UsesColorSet());
    const bool year = paper != nullptr && paper->UsesYear(), month = paper != nullptr && paper->UsesMonth();
    m_yearList.EnableWindow(year);
    m_yearList.ShowWindow(year ? SW_SHOW : SW_HIDE);
    m_monthList.EnableWindow(month);
    m_monthList.ShowWindow(month ? SW_SHOW : SW_HIDE);
}

void CPaperDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
    if (source != &m_kindList || event != "selchange") return;
    const int item = m_kindList.GetFirstSelected();
    // An empty selection or a place beyond the kinds stops here, before it is used as an index
    // into kKindOrder.
    if (item < 0 || item >= PaperTemplate::kKindCount) return;
    // Choosing the kind already shown changes nothing, so the template is not made again.
    if (kKindOrder[item] == m_preview.GetKind()) return;
    m_preview.SetKind(kKindOrder[item]);
    Refresh();
}

// Selects a kind from code and then reports it as the list would. If the list also reports the
// change itself, the second report ends at the comparison of kinds in OnAction.
void CPaperDlg::ChooseListItem(int item) {
    m_kindList.SelectOnly(item);
    m_kindList.Invalidate();
    OnAction(&m_kindList, "selchange", std::string());
}

void CPaperDlg::OnOptionChanged(int id) {
    // The two arrays are matched by position: the place of the id in ids picks the control in
    // lists. A new option needs an entry at the same place in both, and a case in the switch.
    CComboBox* lists[] = {&m_yearList, &m_monthList, &m_lineStyleList, &m_spacingList, &m_colorList};
    const int ids[] = {kYearId, kMonthId, kLineStyleId, kSpacingId, kColorId};
    const auto at = std::find(std::begin(ids), std::end(ids), id);
    if (at == std::end(ids)) return;
    const int item = lists[at - std::begin(ids)]->GetCurSel();
    // GetCurSel is negative when nothing is selected, and the resource then keeps its value.
    if (item < 0) return;
    CPaperCtrl::MyPaperResource& resource = m_preview.GetResource();
    switch (id) {
    // Positions count from 0. With a first year of 1995, position 5 sets 2000, and for the month
    // position 0 sets 1.
    case kYearId: resource.SetYear(m_firstYear + item); break;
    case kMonthId: resource.SetMonth(item + 1); break;
    case kLineStyleId: resource.SetLineStyle(item); break;
    case kSpacingId: resource.SetSpacing(item); break;
    case kColorId: resource.SetColorSet(item); break;
    default: break;
    }
    m_preview.Invalidate(FALSE);
}

void CPaperDlg::OnPrint() {
    CPrintOptionDlg options(1, this);
    // The result of Print is not used, because Print shows its own message when it fails.
    if (options.DoModal() == IDOK) m_preview.Print(m_printInfo, options.m_copies);
    m_preview.SetFocus();
}

void CPaperDlg::OnPrintSetup() {
    // The setup dialog belongs to this window while it runs: it stands in as the main window.
    CMainWindowStandIn standIn(this);

    if (m_printInfo.PrintSetup(this)) {
        m_preview.SetPage(m_printInfo.m_printableWidthMm, m_printInfo.m_printableHeightMm,
                          m_printInfo.m_printableWidthPx, m_printInfo.m_printableHeightPx);
        // The new paper may be wider or narrower, so the zoom is fitted again and replaces the one
        // the user had set. A setup that returns false leaves page and zoom as they were.
        TakeFitZoom();
    }
    Refresh();
    m_preview.SetFocus();
}

// Finds a control by the same matching of positions as in OnOptionChanged, so both tables must
// keep one order. An id that is not listed gives null.
CWnd* CPaperDlg::GetControl(int id) {
    CWnd* controls[] = {&m_preview,        &m_print,       &m_printSetup,   &m_printerLabel,   &m_paperLabel,
                        &m_printableLabel, &m_paperValue,  &m_printerValue, &m_printableValue, &m_zoomLabel,
                        &m_zoomValue,      &m_zoomSlider,  &m_kindList,     &m_yearList,       &m_monthList,
                        &m_lineStyleList,  &m_spacingList, &m_colorList};
    const int ids[] = {kPreviewId,  kPrintId,   kPrintSetupId, kPrinterLabelId, kPaperLabelId, kPrintableLabelId,
                       kPaperId,    kPrinterId, kPrintableId,  kZoomLabelId,    kZoomId,       kZoomSliderId,
                       kKindListId, kYearId,    kMonthId,      kLineStyleId,    kSpacingId,    kColorId};
    for (size_t i = 0; i < std::size(ids); ++i)
        if (ids[i] == id) return controls[i];
    return nullptr;
}

BOOL CPaperDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word of wParam is the control's id and the high word its notification code.
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && id == kPrintId) {
        OnPrint();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kPrintSetupId) {
        OnPrintSetup();
        return TRUE;
    }
    // Every list's selection change ends here; OnOptionChanged ignores an id that is not one of
    // its five.
    if (code == CBN_SELCHANGE) {
        OnOptionChanged(id);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPaperDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The slider sends NM_CUSTOMDRAW whenever it draws itself, so the preview follows the thumb
    // while it is still being dragged. Many of these come without a move, and SetZoom returns
    // early when the zoom is the same.
    if (header != nullptr && header->idFrom == UINT_PTR(kZoomSliderId) &&
        (header->code == NM_CUSTOMDRAW || header->code == NM_RELEASEDCAPTURE)) {
        m_preview.SetZoom(m_zoomSlider.GetPos());
        Refresh();
        // The focus goes to the preview only on release, so that it stays with the slider during
        // the drag.
        if (header->code == NM_RELEASEDCAPTURE) m_preview.SetFocus();
        // For the custom draw message a result of 0 asks the slider to draw itself in the usual
        // way.
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

/*
 * Keeps the state of a page being filled, one state object for each template element, and turns
 * page-wide actions into calls on those objects. Colour and vertical stretch are stored in the
 * page and pushed down to the states; scale, margins and rounding reach them as drawing arguments.
 * Filter and frame commands first ask GetTargets which photo cells they concern. The frame dialog
 * reports back through OnAction while it is open, so frames change live and are put back unless
 * the user confirms. That needs the frames saved and the preview window set before the dialog
 * runs.
 */
#include "lumidrafts/tools/page_model.h"

#include "lumidrafts/browser/frame_favorite.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/frame_select_dlg.h"
#include "lumidrafts/platform/win_app.h"
#include "lumidrafts/platform/wnd.h"
#include "lumidrafts/tools/page_cells.h"

#include <cstdlib>

namespace {

// Only borrowed. ShowFrameDialog sets it before the modal loop and clears it afterwards.
CWnd* g_framePreview = nullptr;

void DrawDottedOutline(Gdiplus::Graphics* graphics, const Gdiplus::Rect& r) {
    Gdiplus::Pen pen(Gdiplus::Color(0xFF808080), 1);
    pen.SetDashStyle(Gdiplus::DashStyleDot);
    graphics->DrawRectangle(&pen, r);
}

// The frame of the list's index; null for the no-frame entry or without a list.
CPhotoFrame* FrameOfIndex(int index) {
    // The list's no-frame entry is turned into null here, so the rest of the page code needs only
    // a null test to know whether a cell has a frame.
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(true);
    if (!list) return nullptr;
    CPhotoFrame* frame = list->GetFrame(index);
    return frame && frame->GetState() != CPhotoFrame::kNone ? frame : nullptr;
}

// The lookup result goes through FrameOfIndex, so a name gets the same null and no-frame handling
// as an index.
CPhotoFrame* FrameOfName(const std::string& name) {
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(true);
    return list ? FrameOfIndex(list->FindFrame(name)) : nullptr;
}

}  // namespace

std::string PageText(const std::string& key) {
    CLangs* langs = CLangs::GetInstance(false);
    return langs ? langs->GetText(key) : key;
}

void AppendPageFilterItems(CPopupMenu& menu, bool hasPhoto, bool hasBackup, int checkedKind) {
    menu.AppendItem(CPagePhotoData::kRestore, PageText("filter.restore"), hasPhoto && hasBackup);
    // The order must follow the Command values from kGrayScale on, because the item id is 101 plus
    // the position: "filter.brighten" at 3 becomes 104, kBrighten.
    const char* filters[] = {"filter.grayscale", "filter.sepia",  "filter.negative",
                             "filter.brighten",  "filter.deepen", "filter.darken"};
    for (int i = 0; i < 6; ++i) menu.AppendItem(CPagePhotoData::kGrayScale + i, PageText(filters[i]), hasPhoto);
    menu.AppendSeparator();
    menu.AppendItem(CPagePhotoData::kVignetteNone, PageText("vignetting.no"), hasPhoto, checkedKind == 0);
    menu.AppendItem(CPagePhotoData::kVignette1, PageText("vignetting.title") + " #1", hasPhoto, checkedKind == 1);
    menu.AppendItem(CPagePhotoData::kVignette2, PageText("vignetting.title") + " #2", hasPhoto, checkedKind == 2);
}

CPhotoFrame* FindPageFrame(const std::string& name) { return FrameOfName(name); }
CPhotoFrame* GetPageFrame(int index) { return FrameOfIndex(index); }

void SetPageFramePreviewWindow(CWnd* window) { g_framePreview = window; }
CWnd* GetPageFramePreviewWindow() { return g_framePreview; }
void RepaintPageFramePreview() {
    // The window object can exist without a window handle, so both are tested.
    if (g_framePreview && g_framePreview->GetSafeHwnd()) {
        g_framePreview->Invalidate(FALSE);
        // Invalidate only marks the window. UpdateWindow paints it now, so the user sees the frame
        // while the dialog is still open.
        g_framePreview->UpdateWindow();
    }
}

// ---- text boxes and colour fills

void CPageTextData::Draw(Gdiplus::Graphics* graphics, int x, int y, double scale, int, int, int mode) {
    if (mode == kPageDrawOutput) return;
    DrawDottedOutline(graphics, m_element->GetPixelRect(x, y, m_yRatio, scale));
}

void CPageFillData::Draw(Gdiplus::Graphics* graphics, int x, int y, double scale, int, int, int) {
    // A fill element with its own colour keeps it; one without follows the page's background
    // colour.
    const COLORREF colour = m_element->m_hasColour ? m_element->m_colour : m_colour;
    Gdiplus::SolidBrush brush(Gdiplus::Color(ColorRefToArgb(colour, 255)));
    graphics->FillRectangle(&brush, m_element->GetPixelRect(x, y, m_yRatio, scale));
}

// ---- the page

CPageTemplateData::CPageTemplateData(CPageTemplate* pageTemplate)
    : m_template(pageTemplate), m_colour(pageTemplate->GetBackgroundColour()) {
    // States are stored in element order. Draw paints in this order and HitTestElement searches it
    // backwards, so both depend on it.
    for (int i = 0; i < pageTemplate->GetElementCount(); ++i) {
        CPageEntity* element = pageTemplate->GetElement(i);
        switch (element->GetType()) {
        case CPageEntity::kPhoto: {
            auto* cell = new CPagePhotoData(static_cast<CPagePhoto*>(element), nullptr);
            m_states.push_back(cell);
            // m_photoCells holds a second pointer to the same object. For the elements photo,
            // decoration, photo there are states 0 to 2 but photo cells 0 and 1, so commands on
            // all cells and page-file numbers pass the decoration by.
            if (!cell->IsDecoration()) m_photoCells.push_back(cell);
            break;
        }
        case CPageEntity::kText: m_states.push_back(new CPageTextData(static_cast<CPageText*>(element))); break;
        default: m_states.push_back(new CPageFillData(static_cast<CPageFill*>(element))); break;
        }
    }
    for (CPageEntityData* state : m_states) state->SetColour(m_colour);
}

// Deleting through m_states alone frees each state once, since m_photoCells points into the same
// set. The elements themselves are left to the template.
CPageTemplateData::~CPageTemplateData() {
    for (CPageEntityData* state : m_states) delete state;
}

void CPageTemplateData::SetYRatio(double yRatio) {
    // The early return relies on page and states both starting at 1.0 and being changed together
    // here.
    if (yRatio == m_yRatio) return;
    m_yRatio = yRatio;
    for (CPageEntityData* state : m_states) state->SetYRatio(yRatio);
}

// The margin is added after scaling and is not stretched: 800 x 600 at scale 0.5, ratio 1.2 and
// margin 10 gives 410 x 370.
Gdiplus::Size CPageTemplateData::GetPageSize(double scale) const {
    const Gdiplus::Rect r = m_template->GetPageRect(0, 0, m_yRatio, scale, m_margin);
    return Gdiplus::Size(r.Width, r.Height);
}

Gdiplus::Size CPageTemplateData::GetTemplateSize() const {
    return Gdiplus::Size(m_template->GetPageWidth(), m_template->GetPageHeight());
}

bool CPageTemplateData::HitTestPage(int px, int py, int ox, int oy, double scale) const {
    const Gdiplus::Rect r = m_template->GetPageRect(ox, oy, m_yRatio, scale, m_margin);
    // The comparisons are strict, so the edge itself is outside: with X 10 and Width 100, px hits
    // from 11 to 109.
    return r.X < px && px < r.X + r.Width && r.Y < py && py < r.Y + r.Height;
}

// Searches from the last state to the first, because later elements are painted over earlier ones
// and the topmost should win. The origin moves by half the margin, as in Draw, or hits would be
// off from the picture.
int CPageTemplateData::HitTestElement(int px, int py, int ox, int oy, double scale) const {
    for (int i = int(m_states.size()) - 1; i >= 0; --i)
        if (m_states[size_t(i)]->GetEntity()->HitTest(px, py, ox + m_margin / 2, oy + m_margin / 2, m_yRatio, scale))
            return i;
    return -1;
}

CPageEntityData* CPageTemplateData::ElementAt(int px, int py, int ox, int oy, double scale) const {
    // A miss passes -1 on, which GetElementState turns into null.
    return GetElementState(HitTestElement(px, py, ox, oy, scale));
}

CPageEntityData* CPageTemplateData::GetElementState(int index) const {
    return index >= 0 && index < int(m_states.size()) ? m_states[size_t(index)] : nullptr;
}

CPagePhotoData* CPageTemplateData::GetPhotoCell(int index) const {
    return index >= 0 && index < int(m_photoCells.size()) ? m_photoCells[size_t(index)] : nullptr;
}

// Stores the bare pointer, so it must be null or one of this page's own states. The caller uses
// the result to tell whether anything changed.
bool CPageTemplateData::SetSelected(CPageEntityData* state) {
    if (state == m_selected) return false;
    m_selected = state;
    return true;
}

int CPageTemplateData::HitTestSelectedHandle(int px, int py, int ox, int oy, double scale) const {
    if (!m_selected) return -1;
    return m_selected->HitTestHandle(px, py, ox + m_margin / 2, oy + m_margin / 2, scale);
}

void CPageTemplateData::SetBackgroundColour(COLORREF colour) {
    m_colour = colour;
    for (CPageEntityData* state : m_states) state->SetColour(colour);
}

void CPageTemplateData::Draw(Gdiplus::Graphics* graphics, int ox, int oy, double scale, int mode) {
    const Gdiplus::SmoothingMode smoothing = graphics->GetSmoothingMode();
    // Smoothing is off for the background so its edge pixels get the full colour, and the caller's
    // mode is restored before the elements are drawn.
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeNone);
    Gdiplus::SolidBrush brush(Gdiplus::Color(ColorRefToArgb(m_colour, 255)));
    graphics->FillRectangle(&brush, m_template->GetPageRect(ox, oy, m_yRatio, scale, m_margin));
    graphics->SetSmoothingMode(smoothing);
    const int x = ox + m_margin / 2, y = oy + m_margin / 2;
    for (CPageEntityData* state : m_states) state->Draw(graphics, x, y, scale, m_inner, m_round, mode);
    // Drawn after all elements, so that none of them can cover the tracker.
    if (m_selected) m_selected->DrawTracker(graphics, x, y, scale, m_inner, m_round, mode);
}

std::string CPageTemplateData::GetFirstPhotoFolder() const {
    for (CPagePhotoData* cell : m_photoCells)
        if (!cell->GetPhotoPath().empty()) return GetFileFolder(cell->GetPhotoPath());
    return std::string();
}

// Saves every photo cell, not just the targets. RestoreFramesAll goes back to this one saved frame
// per cell, so a second save replaces the first.
void CPageTemplateData::SaveFramesAll() {
    for (CPagePhotoData* cell : m_photoCells) cell->SaveFrame();
}

void CPageTemplateData::RestoreFramesAll() {
    for (CPagePhotoData* cell : m_photoCells) cell->RestoreFrame();
}

// A selected text box, fill or decoration cell does not narrow the choice: the commands then go to
// all photo cells.
std::vector<CPagePhotoData*> CPageTemplateData::GetTargets() const {
    if (m_selected && m_selected->GetType() == CPageEntity::kPhoto) {
        auto* cell = static_cast<CPagePhotoData*>(m_selected);
        if (!cell->IsDecoration()) return {cell};
    }
    return m_photoCells;
}

bool CPageTemplateData::ApplyFilterCommand(int code) {
    if (code < CPagePhotoData::kRestore || code > CPagePhotoData::kVignette2) return false;
    const std::vector<CPagePhotoData*> targets = GetTargets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) (*it)->ApplyCellCommand(code);
    return true;
}

void CPageTemplateData::AssignFrame(CPhotoFrame* frame) {
    for (CPagePhotoData* cell : GetTargets()) cell->SetFrame(frame);
}

std::string CPageTemplateData::GetCurrentFrameName() const {
    for (CPagePhotoData* cell : GetTargets())
        if (cell->GetFrame()) return cell->GetFrameName();
    return CFrameFavorite::kEmptyName;
}

bool CPageTemplateData::ShowFilterMenu(CWnd* window) {
    const std::vector<CPagePhotoData*> targets = GetTargets();
    // A vignetting item is ticked only when all targets agree: kinds 1 and 1 tick #1, while 1 and
    // 2 pass -1 and tick nothing. One target with a photo and a backup is enough to enable
    // restore.
    bool anyPhoto = false, anyBackup = false, same = !targets.empty();
    int kind = targets.empty() ? -1 : targets.front()->GetVignetting();
    for (CPagePhotoData* cell : targets) {
        anyPhoto = anyPhoto || cell->HasPhoto();
        anyBackup = anyBackup || (cell->HasPhoto() && cell->HasBackup());
        if (cell->GetVignetting() != kind) same = false;
    }
    CPopupMenu menu;
    AppendPageFilterItems(menu, anyPhoto, anyBackup, same ? kind : -1);
    const int choice = menu.TrackAtWindow(window, window, true);
    // A choice outside the command range, such as from a closed menu, changes nothing and reports
    // false.
    if (choice < CPagePhotoData::kRestore || choice > CPagePhotoData::kVignette2) return false;
    CWaitCursor wait;
    return ApplyFilterCommand(choice);
}

bool CPageTemplateData::ShowFrameDialog(CWnd* previewWindow, POINT point) {
    CPhotoFrame* current = nullptr;
    for (CPagePhotoData* cell : GetTargets())
        if ((current = cell->GetFrame()) != nullptr) break;
    // Must come before the dialog opens, because the live preview overwrites the cells' frames
    // while DoModal runs.
    SaveFramesAll();
    SetPageFramePreviewWindow(previewWindow);
    CFrameSelectDlg dialog(current, previewWindow);
    // Selections in the dialog arrive at OnAction, which assigns the frame to the targets and
    // repaints the preview.
    dialog.m_listener = this;
    dialog.m_x = point.x;
    dialog.m_y = point.y;
    if (dialog.DoModal() == IDOK) AssignFrame(dialog.GetSelectedFrame());
    else RestoreFramesAll();
    // The window may go before the next dialog opens.
    SetPageFramePreviewWindow(nullptr);
    // Also true when the dialog was cancelled and the old frames were put back.
    return true;
}

bool CPageTemplateData::ShowFrameFavourites(CWnd* window) {
    CFrameFavorite* favourites = CFrameFavorite::GetInstance(true);
    const std::string name = favourites ? favourites->ShowMenu(window, GetCurrentFrameName()) : std::string();
    // An empty name means nothing was picked and the frames stay. A name that leads to no frame is
    // different: it assigns null and removes them.
    if (name.empty()) return false;
    AssignFrame(FrameOfName(name));
    return true;
}

void CPageTemplateData::OnAction(CWnd*, const std::string& event, const std::string& argument) {
    if (event != "frameChange") return;
    // The argument is the index as text, "12" for frame 12. The frame is assigned first, so the
    // repaint below already shows it.
    AssignFrame(FrameOfIndex(std::atoi(argument.c_str())));
    RepaintPageFramePreview();
}

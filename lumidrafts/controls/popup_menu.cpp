/*
 * Builds a menu tree one call at a time and shows it modally. Appended items go to the innermost
 * open level, the back of m_levels; BeginSubMenu pushes a level and EndSubMenu pops it, while the
 * track calls show the root whichever level is open. The native menu is created on first use and
 * destroyed by Clear, after which the same object can be filled again. Image items carry a pointer
 * to a bitmap owned by their CBitmapMenu, which measuring and drawing read back.
 */
#include "lumidrafts/controls/popup_menu.h"

#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"

using namespace Gdiplus;

BOOL CBitmapMenu::AppendImageItem(int id, const BitmapEx* image, bool enabled, bool checked) {
    if (image == nullptr || !image->IsValid()) return FALSE;
    // The menu item stores this copy's address as its item data. Holding the copies through
    // unique_ptr keeps the addresses fixed when the vector grows, and the copy must live as long
    // as the item.
    m_images.push_back(std::make_unique<BitmapEx>(*image));
    UINT flags = MF_OWNERDRAW | (enabled ? 0u : static_cast<UINT>(MF_GRAYED)) | (checked ? MF_CHECKED : 0u);
    return AppendMenu(flags, static_cast<UINT_PTR>(id), reinterpret_cast<const char*>(m_images.back().get()));
}

void CBitmapMenu::MeasureItem(LPMEASUREITEMSTRUCT item) {
    if (item == nullptr || item->itemData == 0) return;
    const auto* image = reinterpret_cast<const BitmapEx*>(item->itemData);
    item->itemWidth = static_cast<UINT>(image->GetWidth());
    item->itemHeight = static_cast<UINT>(image->GetHeight());
}

void CBitmapMenu::DrawItem(LPDRAWITEMSTRUCT item) {
    // Actions that only move the focus are ignored, as nothing drawn here depends on it.
    if (item == nullptr || item->itemData == 0 || (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    if (dc == nullptr || dc->GetCairo() == nullptr) return;
    auto* image = reinterpret_cast<BitmapEx*>(item->itemData);
    BitmapEx check;
    check.LoadResource("IDR_CHECK_PNG", "PNG");
    Graphics g(dc->GetCairo());
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    COLORREF c = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    SolidBrush brush(Color(255, GetRValue(c), GetGValue(c), GetBValue(c)));
    const RECT& r = item->rcItem;
    int w = r.right - r.left, h = r.bottom - r.top;
    // The whole item is filled first so that a change of selection covers the previous highlight;
    // the image and then the check mark go centred on top.
    g.FillRectangle(&brush, r.left, r.top, w, h);
    image->DrawAt(&g, static_cast<float>(r.left + (w - image->GetWidth()) / 2),
                  static_cast<float>(r.top + (h - image->GetHeight()) / 2));
    if ((item->itemState & ODS_CHECKED) != 0 && check.IsValid())
        check.DrawAt(&g, static_cast<float>(r.left + (w - check.GetWidth()) / 2),
                     static_cast<float>(r.top + (h - check.GetHeight()) / 2));
    if (selected) {
        Pen frame(&brush, 0);
        g.DrawRectangle(&frame, r.left, r.top, w - 1, h - 1);
    }
}

// Compares the free space on each side of the anchor. With a work area of 1920 x 1040 and an
// anchor from (100, 200) to (180, 224), there is more room below and to the right, so the menu's
// top left corner goes to (100, 224). With the anchor spanning x 1800 to 1880, the menu is
// right-aligned at 1880.
PopupPlacement PlacePopupBeside(const RECT& anchor, const RECT& work, bool openBeside) {
    int above = anchor.top - work.top, below = work.bottom - anchor.bottom;
    int left = anchor.left - work.left, right = work.right - anchor.right;
    // The right side also wins when it is the narrower one but has at least 110 pixels: 1500 left
    // and 340 right still opens to the right.
    bool rightSide = left <= right || right >= 110;
    PopupPlacement p;
    p.flags = TPM_RETURNCMD;
    if (!openBeside) {
        if (above <= below) {
            p.y = anchor.bottom;
            if (left <= right) {
                p.x = std::max(anchor.left, work.left);
            } else {
                p.x = std::min(anchor.right, work.right);
                p.flags |= TPM_RIGHTALIGN;
            }
        } else {
            // With more room above, the menu stands beside the anchor, its bottom edge level with
            // the anchor's, and so grows upwards.
            p.y = anchor.bottom;
            p.flags |= TPM_BOTTOMALIGN;
            p.x = rightSide ? anchor.right : anchor.left;
            if (!rightSide) p.flags |= TPM_RIGHTALIGN;
        }
    } else {
        p.y = above <= below ? anchor.top : anchor.bottom;
        p.x = rightSide ? anchor.right : anchor.left;
        if (!rightSide) p.flags |= TPM_RIGHTALIGN;
    }
    return p;
}

CPopupMenu::CPopupMenu() : m_root(std::make_unique<CBitmapMenu>()) {}

// Clear must run before the members go: m_subMenus would otherwise be destroyed ahead of m_root,
// while the root still holds their handles.
CPopupMenu::~CPopupMenu() { Clear(); }

// Called by each append and track method, so no separate creation step is needed; repeated calls
// do nothing until Clear. m_levels holds plain pointers, with the root always at the bottom.
void CPopupMenu::EnsureRoot() {
    if (m_built) return;
    m_root->CreatePopupMenu();
    m_levels.assign(1, m_root.get());
    m_built = true;
}

BOOL CPopupMenu::AppendItem(int id, const std::string& text, bool enabled, bool checked) {
    EnsureRoot();
    UINT flags = MF_STRING | (enabled ? 0u : static_cast<UINT>(MF_GRAYED)) | (checked ? MF_CHECKED : 0u);
    return GetInnermost()->AppendMenu(flags, static_cast<UINT_PTR>(id), text.c_str());
}

BOOL CPopupMenu::BeginSubMenu(const std::string& text, bool enabled) {
    EnsureRoot();
    auto sub = std::make_unique<CBitmapMenu>();
    sub->CreatePopupMenu();
    CBitmapMenu* menu = sub.get();
    m_subMenus.push_back(std::move(sub));
    // Appended before the new level is pushed, while GetInnermost still gives the parent. The
    // level is pushed even if the append fails, so the caller's EndSubMenu stays paired.
    BOOL added = GetInnermost()->AppendMenu(MF_POPUP | (enabled ? 0u : static_cast<UINT>(MF_GRAYED)),
                                            reinterpret_cast<UINT_PTR>(menu->GetSafeHmenu()), text.c_str());
    m_levels.push_back(menu);
    return added;
}

void CPopupMenu::EndSubMenu() {
    if (m_levels.size() > 1) m_levels.pop_back();
}

void CPopupMenu::AppendSeparator() {
    EnsureRoot();
    GetInnermost()->AppendMenu(MF_SEPARATOR);
}

void CPopupMenu::AppendImageItem(int id, const BitmapEx* image, bool enabled, bool checked) {
    EnsureRoot();
    if (image != nullptr && image->IsValid()) GetInnermost()->AppendImageItem(id, image, enabled, checked);
}

int CPopupMenu::TrackAt(int x, int y, CWnd* owner, bool noNotify) {
    EnsureRoot();
    // TPM_RETURNCMD makes the call return the chosen id; TPM_NONOTIFY keeps the owner from being
    // sent notifications.
    UINT flags = TPM_RETURNCMD | (noNotify ? static_cast<UINT>(TPM_NONOTIFY) : 0u);
    return m_root->TrackPopupMenu(flags, x, y, owner);
}

int CPopupMenu::TrackAtCursor(CWnd* owner, bool noNotify) {
    POINT p{};
    GetCursorPos(&p);
    return TrackAt(p.x, p.y, owner, noNotify);
}

int CPopupMenu::TrackAtWindow(CWnd* anchor, CWnd* owner, bool noNotify) {
    if (anchor == nullptr || anchor->GetSafeHwnd() == nullptr) return TrackAtCursor(owner, noNotify);
    RECT r;
    anchor->GetWindowRect(&r);
    RECT work;
    CWindowSystem* system = GetWindowSystem();
    // Without a window system or a work area for the rectangle, the primary screen's full-screen
    // client size, starting at (0, 0), stands in.
    if (system == nullptr || !system->WorkAreaNearRect(r, work))
        work = RECT{0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
    PopupPlacement p = PlacePopupBeside(r, work, openBeside);
    if (noNotify) p.flags |= TPM_NONOTIFY;
    EnsureRoot();
    return m_root->TrackPopupMenu(p.flags, p.x, p.y, owner);
}

void CPopupMenu::Clear() {
    if (!m_built) return;
    // Destroying the root destroys the sub-menus it holds; their objects go after.
    m_root->DestroyMenu();
    // The sub-menu handles died with the root; detaching keeps the CMenu destructors from
    // destroying them a second time.
    for (auto& sub : m_subMenus) sub->Detach();
    m_subMenus.clear();
    m_levels.clear();
    m_built = false;
}

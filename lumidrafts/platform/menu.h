// Popup menus: a menu model kept by handle, shown as a GTK menu and tracked in a nested loop
// that gives the chosen command, with owner-drawn items measured and drawn by the owner window.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/win_defs.h"

#include <functional>
#include <string>

struct HMENU__;
typedef HMENU__* HMENU;

// Item flags of AppendMenu, CheckMenuItem and EnableMenuItem.
enum : UINT {
    MF_STRING = 0x0,
    MF_ENABLED = 0x0,
    MF_UNCHECKED = 0x0,
    MF_BYCOMMAND = 0x0,
    MF_GRAYED = 0x1,
    MF_DISABLED = 0x2,
    MF_CHECKED = 0x8,
    MF_POPUP = 0x10,
    MF_OWNERDRAW = 0x100,
    MF_BYPOSITION = 0x400,
    MF_SEPARATOR = 0x800,
};

// TrackPopupMenu flags.
enum : UINT {
    TPM_LEFTALIGN = 0x0,
    TPM_TOPALIGN = 0x0,
    TPM_LEFTBUTTON = 0x0,
    TPM_RIGHTBUTTON = 0x2,
    TPM_CENTERALIGN = 0x4,
    TPM_RIGHTALIGN = 0x8,
    TPM_VCENTERALIGN = 0x10,
    TPM_BOTTOMALIGN = 0x20,
    TPM_NONOTIFY = 0x80,
    TPM_RETURNCMD = 0x100,
};

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }
    // The object attached to a live menu handle, or null.
    static CMenu* FromHandle(HMENU menu);

    BOOL CreatePopupMenu();
    BOOL CreateMenu() { return CreatePopupMenu(); }
    // Destroys the menu and the sub-menus it holds.
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();

    // For MF_POPUP idOrSubMenu is the sub-menu's handle; for MF_OWNERDRAW newItem is the item
    // data, handed back in MEASUREITEMSTRUCT and DRAWITEMSTRUCT.
    BOOL AppendMenu(UINT flags, UINT_PTR idOrSubMenu = 0, const char* newItem = nullptr);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    // The previous state (MF_CHECKED or MF_UNCHECKED; MF_ENABLED or MF_GRAYED), -1 without such an item.
    UINT CheckMenuItem(UINT idOrPosition, UINT check);
    UINT EnableMenuItem(UINT idOrPosition, UINT enable);
    UINT GetMenuState(UINT idOrPosition, UINT flags) const;

    // Shows the menu at the screen point and runs a loop until it is dismissed or an item is
    // chosen. With TPM_RETURNCMD the result is the chosen id (0: none) and the owner gets no
    // WM_COMMAND; otherwise the owner gets one (unless TPM_NONOTIFY) and the result says
    // whether the menu was shown.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

    // Owner-draw hooks: the owner's default handling of WM_MEASUREITEM and WM_DRAWITEM for a menu
    // item comes here.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
};

HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, const char* newItem);
BOOL IsMenu(HMENU menu);
// A menu's items by position, for walking a menu that no CMenu holds: the count, the sub-menu
// of a pop-up item (null for any other) and an item's text (empty for separators and images).
int GetMenuItemCount(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
std::string GetMenuItemText(HMENU menu, int position);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// Test mode: the hook answers every tracked menu with the command to choose (0 dismisses it)
// instead of showing it. Null ends the test mode.
void AfxSetMenuTestHook(std::function<UINT(HMENU)> hook);
// The GTK menu of the innermost menu being tracked, null when none is open (tests drive it).
GtkWidget* AfxGetTrackedMenuWidget();

namespace afx::detail {

// The menu being tracked that holds an item with this id and data (for WM_MEASUREITEM, which
// names no menu), or null.
CMenu* TrackedMenuOfItem(UINT id, uintptr_t data);

}  // namespace afx::detail

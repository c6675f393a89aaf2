/*
 * Keeps menus as plain data in a map from handle to item list, and builds GTK widgets from that
 * data only while a menu is being shown. The free functions and CMenu both work through Lookup and
 * FindItem, so a stale or null handle ends in a failure value rather than a bad access. Tracking
 * builds the widget tree, runs a nested main loop until the menu closes, and hands back the chosen
 * id or posts it as WM_COMMAND. Owner-drawn items are measured while the tree is built and drawn
 * later, both through messages sent to the owner window.
 */
#include "lumidrafts/platform/menu.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/ui_thread.h"

#include <gtk/gtk.h>

#include <map>
#include <vector>

namespace {

// The flags decide which other fields count: sub for MF_POPUP, data for MF_OWNERDRAW, text for the
// remaining kinds except separators. The id stays 0 for a popup item.
struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    HMENU sub = nullptr;
    std::string text;
    uintptr_t data = 0;
};

struct MenuData {
    std::vector<MenuItem> items;
    // The CMenu wrapping this handle, or null. It is not owned; Attach sets it, and Detach and
    // DestroyMenu clear the link.
    CMenu* attached = nullptr;
};

// Menus by handle; handles are numbers never given out twice. UI thread only.
std::map<uintptr_t, MenuData> s_menus;
// Starts at 1, so a null handle, which is the number 0, never matches a menu.
uintptr_t s_nextMenu = 1;
std::function<UINT(HMENU)> s_menuHook;
// Menus being shown, the innermost last. Owner-drawn messages carry no usable menu while
// measuring, so TrackedMenuOfItem searches here.
std::vector<HMENU> s_tracked;
std::vector<GtkWidget*> s_trackedWidgets;

// The map's nodes do not move, so the result stays valid while other menus are created, until this
// menu is destroyed.
MenuData* Lookup(HMENU menu) {
    auto it = s_menus.find(reinterpret_cast<uintptr_t>(menu));
    return it != s_menus.end() ? &it->second : nullptr;
}

// By position only the menu itself is looked at; by id the search also goes down into submenus,
// depth first, and the first match wins. The returned pointer goes into the items vector, so
// appending to that menu can invalidate it.
MenuItem* FindItem(HMENU menu, UINT idOrPosition, UINT flags) {
    MenuData* m = Lookup(menu);
    if (m == nullptr) return nullptr;
    if (flags & MF_BYPOSITION) return idOrPosition < m->items.size() ? &m->items[idOrPosition] : nullptr;
    for (MenuItem& item : m->items) {
        // A popup item never matches by id, so it can be reached by position only.
        if (!(item.flags & MF_POPUP) && item.id == idOrPosition) return &item;
        if (item.flags & MF_POPUP)
            if (MenuItem* found = FindItem(item.sub, idOrPosition, flags)) return found;
    }
    return nullptr;
}

// Finds which menu, at whatever depth, directly holds an owner-drawn item. Both id and data must
// match, as the id alone may be shared by several items. The holder is written only on success.
bool HoldsItem(HMENU menu, UINT id, uintptr_t data, HMENU* holder) {
    MenuData* m = Lookup(menu);
    if (m == nullptr) return false;
    for (MenuItem& item : m->items) {
        if ((item.flags & MF_OWNERDRAW) && item.id == id && item.data == data) {
            *holder = menu;
            return true;
        }
        if ((item.flags & MF_POPUP) && HoldsItem(item.sub, id, data, holder)) return true;
    }
    return false;
}

// One tracking: the chosen id, the loop and the owner that measures and draws.
struct Tracking {
    // 0 stands for no choice, so an item whose id is 0 cannot be told apart from a dismissed menu.
    UINT chosen = 0;
    GMainLoop* loop = nullptr;
    HWND owner = nullptr;
};

// Context for the draw handler. The item is a copy, so drawing does not depend on the items vector
// staying where it was.
struct OwnerDrawnItem {
    Tracking* tracking;
    HMENU menu;
    MenuItem item;
};

GtkWidget* BuildMenu(HMENU menu, Tracking* tracking, int depth);

GtkWidget* BuildOwnerDrawn(HMENU menu, const MenuItem& item, Tracking* tracking) {
    GtkWidget* widget = gtk_menu_item_new();
    GtkWidget* area = gtk_drawing_area_new();
    MEASUREITEMSTRUCT measure;
    measure.CtlType = ODT_MENU;
    measure.itemID = item.id;
    measure.itemData = item.data;
    ::SendMessage(tracking->owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
    // The message is sent, not posted, so the owner has already filled in the sizes on the stack
    // structure by now.
    gtk_widget_set_size_request(area, static_cast<int>(measure.itemWidth), static_cast<int>(measure.itemHeight));
    gtk_container_add(GTK_CONTAINER(widget), area);
    auto* drawn = new OwnerDrawnItem{tracking, menu, item};
    // The drawing area owns the context and deletes it when the area goes, so it lives as long as
    // the handler that uses it.
    g_object_set_data_full(
        G_OBJECT(area), "afx-item", drawn, +[](gpointer p) { delete static_cast<OwnerDrawnItem*>(p); });
    g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget* area, cairo_t* cr, gpointer data) -> gboolean {
                         auto* d = static_cast<OwnerDrawnItem*>(data);
                         CDC dc(cr);
                         DRAWITEMSTRUCT draw;
                         draw.CtlType = ODT_MENU;
                         draw.itemID = d->item.id;
                         draw.itemAction = ODA_DRAWENTIRE;
                         // The highlight is a state of the enclosing menu item, not of the drawing
                         // area, so the parent is asked.
                         GtkStateFlags state = gtk_widget_get_state_flags(gtk_widget_get_parent(area));
                         UINT s = 0;
                         if (state & GTK_STATE_FLAG_PRELIGHT) s |= ODS_SELECTED;
                         if (d->item.flags & MF_CHECKED) s |= ODS_CHECKED;
                         if (d->item.flags & MF_GRAYED) s |= ODS_GRAYED;
                         if (d->item.flags & MF_DISABLED) s |= ODS_DISABLED;
                         draw.itemState = s;
                         // The menu's handle stands where a control's would, as the owner's
                         // default handling finds the menu by it.
                         draw.hwndItem = reinterpret_cast<HWND>(d->menu);
                         draw.hDC = dc.GetSafeHdc();
                         draw.rcItem =
                             CRect(0, 0, gtk_widget_get_allocated_width(area), gtk_widget_get_allocated_height(area));
                         draw.itemData = d->item.data;
                         ::SendMessage(d->tracking->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
                         // TRUE stops further drawing handlers from painting over what the owner
                         // drew.
                         return TRUE;
                     }),
                     drawn);
    return widget;
}

// A text with a tab shows the part after it as the item's shortcut, right-aligned.
GtkWidget* NewTextItem(const std::string& text, bool check) {
    const size_t tab = text.find('\t');
    if (tab == std::string::npos)
        return check ? gtk_check_menu_item_new_with_label(text.c_str()) : gtk_menu_item_new_with_label(text.c_str());
    GtkWidget* widget = check ? gtk_check_menu_item_new() : gtk_menu_item_new();
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
    // Only the first tab splits: "Cut\tCtrl+X" has it at index 3, giving the name "Cut" and the
    // shortcut "Ctrl+X".
    GtkWidget* name = gtk_label_new(text.substr(0, tab).c_str());
    GtkWidget* shortcut = gtk_label_new(text.substr(tab + 1).c_str());
    gtk_label_set_xalign(GTK_LABEL(name), 0.0f);
    gtk_label_set_xalign(GTK_LABEL(shortcut), 1.0f);
    gtk_widget_set_hexpand(shortcut, TRUE);
    gtk_box_pack_start(GTK_BOX(box), name, FALSE, FALSE, 0);
    gtk_box_pack_end(GTK_BOX(box), shortcut, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(widget), box);
    return widget;
}

GtkWidget* BuildMenu(HMENU menu, Tracking* tracking, int depth) {
    GtkWidget* shell = gtk_menu_new();
    MenuData* m = Lookup(menu);
    // A menu that holds itself, directly or deeper, is shown to a fixed depth only.
    if (m == nullptr || depth > 16) return shell;
    for (const MenuItem& item : m->items) {
        GtkWidget* widget = nullptr;
        if (item.flags & MF_SEPARATOR) {
            widget = gtk_separator_menu_item_new();
        } else if (item.flags & MF_POPUP) {
            widget = gtk_menu_item_new_with_label(item.text.c_str());
            // The root has depth 0, so items appear down to depth 16, and a submenu at depth 17
            // comes out as an empty shell. A submenu whose handle no longer exists is empty too.
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), BuildMenu(item.sub, tracking, depth + 1));
        } else if (item.flags & MF_OWNERDRAW) {
            widget = BuildOwnerDrawn(menu, item, tracking);
        } else if (item.flags & MF_CHECKED) {
            widget = NewTextItem(item.text, true);
            // Changing the active state emits "activate". This must stay ahead of connecting the
            // handler below, or a checked item would record itself as chosen while the menu is
            // being built.
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), TRUE);
        } else {
            widget = NewTextItem(item.text, false);
        }
        // Applies to popup items as well. An insensitive item cannot be activated, so it never
        // sets the chosen id.
        if (item.flags & (MF_GRAYED | MF_DISABLED)) gtk_widget_set_sensitive(widget, FALSE);
        if (!(item.flags & (MF_SEPARATOR | MF_POPUP))) {
            g_object_set_data(G_OBJECT(widget), "afx-id", GUINT_TO_POINTER(item.id));
            g_signal_connect(widget, "activate", G_CALLBACK(+[](GtkMenuItem* w, gpointer data) {
                                 static_cast<Tracking*>(data)->chosen =
                                     GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(w), "afx-id"));
                             }),
                             tracking);
        }
        gtk_widget_show_all(widget);
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), widget);
    }
    return shell;
}

// Shows the menu and runs the nested loop; 0 when nothing was chosen.
UINT RunMenu(HMENU menu, UINT flags, int x, int y, CWnd* owner) {
    // A hook replaces the whole display, so it is asked before the checks for a display and an
    // owner.
    if (s_menuHook) return s_menuHook(menu);
    if (!AfxHasDisplay() || owner == nullptr) return 0;
    CWnd* top = owner->GetTopLevelParent();
    GtkWidget* topWidget = top != nullptr ? top->GetTopLevelWidget() : nullptr;
    if (topWidget == nullptr) return 0;
    // The GdkWindow used as the anchor exists only once the widget is realized.
    gtk_widget_realize(topWidget);
    GdkWindow* anchor = gtk_widget_get_window(topWidget);
    if (anchor == nullptr) return 0;

    Tracking tracking;
    tracking.owner = owner->GetSafeHwnd();
    // Measuring happens while the menu is built, and finds the menu among the tracked ones.
    s_tracked.push_back(menu);
    GtkWidget* shell = BuildMenu(menu, &tracking, 0);
    // This reference keeps the shell valid through gtk_widget_destroy until the unref at the end.
    g_object_ref_sink(shell);
    gtk_menu_attach_to_widget(GTK_MENU(shell), topWidget, nullptr);
    tracking.loop = g_main_loop_new(nullptr, FALSE);
    // The chosen item's "activate" comes right after the menu's "deactivate", so the loop ends
    // once that has run.
    g_signal_connect(shell, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer data) {
                         g_idle_add(
                             +[](gpointer loop) -> gboolean {
                                 g_main_loop_quit(static_cast<GMainLoop*>(loop));
                                 return G_SOURCE_REMOVE;
                             },
                             data);
                     }),
                     tracking.loop);

    int ox = 0, oy = 0;
    gdk_window_get_origin(anchor, &ox, &oy);
    // The point comes in screen coordinates, but the rectangle is relative to the anchor window: x
    // 500 with a window origin of 120 gives 380.
    GdkRectangle at{x - ox, y - oy, 1, 1};
    bool right = (flags & TPM_RIGHTALIGN) != 0;
    bool bottom = (flags & TPM_BOTTOMALIGN) != 0;
    // Names the corner of the menu that is put on the point; with TPM_RIGHTALIGN and
    // TPM_BOTTOMALIGN the menu extends up and to the left of it.
    GdkGravity menuAnchor = bottom ? (right ? GDK_GRAVITY_SOUTH_EAST : GDK_GRAVITY_SOUTH_WEST)
                                   : (right ? GDK_GRAVITY_NORTH_EAST : GDK_GRAVITY_NORTH_WEST);
    // The menu takes the seat's grab from the event that opened it; a menu opened by code gets
    // one standing for a press on the owner.
    GdkEvent* trigger = gtk_get_current_event();
    if (trigger == nullptr) {
        trigger = gdk_event_new(GDK_BUTTON_PRESS);
        // gdk_event_free drops a reference on the event's window, so the event needs one of its
        // own.
        trigger->button.window = GDK_WINDOW(g_object_ref(anchor));
        trigger->button.send_event = TRUE;
        trigger->button.time = GDK_CURRENT_TIME;
        trigger->button.button = 3;
        GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(anchor));
        gdk_event_set_device(trigger, gdk_seat_get_pointer(seat));
    }
    gtk_menu_popup_at_rect(GTK_MENU(shell), anchor, &at, GDK_GRAVITY_NORTH_WEST, menuAnchor, trigger);
    gdk_event_free(trigger);

    s_trackedWidgets.push_back(shell);
    int exitCode = 0;
    afx::detail::PushLoop(tracking.loop, &exitCode);
    // Blocks here while events go on being handled, so another menu may be tracked inside; the two
    // stacks are popped in reverse order of such nesting.
    g_main_loop_run(tracking.loop);
    afx::detail::PopLoop(tracking.loop);
    s_trackedWidgets.pop_back();
    s_tracked.pop_back();

    // The widgets go before this function returns, since their handlers hold the address of the
    // local tracking.
    gtk_menu_detach(GTK_MENU(shell));
    gtk_widget_destroy(shell);
    g_object_unref(shell);
    g_main_loop_unref(tracking.loop);
    return tracking.chosen;
}

}  // namespace

HMENU CreatePopupMenu() {
    uintptr_t id = s_nextMenu++;
    s_menus.emplace(id, MenuData{});
    return reinterpret_cast<HMENU>(id);
}

// Destroys submenus too. The entry is erased before the recursion, so a menu reached again through
// a cycle is no longer found and the recursion ends.
BOOL DestroyMenu(HMENU menu) {
    auto it = s_menus.find(reinterpret_cast<uintptr_t>(menu));
    if (it == s_menus.end()) return FALSE;
    std::vector<MenuItem> items = std::move(it->second.items);
    // Clears the wrapper's handle, so its destructor does not try to destroy this menu again.
    if (it->second.attached != nullptr) it->second.attached->m_hMenu = nullptr;
    s_menus.erase(it);
    for (const MenuItem& item : items)
        if (item.flags & MF_POPUP) DestroyMenu(item.sub);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return Lookup(menu) != nullptr ? TRUE : FALSE; }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, const char* newItem) {
    MenuData* m = Lookup(menu);
    if (m == nullptr) return FALSE;
    MenuItem item;
    item.flags = flags;
    if (flags & MF_POPUP) {
        item.sub = reinterpret_cast<HMENU>(idOrSubMenu);
        // A popup needs an existing menu other than the one appended to; on failure nothing has
        // been added.
        if (Lookup(item.sub) == nullptr || item.sub == menu) return FALSE;
    } else {
        item.id = static_cast<UINT>(idOrSubMenu);
    }
    // For an owner-drawn item the pointer is kept as a bare value and handed back in the messages;
    // it is never read as text. Ordinary text is copied.
    if (flags & MF_OWNERDRAW) item.data = reinterpret_cast<uintptr_t>(newItem);
    else if (newItem != nullptr && !(flags & MF_SEPARATOR)) item.text = newItem;
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (Lookup(menu) == nullptr) return FALSE;
    CWnd* window = CWnd::FromHandle(owner);
    UINT chosen = RunMenu(menu, flags, x, y, window);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    // Posted, so the command is handled after this call has returned. Without TPM_RETURNCMD the
    // result tells only whether the owner window was found, not whether something was chosen.
    if (chosen != 0 && !(flags & TPM_NONOTIFY)) ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return window != nullptr ? TRUE : FALSE;
}

// An empty function turns the hook off and real menus back on.
void AfxSetMenuTestHook(std::function<UINT(HMENU)> hook) { s_menuHook = std::move(hook); }

GtkWidget* AfxGetTrackedMenuWidget() { return s_trackedWidgets.empty() ? nullptr : s_trackedWidgets.back(); }

// Searches from the innermost tracked menu outwards. The result is also null when the holding menu
// has no CMenu attached.
CMenu* afx::detail::TrackedMenuOfItem(UINT id, uintptr_t data) {
    for (auto it = s_tracked.rbegin(); it != s_tracked.rend(); ++it) {
        HMENU holder = nullptr;
        if (HoldsItem(*it, id, data, &holder)) return CMenu::FromHandle(holder);
    }
    return nullptr;
}

// --- CMenu

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU menu) {
    MenuData* m = Lookup(menu);
    return m != nullptr ? m->attached : nullptr;
}

BOOL CMenu::CreatePopupMenu() {
    // Checked before creating, as a new menu that Attach then refused would stay in the map
    // without an owner.
    if (m_hMenu != nullptr) return FALSE;
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::DestroyMenu() {
    if (m_hMenu == nullptr) return FALSE;
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return ::DestroyMenu(menu);
}

BOOL CMenu::Attach(HMENU menu) {
    MenuData* m = Lookup(menu);
    // An object holds one menu at a time; Detach or DestroyMenu must come before another Attach.
    if (m == nullptr || m_hMenu != nullptr) return FALSE;
    m_hMenu = menu;
    m->attached = this;
    return TRUE;
}

// The menu itself lives on, and destroying it is now up to the caller.
HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    if (MenuData* m = Lookup(menu)) m->attached = nullptr;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrSubMenu, const char* newItem) {
    return ::AppendMenuA(m_hMenu, flags, idOrSubMenu, newItem);
}

UINT CMenu::GetMenuItemCount() const {
    MenuData* m = Lookup(m_hMenu);
    return m != nullptr ? static_cast<UINT>(m->items.size()) : static_cast<UINT>(-1);
}

int GetMenuItemCount(HMENU menu) {
    MenuData* m = Lookup(menu);
    return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

HMENU GetSubMenu(HMENU menu, int position) {
    // A negative position becomes a huge unsigned number, fails the range check in FindItem and
    // yields null.
    MenuItem* item = FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return item != nullptr && (item->flags & MF_POPUP) ? item->sub : nullptr;
}

std::string GetMenuItemText(HMENU menu, int position) {
    MenuItem* item = FindItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (item == nullptr || (item->flags & (MF_SEPARATOR | MF_OWNERDRAW))) return std::string();
    return item->text;
}

// A popup gives -1 as unsigned; a separator, a bad position or a missing menu gives 0.
UINT CMenu::GetMenuItemID(int position) const {
    MenuData* m = Lookup(m_hMenu);
    if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0;
    const MenuItem& item = m->items[static_cast<size_t>(position)];
    if (item.flags & MF_POPUP) return static_cast<UINT>(-1);
    return item.flags & MF_SEPARATOR ? 0 : item.id;
}

UINT CMenu::CheckMenuItem(UINT idOrPosition, UINT check) {
    // The same argument carries both the lookup mode, MF_BYPOSITION or by id, and the new check
    // state.
    MenuItem* item = FindItem(m_hMenu, idOrPosition, check);
    if (item == nullptr) return static_cast<UINT>(-1);
    UINT before = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return before;
}

UINT CMenu::EnableMenuItem(UINT idOrPosition, UINT enable) {
    MenuItem* item = FindItem(m_hMenu, idOrPosition, enable);
    if (item == nullptr) return static_cast<UINT>(-1);
    UINT before = item->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are cleared before the requested ones are set, so passing neither enables the
    // item. A menu already on screen keeps its widgets as built.
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return before;
}

// Returns all the item's flags, not just the state bits; -1 as unsigned means that no item was
// found.
UINT CMenu::GetMenuState(UINT idOrPosition, UINT flags) const {
    MenuItem* item = FindItem(m_hMenu, idOrPosition, flags);
    return item != nullptr ? item->flags : static_cast<UINT>(-1);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner != nullptr ? owner->GetSafeHwnd() : nullptr, rect);
}

// Does nothing, so the structure keeps the values it came with.
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

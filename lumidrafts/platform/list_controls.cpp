#include "lumidrafts/platform/list_controls.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

constexpr int kDefaultItemHeight = 18;
// The frame around a combo box's selection field, top and bottom together.
constexpr int kFieldFrame = 6;

// Sorted lists order without regard to ASCII case, ties broken by the bytes.
bool SortsBefore(const std::string& a, const std::string& b) {
    int c = strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
}

// Shows row n of the model as the owner-drawn picture of item n.
void OwnerDrawCell(GtkCellLayout*, GtkCellRenderer* cell, GtkTreeModel* model, GtkTreeIter* iter, gpointer data) {
    int index = -1;
    gtk_tree_model_get(model, iter, 0, &index, -1);
    GdkPixbuf* picture = static_cast<CListControlBase*>(data)->RenderItem(index, 0);
    g_object_set(cell, "pixbuf", picture, nullptr);
    if (picture != nullptr) g_object_unref(picture);
}

// Shown, before GTK places it: the dropped list is as wide as the box and lies under it, or above
// it when it fits there and not under it; a list that fits neither way is cut to the room under
// the box and scrolls. It never slides over the box.
void PlaceDroppedList(GtkWidget* list, gpointer data) {
    GtkWidget* box = GTK_WIDGET(data);
    GtkWidget* anchor = gtk_bin_get_child(GTK_BIN(box));
    if (anchor == nullptr) return;
    gtk_widget_set_size_request(list, gtk_widget_get_allocated_width(box), -1);
    // GTK anchors the list to the part inside the box's frame; the list starts at the frame's edge.
    GtkAllocation b, a;
    gtk_widget_get_allocation(box, &b);
    gtk_widget_get_allocation(anchor, &a);
    g_object_set(list, "anchor-hints", GDK_ANCHOR_FLIP_Y | GDK_ANCHOR_SLIDE_X | GDK_ANCHOR_RESIZE_Y, "rect-anchor-dy",
                 (b.y + b.height) - (a.y + a.height), nullptr);
}

// A list of text rows drops as a list with its own scroll bar, as the system's drop-down lists
// do: one that does not fit under its box opens above it when there is more room there, its
// height limited to the room. (A menu of rows opens below whatever its length, cut at the
// screen's foot; the owner-drawn lists of pictures, short enough to flip whole, stay menus.)
void DropAsList(GtkWidget* combo) {
    static GtkCssProvider* provider = [] {
        GtkCssProvider* p = gtk_css_provider_new();
        gtk_css_provider_load_from_data(p, "combobox { -GtkComboBox-appears-as-list: 1; }", -1, nullptr);
        return p;
    }();
    gtk_style_context_add_provider(gtk_widget_get_style_context(combo), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

bool CListControlBase::IsOwnerDraw() const { return (m_style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

void CListControlBase::DrawItem(LPDRAWITEMSTRUCT) {}

void CListControlBase::MeasureItem(LPMEASUREITEMSTRUCT) {}

int CListControlBase::AddString(const std::string& text) {
    int index = GetCount();
    if (Sorted()) {
        auto at = std::upper_bound(m_items.begin(), m_items.end(), text,
                                   [](const std::string& t, const Item& item) { return SortsBefore(t, item.text); });
        index = static_cast<int>(at - m_items.begin());
    }
    return InsertString(index, text);
}

int CListControlBase::InsertString(int index, const std::string& text) {
    if (index < 0 || index > GetCount()) index = GetCount();
    m_items.insert(m_items.begin() + index, Item{text, 0, -1});
    if (m_selected >= index) ++m_selected;
    Rebuild();
    return index;
}

int CListControlBase::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    m_items.erase(m_items.begin() + index);
    if (m_selected == index) m_selected = -1;
    else if (m_selected > index) --m_selected;
    Rebuild();
    return GetCount();
}

void CListControlBase::ResetContent() {
    m_items.clear();
    m_selected = -1;
    Rebuild();
}

int CListControlBase::FindStringExact(int startAfter, const std::string& text) const {
    int n = GetCount();
    for (int k = 1; k <= n; ++k) {
        int i = ((startAfter < 0 ? -1 : startAfter) + k) % n;
        if (strcasecmp(m_items[static_cast<size_t>(i)].text.c_str(), text.c_str()) == 0) return i;
    }
    return CB_ERR;
}

uintptr_t CListControlBase::GetItemData(int index) const {
    if (index < 0 || index >= GetCount()) return static_cast<uintptr_t>(CB_ERR);
    return m_items[static_cast<size_t>(index)].data;
}

int CListControlBase::SetItemData(int index, uintptr_t data) {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    m_items[static_cast<size_t>(index)].data = data;
    m_items[static_cast<size_t>(index)].height = -1;
    Rebuild();
    return 0;
}

int CListControlBase::SetItemHeight(int index, UINT height) {
    if (height > 255) return CB_ERR;
    if (index == -1) {
        m_fieldHeight = static_cast<int>(height);
        if (m_hWnd != nullptr) UpdatePlacement();
        return 0;
    }
    if (m_style & CBS_OWNERDRAWVARIABLE) {
        if (index < 0 || index >= GetCount()) return CB_ERR;
        m_items[static_cast<size_t>(index)].height = static_cast<int>(height);
    } else {
        m_fixedHeight = static_cast<int>(height);
    }
    Rebuild();
    return 0;
}

int CListControlBase::GetItemHeight(int index) const {
    if (index == -1) return m_fieldHeight >= 0 ? m_fieldHeight : kDefaultItemHeight;
    return const_cast<CListControlBase*>(this)->Measure(std::max(index, 0));
}

int CListControlBase::SetCurSel(int index) {
    if (index < -1 || index >= GetCount()) {
        m_selected = -1;
        ShowSelection();
        return CB_ERR;
    }
    m_selected = index;
    ShowSelection();
    return index;
}

void CListControlBase::UserSelected(int index) {
    if (m_setting || index == m_selected) return;
    m_selected = index;
    m_text = index >= 0 ? m_items[static_cast<size_t>(index)].text : std::string();
    CWnd* parent = GetParent();
    if (parent != nullptr && m_hWnd != nullptr)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(m_id), static_cast<int>(SelChangeCode())),
                            reinterpret_cast<LPARAM>(m_hWnd));
}

int CListControlBase::MeasureField() {
    MEASUREITEMSTRUCT measure;
    measure.CtlType = ControlType();
    measure.CtlID = m_id;
    measure.itemID = static_cast<UINT>(-1);
    measure.itemHeight = kDefaultItemHeight;
    measure.itemWidth = static_cast<UINT>(std::max(m_rect.Width(), 0));
    CWnd* parent = GetParent();
    if (parent != nullptr) parent->SendMessage(WM_MEASUREITEM, m_id, reinterpret_cast<LPARAM>(&measure));
    else MeasureItem(&measure);
    return static_cast<int>(std::min<UINT>(measure.itemHeight, 255));
}

int CListControlBase::Measure(int index) {
    bool variable = (m_style & CBS_OWNERDRAWVARIABLE) != 0;
    if (!IsOwnerDraw()) return kDefaultItemHeight;
    if (!variable && m_fixedHeight >= 0) return m_fixedHeight;
    if (variable && index >= 0 && index < GetCount() && m_items[static_cast<size_t>(index)].height >= 0)
        return m_items[static_cast<size_t>(index)].height;
    MEASUREITEMSTRUCT measure;
    measure.CtlType = ControlType();
    measure.CtlID = m_id;
    measure.itemID = static_cast<UINT>(variable ? index : 0);
    measure.itemHeight = kDefaultItemHeight;
    measure.itemWidth = static_cast<UINT>(std::max(m_rect.Width(), 0));
    if (variable && index >= 0 && index < GetCount()) measure.itemData = m_items[static_cast<size_t>(index)].data;
    CWnd* parent = GetParent();
    if (parent != nullptr) parent->SendMessage(WM_MEASUREITEM, m_id, reinterpret_cast<LPARAM>(&measure));
    else MeasureItem(&measure);
    int height = static_cast<int>(std::min<UINT>(measure.itemHeight, 255));
    if (!variable) m_fixedHeight = height;
    else if (index >= 0 && index < GetCount()) m_items[static_cast<size_t>(index)].height = height;
    return height;
}

GdkPixbuf* CListControlBase::RenderItem(int index, UINT state) {
    if (index < 0 || index >= GetCount() || m_hWnd == nullptr) return nullptr;
    int width = std::max(m_rect.Width(), 1);
    int height = std::max(Measure(index), 1);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    {
        CDC dc(cr);
        // Items are drawn with the control's font, as a list control selects it for its owner.
        dc.SelectObject(static_cast<HGDIOBJ>(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))));
        DRAWITEMSTRUCT draw;
        draw.CtlType = ControlType();
        draw.CtlID = m_id;
        draw.itemID = static_cast<UINT>(index);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = state | (IsWindowEnabled() ? 0u : ODS_DISABLED);
        draw.hwndItem = m_hWnd;
        draw.hDC = dc.GetSafeHdc();
        draw.rcItem = CRect(0, 0, width, height);
        draw.itemData = m_items[static_cast<size_t>(index)].data;
        CWnd* parent = GetParent();
        if (parent != nullptr) parent->SendMessage(WM_DRAWITEM, m_id, reinterpret_cast<LPARAM>(&draw));
        else DrawItem(&draw);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    GdkPixbuf* picture = gdk_pixbuf_get_from_surface(surface, 0, 0, width, height);
    cairo_surface_destroy(surface);
    return picture;
}

void CListControlBase::Rebuild() {
    if (m_store == nullptr) return;
    auto* store = static_cast<GtkListStore*>(m_store);
    m_setting = true;
    gtk_list_store_clear(store);
    for (int i = 0; i < GetCount(); ++i)
        gtk_list_store_insert_with_values(store, nullptr, -1, 0, i, 1, m_items[static_cast<size_t>(i)].text.c_str(),
                                          -1);
    m_setting = false;
    ShowSelection();
}

LRESULT CListControlBase::ItemMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    int index = static_cast<int>(static_cast<intptr_t>(wParam));
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (message) {
    case CB_ADDSTRING: return AddString(text != nullptr ? text : "");
    case CB_INSERTSTRING: return InsertString(index, text != nullptr ? text : "");
    case CB_DELETESTRING: return DeleteString(index);
    case CB_RESETCONTENT: ResetContent(); return 0;
    case CB_GETCOUNT: return GetCount();
    case CB_GETCURSEL: return GetCurSel();
    case CB_SETCURSEL: return SetCurSel(index);
    case CB_GETITEMDATA: return static_cast<LRESULT>(GetItemData(index));
    case CB_SETITEMDATA: return SetItemData(index, static_cast<uintptr_t>(lParam));
    case CB_SETITEMHEIGHT: return SetItemHeight(index, static_cast<UINT>(lParam));
    case CB_GETITEMHEIGHT: return GetItemHeight(index);
    case CB_FINDSTRINGEXACT: return FindStringExact(index, text != nullptr ? text : "");
    case CB_GETLBTEXTLEN:
        return index >= 0 && index < GetCount() ? static_cast<LRESULT>(m_items[static_cast<size_t>(index)].text.size())
                                                : static_cast<LRESULT>(CB_ERR);
    case CB_GETLBTEXT:
        // The caller's buffer holds the length CB_GETLBTEXTLEN gave, and the terminator.
        if (index < 0 || index >= GetCount() || lParam == 0) return CB_ERR;
        std::memcpy(reinterpret_cast<char*>(lParam), m_items[static_cast<size_t>(index)].text.c_str(),
                    m_items[static_cast<size_t>(index)].text.size() + 1);
        return static_cast<LRESULT>(m_items[static_cast<size_t>(index)].text.size());
    default: *handled = false; return 0;
    }
}

LRESULT CListControlBase::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// --- combo box

struct ComboEntrySignals {
    static void Connect(CComboBox* self, GtkWidget* combo) {
        self->m_entry = gtk_bin_get_child(GTK_BIN(combo));
        g_signal_connect(self->m_entry, "changed", G_CALLBACK(Changed), self);
        // Keys reach the entry before the combo box: the window sees them there, once.
        g_signal_connect(self->m_entry, "key-press-event", G_CALLBACK(EntryKey), self);
        g_signal_connect(self->m_entry, "key-release-event", G_CALLBACK(EntryKey), self);
        g_signal_connect(combo, "key-press-event", G_CALLBACK(ComboKey), self);
        g_signal_connect(combo, "key-release-event", G_CALLBACK(ComboKey), self);
    }
    static void Changed(GtkEditable* entry, gpointer data) {
        auto* self = static_cast<CComboBox*>(data);
        if (self->m_setting || self->m_hWnd == nullptr) return;
        self->m_text = gtk_entry_get_text(GTK_ENTRY(entry));
        // Picking an item writes its text here first; that is the selection, not typing.
        int active = gtk_combo_box_get_active(GTK_COMBO_BOX(self->m_widget));
        if (active >= 0 && active < self->GetCount() && self->m_items[static_cast<size_t>(active)].text == self->m_text)
            return;
        self->m_selected = -1;
        if (CWnd* parent = self->GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(self->m_id), static_cast<int>(CBN_EDITCHANGE)),
                                reinterpret_cast<LPARAM>(self->m_hWnd));
    }
    static gboolean EntryKey(GtkWidget*, GdkEvent* event, gpointer data) {
        auto* self = static_cast<CComboBox*>(data);
        self->m_entryKey = event;
        return self->HandleGdkEvent(event) ? TRUE : FALSE;
    }
    static gboolean ComboKey(GtkWidget*, GdkEvent* event, gpointer data) {
        auto* self = static_cast<CComboBox*>(data);
        bool seen = self->m_entryKey == event;
        self->m_entryKey = nullptr;
        return seen ? TRUE : FALSE;
    }
};

CComboBox::~CComboBox() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create("ComboBox", "", style | WS_CHILD, rect, parent, id)) return FALSE;
    // The owner of a drawn box measures its selection field (item -1) as it measures the items,
    // before the dialog starts; the field is that tall, so that the item's picture shows whole.
    if (IsOwnerDraw() && m_fieldHeight < 0) m_fieldHeight = MeasureField();
    // The field's height needs the theme, which the box knows once it sits in its window, and a
    // widget GTK shows (the box around it stays as the style says).
    gtk_widget_show_all(m_widget);
    UpdatePlacement();
    return TRUE;
}

GtkWidget* CComboBox::CreateWidget() {
    GtkListStore* store = gtk_list_store_new(2, G_TYPE_INT, G_TYPE_STRING);
    m_store = store;
    GtkWidget* combo = IsEditable() ? gtk_combo_box_new_with_model_and_entry(GTK_TREE_MODEL(store))
                                    : gtk_combo_box_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);  // the widget holds it
    g_signal_connect(combo, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto* self = static_cast<CComboBox*>(data);
                         self->m_store = nullptr;
                         self->m_entry = nullptr;
                     }),
                     this);
    if (IsEditable()) {
        // The entry shows the text column; owner draw is not offered for an editable box.
        gtk_combo_box_set_entry_text_column(GTK_COMBO_BOX(combo), 1);
        ComboEntrySignals::Connect(this, combo);
        // The entry asks for no width of its own, so that the arrow keeps its place inside the box.
        gtk_entry_set_width_chars(GTK_ENTRY(m_entry), 1);
    } else if (IsOwnerDraw()) {
        GtkCellRenderer* cell = gtk_cell_renderer_pixbuf_new();
        gtk_cell_renderer_set_padding(cell, 0, 0);
        // The pictures are as wide as the control; the field beside the arrow shows their left
        // part rather than pushing the arrow out of the box.
        gtk_cell_renderer_set_alignment(cell, 0, 0.5);
        gtk_cell_renderer_set_fixed_size(cell, 1, -1);
        gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), cell, TRUE);
        gtk_cell_layout_set_cell_data_func(GTK_CELL_LAYOUT(combo), cell, OwnerDrawCell, this, nullptr);
    } else {
        GtkCellRenderer* cell = gtk_cell_renderer_text_new();
        // Long items are cut short rather than widening the box past its rectangle.
        g_object_set(cell, "ellipsize", PANGO_ELLIPSIZE_END, nullptr);
        gtk_cell_layout_pack_start(GTK_CELL_LAYOUT(combo), cell, TRUE);
        gtk_cell_layout_set_attributes(GTK_CELL_LAYOUT(combo), cell, "text", 1, nullptr);
    }
    if (!IsEditable() && !IsOwnerDraw()) {
        DropAsList(combo);
    } else if (!IsEditable()) {
        // A list of one column drops from the box as a whole; GTK's own placement keeps the
        // chosen row over the box and leaves the rows it slid away blank.
        gtk_combo_box_set_wrap_width(GTK_COMBO_BOX(combo), 1);
        AtkObject* accessible = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(combo));
        if (GtkWidget* list = accessible != nullptr ? gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)) : nullptr)
            g_signal_connect(list, "show", G_CALLBACK(PlaceDroppedList), combo);
    }
    g_signal_connect(combo, "changed", G_CALLBACK(+[](GtkComboBox* c, gpointer data) {
                         auto* self = static_cast<CComboBox*>(data);
                         int index = gtk_combo_box_get_active(c);
                         // Typing leaves the list: the entry's own handler tells the parent.
                         if (index < 0 && self->IsEditable()) return;
                         self->UserSelected(index);
                     }),
                     this);
    return combo;
}

CRect CComboBox::DrawnRect() const {
    // The rectangle holds the dropped list too: the box shows its selection field only.
    CRect r = m_rect;
    int field = 0;
    if (m_fieldHeight >= 0) {
        field = m_fieldHeight + kFieldFrame;
    } else if (m_widget != nullptr) {
        int natural = 0;
        gtk_widget_get_preferred_height(m_widget, &field, &natural);
    }
    if (field > 0 && field < r.Height()) r.bottom = r.top + field;
    return r;
}

void CComboBox::ShowSelection() {
    m_text = m_selected >= 0 ? m_items[static_cast<size_t>(m_selected)].text : std::string();
    if (m_widget == nullptr || m_store == nullptr) return;
    m_setting = true;
    gtk_combo_box_set_active(GTK_COMBO_BOX(m_widget), m_selected);
    m_setting = false;
    if (m_entry != nullptr) SetEntryText(m_text);
}

void CComboBox::SetEntryText(const std::string& text) {
    m_text = text;
    if (m_entry == nullptr) return;
    bool was = m_setting;
    m_setting = true;
    gtk_entry_set_text(GTK_ENTRY(m_entry), text.c_str());
    m_setting = was;
}

BOOL CComboBox::SetEditSel(int start, int end) {
    if (m_entry == nullptr) return CB_ERR;
    gtk_editable_select_region(GTK_EDITABLE(m_entry), start, end);
    return TRUE;
}

void CComboBox::LimitText(int maxChars) {
    if (m_entry == nullptr) return;
    // A text cut to the new limit is the program's change, not the user's.
    bool was = m_setting;
    m_setting = true;
    gtk_entry_set_max_length(GTK_ENTRY(m_entry), std::max(0, maxChars));
    m_setting = was;
    m_text = gtk_entry_get_text(GTK_ENTRY(m_entry));
}

int CComboBox::GetLBText(int index, std::string& text) const {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    text = m_items[static_cast<size_t>(index)].text;
    return static_cast<int>(text.size());
}

int CComboBox::GetLBTextLen(int index) const {
    return index >= 0 && index < GetCount() ? static_cast<int>(m_items[static_cast<size_t>(index)].text.size())
                                            : CB_ERR;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    LRESULT r = ItemMessage(message, wParam, lParam, &handled);
    if (handled) return r;
    if (message == CB_SETEDITSEL) return SetEditSel(LOWORD(lParam), static_cast<short>(HIWORD(lParam)));
    if (message == CB_LIMITTEXT) {
        LimitText(static_cast<int>(wParam));
        return TRUE;
    }
    if (message == WM_SETTEXT && IsEditable()) {
        // The entry takes any text; the list's selection stays as it is.
        SetEntryText(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
        return TRUE;
    }
    if (message == WM_SETTEXT) {
        // A drop-down list shows only its items: the text selects the item that has it.
        int found = FindStringExact(-1, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
        if (found >= 0) SetCurSel(found);
        return found >= 0 ? TRUE : CB_ERR;
    }
    return CListControlBase::DefWindowProc(message, wParam, lParam);
}

// --- list box

namespace {

UINT ToComboMessage(UINT message) {
    switch (message) {
    case LB_ADDSTRING: return CB_ADDSTRING;
    case LB_INSERTSTRING: return CB_INSERTSTRING;
    case LB_DELETESTRING: return CB_DELETESTRING;
    case LB_RESETCONTENT: return CB_RESETCONTENT;
    case LB_SETCURSEL: return CB_SETCURSEL;
    case LB_GETCURSEL: return CB_GETCURSEL;
    case LB_GETTEXT: return CB_GETLBTEXT;
    case LB_GETTEXTLEN: return CB_GETLBTEXTLEN;
    case LB_GETCOUNT: return CB_GETCOUNT;
    case LB_GETITEMDATA: return CB_GETITEMDATA;
    case LB_SETITEMDATA: return CB_SETITEMDATA;
    case LB_SETITEMHEIGHT: return CB_SETITEMHEIGHT;
    case LB_GETITEMHEIGHT: return CB_GETITEMHEIGHT;
    case LB_FINDSTRINGEXACT: return CB_FINDSTRINGEXACT;
    default: return 0;
    }
}

}  // namespace

CListBox::~CListBox() {
    if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("ListBox", "", style | WS_CHILD, rect, parent, id);
}

GtkWidget* CListBox::CreateWidget() {
    GtkListStore* store = gtk_list_store_new(2, G_TYPE_INT, G_TYPE_STRING);
    m_store = store;
    m_view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
    g_object_unref(store);
    gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(m_view), FALSE);
    GtkTreeViewColumn* column = gtk_tree_view_column_new();
    if (IsOwnerDraw()) {
        GtkCellRenderer* cell = gtk_cell_renderer_pixbuf_new();
        gtk_cell_renderer_set_padding(cell, 0, 0);
        gtk_tree_view_column_pack_start(column, cell, TRUE);
        gtk_cell_layout_set_cell_data_func(GTK_CELL_LAYOUT(column), cell, OwnerDrawCell, this, nullptr);
    } else {
        GtkCellRenderer* cell = gtk_cell_renderer_text_new();
        gtk_tree_view_column_pack_start(column, cell, TRUE);
        gtk_tree_view_column_add_attribute(column, cell, "text", 1);
    }
    gtk_tree_view_append_column(GTK_TREE_VIEW(m_view), column);
    g_signal_connect(gtk_tree_view_get_selection(GTK_TREE_VIEW(m_view)), "changed",
                     G_CALLBACK(+[](GtkTreeSelection* selection, gpointer data) {
                         auto* self = static_cast<CListBox*>(data);
                         GtkTreeModel* model = nullptr;
                         GtkTreeIter iter;
                         int index = -1;
                         if (gtk_tree_selection_get_selected(selection, &model, &iter))
                             gtk_tree_model_get(model, &iter, 0, &index, -1);
                         // A list box tells its parent only when it was made to.
                         if (self->m_style & LBS_NOTIFY) self->UserSelected(index);
                         else if (!self->m_setting) self->m_selected = index;
                     }),
                     this);
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    gtk_container_add(GTK_CONTAINER(scroller), m_view);
    g_signal_connect(m_view, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto* self = static_cast<CListBox*>(data);
                         self->m_store = nullptr;
                         self->m_view = nullptr;
                     }),
                     this);
    return scroller;
}

void CListBox::ShowSelection() {
    if (m_view == nullptr || m_store == nullptr) return;
    m_setting = true;
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(m_view));
    if (m_selected < 0) {
        gtk_tree_selection_unselect_all(selection);
    } else {
        GtkTreePath* path = gtk_tree_path_new_from_indices(m_selected, -1);
        gtk_tree_selection_select_path(selection, path);
        gtk_tree_path_free(path);
    }
    m_setting = false;
}

int CListBox::GetText(int index, std::string& text) const {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    text = m_items[static_cast<size_t>(index)].text;
    return static_cast<int>(text.size());
}

LRESULT CListBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (UINT combo = ToComboMessage(message)) {
        bool handled = false;
        LRESULT r = ItemMessage(combo, wParam, lParam, &handled);
        if (handled) return r;
    }
    return CListControlBase::DefWindowProc(message, wParam, lParam);
}

// What a window shows badly: captions cut by their control's rectangle, controls overlapping
// their siblings and controls lying outside their parent, one line each.
#pragma once

#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/tab_ctrl.h"
#include "lumidrafts/platform/wnd.h"

#include "tests/lumidrafts/device_input.h"
#include "tests/lumidrafts/window_walk.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace caption_fit {

inline std::string Describe(CWnd* w) {
    std::string kind = "window";
    GtkWidget* g = w->GetWidget();
    if (dynamic_cast<CTabCtrl*>(w) != nullptr) kind = "tab";
    else if (dynamic_cast<CListCtrl*>(w) != nullptr) kind = "list";
    else if (g != nullptr && GTK_IS_FRAME(g)) kind = "group";
    else if (g != nullptr && GTK_IS_RADIO_BUTTON(g)) kind = "radio";
    else if (g != nullptr && GTK_IS_CHECK_BUTTON(g)) kind = "check";
    else if (g != nullptr && GTK_IS_BUTTON(g)) kind = "button";
    else if (g != nullptr && GTK_IS_LABEL(g)) kind = "static";
    else if (g != nullptr && GTK_IS_ENTRY(g)) kind = "edit";
    else if (g != nullptr && GTK_IS_COMBO_BOX(g)) kind = "combo";
    std::string text = w->GetWindowText();
    if (text.size() > 40) text = text.substr(0, 40) + "...";
    return kind + " " + std::to_string(w->GetDlgCtrlID()) + (text.empty() ? "" : " \"" + text + "\"");
}

inline std::string Box(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
           std::to_string(r.Height());
}

inline void CollectLabels(GtkWidget* widget, std::vector<GtkLabel*>& out) {
    if (GTK_IS_LABEL(widget)) out.push_back(GTK_LABEL(widget));
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(
            GTK_CONTAINER(widget),
            +[](GtkWidget* child, gpointer data) {
                // A framework window inside is a control of its own, checked by itself.
                if (g_object_get_data(G_OBJECT(child), "afx-hwnd") == nullptr)
                    CollectLabels(child, *static_cast<std::vector<GtkLabel*>*>(data));
            },
            &out);
}

// Whether a wrapped label broke a line inside a word or inside a range in parentheses.
inline bool BreaksAWord(PangoLayout* layout) {
    const std::string text = pango_layout_get_text(layout);
    for (GSList* l = pango_layout_get_lines_readonly(layout); l != nullptr; l = l->next) {
        const size_t start = static_cast<size_t>(static_cast<PangoLayoutLine*>(l->data)->start_index);
        if (start == 0 || start >= text.size()) continue;
        const std::string before = text.substr(0, start);
        if (std::count(before.begin(), before.end(), '(') > std::count(before.begin(), before.end(), ')')) return true;
        const char last = text[start - 1];
        if (last != ' ' && last != '-' && last != '/' && last != '\n' && text[start] != ' ' &&
            (static_cast<unsigned char>(last) & 0x80) == 0)
            return true;
    }
    return false;
}

// The captions of a GTK control: each label's drawn ink inside the control's rectangle less its
// padding and border.
inline void CheckGtkCaptions(CWnd* w, std::vector<std::string>& out) {
    GtkWidget* control = w->GetWidget();
    if (control == nullptr || !gtk_widget_get_mapped(control)) return;
    const int width = gtk_widget_get_allocated_width(control), height = gtk_widget_get_allocated_height(control);
    CRect inner(0, 0, width, height);
    if (GTK_IS_BUTTON(control)) {
        GtkStyleContext* style = gtk_widget_get_style_context(control);
        GtkBorder padding, border;
        gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
        gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
        inner = CRect(padding.left + border.left, padding.top + border.top, width - padding.right - border.right,
                      height - padding.bottom - border.bottom);
    }
    std::vector<GtkLabel*> labels;
    CollectLabels(control, labels);
    for (GtkLabel* label : labels) {
        if (!gtk_widget_get_mapped(GTK_WIDGET(label)) || gtk_label_get_text(label)[0] == '\0') continue;
        // A path shortened in its middle shows its ends whole, as it is meant to.
        if (gtk_label_get_ellipsize(label) == PANGO_ELLIPSIZE_MIDDLE) continue;
        PangoLayout* layout = gtk_label_get_layout(label);
        int lx = 0, ly = 0;
        gtk_label_get_layout_offsets(label, &lx, &ly);
        GtkAllocation a;
        gtk_widget_get_allocation(GTK_WIDGET(label), &a);
        PangoRectangle ink, logical;
        pango_layout_get_pixel_extents(layout, &ink, &logical);
        int x = 0, y = 0;
        gtk_widget_translate_coordinates(GTK_WIDGET(label), control, lx - a.x + ink.x, ly - a.y + ink.y, &x, &y);
        const CRect drawn(x, y, x + ink.width, y + ink.height);
        const bool broken = BreaksAWord(layout);
        if (drawn.left < inner.left || drawn.top < inner.top || drawn.right > inner.right ||
            drawn.bottom > inner.bottom || broken)
            out.push_back("cut " + Describe(w) + ": text " + Box(drawn) + " in " + Box(inner) +
                          (broken ? " (a word broken)" : ""));
    }
}

// Every widget inside widget (the toolkit's own parts too) of the given type, in order.
inline void CollectInside(GtkWidget* widget, GType type, std::vector<GtkWidget*>& out) {
    if (!GTK_IS_CONTAINER(widget)) return;
    struct Walk {
        GType type;
        std::vector<GtkWidget*>* out;
    } walk{type, &out};
    gtk_container_forall(
        GTK_CONTAINER(widget),
        +[](GtkWidget* child, gpointer data) {
            auto* w = static_cast<Walk*>(data);
            if (G_TYPE_CHECK_INSTANCE_TYPE(child, w->type)) w->out->push_back(child);
            CollectInside(child, w->type, *w->out);
        },
        &walk);
}

// A widget's allocation in another widget's coordinates (both in one top-level window).
inline CRect AllocationIn(GtkWidget* widget, GtkWidget* in) {
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(widget, in, 0, 0, &x, &y);
    return CRect(x, y, x + gtk_widget_get_allocated_width(widget), y + gtk_widget_get_allocated_height(widget));
}

// A widget's allocation less its padding and border, in another widget's coordinates.
inline CRect ContentIn(GtkWidget* widget, GtkWidget* in) {
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    GtkBorder padding, border;
    gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
    gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
    const CRect r = AllocationIn(widget, in);
    return CRect(r.left + padding.left + border.left, r.top + padding.top + border.top,
                 r.right - padding.right - border.right, r.bottom - padding.bottom - border.bottom);
}

// A text cell as the text renderer draws it in a cell view: ellipsized where its full width does
// not fit the cell less the renderer's padding, its ink clipped to the cell and to room (both in
// the coordinates of in).
inline void CheckCellText(const std::string& what, GtkWidget* view, GtkCellRenderer* cell, const std::string& text,
                          GtkWidget* in, const CRect& room, std::vector<std::string>& out) {
    if (text.empty()) return;
    const CRect area = AllocationIn(view, in);
    int xpad = 0, ypad = 0;
    gtk_cell_renderer_get_padding(cell, &xpad, &ypad);
    PangoLayout* layout = gtk_widget_create_pango_layout(view, text.c_str());
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    g_object_unref(layout);
    const int top = area.top + ypad + std::max(0, (area.Height() - 2 * ypad - logical.height) / 2);
    const CRect drawn(area.left + xpad + ink.x, top + ink.y, area.left + xpad + ink.x + ink.width,
                      top + ink.y + ink.height);
    CRect inner;
    inner.IntersectRect(area, room);
    const bool ellipsized = logical.width > area.Width() - 2 * xpad;
    if (ellipsized || drawn.left < inner.left || drawn.top < inner.top || drawn.right > inner.right ||
        drawn.bottom > inner.bottom)
        out.push_back("cut " + what + ": text \"" + text + "\" " + Box(drawn) + " in " + Box(inner) +
                      (ellipsized ? " (ellipsized)" : ""));
}

// Serves the UI thread until done holds or a short deadline passes.
inline bool PumpBriefly(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!AfxPumpMessage(false)) g_usleep(1000);
    }
    return true;
}

// The dropped list of a combo box, opened by a click on its arrow and closed with Escape: each
// item's text in its row (the list is as wide as the box, or wider where its items need it).
// Rows scrolled out of the list's view count at their place in it. A disabled box is enabled for
// the while: its list drops once its window enables it.
inline void CheckDroppedList(CWnd* w, CComboBox* combo, GtkWidget* arrow, GtkCellRenderer* cell,
                             std::vector<std::string>& out) {
    GtkWidget* box = w->GetWidget();
    AtkObject* accessible = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(box));
    GtkWidget* menu = accessible != nullptr ? gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible)) : nullptr;
    if (menu == nullptr || !GTK_IS_MENU(menu) || combo->GetCount() == 0) return;
    const bool disabled = !gtk_widget_get_sensitive(box);
    if (disabled) gtk_widget_set_sensitive(box, TRUE);
    std::vector<GtkWidget*> views;
    const auto dropped = [&] {
        if (!gtk_widget_get_mapped(menu)) return false;
        views.clear();
        CollectInside(menu, GTK_TYPE_CELL_VIEW, views);
        return static_cast<int>(views.size()) == combo->GetCount() &&
               std::all_of(views.begin(), views.end(), [](GtkWidget* v) {
                   return gtk_widget_get_mapped(v) && gtk_widget_get_allocated_width(v) > 1;
               });
    };
    // A box in a disabled window stays disabled.
    if (gtk_widget_is_sensitive(box)) {
        device_input::ClickMiddle(arrow);
        if (PumpBriefly(dropped)) {
            GtkWidget* toplevel = gtk_widget_get_toplevel(menu);
            const CRect list = AllocationIn(menu, toplevel);
            for (GtkWidget* view : views) {
                GtkTreePath* path = gtk_cell_view_get_displayed_row(GTK_CELL_VIEW(view));
                const int index = path != nullptr ? gtk_tree_path_get_indices(path)[0] : -1;
                if (path != nullptr) gtk_tree_path_free(path);
                std::string text;
                if (combo->GetLBText(index, text) < 0) continue;
                GtkWidget* item = gtk_widget_get_ancestor(view, GTK_TYPE_MENU_ITEM);
                CRect room = item != nullptr ? ContentIn(item, toplevel) : AllocationIn(view, toplevel);
                room.left = std::max(room.left, list.left);
                room.right = std::min(room.right, list.right);
                CheckCellText(Describe(w) + " list item " + std::to_string(index), view, cell, text, toplevel, room,
                              out);
            }
            device_input::PressEscape(menu);
            if (!PumpBriefly([&] { return !gtk_widget_get_mapped(menu); }))
                out.push_back("unclosed " + Describe(w) + ": its list stays on Escape");
        } else {
            out.push_back("unopened " + Describe(w) + ": its list does not drop on a click");
        }
        if (gtk_widget_get_mapped(menu)) gtk_combo_box_popdown(GTK_COMBO_BOX(box));
        // The pointer leaves the box, which would show hovered in the window's picture.
        device_input::MovePointerAway(box);
    }
    if (disabled) gtk_widget_set_sensitive(box, FALSE);
}

// The drawn part of an owner-drawn item's picture: every pixel that differs from its row's right
// end, the background the item was filled with. Empty for a picture of one colour.
inline CRect InkOf(GdkPixbuf* picture) {
    const int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    const int stride = gdk_pixbuf_get_rowstride(picture), channels = gdk_pixbuf_get_n_channels(picture);
    const guchar* pixels = gdk_pixbuf_read_pixels(picture);
    CRect ink(width, height, 0, 0);
    for (int y = 0; y < height; ++y) {
        const guchar* edge = pixels + y * stride + (width - 1) * channels;
        for (int x = 0; x + 1 < width; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            if (std::equal(p, p + channels, edge)) continue;
            ink.left = std::min<int>(ink.left, x);
            ink.top = std::min<int>(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink.IsRectEmpty() ? CRect() : ink;
}

// The text an owner-drawn combo box's parent draws in its selection field; pictures without text
// are as wide as the box by design, so only a selected item with text counts.
inline void CheckOwnerDrawnText(CComboBox* combo, GtkWidget* box, std::vector<std::string>& out) {
    GtkWidget* field = gtk_bin_get_child(GTK_BIN(box));
    if (field == nullptr || combo->GetCurSel() < 0) return;
    std::string text;
    combo->GetLBText(combo->GetCurSel(), text);
    if (text.empty()) return;
    GdkPixbuf* picture = combo->RenderItem(combo->GetCurSel(), 0);
    if (picture == nullptr) return;
    // Centred, but a picture taller than the field hangs from its top.
    const int shift = std::max(0, (gtk_widget_get_allocated_height(field) - gdk_pixbuf_get_height(picture)) / 2);
    CRect drawn = InkOf(picture);
    drawn.OffsetRect(0, shift);
    g_object_unref(picture);
    const CRect room(0, 0, gtk_widget_get_allocated_width(field), gtk_widget_get_allocated_height(field));
    if (drawn.IsRectEmpty()) return;
    if (drawn.left < room.left || drawn.top < room.top || drawn.right > room.right || drawn.bottom > room.bottom)
        out.push_back("cut " + Describe(combo) + ": text " + Box(drawn) + " in " + Box(room));
}

// A combo box's shown text inside its shown box less the arrow button and the padding: the
// entry's text, or the selected item's cell; then the items of its dropped list. An owner-drawn
// box shows its parent's picture of the item: the text drawn in it against the field.
inline void CheckComboCaptions(CWnd* w, std::vector<std::string>& out) {
    auto* combo = dynamic_cast<CComboBox*>(w);
    GtkWidget* box = w->GetWidget();
    if (combo == nullptr || box == nullptr || !GTK_IS_COMBO_BOX(box) || !gtk_widget_get_mapped(box)) return;
    if (combo->IsOwnerDraw()) {
        CheckOwnerDrawnText(combo, box, out);
        return;
    }
    GtkCellRenderer* cell = nullptr;
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(box));
    for (GList* l = cells; l != nullptr && cell == nullptr; l = l->next)
        if (GTK_IS_CELL_RENDERER_TEXT(l->data)) cell = GTK_CELL_RENDERER(l->data);
    g_list_free(cells);
    CRect shown(0, 0, gtk_widget_get_allocated_width(box), gtk_widget_get_allocated_height(box));
    std::vector<GtkWidget*> buttons;
    CollectInside(box, GTK_TYPE_TOGGLE_BUTTON, buttons);
    if (GtkWidget* entry = combo->GetEntryWidget(); entry != nullptr && gtk_widget_get_mapped(entry)) {
        // The arrow button stands beside the entry.
        if (!buttons.empty()) shown.right = std::min(shown.right, AllocationIn(buttons.front(), box).left);
        const std::string text = gtk_entry_get_text(GTK_ENTRY(entry));
        if (!text.empty()) {
            GdkRectangle area;
            gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
            const CRect at = AllocationIn(entry, box);
            CRect inner(at.left + area.x, at.top + area.y, at.left + area.x + area.width,
                        at.top + area.y + area.height);
            inner.IntersectRect(inner, shown);
            int lx = 0, ly = 0;
            gtk_entry_get_layout_offsets(GTK_ENTRY(entry), &lx, &ly);
            PangoRectangle ink, logical;
            pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(entry)), &ink, &logical);
            const CRect drawn(at.left + lx + ink.x, at.top + ly + ink.y, at.left + lx + ink.x + ink.width,
                              at.top + ly + ink.y + ink.height);
            if (drawn.left < inner.left || drawn.top < inner.top || drawn.right > inner.right ||
                drawn.bottom > inner.bottom)
                out.push_back("cut " + Describe(w) + ": text " + Box(drawn) + " in " + Box(inner));
        }
    } else if (cell != nullptr && !buttons.empty()) {
        // The selected item's cell sits in the button beside the arrow.
        CRect room = ContentIn(buttons.front(), box);
        room.IntersectRect(room, shown);
        std::vector<GtkWidget*> views, arrows;
        CollectInside(buttons.front(), GTK_TYPE_CELL_VIEW, views);
        CollectInside(buttons.front(), GTK_TYPE_IMAGE, arrows);
        if (!arrows.empty() && gtk_widget_get_mapped(arrows.front()))
            room.right = std::min(room.right, AllocationIn(arrows.front(), box).left);
        std::string text;
        if (!views.empty() && gtk_widget_get_mapped(views.front()) && combo->GetLBText(combo->GetCurSel(), text) > 0)
            CheckCellText(Describe(w), views.front(), cell, text, box, room, out);
        // Every item shows in the same cell when the user picks it.
        if (!views.empty() && gtk_widget_get_mapped(views.front()))
            for (int i = 0; i < combo->GetCount(); ++i)
                if (i != combo->GetCurSel() && combo->GetLBText(i, text) > 0)
                    CheckCellText(Describe(w) + " item " + std::to_string(i) + " picked", views.front(), cell, text,
                                  box, room, out);
    }
    if (cell != nullptr && !buttons.empty()) CheckDroppedList(w, combo, buttons.front(), cell, out);
}

// Every text drawn while draw runs, in the face it was drawn with.
inline std::vector<DrawnText> TextsDrawn(const std::function<void()>& draw) {
    std::vector<DrawnText> texts;
    AfxSetTextDrawnHook([&](const DrawnText& t) { texts.push_back(t); });
    draw();
    AfxSetTextDrawnHook(nullptr);
    return texts;
}

// Each text an owner drew for a control: its ink, measured in the face it was drawn with, inside
// room and inside the rectangle it was clipped to, not shortened; and in the control's font, as
// the standard controls beside it are, unless the owner chose a font of its own (a stock font is
// none: it is the toolkit's).
inline void CheckTextsDrawn(const std::string& what, CWnd* control, const std::vector<DrawnText>& texts,
                            const CRect& room, std::vector<std::string>& out) {
    LOGFONT own;
    GetObject(reinterpret_cast<HFONT>(control->SendMessage(WM_GETFONT)), sizeof own, &own);
    for (const DrawnText& t : texts) {
        if (t.text.empty() || t.ink.IsRectEmpty()) continue;
        const std::string face = t.font.lfFaceName;
        if (t.stockFont && (face != own.lfFaceName || std::abs(t.font.lfHeight) != std::abs(own.lfHeight)))
            out.push_back("face " + what + ": \"" + t.text + "\" drawn in " + face + " " +
                          std::to_string(std::abs(t.font.lfHeight)) + " px, the control's font is " + own.lfFaceName +
                          " " + std::to_string(std::abs(own.lfHeight)) + " px");
        CRect inner = room;
        if (!t.clip.IsRectEmpty()) inner.IntersectRect(inner, t.clip);
        if (t.ellipsized || t.ink.left < inner.left || t.ink.top < inner.top || t.ink.right > inner.right ||
            t.ink.bottom > inner.bottom)
            out.push_back("cut " + what + ": text \"" + t.text + "\" " + Box(t.ink) + " in " + Box(inner) +
                          (t.ellipsized ? " (ellipsized)" : ""));
    }
}

// Owner-drawn buttons as they paint, and every item of an owner-drawn list as its owner draws it
// (not only the selected one).
inline void CheckOwnerDrawnTexts(CWnd* w, std::vector<std::string>& out) {
    GtkWidget* g = w->GetWidget();
    if (g == nullptr || !gtk_widget_get_mapped(g)) return;
    if (auto* button = dynamic_cast<CButton*>(w); button != nullptr && button->IsOwnerDraw()) {
        CRect client;
        w->GetClientRect(&client);
        if (client.IsRectEmpty()) return;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, client.Width(), client.Height());
        cairo_t* cr = cairo_create(surface);
        const std::vector<DrawnText> texts = TextsDrawn([&] { w->PaintInto(cr); });
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        // Inside the button's edges, and left of a split button's drop-down part.
        CRect room = client;
        room.DeflateRect(2, 2);
        if (dynamic_cast<CCoolButton*>(w) != nullptr) room.right -= CCoolButton::kDropDownWidth;
        CheckTextsDrawn(Describe(w), w, texts, room, out);
    }
    if (auto* list = dynamic_cast<CListControlBase*>(w); list != nullptr && list->IsOwnerDraw()) {
        for (int i = 0; i < list->GetCount(); ++i) {
            GdkPixbuf* picture = nullptr;
            const std::vector<DrawnText> texts = TextsDrawn([&] { picture = list->RenderItem(i, 0); });
            if (picture == nullptr) continue;
            const CRect room(0, 0, gdk_pixbuf_get_width(picture), gdk_pixbuf_get_height(picture));
            g_object_unref(picture);
            CheckTextsDrawn(Describe(w) + " item " + std::to_string(i), w, texts, room, out);
        }
    }
}

// Tabs and list headers the framework draws: each text's extent in the control's font.
inline void CheckDrawnCaptions(CWnd* w, std::vector<std::string>& out) {
    CRect client;
    w->GetClientRect(&client);
    if (auto* tabs = dynamic_cast<CTabCtrl*>(w)) {
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            CRect item;
            tabs->GetItemRect(i, &item);
            if (item.right > client.right)
                out.push_back("cut " + Describe(w) + ": tab \"" + tabs->GetItemText(i) + "\" " + Box(item) +
                              " past the strip's " + std::to_string(client.Width()));
        }
    }
    if (auto* list = dynamic_cast<CListCtrl*>(w); list != nullptr && (list->GetStyle() & LVS_TYPEMASK) == LVS_REPORT &&
                                                  (list->GetStyle() & LVS_NOCOLUMNHEADER) == 0) {
        CClientDC dc(w);
        AfxSelectDialogFont(dc);
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            const std::string heading = list->GetColumnHeading(c);
            if (heading.empty()) continue;
            const int room = list->GetColumnWidth(c) - 2 * 6;
            const CSize extent = dc.GetTextExtent(heading);
            if (extent.cx > room)
                out.push_back("cut " + Describe(w) + ": header \"" + heading + "\" needs " + std::to_string(extent.cx) +
                              " in " + std::to_string(room));
        }
    }
}

// Where the control shows in its parent: a combo box's rectangle holds its dropped list, which
// only shows while open, so its shown box counts.
inline CRect RectInParent(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    if (w->GetParent() != nullptr) w->GetParent()->ScreenToClient(&r);
    if (GtkWidget* g = w->GetWidget(); g != nullptr && GTK_IS_COMBO_BOX(g) && gtk_widget_get_mapped(g))
        r.bottom = r.top + std::min(r.Height(), gtk_widget_get_allocated_height(g));
    return r;
}

// A control that stands alone on its page: not a group box or a static without text (a frame or
// panel: controls lie over it), not a tab control (its pages lie over it), not a window holding
// other windows, and not a drawn window without text (a picture, a bar, a splitter).
inline bool IsLeafControl(CWnd* w) {
    GtkWidget* g = w->GetWidget();
    if (g != nullptr && GTK_IS_FRAME(g)) return false;
    if (w->GetWindowText().empty() && (g == nullptr || GTK_IS_LABEL(g) || GTK_IS_FIXED(g)) &&
        dynamic_cast<CListCtrl*>(w) == nullptr)
        return false;
    if (dynamic_cast<CTabCtrl*>(w) != nullptr) return false;
    for (CWnd* child : w->GetChildren())
        if (child->GetSafeHwnd() != nullptr && child->IsWindowVisible()) return false;
    return true;
}

// Every fault of the window's shown controls, one line each.
inline std::vector<std::string> CheckWindow(CWnd* top) {
    std::vector<std::string> out;
    std::vector<CWnd*> parents{top};
    ForEachShownWindow(top, [&](CWnd* w) {
        CheckGtkCaptions(w, out);
        CheckComboCaptions(w, out);
        CheckOwnerDrawnTexts(w, out);
        CheckDrawnCaptions(w, out);
        if (!w->GetChildren().empty()) parents.push_back(w);
    });
    for (CWnd* parent : parents) {
        CRect client;
        parent->GetClientRect(&client);
        std::vector<CWnd*> shown;
        for (CWnd* child : parent->GetChildren())
            if (child->GetSafeHwnd() != nullptr && child->IsWindowVisible()) shown.push_back(child);
        for (size_t i = 0; i < shown.size(); ++i) {
            const CRect r = RectInParent(shown[i]);
            if (r.Width() <= 0 || r.Height() <= 0) continue;
            if (r.left < 0 || r.top < 0 || r.right > client.right || r.bottom > client.bottom)
                out.push_back("outside " + Describe(shown[i]) + ": " + Box(r) + " in " + Describe(parent) + " " +
                              Box(client));
            if (!IsLeafControl(shown[i])) continue;
            for (size_t j = i + 1; j < shown.size(); ++j) {
                if (!IsLeafControl(shown[j])) continue;
                CRect both;
                if (both.IntersectRect(r, RectInParent(shown[j])))
                    out.push_back("overlap " + Describe(shown[i]) + " " + Box(r) + " and " + Describe(shown[j]) + " " +
                                  Box(RectInParent(shown[j])));
            }
        }
    }
    return out;
}

}  // namespace caption_fit

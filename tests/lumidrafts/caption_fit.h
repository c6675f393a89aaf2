// What a window shows badly: captions cut by their control's rectangle, controls overlapping
// their siblings and controls lying outside their parent, one line each.
#pragma once

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/tab_ctrl.h"
#include "lumidrafts/platform/wnd.h"

#include "tests/lumidrafts/window_walk.h"

#include <gtk/gtk.h>

#include <algorithm>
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

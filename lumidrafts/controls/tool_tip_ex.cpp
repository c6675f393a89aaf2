#include "lumidrafts/controls/tool_tip_ex.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace {

gboolean queryTooltip(GtkWidget*, gint x, gint y, gboolean, GtkTooltip* tooltip, gpointer data) {
    auto* self = static_cast<std::pair<CToolTipExCtrl*, HWND>*>(data);
    CWnd* owner = CWnd::FromHandle(self->second);
    const std::string* text = owner != nullptr ? self->first->TextAt(owner, CPoint(x, y)) : nullptr;
    if (text == nullptr || text->empty()) return FALSE;
    gtk_tooltip_set_text(tooltip, text->c_str());
    return TRUE;
}

void freeWatch(gpointer data, GClosure*) { delete static_cast<std::pair<CToolTipExCtrl*, HWND>*>(data); }

}  // namespace

CToolTipExCtrl::~CToolTipExCtrl() {
    for (auto& [handle, id] : m_watched) {
        CWnd* w = CWnd::FromHandle(handle);
        if (w != nullptr && w->GetWidget() != nullptr) g_signal_handler_disconnect(w->GetWidget(), id);
    }
}

bool CToolTipExCtrl::Create(CWnd* owner) {
    if (m_owner != nullptr) return true;
    if (owner == nullptr || owner->GetSafeHwnd() == nullptr) return false;
    m_owner = owner;
    return true;
}

void CToolTipExCtrl::Watch(CWnd* owner) {
    for (auto& w : m_watched)
        if (w.first == owner->GetSafeHwnd()) return;
    GtkWidget* widget = owner->GetWidget();
    if (widget == nullptr) return;
    gtk_widget_set_has_tooltip(widget, TRUE);
    auto* data = new std::pair<CToolTipExCtrl*, HWND>(this, owner->GetSafeHwnd());
    unsigned long id =
        g_signal_connect_data(widget, "query-tooltip", G_CALLBACK(queryTooltip), data, freeWatch, GConnectFlags(0));
    m_watched.emplace_back(owner->GetSafeHwnd(), id);
}

void CToolTipExCtrl::AddToolRect(CWnd* owner, const char* text, const RECT* rect, UINT_PTR id) {
    if (!Create(owner)) return;
    m_maxWidth = kMaxTipWidth;
    RemoveTool(owner, id);
    m_tools.push_back(
        {owner->GetSafeHwnd(), id, rect != nullptr ? CRect(*rect) : CRect(), text != nullptr ? text : ""});
    Watch(owner);
}

void CToolTipExCtrl::RemoveTool(CWnd* owner, UINT_PTR id) {
    if (!Create(owner)) return;
    m_maxWidth = kMaxTipWidth;
    HWND handle = owner->GetSafeHwnd();
    std::erase_if(m_tools, [&](const Tool& t) { return t.owner == handle && t.id == id; });
}

const std::string* CToolTipExCtrl::TextAt(const CWnd* owner, CPoint point) const {
    for (const Tool& t : m_tools)
        if (t.owner == owner->GetSafeHwnd() && t.rect.PtInRect(point)) return &t.text;
    return nullptr;
}

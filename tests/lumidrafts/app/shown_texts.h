// Walks what the program shows a user: every top-level window of the framework with the windows
// beneath it (their texts and tool tips), and menus with their sub-menus, gathering each text
// with where it was found. Tests of captions, keys and layout share it.
#pragma once

#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/tool_tip_ctrl.h"
#include "lumidrafts/platform/wnd.h"

#include <gtk/gtk.h>

#include <functional>
#include <regex>
#include <string>
#include <typeinfo>
#include <vector>

struct ShownText {
    std::string where;  // the window's class (and id) or the menu's path
    std::string text;
    CWnd* window = nullptr;  // null for menu items
};

// Calls visit for the window and every window beneath it, parents first.
inline void ForEachWindowBelow(CWnd* window, const std::function<void(CWnd*)>& visit) {
    if (window == nullptr || window->GetSafeHwnd() == nullptr) return;
    visit(window);
    const std::vector<CWnd*> children = window->GetChildren();
    for (CWnd* child : children) ForEachWindowBelow(child, visit);
}

// The framework's top-level windows, in GTK's order.
inline std::vector<CWnd*> TopLevelWindows() {
    std::vector<CWnd*> windows;
    GList* list = gtk_window_list_toplevels();
    for (GList* w = list; w != nullptr; w = w->next)
        if (GtkWidget* inner = gtk_bin_get_child(GTK_BIN(w->data)))
            if (CWnd* window = AfxWindowOfWidget(inner)) windows.push_back(window);
    g_list_free(list);
    return windows;
}

inline std::string WhereOf(CWnd* window) {
    return std::string(typeid(*window).name()) + " #" + std::to_string(window->GetDlgCtrlID());
}

// Each window's own text and its tool tips (a bitmap button's tip, a tool tip control's tools).
inline void CollectWindowTexts(CWnd* window, std::vector<ShownText>& out) {
    ForEachWindowBelow(window, [&out](CWnd* w) {
        const std::string where = WhereOf(w);
        if (std::string text = w->GetWindowText(); !text.empty()) out.push_back({where, text, w});
        if (auto* button = dynamic_cast<CBitmapFaceButton*>(w); button != nullptr && !button->GetToolTip().empty())
            out.push_back({where + " tip", button->GetToolTip(), w});
        if (auto* tips = dynamic_cast<CToolTipCtrl*>(w))
            for (const CToolTipCtrl::Tool& tool : tips->GetTools())
                if (!tool.text.empty()) out.push_back({where + " tool", tool.text, w});
    });
}

inline std::vector<ShownText> CollectAllWindowTexts() {
    std::vector<ShownText> out;
    for (CWnd* top : TopLevelWindows()) CollectWindowTexts(top, out);
    return out;
}

// A menu's item texts and those of its sub-menus, each under the path of items leading to it.
inline void CollectMenuTexts(HMENU menu, const std::string& where, std::vector<ShownText>& out) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        const std::string text = GetMenuItemText(menu, i);
        if (!text.empty()) out.push_back({where, text, nullptr});
        if (HMENU sub = GetSubMenu(menu, i)) CollectMenuTexts(sub, where + " > " + text, out);
    }
}

// A text still holding a "<key>" that no table gave a text for, as "<viewer.title>"; the few
// markup tags a tip may hold are no keys.
inline bool HoldsRawKey(const std::string& text) {
    static const std::regex key("<([a-z][a-z0-9_]*(\\.[a-z0-9_]+)*)>");
    static const char* const tags[] = {"a", "b", "br", "center", "font", "hr", "i", "p", "s", "u"};
    for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it) {
        bool tag = false;
        for (const char* t : tags) tag = tag || (*it)[1] == t;
        if (!tag) return true;
    }
    return false;
}

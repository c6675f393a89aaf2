/*
 * Turns a small subset of HTML into Pango markup and shows it in an undecorated popup driven by
 * relayed messages. A move over the tool starts the initial timer. When it fires, the notified
 * window may change the text and the place, then the text is converted, measured and shown, and a
 * second timer may hide it. Painting uses the markup stored at that moment. Create has to come
 * before relaying, because messages are ignored while the tip has no window.
 */
#include "lumidrafts/platform/html_tooltip.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPadX = 6, kPadY = 4;
constexpr size_t kMaxDepth = 32;

std::string Escaped(const std::string& text) {
    char* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
    std::string out(escaped);
    g_free(escaped);
    return out;
}

std::string Lower(std::string s) {
    // The inner cast keeps bytes above 0x7F from reaching std::tolower as negative values, for
    // which its behaviour is undefined.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The value of an attribute in a tag's text ("font color=#ff0000 face='Sans'"), quoted or not.
std::string Attribute(const std::string& tag, const std::string& name) {
    // The search runs on a lower-case copy, but the value is cut from the original and keeps its
    // case. In "font color=#ff0000" the name is found at 5, the equals sign at 10, and the value
    // starts at 11.
    std::string lower = Lower(tag);
    for (size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
        // The name must follow white space, so a search for "color" passes over the end of
        // "bgcolor".
        if (at == 0 || !std::isspace(static_cast<unsigned char>(lower[at - 1]))) continue;
        size_t eq = at + name.size();
        while (eq < lower.size() && lower[eq] == ' ') ++eq;
        if (eq >= lower.size() || lower[eq] != '=') continue;
        size_t start = eq + 1;
        while (start < tag.size() && tag[start] == ' ') ++start;
        if (start >= tag.size()) return {};
        char quote = tag[start] == '"' || tag[start] == '\'' ? tag[start] : '\0';
        if (quote != '\0') ++start;
        size_t end = start;
        while (end < tag.size() &&
               (quote != '\0' ? tag[end] != quote : !std::isspace(static_cast<unsigned char>(tag[end]))))
            ++end;
        return tag.substr(start, end - start);
    }
    return {};
}

bool ValidMarkup(const std::string& markup) {
    return pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, nullptr) != FALSE;
}

}  // namespace

// Walks the text once, with i at the next unread character. The stack mirrors the elements written
// but not yet closed, so the output nests properly even where the input does not: with b and then
// i open, a closing b first writes the closing i.
std::string CPPToolTip::HtmlToMarkup(const std::string& html) {
    std::string out;
    std::vector<std::string> open;  // the Pango elements of the open tags, innermost last
    size_t i = 0;
    while (i < html.size()) {
        char c = html[i];
        if (c == '&') {
            static const std::pair<const char*, const char*> entities[] = {
                {"&amp;", "&amp;"}, {"&lt;", "&lt;"}, {"&gt;", "&gt;"}, {"&quot;", "&quot;"}, {"&nbsp;", "\xC2\xA0"}};
            bool known = false;
            for (const auto& [name, markup] : entities) {
                size_t n = std::char_traits<char>::length(name);
                if (html.compare(i, n, name) == 0) {
                    out += markup;
                    i += n;
                    known = true;
                    break;
                }
            }
            if (!known) {
                // Only the ampersand is escaped here and the rest is read as ordinary text, so an
                // entity outside the table, such as &copy;, shows literally.
                out += "&amp;";
                ++i;
            }
            continue;
        }
        if (c != '<') {
            if (c == '>') out += "&gt;";
            else out += c;
            ++i;
            continue;
        }
        size_t end = html.find('>', i);
        bool tagStart =
            i + 1 < html.size() && (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/');
        if (end == std::string::npos || !tagStart) {  // a '<' that opens no tag is text
            out += "&lt;";
            ++i;
            continue;
        }
        std::string tag = html.substr(i + 1, end - i - 1);
        i = end + 1;
        bool closing = !tag.empty() && tag[0] == '/';
        if (closing) tag.erase(0, 1);
        size_t nameEnd = 0;
        while (nameEnd < tag.size() && std::isalnum(static_cast<unsigned char>(tag[nameEnd]))) ++nameEnd;
        std::string name = Lower(tag.substr(0, nameEnd));
        // An opening p is dropped further down, so a paragraph gives one line break, at its end.
        if (name == "br" || (name == "p" && closing)) {
            out += '\n';
            continue;
        }
        std::string element, attributes;
        if (name == "b" || name == "i" || name == "u" || name == "s") {
            element = name;
        } else if (name == "font") {
            element = "span";
            std::string colour = Attribute(tag, "color"), face = Attribute(tag, "face"), size = Attribute(tag, "size");
            if (!colour.empty()) attributes += " foreground=\"" + Escaped(colour) + "\"";
            if (!face.empty()) attributes += " font_family=\"" + Escaped(face) + "\"";
            // The number is taken as points, while Pango counts in 1024ths of a point: 12 becomes
            // 12288. Text without a leading number reads as 0 and, like a value above 96, sets no
            // size.
            int points = size.empty() ? 0 : std::atoi(size.c_str());
            if (points > 0 && points <= 96) attributes += " size=\"" + std::to_string(points * 1024) + "\"";
        } else {
            continue;  // every other tag is dropped
        }
        if (!closing) {
            if (open.size() >= kMaxDepth) continue;
            out += "<" + element + attributes + ">";
            open.push_back(element);
            continue;
        }
        // A closing tag closes the innermost open one of its kind, and those inside it.
        auto match = std::find(open.rbegin(), open.rend(), element);
        if (match == open.rend()) continue;
        // Counts the elements outside the match, which stay open. With b, i, u open and a closing
        // i, rend minus match is 2, so keep is 1: u and i are closed and b remains.
        size_t keep = static_cast<size_t>(open.rend() - match) - 1;
        while (open.size() > keep) {
            out += "</" + open.back() + ">";
            open.pop_back();
        }
    }
    // Elements the text never closed are closed here, innermost first, since Pango rejects
    // unbalanced markup.
    while (!open.empty()) {
        out += "</" + open.back() + ">";
        open.pop_back();
    }
    // A colour Pango does not know, say, makes the markup fail: the text then shows plain.
    return ValidMarkup(out) ? out : Escaped(html);
}

BOOL CPPToolTip::Create(CWnd* parent) {
    m_notified = parent;
    SetBackgroundColor(GetSysColor(COLOR_INFOBK));
    if (!CWnd::Create("tavix.PPToolTip", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0)) return FALSE;
    GtkWindow* window = GTK_WINDOW(GetTopLevelWidget());
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_TOOLTIP);
    // The tip must not take the focus from the tool, because a relayed WM_KILLFOCUS hides it.
    gtk_window_set_accept_focus(window, FALSE);
    return TRUE;
}

void CPPToolTip::AddTool(CWnd* tool, const std::string& text) {
    // Keeps the handle and not the pointer; Show looks the window up again when the timer fires
    // and gives up on null.
    m_tool = tool != nullptr ? tool->GetSafeHwnd() : nullptr;
    m_text = text;
}

void CPPToolTip::SetDelayTime(DWORD which, UINT milliseconds) {
    if (which == TTDT_INITIAL) m_initial = milliseconds;
    else if (which == TTDT_AUTOPOP) m_autopop = milliseconds;
}

void CPPToolTip::RelayEvent(MSG* msg) {
    if (msg == nullptr || m_hWnd == nullptr || msg->hwnd == nullptr || msg->hwnd != m_tool) return;
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        CPoint p(GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam));
        // Without this test a repeated move at the same point would hide the tip and start the
        // wait again.
        if (m_shown && p == m_point) return;
        // This also stops a pending show timer, so the delay counts from the last move and the tip
        // waits for the pointer to rest.
        HideTooltip();
        m_point = p;
        SetTimer(kShowTimer, m_initial);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_MOUSELEAVE:
    case WM_KILLFOCUS: HideTooltip(); return;
    default: return;
    }
}

void CPPToolTip::HideTooltip() {
    if (m_hWnd == nullptr) return;
    KillTimer(kShowTimer);
    KillTimer(kHideTimer);
    if (m_shown) ShowWindow(SW_HIDE);
    m_shown = false;
}

void CPPToolTip::OnTimer(UINT_PTR id) {
    // A window timer repeats until it is killed, so this makes each one fire once. It comes before
    // Show, which may start the hide timer.
    KillTimer(id);
    if (id == kShowTimer) Show();
    else if (id == kHideTimer) HideTooltip();
}

void CPPToolTip::Show() {
    CWnd* tool = FromHandle(m_tool);
    if (tool == nullptr) return;
    PPTOOLTIP_INFO info;
    info.hWnd = m_tool;
    // The owner edits this copy, so a text it sets lasts for one showing and m_text stays as
    // AddTool left it.
    info.sTooltip = m_text;
    CPoint screen = m_point;
    tool->ClientToScreen(&screen);
    // The offset keeps the tip clear of the pointer. It is applied before the notification, so the
    // owner sees the final place and can override it.
    screen.x += 12;
    screen.y += 18;
    NM_PPTOOLTIP_DISPLAY display;
    display.hdr.hwndFrom = m_hWnd;
    display.hdr.code = UDM_TOOLTIP_DISPLAY;
    display.pt = &screen;
    display.ti = &info;
    if (m_notified != nullptr && m_notified->GetSafeHwnd() != nullptr)
        m_notified->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&display));
    // The handler ran inside SendMessage and may have destroyed the tip or emptied the text, so
    // both are tested afterwards.
    if (m_hWnd == nullptr || info.sTooltip.empty()) return;
    m_markup = HtmlToMarkup(info.sTooltip);
    // Sized to the laid-out text.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    // The 1 by 1 surface is never shown; it only provides the context needed to measure the
    // layout.
    cairo_t* cr = cairo_create(scratch);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_markup(layout, m_markup.c_str(), -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    // The padding counts on both sides: text of 100 by 20 pixels gives a window of 112 by 28.
    MoveWindow(screen.x, screen.y, w + 2 * kPadX, h + 2 * kPadY);
    ShowWindow(SW_SHOWNA);
    m_shown = true;
    Invalidate();
    // With a zero time the tip stays until a relayed event or a call hides it.
    if (m_autopop > 0) SetTimer(kHideTimer, m_autopop);
}

void CPPToolTip::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.Draw3dRect(&r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
    cairo_t* cr = dc.GetCairo();
    if (cr == nullptr || m_markup.empty()) return;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_markup(layout, m_markup.c_str(), -1);
    COLORREF text = GetSysColor(COLOR_INFOTEXT);
    cairo_set_source_rgb(cr, GetRValue(text) / 255.0, GetGValue(text) / 255.0, GetBValue(text) / 255.0);
    cairo_move_to(cr, kPadX, kPadY);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

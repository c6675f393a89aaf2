/*
 * Builds buttons, static texts and edits on GTK widgets while speaking window messages to their
 * parents. CreateWidget picks the widget from the style bits and, for buttons and edits, connects
 * signals whose handlers copy the widget's state into members such as m_check and m_text and send
 * WM_COMMAND. Messages and setters go the other way, from the program to the widget. Since GTK
 * also signals changes made by code, flags such as m_settingCheck and s_quietToggles tell those
 * from the user's. Owner-drawn buttons have no GTK button and handle painting and mouse
 * themselves.
 */
#include "lumidrafts/platform/controls.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <gtk/gtk.h>

#include <cstring>
#include <vector>

// --- buttons

namespace {

constexpr const char* kRadioOffKey = "lumidrafts-radio-off";
// Above zero while code moves check states: the buttons follow, but nothing is a click.
int s_quietToggles = 0;

// The hidden group member of a radio button, stored on its widget by CButton::CreateWidget; null
// for a widget without one.
GtkWidget* RadioOff(GtkWidget* radio) {
    return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(radio), kRadioOffKey));
}

}  // namespace

// Buttons without a radio widget are passed over, and with fewer than two left nothing changes.
void JoinRadioGroup(std::initializer_list<CButton*> buttons) {
    std::vector<CButton*> radios;
    for (CButton* button : buttons)
        if (button->GetWidget() != nullptr && GTK_IS_RADIO_BUTTON(button->GetWidget())) radios.push_back(button);
    if (radios.size() < 2) return;
    // Of the buttons that were checked the first stays on; joining itself is no click. The
    // buttons' checks follow their widgets.
    CButton* on = nullptr;
    // Read before joining, because joining can switch a button off and its handler then overwrites
    // the check.
    for (CButton* radio : radios)
        if (radio->GetCheck() == BST_CHECKED && on == nullptr) on = radio;
    ++s_quietToggles;
    GtkRadioButton* first = GTK_RADIO_BUTTON(radios[0]->GetWidget());
    // Three shown buttons end up in one group with their three hidden members, and one of the six
    // is on.
    for (size_t i = 1; i < radios.size(); ++i) {
        GtkWidget* widget = radios[i]->GetWidget();
        // The button's hidden member comes along, so that turning it off stays within the group.
        GtkWidget* off = RadioOff(widget);
        gtk_radio_button_join_group(GTK_RADIO_BUTTON(widget), first);
        if (off != nullptr) gtk_radio_button_join_group(GTK_RADIO_BUTTON(off), first);
    }
    // Switching one member on turns the others off. With no button checked, the first one's hidden
    // member is switched on, so all shown buttons are off.
    if (on != nullptr) gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(on->GetWidget()), TRUE);
    else if (GtkWidget* off = RadioOff(radios[0]->GetWidget()))
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(off), TRUE);
    --s_quietToggles;
}

BOOL CButton::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("Button", caption, style | WS_CHILD, rect, parent, id);
}

GtkWidget* CButton::CreateWidget() {
    DWORD type = m_style & BS_TYPEMASK;
    // An owner-drawn button gets the base class's widget and is painted in OnPaint.
    if (type == BS_OWNERDRAW) {
        m_background = GetSysColor(COLOR_BTNFACE);
        return CWnd::CreateWidget();
    }
    if (type == BS_GROUPBOX) {
        // A frame with its caption; the controls it groups are its siblings, laid over it.
        GtkWidget* frame = gtk_frame_new(m_text.empty() ? nullptr : StripTextPrefixes(m_text).c_str());
        gtk_widget_set_can_focus(frame, FALSE);
        return frame;
    }
    GtkWidget* w = nullptr;
    const std::string shown = StripTextPrefixes(m_text);
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) w = gtk_check_button_new_with_label(shown.c_str());
    else if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        w = gtk_radio_button_new_with_label(nullptr, shown.c_str());
        // A radio group always has one member on; a hidden member takes that part, so that
        // every shown button can be off, as the application expects of a fresh radio button.
        GtkWidget* off = gtk_radio_button_new_from_widget(GTK_RADIO_BUTTON(w));
        // The hidden button is never put in a container, so its floating reference is taken here;
        // the callback below releases it when w goes.
        g_object_ref_sink(off);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(off), TRUE);
        g_object_set_data_full(
            G_OBJECT(w), kRadioOffKey, off, +[](gpointer data) {
                gtk_widget_destroy(GTK_WIDGET(data));
                g_object_unref(data);
            });
    } else w = gtk_button_new_with_label(shown.c_str());
    if (GTK_IS_TOGGLE_BUTTON(w)) {
        g_signal_connect(w, "toggled", G_CALLBACK(+[](GtkToggleButton* b, gpointer data) {
                             auto* self = static_cast<CButton*>(data);
                             // SetCheck has already stored the value, so its own change is ignored
                             // here. A quiet toggle still updates m_check but sends no click.
                             if (self->m_settingCheck) return;
                             self->m_check = gtk_toggle_button_get_active(b) ? BST_CHECKED : BST_UNCHECKED;
                             if (s_quietToggles == 0) self->Notify(BN_CLICKED);
                         }),
                         this);
    } else {
        g_signal_connect(
            w, "clicked",
            G_CALLBACK(+[](GtkButton*, gpointer data) { static_cast<CButton*>(data)->Notify(BN_CLICKED); }), this);
    }
    return w;
}

// The parent gets the control's id in the low word and the code in the high word, with the window
// handle in lParam. Without a parent or a window handle nothing is sent.
void CButton::Notify(UINT code) {
    CWnd* parent = GetParent();
    if (parent == nullptr || m_hWnd == nullptr) return;
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(m_id), static_cast<int>(code)),
                        reinterpret_cast<LPARAM>(m_hWnd));
}

void CButton::Click() {
    if (m_hWnd == nullptr || !IsWindowEnabled()) return;
    // With a GTK button the click goes through the widget, whose signal handler calls Notify;
    // calling it here as well would tell the parent twice. An owner-drawn button has no such
    // widget and notifies directly.
    if (m_widget != nullptr && GTK_IS_BUTTON(m_widget)) gtk_button_clicked(GTK_BUTTON(m_widget));
    else Notify(BN_CLICKED);
}

int CButton::GetCheck() const { return m_check; }

void CButton::SetCheck(int check) {
    // Kept as given, even without a widget; on the widget a value other than BST_CHECKED shows as
    // off.
    m_check = check;
    if (m_widget != nullptr && GTK_IS_TOGGLE_BUTTON(m_widget)) {
        // Two guards: m_settingCheck keeps this button's handler from replacing the stored value,
        // and s_quietToggles silences the other buttons of the group, which still update their own
        // checks.
        m_settingCheck = true;
        ++s_quietToggles;
        GtkWidget* off = GTK_IS_RADIO_BUTTON(m_widget) ? RadioOff(m_widget) : nullptr;
        // A GTK radio button cannot simply be switched off, so its hidden member is switched on
        // instead.
        if (off != nullptr && check != BST_CHECKED) {
            // Needed only when this button is on: switching the hidden member on would otherwise
            // turn off whichever other button of the group is checked.
            if (gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(m_widget)))
                gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(off), TRUE);
        } else {
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(m_widget), check == BST_CHECKED);
        }
        --s_quietToggles;
        m_settingCheck = false;
    }
    Invalidate();
}

// Value 1 stands for checked and 4 for pressed, so a checked button held down gives 5. The mouse
// handlers set m_pressed for owner-drawn buttons.
UINT CButton::GetState() const { return (m_check == BST_CHECKED ? 1u : 0u) | (m_pressed ? 4u : 0u); }

// Does nothing here; OnPaint calls it when the button has no parent to do the drawing.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Gives back the bitmap set before and frees neither, so both remain the caller's to manage. The
// widget gets a copy of the pixels: later drawing on the bitmap does not show until it is set
// again.
HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
    HBITMAP before = m_bitmap;
    m_bitmap = bitmap;
    if (m_widget == nullptr || !GTK_IS_BUTTON(m_widget)) return before;
    GtkWidget* image = nullptr;
    if (bitmap != nullptr && bitmap->surface != nullptr) {
        // Finishes pending cairo drawing, so the pixels read next are up to date.
        cairo_surface_flush(bitmap->surface);
        if (GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(bitmap->surface, 0, 0, bitmap->width, bitmap->height)) {
            // Rows stored bottom-up are flipped for display. Otherwise an extra reference is
            // taken, so the two unrefs below balance in either case.
            GdkPixbuf* shown = bitmap->bottomUp ? gdk_pixbuf_flip(pixbuf, FALSE) : g_object_ref(pixbuf);
            image = gtk_image_new_from_pixbuf(shown);
            g_object_unref(shown);
            g_object_unref(pixbuf);
        }
    }
    gtk_button_set_image(GTK_BUTTON(m_widget), image);
    // GTK's settings may hide images on buttons, so showing one is forced whenever there is an
    // image.
    gtk_button_set_always_show_image(GTK_BUTTON(m_widget), image != nullptr);
    return before;
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == BM_SETIMAGE && wParam == IMAGE_BITMAP)
        return reinterpret_cast<LRESULT>(SetBitmap(reinterpret_cast<HBITMAP>(lParam)));
    if (message == BM_GETIMAGE && wParam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(m_bitmap);
    // The base class goes first, since the labels below are taken from m_text and not from lParam.
    LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
    if (message == WM_SETTEXT && m_widget != nullptr && GTK_IS_BUTTON(m_widget))
        gtk_button_set_label(GTK_BUTTON(m_widget), StripTextPrefixes(m_text).c_str());
    if (message == WM_SETTEXT && m_widget != nullptr && GTK_IS_FRAME(m_widget))
        gtk_frame_set_label(GTK_FRAME(m_widget), m_text.empty() ? nullptr : StripTextPrefixes(m_text).c_str());
    return r;
}

void CButton::OnPaint() {
    if (!IsOwnerDraw()) return;
    CPaintDC dc(this);
    // The owner draws with the button's font, which the button selects as a button control does.
    dc.SelectObject(static_cast<HGDIOBJ>(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))));
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = m_id;
    item.itemAction = ODA_DRAWENTIRE;
    UINT state = 0;
    if (m_pressed) state |= ODS_SELECTED;
    if (GetFocus() == this) state |= ODS_FOCUS;
    if (!IsWindowEnabled()) state |= ODS_DISABLED;
    if (m_check == BST_CHECKED) state |= ODS_CHECKED;
    item.itemState = state;
    item.hwndItem = m_hWnd;
    item.hDC = dc.GetSafeHdc();
    GetClientRect(&item.rcItem);
    // The item lives on the stack and its device context ends with dc, so whoever draws must
    // finish within the call and keep neither.
    CWnd* parent = GetParent();
    if (parent != nullptr) parent->SendMessage(WM_DRAWITEM, m_id, reinterpret_cast<LPARAM>(&item));
    else DrawItem(&item);
}

void CButton::OnLButtonDown(UINT, CPoint) {
    // The other button types leave the mouse to their GTK widgets.
    if (!IsOwnerDraw()) return;
    m_pressed = true;
    // Capture brings the release here even when the pointer has left the button.
    SetCapture();
    Invalidate();
}

void CButton::OnLButtonUp(UINT, CPoint point) {
    // A release without a press on this button is no click.
    if (!IsOwnerDraw() || !m_pressed) return;
    // Cleared before Notify, so a parent that asks for GetState during the click sees the button
    // up.
    m_pressed = false;
    if (GetCapture() == this) ReleaseCapture();
    Invalidate();
    CRect client;
    GetClientRect(&client);
    // Letting go outside the button cancels the click.
    if (client.PtInRect(point)) Notify(BN_CLICKED);
}

// --- statics

namespace {

// A range or number in parentheses ("(0 - 100)") and a size ("4000 x 3000") stay on one line
// when the text wraps.
std::string KeepRangesWhole(const std::string& text) {
    // The bounds check lets the tests below look past the end of the text, where the answer is no.
    const auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    // In "4000 x 3000" the blanks are at 4 and 6. At 4 a digit stands before and "x 3" after, so
    // the first test holds; at 6 "0 x" stands before and a digit after, so the second does.
    const auto inSize = [&](size_t i) {
        // The blank before or after the "x" of digits, blank, "x", blank, digits.
        const bool before =
            i >= 1 && digit(i - 1) && i + 3 < text.size() && text[i + 1] == 'x' && text[i + 2] == ' ' && digit(i + 3);
        const bool after = i >= 3 && text[i - 1] == 'x' && text[i - 2] == ' ' && digit(i - 3) && digit(i + 1);
        return before || after;
    };
    std::string shown;
    // Counts open parentheses. An unmatched closing one is ignored, while an unclosed one makes
    // the blanks after it unbreakable up to the end.
    int depth = 0;
    // Going byte by byte works in UTF-8, since a blank or parenthesis never occurs inside a longer
    // character.
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') ++depth;
        else if (c == ')' && depth > 0) --depth;
        if (c == ' ' && (depth > 0 || inSize(i))) shown += "\u00A0";
        else shown += c;
    }
    return shown;
}

}  // namespace

BOOL CStatic::Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("Static", text, style | WS_CHILD, rect, parent, id);
}

GtkWidget* CStatic::CreateWidget() {
    GtkWidget* label = gtk_label_new(KeepRangesWhole(m_text).c_str());
    DWORD type = m_style & SS_TYPEMASK;
    float align = type == SS_CENTER ? 0.5f : type == SS_RIGHT ? 1.0f : 0.0f;
    gtk_label_set_xalign(GTK_LABEL(label), align);
    gtk_label_set_yalign(GTK_LABEL(label), 0);
    gtk_label_set_justify(GTK_LABEL(label), type == SS_CENTER  ? GTK_JUSTIFY_CENTER
                                            : type == SS_RIGHT ? GTK_JUSTIFY_RIGHT
                                                               : GTK_JUSTIFY_LEFT);
    // Wrapped text asks for no width of its own: the rectangle decides.
    gtk_label_set_width_chars(GTK_LABEL(label), 1);
    // A long path is cut in the middle, which keeps its start and its file name visible; such a
    // label is shortened rather than wrapped.
    if (m_style & SS_PATHELLIPSIS) gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_MIDDLE);
    else gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    return label;
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
    // m_text keeps its ordinary blanks; only the label receives the unbreakable ones.
    if (message == WM_SETTEXT && m_widget != nullptr)
        gtk_label_set_text(GTK_LABEL(m_widget), KeepRangesWhole(m_text).c_str());
    return r;
}

// --- edits

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("Edit", "", style | WS_CHILD, rect, parent, id);
}

GtkWidget* CEdit::CreateWidget() {
    GtkWidget* entry = gtk_entry_new();
    // Set before the handlers are connected, so the initial text is neither checked for digits nor
    // reported as a change.
    gtk_entry_set_text(GTK_ENTRY(entry), m_text.c_str());
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    // The theme's side padding would leave a narrow number edit too little room for its digits.
    static GtkCssProvider* const narrowSides = [] {
        // Built on first use and shared by the edits created after it, so no single edit may
        // release it.
        GtkCssProvider* css = gtk_css_provider_new();
        gtk_css_provider_load_from_data(css, "entry { padding-left: 3px; padding-right: 3px; }", -1, nullptr);
        return css;
    }();
    gtk_style_context_add_provider(gtk_widget_get_style_context(entry), GTK_STYLE_PROVIDER(narrowSides),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    DWORD align = m_style & 0x3;
    gtk_entry_set_alignment(GTK_ENTRY(entry), align == ES_CENTER ? 0.5f : align == ES_RIGHT ? 1.0f : 0.0f);
    if (m_style & ES_READONLY) gtk_editable_set_editable(GTK_EDITABLE(entry), FALSE);
    g_signal_connect(entry, "insert-text",
                     G_CALLBACK(+[](GtkEditable* e, const gchar* text, gint length, gint*, gpointer data) {
                         auto* self = static_cast<CEdit*>(data);
                         // Text set through WM_SETTEXT passes unchecked, as does anything in an
                         // edit without ES_NUMBER.
                         if (!(self->m_style & ES_NUMBER) || self->m_settingText) return;
                         size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
                         for (size_t i = 0; i < n; ++i) {
                             // One wrong character refuses the whole insertion: pasting "12a" adds
                             // nothing, not "12".
                             if (text[i] < '0' || text[i] > '9') {
                                 // Stops GTK's default handler, which would insert the text.
                                 g_signal_stop_emission_by_name(e, "insert-text");
                                 gtk_widget_error_bell(GTK_WIDGET(e));
                                 return;
                             }
                         }
                     }),
                     this);
    g_signal_connect(entry, "changed", G_CALLBACK(+[](GtkEditable* e, gpointer data) {
                         auto* self = static_cast<CEdit*>(data);
                         // Stored before the parent is told, so that m_text is current while it
                         // handles EN_CHANGE. Changes made by WM_SETTEXT are reported too.
                         self->m_text = gtk_entry_get_text(GTK_ENTRY(e));
                         CWnd* parent = self->GetParent();
                         if (parent != nullptr && self->m_hWnd != nullptr)
                             parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(self->m_id), EN_CHANGE),
                                                 reinterpret_cast<LPARAM>(self->m_hWnd));
                     }),
                     this);
    // The parent hears when the keyboard comes to the edit and when it leaves, also when the
    // whole window takes or loses it; each change once.
    static void (*const notifyFocus)(CEdit*, GtkWidget*, bool) = [](CEdit* self, GtkWidget* widget, bool in) {
        // A widget with nothing recorded yet reads as 0, the same as out of focus, so a first
        // focus-out sends nothing.
        if (self->m_hWnd == nullptr || GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "afx-focus-told")) == in)
            return;
        // Recorded before sending, because the parent's handler may move the focus and lead back
        // here.
        g_object_set_data(G_OBJECT(widget), "afx-focus-told", GINT_TO_POINTER(in ? 1 : 0));
        if (CWnd* parent = self->GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(self->m_id), in ? EN_SETFOCUS : EN_KILLFOCUS),
                                reinterpret_cast<LPARAM>(self->m_hWnd));
    };
    g_signal_connect(entry, "focus-in-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer data) -> gboolean {
                         notifyFocus(static_cast<CEdit*>(data), widget, true);
                         // FALSE lets GTK go on with its own focus handling.
                         return FALSE;
                     }),
                     this);
    g_signal_connect(entry, "focus-out-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer data) -> gboolean {
                         notifyFocus(static_cast<CEdit*>(data), widget, false);
                         return FALSE;
                     }),
                     this);
    return entry;
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT && m_widget != nullptr) {
        // The program's own text goes in whole, digits-only or not.
        m_settingText = true;
        gtk_entry_set_text(GTK_ENTRY(m_widget), lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
        m_settingText = false;
        // Read back rather than copied from lParam, since the entry may have shortened the text to
        // its length limit.
        m_text = gtk_entry_get_text(GTK_ENTRY(m_widget));
        return TRUE;
    }
    if (message == EM_SETREADONLY) {
        // The style bit is kept in step with the widget, so a widget created later starts with the
        // same setting.
        if (wParam) m_style |= ES_READONLY;
        else m_style &= ~static_cast<DWORD>(ES_READONLY);
        if (m_widget != nullptr) gtk_editable_set_editable(GTK_EDITABLE(m_widget), wParam ? FALSE : TRUE);
        return TRUE;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CEdit::SetSel(int start, int end) {
    // Positions count characters, not bytes, and a negative end means the end of the text: 0 and
    // -1 select everything.
    if (m_widget != nullptr) gtk_editable_select_region(GTK_EDITABLE(m_widget), start, end);
}

BOOL CEdit::SetReadOnly(BOOL readOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly ? TRUE : FALSE, 0));
}

void CEdit::SetLimitText(int max) {
    // GTK takes 0 as no limit and cuts text that is already too long. The call has an effect only
    // once the widget exists.
    if (m_widget != nullptr) gtk_entry_set_max_length(GTK_ENTRY(m_widget), max);
}

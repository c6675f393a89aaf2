/*
 * Implements a rich edit control on a GtkTextBuffer, with character formats and paragraph
 * alignment held as named tags whose names carry the value. Text arrives by typing, through the
 * buffer's signals, or by calls and window messages handled in DefWindowProc; whole contents pass
 * through an RtfDocument both ways. Code that edits the buffer itself raises m_quiet, which mutes
 * the signal handlers, and then calls OnChanged once to refresh m_text and tell the parent.
 * m_insert is the format the next typed text gets, and m_endAlign is the alignment of an empty
 * last line, which has no character to tag. Positions are counted in characters, not bytes.
 */
#include "lumidrafts/platform/rich_edit.h"

#include "lumidrafts/platform/rtf_reader.h"
#include "lumidrafts/platform/rtf_writer.h"
#include "lumidrafts/platform/sys_metrics.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// A stream in larger than this is refused whole.
constexpr size_t kMaxStreamBytes = 64u << 20;
// The most bytes passed to or taken from a stream callback in one call.
constexpr LONG kStreamBlock = 4096;
// Members a record reports as known. Strikeout, protection, link, offset and character set have no
// tag: FillRecord gives them as zero, and a mixed selection does not clear their bits.
constexpr DWORD kHeldCharMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK |
                                CFM_SIZE | CFM_FACE | CFM_COLOR | CFM_OFFSET | CFM_CHARSET;
// Twenty twips make a point, so heights run from 1 to 1638 points.
constexpr int kMinTwips = 20;
constexpr int kMaxTwips = 1638 * 20;

// Tags stand for one format value each; their names say which.
constexpr std::string_view kSizePrefix = "size:";
constexpr std::string_view kFacePrefix = "face:";
constexpr std::string_view kColorPrefix = "color:";
constexpr std::string_view kAlignCenter = "align:center";
constexpr std::string_view kAlignRight = "align:right";

// A tag made without a name gives an empty string, which matches none of the names used here.
// g_object_get hands out a copy, hence the g_free.
std::string TagName(GtkTextTag* tag) {
    gchar* name = nullptr;
    g_object_get(tag, "name", &name, nullptr);
    std::string result = name != nullptr ? name : "";
    g_free(name);
    return result;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Alignment tags are left out on purpose: ApplyFormat strips what passes this test, and a
// character change must not undo the paragraph's alignment.
bool IsCharTag(std::string_view name) {
    return name == "b" || name == "i" || name == "u" || StartsWith(name, kSizePrefix) ||
           StartsWith(name, kFacePrefix) || StartsWith(name, kColorPrefix);
}

// Removes the tags whose names pass the test from [start, end).
template <typename Test>
void RemoveTags(GtkTextBuffer* buffer, const GtkTextIter* start, const GtkTextIter* end, Test test) {
    // Tests every tag in the buffer's table, whether or not it occurs in the range; removing one
    // that is absent there has no effect.
    std::vector<GtkTextTag*> tags;
    gtk_text_tag_table_foreach(
        gtk_text_buffer_get_tag_table(buffer),
        +[](GtkTextTag* tag, gpointer data) { static_cast<std::vector<GtkTextTag*>*>(data)->push_back(tag); }, &tags);
    for (GtkTextTag* tag : tags)
        if (test(TagName(tag))) gtk_text_buffer_remove_tag(buffer, tag, start, end);
}

// A face name cut to what the record holds, on a character boundary.
std::string CutFace(const std::string& face) {
    // One byte is kept free for the record's terminator.
    std::string cut = face.substr(0, LF_FACESIZE - 1);
    const char* end = nullptr;
    // On failure end marks the first bad byte, so a character split by the cut is dropped whole.
    if (!g_utf8_validate(cut.data(), static_cast<gssize>(cut.size()), &end)) cut.resize(end - cut.data());
    return cut;
}

// GTK accepts only valid UTF-8. Each bad byte becomes U+FFFD, which takes three bytes, so the
// result can be longer than the input.
std::string ValidUtf8(std::string_view text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result = valid;
    g_free(valid);
    return result;
}

}  // namespace

// The buffer's signals, as the control's own steps.
struct CRichEditCtrl::Access {
    static void BeforeInsert(GtkTextBuffer* buffer, GtkTextIter* location, gchar* text, gint length, gpointer data) {
        auto* self = static_cast<CRichEditCtrl*>(data);
        if (self->m_quiet > 0) return;
        // The limit counts characters, so the byte length from the signal is converted first.
        long characters = g_utf8_strlen(text, length);
        GtkTextIter start, end;
        gtk_text_buffer_get_selection_bounds(buffer, &start, &end);
        long replaced = gtk_text_iter_get_offset(&end) - gtk_text_iter_get_offset(&start);
        // Selected characters are taken off the count. With a limit of 10, a full buffer and 3
        // characters selected, 3 new ones give 10 and pass, while 4 give 11 and are refused.
        if (self->GetTextLength() - replaced + characters > self->m_limit) {
            // Stopping the emission keeps the buffer's own handler from inserting, and AfterInsert
            // from running.
            g_signal_stop_emission_by_name(buffer, "insert-text");
            if (self->m_view != nullptr) gtk_widget_error_bell(self->m_view);
            return;
        }
        // Must be read before the text goes in: new text at the start of the line carries no tag
        // yet, and AlignOfLine looks at the line's first character.
        self->m_pendingAlign = self->AlignOfLine(gtk_text_iter_get_line(location));
    }
    static void AfterInsert(GtkTextBuffer*, GtkTextIter* location, gchar* text, gint length, gpointer data) {
        auto* self = static_cast<CRichEditCtrl*>(data);
        if (self->m_quiet > 0) return;
        // By now the buffer has moved location to the end of the new text.
        self->OnInserted(location, static_cast<int>(g_utf8_strlen(text, length)));
    }
    static void Changed(GtkTextBuffer*, gpointer data) {
        auto* self = static_cast<CRichEditCtrl*>(data);
        if (self->m_quiet > 0) return;
        self->OnChanged();
    }
    static void MarkSet(GtkTextBuffer* buffer, GtkTextIter*, GtkTextMark* mark, gpointer data) {
        auto* self = static_cast<CRichEditCtrl*>(data);
        if (self->m_quiet > 0) return;
        // Other marks can be set on the buffer too; just the caret and the selection's other end
        // matter here.
        if (mark != gtk_text_buffer_get_insert(buffer) && mark != gtk_text_buffer_get_selection_bound(buffer)) return;
        // The typing format is brought up to date first, so a parent that asks for the format
        // while handling the notification gets the new one.
        self->OnCaretMoved();
        self->NotifySelection();
    }
};

// The buffer is made here and not with the window, so text and formats can be set before Create.
// The starting height of 200 twips is 10 points.
CRichEditCtrl::CRichEditCtrl() {
    m_default.face = "Sans";
    m_default.heightTwips = 200;
    m_insert = m_default;
    m_buffer = gtk_text_buffer_new(nullptr);
    // Runs before the buffer's own handler, when the insertion can still be stopped; the one
    // connected after it sees the text in place.
    g_signal_connect(m_buffer, "insert-text", G_CALLBACK(Access::BeforeInsert), this);
    g_signal_connect_after(m_buffer, "insert-text", G_CALLBACK(Access::AfterInsert), this);
    g_signal_connect(m_buffer, "changed", G_CALLBACK(Access::Changed), this);
    g_signal_connect(m_buffer, "mark-set", G_CALLBACK(Access::MarkSet), this);
}

CRichEditCtrl::~CRichEditCtrl() {
    if (m_hWnd != nullptr) DestroyWindow();
    // Others, such as a view, may hold references that keep the buffer alive, so the handlers must
    // go before this object does.
    g_signal_handlers_disconnect_by_data(m_buffer, this);
    g_object_unref(m_buffer);
}

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create("RichEdit20A", "", style | WS_CHILD, rect, parent, id)) return FALSE;
    // The view is transparent over the window's own background, so that the background can be
    // chosen (EM_SETBKGNDCOLOR) or painted by a subclass's WM_ERASEBKGND.
    m_paintsBackground = true;
    return TRUE;
}

GtkWidget* CRichEditCtrl::CreateWidget() {
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    // Text wraps to the width, so there is no sideways scrolling. Without WS_VSCROLL the EXTERNAL
    // policy still lets the text scroll, but shows no bar.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                   (m_style & WS_VSCROLL) ? GTK_POLICY_AUTOMATIC : GTK_POLICY_EXTERNAL);
    m_view = gtk_text_view_new_with_buffer(m_buffer);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(m_view), GTK_WRAP_WORD_CHAR);
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "textview, textview text { background-color: transparent; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(m_view), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The style context holds its own reference.
    g_object_unref(css);
    gtk_container_add(GTK_CONTAINER(scroller), m_view);
    gtk_widget_show(m_view);
    // Keys go to the view: the focus the scrolled window is given passes on to it (ending there,
    // before the window's own focus handling), and the view taking it (a click) makes this the
    // focused window.
    g_signal_connect(scroller, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer view) -> gboolean {
                         gtk_widget_grab_focus(GTK_WIDGET(view));
                         return TRUE;
                     }),
                     m_view);
    g_signal_connect(m_view, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                         auto* edit = static_cast<CRichEditCtrl*>(self);
                         if (CWnd::GetFocus() != edit) edit->SetFocus();
                         return FALSE;
                     }),
                     this);
    // The view takes clicks with a gesture and lets their events go on up: they end here, or
    // the dialog around would take the focus back.
    g_signal_connect_after(scroller, "button-press-event",
                           G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean { return TRUE; }), nullptr);
    g_signal_connect(m_view, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                         auto* edit = static_cast<CRichEditCtrl*>(self);
                         if (CWnd::GetFocus() != edit) edit->SetFocus();
                         return FALSE;
                     }),
                     this);
    // A default font set before the view existed was only stored; this puts it on the view.
    ApplyDefaultFont();
    return scroller;
}

void CRichEditCtrl::OnDestroy() {
    // The widget is going away, and the code that uses m_view tests it for null. The buffer stays,
    // so the content outlives the window.
    m_view = nullptr;
    CWnd::OnDestroy();
}

GtkTextBuffer* CRichEditCtrl::Buffer() const { return m_buffer; }

void CRichEditCtrl::ApplyDefaultFont() {
    if (m_view == nullptr) return;
    // Text without tags shows in the default face and size; the number in the "C" form.
    char points[32];
    // to_chars writes a point whatever the locale, where a decimal comma would break the CSS. 210
    // twips give "10.5"; the last byte of the array is kept for the terminator.
    auto done = std::to_chars(points, points + sizeof points - 1, m_default.heightTwips / 20.0);
    *done.ptr = '\0';
    gchar* family = g_strescape(m_default.face.c_str(), nullptr);
    std::string rule = std::string("textview { font-family: \"") + family + "\"; font-size: " + points + "pt; }";
    g_free(family);
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(m_view), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

// Finds the tag or makes it, deriving its look from the name alone. FormatAt reads the same names
// back, so a new kind of tag has to be added in both, in ApplyFormat and, for a character format,
// in IsCharTag.
GtkTextTag* CRichEditCtrl::Tag(const std::string& name) {
    GtkTextTagTable* table = gtk_text_buffer_get_tag_table(m_buffer);
    if (GtkTextTag* tag = gtk_text_tag_table_lookup(table, name.c_str())) return tag;
    GtkTextTag* tag = gtk_text_tag_new(name.c_str());
    std::string_view n = name;
    if (n == "b") {
        g_object_set(tag, "weight", PANGO_WEIGHT_BOLD, nullptr);
    } else if (n == "i") {
        g_object_set(tag, "style", PANGO_STYLE_ITALIC, nullptr);
    } else if (n == "u") {
        g_object_set(tag, "underline", PANGO_UNDERLINE_SINGLE, nullptr);
    } else if (StartsWith(n, kSizePrefix)) {
        // "size:240" is 12 points, which Pango takes as 12 * PANGO_SCALE.
        int twips = std::atoi(name.c_str() + kSizePrefix.size());
        g_object_set(tag, "size", twips * PANGO_SCALE / 20, nullptr);
    } else if (StartsWith(n, kFacePrefix)) {
        g_object_set(tag, "family", name.c_str() + kFacePrefix.size(), nullptr);
    } else if (StartsWith(n, kColorPrefix)) {
        // The number is a COLORREF in decimal with red in the low byte: "color:255" is pure red.
        auto c = static_cast<COLORREF>(std::strtoul(name.c_str() + kColorPrefix.size(), nullptr, 10));
        GdkRGBA rgba{GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, 1.0};
        g_object_set(tag, "foreground-rgba", &rgba, nullptr);
    } else if (n == kAlignCenter) {
        g_object_set(tag, "justification", GTK_JUSTIFY_CENTER, nullptr);
    } else if (n == kAlignRight) {
        g_object_set(tag, "justification", GTK_JUSTIFY_RIGHT, nullptr);
    }
    gtk_text_tag_table_add(table, tag);
    // The table now holds its own reference, so the returned pointer stays good while the tag is
    // in the table. Callers do not own it.
    g_object_unref(tag);
    return tag;
}

// Gives the format of the character right after iter. It starts from the default because a member
// equal to the default has no tag; alignment tags are passed over.
RtfCharFormat CRichEditCtrl::FormatAt(const GtkTextIter& iter) const {
    RtfCharFormat f = m_default;
    GSList* tags = gtk_text_iter_get_tags(&iter);
    for (GSList* t = tags; t != nullptr; t = t->next) {
        std::string name = TagName(GTK_TEXT_TAG(t->data));
        std::string_view n = name;
        if (n == "b") f.bold = true;
        else if (n == "i") f.italic = true;
        else if (n == "u") f.underline = true;
        else if (StartsWith(n, kSizePrefix)) f.heightTwips = std::atoi(name.c_str() + kSizePrefix.size());
        else if (StartsWith(n, kFacePrefix)) f.face = name.substr(kFacePrefix.size());
        else if (StartsWith(n, kColorPrefix)) {
            f.autoColor = false;
            f.color = static_cast<COLORREF>(std::strtoul(name.c_str() + kColorPrefix.size(), nullptr, 10));
        }
    }
    // Frees the list alone; the tags in it are borrowed.
    g_slist_free(tags);
    return f;
}

// Makes a format fit to hand out or apply: an empty face becomes the default one, the face is cut
// to the record's room and the height is brought into range.
RtfCharFormat CRichEditCtrl::Resolved(RtfCharFormat format) const {
    if (format.face.empty()) format.face = m_default.face;
    format.face = CutFace(format.face);
    format.heightTwips = std::clamp(format.heightTwips, kMinTwips, kMaxTwips);
    return format;
}

void CRichEditCtrl::ApplyFormat(const GtkTextIter& start, const GtkTextIter& end, const RtfCharFormat& format) {
    // Old tags go first: a range still tagged "size:200" that gained "size:240" would carry two
    // heights.
    RemoveTags(m_buffer, &start, &end, [](const std::string& n) { return IsCharTag(n); });
    std::vector<std::string> names;
    if (format.bold) names.push_back("b");
    if (format.italic) names.push_back("i");
    if (format.underline) names.push_back("u");
    // A default face or size gets no tag, so such text follows a later change of the default.
    if (format.heightTwips != m_default.heightTwips)
        names.push_back(std::string(kSizePrefix) + std::to_string(format.heightTwips));
    if (!format.face.empty() && format.face != m_default.face) names.push_back(std::string(kFacePrefix) + format.face);
    if (!format.autoColor) names.push_back(std::string(kColorPrefix) + std::to_string(format.color));
    for (const std::string& name : names) gtk_text_buffer_apply_tag(m_buffer, Tag(name), &start, &end);
}

RtfAlign CRichEditCtrl::AlignOfLine(int line) const {
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_line(m_buffer, &iter, line);
    // Only an empty last line starts at the buffer's end. Other empty lines have their line break
    // to carry the tag.
    if (gtk_text_iter_is_end(&iter)) return m_endAlign;
    GSList* tags = gtk_text_iter_get_tags(&iter);
    RtfAlign align = RtfAlign::Left;
    for (GSList* t = tags; t != nullptr; t = t->next) {
        std::string name = TagName(GTK_TEXT_TAG(t->data));
        if (name == kAlignCenter) align = RtfAlign::Center;
        if (name == kAlignRight) align = RtfAlign::Right;
    }
    g_slist_free(tags);
    return align;
}

void CRichEditCtrl::SetAlignOfLines(int first, int last, RtfAlign align) {
    int lines = gtk_text_buffer_get_line_count(m_buffer);
    // Lines outside the buffer are skipped, so callers may pass a range that is too wide.
    for (int line = std::max(first, 0); line <= last && line < lines; ++line) {
        GtkTextIter start, end;
        gtk_text_buffer_get_iter_at_line(m_buffer, &start, line);
        end = start;
        // The range takes in the line break, which lets an empty line be tagged. Where no further
        // line can be reached, it runs to the end of the buffer.
        if (!gtk_text_iter_forward_line(&end)) gtk_text_buffer_get_end_iter(m_buffer, &end);
        // Kept even while the last line has text, since that text may be deleted later.
        if (line == lines - 1) m_endAlign = align;
        // Left is the absence of both tags, so for Left this removal is the whole change.
        RemoveTags(m_buffer, &start, &end, [](const std::string& n) { return n == kAlignCenter || n == kAlignRight; });
        if (align == RtfAlign::Center)
            gtk_text_buffer_apply_tag(m_buffer, Tag(std::string(kAlignCenter)), &start, &end);
        if (align == RtfAlign::Right) gtk_text_buffer_apply_tag(m_buffer, Tag(std::string(kAlignRight)), &start, &end);
    }
}

// Gives typed or pasted text the typing format. end is just behind the new text and length is in
// characters, so stepping back finds its start.
void CRichEditCtrl::OnInserted(GtkTextIter* end, int length) {
    GtkTextIter start = *end;
    gtk_text_iter_backward_chars(&start, length);
    // A counter rather than a flag, so muted sections may nest.
    ++m_quiet;
    ApplyFormat(start, *end, m_insert);
    // A paste may span several lines; each takes the alignment of the line it went into, as
    // BeforeInsert noted it.
    SetAlignOfLines(gtk_text_iter_get_line(&start), gtk_text_iter_get_line(end), m_pendingAlign);
    --m_quiet;
}

void CRichEditCtrl::OnCaretMoved() {
    GtkTextIter start, end;
    bool selected = gtk_text_buffer_get_selection_bounds(m_buffer, &start, &end);
    // Typing takes the format of the first selected character, or of the one before the caret.
    if (!selected && !gtk_text_iter_is_start(&start)) gtk_text_iter_backward_char(&start);
    if (gtk_text_iter_is_end(&start) && gtk_text_iter_is_start(&start)) return;  // empty: keep what was set
    // At the very start of the text this is the format of the first character, there being none
    // before the caret.
    m_insert = FormatAt(start);
}

void CRichEditCtrl::OnChanged() {
    m_text.clear();
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(m_buffer, &start, &end);
    gchar* text = gtk_text_buffer_get_text(m_buffer, &start, &end, TRUE);
    // Refreshed before the parent is told, so its handler finds the current text.
    m_text = text;
    g_free(text);
    // Without a window there is nobody to notify, but m_text must still be kept in step.
    if (m_hWnd == nullptr) return;
    CWnd* parent = GetParent();
    if (parent != nullptr && (m_eventMask & ENM_CHANGE))
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(m_id), EN_CHANGE),
                            reinterpret_cast<LPARAM>(m_hWnd));
    NotifySelection();
    NotifyResize();
}

void CRichEditCtrl::NotifySelection() {
    CHARRANGE sel;
    GetSel(sel);
    // One move of the caret can set both marks and arrive here twice; the second call ends here.
    if (sel.cpMin == m_lastSel.cpMin && sel.cpMax == m_lastSel.cpMax) return;
    // Stored before sending, so a handler that moves the selection compares with the current range
    // and not a stale one. It is also stored when the parent has not asked for the notification.
    m_lastSel = sel;
    CWnd* parent = GetParent();
    if (m_hWnd == nullptr || parent == nullptr || !(m_eventMask & ENM_SELCHANGE)) return;
    SELCHANGE change;
    change.nmhdr.hwndFrom = m_hWnd;
    change.nmhdr.idFrom = m_id;
    change.nmhdr.code = EN_SELCHANGE;
    change.chrg = sel;
    long n = sel.cpMax - sel.cpMin;
    // No characters give SEL_EMPTY, one gives SEL_TEXT, and two or more add SEL_MULTICHAR.
    change.seltyp = static_cast<WORD>(n == 0 ? SEL_EMPTY : n == 1 ? SEL_TEXT : SEL_TEXT | SEL_MULTICHAR);
    parent->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(&change));
}

// Tells the parent the height the text wants at the present width; the control does not resize
// itself.
void CRichEditCtrl::NotifyResize() {
    CWnd* parent = GetParent();
    if (m_hWnd == nullptr || parent == nullptr || !(m_eventMask & ENM_REQUESTRESIZE) || m_view == nullptr) return;
    REQRESIZE request;
    request.nmhdr.hwndFrom = m_hWnd;
    request.nmhdr.idFrom = m_id;
    request.nmhdr.code = EN_REQUESTRESIZE;
    GetClientRect(&request.rc);
    int minimum = 0, natural = 0;
    // The width is held to at least 1 for a window that has no client area yet.
    gtk_widget_get_preferred_height_for_width(m_view, std::max(1, static_cast<int>(request.rc.right)), &minimum,
                                              &natural);
    request.rc.bottom = request.rc.top + natural;
    parent->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(&request));
}

// Selection.

void CRichEditCtrl::SetSel(long start, long end) {
    long length = GetTextLength();
    GtkTextIter a, b;
    if (start < 0) {
        // No selection: the caret stays where the selection starts.
        gtk_text_buffer_get_iter_at_mark(m_buffer, &a, gtk_text_buffer_get_selection_bound(m_buffer));
        gtk_text_buffer_get_iter_at_mark(m_buffer, &b, gtk_text_buffer_get_insert(m_buffer));
        // The caret may be at either end of the selection, so the smaller position is taken.
        if (gtk_text_iter_compare(&b, &a) < 0) a = b;
        gtk_text_buffer_select_range(m_buffer, &a, &a);
        return;
    }
    // A negative end means the end of the text, so SetSel(0, -1) selects everything. Both ends are
    // cut to the length, and a start beyond the end is allowed: the caret then lies before the
    // anchor.
    if (end < 0 || end > length) end = length;
    start = std::min(start, length);
    gtk_text_buffer_get_iter_at_offset(m_buffer, &a, static_cast<gint>(start));
    gtk_text_buffer_get_iter_at_offset(m_buffer, &b, static_cast<gint>(end));
    // The caret goes to the end given, the anchor to the start.
    gtk_text_buffer_select_range(m_buffer, &b, &a);
}

void CRichEditCtrl::GetSel(long& start, long& end) const {
    GtkTextIter a, b;
    // GTK returns the bounds in order, so start <= end wherever the caret is. Setting the same
    // range again therefore puts the caret at its later end.
    gtk_text_buffer_get_selection_bounds(m_buffer, &a, &b);
    start = gtk_text_iter_get_offset(&a);
    end = gtk_text_iter_get_offset(&b);
}

void CRichEditCtrl::GetSel(CHARRANGE& range) const {
    long start = 0, end = 0;
    GetSel(start, end);
    range.cpMin = static_cast<LONG>(start);
    range.cpMax = static_cast<LONG>(end);
}

std::string CRichEditCtrl::GetSelText() const {
    GtkTextIter a, b;
    gtk_text_buffer_get_selection_bounds(m_buffer, &a, &b);
    gchar* text = gtk_text_buffer_get_text(m_buffer, &a, &b, TRUE);
    std::string result = text;
    g_free(text);
    return result;
}

// Replaces the selection, or inserts at the caret when there is none, using the typing format. The
// second argument is ignored.
void CRichEditCtrl::ReplaceSel(const char* text, BOOL) {
    std::string valid = ValidUtf8(text != nullptr ? text : "");
    GtkTextIter a, b;
    gtk_text_buffer_get_selection_bounds(m_buffer, &a, &b);
    // Read before the deletion, which can take away the tagged character that starts the line.
    m_pendingAlign = AlignOfLine(gtk_text_iter_get_line(&a));
    RtfCharFormat format = m_insert;
    // With the handlers muted, the limit test in BeforeInsert is passed over, and the deletion and
    // insertion are reported as one change by OnChanged below.
    ++m_quiet;
    gtk_text_buffer_delete(m_buffer, &a, &b);
    // The deletion leaves a at the gap. The insertion then makes older iterators invalid and moves
    // a to the new text's end, so the start is remembered as an offset.
    int offset = gtk_text_iter_get_offset(&a);
    gtk_text_buffer_insert(m_buffer, &a, valid.data(), static_cast<gint>(valid.size()));
    GtkTextIter start;
    gtk_text_buffer_get_iter_at_offset(m_buffer, &start, offset);
    ApplyFormat(start, a, format);
    SetAlignOfLines(gtk_text_iter_get_line(&start), gtk_text_iter_get_line(&a), m_pendingAlign);
    gtk_text_buffer_place_cursor(m_buffer, &a);
    m_insert = format;
    --m_quiet;
    OnChanged();
}

long CRichEditCtrl::GetTextLength() const { return gtk_text_buffer_get_char_count(m_buffer); }

// Zero or less chooses 32767 characters. Text already longer is not cut.
void CRichEditCtrl::LimitText(long max) { m_limit = max > 0 ? max : 32767; }

DWORD CRichEditCtrl::SetEventMask(DWORD mask) {
    DWORD old = m_eventMask;
    m_eventMask = mask;
    return old;
}

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL useSysColor, COLORREF colour) {
    COLORREF old = m_background;
    m_background = useSysColor ? GetSysColor(COLOR_WINDOW) : colour;
    Invalidate();
    return old;
}

// Character formats.

namespace {

// Fills all members but cbSize, which callers have checked already.
void FillRecord(CHARFORMAT& record, const RtfCharFormat& f, DWORD mask) {
    record.dwMask = mask;
    DWORD effects = 0;
    if (f.bold) effects |= CFE_BOLD;
    if (f.italic) effects |= CFE_ITALIC;
    if (f.underline) effects |= CFE_UNDERLINE;
    if (f.autoColor) effects |= CFE_AUTOCOLOR;
    record.dwEffects = effects;
    record.yHeight = f.heightTwips;
    record.yOffset = 0;
    record.crTextColor = f.autoColor ? 0 : f.color;
    record.bCharSet = 0;
    record.bPitchAndFamily = 0;
    // Clearing the whole array supplies the terminator, since CutFace leaves at least one byte
    // over.
    std::memset(record.szFaceName, 0, sizeof record.szFaceName);
    std::string face = CutFace(f.face);
    std::memcpy(record.szFaceName, face.data(), face.size());
}

// The format with the record's masked members put in.
RtfCharFormat Changed(RtfCharFormat f, const CHARFORMAT& record) {
    // An effect bit counts only if its mask bit is set: CFE_BOLD without CFM_BOLD changes nothing,
    // and CFM_BOLD without CFE_BOLD turns bold off.
    if (record.dwMask & CFM_BOLD) f.bold = (record.dwEffects & CFE_BOLD) != 0;
    if (record.dwMask & CFM_ITALIC) f.italic = (record.dwEffects & CFE_ITALIC) != 0;
    if (record.dwMask & CFM_UNDERLINE) f.underline = (record.dwEffects & CFE_UNDERLINE) != 0;
    if (record.dwMask & CFM_SIZE) f.heightTwips = std::clamp<int>(record.yHeight, kMinTwips, kMaxTwips);
    if (record.dwMask & CFM_FACE) {
        // The record's face ends at its terminator or its last byte, whichever comes first.
        size_t n = strnlen(record.szFaceName, sizeof record.szFaceName - 1);
        f.face = CutFace(ValidUtf8(std::string_view(record.szFaceName, n)));
    }
    if (record.dwMask & CFM_COLOR) {
        f.autoColor = (record.dwEffects & CFE_AUTOCOLOR) != 0;
        // An automatic colour is stored as 0, so that two automatic formats compare equal in
        // GetSelectionCharFormat. Otherwise just the three colour bytes are kept.
        f.color = f.autoColor ? 0 : (record.crTextColor & 0xFFFFFF);
    }
    return f;
}

}  // namespace

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& format) const {
    // The size tells which record the caller has; writing to one of another size would not match
    // its layout.
    if (format.cbSize != sizeof(CHARFORMAT)) return 0;
    GtkTextIter start, end;
    if (!gtk_text_buffer_get_selection_bounds(m_buffer, &start, &end)) {
        FillRecord(format, Resolved(m_insert), kHeldCharMask);
        return format.dwMask;
    }
    // The record shows the first selected character's format, and the mask says which members hold
    // for the whole selection. For bold "ab" followed by plain "cd", the effects say bold while
    // CFM_BOLD is cleared.
    RtfCharFormat first = FormatAt(start);
    DWORD mask = kHeldCharMask;
    GtkTextIter iter = start;
    // Formats change only where a tag starts or ends, so looking at those places covers the whole
    // range.
    while (gtk_text_iter_forward_to_tag_toggle(&iter, nullptr) && gtk_text_iter_compare(&iter, &end) < 0) {
        RtfCharFormat f = FormatAt(iter);
        if (f.bold != first.bold) mask &= ~CFM_BOLD;
        if (f.italic != first.italic) mask &= ~CFM_ITALIC;
        if (f.underline != first.underline) mask &= ~CFM_UNDERLINE;
        if (f.heightTwips != first.heightTwips) mask &= ~CFM_SIZE;
        if (f.face != first.face) mask &= ~CFM_FACE;
        if (f.autoColor != first.autoColor || f.color != first.color) mask &= ~CFM_COLOR;
    }
    FillRecord(format, Resolved(first), mask);
    return mask;
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& format) {
    if (format.cbSize != sizeof(CHARFORMAT)) return FALSE;
    GtkTextIter start, end;
    if (!gtk_text_buffer_get_selection_bounds(m_buffer, &start, &end)) {
        // With no selection there is no text to change, so this sets the typing format and sends
        // no notification.
        m_insert = Changed(m_insert, format);
        return TRUE;
    }
    ApplyCharFormat(start, end, format);
    gtk_text_buffer_get_selection_bounds(m_buffer, &start, &end);
    // The same choice OnCaretMoved makes for a selection; it is repeated here because retagging
    // does not set a mark.
    m_insert = FormatAt(start);
    OnChanged();
    return TRUE;
}

void CRichEditCtrl::ApplyCharFormat(const GtkTextIter& start, const GtkTextIter& end, const CHARFORMAT& change) {
    // Segment by segment, each keeps what the record does not name.
    std::vector<std::pair<int, RtfCharFormat>> segments;
    // The formats are gathered before any is applied, since applying tags shifts the toggles this
    // walk depends on. Positions are kept as offsets for the second pass.
    GtkTextIter iter = start;
    do {
        segments.emplace_back(gtk_text_iter_get_offset(&iter), Changed(FormatAt(iter), change));
    } while (gtk_text_iter_forward_to_tag_toggle(&iter, nullptr) && gtk_text_iter_compare(&iter, &end) < 0);
    int endOffset = gtk_text_iter_get_offset(&end);
    ++m_quiet;
    for (size_t k = 0; k < segments.size(); ++k) {
        GtkTextIter a, b;
        gtk_text_buffer_get_iter_at_offset(m_buffer, &a, segments[k].first);
        // Each segment runs to the start of the next. In a selection from 0 to 10 with bold from
        // 4, the segments are 0 to 4 and 4 to 10.
        gtk_text_buffer_get_iter_at_offset(m_buffer, &b, k + 1 < segments.size() ? segments[k + 1].first : endOffset);
        ApplyFormat(a, b, segments[k].second);
    }
    --m_quiet;
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& format) const {
    if (format.cbSize != sizeof(CHARFORMAT)) return 0;
    FillRecord(format, m_default, kHeldCharMask);
    return format.dwMask;
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& format) {
    if (format.cbSize != sizeof(CHARFORMAT)) return FALSE;
    // Text in the old default keeps its looks only if it held them by tags; it holds none.
    RtfCharFormat changed = Changed(m_default, format);
    if (changed.face.empty()) changed.face = m_default.face;
    // Just the face and the height are taken over, the two members that the view's style rule can
    // show.
    m_default.face = changed.face;
    m_default.heightTwips = changed.heightTwips;
    ApplyDefaultFont();
    return TRUE;
}

// Paragraph formats.

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& format) const {
    if (format.cbSize != sizeof(PARAFORMAT)) return 0;
    GtkTextIter start, end;
    gtk_text_buffer_get_selection_bounds(m_buffer, &start, &end);
    int first = gtk_text_iter_get_line(&start), last = gtk_text_iter_get_line(&end);
    RtfAlign align = AlignOfLine(first);
    DWORD mask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING;
    // Lines that differ clear the alignment bit; wAlignment then still tells the first line's.
    for (int line = first + 1; line <= last; ++line)
        if (AlignOfLine(line) != align) mask &= ~PFM_ALIGNMENT;
    // cbSize is the first member and is kept; all behind it becomes zero. Indents, tab stops and
    // numbering are thus reported as known and none.
    std::memset(reinterpret_cast<char*>(&format) + sizeof format.cbSize, 0, sizeof format - sizeof format.cbSize);
    format.dwMask = mask;
    format.wAlignment = align == RtfAlign::Center ? PFA_CENTER : align == RtfAlign::Right ? PFA_RIGHT : PFA_LEFT;
    return mask;
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& format) {
    if (format.cbSize != sizeof(PARAFORMAT)) return FALSE;
    // Only the alignment is held: numbering, indents and tab stops other than none are refused.
    if ((format.dwMask & PFM_NUMBERING) && format.wNumbering != 0) return FALSE;
    if ((format.dwMask & PFM_STARTINDENT) && format.dxStartIndent != 0) return FALSE;
    if ((format.dwMask & PFM_RIGHTINDENT) && format.dxRightIndent != 0) return FALSE;
    if ((format.dwMask & PFM_OFFSET) && format.dxOffset != 0) return FALSE;
    if ((format.dwMask & PFM_TABSTOPS) && format.cTabCount != 0) return FALSE;
    // Zero values for the members not held are accepted, and there is nothing to store for them.
    if (!(format.dwMask & PFM_ALIGNMENT)) return TRUE;
    RtfAlign align;
    switch (format.wAlignment) {
    case PFA_LEFT: align = RtfAlign::Left; break;
    case PFA_CENTER: align = RtfAlign::Center; break;
    case PFA_RIGHT: align = RtfAlign::Right; break;
    // Like the refusals above, this comes before any change, so a FALSE leaves the text as it was.
    default: return FALSE;
    }
    GtkTextIter start, end;
    gtk_text_buffer_get_selection_bounds(m_buffer, &start, &end);
    ++m_quiet;
    // Whole lines are aligned, including those the selection only touches.
    SetAlignOfLines(gtk_text_iter_get_line(&start), gtk_text_iter_get_line(&end), align);
    --m_quiet;
    OnChanged();
    return TRUE;
}

// The content as a document.

RtfDocument CRichEditCtrl::GetDocument() const {
    // Each buffer line becomes one paragraph without its line break, so empty text gives one empty
    // paragraph.
    RtfDocument doc;
    int lines = gtk_text_buffer_get_line_count(m_buffer);
    for (int line = 0; line < lines; ++line) {
        RtfParagraph paragraph;
        paragraph.align = AlignOfLine(line);
        GtkTextIter iter, lineEnd;
        gtk_text_buffer_get_iter_at_line(m_buffer, &iter, line);
        lineEnd = iter;
        // An iterator already at a line's end would be moved on to the end of the next line, and
        // an empty line would swallow its neighbour.
        if (!gtk_text_iter_ends_line(&lineEnd)) gtk_text_iter_forward_to_line_end(&lineEnd);
        while (gtk_text_iter_compare(&iter, &lineEnd) < 0) {
            GtkTextIter next = iter;
            // A run stops at the next tag change or at the end of the line, whichever comes first.
            if (!gtk_text_iter_forward_to_tag_toggle(&next, nullptr) || gtk_text_iter_compare(&next, &lineEnd) > 0)
                next = lineEnd;
            gchar* text = gtk_text_buffer_get_text(m_buffer, &iter, &next, TRUE);
            AppendRun(paragraph, Resolved(FormatAt(iter)), text);
            g_free(text);
            iter = next;
        }
        doc.paragraphs.push_back(std::move(paragraph));
    }
    return doc;
}

// Replaces the whole content. It runs muted, so the character limit is not applied and the parent
// hears of one change.
void CRichEditCtrl::SetDocument(const RtfDocument& document) {
    ++m_quiet;
    gtk_text_buffer_set_text(m_buffer, "", 0);
    GtkTextIter end;
    for (size_t p = 0; p < document.paragraphs.size(); ++p) {
        // Breaks go between paragraphs: three paragraphs need two. That is what lets the alignment
        // loop below use p as a line number.
        if (p > 0) {
            gtk_text_buffer_get_end_iter(m_buffer, &end);
            gtk_text_buffer_insert(m_buffer, &end, "\n", 1);
        }
        for (const RtfRun& run : document.paragraphs[p].runs) {
            std::string text;
            // Breaks inside a run belong to no paragraph of ours: they show as spaces.
            for (char c : ValidUtf8(run.text)) text += (c == '\n' || c == '\r') ? ' ' : c;
            gtk_text_buffer_get_end_iter(m_buffer, &end);
            // The insertion invalidates iterators, so the run's start is found again by its
            // offset.
            int offset = gtk_text_iter_get_offset(&end);
            gtk_text_buffer_insert(m_buffer, &end, text.data(), static_cast<gint>(text.size()));
            GtkTextIter start;
            gtk_text_buffer_get_iter_at_offset(m_buffer, &start, offset);
            ApplyFormat(start, end, Resolved(run.format));
        }
    }
    // Clears what the previous content left behind. Alignment waits until all text is in, because
    // a line's range includes its break and SetAlignOfLines treats the line that is last at that
    // moment specially.
    m_endAlign = RtfAlign::Left;
    for (size_t p = 0; p < document.paragraphs.size(); ++p)
        SetAlignOfLines(static_cast<int>(p), static_cast<int>(p), document.paragraphs[p].align);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(m_buffer, &start);
    gtk_text_buffer_place_cursor(m_buffer, &start);
    --m_quiet;
    // OnCaretMoved was muted, so the typing format is set by hand from the first character, or
    // from the default in empty text.
    m_insert = gtk_text_iter_is_end(&start) ? m_default : FormatAt(start);
    OnChanged();
}

// Streams.

long CRichEditCtrl::StreamOut(int format, EDITSTREAM& stream) {
    stream.dwError = 0;
    if (stream.pfnCallback == nullptr || !(format & (SF_RTF | SF_TEXT))) return 0;
    std::string data;
    // RTF wins when both format bits are set.
    if (format & SF_RTF) {
        data = WriteRtf(GetDocument(), m_default.face);
    } else {
        GtkTextIter a, b;
        gtk_text_buffer_get_bounds(m_buffer, &a, &b);
        gchar* text = gtk_text_buffer_get_text(m_buffer, &a, &b, TRUE);
        data = text;
        g_free(text);
    }
    size_t pos = 0;
    std::vector<BYTE> block(kStreamBlock);
    while (pos < data.size()) {
        // 10000 bytes go out as blocks of 4096, 4096 and 1808, if the callback takes each in full.
        LONG n = static_cast<LONG>(std::min<size_t>(kStreamBlock, data.size() - pos));
        // The callback gets a copy, so that it cannot change what is still to come.
        std::memcpy(block.data(), data.data() + pos, static_cast<size_t>(n));
        LONG taken = 0;
        DWORD error = stream.pfnCallback(stream.dwCookie, block.data(), n, &taken);
        if (error != 0) {
            stream.dwError = error;
            break;
        }
        if (taken <= 0) break;  // the reader takes no more
        // A callback may take less than offered, and the rest is offered again; the cap stops it
        // from claiming more than it was given. The return value is the number of bytes taken.
        pos += static_cast<size_t>(std::min(taken, n));
    }
    return static_cast<long>(pos);
}

long CRichEditCtrl::StreamIn(int format, EDITSTREAM& stream) {
    stream.dwError = 0;
    if (stream.pfnCallback == nullptr || !(format & (SF_RTF | SF_TEXT))) return 0;
    // The stream is collected in full before the content is touched, which is what makes a failure
    // harmless to the present text.
    std::string data;
    std::vector<BYTE> block(kStreamBlock);
    for (;;) {
        LONG given = 0;
        DWORD error = stream.pfnCallback(stream.dwCookie, block.data(), kStreamBlock, &given);
        if (error != 0) {
            // A failed stream changes nothing.
            stream.dwError = error;
            return 0;
        }
        if (given <= 0) break;
        // A count larger than the block must not lead to reading past it.
        size_t n = static_cast<size_t>(std::min(given, kStreamBlock));
        if (data.size() + n > kMaxStreamBytes) {
            stream.dwError = static_cast<DWORD>(-1);
            return 0;
        }
        data.append(reinterpret_cast<const char*>(block.data()), n);
    }
    // Data asked for as RTF that does not look like it is taken as plain text.
    if ((format & SF_RTF) && LooksLikeRtf(data)) {
        SetDocument(ReadRtf(data));
    } else {
        RtfDocument doc;
        // Start with one paragraph, so that an empty stream still gives a document with a line in
        // it.
        doc.paragraphs.emplace_back();
        std::string valid = ValidUtf8(data);
        std::string text;
        auto flush = [&] {
            AppendRun(doc.paragraphs.back(), m_default, text);
            text.clear();
        };
        for (size_t i = 0; i < valid.size(); ++i) {
            char c = valid[i];
            if (c == '\r' || c == '\n') {
                // A carriage return and line feed pair is one break: "a\r\nb\rc" gives three
                // paragraphs.
                if (c == '\r' && i + 1 < valid.size() && valid[i + 1] == '\n') ++i;
                flush();
                doc.paragraphs.emplace_back();
            } else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') {
                text += c;
            }
        }
        flush();
        SetDocument(doc);
    }
    // The number of characters the control now holds, not the number of bytes read.
    return GetTextLength();
}

LRESULT CRichEditCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT: {
        // The view in source points into this copy, which lives until StreamIn returns.
        std::string text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        struct Source {
            std::string_view rest;
        } source{text};
        EDITSTREAM stream;
        stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
        // The lambda captures nothing, as a callback pointer requires; its state travels in the
        // cookie. Once rest is empty it reports 0 bytes, which ends the reading loop in StreamIn.
        stream.pfnCallback = [](DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) -> DWORD {
            auto* s = reinterpret_cast<Source*>(cookie);
            size_t n = std::min(static_cast<size_t>(cb), s->rest.size());
            std::memcpy(buffer, s->rest.data(), n);
            s->rest.remove_prefix(n);
            *pcb = static_cast<LONG>(n);
            return 0;
        };
        StreamIn(SF_TEXT, stream);
        return TRUE;
    }
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT: return CWnd::DefWindowProc(message, wParam, lParam);
    case EM_GETSEL: {
        long start = 0, end = 0;
        GetSel(start, end);
        if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // The return value has 16 bits for each end, so 70000 shows as 65535; the pointers above
        // receive the full numbers.
        return MAKELPARAM(static_cast<int>(std::min(start, 0xFFFFL)), static_cast<int>(std::min(end, 0xFFFFL)));
    }
    // The cast through a signed type turns a wParam of -1 back into -1, which SetSel reads as
    // dropping the selection.
    case EM_SETSEL: SetSel(static_cast<long>(static_cast<intptr_t>(wParam)), static_cast<long>(lParam)); return 0;
    case EM_EXGETSEL:
        if (lParam != 0) GetSel(*reinterpret_cast<CHARRANGE*>(lParam));
        return 0;
    case EM_EXSETSEL:
        if (lParam != 0) SetSel(*reinterpret_cast<CHARRANGE*>(lParam));
        return 0;
    case EM_REPLACESEL: ReplaceSel(reinterpret_cast<const char*>(lParam), static_cast<BOOL>(wParam)); return 0;
    case EM_LIMITTEXT: LimitText(static_cast<long>(wParam)); return 0;
    case EM_EXLIMITTEXT: LimitText(static_cast<long>(lParam)); return 0;
    case EM_GETSELTEXT: {
        std::string text = GetSelText();
        // The message carries no buffer size: the caller must have room for the selection and its
        // terminating zero.
        if (lParam != 0) std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }
    case EM_GETCHARFORMAT: {
        if (lParam == 0) return 0;
        auto& format = *reinterpret_cast<CHARFORMAT*>(lParam);
        return static_cast<LRESULT>(wParam == SCF_DEFAULT ? GetDefaultCharFormat(format)
                                                          : GetSelectionCharFormat(format));
    }
    case EM_SETCHARFORMAT: {
        if (lParam == 0) return FALSE;
        auto& format = *reinterpret_cast<CHARFORMAT*>(lParam);
        if (wParam & SCF_ALL) {
            long start = 0, end = 0;
            GetSel(start, end);
            // Selects all, formats that and restores the range, with the caret at its later end.
            // In empty text nothing gets selected, so this sets the typing format, which
            // OnCaretMoved then leaves alone.
            SetSel(0, -1);
            BOOL ok = SetSelectionCharFormat(format);
            SetSel(start, end);
            return ok;
        }
        if (wParam & SCF_SELECTION) return SetSelectionCharFormat(format);
        // With neither bit set the record changes the default format.
        return SetDefaultCharFormat(format);
    }
    case EM_GETPARAFORMAT:
        return lParam != 0 ? static_cast<LRESULT>(GetParaFormat(*reinterpret_cast<PARAFORMAT*>(lParam))) : 0;
    case EM_SETPARAFORMAT: return lParam != 0 ? SetParaFormat(*reinterpret_cast<PARAFORMAT*>(lParam)) : FALSE;
    case EM_GETEVENTMASK: return static_cast<LRESULT>(m_eventMask);
    case EM_SETEVENTMASK: return static_cast<LRESULT>(SetEventMask(static_cast<DWORD>(lParam)));
    case EM_SETBKGNDCOLOR:
        return static_cast<LRESULT>(SetBackgroundColor(static_cast<BOOL>(wParam), static_cast<COLORREF>(lParam)));
    case EM_STREAMIN:
    case EM_STREAMOUT: {
        if (lParam == 0) return 0;
        auto& stream = *reinterpret_cast<EDITSTREAM*>(lParam);
        return message == EM_STREAMIN ? StreamIn(static_cast<int>(wParam), stream)
                                      : StreamOut(static_cast<int>(wParam), stream);
    }
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

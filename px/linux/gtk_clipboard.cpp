// The clipboard over GtkClipboard, and pastes over a connection of their own to the X server.
//
// Copying hands the text (UTF8_STRING) and the private item (a target of its own name) to
// GtkClipboard, which serves them from the loop. Pasting never runs a loop of GLib's: GTK's wait
// functions would run work items, timers and input in the middle of a paste. Instead a paste
// asks the X server for the selection on a private connection and waits on that connection's
// socket alone, for a bounded time. While this process owns the clipboard, its copy is read
// directly, since its own owner is served only by the loop that is not running.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "core/log.h"
#include "px/clipboard.h"
#include "px/event.h"
#include "px/linux/gtk_backend.h"

namespace {

using steady = std::chrono::steady_clock;

// Selection data larger than this is refused rather than held.
constexpr size_t max_selection_bytes = size_t(256) << 20;

struct clipboard_copy {
    bool owned = false;
    std::string text;    // empty: no text target
    std::string format;  // the private target's name; empty: none
    std::string block;   // count and bytes
};

clipboard_copy& own_copy() {
    static clipboard_copy c;
    return c;
}

// What this process holds on the primary selection: a kind-1 copy's text, or an owner asked for
// its text on request.
struct primary_state {
    bool owned = false;
    px_selection_callback* owner = nullptr;
    std::string text;
};

primary_state& own_primary() {
    static primary_state p;
    return p;
}

enum : guint { target_text = 0, target_private = 1 };

void get_clipboard(GtkClipboard*, GtkSelectionData* data, guint info, gpointer) {
    const clipboard_copy& c = own_copy();
    if (info == target_text)
        gtk_selection_data_set(data, gdk_atom_intern_static_string("UTF8_STRING"), 8,
                               reinterpret_cast<const guchar*>(c.text.data()), gint(c.text.size()));
    else if (info == target_private)
        gtk_selection_data_set(data, gdk_atom_intern(c.format.c_str(), FALSE), 8,
                               reinterpret_cast<const guchar*>(c.block.data()), gint(c.block.size()));
}

void clear_clipboard(GtkClipboard*, gpointer) { own_copy() = {}; }

GtkClipboard* gtk_clipboard_of(GdkAtom selection) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    return gtk_clipboard_get_for_display(display, selection);
}

// True when one of this process's windows owns the selection at the server now.
bool owned_here(GdkAtom selection) {
    GdkDisplay* display = gdk_display_get_default();
    return display && gdk_selection_owner_get_for_display(display, selection) != nullptr;
}

std::string latin1_to_utf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (char ch : in) {
        auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += char(b);
        } else {
            out += char(0xC0 | (b >> 6));
            out += char(0x80 | (b & 0x3F));
        }
    }
    return out;
}

// Up to the first terminator, as the text formats are read.
std::string_view up_to_terminator(std::string_view s) { return s.substr(0, s.find('\0')); }

// The private item's bytes: the count is the owner's word, so it is kept within the block.
std::string private_item_bytes(std::string_view block) {
    if (block.size() < 4) return {};
    uint32_t n = uint32_t(uint8_t(block[0])) | uint32_t(uint8_t(block[1])) << 8 | uint32_t(uint8_t(block[2])) << 16 |
                 uint32_t(uint8_t(block[3])) << 24;
    return std::string(block.substr(4, std::min<size_t>(n, block.size() - 4)));
}

void log_clipboard_contents(const std::vector<std::string>& formats) {
    std::string list;
    for (const std::string& f : formats) {
        if (!list.empty()) list += ", ";
        list += f.substr(0, 255);
    }
    LOG << "Unable to extract text from the clipboard, available formats: " << list;
}

// Requests of the selection protocol itself, not formats of data.
bool is_protocol_target(const std::string& name) {
    return name == "TARGETS" || name == "TIMESTAMP" || name == "MULTIPLE" || name == "SAVE_TARGETS";
}

// One paste's private connection: a hidden window to receive the conversions, and the deadline
// every wait of the paste shares.
class selection_reader {
public:
    explicit selection_reader(steady::time_point deadline) : deadline_(deadline) {
        GdkDisplay* display = gdk_display_get_default();
        if (!display || !GDK_IS_X11_DISPLAY(display)) return;
        dpy_ = XOpenDisplay(gdk_display_get_name(display));
        if (!dpy_) return;
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        window_ = XCreateWindow(dpy_, DefaultRootWindow(dpy_), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                CopyFromParent, CWEventMask, &attributes);
        property_ = XInternAtom(dpy_, "PX_SELECTION", False);
        incr_ = XInternAtom(dpy_, "INCR", False);
    }
    ~selection_reader() {
        if (!dpy_) return;
        XDestroyWindow(dpy_, window_);
        XCloseDisplay(dpy_);
    }
    selection_reader(const selection_reader&) = delete;
    selection_reader& operator=(const selection_reader&) = delete;

    bool connected() const { return dpy_ != nullptr; }
    Atom atom(const char* name) { return XInternAtom(dpy_, name, False); }
    std::string atom_name(Atom a) {
        char* n = XGetAtomName(dpy_, a);
        std::string out = n ? n : "";
        if (n) XFree(n);
        return out;
    }
    bool has_owner(Atom selection) { return XGetSelectionOwner(dpy_, selection) != None; }

    enum result { converted, refused, timed_out };

    // Converts the selection to the target; the bytes (atoms for TARGETS) land in out.
    result convert(Atom selection, Atom target, std::string* out, Atom* type = nullptr) {
        out->clear();
        XDeleteProperty(dpy_, window_, property_);
        XConvertSelection(dpy_, selection, target, property_, window_, CurrentTime);
        XFlush(dpy_);
        XEvent e;
        if (!wait_for(&e, [&](const XEvent& ev) {
                return ev.type == SelectionNotify && ev.xselection.requestor == window_ &&
                       ev.xselection.selection == selection;
            }))
            return timed_out;
        if (e.xselection.property == None) return refused;
        Atom got = None;
        if (!read_property(out, &got)) return refused;
        if (got == incr_) {
            // Incremental transfer: each chunk is put after we delete the last; an empty one ends it.
            out->clear();
            for (;;) {
                if (!wait_for(&e, [&](const XEvent& ev) {
                        return ev.type == PropertyNotify && ev.xproperty.window == window_ &&
                               ev.xproperty.atom == property_ && ev.xproperty.state == PropertyNewValue;
                    }))
                    return timed_out;
                std::string chunk;
                if (!read_property(&chunk, &got)) return refused;
                if (chunk.empty()) break;
                if (out->size() + chunk.size() > max_selection_bytes) {
                    LOG << "Clipboard data larger than " << max_selection_bytes << " bytes is not read";
                    return refused;
                }
                out->append(chunk);
            }
        }
        if (type) *type = got;
        return converted;
    }

private:
    template <class F>
    bool wait_for(XEvent* e, F matches) {
        for (;;) {
            while (XPending(dpy_)) {
                XNextEvent(dpy_, e);
                if (matches(*e)) return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - steady::now()).count();
            if (left <= 0) return false;
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, int(left));
        }
    }

    // Reads and deletes the property; false when it is missing or too large.
    bool read_property(std::string* out, Atom* type) {
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // The length is in 32-bit units.
        if (XGetWindowProperty(dpy_, window_, property_, 0, long(max_selection_bytes / 4), True, AnyPropertyType, type,
                               &format, &items, &after, &data) != Success)
            return false;
        bool ok = *type != None && after == 0;
        if (!ok && after) LOG << "Clipboard data larger than " << max_selection_bytes << " bytes is not read";
        if (ok && data) {
            // Xlib hands 32-bit items as longs.
            size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
            out->assign(reinterpret_cast<const char*>(data), items * unit);
        }
        if (data) XFree(data);
        return ok;
    }

    steady::time_point deadline_;
    Display* dpy_ = nullptr;
    Window window_ = None;
    Atom property_ = None, incr_ = None;
};

// What a paste found: false when the clipboard could not be read in time.
bool read_selection(const char* selection_name, std::string* text, const char* private_format,
                    std::string* private_bytes) {
    selection_reader reader(steady::now() + std::chrono::milliseconds(px_clipboard_wait_ms));
    if (!reader.connected()) return false;
    Atom selection = reader.atom(selection_name);
    std::vector<std::string> targets;
    if (reader.has_owner(selection)) {
        std::string atoms;
        Atom type = None;
        auto r = reader.convert(selection, reader.atom("TARGETS"), &atoms, &type);
        if (r == selection_reader::timed_out) return false;
        if (r == selection_reader::converted && type == XA_ATOM)
            for (size_t i = 0; i + sizeof(long) <= atoms.size(); i += sizeof(long)) {
                long a = 0;
                std::memcpy(&a, atoms.data() + i, sizeof a);
                std::string name = reader.atom_name(Atom(a));
                if (!name.empty() && !is_protocol_target(name)) targets.push_back(name);
            }
    }
    auto offered = [&](const char* name) { return std::find(targets.begin(), targets.end(), name) != targets.end(); };
    if (text) {
        std::string bytes;
        const char* target = offered("UTF8_STRING") ? "UTF8_STRING" : offered("STRING") ? "STRING" : nullptr;
        auto r = target ? reader.convert(selection, reader.atom(target), &bytes) : selection_reader::refused;
        if (r == selection_reader::timed_out) return false;
        if (r == selection_reader::converted)
            *text = std::strcmp(target, "STRING") == 0 ? latin1_to_utf8(up_to_terminator(bytes))
                                                       : std::string(up_to_terminator(bytes));
        else log_clipboard_contents(targets);
    }
    if (private_format && *private_format && private_bytes && offered(private_format)) {
        std::string block;
        auto r = reader.convert(selection, reader.atom(private_format), &block);
        if (r == selection_reader::timed_out) return false;
        if (r == selection_reader::converted) *private_bytes = private_item_bytes(block);
        else LOG << "Unable to lock extra data to clipboard";
    }
    return true;
}

std::string primary_text_now() {
    const primary_state& p = own_primary();
    if (!p.owner) return p.text;
    std::string text;
    p.owner->primary_text(&text);
    return text;
}

void get_primary(GtkClipboard*, GtkSelectionData* data, guint, gpointer) {
    std::string text = primary_text_now();
    gtk_selection_data_set_text(data, text.data(), gint(text.size()));
}
void clear_primary(GtkClipboard*, gpointer) {
    px_selection_callback* owner = own_primary().owner;
    own_primary() = {};
    if (owner) owner->release();
}

// Every text target GTK knows, for programs that ask the primary selection for older ones.
bool set_primary() {
    GtkClipboard* clipboard = gtk_clipboard_of(GDK_SELECTION_PRIMARY);
    if (!clipboard) return false;
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    gint n = 0;
    GtkTargetEntry* entries = gtk_target_table_new_from_list(list, &n);
    bool ok = gtk_clipboard_set_with_data(clipboard, entries, guint(n), get_primary, clear_primary, nullptr);
    gtk_target_table_free(entries, n);
    gtk_target_list_unref(list);
    return ok;
}

}  // namespace

void px_gtk_copy_to_clipboard(int32_t kind, std::string_view text, const char* private_format,
                              std::string_view private_bytes) {
    if (kind == px_clipboard_selection) {
        // Filled after the call: taking the selection again first clears what this process held.
        if (!set_primary()) return;
        own_primary().owned = true;
        own_primary().text = text;
        return;
    }
    GtkClipboard* clipboard = gtk_clipboard_of(GDK_SELECTION_CLIPBOARD);
    if (!clipboard) return;  // no display: there is no clipboard to open
    bool with_private = private_format && *private_format && !private_bytes.empty();
    if (with_private && private_bytes.size() > max_selection_bytes) {
        LOG << "Unable to copy extra data to clipboard";
        with_private = false;
    }
    std::vector<GtkTargetEntry> targets;
    if (!text.empty()) targets.push_back({const_cast<gchar*>("UTF8_STRING"), 0, target_text});
    if (with_private) targets.push_back({const_cast<gchar*>(private_format), 0, target_private});
    if (targets.empty()) {
        // Nothing to offer: the clipboard is emptied, whoever held it, rather than left as it was.
        gtk_clipboard_clear(clipboard);
        own_copy() = {};
        gdk_selection_owner_set_for_display(gdk_display_get_default(), nullptr, GDK_SELECTION_CLIPBOARD,
                                            GDK_CURRENT_TIME, FALSE);
        return;
    }
    if (!gtk_clipboard_set_with_data(clipboard, targets.data(), guint(targets.size()), get_clipboard, clear_clipboard,
                                     nullptr)) {
        LOG << "Unable to copy to clipboard";
        return;
    }
    // Filled after the call: taking the clipboard again first clears the copy held before.
    clipboard_copy& c = own_copy();
    c.owned = true;
    c.text = text;
    if (with_private) {
        c.format = private_format;
        uint32_t n = uint32_t(private_bytes.size());
        char count[4] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
        c.block.assign(count, 4);
        c.block.append(private_bytes);
    }
}

bool px_gtk_copy_from_clipboard(int32_t kind, std::string* text, const char* private_format,
                                std::string* private_bytes) {
    if (kind == px_clipboard_selection && own_primary().owned && owned_here(GDK_SELECTION_PRIMARY)) {
        if (text) *text = up_to_terminator(primary_text_now());
        return true;
    }
    const clipboard_copy& c = own_copy();
    if (kind == px_clipboard_system && c.owned && owned_here(GDK_SELECTION_CLIPBOARD)) {
        if (text) {
            if (!c.text.empty()) *text = up_to_terminator(c.text);
            else
                log_clipboard_contents(c.format.empty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{c.format});
        }
        if (private_format && private_bytes && c.format == private_format) *private_bytes = private_item_bytes(c.block);
        return true;
    }
    return read_selection(kind == px_clipboard_system ? "CLIPBOARD" : "PRIMARY", text,
                          kind == px_clipboard_system ? private_format : nullptr, private_bytes);
}

void px_gtk_set_primary_selection(px_selection_callback* callback) {
    callback->add_ref();
    if (!set_primary()) {
        callback->release();
        return;
    }
    own_primary().owned = true;
    own_primary().owner = callback;
}

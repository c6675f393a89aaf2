// Menus over GTK: a GtkMenuBar above the drawing area and GtkMenus for pop-ups, built from menu
// descriptions. Every menu asks the delegate for its items' state as it opens ("show"), hiding
// items with gtk_widget_hide so that they come back in place at the next update. Top-level
// captions of the bar are underlined, not GTK mnemonics: Alt with a letter goes to the handler
// first and opens the menu only when nothing took it.
#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "core/ui_post.h"
#include "px/backend.h"
#include "px/linux/gtk_backend.h"
#include "px/menu.h"

namespace {

// What the menus of one bar or one pop-up share.
struct menu_context {
    px_window* window = nullptr;
    bool popup = false;
    px_menu_delegate* delegate = nullptr;  // a pop-up's; the bar asks px_get_menu_delegate
    const px_menu_item* chosen = nullptr;
    bool closed = false;
    bool area_gone = false;
    guint end_source = 0;  // the pending end of a pop-up's loop
    GMainLoop* loop = nullptr;

    px_menu_delegate* current_delegate() const { return popup ? delegate : px_get_menu_delegate(); }
};

struct bar_data {
    GtkWidget* bar = nullptr;
    std::unique_ptr<menu_context> context;
    guint fill_source = 0;  // the pending fill of the bar's menus

    ~bar_data() {
        if (fill_source) g_source_remove(fill_source);
    }
};

const char* const bar_key = "px-menu-bar";
const char* const item_key = "px-menu-item";          // on a menu or an item: its description
const char* const label_key = "px-menu-label";        // on an item: its caption label
const char* const chords_key = "px-menu-chords";      // on an item: its chord label
const char* const unfilled_key = "px-menu-unfilled";  // on a bar's menu: its entries are still to make

// How long after the bar is made its menus get their entries, past the window's first frames.
constexpr guint fill_delay_ms = 400;

std::function<void(px_window*, GtkMenu*)>& popup_hook() {
    static std::function<void(px_window*, GtkMenu*)> hook;
    return hook;
}

bool live(px_window* w) {
    const auto& list = px_windows();
    return w && !w->destroying && std::find(list.begin(), list.end(), w) != list.end();
}

bar_data* bar_of(px_window* w) {
    return static_cast<bar_data*>(g_object_get_data(G_OBJECT(px_window_handle(w)), bar_key));
}

void on_activate(GtkMenuItem* widget, gpointer data) {
    auto* context = static_cast<menu_context*>(data);
    auto* item = static_cast<const px_menu_item*>(g_object_get_data(G_OBJECT(widget), item_key));
    if (!item || !*item->command) return;
    if (context->popup) {
        context->chosen = item;
        return;
    }
    // The bar may be rebuilt by the command: run it after the signal, with its own copy.
    px_window* w = context->window;
    std::string command = item->command;
    px_post_function(
        [w, command] {
            px_menu_delegate* delegate = px_get_menu_delegate();
            if (delegate && live(w)) delegate->run(command.c_str(), w);
        },
        0);
}

void update_menu(GtkWidget* menu, menu_context* context) {
    auto* description = static_cast<const px_menu_item*>(g_object_get_data(G_OBJECT(menu), item_key));
    if (!description) return;
    std::vector<px_menu_entry_state> states =
        px_menu_entry_states(*description, context->window, context->current_delegate(), '_');
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    size_t i = 0;
    for (GList* c = children; c && i < states.size(); c = c->next, ++i) {
        GtkWidget* widget = GTK_WIDGET(c->data);
        const px_menu_entry_state& s = states[i];
        if (!s.shown) {
            gtk_widget_hide(widget);
            continue;
        }
        gtk_widget_show(widget);
        if (s.separator) continue;
        if (auto* label = static_cast<GtkLabel*>(g_object_get_data(G_OBJECT(widget), label_key)))
            gtk_label_set_text_with_mnemonic(label, s.caption.c_str());
        if (auto* chords = static_cast<GtkLabel*>(g_object_get_data(G_OBJECT(widget), chords_key))) {
            gtk_label_set_text(chords, s.chords.c_str());
            gtk_widget_set_visible(GTK_WIDGET(chords), !s.chords.empty());
        }
        gtk_widget_set_sensitive(widget, s.enabled);
        if (GTK_IS_CHECK_MENU_ITEM(widget)) {
            g_signal_handlers_block_matched(widget, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, (gpointer)on_activate, nullptr);
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), s.checked);
            g_signal_handlers_unblock_matched(widget, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr, (gpointer)on_activate,
                                              nullptr);
        }
    }
    g_list_free(children);
}

void fill_if_unfilled(GtkWidget* menu, menu_context* context);

void on_menu_show(GtkWidget* menu, gpointer data) {
    auto* context = static_cast<menu_context*>(data);
    fill_if_unfilled(menu, context);
    update_menu(menu, context);
}

// An item's child: the caption, and the chords' text at the far end.
GtkWidget* item_child(GtkWidget* item, const px_menu_item& description) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 24);
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_text_with_mnemonic(GTK_LABEL(label),
                                     expand_mnemonic(description.caption, description.mnemonic, '_').c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    GtkWidget* chords = gtk_label_new(nullptr);
    gtk_style_context_add_class(gtk_widget_get_style_context(chords), "accelerator");
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_box_pack_end(GTK_BOX(box), chords, FALSE, FALSE, 0);
    gtk_widget_show(box);
    gtk_widget_show(label);
    gtk_widget_set_no_show_all(chords, TRUE);
    g_object_set_data(G_OBJECT(item), label_key, label);
    g_object_set_data(G_OBJECT(item), chords_key, chords);
    return box;
}

void fill_menu(GtkMenuShell* shell, const px_menu_item& description, menu_context* context, bool later);

// A menu of the bar gets its entries when it first opens or when the bar fills its menus after the
// window's first frames, whichever comes first: the whole tree costs several milliseconds at
// start-up. A pop-up is filled at once.
GtkWidget* submenu_for(const px_menu_item& description, menu_context* context, bool later = false) {
    GtkWidget* menu = gtk_menu_new();
    px_gtk_use_default_visual(gtk_widget_get_toplevel(menu));
    g_object_set_data(G_OBJECT(menu), item_key, const_cast<px_menu_item*>(&description));
    if (later) g_object_set_data(G_OBJECT(menu), unfilled_key, GINT_TO_POINTER(1));
    else fill_menu(GTK_MENU_SHELL(menu), description, context, false);
    g_signal_connect(menu, "show", G_CALLBACK(on_menu_show), context);
    return menu;
}

// Fills a bar's menu that has not had its entries yet; its own submenus stay unfilled.
void fill_if_unfilled(GtkWidget* menu, menu_context* context) {
    if (!g_object_get_data(G_OBJECT(menu), unfilled_key)) return;
    g_object_set_data(G_OBJECT(menu), unfilled_key, nullptr);
    auto* description = static_cast<const px_menu_item*>(g_object_get_data(G_OBJECT(menu), item_key));
    if (description) fill_menu(GTK_MENU_SHELL(menu), *description, context, true);
}

// Fills every menu under the shell, level by level.
void fill_all(GtkWidget* shell, menu_context* context) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* c = children; c; c = c->next) {
        if (!GTK_IS_MENU_ITEM(c->data)) continue;
        if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(c->data))) {
            fill_if_unfilled(sub, context);
            fill_all(sub, context);
        }
    }
    g_list_free(children);
}

void fill_menu(GtkMenuShell* shell, const px_menu_item& description, menu_context* context, bool later) {
    for (const px_menu_item& child : description.children) {
        GtkWidget* item = nullptr;
        if (child.children.empty() && std::string_view(child.caption) == "-") {
            item = gtk_separator_menu_item_new();
        } else {
            item = child.checkbox && child.children.empty() ? gtk_check_menu_item_new() : gtk_menu_item_new();
            gtk_container_add(GTK_CONTAINER(item), item_child(item, child));
            g_object_set_data(G_OBJECT(item), item_key, const_cast<px_menu_item*>(&child));
            if (child.children.empty()) g_signal_connect(item, "activate", G_CALLBACK(on_activate), context);
            else gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu_for(child, context, later));
        }
        gtk_widget_show(item);
        gtk_menu_shell_append(shell, item);
    }
}

// A top-level caption of the bar: the mnemonic underlined, without registering a GTK mnemonic.
GtkWidget* bar_item(const px_menu_item& description) {
    std::string marked = expand_mnemonic(description.caption, description.mnemonic, '\x01');
    std::string markup;
    for (size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] == '\x01' && i + 1 < marked.size() && marked[i + 1] == '\x01') {
            ++i;
            markup += '\x01';
        } else if (marked[i] == '\x01') {
            size_t n = 1;
            while (i + 1 + n < marked.size() && (uint8_t(marked[i + 1 + n]) & 0xC0) == 0x80) ++n;
            char* letter = g_markup_escape_text(marked.c_str() + i + 1, gssize(n));
            markup += std::string("<u>") + letter + "</u>";
            g_free(letter);
            i += n;
        } else {
            char* text = g_markup_escape_text(&marked[i], 1);
            markup += text;
            g_free(text);
        }
    }
    GtkWidget* item = gtk_menu_item_new();
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_markup(GTK_LABEL(label), markup.c_str());
    gtk_widget_show(label);
    gtk_container_add(GTK_CONTAINER(item), label);
    return item;
}

void free_bar(gpointer data) {
    auto* b = static_cast<bar_data*>(data);
    delete b;
}

void on_bar_deactivate(GtkMenuShell*, gpointer data) {
    auto* w = static_cast<px_window*>(data);
    // After the item's activation, which follows the deactivation.
    px_post_function(
        [w] {
            if (live(w)) px_menu_loop_ended(w);
        },
        0);
}

GtkWidget* bar_item_with_letter(px_window* w, uint32_t letter) {
    bar_data* b = bar_of(w);
    if (!b || !b->bar) return nullptr;
    const px_menu_item& root = px_menu_bar();
    GList* children = gtk_container_get_children(GTK_CONTAINER(b->bar));
    GtkWidget* found = nullptr;
    size_t i = 0;
    for (GList* c = children; c && i < root.children.size(); c = c->next, ++i) {
        const char* m = root.children[i].mnemonic;
        if (!m || !*m || g_utf8_strlen(m, -1) != 1) continue;
        if (g_unichar_tolower(g_utf8_get_char(m)) == letter && gtk_widget_get_visible(GTK_WIDGET(c->data))) {
            found = GTK_WIDGET(c->data);
            break;
        }
    }
    g_list_free(children);
    return found;
}

bool is_alt(guint keyval) {
    return keyval == GDK_KEY_Alt_L || keyval == GDK_KEY_Alt_R || keyval == GDK_KEY_Meta_L || keyval == GDK_KEY_Meta_R;
}

}  // namespace

void px_gtk_set_popup_menu_hook(std::function<void(px_window*, GtkMenu*)> hook) { popup_hook() = std::move(hook); }

GtkMenuBar* px_gtk_menu_bar(px_window* w) {
    bar_data* b = bar_of(w);
    return b && b->bar ? GTK_MENU_BAR(b->bar) : nullptr;
}

bool px_gtk_menu_bar_open(px_window* w) {
    bar_data* b = bar_of(w);
    return b && b->bar && gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(b->bar)) != nullptr;
}

void px_gtk_set_menu_bar(px_window* w, const px_menu_item* description) {
    GObject* window = G_OBJECT(px_window_handle(w));
    bar_data* b = bar_of(w);
    if (b && b->bar) {
        gtk_widget_destroy(b->bar);
        b->bar = nullptr;
    }
    if (!description) {
        px_gtk_keep_drawing_area_size(w);
        return;
    }
    if (!b) {
        b = new bar_data;
        b->context = std::make_unique<menu_context>();
        b->context->window = w;
        g_object_set_data_full(window, bar_key, b, free_bar);
    }
    b->bar = gtk_menu_bar_new();
    for (const px_menu_item& entry : description->children) {
        GtkWidget* item = bar_item(entry);
        if (!entry.children.empty())
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu_for(entry, b->context.get(), true));
        gtk_widget_show(item);
        gtk_menu_shell_append(GTK_MENU_SHELL(b->bar), item);
    }
    g_signal_connect(b->bar, "deactivate", G_CALLBACK(on_bar_deactivate), w);
    if (!b->fill_source)
        b->fill_source = g_timeout_add_full(
            G_PRIORITY_LOW, fill_delay_ms,
            +[](gpointer data) -> gboolean {
                auto* b = static_cast<bar_data*>(data);
                b->fill_source = 0;
                if (b->bar) fill_all(b->bar, b->context.get());
                return G_SOURCE_REMOVE;
            },
            b, nullptr);
    GtkBox* box = px_gtk_content_box(w);
    gtk_box_pack_start(box, b->bar, FALSE, FALSE, 0);
    gtk_widget_show(b->bar);
    px_gtk_keep_drawing_area_size(w);
}

const px_menu_item* px_gtk_track_popup_menu(px_window* w, double x, double y, const px_menu_item& description,
                                            px_menu_delegate* delegate) {
    menu_context context;
    context.window = w;
    context.popup = true;
    context.delegate = delegate;
    GtkWidget* menu = submenu_for(description, &context);
    g_object_ref_sink(menu);
    GtkWidget* area = px_gtk_drawing_area(w);
    gtk_menu_attach_to_widget(GTK_MENU(menu), area, nullptr);
    context.loop = g_main_loop_new(nullptr, FALSE);
    auto on_deactivate = +[](GtkMenuShell*, gpointer data) {
        auto* c = static_cast<menu_context*>(data);
        // The chosen item's activation follows the deactivation; end the loop after both.
        if (c->end_source) return;
        c->end_source = g_idle_add_full(
            G_PRIORITY_HIGH_IDLE,
            +[](gpointer d) -> gboolean {
                auto* c = static_cast<menu_context*>(d);
                c->end_source = 0;
                c->closed = true;
                g_main_loop_quit(c->loop);
                return G_SOURCE_REMOVE;
            },
            c, nullptr);
    };
    g_signal_connect(menu, "deactivate", G_CALLBACK(on_deactivate), &context);
    // A window destroyed under its pop-up ends the loop too.
    auto on_area_destroyed = +[](GtkWidget*, gpointer data) {
        auto* c = static_cast<menu_context*>(data);
        c->closed = c->area_gone = true;
        c->chosen = nullptr;
        g_main_loop_quit(c->loop);
    };
    gulong destroyed = g_signal_connect(area, "destroy", G_CALLBACK(on_area_destroyed), &context);
    GdkRectangle at{int(x), int(y), 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(area), &at, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, nullptr);
    if (gtk_widget_get_visible(menu)) {
        if (popup_hook()) popup_hook()(w, GTK_MENU(menu));
        while (!context.closed) g_main_loop_run(context.loop);
    }
    g_signal_handlers_disconnect_by_data(menu, &context);
    if (!context.area_gone) g_signal_handler_disconnect(area, destroyed);
    if (context.end_source) g_source_remove(context.end_source);
    if (gtk_menu_get_attach_widget(GTK_MENU(menu))) gtk_menu_detach(GTK_MENU(menu));
    gtk_widget_destroy(menu);
    g_object_unref(menu);
    g_main_loop_unref(context.loop);
    return context.chosen;
}

void px_gtk_menu_key_before(px_window* w, GdkEventKey* e, int32_t key_code, int32_t modifiers) {
    bool pressed = e->type == GDK_KEY_PRESS;
    bool alt = is_alt(e->keyval);
    // GDK's state is that before the event; the rules want the keys held after it.
    int32_t held = modifiers & (px_mod_shift | px_mod_ctrl | px_mod_alt | px_mod_super);
    if (alt) held = pressed ? held | px_mod_alt : held & ~px_mod_alt;
    bool was_shown = px_menu_bar_shown(w);
    px_menu_key(w, pressed, alt, key_code, held);
    // A lone Alt that revealed the bar enters it, as the menu key does.
    if (alt && !pressed && !was_shown && px_menu_bar_shown(w)) {
        if (bar_data* b = bar_of(w)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(b->bar));
            if (children) gtk_widget_mnemonic_activate(GTK_WIDGET(children->data), FALSE);
            g_list_free(children);
        }
    }
}

void px_gtk_menu_key_after(px_window* w, GdkEventKey* e, int32_t key_code, int32_t modifiers) {
    if (e->type != GDK_KEY_PRESS || !live(w) || !px_menu_bar_shown(w)) return;
    if (!(modifiers & px_mod_alt) || (modifiers & (px_mod_ctrl | px_mod_super)) || key_code <= 0) return;
    if (GtkWidget* item = bar_item_with_letter(w, uint32_t(key_code))) gtk_widget_mnemonic_activate(item, FALSE);
}

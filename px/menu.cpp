/*
 * Keeps one menu bar tree for the whole process and hands it to windows through the current back
 * end. Bar changes all end in install, which sets a window's shown and stale flags together with
 * the native bar. Replacing the tree marks windows whose menu is open as stale and sets the old
 * tree aside; px_menu_loop_ended later gives them the new one and frees what was set aside. Pop-up
 * menus bypass that state, apart from borrowing the bar's delegate. Key events reach install only
 * for auto-hiding windows whose bar is hidden.
 */
#include "px/menu.h"

#include <algorithm>
#include <memory>

#include "core/arena.h"
#include "core/log.h"
#include "core/substring.h"
#include "core/unicode_tables.h"
#include "core/utf.h"
#include "px/backend.h"
#include "px/event.h"

namespace {

// A description that open menus of a bar still show, kept until those bars are rebuilt.
struct retired_description {
    px_menu_item root;
    // The captions and commands in root point into this arena, so the two are kept and freed
    // together.
    std::unique_ptr<arena> texts;
};

struct menu_bar {
    px_menu_item root;
    std::unique_ptr<arena> texts;
    std::vector<uint32_t> letters;
    px_menu_delegate* delegate = nullptr;
    // A list, because the description can be replaced several times while one menu stays open.
    std::vector<std::unique_ptr<retired_description>> retired;
};

menu_bar& bar() {
    static menu_bar m;
    return m;
}

// The code point of a mnemonic of exactly one character, lower-cased; 0 otherwise.
uint32_t mnemonic_letter(const char* mnemonic) {
    // "F" gives 102, the code of "f", while "Fi" gives 0. Code points are counted, not bytes, so
    // an accented letter stored in two bytes still qualifies.
    if (!mnemonic || !*mnemonic) return 0;
    substring text(mnemonic);
    if (utf8_count_code_points(text) != 1) return 0;
    std::u32string cp = utf8_to_utf32(text);
    if (cp.size() != 1) return 0;
    return unicode_tolower(uint32_t(cp[0]));
}

// A window being destroyed counts as gone even while px_windows still lists it.
bool live(px_window* w) {
    const auto& list = px_windows();
    return w && !w->destroying && std::find(list.begin(), list.end(), w) != list.end();
}

void install(px_window* w, bool on) {
    px_backend* b = px_current_backend();
    if (!b || !live(w) || !w->has_menu_bar) return;
    w->menu_bar_shown = on;
    w->menu_bar_stale = false;
    // An empty description gives the back end null, yet the window stays marked as shown, so a
    // later px_set_menu_bar with entries still finds it and gives it a bar.
    b->set_menu_bar(w, on && !bar().root.children.empty() ? &bar().root : nullptr);
}

// Old descriptions go once no bar shows one.
void drop_retired() {
    // A single stale window keeps the whole list, since nothing records which retired description
    // its menu uses.
    for (px_window* w : px_windows())
        if (live(w) && w->menu_bar_stale) return;
    bar().retired.clear();
}

}  // namespace

void px_set_menu_bar(const px_menu_item& root, arena* texts) {
    menu_bar& m = bar();
    px_backend* b = px_current_backend();
    std::vector<px_window*> windows = px_windows();
    std::vector<px_window*> rebuilt;
    bool deferred = false;
    for (px_window* w : windows) {
        // A hidden auto-hiding bar needs no work here: install passes the current tree when the
        // bar is next revealed.
        if (!w->has_menu_bar || (w->menu_auto_hide && !w->menu_bar_shown)) continue;
        // Rebuilding the bar would close the menu the user has open: it waits for the menu to
        // close, and the items of that menu keep the description they were made from.
        if (b && live(w) && b->menu_bar_open(w)) {
            w->menu_bar_stale = true;
            deferred = true;
        } else {
            // Only collected for now, because install hands out bar().root, which must hold the
            // new tree first.
            rebuilt.push_back(w);
        }
    }
    if (deferred) {
        auto old = std::make_unique<retired_description>();
        // Moving keeps the entries where the open menus point.
        old->root = std::move(m.root);
        old->texts = std::move(m.texts);
        m.retired.push_back(std::move(old));
    }
    m.root = root;
    // After a deferral m.texts is already empty and nothing is freed here; otherwise this frees
    // the previous arena.
    m.texts.reset(texts);
    m.letters.clear();
    for (const px_menu_item& entry : m.root.children)
        if (uint32_t key = mnemonic_letter(entry.mnemonic)) m.letters.push_back(key);
    for (px_window* w : rebuilt) install(w, true);
    drop_retired();
}

const px_menu_item& px_menu_bar() { return bar().root; }

const std::vector<uint32_t>& px_menu_bar_mnemonic_letters() { return bar().letters; }

void px_set_menu_auto_hide(px_window* w, bool on) {
    if (!live(w)) return;
    w->menu_auto_hide = on;
    // Forgets an Alt press made before the switch, so that its release does not reveal the bar.
    w->lone_alt = false;
    install(w, !on);
}

bool px_menu_auto_hide(px_window* w) { return live(w) && w->menu_auto_hide; }

bool px_menu_bar_shown(px_window* w) { return live(w) && w->menu_bar_shown; }

void px_set_menu_delegate(px_menu_delegate* delegate) { bar().delegate = delegate; }
px_menu_delegate* px_get_menu_delegate() { return bar().delegate; }

void px_show_popup_menu(px_window* w, vec2 point, const px_menu_item& description, arena* texts) {
    // Taken before any early return, so the arena is freed on every path, and only after
    // delegate->run has used the command.
    std::unique_ptr<arena> owned(texts);
    px_backend* b = px_current_backend();
    if (!b || !live(w)) return;
    px_menu_delegate* delegate = bar().delegate;
    const px_menu_item* chosen = b->track_popup_menu(w, point, description, delegate);
    if (chosen && delegate && live(w) && *chosen->command) delegate->run(chosen->command, w);
}

void px_show_popup_menu_with_delegate(px_window* w, vec2 point, const px_menu_item& description, arena* texts,
                                      px_menu_delegate* delegate) {
    std::unique_ptr<px_menu_delegate> owned_delegate(delegate);
    std::unique_ptr<arena> owned(texts);
    px_backend* b = px_current_backend();
    if (!b || !live(w)) return;
    const px_menu_item* chosen = b->track_popup_menu(w, point, description, delegate);
    if (chosen && delegate && live(w) && *chosen->command) delegate->run(chosen->command, w);
}

std::string expand_mnemonic(const char* caption, const char* mnemonic, char marker) {
    substring text(caption);
    substring m(mnemonic);
    const char* at = m.empty() ? nullptr : text.find(m);
    if (!m.empty() && !at && !text.empty())
        LOG << "warning: mnemonic " << mnemonic << " not found in menu caption " << caption;
    std::string out;
    out.reserve(text.size() + 4);
    // With marker "&", caption "Save & Exit" and mnemonic "x" give "Save && E&xit". Going byte by
    // byte suits an ASCII marker, since no byte of a multi-byte UTF-8 character is below 0x80.
    for (const char* p = text.begin(); p != text.end(); ++p) {
        if (p == at) out += marker;
        if (*p == marker) out += marker;
        out += *p;
    }
    return out;
}

std::vector<px_menu_entry_state> px_menu_entry_states(const px_menu_item& description, px_window* window,
                                                      px_menu_delegate* delegate, char marker) {
    // One slot per child, hidden ones included, so an index here matches the index in
    // description.children.
    std::vector<px_menu_entry_state> out(description.children.size());
    bool visible_since_separator = false;
    int64_t last_shown_separator = -1;
    std::string scratch;
    for (size_t i = 0; i < description.children.size(); ++i) {
        const px_menu_item& item = description.children[i];
        px_menu_entry_state& s = out[i];
        if (item.children.empty() && std::string_view(item.caption) == "-") {
            s.separator = true;
            // For New, separator, hidden item, separator, Quit, the first separator is shown and
            // clears the flag, the hidden item leaves it clear, and the second separator is
            // dropped. A leading separator is dropped likewise.
            s.shown = visible_since_separator;
            if (s.shown) last_shown_separator = int64_t(i);
            visible_since_separator = false;
            continue;
        }
        // The delegate is not asked about a submenu entry, which is always shown and enabled.
        if (!item.children.empty()) {
            s.submenu = true;
            s.caption = expand_mnemonic(item.caption, item.mnemonic, marker);
            visible_since_separator = true;
            continue;
        }
        px_menu_item_info info;
        info.caption = item.caption;
        // info.caption may point into scratch, so s.caption must copy it before the next item
        // clears the buffer.
        scratch.clear();
        if (delegate && *item.command) delegate->update(item.command, window, &info, scratch);
        s.shown = info.visible;
        if (!s.shown) continue;
        visible_since_separator = true;
        s.caption = expand_mnemonic(info.caption ? info.caption : "", item.mnemonic, marker);
        s.chords = px_key_chords_text(info.key_chords);
        s.enabled = info.enabled;
        s.checked = info.checked;
    }
    // A separator with nothing visible after it closes the menu on nothing.
    if (last_shown_separator >= 0 && !visible_since_separator) out[size_t(last_shown_separator)].shown = false;
    return out;
}

void px_menu_key(px_window* w, bool pressed, bool alt_key, int32_t key_code, int32_t modifiers) {
    if (!live(w) || !w->menu_auto_hide || !w->has_menu_bar || w->menu_bar_shown) return;
    // Any other key between Alt's press and release, even one that is no mnemonic, stops that
    // release from revealing the bar.
    if (!alt_key) w->lone_alt = false;
    if (pressed && !alt_key && (modifiers & px_mod_alt) && !(modifiers & (px_mod_ctrl | px_mod_super))) {
        const auto& letters = bar().letters;
        if (key_code > 0 && std::find(letters.begin(), letters.end(), uint32_t(key_code)) != letters.end())
            install(w, true);
        return;
    }
    // The modifiers must be exactly Alt on the press and none on the release, so Alt pressed while
    // Ctrl is held does not count.
    if (alt_key && pressed && modifiers == px_mod_alt) w->lone_alt = true;
    else if (alt_key && !pressed && modifiers == 0 && w->lone_alt) {
        w->lone_alt = false;
        install(w, true);
    }
}

void px_menu_loop_ended(px_window* w) {
    if (!live(w)) return;
    if (w->menu_auto_hide && w->menu_bar_shown) {
        w->lone_alt = false;
        // Hiding also clears the stale flag; the next reveal picks up the new description.
        install(w, false);
    } else if (w->menu_bar_stale) {
        install(w, w->menu_bar_shown);
    }
    // Must follow install, which clears the stale flag that would keep the retired descriptions.
    drop_retired();
}

void px_menu_window_created(px_window* w) {
    // The window must already be in px_windows and a back end installed, or install does nothing.
    if (w->has_menu_bar && !w->menu_auto_hide) install(w, true);
}

// Menus: the process's menu bar description, the delegate that fills each item's state every time
// a menu opens and runs the chosen command, pop-up menus, the auto-hidden menu bar and the
// mnemonic markers of captions. The native menus are the back end's (px_backend).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/menu_item.h"
#include "px/keys.h"

class arena;
struct px_window;

// The state of one item as its menu opens; the delegate may change every field.
struct px_menu_item_info {
    const char* caption = "";  // initially the item's caption
    uint8_t enabled = 1;
    uint8_t checked = 0;
    uint8_t visible = 1;
    std::vector<key_chord> key_chords;  // shown beside the caption
};

class px_menu_delegate {
public:
    virtual ~px_menu_delegate() = default;
    virtual void run(const char* command, px_window* window) = 0;
    // scratch holds a caption the delegate makes up, for as long as the item is being shown.
    virtual void update(const char* command, px_window* window, px_menu_item_info* info, std::string& scratch) = 0;
};

// Makes the tree the menu bar description: copies it, takes ownership of the arena holding its
// texts (freeing the one held before; null for none), takes the lower-cased one-character
// mnemonics of the top-level entries as the bar's mnemonic letters and rebuilds the bar of every
// window that shows one. UI thread.
void px_set_menu_bar(const px_menu_item& root, arena* texts);
// The current description (an empty root before the first px_set_menu_bar).
const px_menu_item& px_menu_bar();
// Its mnemonic letters, as code points, in entry order.
const std::vector<uint32_t>& px_menu_bar_mnemonic_letters();

// An auto-hiding window shows its menu bar only after Alt with a mnemonic letter or a lone Alt,
// until the menu closes.
void px_set_menu_auto_hide(px_window* window, bool on);
bool px_menu_auto_hide(px_window* window);
// Whether the window's menu bar is installed now.
bool px_menu_bar_shown(px_window* window);

// The delegate of the menu bar and of px_show_popup_menu; not owned.
void px_set_menu_delegate(px_menu_delegate* delegate);
px_menu_delegate* px_get_menu_delegate();

// Shows a pop-up menu at a client point and runs a nested loop until it closes; the chosen item's
// command goes to the delegate. texts (owned, may be null) is freed afterwards.
void px_show_popup_menu(px_window* window, vec2 point, const px_menu_item& description, arena* texts);
// The same with a delegate of its own, deleted afterwards.
void px_show_popup_menu_with_delegate(px_window* window, vec2 point, const px_menu_item& description, arena* texts,
                                      px_menu_delegate* delegate);

// The caption with every marker byte doubled and one marker before the first occurrence of the
// mnemonic; a mnemonic the caption lacks is logged and gets no marker. Null or empty: none.
std::string expand_mnemonic(const char* caption, const char* mnemonic, char marker);

// What an opening menu shows of one of its entries, from the delegate's answers.
struct px_menu_entry_state {
    bool shown = true;
    bool separator = false;
    bool submenu = false;
    std::string caption;  // with the marker before the mnemonic
    std::string chords;   // the key chords' text, empty for none
    bool enabled = true;
    bool checked = false;
};
// The entries of one menu (the children of description), in order: separators shown only
// between visible items, hidden items not shown. No delegate: the description's captions.
std::vector<px_menu_entry_state> px_menu_entry_states(const px_menu_item& description, px_window* window,
                                                      px_menu_delegate* delegate, char marker);

// The menu-bar rules of a key event, before the handler sees it: Alt with a mnemonic letter or a
// lone Alt reveals an auto-hidden bar. alt_key: the key is an Alt key (which has no key code);
// modifiers are those held after the event. Called by the back end.
void px_menu_key(px_window* window, bool pressed, bool alt_key, int32_t key_code, int32_t modifiers);
// The menu loop of the window's bar has ended: an auto-hiding window hides the bar again.
void px_menu_loop_ended(px_window* window);
// Installs the bar of a new window that has one.
void px_menu_window_created(px_window* window);

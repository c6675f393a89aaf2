/*
 * Turns GDK key events into the toolkit's key codes. The event's hardware key is first resolved to
 * a keyval that does not depend on Shift or the like, with a Latin symbol found for letters of
 * other scripts, and that keyval is then mapped to a code. Character keys keep their ASCII value,
 * named keys carry the top bit and so are negative, and 0 means that the key has no code. The
 * mapping keeps no state and can be used with a bare keyval.
 */
#include <gdk/gdkkeysyms.h>

#include "px/linux/gtk_backend.h"

// Both cases of a letter give the lower-case code: A and a are 0x61. F1 gives the top bit with
// 0x11A.
int32_t px_key_code_for_virtual_key(guint k) {
    constexpr int32_t named = int32_t(0x80000000u);
    if (k >= GDK_KEY_a && k <= GDK_KEY_z) return int32_t(k);
    if (k >= GDK_KEY_A && k <= GDK_KEY_Z) return int32_t(k - GDK_KEY_A + 'a');
    if (k >= GDK_KEY_0 && k <= GDK_KEY_9) return int32_t(k);
    // Keypad digits are named keys, apart from the main row: keypad 5 is 0x105 with the top bit,
    // while the main 5 is plain 0x35.
    if (k >= GDK_KEY_KP_0 && k <= GDK_KEY_KP_9) return named | int32_t(0x100 + (k - GDK_KEY_KP_0));
    // F20 ends the range at 0x12D; F21 has no case below and gives 0.
    if (k >= GDK_KEY_F1 && k <= GDK_KEY_F20) return named | int32_t(0x11A + (k - GDK_KEY_F1));
    switch (k) {
    case GDK_KEY_backslash:
    case GDK_KEY_slash:
    case GDK_KEY_comma:
    case GDK_KEY_period:
    case GDK_KEY_semicolon:
    case GDK_KEY_apostrophe:
    case GDK_KEY_grave:
    case GDK_KEY_minus:
    case GDK_KEY_equal:
    case GDK_KEY_bracketleft:
    case GDK_KEY_bracketright: return int32_t(k);
    case GDK_KEY_BackSpace: return named | 0x08;
    case GDK_KEY_Tab:
    // What Shift with Tab gives on many layouts.
    case GDK_KEY_ISO_Left_Tab: return named | 0x09;
    case GDK_KEY_Clear:
    case GDK_KEY_KP_Begin:
        return named | 0x0C;  // keypad 5 without Num Lock
    // Like the main Enter key: keypad_enter has a name but no key gives it.
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return named | 0x0D;
    case GDK_KEY_Pause: return named | 0x13;
    // What the Pause key gives with Ctrl held.
    case GDK_KEY_Break: return named | 0x13F;
    case GDK_KEY_Escape: return named | 0x1B;
    case GDK_KEY_space: return named | 0x20;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete: return named | 0x7F;
    case GDK_KEY_KP_Decimal: return named | 0x10A;
    case GDK_KEY_KP_Divide: return named | 0x10B;
    case GDK_KEY_KP_Multiply: return named | 0x10C;
    case GDK_KEY_KP_Subtract: return named | 0x10D;
    case GDK_KEY_KP_Add: return named | 0x10E;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return named | 0x111;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return named | 0x112;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return named | 0x113;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return named | 0x114;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert: return named | 0x115;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return named | 0x116;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return named | 0x117;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up: return named | 0x118;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down: return named | 0x119;
    case GDK_KEY_Print:
    case GDK_KEY_Sys_Req: return named | 0x13E;
    case GDK_KEY_Menu: return named | 0x140;
    case GDK_KEY_Back: return named | 0x145;
    case GDK_KEY_Forward: return named | 0x146;
    case GDK_KEY_Refresh: return named | 0x147;
    case GDK_KEY_Stop: return named | 0x148;
    case GDK_KEY_Search: return named | 0x149;
    case GDK_KEY_Favorites: return named | 0x14A;
    case GDK_KEY_HomePage: return named | 0x14B;
    default: return 0;
    }
}

namespace {

// Keyvals below 0x100 equal their Latin-1 characters, so digits and punctuation pass as well as
// letters.
bool is_latin(guint keyval) { return keyval < 0x100; }

}  // namespace

int32_t px_gtk_key_code(GdkEventKey* event) {
    GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
    // Num Lock is the one modifier kept, as it decides between keypad digits and arrows. Shift is
    // left out, so Shift with 1 on a US layout still gives 1 and not the exclamation mark.
    GdkModifierType numlock = GdkModifierType(event->state & GDK_MOD2_MASK);
    guint keyval = 0;
    if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode, numlock, event->group, &keyval, nullptr,
                                             nullptr, nullptr))
        keyval = event->keyval;
    // Letters of a non-Latin layout: the same key's symbol in the first Latin group.
    if (!is_latin(keyval) && gdk_keyval_to_unicode(keyval) != 0) {
        GdkKeymapKey* keys = nullptr;
        guint* keyvals = nullptr;
        gint n = 0;
        // Looks through what the same physical key gives in all layouts. With Russian and US
        // layouts installed, the key for the Cyrillic ef finds "a". If no layout has a Latin
        // symbol there, the keyval stays as it was.
        if (gdk_keymap_get_entries_for_keycode(keymap, event->hardware_keycode, &keys, &keyvals, &n)) {
            // The lowest group wins whatever the order of the entries, and level 0 restricts the
            // search to unshifted symbols.
            int best_group = -1;
            for (gint i = 0; i < n; ++i)
                if (keys[i].level == 0 && is_latin(keyvals[i]) && (best_group < 0 || keys[i].group < best_group)) {
                    best_group = keys[i].group;
                    keyval = keyvals[i];
                }
            g_free(keys);
            g_free(keyvals);
        }
    }
    return px_key_code_for_virtual_key(keyval);
}

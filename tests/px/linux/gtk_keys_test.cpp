// Key symbols to key codes: unshifted, lower case, the named keys by the key-code table.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "px/keys.h"
#include "px/linux/gtk_backend.h"

namespace {

// Checks the mapping from GDK key symbols to px key codes, one table row per symbol, with no
// display or back end started. Printable keys give their unshifted, lower-case character, so Z
// gives 'z', while a shifted symbol such as plus gives 0. Keypad digits and function keys count up
// from a base code: KP_9 is the keypad's zero plus 9, and F20 is F1 plus 19. Modifiers, F21 and
// the Cyrillic letter have no code and give 0.
TEST(KeyCodes, KeySymbolsGiveTheTablesCodes) {
    struct row {
        guint keyval;
        int32_t code;
    } rows[] = {
        {GDK_KEY_a, 'a'},
        {GDK_KEY_Z, 'z'},
        {GDK_KEY_0, '0'},
        {GDK_KEY_9, '9'},
        {GDK_KEY_backslash, '\\'},
        {GDK_KEY_apostrophe, '\''},
        {GDK_KEY_grave, '`'},
        {GDK_KEY_equal, '='},
        {GDK_KEY_bracketright, ']'},
        {GDK_KEY_BackSpace, px_key_backspace},
        {GDK_KEY_Tab, px_key_tab},
        {GDK_KEY_ISO_Left_Tab, px_key_tab},  // Shift+Tab is still tab
        {GDK_KEY_Return, px_key_enter},
        {GDK_KEY_KP_Enter, px_key_enter},
        {GDK_KEY_Clear, px_key_clear},
        {GDK_KEY_KP_Begin, px_key_clear},
        {GDK_KEY_Pause, px_key_pause},
        {GDK_KEY_Break, px_key_break},
        {GDK_KEY_Escape, px_key_escape},
        {GDK_KEY_space, px_key_space},
        {GDK_KEY_Delete, px_key_delete},
        {GDK_KEY_KP_0, px_key_keypad0},
        {GDK_KEY_KP_9, px_key_keypad0 + 9},
        {GDK_KEY_KP_Decimal, px_key_keypad_period},
        {GDK_KEY_KP_Divide, px_key_keypad_divide},
        {GDK_KEY_KP_Multiply, px_key_keypad_multiply},
        {GDK_KEY_KP_Subtract, px_key_keypad_minus},
        {GDK_KEY_KP_Add, px_key_keypad_plus},
        {GDK_KEY_KP_Home, px_key_home},  // the keypad without Num Lock
        {GDK_KEY_Up, px_key_up},
        {GDK_KEY_Left, px_key_left},
        {GDK_KEY_Page_Up, px_key_pageup},
        {GDK_KEY_Page_Down, px_key_pagedown},
        {GDK_KEY_Insert, px_key_insert},
        {GDK_KEY_End, px_key_end},
        {GDK_KEY_F1, px_key_f1},
        {GDK_KEY_F20, px_key_f1 + 19},
        {GDK_KEY_Print, px_key_sysreq},
        {GDK_KEY_Menu, px_key_context_menu},
        {GDK_KEY_Back, px_key_browser_back},
        {GDK_KEY_HomePage, px_key_browser_home},
        {GDK_KEY_F21, 0},
        {GDK_KEY_Shift_L, 0},
        {GDK_KEY_Alt_L, 0},
        {GDK_KEY_plus, 0},  // a shifted symbol is not a key of its own
        {GDK_KEY_Cyrillic_a, 0},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the symbol's
    // name in the message tells which row failed.
    for (const row& r : rows) EXPECT_EQ(px_key_code_for_virtual_key(r.keyval), r.code) << gdk_keyval_name(r.keyval);
}

}  // namespace

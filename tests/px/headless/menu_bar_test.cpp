// The auto-hidden menu bar over the headless back end, which keeps no native menus.
#include <gtest/gtest.h>

#include "px/backend.h"
#include "px/headless/headless.h"
#include "px/menu.h"

namespace {

px_menu_item item(const char* caption, const char* command = "") {
    px_menu_item i;
    i.caption = caption;
    i.command = command;
    return i;
}

class auto_hide : public ::testing::Test {
protected:
    void SetUp() override {
        px_headless_install();
        px_menu_item root;
        px_menu_item file = item("File");
        file.mnemonic = "F";
        file.children.push_back(item("New", "new_file"));
        root.children.push_back(file);
        px_set_menu_bar(root, nullptr);
        window_ = px_create_window(nullptr, nullptr, 200, 100, "", 0);
        ASSERT_TRUE(window_);
    }
    void TearDown() override {
        px_headless_uninstall();
        px_set_menu_bar(px_menu_item(), nullptr);
    }
    px_window* window_ = nullptr;
};

TEST_F(auto_hide, AltWithAMnemonicLetterOrALoneAltRevealsTheBarUntilTheMenuLoopEnds) {
    EXPECT_TRUE(px_menu_bar_shown(window_));
    px_set_menu_auto_hide(window_, true);
    EXPECT_TRUE(px_menu_auto_hide(window_));
    EXPECT_FALSE(px_menu_bar_shown(window_));

    struct key {
        bool pressed, alt_key;
        int32_t code, modifiers;
    };
    struct row {
        std::vector<key> keys;
        bool reveals;
    } rows[] = {
        {{{true, false, 'f', px_mod_alt}}, true},
        {{{true, false, 'f', px_mod_alt | px_mod_shift}}, true},
        {{{true, false, 'f', px_mod_alt | px_mod_ctrl}}, false},
        {{{true, false, 'e', px_mod_alt}}, false},  // not a mnemonic letter
        {{{true, false, 'f', 0}}, false},
        {{{true, true, 0, px_mod_alt}, {false, true, 0, 0}}, true},                                   // lone Alt
        {{{true, true, 0, px_mod_alt}, {true, false, 'x', px_mod_alt}, {false, true, 0, 0}}, false},  // Alt+x
        {{{true, true, 0, px_mod_alt | px_mod_ctrl}, {false, true, 0, 0}}, false},
        {{{false, true, 0, 0}}, false},  // a release without the press
    };
    for (const row& r : rows) {
        for (const key& k : r.keys) px_menu_key(window_, k.pressed, k.alt_key, k.code, k.modifiers);
        EXPECT_EQ(px_menu_bar_shown(window_), r.reveals) << r.keys.size() << " keys, first " << r.keys[0].code;
        px_menu_loop_ended(window_);
        EXPECT_FALSE(px_menu_bar_shown(window_));
    }

    // Switching auto-hide off installs the bar for good.
    px_set_menu_auto_hide(window_, false);
    EXPECT_TRUE(px_menu_bar_shown(window_));
    px_menu_loop_ended(window_);
    EXPECT_TRUE(px_menu_bar_shown(window_));
}

}  // namespace

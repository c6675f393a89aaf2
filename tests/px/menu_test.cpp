#include "px/menu.h"

#include <gtest/gtest.h>

#include "core/arena.h"

namespace {

TEST(MainMenu, KeepsACopyOfTheTreeAndTheOneCharacterMnemonicsAsAccessKeys) {
    arena* texts = new arena(256);
    px_menu_item root;
    // É lower-cases to é; final sigma is already small, though it folds to σ.
    const char* mnemonics[] = {"F", "edit", nullptr, "\xC3\x89", "", "\xCF\x82"};
    for (const char* m : mnemonics) {
        px_menu_item entry;
        entry.caption = "Entry";
        entry.mnemonic = m;
        px_menu_item child;
        child.command = "new_file";
        entry.children.push_back(child);
        root.children.push_back(entry);
    }
    px_set_main_menu(root, texts);
    root.children.clear();  // the description is a copy
    ASSERT_EQ(px_main_menu().children.size(), 6u);
    EXPECT_STREQ(px_main_menu().children[0].children[0].command, "new_file");
    EXPECT_EQ(px_main_menu_access_keys(), (std::vector<uint32_t>{'f', 0xE9, 0x03C2}));

    // A second menu replaces the first and its arena.
    px_set_main_menu(px_menu_item(), new arena(64));
    EXPECT_TRUE(px_main_menu().children.empty());
    EXPECT_TRUE(px_main_menu_access_keys().empty());
}

}  // namespace

#pragma once

#include <cstdint>
#include <vector>

class arena;

// One entry of a menu description. The texts are not owned: whoever builds a tree keeps them
// in an arena.
struct px_menu_item {
    const char* caption = "";  // never null
    const char* command = "";  // a command name, optionally a blank and JSON arguments
    const char* mnemonic = nullptr;
    bool checkbox = false;
    std::vector<px_menu_item> children;
};

// Makes the tree the application's menu bar description: copies it, takes ownership of the
// arena holding its texts (freeing the one held before) and takes the lower-cased one-character
// mnemonics of the top-level entries as the menu bar's access keys. UI thread.
void px_set_main_menu(const px_menu_item& root, arena* texts);

// The current menu bar description (an empty root before the first px_set_main_menu).
const px_menu_item& px_main_menu();
// Its access keys, as code points, in entry order.
const std::vector<uint32_t>& px_main_menu_access_keys();

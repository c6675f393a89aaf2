// One entry of a menu description: built by whoever makes menus (syntaxes, menu files) and
// shown by the platform layer.
#pragma once

#include <vector>

// The texts are not owned: whoever builds a tree keeps them in an arena.
struct px_menu_item {
    const char* caption = "";  // never null
    const char* command = "";  // a command name, optionally a blank and JSON arguments
    const char* mnemonic = nullptr;
    bool checkbox = false;
    std::vector<px_menu_item> children;
};

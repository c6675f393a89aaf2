// The application's menu bar description: menu item trees and where the current one is kept.
#pragma once

#include <cstdint>
#include <vector>

#include "core/menu_item.h"

class arena;

// Makes the tree the application's menu bar description: copies it, takes ownership of the
// arena holding its texts (freeing the one held before) and takes the lower-cased one-character
// mnemonics of the top-level entries as the menu bar's access keys. UI thread.
void px_set_main_menu(const px_menu_item& root, arena* texts);

// The current menu bar description (an empty root before the first px_set_main_menu).
const px_menu_item& px_main_menu();
// Its access keys, as code points, in entry order.
const std::vector<uint32_t>& px_main_menu_access_keys();

#include "px/menu.h"

#include <memory>

#include "core/arena.h"
#include "core/substring.h"
#include "core/unicode_tables.h"
#include "core/utf.h"

namespace {

struct main_menu {
    px_menu_item root;
    std::unique_ptr<arena> texts;
    std::vector<uint32_t> access_keys;
};

main_menu& menu() {
    static main_menu m;
    return m;
}

// The code point of a mnemonic of exactly one character, lower-cased; 0 otherwise.
uint32_t access_key(const char* mnemonic) {
    if (!mnemonic || !*mnemonic) return 0;
    substring text(mnemonic);
    if (utf8_count_code_points(text) != 1) return 0;
    std::u32string cp = utf8_to_utf32(text);
    if (cp.size() != 1) return 0;
    uint32_t c = uint32_t(cp[0]);
    return unicode_tolower(c);
}

}  // namespace

void px_set_main_menu(const px_menu_item& root, arena* texts) {
    main_menu& m = menu();
    m.root = root;
    m.texts.reset(texts);
    m.access_keys.clear();
    for (const px_menu_item& entry : m.root.children)
        if (uint32_t key = access_key(entry.mnemonic)) m.access_keys.push_back(key);
}

const px_menu_item& px_main_menu() { return menu().root; }

const std::vector<uint32_t>& px_main_menu_access_keys() { return menu().access_keys; }

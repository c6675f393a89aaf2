// Builds menu item trees from menu files of every package.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/arena.h"
#include "core/substring.h"
#include "core/value.h"
#include "px/menu.h"

class resource_loader;

// Appends a child to parent for each array element that parse_menu_item accepts.
void menu_from_value(const value& array, px_menu_item& parent, arena& texts);
// Fills the item from one menu file entry; false when the entry is left out (not an object,
// or its "platform" excludes this platform).
bool parse_menu_item(const value& entry, px_menu_item& item, arena& texts);
// Reads and merges by "id" a menu file from every package; true when at least one copy parsed.
bool load_value_for_menu(const char* name, resource_loader* loader, value& out);

enum : uint32_t {
    resource_menu_checkbox = 1,
    resource_menu_sorted = 2,
    resource_menu_without_default = 4,
};

// The menu bar and the generated menus ("color_schemes", "file_types", ...) that "$" + name
// entries splice into it. The menu bar is handed to the platform layer whenever something
// changed, once per outermost update bracket. UI thread.
class menu_loader {
public:
    menu_loader();
    ~menu_loader();
    menu_loader(const menu_loader&) = delete;
    menu_loader& operator=(const menu_loader&) = delete;

    void begin_update();
    void end_update();

    void set_main_menu(const value& entries);
    // Takes ownership of root and texts.
    void set_menu(const char* name, px_menu_item* root, arena* texts);
    // A menu of one entry per package file matching the pattern, running the command with the
    // arguments plus the file's resource path under the argument key.
    void add_resource_menu(const char* name, resource_loader* loader, substring pattern, substring command,
                           substring argument_key, const std::map<std::string, value>& arguments, uint32_t flags);

    const px_menu_item* find_menu(substring name) const;
    const px_menu_item& main_menu() const { return main_root_; }

private:
    void rebuild();

    std::map<std::string, std::pair<px_menu_item*, arena*>, std::less<>> menus_;
    px_menu_item main_root_;
    arena main_texts_;
    int32_t update_depth_ = 0;
    bool dirty_ = false;
};

// Copies the source's entries into the destination, putting the entries of the named menu in
// place of each "$" + name entry. A menu that leads back to itself is not expanded again.
void expand_menu(const menu_loader& loader, const px_menu_item& source, px_menu_item& destination, arena& texts);

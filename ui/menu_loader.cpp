/*
 * Turns JSON menu entries and lists of package files into menu item trees, and joins them into the
 * menu bar. Each tree's strings are copied into an arena kept beside it, so tree and arena must be
 * replaced together. Changes to the main menu or to a named menu run inside an update bracket and
 * set a shared dirty flag. Closing the outermost bracket expands the "$" entries into a fresh tree
 * and hands that to the platform layer, leaving the stored menus as they were.
 */
#include "ui/menu_loader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/command.h"
#include "core/file.h"
#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/log.h"
#include "core/path.h"
#include "core/platform_name.h"
#include "ui/load_value.h"
#include "ui/resource_loader.h"

namespace {

const char* copy_text(substring text, arena& texts) { return text.c_str(texts); }

bool string_member(const value& entry, const char* key, const value_string*& out) {
    const value* member = nullptr;
    if (!entry.get_member(key, member) || !member->is_string()) return false;
    out = &member->as_string();
    return true;
}

}  // namespace

// Works together with menu_from_value, which calls it for each element and is called back for
// "children". The platform test comes before anything is written, so a rejected entry leaves the
// item untouched and its children are never visited.
bool parse_menu_item(const value& entry, px_menu_item& item, arena& texts) {
    if (!entry.is_object()) return false;
    const value_string* text = nullptr;
    if (string_member(entry, "platform", text)) {
        // If this platform's name were "Linux", entries marked "Linux" or "!Windows" would stay
        // and those marked "Windows" or "!Linux" would be left out. A "platform" that is missing
        // or not a string excludes nothing.
        substring platform(*text), own(platform_name::name());
        if (platform.starts_with("!")) {
            if (platform.substr(1) == own) return false;
        } else if (platform != own) {
            return false;
        }
    }
    item.caption = string_member(entry, "caption", text) && !text->empty() ? copy_text(*text, texts) : "";
    item.mnemonic = string_member(entry, "mnemonic", text) && !text->empty() ? copy_text(*text, texts) : nullptr;

    inline_buffer command;
    if (string_member(entry, "command", text)) {
        command.resize(text->size());
        if (!text->empty()) std::memcpy(command.data(), text->data(), text->size());
    }
    const value* args = nullptr;
    if (entry.get_member("args", args)) {
        // The arguments follow the command name after one space, as JSON, so the item carries a
        // single command string. The size is taken before growing the buffer, because that is
        // where the space goes.
        size_t at = command.size();
        command.resize(at + 1);
        command.data()[at] = ' ';
        write_json(*args, command);
    }
    item.command = copy_text(command.view(), texts);

    const value* checkbox = nullptr;
    item.checkbox = entry.get_member("checkbox", checkbox) && checkbox->is_bool() && checkbox->as_bool();

    const value* children = nullptr;
    if (entry.get_member("children", children)) menu_from_value(*children, item, texts);
    return true;
}

void menu_from_value(const value& array, px_menu_item& parent, arena& texts) {
    if (!array.is_array()) return;
    for (const value& element : array.as_array()) {
        parent.children.emplace_back();
        // The item is filled in place and taken off again when rejected. Nested calls only grow
        // the new item's own children, so the reference from back() stays valid meanwhile.
        if (!parse_menu_item(element, parent.children.back(), texts)) parent.children.pop_back();
    }
}

bool load_value_for_menu(const char* name, resource_loader* loader, value& out) {
    std::vector<file_info> files;
    arena text(4096);
    loader->find_resources(name, files, text);
    bool parsed_any = false;
    for (const file_info& f : files) {
        // The pattern matches without regard to case; the file name must be the one asked for.
        if (path_filename(f.path) != substring(name)) continue;
        inline_buffer bytes;
        if (!loader->read_resource(f.path, bytes, default_read_limit)) {
            LOG << "Unable to open " << f.path;
            continue;
        }
        value v;
        int32_t line = -1, column = -1;
        const char* message = nullptr;
        if (!parse_json(bytes.view(), v, &line, &column, &message)) {
            LOG << "Unable to parse value: " << (message ? message : "") << " at " << f.path << ":" << line << ":"
                << column;
            continue;
        }
        // Files merge in the order find_resources lists them, so a later file overrides members of
        // earlier entries with the same id. A null out becomes an array at the first merge of an
        // array or other value.
        merge_by_id(out, v);
        parsed_any = true;
    }
    return parsed_any;
}

// --- the menu loader ---

menu_loader::menu_loader() : main_texts_(2048) {}

menu_loader::~menu_loader() {
    for (auto& [name, menu] : menus_) {
        delete menu.first;
        delete menu.second;
    }
}

void menu_loader::begin_update() { ++update_depth_; }

void menu_loader::end_update() {
    // Brackets nest: with two open, the first end_update only lowers the depth to 1 and the second
    // rebuilds, once, however many menus changed in between.
    if (--update_depth_ == 0 && dirty_) {
        rebuild();
        dirty_ = false;
    }
}

void menu_loader::set_main_menu(const value& entries) {
    begin_update();
    // The old items go before their arena is cleared, since their captions and commands point into
    // it.
    main_root_ = px_menu_item();
    main_texts_.clear();
    menu_from_value(entries, main_root_, main_texts_);
    dirty_ = true;
    end_update();
}

void menu_loader::set_menu(const char* name, px_menu_item* root, arena* texts) {
    begin_update();
    auto it = menus_.find(name);
    if (it != menus_.end()) {
        // The replaced tree and its arena are deleted here, so pointers from an earlier find_menu
        // for this name become invalid.
        delete it->second.first;
        delete it->second.second;
        it->second = {root, texts};
    } else {
        menus_.emplace(name, std::make_pair(root, texts));
    }
    dirty_ = true;
    end_update();
}

const px_menu_item* menu_loader::find_menu(substring name) const {
    auto it = menus_.find(name.str());
    return it == menus_.end() ? nullptr : it->second.first;
}

void menu_loader::rebuild() {
    // Without a main menu there is nothing to splice named menus into, so the platform layer is
    // not called.
    if (main_root_.children.empty()) return;
    px_menu_item root;
    auto* texts = new arena(4096);
    expand_menu(*this, main_root_, root, *texts);
    // The arena goes along with the tree because the copied strings of the tree live in it.
    px_set_menu_bar(root, texts);
}

void menu_loader::add_resource_menu(const char* name, resource_loader* loader, substring pattern, substring command,
                                    substring argument_key, const std::map<std::string, value>& arguments,
                                    uint32_t flags) {
    auto* root = new px_menu_item;
    auto* texts = new arena(2048);
    std::vector<file_info> files;
    arena scratch(4096);
    loader->find_resources(pattern, files, scratch);

    if (flags & resource_menu_without_default) {
        files.erase(std::remove_if(files.begin(), files.end(),
                                   [](const file_info& f) { return f.path.starts_with("Packages/Default/"); }),
                    files.end());
    }
    bool flat = true;
    // Comparing neighbours is enough: if no adjacent pair differs in folder, all files share one.
    // A list of one file or none is flat too.
    for (size_t i = 1; i < files.size(); ++i)
        if (path_dirname(files[i].path) != path_dirname(files[i - 1].path)) flat = false;
    // Sorting compares file stems without regard to case and ignores folders, so submenus are
    // dropped. Files with equal stems keep the order they were found in.
    if (flags & resource_menu_sorted) {
        std::stable_sort(files.begin(), files.end(), [](const file_info& a, const file_info& b) {
            return compare_nocase(path_stem(a.path), path_stem(b.path)) < 0;
        });
        flat = true;
    }

    for (const file_info& f : files) {
        px_menu_item* current = root;
        if (!flat) {
            substring folder = path_dirname(f.path);
            // Walks the folder one component at a time and finds or creates a submenu for each,
            // skipping the first component. A folder "Packages/A/B" gives submenu A holding
            // submenu B, and the file's entry goes into B. Each file starts again from root, so
            // current never outlives a change to the vector it points into.
            const char* p = folder.begin();
            bool first = true;
            while (p <= folder.end()) {
                const char* slash = substring(p, folder.end()).find_char('/');
                substring component(p, slash ? slash : folder.end());
                if (!first) {
                    auto child = std::find_if(current->children.begin(), current->children.end(),
                                              [&](const px_menu_item& c) { return substring(c.caption) == component; });
                    if (child == current->children.end()) {
                        current->children.emplace_back();
                        current->children.back().caption = copy_text(component, *texts);
                        child = current->children.end() - 1;
                    }
                    current = &*child;
                }
                first = false;
                if (!slash) break;
                p = slash + 1;
            }
        }
        px_menu_item entry;
        entry.caption = copy_text(path_stem(f.path), *texts);
        entry.checkbox = (flags & resource_menu_checkbox) != 0;
        value args(value::object_t(arguments.begin(), arguments.end()));
        // The file's path is set last and replaces an argument of the same name given by the
        // caller.
        args.object_ref()[argument_key.str()] = value(f.path);
        inline_buffer buf;
        entry.command = copy_text(format_command(command, args, buf), *texts);
        current->children.push_back(std::move(entry));
    }
    set_menu(name, root, texts);
}

namespace {

// The entries of a "$" menu go straight into the current destination, without a submenu around
// them; ordinary entries are copied and their children expanded into the copy. expanding holds the
// named menus open on the current path only: a menu is popped when done, so it may appear twice
// side by side but not within itself.
void expand_into(const menu_loader& loader, const px_menu_item& source, px_menu_item& destination, arena& texts,
                 std::vector<const px_menu_item*>& expanding) {
    for (const px_menu_item& entry : source.children) {
        substring command(entry.command);
        if (command.starts_with("$")) {
            const px_menu_item* menu = loader.find_menu(command.substr(1));
            // A named menu met again inside its own expansion would never end.
            if (menu && std::find(expanding.begin(), expanding.end(), menu) == expanding.end()) {
                expanding.push_back(menu);
                expand_into(loader, *menu, destination, texts, expanding);
                expanding.pop_back();
            }
            // The "$" entry itself is never copied, so one naming an unknown menu simply
            // disappears.
            continue;
        }
        destination.children.emplace_back();
        px_menu_item& copy = destination.children.back();
        copy.caption = copy_text(substring(entry.caption), texts);
        copy.command = copy_text(substring(entry.command), texts);
        copy.mnemonic = entry.mnemonic ? copy_text(substring(entry.mnemonic), texts) : nullptr;
        copy.checkbox = entry.checkbox;
        expand_into(loader, entry, copy, texts, expanding);
    }
}

}  // namespace

void expand_menu(const menu_loader& loader, const px_menu_item& source, px_menu_item& destination, arena& texts) {
    std::vector<const px_menu_item*> expanding;
    expand_into(loader, source, destination, texts, expanding);
}

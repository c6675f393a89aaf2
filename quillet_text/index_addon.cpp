/*
 * Lets the user pick a symbol name from a filtered list and jump to its definition. The command
 * gathers names from the controller's installed table and the window's open text buffers, shows
 * them in the quick panel, and acts on the picked row in a function posted for later. That
 * function tries the window's own definition command first and falls back on the index. The addon
 * ties the controller to the window's folder list on construction and unties it in stop and in the
 * destructor, because the two hold counted references to one another.
 */
#include "quillet_text/index_addon.h"

#include <algorithm>
#include <unordered_set>

#include "core/command.h"
#include "core/ui_post.h"
#include "quillet_text/quick_panel.h"
#include "quillet_text/quick_panel_command.h"
#include "quillet_text/quick_panel_source.h"
#include "quillet_text/sheet_list.h"
#include "quillet_text/symbol_parser.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/window_groups.h"
#include "ui/fuzzy.h"
#include "vantrel/ui/text_environment.h"

namespace {

// Measured in bytes by both the table query and the open-file pass; the two must use the same
// bound, or a short name would be listed from one source and not from the other.
constexpr size_t shortest_listed_name = 3;

class goto_symbol_in_project_command : public command {
public:
    goto_symbol_in_project_command(index_addon* addon, SP<edit_window::reference> window)
        : addon_(addon), window_(std::move(window)) {}
    const char* name() const override { return "goto_symbol_in_project"; }

    void run(const value&) override {
        // The reference can outlive its window, so the pointer inside is tested here and again in
        // the posted function.
        edit_window* w = window_->window;
        if (!w || w->closing()) return;
        auto* panel = dynamic_cast<quick_panel_overlay*>(w->find_overlay("quick_panel"));
        if (!panel || panel->window()) return;  // missing, or showing already
        std::vector<std::string> names = addon_->symbol_names();
        if (names.empty()) return;
        auto storage = std::make_unique<arena>(0x10000);
        std::vector<fuzzy_candidate> candidates;
        candidates.reserve(names.size());
        for (const std::string& n : names) candidates.push_back(fuzzy_prepare_candidate(n, *storage, true));
        // The arena goes to the source together with the candidates prepared in it, so that memory
        // lasts as long as the rows do.
        SP<filter_source> source(
            new quick_panel_source(std::move(candidates), {}, false, "quick_panel", std::move(storage)));
        SP<edit_window::reference> window = window_;
        // Candidates were prepared in the order of names, so the item handed back indexes names
        // directly; an item such as -1 picks nothing. The callback captures the window reference
        // and its own names, not the command.
        panel->show(
            nullptr, source, &addon_->history(), query_field(*w), -1, true, 2,
            [window, names = std::move(names)](int32_t item) {
                if (item < 0 || size_t(item) >= names.size()) return;
                const std::string chosen = names[size_t(item)];
                // After the panel has closed, so the command sees the window without it.
                px_post_function(
                    [window, chosen] {
                        edit_window* w = window->window;
                        if (!w || w->closing()) return;
                        if (w->try_run_command("goto_definition", value(value::object_t{{"symbol", value(chosen)}})))
                            return;
                        // Nothing answers the definition lookup: the index's first definition.
                        auto* addon = dynamic_cast<index_addon*>(w->find_addon(typeid(index_addon)));
                        if (!addon) return;
                        const std::vector<index_symbol_location> found = addon->controller().lookup_symbol(chosen);
                        if (found.empty()) return;
                        // The index counts rows and columns from 0, the opened position from 1:
                        // row 41, column 7 becomes path:42:8.
                        w->open_file(found[0].path + ":" + std::to_string(found[0].row + 1) + ":" +
                                         std::to_string(found[0].column + 1),
                                     -1, open_file_position);
                    },
                    0);
            });
        w->show_overlay("quick_panel", value());
    }

private:
    index_addon* addon_;
    SP<edit_window::reference> window_;
};

}  // namespace

index_addon::index_addon(edit_window* window, index_services services) : window_(window) {
    TextEnvironment* text = window->services().environment;
    controller_ = SP<index_controller>(new index_controller(
        window->window_tasks(), SP<settings>(window->window_settings()), text ? text->syntaxManager() : nullptr,
        text ? text->metaInfoManager() : nullptr, std::move(services)));
    // Done once controller_ holds the controller, since this call installs a callback with a
    // counted reference of its own.
    controller_->set_folder_list(window->window_folder_list());
}

// Clears the folder list's callback, whose reference to the controller would otherwise keep
// controller and list alive together.
index_addon::~index_addon() { controller_->set_folder_list(nullptr); }

std::vector<std::unique_ptr<command>> index_addon::commands() {
    std::vector<std::unique_ptr<command>> out;
    out.push_back(std::make_unique<goto_symbol_in_project_command>(this, window_->self_reference()));
    return out;
}

void index_addon::stop() {
    controller_->stop(false);
    controller_->set_folder_list(nullptr);
}

void index_addon::write_state(value::object_t& state) { state["select_symbol"] = history_.write(); }

void index_addon::read_state(const value& state) {
    const value* v = nullptr;
    // Reads into a temporary, so a missing or unreadable entry leaves the present history as it
    // was.
    filter_window_state read;
    if (state.get_member("select_symbol", v) && read.read(*v)) history_ = std::move(read);
}

// Takes the indexed names first, then adds from the open buffers what the index lacks. With bar
// and foo indexed and foo, qux, qux in open files, foo is found by the search, the set keeps one
// qux, and the result is bar, foo, qux. Without a table the open files alone supply names.
std::vector<std::string> index_addon::symbol_names() {
    std::vector<std::string> names;
    if (const symbol_table* table = controller_->table()) {
        arena memory(0x10000);
        std::vector<substring> indexed;
        table->names_with_min_length(shortest_listed_name, memory, indexed);
        names.reserve(indexed.size());
        // Copied out as strings because the substrings point into the arena, which ends with this
        // block.
        for (substring s : indexed) names.push_back(s.str());
    }
    const size_t indexed_count = names.size();
    TextEnvironment* text = window_->services().environment;
    if (text) {
        symbol_parser parser(*text->metaInfoManager());
        std::unordered_set<std::string> open_names;
        std::vector<symbol_entry> found;
        for (const SP<sheet>& s : window_->sheets()->all_sheets()) {
            auto* ts = dynamic_cast<text_sheet*>(s.get());
            if (!ts || !ts->buffer()) continue;
            found.clear();
            extract_index_symbols(*ts->buffer(), parser, found);
            for (symbol_entry& e : found) {
                if (e.name.size() < shortest_listed_name) continue;
                // Works because the table delivers its names in byte order and nothing is appended
                // to names until the loop over the sheets is done.
                if (std::binary_search(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(indexed_count),
                                       e.name))
                    continue;
                open_names.insert(std::move(e.name));
            }
        }
        names.insert(names.end(), open_names.begin(), open_names.end());
    }
    // The set gives its names in no particular order, so the joined list is sorted as a whole;
    // std::string compares bytes as unsigned, which matches the table's order.
    std::sort(names.begin(), names.end());
    return names;
}

SP<app_addon> make_index_addon(app_window& window) {
    auto* w = dynamic_cast<edit_window*>(&window);
    if (!w) return nullptr;
    return SP<app_addon>(new index_addon(w));
}

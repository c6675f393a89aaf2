/*
 * Turns command arguments into calls on the build controller and supplies what it needs from the
 * window: active file name, scope, first folder and variables. A build request reaches run_build,
 * which may save sheets first, then builds the named system and variant or has the controller
 * detect one. When the controller must ask, it comes back through run_menu_command with a panel
 * whose items are "build" commands again, now with both names filled in. The commands hold only a
 * raw pointer to the addon, so menu marks, builds and saved state all read the same pin and save
 * switch.
 */
#include "quillet_text/build_addon.h"

#include <cstring>

#include "core/command.h"
#include "core/path.h"
#include "px/menu.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/text_sheet.h"
#include "quillet_text/value_accessors.h"
#include "ui/catalogue.h"
#include "ui/control.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

// A string argument counts as given when it is there, even empty.
std::optional<std::string> string_argument(const value& args, const char* key) {
    std::string s;
    if (args.is_object() && value_map_get_string(args.as_object(), key, s)) return s;
    return std::nullopt;
}

bool bool_argument(const value& args, const char* key) {
    uint8_t b = 0;
    return args.is_object() && value_map_get_bool(args.as_object(), key, b) && b;
}

// A negative index counts as absent.
int32_t index_argument(const value& args) {
    int32_t index = -1;
    if (!args.is_object() || !value_map_get_int(args.as_object(), "index", index)) return -1;
    return index;
}

const char* write_caption(const std::string& text, inline_buffer& buf) {
    buf.resize(text.size());
    if (!text.empty()) std::memcpy(buf.data(), text.data(), text.size());
    // The terminator lies past the buffer's size: "Make" has size 4 and its zero at index 4.
    // Reserving can move the storage, so data() is read again afterwards.
    buf.reserve(text.size() + 1);
    buf.data()[text.size()] = 0;
    return buf.data();
}

class build_command : public command {
public:
    explicit build_command(build_addon* addon) : addon_(addon) {}
    const char* name() const override { return "build"; }
    const char* description(const value& args, inline_buffer& buf) override {
        const std::optional<std::string> variant = string_argument(args, "variant");
        // An absent variant and an empty one both show as "Build"; "Clean" shows as "Clean".
        return write_caption(variant && !variant->empty() ? *variant : std::string("Build"), buf);
    }
    void run(const value& args) override {
        // The optionals go on unflattened, because run_build tells an absent variant (detect one)
        // from an empty one (build exactly that).
        addon_->run_build(string_argument(args, "build_system"), string_argument(args, "variant"),
                          bool_argument(args, "select"), bool_argument(args, "choice_build_system"),
                          bool_argument(args, "choice_variant"));
    }

private:
    // Used without a check, so the addon has to outlive its commands.
    build_addon* addon_;
};

// Keeps no state of its own: the switch stays in the addon, where run_build reads it and
// write_state stores it.
class toggle_save_all_on_build_command : public command {
public:
    explicit toggle_save_all_on_build_command(build_addon* addon) : addon_(addon) {}
    const char* name() const override { return "toggle_save_all_on_build"; }
    void run(const value&) override { addon_->set_save_all_on_build(!addon_->save_all_on_build()); }
    bool is_checked(const value&) override { return addon_->save_all_on_build(); }

private:
    build_addon* addon_;
};

// Pins a build system in one of two ways: "index" picks from the project's list, "file" gives the
// name directly. The pin is a plain string in both cases, which the controller compares with
// project names and resource paths alike.
class set_build_system_command : public command {
public:
    explicit set_build_system_command(build_addon* addon) : addon_(addon) {}
    const char* name() const override { return "set_build_system"; }
    const char* description(const value& args, inline_buffer& buf) override {
        std::string system;
        if (project_system(args, system)) return write_caption(system, buf);
        return command::description(args, buf);
    }
    void run(const value& args) override {
        if (index_argument(args) >= 0) {
            std::string system;
            if (project_system(args, system)) addon_->controller().set_pinned_build_system(system);
            // An index past the end of the list changes nothing. Without this return it would fall
            // through to the "file" branch, find no file and clear the pin.
            return;
        }
        // Without a file selection returns to automatic.
        addon_->controller().set_pinned_build_system(string_argument(args, "file").value_or(""));
    }
    bool is_visible(const value& args) override {
        if (index_argument(args) >= 0) {
            std::string system;
            // Hides index entries the project cannot fill: with two named systems, 0 and 1 are
            // visible and 2 is not.
            return project_system(args, system);
        }
        return command::is_visible(args);
    }
    bool is_checked(const value& args) override {
        const std::string& pinned = addon_->controller().pinned_build_system();
        if (index_argument(args) >= 0) {
            std::string system;
            return project_system(args, system) && system == pinned;
        }
        // With neither argument this compares "" with the pin, so the automatic entry is checked
        // exactly while nothing is pinned.
        return string_argument(args, "file").value_or("") == pinned;
    }

private:
    // The project build system that "index" names; false without one.
    bool project_system(const value& args, std::string& out) const {
        const int32_t index = index_argument(args);
        if (index < 0) return false;
        // Fetched on each call, so an index follows the current project data and may name another
        // system after that data changes.
        const std::vector<std::string> names = addon_->controller().project_build_system_names();
        if (size_t(index) >= names.size()) return false;
        out = names[size_t(index)];
        return true;
    }

    build_addon* addon_;
};

}  // namespace

// The controller gets this as its host before the addon is fully built. That works because its
// constructor only stores the pointer; it must not call the host there.
build_addon::build_addon(resource_loader* resources, app_window* window)
    : controller_(resources, this), window_(window) {}

build_addon::~build_addon() = default;

void build_addon::add_palette_entries(std::vector<command_palette_entry>& out, arena& texts) {
    std::vector<build_palette_entry> entries;
    // Held in a local because the controller receives only the raw pointer.
    const SP<catalogue> folder = first_folder_catalogue();
    controller_.add_palette_entries(current_file_name(), current_scope(), folder.get(), entries, texts);
    for (const build_palette_entry& e : entries) out.push_back({e.caption, e.command});
}

std::vector<std::unique_ptr<command>> build_addon::commands() {
    std::vector<std::unique_ptr<command>> list;
    list.push_back(std::make_unique<build_command>(this));
    list.push_back(std::make_unique<toggle_save_all_on_build_command>(this));
    list.push_back(std::make_unique<set_build_system_command>(this));
    return list;
}

void build_addon::project_data_changed(const value& data) { controller_.set_project_data(data); }

void build_addon::write_state(value::object_t& state) {
    // The object is moved into a value for the controller and moved back afterwards, so keys
    // already in state survive. The switch has to be added after the move back, since state is
    // moved-from until then.
    value written(std::move(state));
    controller_.write_state(written);
    state = std::move(written.object_ref());
    value_map_set_bool(state, "save_all_on_build", save_all_on_build_);
}

void build_addon::read_state(const value& state) {
    controller_.read_state(state);
    uint8_t on = 0;
    if (state.is_object() && value_map_get_bool(state.as_object(), "save_all_on_build", on)) save_all_on_build_ = on;
}

void build_addon::active_sheet_changed(sheet* s) { active_sheet_ = SP<sheet>(s); }

command* build_addon::find_command(substring name) {
    control* c = window_->window_control();
    return c ? c->find_command(name) : nullptr;
}

void build_addon::run_menu_command(substring text) {
    px_menu_delegate* delegate = px_get_menu_delegate();
    control* c = window_->window_control();
    px_window* platform_window = c ? control::px_window(c) : nullptr;
    // The temporary string lives only to the end of this statement, so the pointer given to run is
    // good just for the call.
    if (delegate && platform_window) delegate->run(text.str().c_str(), platform_window);
}

void build_addon::run_build(const std::optional<std::string>& system, const std::optional<std::string>& variant,
                            bool select, bool choice_build_system, bool choice_variant) {
    // Saving comes before the variables, file name and scope are read, so these describe the
    // window after the save.
    if (save_all_on_build_) window_->save_dirty_text_sheets();
    const value variables = window_->window_variables();
    const std::string file_name = current_file_name();
    const std::string scope = current_scope();
    const SP<catalogue> folder = first_folder_catalogue();
    if (system && variant) {
        // Recorded before building, so the choice is kept even when the build then fails to read
        // its system or find its command.
        controller_.record_choice(*system, *variant, choice_build_system, choice_variant, file_name, scope,
                                  folder.get());
        controller_.build(*system, *variant, variables);
        return;
    }
    controller_.detect_and_build(system, variant, select, variables, file_name, scope, folder.get());
}

std::string build_addon::current_file_name() const {
    if (!active_sheet_) return {};
    const std::string path = active_sheet_->file_path();
    return path.empty() ? std::string() : path_filename(path).str();
}

std::string build_addon::current_scope() const {
    // The cast gives null for a missing sheet as well as for one that is not a text sheet, so the
    // check below covers both.
    auto* t = dynamic_cast<text_sheet*>(active_sheet_.get());
    TextBufferView* view = t ? t->view() : nullptr;
    if (!view || !view->buffer()) return {};
    const RegionSet& regions = view->sel();
    if (regions.empty()) return {};
    // Needs the empty check above: size() - 1 would wrap around for no regions.
    return view->buffer()->scopeAt(regions[regions.size() - 1].a).text().str();
}

SP<catalogue> build_addon::first_folder_catalogue() const {
    folder_list* folders = window_->window_folder_list();
    return folders ? folders->first_catalogue() : nullptr;
}

/*
 * Builds one editor window and ties its parts together: sheets in panes on a grid, a side bar,
 * panels, addons, commands and a project. Much of the behaviour comes through optional hooks in
 * parts_, tested before use, so a window without a hook goes without that step. The sheet list
 * drives the flow: a new selection puts a sheet's root control into the pane with the same group
 * number, and a new active sheet updates the title, result view and addons. Delayed work reaches
 * the window through self_reference_, which the destructor clears. Construction and destruction
 * both depend on their order.
 */
#include "quillet_text/edit_window.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "core/clock.h"
#include "core/log.h"
#include "core/ui_post.h"
#include "px/menu.h"
#include "px/platform.h"
#include "quillet_text/file_watcher.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/sheet_tabs.h"
#include "quillet_text/side_bar_commands.h"
#include "quillet_text/window_layout.h"
#include "quillet_text/window_list.h"
#include "quillet_text/window_project_host.h"
#include "quillet_text/window_title.h"
#include "quillet_text/window_variables.h"
#include "ui/settings_loader.h"
#include "ui/tab_set.h"
#include "vantrel/ui/text_environment.h"

namespace {

const char* const preferences_name = "Preferences.quillet-settings";

// A side bar slide that makes the window lay the grid out again after every step.
class layout_influencing_position_animation : public position_animation {
public:
    layout_influencing_position_animation(control* c, std::vector<std::pair<double, double>> keys)
        : position_animation(c, 0, std::move(keys)), control_(c) {}
    bool step(double now) override {
        const bool going = position_animation::step(now);
        // Asked for after the base class has taken its step, so the layout sees the new position.
        // The parent is tested because the side bar can be taken out of the window.
        if (control_->parent) control::set_needs_layout(control_->parent);
        return going;
    }

private:
    control* control_;
};

// A sheet shown while it loads, after this long at the latest.
constexpr int32_t loading_show_delay_ms = 150;

}  // namespace

const property_class& edit_window::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "edit_window", nullptr, &control::class_properties());
        return c;
    }();
    return d;
}

const property_class& edit_window::property_class() const { return class_properties(); }

// The hooks called in the body receive a window that is still being built: each can use only what
// the steps above it have set up. Moving a step therefore changes what the hooks after it find.
edit_window::edit_window(edit_window_services services, edit_window_parts parts)
    : services_(std::move(services)), parts_(std::move(parts)), self_reference_(new reference(this)),
      side_bar_width_(px_scale_round(150)), window_settings_(new settings), template_settings_(new settings),
      task_progress_list_(new task_progress_list) {
    // From here on shared_settings is not null; the title and animation_enabled dereference it
    // without a test.
    if (!services_.shared_settings) services_.shared_settings = SP<settings>(new settings);
    // First: the folder list, the window state and every text sheet reach the project.
    if (parts_.make_project_host) project_host_ = parts_.make_project_host(*this);
    // Guarantees a host, since the projects object below is built on a reference to it. The
    // stand-alone host gets a shared slot holding a null window list.
    if (!project_host_)
        project_host_ = std::make_unique<window_project_host>(*this, std::make_shared<window_list*>(nullptr));
    projects_ = std::make_unique<window_projects>(*project_host_);
    projects_->set_workspace_path(services_.workspace_path);

    apply_color_scheme();
    if (services_.settings_chain) {
        // Kept in a member because the observer captures this: the destructor must remove it from
        // the same settings object.
        preferences_ = services_.settings_chain->load_settings(preferences_name);
        if (preferences_) preferences_->add_observer(this, [this] { apply_color_scheme(); });
    }

    grid_ = SP<grid_layout_control>(new grid_layout_control(&layout_));
    sheet_list_ = SP<sheet_list>(new sheet_list);
    if (parts_.make_side_bar_controller) side_bar_controller_ = parts_.make_side_bar_controller(*this);
    // The list is given raw pointers to its handlers. Their owners are members of this window, so
    // the destructor has to take each handler off the list before it releases it.
    if (side_bar_controller_) sheet_list_->add_handler(side_bar_controller_.get());
    sheet_list_->add_handler(this);
    if (parts_.make_group_handler) group_handler_ = parts_.make_group_handler(*this);
    if (group_handler_) sheet_list_->add_handler(group_handler_.get());

    side_bar_source_ = SP<concat_table_data_source>(new concat_table_data_source);
    side_bar_tree_ = SP<tree_control>(new tree_control(side_bar_source_, "sidebar_tree"));
    if (parts_.make_side_bar_handler) expand_handler_ = parts_.make_side_bar_handler(*this);
    side_bar_tree_->handler = expand_handler_.get();
    side_bar_ = SP<themed_container_control>(new themed_container_control);
    control::set_theme_class(side_bar_.get(), "sidebar_container");
    side_bar_scroll_ = SP<scroll_area_control>(new scroll_area_control(side_bar_tree_.get(), side_bar_tree_.get()));
    control::add_child(side_bar_.get(), side_bar_scroll_.get());
    // Starts out of sight: at a width of 150 the left edge is at -150, so the bar ends where the
    // window begins.
    control::set_frame(side_bar_.get(), rect{-side_bar_width_, 0, 0, 0});

    if (parts_.make_status_bar) status_bar_ = parts_.make_status_bar(*this);

    control::add_child(this, grid_.get());
    control::add_child(this, side_bar_.get());
    if (status_bar_) control::add_child(this, status_bar_.get());

    // A window can be built without a text environment; the managers taken from it are then passed
    // on as null.
    TextEnvironment* env = services_.environment;
    folder_list_ = SP<folder_list>(new folder_list(services_.resources, services_.file_system,
                                                   env ? env->syntaxManager() : nullptr,
                                                   env ? env->metaInfoManager() : nullptr, services_.shared_settings));
    SP<reference> self = self_reference_;
    folder_list_->on_folders_changed = [self] {
        edit_window* w = self->window;
        if (!w) return;
        if (w->parts_.write_project_folders) w->parts_.write_project_folders(*w);
        // The heading is the first item of the folders' section. Its offset among the joined
        // sources gives the item number, and the tree turns that into a row; a negative row means
        // there is none to expand.
        if (w->folders_source_ && w->folders_source_->has_heading()) {
            const int32_t heading = w->side_bar_source_->source_offset(w->folders_source_.get());
            const int32_t row = w->side_bar_tree_->row_for_item(heading);
            if (row >= 0) w->side_bar_tree_->expand(row, false);
        }
    };
    folders_source_ = SP<group_table_data_source>(new group_table_data_source(folder_list_->data_source(), "FOLDERS"));
    side_bar_source_->add_source(folders_source_, false);
    if (parts_.add_folder_handler) parts_.add_folder_handler(*this);

    if (parts_.make_addons) addons_ = parts_.make_addons(*this);

    if (parts_.set_layout) parts_.set_layout(*this, grid_layout{});

    if (parts_.make_panels)
        for (const SP<dialog_panel_control>& p : parts_.make_panels(*this)) {
            if (!p) continue;
            p->panel_handler = this;
            // Panels are found by the name they report here, so a name that changed later would no
            // longer lead to its panel.
            panels_[p->name().str()] = p;
        }
    // Assignment lets an addon's panel replace a window panel of the same name. Commands follow
    // the opposite rule below, where the name already present wins.
    for (const SP<app_addon>& a : addons_)
        for (const SP<dialog_panel_control>& p : a->panels()) {
            if (!p) continue;
            p->panel_handler = this;
            panels_[p->name().str()] = p;
        }

    // The order fills the set with the plugins' commands, then the window's, the side bar's and
    // last the addons'. An addon's command is released into the set only if its name is free;
    // otherwise the addon keeps it.
    if (parts_.add_plugin_commands) parts_.add_plugin_commands(*this, commands_);
    add_window_commands(*this, commands_, parts_.commands);
    add_side_bar_commands(*this, commands_, parts_.commands);
    // The addons' commands come after the window's own: a name the window has stays its own.
    for (const SP<app_addon>& a : addons_)
        for (std::unique_ptr<command>& c : a->commands())
            if (c && !commands_.find(c->name())) commands_.add(c.release());

    // Comes after the panels, addons and commands, so whoever learns of the window here finds them
    // in place.
    if (parts_.register_with_plugins) parts_.register_with_plugins(*this);

    if (services_.session_settings) {
        // The saved state is applied last of the content, over the defaults set above, and only
        // when it is an object; anything else leaves the defaults.
        const value* state = services_.session_settings->get("new_window_settings");
        if (state && state->is_object() && parts_.read_window_state) parts_.read_window_state(*this, *state);
    }

    if (parts_.register_callbacks) parts_.register_callbacks(*this);

    control::focus(grid_.get());
}

edit_window::~edit_window() {
    // Set before anything is torn down: closing the sheets below changes the active sheet, and
    // on_active_sheet_changed returns at once when it sees this.
    closing_ = 1;
    if (preferences_) preferences_->remove_observers(this);
    if (parts_.remove_callbacks) parts_.remove_callbacks(*this);
    if (parts_.unregister_from_plugins) parts_.unregister_from_plugins(*this);
    folder_list_->on_folders_changed = nullptr;
    folder_list_->on_contents_changed = nullptr;
    // The folders go without reaching the project: the callback above is gone.
    folder_list_->remove_all_folders();
    // The groups post no work and tell no one of sheets closed on the way down.
    if (group_handler_) sheet_list_->remove_handler(group_handler_.get());
    // The window is still a handler at this point, so on_sheet_closing runs each sheet's close
    // callbacks and lets go of the result view. Removing the handler first would skip both.
    sheet_list_->close_all();
    sheet_list_->remove_handler(this);
    if (side_bar_controller_) sheet_list_->remove_handler(side_bar_controller_.get());
    // The tree holds a raw pointer to the handler, so it is cleared before the handler is
    // destroyed on the next line.
    side_bar_tree_->handler = nullptr;
    expand_handler_.reset();
    if (side_bar_->parent) control::remove_child(this, side_bar_.get());
    side_bar_ = nullptr;
    folders_source_ = nullptr;
    side_bar_controller_.reset();
    for (const SP<pane_container_control>& p : panes_) grid_->remove_pane(p.get());
    panes_.clear();
    // Callbacks still queued share this box. They find a null window from now on and leave it
    // alone.
    self_reference_->window = nullptr;
    result_view_ = nullptr;
    task_progress_list_ = nullptr;
}

// The history is written and the tree expanded only when the folder list accepts the folder, while
// the side bar is updated either way. To expand, the last item of the side bar is taken as the new
// folder: with five items that is item 4. An empty side bar gives -1 and expands nothing.
void edit_window::add_folder(const std::string& path, bool expand) {
    if (folder_list_->add_folder(path, false, {}, {}, true, "")) {
        if (parts_.add_folder_history) parts_.add_folder_history(path);
        if (expand) {
            const int32_t last = side_bar_source_->row_count() - 1;
            const int32_t row = last >= 0 ? side_bar_tree_->row_for_item(last) : -1;
            if (row >= 0) side_bar_tree_->expand(row, false);
        }
    }
    update_side_bar();
}

bool edit_window::side_bar_has_content() const { return visibility_.current_flags().show_open_files || has_folders(); }

void edit_window::stop_addons() {
    for (const SP<app_addon>& a : addons_) a->stop();
}

void edit_window::notify_closing(int32_t reason) {
    for (const SP<app_addon>& a : addons_) a->windows_closing(reason);
}

void edit_window::addons_project_data_changed() {
    for (const SP<app_addon>& a : addons_) a->project_data_changed(project_data());
}

void edit_window::add_addon_palette_entries(std::vector<command_palette_entry>& out, arena& texts) {
    for (const SP<app_addon>& a : addons_) a->add_palette_entries(out, texts);
}

void edit_window::set_status_message(const std::string& text) {
    if (parts_.set_status_message) parts_.set_status_message(text);
}

// Marks the window with one of four brightness classes taken from the scheme's background, for the
// theme to match on. Runs once while building and again whenever the preferences change. Without
// an environment or a styler the channels stay at 1, which counts as light.
void edit_window::apply_color_scheme() {
    std::string scheme;
    if (services_.settings_chain)
        if (SP<settings> prefs = services_.settings_chain->load_settings(preferences_name))
            if (const value* v = prefs->get("color_scheme"); v && v->is_string()) scheme = v->as_string();
    double r = 1, g = 1, b = 1;
    if (services_.environment)
        if (SP<SchemeStyler> styler = services_.environment->stylerManager()->stylerForScheme(scheme)) {
            const ColorF& c = styler->globals().background;
            // The brightness of what the chrome shows: the colour after its byte round trip.
            r = double(uint8_t(c.r * 255.0f)) / 255.0;
            g = double(uint8_t(c.g * 255.0f)) / 255.0;
            b = double(uint8_t(c.b * 255.0f)) / 255.0;
        }
    // Only the strongest channel counts. Bytes 39, 40, 34 give 40 / 255 = 0.157, medium dark; 0,
    // 0, 25 give 0.098, dark. Pure blue gives 1.0 and so counts as light.
    const double v = std::max({r, g, b});
    const uint64_t bit = v < 0.1   ? attribute_file_dark
                         : v < 0.3 ? attribute_file_medium_dark
                         : v < 0.6 ? attribute_file_medium
                                   : attribute_file_light;
    const uint64_t all =
        attribute_file_dark | attribute_file_medium_dark | attribute_file_medium | attribute_file_light;
    // The other three marks go before the new one is set, so that exactly one of the four remains
    // after a change of scheme.
    control::remove_theme_attributes(this, all & ~bit, false);
    control::add_theme_attributes(this, bit, false);
}

pane_tab_header edit_window::make_tab_header(sheet_list* list, int32_t group) {
    TextEnvironment* env = services_.environment;
    SP<sheet_tab_header_control> header(new sheet_tab_header_control(
        SP<sheet_list>(list), group, grid_.get(), services_.resources, services_.shared_settings,
        env ? env->stylerManager() : nullptr, services_.factory));
    pane_tab_header h;
    h.header = header;
    // The two callbacks hold a plain pointer. It stays valid as long as the header returned beside
    // them is kept, so the parts of the result belong together.
    sheet_tab_header_control* raw = header.get();
    h.select_tab = [raw](int32_t index, int32_t flags) { raw->strip()->select(index, flags); };
    h.tint = [raw](uint32_t colour) { raw->set_tint(color(colour)); };
    return h;
}

pane_container_control* edit_window::add_pane() {
    // A pane's group number is its position in panes_. With two panes present the new one gets
    // group 2, and the sheet list is raised to three groups if it has fewer. A list that already
    // has more groups keeps them.
    const int32_t group = int32_t(panes_.size());
    if (sheet_list_->group_count() <= group) sheet_list_->set_group_count(group + 1);
    pane_services s;
    s.make_tab_header = [this](sheet_list* list, int32_t g) { return make_tab_header(list, g); };
    if (parts_.fill_pane_services) parts_.fill_pane_services(*this, s);
    SP<pane_container_control> p(new pane_container_control(this, sheet_list_.get(), group, s));
    p->show_tabs(visibility_.tabs_applied());
    panes_.push_back(p);
    grid_->add_pane(p.get());
    return p.get();
}

void edit_window::remove_last_pane() {
    // Panes leave from the end only, which keeps position and group number equal for the rest. The
    // sheet list's group count is not touched here.
    if (panes_.empty()) return;
    grid_->remove_pane(panes_.back().get());
    panes_.pop_back();
}

pane_container_control* edit_window::pane(int32_t group) const {
    // Null for a group without a pane, negative numbers included. The sheet list can have more
    // groups than there are panes, so callers test the result.
    return group >= 0 && size_t(group) < panes_.size() ? panes_[size_t(group)].get() : nullptr;
}

void edit_window::show_sheet_in_group(int32_t group, sheet* s) {
    pane_container_control* p = pane(group);
    if (!p || !s) return;
    sheet_container_control* box = p->container();
    control* root = s->root_control();
    // A sheet already in place is left alone, so showing it again does not move the focus.
    if (box->content() == root) return;
    if (control* shown = box->content()) control::remove_child(box, shown);
    // The old content is gone by now: a sheet without a root control leaves the pane empty.
    if (!root) return;
    // A control has a single parent and sibling chain, so a root still sitting in another pane
    // must be taken out there first.
    if (root->parent) control::remove_child(root->parent, root);
    control::set_frame(root, rect{0, 0, box->frame.width(), box->frame.height()});
    control::add_child(box, root);
    // An overlay being typed in keeps the keyboard; the sheet takes it when the overlay goes.
    if (overlay_control* o = p->shown_overlay(); o && p->focused_child == o) return;
    control::focus(root);
}

void edit_window::show_selected_sheet(int32_t group, sheet* s) {
    pane_container_control* p = pane(group);
    if (!p) return;
    // The tab is selected at once, also for a null sheet or one still loading; only the change of
    // content may wait.
    p->select_tab(sheet_list_->selected_index(group), s);
    if (!s || s->root_control() == p->container()->content()) return;
    // While restoring is above zero even a loading sheet is shown directly, without the wait
    // below.
    if (!s->is_loading() || restoring > 0) {
        show_sheet_in_group(group, s);
        return;
    }
    // A loading sheet shows when it has loaded or after a moment, whichever comes first. The
    // hold lives in a box so that the sheet's own callback does not keep the sheet for good.
    SP<reference> self = self_reference_;
    auto held = std::make_shared<SP<sheet>>(s);
    s->add_loaded_callback(this, [self, held, s, group] {
        edit_window* w = self->window;
        if (!w || !*held) return;
        // Another sheet may have been selected during the load, and the late one must not push it
        // out. The plain pointer s is valid here because held still owns the sheet.
        if (w->sheet_list_->selected_sheet(group, true) == s) w->show_sheet_in_group(group, s);
        // Posted rather than done here because the sheet is still running this callback: removing
        // the callbacks or dropping the last hold now could destroy what is executing.
        px_post_function(
            [self, held, s] {
                if (*held && self->window) s->remove_loaded_callbacks(self->window);
                held->reset();
            },
            0);
    });
    px_post_function(
        [self, held, s, group] {
            edit_window* w = self->window;
            // An empty box means the loaded callback has finished its work. A sheet that is no
            // longer loading is left to that callback, which also empties the box.
            if (!*held || s->is_loading() == false) return;
            if (w) {
                s->remove_loaded_callbacks(w);
                if (w->sheet_list_->selected_sheet(group, true) == s) w->show_sheet_in_group(group, s);
            }
            // Breaks the circle of sheet, callback, box and sheet. It happens even when the window
            // is gone, since otherwise the sheet would keep itself alive.
            held->reset();
        },
        loading_show_delay_ms);
}

text_sheet_services edit_window::sheet_services() const {
    text_sheet_services s;
    s.environment = services_.environment;
    s.file_system = services_.file_system;
    s.canvas = services_.canvas;
    s.view_services = services_.view_services;
    if (file_watcher* watcher = services_.watcher)
        s.hooks.check_file_now = [watcher](const std::string& path) { watcher->check_now(path); };
    // The hook runs last, so it can replace the file check set above as well as add its own.
    if (parts_.fill_sheet_hooks) parts_.fill_sheet_hooks(*this, s.hooks);
    return s;
}

namespace {

// The single source for both the text from title_text and the title given to the platform window,
// so the two are built from the same facts. The folder names are asked for only when there are
// folders.
window_title_source title_source_of(const edit_window& w, const settings& s) {
    window_title_source t;
    t.show_full_path = s.get("show_full_path");
    t.workspace_file = w.workspace_path();
    t.project_file = w.project_path();
    t.has_folders = w.has_folders();
    if (t.has_folders) t.folder_names_text = w.folders()->folder_names_text();
    t.active_sheet = w.sheets()->active_sheet(true);
    return t;
}

}  // namespace

std::string edit_window::title_text() const {
    return window_title_text(title_source_of(*this, *services_.shared_settings));
}

void edit_window::update_title() {
    update_window_title(control::px_window(this), title_source_of(*this, *services_.shared_settings));
}

// ---- control

bool edit_window::on_key(const px_event& event) {
    if (event.type != px_event_file_dropped) return false;
    if (event.drop.path && *event.drop.path) open_path(event.drop.path, 0x20000);
    // A drop without a path is taken as well, so it goes no further.
    return true;
}

// The leading :: selects the free function. Without it the name would find this member, which
// takes other arguments.
bool edit_window::try_run_command(substring name, const value& args) { return ::try_run_command(*this, name, args); }

command* edit_window::find_command(substring name) { return ::find_command(*this, name); }

void edit_window::child_size_hints_changed(control*) { control::set_needs_layout(this); }

void edit_window::layout() { lay_out_main_window(*this); }

bool edit_window::query_context(const binding_context_entry& query) {
    // An answer of false is final too; only an empty optional passes the question to the base
    // class.
    if (std::optional<bool> answer = window_context_test(*this, query)) return *answer;
    return control::query_context(query);
}

void edit_window::collect_drag_areas(std::vector<drag_area>& areas) { collect_window_drag_areas(*this, areas); }

SP<drag_handler> edit_window::begin_drag(int32_t area_id, const px_event& event) {
    return begin_window_drag(*this, area_id, event);
}

void edit_window::collect_focus_chain(std::vector<SP<control>>& chain) {
    chain.push_back(SP<control>(this));
    // With the focus outside the grid, say in a panel, the chain is the window, then the grid's
    // own chain, then the panel's. A text control at the end of the grid's part is dropped, so the
    // text behind the panel does not count as focused. With the focus in the grid, its chain is
    // added once, by the last line.
    if (focused_child != grid_.get()) {
        std::vector<SP<control>> grid_chain;
        grid_->collect_focus_chain(grid_chain);
        if (!grid_chain.empty() && dynamic_cast<vantrel_text_control*>(grid_chain.back().get())) grid_chain.pop_back();
        chain.insert(chain.end(), grid_chain.begin(), grid_chain.end());
    }
    if (focused_child) focused_child->collect_focus_chain(chain);
}

void edit_window::focus_gained() {
    if (parts_.window_activated) parts_.window_activated(*this);
    // Changes to files that came without a notification are looked for when the user returns to
    // the window.
    if (services_.watcher) services_.watcher->check_unnotified();
}

// ---- sheet_list::handler

void edit_window::on_active_sheet_changed(int32_t group, sheet* s) {
    // Closing the sheets on the way down tells no one: the addons have stopped.
    if (closing_) return;
    if (pane_container_control* p = pane(group)) {
        control::focus(p);
        p->active_sheet_changed(s);
    }
    update_title();
    // A sheet that is not text leaves the result view as it was, so next_result keeps working on
    // the last text shown.
    if (auto* t = dynamic_cast<text_sheet*>(s)) set_result_view(t->text_control());
    if (parts_.status_sheet_changed) parts_.status_sheet_changed(s);
    for (const SP<app_addon>& a : addons_) a->active_sheet_changed(s);
}

void edit_window::on_group_selection_changed(int32_t group, int32_t, sheet* s) { show_selected_sheet(group, s); }

void edit_window::on_active_group_changed(int32_t group) {
    if (pane_container_control* p = pane(group)) control::focus(p);
}

void edit_window::on_new_sheet_requested(int32_t group) {
    if (pane_container_control* p = pane(group)) control::focus(p);
    if (parts_.new_file) parts_.new_file(*this, group, 0x20);
}

void edit_window::on_sheet_closing(sheet* s) {
    s->run_close_callbacks();
    // result_view_ owns a share of the control and would keep it alive after its sheet has closed,
    // with next_result still stepping through it.
    if (auto* t = dynamic_cast<text_sheet*>(s); t && result_view_.get() == t->text_control()) result_view_ = nullptr;
}

void edit_window::on_sheet_adding(sheet* s) {
    if (auto* t = dynamic_cast<text_sheet*>(s)) {
        // The sheet receives pointers to this window and to members of it, so they have to be
        // withdrawn when it leaves.
        t->set_context(&auto_complete_history_, visibility_.distraction_free_layer(),
                       projects_->project_settings_layer(), this);
        t->set_minimap_visible(visibility_.current_flags().show_minimap);
    }
}

void edit_window::on_sheet_detached(sheet* s) {
    // The counterpart of on_sheet_adding: a sheet that lives on elsewhere must not keep pointers
    // into this window.
    if (auto* t = dynamic_cast<text_sheet*>(s)) t->set_context(nullptr, nullptr, nullptr, nullptr);
}

// ---- panels

void edit_window::hide_panel(dialog_panel_control*) { hide_shown_panel(false); }

dialog_panel_control* edit_window::find_panel(substring name) {
    auto it = panels_.find(name.str());
    return it == panels_.end() ? nullptr : it->second.get();
}

void edit_window::show_panel(substring name, const value& args) {
    if (parts_.show_panel) parts_.show_panel(*this, name, args);
}

void edit_window::hide_shown_panel(bool cancel) {
    if (parts_.hide_panel) parts_.hide_panel(*this, cancel);
}

std::vector<std::string> edit_window::panel_names() {
    std::vector<std::string> names;
    for (const auto& [name, panel] : panels_) names.push_back(name);
    return names;
}

// ---- app_window

void edit_window::show_overlay(substring name, const value& args) {
    // Overlays belong to panes, so the request goes to the pane of the active group and is dropped
    // when that group has none.
    if (pane_container_control* p = pane(sheet_list_->active_group())) p->show_overlay(name, args);
}

overlay_control* edit_window::find_overlay(substring name) {
    pane_container_control* p = pane(sheet_list_->active_group());
    return p ? p->find_overlay(name) : nullptr;
}

value edit_window::window_variables() {
    window_variables_source v;
    v.packages_folder = services_.packages_folder;
    v.active_sheet = sheet_list_->active_sheet(true);
    v.first_folder = folder_list_->first_folder_path();
    v.project_file = project_path();
    return ::window_variables(v, false);
}

sheet* edit_window::open_file(const std::string& path, int32_t group, int32_t flags) {
    return parts_.open_file ? parts_.open_file(*this, path, group, flags) : nullptr;
}

sheet* edit_window::new_file() { return parts_.new_file ? parts_.new_file(*this, -1, 0) : nullptr; }

void edit_window::save_dirty_text_sheets() {
    // Untitled sheets are passed over because there is no path to write them to; they stay dirty.
    // Transient sheets are included.
    for (const SP<sheet>& s : sheet_list_->all_sheets_with_transients())
        if (dynamic_cast<text_sheet*>(s.get()) && s->is_dirty() && !s->file_path().empty())
            s->save(control::px_window(this));
}

void edit_window::set_result_view(control* c) {
    // The view is replaced only when attaching succeeds. A null or a control of another kind
    // changes nothing, so this call cannot clear the view.
    if (auto* t = dynamic_cast<vantrel_text_control*>(c); t && attach_result_view(self_reference_, t))
        result_view_ = SP<control>(c);
}

void edit_window::next_result(bool forward) {
    if (auto* t = dynamic_cast<vantrel_text_control*>(result_view_.get())) t->next_result(forward);
}

// Compares exact types: an addon of a class derived from the one asked for is not found.
app_addon* edit_window::find_addon(const std::type_info& type) {
    for (const SP<app_addon>& a : addons_)
        if (typeid(*a) == type) return a.get();
    return nullptr;
}

// ---- pane_window

void edit_window::open_path(const std::string& path, int32_t flags) {
    if (parts_.open_path) parts_.open_path(*this, path, flags);
}

std::vector<SP<overlay_control>> edit_window::addon_overlays() {
    std::vector<SP<overlay_control>> all;
    for (const SP<app_addon>& a : addons_)
        for (const SP<overlay_control>& o : a->overlays()) all.push_back(o);
    return all;
}

// ---- command_dispatch_host

command* edit_window::find_window_command(substring name) {
    // Plugins are asked first, so their command hides one of the same name in the window's own
    // set.
    if (parts_.find_plugin_window_command)
        if (command* c = parts_.find_plugin_window_command(*this, name)) return c;
    return commands_.find(name);
}

command* edit_window::find_application_command(substring name) {
    return parts_.find_application_command ? parts_.find_application_command(name) : nullptr;
}

void edit_window::rewrite_window_command(const std::string& name, const value& args, std::string& new_name,
                                         value& new_args) {
    if (parts_.rewrite_window_command) parts_.rewrite_window_command(*this, name, args, new_name, new_args);
}

void edit_window::window_command_ran(const std::string& name, const value& args) {
    if (parts_.window_command_ran) parts_.window_command_ran(*this, name, args);
}

// ---- window_visibility::host

bool edit_window::has_folders() const { return !folder_list_->folders().empty(); }

bool edit_window::animation_enabled() const {
    const value* v = services_.shared_settings->get("animation_enabled");
    // Only an explicit false turns animation off; a missing setting or one of another type counts
    // as on.
    return !v || !v->is_bool() || v->as_bool();
}

double edit_window::side_bar_x() const { return side_bar_->frame.left; }

// Tells where a running slide will end. False means the bar is at rest, and target is left
// untouched.
bool edit_window::side_bar_x_target(double& target) const {
    auto* a = dynamic_cast<position_animation*>(control::find_animation(side_bar_.get(), "position.x"));
    if (!a) return false;
    target = a->end_value();
    return true;
}

void edit_window::place_side_bar(double x) {
    // A slide still running would overwrite the new position at its next step.
    control::remove_animation(side_bar_.get(), "position.x");
    control::set_position(side_bar_.get(), vec2{x, side_bar_->frame.top});
    control::set_needs_layout(this);
}

void edit_window::slide_side_bar(double from, double to, double seconds) {
    control::remove_animation(side_bar_.get(), "position.x");
    const double now = now_seconds();
    // Two keys describe the slide: from at the present time and to after the given seconds.
    // Sliding in from -150 to 0 over 0.2 seconds passes -75 halfway if the steps are even.
    control::add_animation(side_bar_.get(), new layout_influencing_position_animation(
                                                side_bar_.get(), {{now, from}, {now + seconds, to}}));
}

void edit_window::show_minimaps(bool show) {
    // Reaches the sheets already open; on_sheet_adding gives later ones the same flag.
    for (const SP<sheet>& s : sheet_list_->all_sheets_with_transients())
        if (auto* t = dynamic_cast<text_sheet*>(s.get())) t->set_minimap_visible(show);
}

void edit_window::show_tab_bars(bool show) {
    for (const SP<pane_container_control>& p : panes_) p->show_tabs(show);
}

void edit_window::show_open_files_section(bool show) {
    if (parts_.show_open_files) parts_.show_open_files(*this, show);
}

bool edit_window::status_bar_attached() const { return status_bar_ && status_bar_->parent == this; }

void edit_window::attach_status_bar(bool attach) {
    // Asking for the state already in force does nothing, so the bar is not added twice.
    // status_bar_ keeps the control alive while detached, ready to be attached again.
    if (!status_bar_ || attach == status_bar_attached()) return;
    if (attach) control::add_child(this, status_bar_.get());
    else control::remove_child(this, status_bar_.get());
    control::set_needs_layout(this);
}

bool edit_window::has_platform_window() const { return control::px_window(this) != nullptr; }

// A hidden menu bar is the platform's auto-hiding one, so Alt still reaches the menus.
bool edit_window::menu_bar_shown() const {
    // Before there is a platform window the answer is the remembered wish.
    if (::px_window* pw = control::px_window(this)) return !px_menu_auto_hide(pw);
    return menu_bar_wanted_;
}

void edit_window::show_menu_bar(bool show) {
    // Remembered even without a platform window; window_changed applies it once there is one.
    menu_bar_wanted_ = show;
    if (::px_window* pw = control::px_window(this)) px_set_menu_auto_hide(pw, !show);
}

void edit_window::window_changed() {
    ::px_window* pw = control::px_window(this);
    // The two flags are opposites, so equal values mean a mismatch. If the bar is wanted and
    // auto-hide is on, both are true and auto-hide is switched off; when they differ the platform
    // is not called.
    if (pw && px_menu_auto_hide(pw) == menu_bar_wanted_) px_set_menu_auto_hide(pw, !menu_bar_wanted_);
}

SP<settings> edit_window::distraction_free_settings() {
    return services_.settings_chain ? services_.settings_chain->load_settings("Distraction Free.quillet-settings")
                                    : nullptr;
}

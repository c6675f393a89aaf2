/*
 * Turns paths, moves and close requests into changes of the window's sheet list, and reacts to
 * what that list reports back. Opening resolves the path, looks for a sheet that already shows it,
 * and creates one only when none serves. Closing asks the sheet first and removes it only on yes.
 * Work that must wait until the current message is handled is posted; those functions hold the
 * window's reference object and look the groups up again, because either may be gone by then.
 */
#include "quillet_text/window_groups.h"

#include <algorithm>
#include <memory>

#include "core/io/async_file_system.h"
#include "core/path.h"
#include "core/stream_source.h"
#include "core/ui_post.h"
#include "px/platform.h"
#include "quillet_text/edit_window.h"
#include "quillet_text/folder_list.h"
#include "quillet_text/text_sheet.h"
#include "ui/composite_source.h"
#include "ui/window_impl.h"
#include "vantrel/text/styler_manager.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/ui/text_environment.h"

namespace {

const char* const plain_text_syntax = "Packages/Text/Plain text.tmLanguage";

// A dropped tab's window opens with its focused control this far below the drop point.
constexpr double dropped_window_offset = 28;

// An empty string is not a number, so "a.txt:" keeps its colon.
bool all_digits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits only, so a very long number saturates rather than wraps.
int32_t read_number(const std::string& digits) {
    int64_t n = 0;
    for (char c : digits) {
        // Tested after each digit, n never exceeds INT32_MAX * 10 + 9 here, which 64 bits hold.
        // The text must have passed all_digits already.
        n = n * 10 + (c - '0');
        if (n > INT32_MAX) return INT32_MAX;
    }
    return int32_t(n);
}

// A group's stack and its transient sheet are looked up separately; callers that mean the whole
// group have to ask for both.
sheet* transient_of(const sheet_list& list, int32_t group) {
    for (const SP<sheet>& t : list.transient_sheets())
        if (list.group_of(t.get()) == group) return t.get();
    return nullptr;
}

// A negative number means the path names no untitled buffer, and then paths alone decide. An empty
// path matches nothing; otherwise it would equal the path of a sheet that has no file.
bool matches(sheet* s, const std::string& path, int32_t number) {
    if (auto* t = dynamic_cast<text_sheet*>(s); t && number >= 0 && t->buffer() && t->buffer()->id() == number)
        return true;
    // Paths compare by bytes: two names that differ in case are two files here.
    return !path.empty() && s->file_path() == path;
}

// The platform window's close request decides; a window without one has nothing to close.
void close_platform_window(edit_window& w) {
    px_window* pw = control::px_window(&w);
    if (!pw) return;
    auto* impl = dynamic_cast<window_impl*>(px_window_handler(pw));
    if (impl && impl->close_requested()) impl->destroy();
}

// Finishes open_path once the stat result is in. It holds the window's reference object, not the
// window, since the window may close while the stat runs; the result is then dropped.
class open_file_or_folder_callback : public stat_file_callback {
public:
    open_file_or_folder_callback(SP<edit_window::reference> window, int32_t flags)
        : window_(std::move(window)), flags_(flags) {}
    void async_file_stat(substring, bool, const file_info&) override {}
    void file_stat(substring path, bool ok, const file_info& info) override {
        edit_window* w = window_->window;
        if (!w) return;
        window_groups* groups = groups_of(*w);
        if (!groups) return;
        // A failed stat counts as a file, so a path that does not exist still gets a sheet unless
        // only folders were asked for.
        if (ok && (info.flags & file_info::directory)) {
            w->add_folder(path.str(), (flags_ & open_path_expand_folder) != 0);
        } else if (!(flags_ & open_path_folders_only)) {
            // The two open_path flags are masked off and the rest pass through as open_file flags;
            // -1 picks the active group.
            groups->open_file(path.str(), 0, -1, flags_ & ~(open_path_folders_only | open_path_expand_folder));
        }
    }

private:
    SP<edit_window::reference> window_;
    int32_t flags_;
};

}  // namespace

// Reads from the right and takes the last number as a column only when another number stands
// before it. "a.cpp:12:5" gives row 11 and column 4, "a.cpp:12" gives row 11 and column 0, and
// "a.cpp:x:7" gives the path "a.cpp:x" with row 6. The outputs are written only on success.
bool split_position_suffix(std::string& path, int32_t& row, int32_t& column) {
    // Only digits count as a position: a colon elsewhere in a name stays part of the path.
    const size_t last = path.rfind(':');
    if (last == std::string::npos || !all_digits(path.substr(last + 1))) return false;
    const int32_t last_number = read_number(path.substr(last + 1));
    std::string rest = path.substr(0, last);
    const size_t before = rest.rfind(':');
    if (before != std::string::npos && all_digits(rest.substr(before + 1))) {
        // The lower bound keeps ":0" at row 0 instead of -1.
        row = std::max(0, read_number(rest.substr(before + 1)) - 1);
        column = std::max(0, last_number - 1);
        rest.resize(before);
    } else {
        row = std::max(0, last_number - 1);
        column = 0;
    }
    path = std::move(rest);
    return true;
}

int32_t untitled_buffer_number(const std::string& path) {
    // Ten characters is the length of "<untitled ", and one more is dropped for the closing
    // bracket. "<untitled 12>" has 13, which leaves the 2 from index 10, read as 12; "<untitled>"
    // has just 10 and gives -1.
    if (path.size() <= 10 || path[0] != '<') return -1;
    const std::string digits = path.substr(10, path.size() - 11);
    return all_digits(digits) ? read_number(digits) : -1;
}

bool is_image_path(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder: "a.png/readme" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (const char* e : {"jpeg", "jpg", "gif", "png", "ico", "bmp"})
        if (ext == e) return true;
    return false;
}

window_groups::window_groups(edit_window& window, window_groups_hooks hooks)
    : window_(window), hooks_(std::move(hooks)) {}

window_groups::~window_groups() {
    // An update that move_sheet opened still needs its end, and the posted function can no longer
    // supply it once this object is gone.
    if (move_batch_) window_.sheets()->end_update();
}

// Any index outside the current groups, not just -1, falls back to the active group.
int32_t window_groups::group_or_active(int32_t group) const {
    sheet_list* list = window_.sheets();
    return group < 0 || group >= list->group_count() ? list->active_group() : group;
}

// The first layer that has the key decides, the window's before the shared one. A value that is
// not a boolean counts as false and still hides the shared layer.
bool window_groups::setting_is_true(const char* key) const {
    for (settings* s : {window_.window_settings(), window_.services().shared_settings.get()}) {
        if (!s) continue;
        if (const value* v = s->get(key)) return v->is_bool() && v->as_bool();
    }
    return false;
}

// ---- opening

std::string window_groups::resolve_open_path(const std::string& path) {
    if (path.rfind("<untitled", 0) == 0) return path;
    return join_path(get_default_dir(), path);
}

// Searches the preferred group first, so that a file shown in several groups is found where the
// caller wants it. With three groups and 1 preferred, the order is 1, 0, 2. Within a group the
// stack comes before the transient sheet.
sheet* window_groups::find_sheet_for_path(const std::string& path, int32_t preferred_group, bool& is_transient) const {
    is_transient = false;
    const int32_t number = untitled_buffer_number(path);
    sheet_list* list = window_.sheets();
    std::vector<int32_t> order;
    if (preferred_group >= 0 && preferred_group < list->group_count()) order.push_back(preferred_group);
    for (int32_t g = 0; g < list->group_count(); ++g)
        if (g != preferred_group) order.push_back(g);
    for (int32_t g : order) {
        for (int32_t i = 0; i < list->stack_size(g); ++i)
            if (sheet* s = list->sheet_at(g, i); s && matches(s, path, number)) return s;
        sheet* t = transient_of(*list, g);
        // A transient sheet of another kind than text is passed over, so open_file makes a new
        // sheet for its path.
        if (t && dynamic_cast<text_sheet*>(t) && matches(t, path, number)) {
            is_transient = true;
            return t;
        }
    }
    return nullptr;
}

sheet* window_groups::open_file(const std::string& requested, int32_t encoding, int32_t group, int32_t flags) {
    sheet_list* list = window_.sheets();
    group = group_or_active(group);
    std::string path = requested;
    int32_t row = 0, column = 0;
    // The suffix has to be cut before the path is resolved, or "a.cpp:12" would be searched for
    // and loaded under that name.
    const bool positioned = (flags & open_file_position) && split_position_suffix(path, row, column);
    path = resolve_open_path(path);

    SP<sheet> s;
    bool is_transient = false;
    if (sheet* found = find_sheet_for_path(path, group, is_transient)) {
        // The search began with the requested group, so a sheet found elsewhere means that this
        // group does not show the file in its stack. Should clone give null, the code below
        // creates a sheet as if none had been found.
        if ((flags & open_file_clone) && list->group_of(found) != group) {
            s = found->clone();
        } else {
            // Keeps the sheet alive while focusing and promoting change the list.
            SP<sheet> hold(found);
            list->focus_sheet(found);
            const bool keep_preview = (flags & open_file_transient) != 0;
            const bool keep_semi = keep_preview || (flags & open_file_semi_transient);
            // Opening a sheet again can make it permanent. A preview stays one only when the
            // preview flag is given again; a semi-transient sheet stays so with either flag.
            if ((is_transient && !keep_preview) || (sheet_list::is_semi_transient(found) && !keep_semi))
                list->promote_sheet(found);
            if (positioned)
                if (auto* t = dynamic_cast<text_sheet*>(found)) t->goto_position(row, column);
            return found;
        }
    }
    if (!s) {
        if (path.rfind("<untitled", 0) == 0) {
            // An unsaved buffer that has gone: a new empty sheet, never a file of that name in
            // the current folder.
            SP<text_sheet> t = create_text_sheet();
            t->new_file(plain_text_syntax);
            s = t;
        } else {
            s = create_sheet(path, encoding);
        }
    }
    if (!s) return nullptr;
    // The preview flag wins when both are set. Clones and newly created sheets take the same way
    // in.
    if (flags & open_file_transient) list->set_transient_sheet(s, group);
    else if (flags & open_file_semi_transient) list->add_semi_transient_sheet(s, group, true, -1);
    else list->add_sheet(s, group, true, -1);
    if (positioned)
        if (auto* t = dynamic_cast<text_sheet*>(s.get())) t->goto_position(row, column);
    return s.get();
}

SP<sheet> window_groups::create_sheet(const std::string& path, int32_t encoding) {
    // A nonzero encoding asks for text, even for an image name. With no image hook, or when it
    // returns null, the file loads as text too.
    if (encoding == 0 && is_image_path(path))
        if (SP<sheet> image = create_image_sheet(path)) return image;
    SP<text_sheet> t = create_text_sheet();
    t->load_file(path, encoding);
    return t;
}

// The sheet comes back without a file and in no group: callers follow with load_file or new_file
// and add it to the list themselves.
SP<text_sheet> window_groups::create_text_sheet() {
    SP<text_sheet> t(new text_sheet(window_.sheet_services()));
    t->set_context(window_.completion_history(), window_.visibility().distraction_free_layer(),
                   SP<settings>(window_.project_settings_layer()), &window_);
    t->set_minimap_visible(window_.visibility().current_flags().show_minimap);
    return t;
}

SP<sheet> window_groups::create_image_sheet(const std::string& path) {
    if (!hooks_.make_image_sheet) return nullptr;
    std::string scheme;
    if (settings* s = window_.window_settings())
        if (const value* v = s->get("color_scheme"); v && v->is_string()) scheme = v->as_string();
    // These defaults stand when there is no environment or no styler for the scheme.
    uint32_t background = 0xFFFFFFFFu, foreground = 0xFF000000u;
    if (TextEnvironment* env = window_.services().environment)
        if (SP<SchemeStyler> styler = env->stylerManager()->stylerForScheme(scheme)) {
            background = tab_color(styler->globals().background);
            foreground = tab_color(styler->globals().caret);
        }
    return hooks_.make_image_sheet(window_, path, background, foreground);
}

sheet* window_groups::new_file(int32_t group, int32_t flags, const std::string& syntax) {
    sheet_list* list = window_.sheets();
    SP<text_sheet> t = create_text_sheet();
    t->new_file(syntax.empty() ? plain_text_syntax : syntax);
    group = group_or_active(group);
    if (flags & new_file_transient) list->set_transient_sheet(t, group);
    else list->add_sheet(t, group, true, (flags & new_file_at_end) ? list->stack_size(group) : -1);
    // Layout comes before the hook, so that whatever the hook calls meets a view that has been
    // laid out.
    if (control* root = t->root_control()) control::layout_if_needed(root);
    if (hooks_.view_created) hooks_.view_created(t.get());
    return t.get();
}

void window_groups::open_path(const std::string& path, int32_t flags) {
    async_file_system* files = window_.services().file_system;
    const std::string resolved = resolve_open_path(path);
    // Without a file system a folder cannot be told from a file, so the path is taken as a file,
    // and a request for folders only does nothing.
    if (!files) {
        if (!(flags & open_path_folders_only))
            open_file(resolved, 0, -1, flags & ~(open_path_folders_only | open_path_expand_folder));
        return;
    }
    // Nothing is opened by this function itself on this way; file_stat does it when the answer
    // comes.
    files->stat_async(resolved, new open_file_or_folder_callback(window_.self_reference(), flags), 0);
}

// ---- layout

void window_groups::set_layout(const grid_layout& layout, bool fill_new_groups) {
    sheet_list* list = window_.sheets();
    grid_layout& cells = window_.layout_cells();
    cells.cols = layout.cols;
    cells.rows = layout.rows;
    cells.cells = layout.cells;

    // Regrouping can change which sheet is active, so this one is held and focused again after the
    // layout. With no active sheet, the highest group that has a selected sheet supplies it.
    SP<sheet> kept(list->active_sheet(false));
    for (int32_t g = list->group_count() - 1; !kept && g >= 0; --g) kept = list->selected_sheet(g, false);

    const int32_t old_count = list->group_count();
    // One group stays even when the layout has no cells.
    const int32_t count = std::max<int32_t>(1, int32_t(layout.cells.size()));
    // The sheet list is regrouped first and the panes are then added or removed to match it, one
    // pane for each group.
    list->set_group_count(count);
    while (window_.pane_count() < size_t(count)) window_.add_pane();
    while (window_.pane_count() > size_t(count)) {
        pane_container_control* p = window_.pane(int32_t(window_.pane_count()) - 1);
        // The content is detached before its pane goes, since the sheet it belongs to may live on
        // in another group.
        if (control* shown = p->container()->content()) control::remove_child(p->container(), shown);
        window_.remove_last_pane();
    }

    if (hooks_.refresh_open_files) hooks_.refresh_open_files(window_);
    control::set_needs_layout(window_.grid());
    control::layout_if_needed(window_.grid());
    if (kept) list->focus_sheet(kept.get());

    // Only the added groups are filled: going from 2 groups to 4 fills 2 and 3, and the loop does
    // not run when the count shrinks or stays.
    if (fill_new_groups)
        for (int32_t g = old_count; g < count; ++g) new_file(g, new_file_transient, "");
}

// ---- moving

void window_groups::move_sheet(sheet* s, int32_t group, int32_t index) {
    sheet_list* list = window_.sheets();
    // The first move of a run opens the list update and posts its end; later moves find the flag
    // set and join in. This keeps one end_update for each begin_update.
    if (!move_batch_) {
        move_batch_ = true;
        list->begin_update();
        SP<edit_window::reference> self = window_.self_reference();
        px_post_function(
            [self] {
                edit_window* w = self->window;
                window_groups* groups = w ? groups_of(*w) : nullptr;
                if (!groups || !groups->move_batch_) return;
                groups->move_batch_ = false;
                w->sheets()->end_update();
            },
            0);
    }
    // The position is looked up on each call, because earlier moves of the same run may have
    // shifted it. A sheet that is not in the list stays untouched, and the batch still ends
    // through the posted function.
    int32_t from_group = -1, from_index = -1;
    if (!list->locate_sheet(s, from_group, from_index)) return;
    list->move_sheet(from_group, from_index, group, index, true);
}

void window_groups::move_active_sheet_to_group(int32_t group) {
    sheet_list* list = window_.sheets();
    if (group < 0 || group >= list->group_count() || group == list->active_group()) return;
    SP<sheet> s(list->active_sheet(true));
    if (!s) return;
    // The reference taken above keeps the sheet alive between leaving one group and entering the
    // other. remove_sheet_close is left out because the sheet is moving, not closing.
    list->remove_sheet(s.get(), remove_sheet_drag);
    list->add_sheet(s, group, true, -1);
}

// ---- closing

bool window_groups::close_sheet(sheet* s, int32_t remove_flags) {
    // Null counts as not closed, which also ends the loops in close_others, close_to_right and
    // close_all.
    if (!s) return false;
    // Keeps the sheet alive through the question and the removal.
    SP<sheet> hold(s);
    sheet_list* list = window_.sheets();
    if (s->needs_save()) list->focus_sheet(s);
    if (!s->confirm_close(control::px_window(&window_))) return false;
    list->remove_sheet(s, remove_flags);
    return true;
}

bool window_groups::close_sheet_at(int32_t group, int32_t index) {
    sheet* s = window_.sheets()->sheet_at(group, index);
    return s && close_sheet(s);
}

void window_groups::close_sheets_at(const std::vector<std::pair<int32_t, int32_t>>& positions) {
    // Each removal shifts the indexes after it, so the positions are turned into held sheets up
    // front. Given 1 and 2, closing 1 first would make 2 mean the sheet that was at 3.
    std::vector<SP<sheet>> sheets;
    for (const auto& [group, index] : positions)
        if (sheet* s = window_.sheets()->sheet_at(group, index)) sheets.emplace_back(s);
    for (const SP<sheet>& s : sheets) close_sheet(s.get(), remove_sheet_close);
}

void window_groups::close_others(int32_t group, int32_t kept_index) {
    sheet_list* list = window_.sheets();
    if (group < 0 || group >= list->group_count()) return;
    // Going down from the end, a removal never shifts an index still to be visited. With 4 sheets
    // and 1 kept, 3, 2 and 0 close in that order. A kept_index outside the stack keeps none.
    for (int32_t i = list->stack_size(group) - 1; i >= 0; --i) {
        if (i == kept_index) continue;
        if (!close_sheet(list->sheet_at(group, i))) return;
    }
}

void window_groups::close_to_right(int32_t group, int32_t index) {
    sheet_list* list = window_.sheets();
    if (group < 0 || group >= list->group_count()) return;
    // An index of -1 closes the whole group; for anything lower, the second test ends the loop.
    for (int32_t i = list->stack_size(group) - 1; i > index && i >= 0; --i)
        if (!close_sheet(list->sheet_at(group, i))) return;
}

// Sheets are asked and removed one at a time, so after a refusal the ones before it are already
// closed.
bool window_groups::close_all() {
    sheet_list* list = window_.sheets();
    for (int32_t g = 0; g < list->group_count(); ++g)
        for (int32_t i = list->stack_size(g) - 1; i >= 0; --i)
            if (!close_sheet(list->sheet_at(g, i))) return false;
    return true;
}

bool window_groups::close_active_sheet() {
    SP<sheet> s(window_.sheets()->active_sheet(true));
    if (!s || !s->confirm_close(control::px_window(&window_))) return false;
    window_.sheets()->remove_sheet(s.get(), remove_sheet_drag | remove_sheet_close);
    return true;
}

void window_groups::close() {
    sheet_list* list = window_.sheets();
    // The window closes only if the list counts no sheets and no transient sheet objects by being
    // something other than text, having a path or being dirty. Typing into the untitled preview is
    // thus enough to turn this into closing the active sheet.
    bool only_preview = list->sheet_count() == 0;
    for (const SP<sheet>& t : list->transient_sheets())
        if (!dynamic_cast<text_sheet*>(t.get()) || !t->file_path().empty() || t->is_dirty()) only_preview = false;
    if (only_preview) close_window();
    else if (sheet* s = list->active_sheet(true)) close_sheet(s);
}

void window_groups::close_window() {
    if (hooks_.close_window) hooks_.close_window(window_);
    else close_platform_window(window_);
}

sheet* window_groups::clone_active_sheet() {
    sheet_list* list = window_.sheets();
    sheet* active = list->active_sheet(false);
    if (!active) return nullptr;
    SP<sheet> c = active->clone();
    if (!c) return nullptr;
    list->add_sheet(c, list->active_group(), true, -1);
    // Laid out before the hook hears of it, as in new_file.
    if (control* root = c->root_control()) control::layout_if_needed(root);
    if (hooks_.view_cloned) hooks_.view_cloned(c.get());
    return c.get();
}

bool window_groups::save_all() {
    // Transient sheets are saved as well; clean sheets are skipped and do not count as failures.
    for (const SP<sheet>& s : window_.sheets()->all_sheets_with_transients())
        if (s->is_dirty() && !s->save(control::px_window(&window_))) return false;
    return true;
}

// ---- sheet_list::handler

void window_groups::fill_empty_groups() {
    sheet_list* list = window_.sheets();
    // A group with a transient sheet is not empty, so a second run adds nothing to the groups that
    // the first one filled.
    for (int32_t g = 0; g < list->group_count(); ++g)
        if (list->stack_size(g) == 0 && !transient_of(*list, g)) new_file(g, new_file_transient, "");
}

void window_groups::on_group_selection_changed(int32_t, int32_t, sheet* s) {
    // Only a group left without a selected sheet needs work, and a closing window is not refilled.
    // Filling is posted because the list is still reporting a change, and a sheet may yet arrive;
    // fill_posted_ lets one posted call serve several such notices.
    if (s || fill_posted_ || window_.closing()) return;
    fill_posted_ = true;
    SP<edit_window::reference> self = window_.self_reference();
    px_post_function(
        [self] {
            edit_window* w = self->window;
            window_groups* groups = w ? groups_of(*w) : nullptr;
            if (!groups) return;
            // Cleared before filling, so that a selection change caused by the new sheets can post
            // again.
            groups->fill_posted_ = false;
            groups->fill_empty_groups();
        },
        0);
}

void window_groups::on_sheet_chosen(sheet* s, int32_t) {
    if (!window_.has_folders() || !s) return;
    tree_control* tree = window_.side_bar_tree();
    const bool open_files_shown = window_.visibility().current_flags().show_open_files;
    const int32_t row = window_.folders()->row_of_path(s->file_path());
    // The file is not in the folders. The old selection would then point at some other file, so it
    // is cleared, unless the open files are shown in the side bar too.
    if (row < 0) {
        if (!open_files_shown) tree->clear_selection();
        return;
    }
    group_table_data_source* folders = window_.folders_source();
    // Items are numbered across the whole side bar: the offset of the folder section, one for its
    // heading if it has one, then the row. Offset 5 with a heading and row 3 gives item 9.
    const int32_t item = window_.side_bar_source()->source_offset(folders) + (folders->has_heading() ? 1 : 0) + row;
    int32_t visible = tree->row_for_item(item);
    // Chosen before reveal_item can change visible. The old selection is cleared only when the
    // open files are hidden and the item had no visible row.
    const int32_t flags = open_files_shown || visible >= 0 ? select_keep_anchor | select_quiet
                                                           : select_keep_anchor | select_quiet | select_clear;
    // An item without a visible row has to be revealed first, and its row number asked for again.
    // If there is still none, nothing is selected.
    if (visible < 0) {
        tree->reveal_item(item, false);
        visible = tree->row_for_item(item);
    }
    if (visible >= 0) tree->select_row(visible, flags);
}

void window_groups::on_sheet_closing(sheet* s) {
    sheet_list* list = window_.sheets();
    // Previews and semi-transient sheets stay out of the file history, as do sheets without a
    // path.
    if (!list->is_transient(s) && !sheet_list::is_semi_transient(s) && !s->file_path().empty())
        window_.file_history().add(s->file_path());
    if (hooks_.view_closing) hooks_.view_closing(s);
}

void window_groups::on_sheet_closed(sheet* s) {
    // Told of text sheets only, whereas view_closing hears of every sheet.
    if (hooks_.view_closed && dynamic_cast<text_sheet*>(s)) hooks_.view_closed(s);
    // The count is tested again in the posted function, since a sheet may have opened in the
    // meantime. That function also spares a window that has folders.
    if (window_.sheets()->sheet_count() != 0 || !setting_is_true("close_windows_when_empty")) return;
    SP<edit_window::reference> self = window_.self_reference();
    px_post_function(
        [self] {
            edit_window* w = self->window;
            window_groups* groups = w ? groups_of(*w) : nullptr;
            if (groups && !w->has_folders() && w->sheets()->sheet_count() == 0) groups->close_window();
        },
        0);
}

void window_groups::on_sheet_modified(sheet*) {
    if (hooks_.mark_session_changed) hooks_.mark_session_changed();
}

void window_groups::on_sheet_save_state(sheet*) {
    if (hooks_.auto_save_now) hooks_.auto_save_now();
}

bool window_groups::on_sheet_dropped_outside(vec2 screen_point, sheet* s) {
    edit_window* target = hooks_.make_window ? hooks_.make_window() : nullptr;
    if (!target || !s) return false;
    // The sheet goes in before the window is placed and shown, because the placing depends on
    // which control has the focus and where it lies.
    target->sheets()->add_sheet(SP<sheet>(s), 0, true, -1);
    if (px_window* pw = control::px_window(target)) {
        control* focused = target;
        while (focused->focused_child) focused = focused->focused_child;
        const rect r = control::rect_in_window(focused);
        // Puts the left edge of the innermost focused control at the drop point and its top the
        // scaled offset below. At scale 1, a drop at (500, 300) with the control at (10, 60) in
        // its window moves the window to (490, 268).
        px_move_window(
            pw, vec2{screen_point.x - r.left, screen_point.y + px_scale_round(dropped_window_offset) - r.top}, true);
        px_show_window(pw);
    }
    return true;
}

void window_groups::on_sheet_dragged_away(sheet*) {
    // Unlike on_sheet_closed, this does not ask the close_windows_when_empty setting: dragging out
    // the last sheet closes a window without folders either way. The count is taken again later,
    // in case a sheet has come in.
    if (window_.sheets()->sheet_count() != 0 || window_.has_folders()) return;
    SP<edit_window::reference> self = window_.self_reference();
    px_post_function(
        [self] {
            edit_window* w = self->window;
            window_groups* groups = w ? groups_of(*w) : nullptr;
            if (groups && w->sheets()->sheet_count() == 0) groups->close_window();
        },
        0);
}

// ---- wiring

window_groups* groups_of(edit_window& w) { return dynamic_cast<window_groups*>(w.group_handler()); }

void add_window_groups(edit_window_parts& parts, window_groups_hooks hooks) {
    parts.make_group_handler = [hooks = std::move(hooks)](edit_window& w) {
        // The hooks are copied into each window's groups, not moved, because one set of parts can
        // make several windows.
        return std::make_unique<window_groups>(w, hooks);
    };
    // This entry and those below store no window: each finds the groups of the window it is given,
    // and does nothing or returns null when there are none.
    parts.set_layout = [](edit_window& w, const grid_layout& layout) {
        if (window_groups* g = groups_of(w)) g->set_layout(layout, false);
    };
    parts.open_path = [](edit_window& w, const std::string& path, int32_t flags) {
        if (window_groups* g = groups_of(w)) g->open_path(path, flags);
    };
    parts.open_file = [](edit_window& w, const std::string& path, int32_t group, int32_t flags) -> sheet* {
        window_groups* g = groups_of(w);
        return g ? g->open_file(path, 0, group, flags) : nullptr;
    };
    parts.new_file = [](edit_window& w, int32_t group, int32_t flags) -> sheet* {
        window_groups* g = groups_of(w);
        return g ? g->new_file(group, flags, "") : nullptr;
    };
}

/*
 * Builds the icon and label of each row of a folder tree and corrects folder icons once their
 * listing arrives. make_row asks the catalogue for the entry; a folder not yet merged gets a
 * loading icon, which is noted in loading_. on_dir_loaded settles the noted icons, and
 * on_dir_removed drops the notes of folders about to go.
 */
#include "quillet_text/folder_catalogue_source.h"

#include <algorithm>
#include <utility>

#include "ui/grid_container.h"
#include "ui/label.h"
#include "ui/themed_control.h"

namespace {

const char* folder_icon_class(const catalogue_dir* d) { return d->skipped ? "icon_folder_dup" : "icon_folder"; }

bool lies_in(const catalogue_dir* d, const catalogue_dir* subtree) {
    // The walk starts at d itself, so a folder counts as lying in its own subtree. It follows
    // parent links and so needs the records to exist still.
    for (; d; d = d->parent)
        if (d == subtree) return true;
    return false;
}

}  // namespace

folder_catalogue_data_source::folder_catalogue_data_source(const SP<catalogue>& c, int32_t animate,
                                                           const file_icon_services& services,
                                                           const SP<settings>& window_settings,
                                                           std::string display_name)
    : catalogue_data_source(c, animate), services_(services), settings_(window_settings),
      display_name_(std::move(display_name)) {}

folder_catalogue_data_source::~folder_catalogue_data_source() = default;

SP<control> folder_catalogue_data_source::make_folder_icon(catalogue_dir* d) {
    SP<themed_control> icon = new themed_control();
    if (d->merged) {
        control::set_theme_class(icon.get(), folder_icon_class(d));
    } else {
        control::set_theme_class(icon.get(), "icon_folder_loading");
        // The reference is weak so that the list does not keep a discarded row alive. A folder is
        // noted again if its row is rebuilt before its listing is in.
        loading_.push_back({d, weak_ref<themed_control>(icon)});
    }
    return icon;
}

SP<control> folder_catalogue_data_source::make_row(int32_t row) {
    catalogue_file* f = nullptr;
    catalogue_dir* d = nullptr;
    bool found = source_catalogue()->entry_at_row(row, &f, &d);
    std::string text;
    SP<control> icon;
    if (f) {
        text = f->name.str();
        icon = make_file_row_icon(services_, settings_, f->name, (f->flags & catalogue_binary_flag) != 0);
    } else if (d) {
        text = d->name().str();
        icon = make_folder_icon(d);
    } else {
        // With neither a file nor a folder, the row is still built, with a plain folder icon and
        // no text.
        icon = new themed_control();
        control::set_theme_class(icon.get(), "icon_folder");
    }
    // Row 0 is the root; an empty display name leaves it the folder's own name.
    if (found && row == 0 && !display_name_.empty()) text = display_name_;

    SP<label_control> label = new label_control(text);
    control::set_theme_class(label.get(), "sidebar_label");
    SP<grid_container_control> grid = new grid_container_control(1, 2);
    grid->spacing = 4.0;
    grid->margin_x = 0.0;
    grid->margin_y = 0.0;
    grid->add_child_at(icon.get(), 0, 0, grid_align_left | grid_align_top);
    grid->add_child_at(label.get(), 0, 1, grid_align_left | grid_align_top);
    vec2 preferred = grid->size_hints().preferred;
    control::set_frame(grid.get(), rect{0, 0, preferred.x, preferred.y});
    return grid;
}

void folder_catalogue_data_source::on_dir_loaded(catalogue_dir* d) {
    // One shot: each waiting icon is set once and forgotten, whether or not it still exists.
    auto waiting = std::partition(loading_.begin(), loading_.end(), [d](const loading_icon& l) { return l.dir != d; });
    // partition has moved the notes for d to the end: with notes for A, B, A, loading A leaves B
    // in front and both A notes from waiting onward.
    for (auto it = waiting; it != loading_.end(); ++it)
        if (themed_control* icon = it->icon.get()) control::set_theme_class(icon, folder_icon_class(d));
    loading_.erase(waiting, loading_.end());
}

void folder_catalogue_data_source::on_dir_removed(catalogue_dir* d) {
    // The folder's record goes after this; nothing may wait on it or on its subfolders.
    loading_.erase(
        std::remove_if(loading_.begin(), loading_.end(), [d](const loading_icon& l) { return lies_in(l.dir, d); }),
        loading_.end());
    catalogue_data_source::on_dir_removed(d);
}

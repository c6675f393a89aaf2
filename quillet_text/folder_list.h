// folder_list: the folders open in one main window, each a catalogue shown as side bar rows,
// with the patterns, status texts, reordering by drag and the "folders" array of projects and
// window states.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/path_pattern.h"
#include "core/ref_counted.h"
#include "core/settings.h"
#include "core/substring.h"
#include "core/value.h"
#include "quillet_text/file_row_icon.h"
#include "quillet_text/folder_catalogue_source.h"
#include "ui/catalogue.h"
#include "ui/composite_source.h"

class async_file_system;
class folder_list;

// Every open folder's rows one after another; a folder's top row drags to reorder the folders.
class folder_list_data_source : public concat_table_data_source {
public:
    explicit folder_list_data_source(folder_list* list) : list_(list) {}

    void set_subscriber(table_data_source::subscriber* s) override;
    // Only a folder's top row moves.
    bool can_drag(int32_t row, vec2 grab_offset) override;
    // A top row dropped on another at the top level moves its folder; anything else is offered
    // to the one source that holds all three rows.
    bool move_row(int32_t from, int32_t to, int32_t parent) override;

    // The index of the folder whose top row this is, or -1.
    int32_t folder_of_top_row(int32_t row);
    table_data_source::subscriber* subscriber() const { return subscriber_; }
    void detach() { list_ = nullptr; }

private:
    folder_list* list_;  // cleared when the list goes
    table_data_source::subscriber* subscriber_ = nullptr;
};

// One file of an open folder, with the folder it belongs to.
struct folder_file_record {
    catalogue_file* file;
    SP<catalogue> owner;
    std::string folder_label;
};

class folder_list : public ref_counted, public file_change_listener {
public:
    struct folder_entry {
        std::string name;
        SP<catalogue> source_catalogue;
        SP<folder_catalogue_data_source> source;
        // The folder's own lists, never mixed with the settings'.
        std::vector<path_pattern> file_include, file_exclude, folder_include, folder_exclude;
        bool follow_symlinks = true;
    };

    // Run on the UI thread; empty by default.
    std::function<void()> on_folders_changed;
    std::function<void()> on_contents_changed;
    std::function<void()> on_all_loaded;  // once, when no scan is pending any more
    std::function<void(catalogue_dir*)> on_directory_loaded;

    folder_list(resource_loader* resources, async_file_system* file_system, SyntaxManager* syntaxes,
                MetaInfoManager* meta_info, const SP<settings>& window_settings);
    ~folder_list() override;
    folder_list(const folder_list&) = delete;
    folder_list& operator=(const folder_list&) = delete;

    // False when a folder with the same root (byte for byte) is open already. The pattern
    // arguments are include/exclude pairs.
    bool add_folder(substring path, bool quiet, const path_filter& file_patterns, const path_filter& folder_patterns,
                    bool follow_symlinks, const std::string& name);
    // Paths below a non-empty base are joined to it.
    void load_folders(const value& folders, substring base);
    // Replaces out with an array of one object per folder; roots below the base are written
    // relative to it.
    void write_folders(value& out, substring base) const;
    void apply_settings();
    void refresh();
    // The first folder whose root equals the path byte for byte.
    void remove_folder(substring path);
    void remove_all_folders();
    // Moves folder from before the folder now at index to (counted after from is taken out).
    void move_folder(int32_t from, int32_t to);

    // Rows of the data source: row 0 is the first folder's root row.
    bool entry_at_row(int32_t row, catalogue_dir** dir, catalogue_file** file, std::string* label) const;
    int32_t row_of_path(substring file_path) const;
    int32_t row_of_folder_path(substring dir_path) const;
    std::string folder_path(int32_t index) const;
    std::string first_folder_path() const;
    SP<catalogue> first_catalogue() const;
    std::string folder_names_text() const;
    void collect_files(std::vector<catalogue_file*>& out) const;
    void all_files(std::vector<folder_file_record>& out) const;

    const std::vector<folder_entry>& folders() const { return entries_; }
    const SP<folder_list_data_source>& data_source() const { return data_source_; }
    int32_t pending_loads() const { return pending_loads_; }

    // file_change_listener, from every catalogue.
    void end_changes() override;

private:
    class mount_point_loaded_callback;
    struct setting_patterns {
        std::vector<path_pattern> folder_exclude, file_exclude, binary;
    };

    setting_patterns read_setting_patterns() const;
    static std::string label_of(const folder_entry& e);
    void scan_started() { ++pending_loads_; }
    void scan_finished();
    void let_go(folder_entry& e);
    int32_t offset_of(size_t index) const;

    file_icon_services icon_services_;
    async_file_system* file_system_;
    SP<settings> settings_;
    SP<folder_list_data_source> data_source_;
    std::vector<folder_entry> entries_;
    int32_t pending_loads_ = 0;
};

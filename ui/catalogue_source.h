// catalogue_data_source: a catalogue's folder tree as the rows of a hierarchical table source,
// the catalogue's change batches turned into row insertions, removals and changes.
#pragma once

#include <cstdint>

#include "ui/catalogue.h"
#include "ui/table_data_source.h"

// Rows follow the catalogue's fully expanded tree: the root folder is row 0, each folder is
// followed by its subfolders (each with its subtree) and then by its files.
class catalogue_data_source : public table_data_source, public file_change_listener {
public:
    // With animate 0 the first change batch is told without animation; later ones animate.
    catalogue_data_source(const SP<catalogue>& c, int32_t animate);
    ~catalogue_data_source() override;

    void set_subscriber(table_data_source::subscriber* s) override { subscriber_ = s; }
    // A label with the name of the file or folder.
    SP<control> make_row(int32_t row) override;
    int32_t row_count() override;
    int32_t depth(int32_t row) override;
    int32_t child_count(int32_t row) override;
    int32_t parent(int32_t row) override;
    bool has_children(int32_t row) override;

    const SP<catalogue>& source_catalogue() const { return catalogue_; }

    // file_change_listener
    void begin_changes() override;
    void end_changes() override;
    void on_file_modified(catalogue_file* f) override;
    void on_file_added(catalogue_file* f) override;
    void on_file_removed(catalogue_file* f) override;
    void on_dir_added(catalogue_dir* d) override;
    void on_dir_removed(catalogue_dir* d) override;

private:
    SP<catalogue> catalogue_;
    table_data_source::subscriber* subscriber_ = nullptr;
    int32_t animate_;
};

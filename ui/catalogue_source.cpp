#include "ui/catalogue_source.h"

#include "ui/control.h"
#include "ui/label.h"

namespace {

SP<control> make_name_label(substring name) {
    SP<label_control> label = new label_control(name.str());
    control::size_to_minimum(label.get());
    return label;
}

int32_t subtree_rows(const catalogue_dir* d) { return d->folder_count + d->file_count; }

}  // namespace

catalogue_data_source::catalogue_data_source(const SP<catalogue>& c, int32_t animate)
    : catalogue_(c), animate_(animate) {
    catalogue_->add_listener(this);
}

catalogue_data_source::~catalogue_data_source() { catalogue_->remove_listener(this); }

SP<control> catalogue_data_source::make_row(int32_t row) {
    catalogue_file* f;
    catalogue_dir* d;
    if (!catalogue_->entry_at_row(row, &f, &d)) return nullptr;
    return make_name_label(f ? f->name : d->name());
}

int32_t catalogue_data_source::row_count() { return catalogue_->file_count() + catalogue_->folder_count(); }

int32_t catalogue_data_source::depth(int32_t row) {
    catalogue_file* f;
    catalogue_dir* d;
    if (!catalogue_->entry_at_row(row, &f, &d)) return 0;
    int32_t depth = f ? 1 : 0;
    for (const catalogue_dir* p = f ? f->parent : d; p->parent; p = p->parent) ++depth;
    return depth;
}

int32_t catalogue_data_source::child_count(int32_t row) {
    catalogue_file* f;
    catalogue_dir* d;
    if (!catalogue_->entry_at_row(row, &f, &d) || !d) return 0;
    return subtree_rows(d);
}

int32_t catalogue_data_source::parent(int32_t row) {
    catalogue_file* f;
    catalogue_dir* d;
    if (!catalogue_->entry_at_row(row, &f, &d)) return -1;
    return catalogue_->row_of_dir(f ? f->parent : d->parent);
}

bool catalogue_data_source::has_children(int32_t row) {
    catalogue_file* f;
    catalogue_dir* d;
    return catalogue_->entry_at_row(row, &f, &d) && d;
}

void catalogue_data_source::begin_changes() {
    if (subscriber_) subscriber_->begin_update();
}

void catalogue_data_source::end_changes() {
    if (subscriber_) subscriber_->end_update();
    animate_ = 1;
}

void catalogue_data_source::on_file_modified(catalogue_file* f) {
    if (subscriber_) subscriber_->rows_changed(catalogue_->row_of_file(f), 1);
}

void catalogue_data_source::on_file_added(catalogue_file* f) {
    if (subscriber_) subscriber_->rows_inserted(catalogue_->row_of_file(f), 1, animate_ != 0);
}

void catalogue_data_source::on_file_removed(catalogue_file* f) {
    if (subscriber_) subscriber_->rows_removed(catalogue_->row_of_file(f), 1, animate_ != 0);
}

void catalogue_data_source::on_dir_added(catalogue_dir* d) {
    if (subscriber_) subscriber_->rows_inserted(catalogue_->row_of_dir(d), subtree_rows(d) + 1, animate_ != 0);
}

// The whole subtree goes as one block (not file by file as the listener's default tells it).
void catalogue_data_source::on_dir_removed(catalogue_dir* d) {
    if (subscriber_) subscriber_->rows_removed(catalogue_->row_of_dir(d), subtree_rows(d) + 1, animate_ != 0);
}

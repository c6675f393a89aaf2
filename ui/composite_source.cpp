#include "ui/composite_source.h"

#include <algorithm>
#include <utility>

#include "ui/control.h"
#include "ui/label.h"

group_table_data_source::group_table_data_source(const SP<table_data_source>& source, std::string heading)
    : source_(source), heading_(std::move(heading)), has_heading_(source->row_count() > 0) {
    source_->set_subscriber(this);
}

group_table_data_source::~group_table_data_source() { source_->set_subscriber(nullptr); }

SP<control> group_table_data_source::make_heading_row() {
    SP<label_control> label = new label_control(heading_);
    control::set_theme_class(label.get(), "sidebar_heading");
    control::size_to_minimum(label.get());
    return label;
}

SP<control> group_table_data_source::make_row(int32_t row) {
    if (row < 0) return nullptr;
    if (row == 0) return make_heading_row();
    return source_->make_row(row - 1);
}

int32_t group_table_data_source::row_count() { return source_->row_count() + (has_heading_ ? 1 : 0); }

bool group_table_data_source::move_row(int32_t from, int32_t to, int32_t parent) {
    if (from < 1 || to < 1) return false;
    return source_->move_row(from - 1, to - 1, parent - 1);
}

bool group_table_data_source::can_drag(int32_t row, vec2 grab_offset) {
    return row >= 1 && source_->can_drag(row - 1, grab_offset);
}

int32_t group_table_data_source::depth(int32_t row) { return row < 1 ? 0 : source_->depth(row - 1) + 1; }

int32_t group_table_data_source::child_count(int32_t row) {
    if (row < 0) return 0;
    if (row == 0) return source_->row_count();
    return source_->child_count(row - 1);
}

int32_t group_table_data_source::parent(int32_t row) { return row < 1 ? -1 : source_->parent(row - 1) + 1; }

bool group_table_data_source::has_children(int32_t row) {
    if (row < 0) return false;
    if (row == 0) return true;
    return source_->has_children(row - 1);
}

void group_table_data_source::set_heading(const std::string& text) {
    if (text == heading_) return;
    heading_ = text;
    if (subscriber_ && has_heading_) subscriber_->rows_changed(0, 1);
}

void group_table_data_source::begin_update() {
    if (subscriber_) subscriber_->begin_update();
}

void group_table_data_source::end_update() {
    if (subscriber_) subscriber_->end_update();
}

void group_table_data_source::rows_inserted(int32_t first, int32_t count, bool animate) {
    if (!subscriber_) {
        // The heading follows the source's rows also while nobody listens.
        if (count > 0) has_heading_ = true;
        return;
    }
    if (!has_heading_ && count > 0) {
        has_heading_ = true;
        subscriber_->rows_inserted(0, 1, false);
    }
    subscriber_->rows_inserted(first + 1, count, animate);
}

void group_table_data_source::rows_removed(int32_t first, int32_t count, bool animate) {
    bool last_gone = has_heading_ && source_->row_count() == 0;
    if (last_gone) has_heading_ = false;
    if (!subscriber_) return;
    subscriber_->rows_removed(first + 1, count, animate);
    if (last_gone) subscriber_->rows_removed(0, 1, false);
}

void group_table_data_source::rows_changed(int32_t first, int32_t count) {
    if (subscriber_) subscriber_->rows_changed(first + 1, count);
}

// concat_table_data_source

concat_table_data_source::~concat_table_data_source() {
    for (const SP<table_data_source>& s : sources_) s->set_subscriber(nullptr);
}

void concat_table_data_source::add_source(const SP<table_data_source>& source, bool animate) {
    insert_source(sources_.size(), source, animate);
}

void concat_table_data_source::insert_source(size_t index, const SP<table_data_source>& source, bool animate) {
    index = std::min(index, sources_.size());
    sources_.insert(sources_.begin() + std::ptrdiff_t(index), source);
    proxies_.insert(proxies_.begin() + std::ptrdiff_t(index), std::make_unique<subscriber_proxy>(source, this));
    source->set_subscriber(proxies_[index].get());
    if (!subscriber_) return;
    int32_t offset = source_offset(source.get());
    subscriber_->begin_update();
    subscriber_->rows_inserted(offset, source->row_count(), animate);
    subscriber_->end_update();
}

void concat_table_data_source::remove_source(table_data_source* source, bool animate) {
    auto it = std::find(sources_.begin(), sources_.end(), source);
    if (it == sources_.end()) return;
    size_t index = size_t(it - sources_.begin());
    int32_t offset = source_offset(source);
    int32_t count = source->row_count();
    SP<table_data_source> keep = *it;  // alive until its removal is told
    source->set_subscriber(nullptr);
    proxies_.erase(proxies_.begin() + std::ptrdiff_t(index));
    sources_.erase(it);
    if (!subscriber_) return;
    subscriber_->begin_update();
    subscriber_->rows_removed(offset, count, animate);
    subscriber_->end_update();
}

int32_t concat_table_data_source::source_offset(const table_data_source* source) {
    int32_t offset = 0;
    for (const SP<table_data_source>& s : sources_) {
        if (s.get() == source) return offset;
        offset += s->row_count();
    }
    return -1;
}

bool concat_table_data_source::locate_row(int32_t row, int32_t* source_index, int32_t* local_row) {
    // A negative row (a top-level parent, -1) falls in the first source.
    for (size_t i = 0; i < sources_.size(); ++i) {
        int32_t n = sources_[i]->row_count();
        if (row < n) {
            *source_index = int32_t(i);
            *local_row = row;
            return true;
        }
        row -= n;
    }
    return false;
}

SP<control> concat_table_data_source::make_row(int32_t row) {
    int32_t s, r;
    if (row < 0 || !locate_row(row, &s, &r)) return nullptr;
    return sources_[size_t(s)]->make_row(r);
}

int32_t concat_table_data_source::row_count() {
    int32_t n = 0;
    for (const SP<table_data_source>& s : sources_) n += s->row_count();
    return n;
}

bool concat_table_data_source::move_row(int32_t from, int32_t to, int32_t parent) {
    int32_t sf, rf, st, rt, sp, rp;
    if (from < 0 || to < 0) return false;
    if (!locate_row(from, &sf, &rf) || !locate_row(to, &st, &rt) || !locate_row(parent, &sp, &rp)) return false;
    if (sf != st || sf != sp) return false;
    return sources_[size_t(sf)]->move_row(rf, rt, rp);
}

bool concat_table_data_source::can_drag(int32_t row, vec2 grab_offset) {
    int32_t s, r;
    if (row < 0 || !locate_row(row, &s, &r)) return false;
    return sources_[size_t(s)]->can_drag(r, grab_offset);
}

int32_t concat_table_data_source::depth(int32_t row) {
    int32_t s, r;
    if (row < 0 || !locate_row(row, &s, &r)) return 0;
    return sources_[size_t(s)]->depth(r);
}

int32_t concat_table_data_source::child_count(int32_t row) {
    int32_t s, r;
    if (row < 0 || !locate_row(row, &s, &r)) return 0;
    return sources_[size_t(s)]->child_count(r);
}

int32_t concat_table_data_source::parent(int32_t row) {
    int32_t s, r;
    if (row < 0 || !locate_row(row, &s, &r)) return -1;
    int32_t p = sources_[size_t(s)]->parent(r);
    return p == -1 ? -1 : p + source_offset(sources_[size_t(s)].get());
}

bool concat_table_data_source::has_children(int32_t row) {
    int32_t s, r;
    if (row < 0 || !locate_row(row, &s, &r)) return false;
    return sources_[size_t(s)]->has_children(r);
}

void concat_table_data_source::subscriber_proxy::begin_update() {
    if (concat_->subscriber_) concat_->subscriber_->begin_update();
}

void concat_table_data_source::subscriber_proxy::end_update() {
    if (concat_->subscriber_) concat_->subscriber_->end_update();
}

void concat_table_data_source::subscriber_proxy::rows_inserted(int32_t first, int32_t count, bool animate) {
    if (concat_->subscriber_)
        concat_->subscriber_->rows_inserted(first + concat_->source_offset(source_.get()), count, animate);
}

void concat_table_data_source::subscriber_proxy::rows_removed(int32_t first, int32_t count, bool animate) {
    if (concat_->subscriber_)
        concat_->subscriber_->rows_removed(first + concat_->source_offset(source_.get()), count, animate);
}

void concat_table_data_source::subscriber_proxy::rows_changed(int32_t first, int32_t count) {
    if (concat_->subscriber_) concat_->subscriber_->rows_changed(first + concat_->source_offset(source_.get()), count);
}

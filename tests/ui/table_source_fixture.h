// Test sources and a subscriber that writes down what it hears, for the table data sources.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/control.h"
#include "ui/label.h"
#include "ui/table_data_source.h"

// A row control that remembers which row of which source made it.
class tagged_row : public control {
public:
    explicit tagged_row(std::string tag) : tag(std::move(tag)) {}
    std::string tag;
};

// A tagged row's tag, a label's text in brackets, else "none".
inline std::string row_tag(const SP<control>& c) {
    if (auto* t = dynamic_cast<tagged_row*>(c.get())) return t->tag;
    if (auto* l = dynamic_cast<label_control*>(c.get())) return "[" + l->text() + "]";
    return "none";
}

// Writes "begin", "end", "+first,count", "-first,count" (with " a" when animated), "~first,count".
struct subscriber_log : table_data_source::subscriber {
    void begin_update() override { events.push_back("begin"); }
    void end_update() override { events.push_back("end"); }
    void rows_inserted(int32_t first, int32_t count, bool animate) override {
        events.push_back("+" + std::to_string(first) + "," + std::to_string(count) + (animate ? " a" : ""));
    }
    void rows_removed(int32_t first, int32_t count, bool animate) override {
        events.push_back("-" + std::to_string(first) + "," + std::to_string(count) + (animate ? " a" : ""));
    }
    void rows_changed(int32_t first, int32_t count) override {
        events.push_back("~" + std::to_string(first) + "," + std::to_string(count));
    }
    // The events without the batch brackets.
    std::vector<std::string> changes() const {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e != "begin" && e != "end") out.push_back(e);
        return out;
    }
    std::vector<std::string> take() { return std::exchange(events, {}); }
    std::vector<std::string> events;
};

// Keeps a copy of a source's rows by the notifications alone, as a table does, so that a test
// can compare it with the source's rows afterwards.
struct mirror_subscriber : subscriber_log {
    explicit mirror_subscriber(table_data_source* source) : source(source) {
        for (int32_t r = 0; r < source->row_count(); ++r) rows.push_back(row_tag(source->make_row(r)));
    }
    void rows_inserted(int32_t first, int32_t count, bool animate) override {
        subscriber_log::rows_inserted(first, count, animate);
        ASSERT_TRUE(first >= 0 && first <= int32_t(rows.size()));
        for (int32_t i = 0; i < count; ++i) rows.insert(rows.begin() + first + i, row_tag(source->make_row(first + i)));
    }
    void rows_removed(int32_t first, int32_t count, bool animate) override {
        subscriber_log::rows_removed(first, count, animate);
        ASSERT_TRUE(first >= 0 && count >= 0 && first + count <= int32_t(rows.size()));
        rows.erase(rows.begin() + first, rows.begin() + first + count);
    }
    void rows_changed(int32_t first, int32_t count) override {
        subscriber_log::rows_changed(first, count);
        for (int32_t i = first; i < first + count && i < int32_t(rows.size()); ++i)
            rows[size_t(i)] = row_tag(source->make_row(i));
    }
    table_data_source* source;
    std::vector<std::string> rows;
};

// A hierarchical source given as the depths of its rows in depth-first order; rows are named by
// the caller. Edits notify inside one batch.
class tree_source : public table_data_source {
public:
    struct item {
        std::string name;
        int32_t depth;
    };
    explicit tree_source(std::vector<item> items = {}) : items(std::move(items)) {}

    void set_subscriber(subscriber* s) override { subscriber_ = s; }
    SP<control> make_row(int32_t row) override {
        if (row < 0 || row >= row_count()) return nullptr;
        SP<control> c = new tagged_row(items[size_t(row)].name);
        control::set_frame(c.get(), {0, 0, row_size.x, row_size.y});
        return c;
    }
    int32_t row_count() override { return int32_t(items.size()); }
    bool move_row(int32_t from, int32_t to, int32_t parent) override {
        moves.push_back({from, to, parent});
        return !refuse_moves;
    }
    bool can_drag(int32_t row, vec2) override {
        drags.push_back(row);
        return true;
    }
    int32_t depth(int32_t row) override { return row < 0 || row >= row_count() ? 0 : items[size_t(row)].depth; }
    int32_t child_count(int32_t row) override {
        if (row < 0 || row >= row_count()) return 0;
        int32_t n = 0;
        for (size_t i = size_t(row) + 1; i < items.size() && items[i].depth > items[size_t(row)].depth; ++i) ++n;
        return n;
    }
    int32_t parent(int32_t row) override {
        if (row < 0 || row >= row_count()) return -1;
        for (int32_t i = row - 1; i >= 0; --i)
            if (items[size_t(i)].depth < items[size_t(row)].depth) return i;
        return -1;
    }

    void insert(int32_t at, std::vector<item> rows, bool animate = false) {
        items.insert(items.begin() + at, rows.begin(), rows.end());
        if (!subscriber_) return;
        subscriber_->begin_update();
        subscriber_->rows_inserted(at, int32_t(rows.size()), animate);
        subscriber_->end_update();
    }
    void remove(int32_t at, int32_t count, bool animate = false) {
        items.erase(items.begin() + at, items.begin() + at + count);
        if (!subscriber_) return;
        subscriber_->begin_update();
        subscriber_->rows_removed(at, count, animate);
        subscriber_->end_update();
    }
    void change(int32_t at, int32_t count) {
        if (!subscriber_) return;
        subscriber_->begin_update();
        subscriber_->rows_changed(at, count);
        subscriber_->end_update();
    }

    struct move {
        int32_t from, to, parent;
        bool operator==(const move&) const = default;
    };
    std::vector<item> items;
    vec2 row_size{40, 18};  // the frame of each row control
    bool refuse_moves = false;
    std::vector<move> moves;
    std::vector<int32_t> drags;
    subscriber* subscriber_ = nullptr;
};

// A flat source of rows named prefix0, prefix1, ...
inline SP<tree_source> flat_source(const std::string& prefix, int32_t count) {
    std::vector<tree_source::item> items;
    for (int32_t i = 0; i < count; ++i) items.push_back({prefix + std::to_string(i), 0});
    return new tree_source(std::move(items));
}

// The tags of every row of a source, in order.
inline std::vector<std::string> row_tags(table_data_source& s) {
    std::vector<std::string> out;
    for (int32_t r = 0; r < s.row_count(); ++r) out.push_back(row_tag(s.make_row(r)));
    return out;
}

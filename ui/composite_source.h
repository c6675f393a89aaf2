// Sources that build one row list out of others: a group puts a heading row over one source, a
// concatenation shows several sources one after another. Both keep the depth-first numbering of
// hierarchical sources.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/table_data_source.h"

// Row 0 is the heading while it shows; row r > 0 is the source's row r - 1, a child of the heading.
class group_table_data_source : public table_data_source, public table_data_source::subscriber {
public:
    // The heading shows when the source has rows now.
    group_table_data_source(const SP<table_data_source>& source, std::string heading);
    ~group_table_data_source() override;

    void set_subscriber(table_data_source::subscriber* s) override { subscriber_ = s; }
    SP<control> make_row(int32_t row) override;
    int32_t row_count() override;
    bool move_row(int32_t from, int32_t to, int32_t parent) override;
    bool can_drag(int32_t row, vec2 grab_offset) override;
    int32_t depth(int32_t row) override;
    int32_t child_count(int32_t row) override;
    int32_t parent(int32_t row) override;
    bool has_children(int32_t row) override;

    const std::string& heading() const { return heading_; }
    // A different text tells the subscriber that the heading row changed.
    void set_heading(const std::string& text);
    bool has_heading() const { return has_heading_; }
    const SP<table_data_source>& source() const { return source_; }

    // table_data_source::subscriber, from the source.
    void begin_update() override;
    void end_update() override;
    void rows_inserted(int32_t first, int32_t count, bool animate) override;
    void rows_removed(int32_t first, int32_t count, bool animate) override;
    void rows_changed(int32_t first, int32_t count) override;

private:
    SP<control> make_heading_row();

    SP<table_data_source> source_;
    table_data_source::subscriber* subscriber_ = nullptr;
    std::string heading_;
    bool has_heading_;
};

// The sources one after another. Source k's row r shows at r plus the row counts of the sources
// before it, counted afresh at each call.
class concat_table_data_source : public table_data_source {
public:
    // Passes one source's notifications on at its offset of the moment.
    class subscriber_proxy : public table_data_source::subscriber {
    public:
        subscriber_proxy(const SP<table_data_source>& source, concat_table_data_source* concat)
            : source_(source), concat_(concat) {}
        void begin_update() override;
        void end_update() override;
        void rows_inserted(int32_t first, int32_t count, bool animate) override;
        void rows_removed(int32_t first, int32_t count, bool animate) override;
        void rows_changed(int32_t first, int32_t count) override;

    private:
        SP<table_data_source> source_;
        concat_table_data_source* concat_;
    };

    concat_table_data_source() = default;
    ~concat_table_data_source() override;

    // Appends the source; the subscriber hears of its rows inserted at the end.
    void add_source(const SP<table_data_source>& source, bool animate);
    // Inserts the source before the one at index (at the end past the last); the subscriber hears
    // of its rows inserted at its offset.
    void insert_source(size_t index, const SP<table_data_source>& source, bool animate);
    // The subscriber hears of its rows removed at its offset; nothing when it is not a member.
    void remove_source(table_data_source* source, bool animate);
    // -1 when absent.
    int32_t source_offset(const table_data_source* source);
    // False when the row lies beyond all sources.
    bool locate_row(int32_t row, int32_t* source_index, int32_t* local_row);
    const std::vector<SP<table_data_source>>& sources() const { return sources_; }

    void set_subscriber(table_data_source::subscriber* s) override { subscriber_ = s; }
    SP<control> make_row(int32_t row) override;
    int32_t row_count() override;
    // Forwarded only when the three rows lie in one source.
    bool move_row(int32_t from, int32_t to, int32_t parent) override;
    bool can_drag(int32_t row, vec2 grab_offset) override;
    int32_t depth(int32_t row) override;
    int32_t child_count(int32_t row) override;
    int32_t parent(int32_t row) override;
    bool has_children(int32_t row) override;

private:
    std::vector<SP<table_data_source>> sources_;
    table_data_source::subscriber* subscriber_ = nullptr;
    std::vector<std::unique_ptr<subscriber_proxy>> proxies_;
};

// Tab-set test helpers: content controls of a fixed size that paint a solid colour, and a source
// of named tabs that hands out drag data and takes drops.
#pragma once

#include <string>
#include <vector>

#include "px/fill.h"
#include "px/render_context.h"
#include "ui/control.h"
#include "ui/tab_control.h"
#include "ui/tab_set.h"
#include "ui/table_data_source.h"

class sized_content : public control {
public:
    // In the initialisers the name in brackets is the parameter, not the member. It has been moved
    // from afterwards, so code added to the body would have to use this->name.
    sized_content(std::string name, vec2 size) : name(std::move(name)), size(size) {}
    ::size_hints size_hints() override {
        ::size_hints h;
        // The leading :: on the type is needed because the method of the same name hides it inside
        // the class.
        h.preferred = size;
        return h;
    }
    void paint(px_render_context* context, const rect&) override {
        // Fills the whole frame the control was given, which may differ from size, in coordinates
        // starting at its own corner. A fill with zero alpha paints nothing.
        if (fill.a()) context->fill_rect({0, 0, frame.width(), frame.height()}, px_fill(fill));
    }
    std::string name;
    vec2 size;
    color fill{0};
};

struct named_drag_data : drag_data {
    explicit named_drag_data(std::string name) : name(std::move(name)) {}
    std::string name;
};

// names is the single source of truth for the rows; insert and remove change it and then tell the
// subscriber, if there is one.
class named_tab_source : public table_data_source {
public:
    explicit named_tab_source(std::vector<std::string> names, vec2 size = {100, 20})
        : names(std::move(names)), size(size) {}

    void set_subscriber(subscriber* s) override { subscriber_ = s; }
    SP<control> make_row(int32_t row) override {
        if (row < 0 || row >= row_count()) return nullptr;
        // Each call makes a new control, so a row asked for twice gives two separate objects.
        return SP<control>(new sized_content(names[size_t(row)], size));
    }
    int32_t row_count() override { return int32_t(names.size()); }
    SP<drag_data> make_drag_data(int32_t row) override {
        if (row < 0 || row >= row_count()) return nullptr;
        return SP<drag_data>(new named_drag_data(names[size_t(row)]));
    }
    SP<drag_data> drop_data_for(drag_data* data) override {
        // A null result refuses the drop, either because the test set refuse_drops or because the
        // data is of another type.
        if (refuse_drops || !dynamic_cast<named_drag_data*>(data)) return nullptr;
        return SP<drag_data>(data);
    }
    void accept_drop(int32_t row, drag_data* data) override {
        auto* d = dynamic_cast<named_drag_data*>(data);
        if (!d) return;
        // Logged before the insertion, so the entry precedes whatever the subscriber does in
        // response, for example "drop b at 2".
        journal.push_back("drop " + d->name + " at " + std::to_string(row));
        insert(row, d->name, false);
    }
    void drag_moved_out(int32_t row) override {
        // Records whether a subscriber was still set when the row left, as in "moved out 1
        // (heard)".
        journal.push_back("moved out " + std::to_string(row) + (subscriber_ ? " (heard)" : ""));
        remove(row, false);
    }

    // at must lie between 0 and row_count(), as it is not checked. The name goes in before the
    // notice, so a subscriber that queries the source during the update finds the new row.
    void insert(int32_t at, const std::string& name, bool animate) {
        names.insert(names.begin() + at, name);
        if (!subscriber_) return;
        subscriber_->begin_update();
        subscriber_->rows_inserted(at, 1, animate);
        subscriber_->end_update();
    }
    // at must be an existing row, since erasing at the end is undefined. As in insert, names
    // changes first.
    void remove(int32_t at, bool animate) {
        names.erase(names.begin() + at);
        if (!subscriber_) return;
        subscriber_->begin_update();
        subscriber_->rows_removed(at, 1, animate);
        subscriber_->end_update();
    }
    subscriber* current_subscriber() const { return subscriber_; }

    std::vector<std::string> names;
    vec2 size;
    bool refuse_drops = false;
    std::vector<std::string> journal;

private:
    // Not owned: it must stay alive until set_subscriber replaces or clears it.
    subscriber* subscriber_ = nullptr;
};

struct recording_tab_handler : tabset_control_handler {
    // Only notes the request; the tab stays unless the test removes it.
    void close_tab(tabset_control*, int32_t index) override { closed.push_back(index); }
    std::vector<int32_t> closed;
};

// Writes to a log owned by the caller, which must outlive the listener. Several listeners can
// share one log to show the order of their events.
struct recording_tab_listener : tabset_listener {
    explicit recording_tab_listener(std::vector<std::string>* log) : log(log) {}
    void selection_changed(tabset_control*, int32_t index) override {
        log->push_back("selected " + std::to_string(index));
    }
    void double_clicked(tabset_control*) override { log->push_back("double click"); }
    void context_menu(vec2 point, int32_t index) override {
        // Coordinates lose their fraction, so a point at 12.9, 3 on tab 1 reads "menu 12,3 tab 1".
        log->push_back("menu " + std::to_string(int(point.x)) + "," + std::to_string(int(point.y)) + " tab " +
                       std::to_string(index));
    }
    bool drop_outside(vec2, drag_data* data) override {
        auto* d = dynamic_cast<named_drag_data*>(data);
        log->push_back("outside " + (d ? d->name : std::string("?")));
        // Reports every drop as handled, even one with foreign data, which is logged as "?".
        return true;
    }
    std::vector<std::string>* log;
};

// The names of a tab set's tabs in order ("-" for a tab not made, "*" for a drop placeholder).
inline std::vector<std::string> tab_names(const tabset_control& set) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < set.tab_count(); ++i) {
        tab_control* t = set.tab(i);
        auto* c = t ? dynamic_cast<sized_content*>(t->content()) : nullptr;
        // The missing tab has to be tested first, because c is null in that case too. Any tab
        // whose content is not a sized_content counts as "*".
        out.push_back(!t ? "-" : c ? c->name : "*");
    }
    return out;
}

#include "quillet_text/goto_anything_overlay.h"

#include <utility>

#include "core/settings.h"
#include "core/ui_post.h"
#include "quillet_text/quick_panel_source.h"
#include "quillet_text/sheet.h"
#include "ui/fuzzy.h"
#include "ui/property.h"
#include "ui/table.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/show_region.h"

namespace {

SP<filter_source> empty_rows() { return SP<filter_source>(new quick_panel_source({}, {}, false)); }

bool same_selection(const RegionSet& a, const RegionSet& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].a != b[i].a || a[i].b != b[i].b) return false;
    return true;
}

}  // namespace

goto_query split_goto_query(const std::string& text) {
    goto_query q;
    const size_t at = text.find_first_of(":@#");
    q.file_part = text.substr(0, at);
    if (at != std::string::npos) {
        q.trigger = text[at];
        q.location = text.substr(at + 1);
    }
    return q;
}

SP<filter_source> make_file_row_source(const std::vector<file_row>& rows) {
    std::vector<fuzzy_candidate> items;
    items.reserve(rows.size());
    auto storage = std::make_unique<arena>(16384);
    storage->set_block_sizes(16384, 65536);
    for (const file_row& r : rows) items.push_back(fuzzy_prepare_candidate(r.label, *storage, true));
    return SP<filter_source>(new quick_panel_source(std::move(items), {}, false, "quick_panel", std::move(storage)));
}

goto_anything_overlay::goto_anything_overlay(input_factory make_input, filter_window_state* history)
    : make_input_(std::move(make_input)), history_(history), nothing_(empty_rows()) {}

// The window and its addons may be gone already: nothing is shown or released through them.
goto_anything_overlay::~goto_anything_overlay() {
    quiet_close_ = true;
    file_handler = nullptr;
    if (filter_window* w = window()) w->forget_handler();
}

const property_class& goto_anything_overlay::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "goto_anything_overlay", nullptr, &quick_panel_overlay::class_properties());
        return c;
    }();
    return d;
}

const property_class& goto_anything_overlay::property_class() const { return class_properties(); }

void goto_anything_overlay::show(sheet* selected, const value& args) {
    if (shown_) hidden();
    shown_ = true;
    quiet_close_ = false;
    origin_ = selected;
    origin_selection_ = RegionSet();
    origin_had_view_ = false;
    if (TextBufferView* view = sheet_text_view(selected)) {
        origin_selection_ = view->sel();
        origin_had_view_ = true;
    }
    current_ = selected;
    file_item_ = -1;
    typed_trigger_ = 0;
    file_part_.clear();
    location_.clear();
    bool show_files = false;
    args.get_bool("show_files", show_files);
    if (show_files) build_file_list();

    quick_panel_overlay::show(this, files_ ? files_ : nothing_, history_, make_input_(), -1, false,
                              quick_panel_keep_open, [this](int32_t item) {
                                  // Ended without a choice and not by the overlay itself: put
                                  // back what was there.
                                  if (item < 0 && !quiet_close_) restore();
                              });
    filter_window* w = window();
    w->query_of = [this](const std::string& text) { return query_of(text); };
    w->choose_row = [this](int32_t preferred) { return choose_row(preferred); };
    w->on_enter = [this] { return enter(); };
    w->on_open_current = [this] { open_current_row(); };
    w->on_changed = [this] {
        place();
        after_refilter();
    };
    std::string text;
    if (const value* t = nullptr; args.get_member("text", t) && t->is_string()) text = t->as_string();
    if (!text.empty()) w->set_text(substring(text));
    else w->refresh();
    quick_panel_overlay::show(selected, args);
    focus_input();
}

void goto_anything_overlay::hidden() {
    SP<goto_anything_overlay> hold(this);
    quick_panel_overlay::hidden();
    if (!shown_) return;
    shown_ = false;
    drop_plugin();
    if (waiting_on_) waiting_on_->remove_loaded_callbacks(this);
    waiting_on_ = nullptr;
    current_ = nullptr;
    origin_ = nullptr;
    if (files_) {
        files_ = nullptr;
        rows_.clear();
        row_texts_.reset();
        if (file_handler) file_handler->release_sheet_order();
    }
}

void goto_anything_overlay::build_file_list() {
    if (files_ || !file_handler) return;
    file_handler->hold_sheet_order();
    rows_.clear();
    row_texts_ = std::make_unique<arena>(16384);
    row_texts_->set_block_sizes(16384, 65536);
    file_handler->list_files(rows_, *row_texts_);
    files_ = make_file_row_source(rows_);
}

std::string goto_anything_overlay::query_of(const std::string& text) {
    goto_query q = split_goto_query(text);
    file_part_ = std::move(q.file_part);
    typed_trigger_ = q.trigger;
    location_ = std::move(q.location);
    if (!file_part_.empty()) build_file_list();

    if (typed_trigger_ == '@' || typed_trigger_ == '#') {
        // The file first: its best match is previewed, then its list replaces the files.
        if (files_) {
            files_->set_filter(substring(file_part_));
            if (file_part_.empty()) {
                show_origin();
            } else if (files_->row_count() > 0) {
                int32_t row = file_item_ >= 0 ? files_->row_of_item(file_item_) : -1;
                if (row < 0 || row >= files_->row_count()) row = files_->preferred_row(history_->selected_items);
                const int32_t item = files_->row_at(row).item;
                if (item != file_item_) {
                    file_item_ = item;
                    open_item(item, true);
                }
            }
        }
        if (!ensure_plugin(typed_trigger_) || !plugin_->rows()) {
            window()->set_source(nothing_);
            return {};
        }
        window()->set_source(plugin_->rows());
        return plugin_->update(location_);
    }
    if (typed_trigger_ != ':') drop_plugin();
    window()->set_source(files_ ? files_ : nothing_);
    return file_part_;
}

int32_t goto_anything_overlay::choose_row(int32_t preferred) {
    filter_window* w = window();
    if (plugin_ && w && plugin_->rows() && w->source() == plugin_->rows()) return plugin_->choose_row(preferred);
    // An empty file query previews nothing: the origin sheet stays.
    return file_part_.empty() ? -1 : preferred;
}

void goto_anything_overlay::after_refilter() {
    if (!shown_) return;
    if (typed_trigger_ != '@' && typed_trigger_ != '#' && file_part_.empty()) show_origin();
    if (typed_trigger_ == ':' && ensure_plugin(':')) plugin_->update(location_);
    focus_input();
}

void goto_anything_overlay::show_origin() {
    file_item_ = -1;
    if (current_ == origin_ || !file_handler) return;
    self_change_ = true;
    file_handler->show_sheet(origin_.get(), false);
    self_change_ = false;
}

bool goto_anything_overlay::enter() {
    SP<goto_anything_overlay> hold(this);
    filter_window* w = window();
    if (!w) return false;
    const bool plugin_rows = plugin_ && plugin_->rows() && w->source() == plugin_->rows();
    if (plugin_rows || (plugin_ && !files_)) {
        // The plugin has already moved the view; the previewed file stays for good.
        if (file_item_ >= 0) open_item(file_item_, false);
    } else if (files_ && w->source() == files_) {
        int32_t row = w->table()->current_row();
        if ((row < 0 || row >= files_->row_count()) && w->query().empty()) row = 0;
        if (row >= 0 && row < files_->row_count()) {
            const int32_t item = files_->row_at(row).item;
            open_item(item, false);
            history_->selected_items.remember(file_part_, rows_[size_t(item)].label.str());
        }
    }
    close_quietly();
    return true;
}

void goto_anything_overlay::open_current_row() {
    SP<goto_anything_overlay> hold(this);
    filter_window* w = window();
    if (!w || !files_ || w->source() != files_) return;
    const int32_t row = w->table()->current_row();
    if (row < 0 || row >= files_->row_count()) return;
    const int32_t item = files_->row_at(row).item;
    open_item(item, false);
    history_->selected_items.remember(file_part_, rows_[size_t(item)].label.str());
}

void goto_anything_overlay::on_highlighted(int32_t item, substring, filter_source* source) {
    if (source == files_.get() && files_) {
        if (item != file_item_) {
            file_item_ = item;
            open_item(item, true);
        }
    } else if (plugin_ && plugin_->rows() && source == plugin_->rows().get()) {
        plugin_->row_changed(item);
    }
    focus_input();
}

void goto_anything_overlay::on_selected(int32_t item, substring) {
    // A click: the file row for good; on a plugin's row, the file it works in.
    filter_window* w = window();
    if (files_ && w && w->source() == files_) open_item(item, false);
    else if (file_item_ >= 0) open_item(file_item_, false);
    quiet_close_ = true;
}

void goto_anything_overlay::open_item(int32_t item, bool transient) {
    if (!file_handler || item < 0 || size_t(item) >= rows_.size()) return;
    SP<goto_anything_overlay> hold(this);
    const file_row& row = rows_[size_t(item)];
    self_change_ = true;
    if (row.owner) {
        file_handler->show_sheet(row.owner.get(), transient);
    } else {
        accept_next_sheet_ = true;
        file_handler->open_path(row.path.str(), transient);
    }
    self_change_ = false;
    focus_input();
}

void goto_anything_overlay::active_sheet_changed(sheet* s) {
    if (!shown_) return;
    const bool accepted = self_change_ || !current_ || accept_next_sheet_;
    accept_next_sheet_ = false;
    if (s == current_.get()) return;
    if (!accepted) {
        // The user went to another sheet by other means: it stays, nothing is put back.
        close_quietly();
        return;
    }
    if (waiting_on_) waiting_on_->remove_loaded_callbacks(this);
    waiting_on_ = nullptr;
    current_ = s;
    drop_plugin();
}

bool goto_anything_overlay::ensure_plugin(char trigger) {
    if (!current_) return false;
    if (plugin_ && trigger_ == trigger) return true;
    TextBufferView* view = sheet_text_view(current_.get());
    if (trigger != ':' && view && view->buffer()->isLoading()) {
        wait_for_load(current_.get());
        return false;
    }
    if (trigger == ':') plugin_ = make_goto_line_plugin(current_.get());
    else if (trigger == '@') plugin_ = make_goto_symbol_plugin(current_.get());
    else plugin_ = make_goto_word_plugin(current_.get(), file_handler);
    trigger_ = trigger;
    return true;
}

void goto_anything_overlay::wait_for_load(sheet* s) {
    if (waiting_on_ == s) return;
    if (waiting_on_) waiting_on_->remove_loaded_callbacks(this);
    waiting_on_ = s;
    weak_ref<goto_anything_overlay> self(this);
    s->add_loaded_callback(this, [self] {
        goto_anything_overlay* o = self.get();
        if (!o || !o->shown_) return;
        o->waiting_on_ = nullptr;
        if (filter_window* w = o->window()) w->refresh();
    });
}

void goto_anything_overlay::drop_plugin() {
    plugin_.reset();
    trigger_ = 0;
}

void goto_anything_overlay::restore() {
    if (!origin_) return;
    SP<sheet> origin = origin_;
    if (file_handler) {
        self_change_ = true;
        file_handler->show_sheet(origin.get(), false);
        self_change_ = false;
    }
    TextBufferView* view = sheet_text_view(origin.get());
    if (view && origin_had_view_ && !same_selection(view->sel(), origin_selection_)) {
        view->mutableSel() = origin_selection_;
        if (!origin_selection_.empty()) show_region(view, origin_selection_[origin_selection_.size() - 1], true);
        view->buffer()->notifyUndo();
    }
}

void goto_anything_overlay::close_quietly() {
    quiet_close_ = true;
    if (overlay_handler) overlay_handler->hide_overlay();
    else hidden();
}

void goto_anything_overlay::focus_input() {
    if (filter_window* w = window(); w && w->input() && parent) control::focus(w->input());
}

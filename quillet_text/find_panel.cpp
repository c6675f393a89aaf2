/*
 * Runs the find, replace and incremental find panels with one class, whose mode picks the layout
 * and the behaviour. An edit in a field goes through a buffer listener into the find_state; a
 * change there calls on_state_changed(), which brings the fields into line with the state and may
 * search the target view at once. shown() attaches the view of the active sheet and records
 * start_, the position that searches while typing begin from and that cancelled() returns to. The
 * buttons pass the state to the find and replace functions, which work on the view attached last,
 * until hidden() detaches it.
 */
#include "quillet_text/find_panel.h"

#include <functional>
#include <tuple>
#include <utility>

#include "core/settings.h"
#include "core/utf.h"
#include "quillet_text/find_commands.h"
#include "quillet_text/find_state.h"
#include "quillet_text/history_text_control.h"
#include "quillet_text/text_sheet.h"
#include "ui/button.h"
#include "ui/grid_container.h"
#include "ui/icon_toggle_button.h"
#include "ui/label.h"
#include "ui/property.h"
#include "ui/settings_loader.h"
#include "ui/themed_control.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/caret_moves.h"
#include "vantrel/ui/find_in_view.h"
#include "vantrel/ui/show_region.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

constexpr int32_t cell = grid_align_top | grid_align_left;
constexpr int32_t label_cell = grid_align_left;

// Gives the fallback when the view has no settings, the key is missing or its value is not a bool.
bool setting_bool(TextBufferView* view, const char* key, bool fallback) {
    const SP<settings>& s = view->viewSettings();
    const value* v = s ? s->get(substring(key)) : nullptr;
    return v && v->is_bool() ? v->as_bool() : fallback;
}

void select_all_in(vantrel_widget_control* field) {
    TextBuffer* b = field->buffer();
    b->beginEdit("select_all");
    select_all(field->view().get());
    b->endEdit();
}

// Replaces the field's text by the state's, all of it selected.
void show_text(history_text_control* field, const std::u32string& text) {
    // Equal text ends the round trip: typing changes the state, the state calls back, and the
    // field that started it is left alone with its caret in place. Without this test each key
    // press would replace the text and select all of it.
    if (utf8_to_utf32(substring(field->text())) == text) return;
    field->set_text(utf32_to_utf8(text));
    select_all_in(field->field());
}

}  // namespace

find_panel::find_panel(int32_t mode, find_state* state, const panel_text_environment& text,
                       settings_loader* settings_files)
    : settings_files_(settings_files), mode_(mode), state_(state) {
    // Remembers which regex state the find field's settings are built for, so that
    // on_state_changed() rebuilds them only when the option flips.
    regex_layered_ = state_->panel().regex.current();
    observer_.set_callback([this] { on_state_changed(); });
    state_->find_text().add_listener(&observer_);
    // Only replace mode has a second field. In the other modes replace_field_ stays null, which is
    // why its other uses test it.
    if (mode_ == replace_mode) state_->replace_text().add_listener(&observer_);
    find_options& o = state_->panel();
    // highlight and preserve_case are not in this list, so toggling them does not notify this
    // observer; highlight is read at the next change.
    for (bool_source* s :
         {&o.in_selection, &o.regex, &o.case_sensitive, &o.whole_word, &o.reverse, &o.wrap, &o.select_text})
        s->add_listener(&observer_);

    find_field_ = SP<history_text_control>(new history_text_control(&state_->find_history(), text, true));
    find_field_->field()->buffer()->addModifiedListener(this, [this] {
        // While the panel has no parent its field still follows the state, but nothing is written
        // back from it.
        if (parent) state_->find_text().set(utf8_to_utf32(substring(find_field_->text())));
    });
    if (mode_ == replace_mode) {
        replace_field_ = SP<history_text_control>(new history_text_control(&state_->replace_history(), text, true));
        replace_field_->field()->buffer()->addModifiedListener(this, [this] {
            if (parent) state_->set_replace_text(utf8_to_utf32(substring(replace_field_->text())));
        });
    }
    build_layout(text);
    build_find_field_settings();
    control::focus(find_field_->field(), this);
}

find_panel::~find_panel() {
    // The listeners capture this and the field can live on in the control tree, so they have to go
    // before the panel does. The key is the same this they were added with.
    find_field_->field()->buffer()->removeListener(this);
    if (replace_field_) replace_field_->field()->buffer()->removeListener(this);
    // The histories belong to the state; the fields may outlive the panel in the control tree.
    find_field_->release_history();
    if (replace_field_) replace_field_->release_history();
}

const property_class& find_panel::class_properties() {
    // Built once, on the first call, and chained to the base class's properties. The leading :: is
    // needed because the member function property_class() hides the type of that name inside the
    // class.
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "find_panel", nullptr, &dialog_panel_control::class_properties());
        return c;
    }();
    return d;
}

const property_class& find_panel::property_class() const { return class_properties(); }

substring find_panel::name() {
    switch (mode_) {
    case incremental_mode: return substring("incremental_find");
    case replace_mode: return substring("replace");
    default: return substring("find");
    }
}

void find_panel::build_layout(const panel_text_environment&) {
    find_options& o = state_->panel();
    // Each item gives the option the button shows, the icon, the tooltip and the command name, in
    // that order.
    auto group = [](std::initializer_list<std::tuple<bool_source*, const char*, const char*, const char*>> items) {
        SP<icon_button_panel> g(new icon_button_panel);
        for (const auto& [model, icon, tip, command] : items) {
            icon_toggle_button_control* b = g->add_button(model, tip, value(command), icon);
            b->set_tooltip_command(command);
        }
        return g;
    };
    SP<icon_button_panel> options = group({{&o.regex, "icon_regex", "Regular expression", "toggle_regex"},
                                           {&o.case_sensitive, "icon_case", "Case sensitive", "toggle_case_sensitive"},
                                           {&o.whole_word, "icon_whole_word", "Whole word", "toggle_whole_word"}});
    SP<icon_button_panel> area = group({{&o.wrap, "icon_wrap", "Wrap", "toggle_wrap"},
                                        {&o.in_selection, "icon_in_selection", "In selection", "toggle_in_selection"}});
    SP<icon_button_panel> highlight =
        group({{&o.highlight, "icon_highlight", "Highlight matches", "toggle_highlight"}});

    // Makes a text button and also files it under its caption, which is the key that button()
    // looks up. Captions therefore have to differ within one mode.
    auto push = [this](const char* caption, std::function<void()> action) {
        SP<button_control> b(new button_control);
        b->set_label(caption);
        b->set_on_click(std::move(action));
        buttons_.emplace_back(caption, b);
        return b;
    };
    close_button_ = new button_control;
    control::set_theme_class(close_button_.get(), "panel_close_button");
    close_button_->set_tooltip_text("Close");
    close_button_->set_on_click([this] {
        // Has to come before close(): cancelled() needs the target view and the focused field to
        // put the caret back, and hidden() drops the target.
        cancelled();
        close();
    });

    if (mode_ == replace_mode) {
        // Both fields sit in column 3, the one with weight, so they line up and share the spare
        // width. Find All comes under Find and Replace All under Replace.
        grid_ = new grid_container_control(2, 7);
        grid_->row_weights = {0.5f, 0.5f};
        grid_->column_weights = {0, 0, 0, 1.0f, 0, 0, 0};
        grid_->add_child_at(options.get(), 0, 0, cell);
        grid_->add_child_at(area.get(), 0, 1, cell);
        grid_->add_child_at(SP<label_control>(new label_control("Find What:")).get(), 0, 2, label_cell);
        grid_->add_child_at(find_field_.get(), 0, 3, cell);
        grid_->add_child_at(push("Find", [this] { find_next_body(*state_, false); }).get(), 0, 4, cell);
        grid_->add_child_at(push("Replace", [this] { replace_next_body(*state_); }).get(), 0, 5, cell);
        grid_->add_child_at(close_button_.get(), 0, 6, cell);
        SP<icon_button_panel> preserve =
            group({{&o.preserve_case, "icon_preserve_case", "Preserve case", "toggle_preserve_case"}});
        grid_->add_child_at(preserve.get(), 1, 0, cell);
        grid_->add_child_at(highlight.get(), 1, 1, cell);
        grid_->add_child_at(SP<label_control>(new label_control("Replace With:")).get(), 1, 2, label_cell);
        grid_->add_child_at(replace_field_.get(), 1, 3, cell);
        grid_->add_child_at(push("Find All",
                                 [this] {
                                     // Searches before closing, because hidden() attaches the
                                     // state to no view.
                                     find_all_body(*state_);
                                     close();
                                 })
                                .get(),
                            1, 4, cell);
        grid_->add_child_at(push("Replace All",
                                 [this] {
                                     replace_all_body(*state_);
                                     close();
                                 })
                                .get(),
                            1, 5, cell);
    } else {
        // Columns 0 to 2 hold the toggles and column 3 the field. Find mode adds three text
        // buttons and the close button, 4 + 3 + 1 = 8; incremental mode adds only the close
        // button, 4 + 1 = 5.
        const int32_t columns = mode_ == find_mode ? 8 : 5;
        grid_ = new grid_container_control(1, columns);
        grid_->row_weights = {1.0f};
        grid_->column_weights.assign(size_t(columns), 0.0f);
        grid_->column_weights[3] = 1.0f;
        grid_->add_child_at(options.get(), 0, 0, cell);
        grid_->add_child_at(area.get(), 0, 1, cell);
        grid_->add_child_at(highlight.get(), 0, 2, cell);
        grid_->add_child_at(find_field_.get(), 0, 3, cell);
        if (mode_ == find_mode) {
            grid_->add_child_at(push("Find", [this] { find_next_body(*state_, false); }).get(), 0, 4, cell);
            grid_->add_child_at(push("Find Prev", [this] { find_next_body(*state_, true); }).get(), 0, 5, cell);
            grid_->add_child_at(push("Find All",
                                     [this] {
                                         find_all_body(*state_);
                                         close();
                                     })
                                    .get(),
                                0, 6, cell);
            grid_->add_child_at(close_button_.get(), 0, 7, cell);
        } else {
            grid_->add_child_at(close_button_.get(), 0, 4, cell);
        }
    }
    SP<themed_container_control> frame(new themed_container_control);
    control::set_theme_class(frame.get(), "panel_control");
    control::add_child(frame.get(), grid_.get());
    // size_hints() asks first_child, so the frame has to be the panel's first child for the panel
    // to get its height.
    control::add_child(this, frame.get());
}

// Null when this mode has no such button, for example "Replace" in find mode.
button_control* find_panel::button(const std::string& caption) const {
    for (const auto& [text, b] : buttons_)
        if (text == caption) return b.get();
    return nullptr;
}

void find_panel::build_find_field_settings() {
    find_field_->field()->view()->setSettings(find_field_settings(settings_files_, state_->panel().regex.current()));
}

// Null when there is no target or when the target is a sheet without text, so callers test it.
TextBufferView* find_panel::target_view() const {
    auto* t = dynamic_cast<text_sheet*>(target_.get());
    return t ? t->view() : nullptr;
}

void find_panel::reset_start() {
    TextBufferView* view = target_view();
    start_ = 0;
    // Takes the last selection: with 3 to 7 and 20 to 25 in that order, start_ becomes 20. Without
    // a view or a selection it stays 0.
    if (view && !view->sel().empty()) start_ = view->sel()[view->sel().size() - 1].begin();
}

void find_panel::set_target(sheet* s) {
    // The same sheet keeps its start_, so shown() calls reset_start() itself to pick up a caret
    // that has moved since.
    if (s == target_.get()) return;
    auto* t = dynamic_cast<text_sheet*>(s);
    state_->attach(SP<TextBufferView>(t ? t->view() : nullptr), true);
    target_ = SP<sheet>(s);
    reset_start();
}

void find_panel::shown(sheet* active_sheet, const value& args) {
    // Keeps the panel alive to the end of the method, whatever the listeners called on the way
    // release.
    SP<find_panel> hold(this);
    set_target(active_sheet);
    state_->copy_panel_options();
    state_->sync_from_find_clipboard();
    reset_start();
    // Read after the sync above, so that text taken from the find clipboard counts. Incremental
    // mode begins empty each time.
    std::u32string text = mode_ == incremental_mode ? std::u32string() : state_->find_text().get();
    {
        change_batch batch;
        TextBufferView* view = target_view();
        if (view && !view->sel().empty()) {
            const bool find_selected = setting_bool(view, "find_selected_text", true);
            const bool auto_in_selection = setting_bool(view, "auto_find_in_selection", false);
            const Region last = view->sel()[view->sel().size() - 1];
            const std::u32string selected = view->buffer()->substr(last);
            const bool multi_line = selected.find(U'\n') != std::u32string::npos;
            // Written whenever the view has a selection, even a bare caret, so an earlier "in
            // selection" is switched off unless the setting is on and the last selection spans
            // lines.
            state_->panel().in_selection.set(auto_in_selection && multi_line, batch);
            // A selected "foo" becomes the find text. A selection with a line break does not, and
            // the text from the state stays.
            if (mode_ != incremental_mode && find_selected && !multi_line && !last.empty()) text = selected;
        }
        // Set before the arguments are applied, so that it cannot overwrite an option they set.
        state_->panel().select_text.set(true);
        state_->apply_args(args);
        state_->set_find_text(text, batch);
    }
    control::focus(find_field_->field());
    // Needed even after the state has updated the field, since show_text() returns early on equal
    // text and selects nothing. With all selected, typing replaces the old text.
    select_all_in(find_field_->field());
    update_height();
}

bool find_panel::shown_again(const value& args) {
    if (mode_ == incremental_mode) {
        // Silences on_state_changed() while the arguments are applied. Otherwise it could run a
        // search from start_ and move the selection back before the step to the next match below.
        observer_.set_callback(nullptr);
        state_->apply_args(args);
        observer_.set_callback([this] { on_state_changed(); });
        find_next_body(*state_, false);
    } else {
        shown(target_.get(), args);
    }
    return true;
}

void find_panel::hidden() { set_target(nullptr); }

void find_panel::cancelled() {
    // Only incremental mode puts the caret back, and only while the find field has the focus; once
    // the focus has gone elsewhere the selection is left as it is.
    if (mode_ != incremental_mode) return;
    TextBufferView* view = target_view();
    if (!view || !field_focused()) return;
    view->mutableSel().clear();
    view->mutableSel().add(Region(start_, start_));
    show_point(view, start_, false, true);
}

void find_panel::add_commands(std::vector<command*>& commands) {
    dialog_panel_control::add_commands(commands);
    state_->register_toggle_commands(commands);
}

bool find_panel::field_focused() const {
    const control* c = find_field_->field();
    // Climbs from the field to the panel, and each parent on the way must name the child just left
    // as its focused one. Reaching the root without meeting the panel gives false. Focus above the
    // panel is not looked at.
    for (const control* p = c->parent; p; c = p, p = p->parent) {
        if (p->focused_child != c) return false;
        if (p == this) return true;
    }
    return false;
}

void find_panel::on_state_changed() {
    // Setting a field's text or searching runs other listeners, which may drop the last outside
    // reference to the panel.
    SP<find_panel> hold(this);
    show_text(find_field_.get(), state_->find_text().get());
    if (replace_field_) show_text(replace_field_.get(), state_->replace_text().get());
    if (state_->panel().regex.current() != regex_layered_) {
        regex_layered_ = state_->panel().regex.current();
        build_find_field_settings();
        control::invalidate(find_field_->field());
    }
    update_height();
    // Incremental mode searches at every change; the other modes do so only with highlight on.
    // Without the focus test, a change made elsewhere would move the selection in the target view.
    if (parent && field_focused() && (mode_ == incremental_mode || state_->panel().highlight.current()))
        incremental_step();
}

void find_panel::incremental_step() {
    TextBufferView* view = target_view();
    if (!view) return;
    const SP<TextBufferView> hold(view);
    const std::u32string& text = state_->find_text().get();
    // With nothing to find, the caret returns to where the search began instead of staying on the
    // last match.
    if (text.empty()) {
        view->mutableSel().clear();
        view->mutableSel().add(Region(start_, start_));
        show_point(view, start_, false, true);
        return;
    }
    // The select_text option alone decides this flag, whatever search_flags() returned for it.
    uint32_t flags = state_->search_flags() & ~uint32_t(find_no_select_text);
    if (!state_->panel().select_text.current()) flags |= find_no_select_text;
    // Searches from start_ each time, not from the current match. Going forward from 0 in "fox
    // foo", "fo" finds 0, "foo" finds 4, and deleting the last letter goes back to 0.
    view->find_highlight = find_and_select_from(hold, state_->search_area(), text, start_, true, flags);
}

void find_panel::update_height() {
    const double preferred = size_hints().preferred.y;
    // Runs at every change of the state, so an unchanged height must not ask for a new layout. The
    // parent is asked because it hands out the panel's room.
    if (preferred == last_height_) return;
    last_height_ = preferred;
    if (parent) control::set_needs_layout(parent);
}

void find_panel::close() {
    // Does nothing without a handler, since the panel does not take itself out of the tree.
    if (panel_handler) panel_handler->hide_panel(this);
}

::size_hints find_panel::size_hints() { return first_child ? first_child->size_hints() : control::size_hints(); }

void find_panel::layout() { fill_with_content(this); }

/*
 * Builds the text control around one buffer and its view, connects their notifications to
 * repainting, carets, the parent's layout and the completion list, and steers that list. The
 * control's listeners are registered under its own pointer and a plugin handler's under the
 * handler's pointer, so either group can be dropped without the other. A closing undo group also
 * takes the primary selection when the user has selected something new. Teardown runs once, from
 * destroy or the destructor, and detaches the listeners before the objects they capture go away.
 */
#include "vantrel/ui/vantrel_text_control.h"

#include <limits>

#include "core/clock.h"
#include "core/command.h"
#include "core/inline_buffer.h"
#include "core/path.h"
#include "core/settings.h"
#include "core/utf.h"
#include "px/clipboard.h"
#include "ui/settings_loader.h"
#include "vantrel/text/every_load.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/auto_complete.h"
#include "vantrel/ui/edit_operations.h"
#include "vantrel/ui/text_control_popup.h"
#include "vantrel/ui/text_view_services.h"

// ---- handler defaults

void vantrel_text_control::handler::add_commands(vantrel_text_control*, std::vector<command*>&) {}
void vantrel_text_control::handler::buffer_modified(vantrel_text_control*) {}
void vantrel_text_control::handler::undo_group_closed(vantrel_text_control*) {}
void vantrel_text_control::handler::buffer_loaded(vantrel_text_control*) {}
void vantrel_text_control::handler::buffer_about_to_save(vantrel_text_control*) {}
void vantrel_text_control::handler::buffer_saved(vantrel_text_control*) {}
void vantrel_text_control::handler::focus_gained(vantrel_text_control*) {}
void vantrel_text_control::handler::focus_lost(vantrel_text_control*) {}
std::pair<std::string, value> vantrel_text_control::handler::rewrite_command(vantrel_text_control*, substring,
                                                                             const value&) {
    return {};
}
void vantrel_text_control::handler::command_ran(vantrel_text_control*, substring, const value&) {}
bool vantrel_text_control::handler::query_context(vantrel_text_control*, const binding_context_entry&) { return false; }
int32_t vantrel_text_control::handler::query_completions(vantrel_text_control*, const std::string&,
                                                         const std::vector<int64_t>&,
                                                         std::vector<handler_completion>&) {
    return 0;
}

// ---- construction and destruction

vantrel_text_control::vantrel_text_control(SP<TextBuffer> buffer, text_control_environment environment, Canvas* canvas,
                                           text_view_services* services)
    : canvas_(canvas), application_context_(environment.application_context), environment_(environment),
      auto_complete_context_(environment.auto_complete_context) {
    TextBuffer* b = buffer.get();
    addEveryLoadListener(*b, this, [this] {
        content_changed();
        refresh_carets();
    });
    b->addModifiedListener(this, [this] { content_changed(); });
    b->addUndoListener(this, [this] { selection_changed(); });
    b->addModifiedListener(this, [this] { completion_check(); });
    b->addUndoListener(this, [this] { completion_check(); });
    b->addPostSaveListener(this, [this] { hide_auto_complete(); });

    view_ = b->createView(canvas, services);
    view_->owner_control = this;
    view_->viewport_callback = [this](vec2 position, bool animate) { viewport_notification(position, animate); };

    view_->addRedrawListener(this, [this] { appearance_changed(); });
    view_->addLayoutListener(this, [this] { layout_changed(); });
    view_->selection()->addListener(this, [this] { appearance_changed(); });

    // Until this line the pointer is null, which isAutoCompleteVisible reads as not showing, so a
    // callback that arrives earlier finds no list to act on.
    auto_complete_ = std::make_unique<auto_complete_handler>(this, auto_complete_context_, environment_.snippet_manager,
                                                             environment_.completions, nullptr, application_context_);
}

// The buffer's and the view's lists are let go while the object is still whole, before the
// control base lets go of the children.
void vantrel_text_control::tear_down() {
    // Both destroy and the destructor come here. The flag is set before any work, so a second or
    // nested call returns at once; a full second pass would call close through auto_complete_,
    // which the first pass leaves null.
    if (torn_down_) return;
    torn_down_ = true;
    hide_auto_complete();
    hide_popup();
    // A list that never showed still holds its regions and rows.
    auto_complete_->close();
    // The view is reference counted and handed out by view(), so it can outlive the control. It
    // must keep neither the back pointer nor a callback that captures this.
    view_->owner_control = nullptr;
    view_->viewport_callback = nullptr;
    TextBuffer* b = view_->buffer();
    // The handler's address is both its listener key and what its callbacks capture, so the
    // callbacks are removed while the object still exists.
    if (handler_) {
        b->removeListener(handler_.get());
        handler_.reset();
    }
    b->removeListener(this);
    view_->removeListener(this);
    view_->selection()->removeListener(this);
    stop_blink_timer();
    auto_complete_.reset();
}

void vantrel_text_control::destroy() {
    tear_down();
    control::destroy();
}

vantrel_text_control::~vantrel_text_control() { tear_down(); }

const ::property_class& vantrel_text_control::class_properties() {
    // The function-local static is built on the first call and shared by every later one.
    static ::property_class descriptor = [] {
        ::property_class d;
        ::property_class::init(d, "vantrel_text_control", property_map::create(), &control::class_properties());
        return d;
    }();
    return descriptor;
}

const ::property_class& vantrel_text_control::property_class() const { return class_properties(); }

TextBuffer* vantrel_text_control::buffer() const { return view_->buffer(); }

// ---- handler

void vantrel_text_control::setHandler(std::unique_ptr<handler> h) {
    TextBuffer* b = view_->buffer();
    if (handler_) {
        b->removeListener(handler_.get());
        handler_.reset();
    }
    // With a null argument nothing is registered and the completion list is told that there is no
    // handler.
    handler_ = std::move(h);
    if (handler_) register_handler_callbacks();
    if (auto_complete_) auto_complete_->set_handler(handler_.get());
}

void vantrel_text_control::register_handler_callbacks() {
    TextBuffer* b = view_->buffer();
    handler* h = handler_.get();
    b->addModifiedListener(h, [this, h] { h->buffer_modified(this); });
    b->addUndoListener(h, [this, h] { h->undo_group_closed(this); });
    b->addPreSaveListener(h, [this, h] { h->buffer_about_to_save(this); });
    b->addPostSaveListener(h, [this, h] { h->buffer_saved(this); });
    addEveryLoadListener(*b, h, [this, h] { h->buffer_loaded(this); });
}

// ---- settings

void vantrel_text_control::load_view_settings(settings& s, const std::string& syntax_path) {
    // The parents are cleared first so that loading again for another syntax does not stack new
    // parents on the old ones. Without a settings loader the object is left with no parents, but
    // "syntax" is still set.
    s.clear_parents();
    if (settings_loader* loader = environment_.settings_loader) {
        s.add_parent(loader->load_settings("Base File.quillet-settings"));
        s.add_parent(loader->load_settings("Preferences.quillet-settings"));
        // The syntax's own settings share its file name: a path ending in "Foo.syntax" leads to
        // "Foo.quillet-settings", whatever its directory.
        const std::string own = replace_extension(path_filename(syntax_path), "quillet-settings");
        s.add_parent(loader->load_settings(own.c_str()));
    }
    s.set("syntax", value(syntax_path));
}

bool vantrel_text_control::syntax_is(const settings& s, const std::string& syntax_path) {
    const value* v = s.get("syntax");
    // A missing or non-string "syntax" counts as the empty string, so it matches an empty path.
    // The reference binds to a temporary, whose life the language extends to the end of the
    // function.
    const std::string& current = v && v->is_string() ? v->as_string().str() : std::string();
    return current == syntax_path;
}

std::u32string vantrel_text_control::all_text() const { return view_->buffer()->allText(); }

void vantrel_text_control::toggle_overwrite() {
    view_->overwrite = !view_->overwrite;
    // Restarting the blink period here, before the carets are rebuilt, times the new caret shape
    // from the moment of the switch.
    caret_blink_start_ = now_seconds();
    refresh_carets();
}

// ---- callbacks

void vantrel_text_control::tell_parent_size_changed() {
    if (parent) parent->child_size_hints_changed(this);
}

void vantrel_text_control::content_changed() {
    control::invalidate(this);
    if (minimap) control::invalidate(minimap);
    tell_parent_size_changed();
}

void vantrel_text_control::layout_changed() {
    control::invalidate(this);
    if (minimap) control::invalidate(minimap);
    refresh_carets();
    tell_parent_size_changed();
}

void vantrel_text_control::appearance_changed() {
    control::invalidate(this);
    if (minimap) control::invalidate(minimap);
    // Redraws and selection changes both lead here, so the blink period restarts only when the
    // inversion really flips, not on each call.
    const bool inverse = view_->style().inverse_caret_state;
    if (inverse != remembered_caret_inversion_) {
        caret_blink_start_ = now_seconds();
        remembered_caret_inversion_ = inverse;
    }
    refresh_carets();
    check_background();
    tell_parent_size_changed();
}

// Runs from the buffer's undo listener; the selection's own listener runs appearance_changed
// instead. In no window the primary selection is left alone and only the carets and the painting
// are refreshed.
void vantrel_text_control::selection_changed() {
    if (window_) {
        const RegionSet& sel = view_->sel();
        bool some_selected = false;
        for (const Region& r : sel)
            if (!r.empty()) some_selected = true;
        // Only a selection the user makes takes the primary selection: an edit that merely moves
        // the selected text (a paste before it, another program's primary pasted) does not.
        TextBufferSelection* selection = view_->selection();
        NamedRegions& seen = selection->mutableNamedRegions()[buffer()->regionName("selection_seen")];
        const bool edited = buffer()->editCount() != seen_edit_count_;
        // Tells a moved selection from a new one. If 5 to 8 was seen and three characters are
        // pasted before it, the kept regions move to 8 to 11, equal the selection, and the edit
        // count differs: moved only. Choosing 8 to 11 by hand leaves the count unchanged, so it
        // counts as new. The size test also keeps the loop's index within both sets.
        bool moved_only = edited && seen.regions.size() == sel.size();
        for (size_t i = 0; moved_only && i < sel.size(); ++i)
            moved_only = seen.regions[i].a == sel[i].a && seen.regions[i].b == sel[i].b;
        // Stored even when nothing is selected or the regions only moved, so that the next call
        // compares with the latest state.
        seen.regions = sel;
        seen_edit_count_ = buffer()->editCount();
        if (some_selected && !moved_only) {
            NamedRegions& primary = selection->mutableNamedRegions()[buffer()->regionName("primary")];
            primary.regions = sel;
            // The "primary" regions are filled before the platform is called, because primary_text
            // reads them. The flag is up only during the call, so a loss reported meanwhile can be
            // told from another owner taking the selection.
            retaking_primary_ = true;
            px_set_primary_selection(&primary_owner_);
            retaking_primary_ = false;
        }
    }
    caret_blink_start_ = now_seconds();
    refresh_carets();
    control::invalidate(this);
}

void vantrel_text_control::completion_check() {
    // The list is dealt with first because the popup's place depends on whether the list shows.
    // The selection check may hide the popup before it is placed again.
    if (isAutoCompleteVisible() && !auto_complete_->still_valid()) hide_auto_complete();
    check_popup_selection();
    place_popup();
}

void vantrel_text_control::primary_text(std::string* text) {
    if (!text) return;
    text->clear();
    const NamedRegions* primary = view_->selection()->findNamedRegions("primary");
    if (!primary) return;
    bool first = true;
    for (const Region& r : primary->regions) {
        // Empty regions add neither text nor a line break: "ab", a bare caret and "cd" give "ab",
        // a newline and "cd". With no "primary" set the result is the empty string.
        if (r.empty()) continue;
        if (!first) *text += '\n';
        first = false;
        *text += utf32_to_utf8(buffer()->substr(r));
    }
}

// ---- auto-complete steering

bool vantrel_text_control::isAutoCompleteVisible() const { return auto_complete_ && auto_complete_->is_visible(); }

void vantrel_text_control::set_auto_complete_context(selection_history* context) {
    auto_complete_context_ = context;
    if (auto_complete_) auto_complete_->set_history(context);
}

void vantrel_text_control::hide_auto_complete() {
    if (!isAutoCompleteVisible()) return;
    auto_complete_->close();
    // The popup may have stood beside the list, so it is placed again once the list is gone.
    place_popup();
}

void vantrel_text_control::commit_auto_complete() {
    if (!isAutoCompleteVisible()) return;
    // If the commit already closed the list, the hide that follows sees it not showing and
    // returns.
    auto_complete_->commit(true, -1);
    hide_auto_complete();
}

void vantrel_text_control::show_auto_complete(int32_t flags) {
    if (!auto_complete_ || isAutoCompleteVisible()) return;
    if (auto_complete_->run(false, -1, flags) != auto_complete_handler::shown) hide_auto_complete();
    else place_popup();
}

void vantrel_text_control::run_insert_best_completion(const std::u32string& default_text, int32_t row, int32_t flags) {
    if (!auto_complete_) return;
    if (isAutoCompleteVisible()) {
        commit_auto_complete();
        return;
    }
    const int32_t result = auto_complete_->run(true, row, flags);
    if (result != auto_complete_handler::shown) hide_auto_complete();
    else place_popup();
    // Only the result "nothing" falls back to the default text; any other result that is not
    // "shown" just leaves the list hidden.
    if (result != auto_complete_handler::nothing || default_text.empty()) return;
    // Nothing to complete: the key types its default text, recorded as typing. The calling
    // command's edit closing ends this one.
    TextBuffer* b = buffer();
    // Relies on the caller having an edit open. That edit is closed and one named as an insert
    // command is opened in its place, so begins and ends stay balanced. For a tab as default text,
    // the recorded arguments are "characters" with a tab.
    b->endEdit(false);
    const value args(value::object_t{{"characters", value(utf32_to_utf8(usubstring(default_text)))}});
    inline_buffer text;
    // The buffer that format_command writes into is a local of this function, so it outlives the
    // beginEdit call that reads the text.
    b->beginEdit(format_command("insert", args, text));
    insert_at_selection(view_, default_text);
}

bool vantrel_text_control::completion_first_selected() const {
    return isAutoCompleteVisible() && auto_complete_->first_row_selected();
}

bool vantrel_text_control::completion_last_selected() const {
    return isAutoCompleteVisible() && auto_complete_->last_row_selected();
}

void vantrel_text_control::select_next_completion() {
    if (isAutoCompleteVisible()) auto_complete_->select_next();
}

void vantrel_text_control::select_prev_completion() {
    if (isAutoCompleteVisible()) auto_complete_->select_previous();
}

rect vantrel_text_control::auto_complete_popup_rect() const {
    if (isAutoCompleteVisible()) return auto_complete_->popup_rect();
    // The largest finite double with both signs gives a rectangle turned inside out, whereas all
    // zeros would still name a place, the origin.
    constexpr double far = std::numeric_limits<double>::max();
    return rect{far, far, -far, -far};
}

// ---- control

bool vantrel_text_control::preview_key(const px_event&) { return false; }

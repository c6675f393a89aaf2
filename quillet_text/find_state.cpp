/*
 * Holds the find and replace texts and two sets of find options, and marks the matches on the
 * attached view. Toggle commands, arguments and sessions write to the panel set; its observer
 * copies that set into the effective one, whose observer searches the buffer again. Flags, search
 * area and highlights read the effective set, so a value set there directly lasts until the next
 * panel change is copied over it. Without an attached view the highlight methods return at once
 * and the search area is empty.
 */
#include "quillet_text/find_state.h"

#include <utility>

#include "core/command.h"
#include "core/settings.h"
#include "core/utf.h"
#include "quillet_text/value_accessors.h"
#include "ui/settings_loader.h"
#include "vantrel/text/named_regions.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/util/regex_error.h"
#include "vantrel/ui/find_in_view.h"

namespace {

// The highlights are outlined in the view's default region colour, not filled.
constexpr int32_t highlight_draw_flags = 0x20 | 0x40;

// Flips one option of the find state. It keeps a bare pointer to that option, so it must not run
// once the state is gone.
class toggle_command : public command {
public:
    toggle_command(const char* name, bool_source* option) : name_(name), option_(option) {}
    const char* name() const override { return name_; }
    void run(const value&) override { option_->set(!option_->current()); }

private:
    const char* name_;
    bool_source* option_;
};

// A boolean member of an object arguments value; false for anything else.
bool bool_member(const value& args, const char* key, bool& out) {
    // out is written only on success, so the caller's own default survives a false; a number or a
    // string under the key counts as missing.
    if (!args.is_object()) return false;
    auto it = args.as_object().find(key);
    if (it == args.as_object().end() || !it->second.is_bool()) return false;
    out = it->second.as_bool();
    return true;
}

// The session's keys of the panel options; select_text is never stored.
struct session_key {
    const char* key;
    // A pointer to member, so one table serves both write_session, which reads a const panel_, and
    // read_session, which sets it.
    bool_source find_options::*option;
};
// Each row pairs a key with its option, so the order is free here, unlike in find_options::keys.
// use_buffer is stored as "use_buffer2", while arguments name it "use_buffer".
const session_key session_keys[] = {
    {"in_selection", &find_options::in_selection},
    {"regex", &find_options::regex},
    {"case_sensitive", &find_options::case_sensitive},
    {"whole_word", &find_options::whole_word},
    {"reverse", &find_options::reverse},
    {"wrap", &find_options::wrap},
    {"highlight", &find_options::highlight},
    {"preserve_case", &find_options::preserve_case},
    {"show_context", &find_options::show_context},
    {"use_buffer2", &find_options::use_buffer},
};

}  // namespace

void find_text_source::set(const std::u32string& text) {
    // An equal text tells nobody, so a listener that writes the same text back cannot start a
    // loop.
    if (text == text_) return;
    text_ = text;
    notify();
}

void find_text_source::set(const std::u32string& text, change_batch& batch) {
    if (text == text_) return;
    // The text changes at once; the listeners go into the batch instead of being told here.
    text_ = text;
    batch.add_listeners_of(listeners());
}

// keys[i] names the option at all()[i], because apply_args pairs the two by index. A new option
// needs the same place in both lists and a higher count.
const std::array<const char*, find_options::count> find_options::keys = {
    "in_selection", "regex",         "case_sensitive", "whole_word", "reverse",     "wrap",
    "highlight",    "preserve_case", "show_context",   "use_buffer", "select_text",
};

std::array<bool_source*, find_options::count> find_options::all() {
    return {&in_selection, &regex,         &case_sensitive, &whole_word, &reverse,    &wrap,
            &highlight,    &preserve_case, &show_context,   &use_buffer, &select_text};
}

find_state::find_state() {
    effective_observer_.set_callback([this] { on_find_text_changed(); });
    find_text_.add_listener(&effective_observer_);
    // show_context and use_buffer are not watched here, so changing only those starts no new
    // search of the buffer.
    for (bool_source* o : {&effective_.in_selection, &effective_.regex, &effective_.case_sensitive,
                           &effective_.whole_word, &effective_.reverse, &effective_.wrap, &effective_.select_text,
                           &effective_.highlight, &effective_.preserve_case})
        o->add_listener(&effective_observer_);
    panel_observer_.set_callback([this] { copy_panel_options(); });
    for (bool_source* o : panel_.all()) o->add_listener(&panel_observer_);
}

// The buffer's listener calls into this object, so it has to come off before the object goes.
find_state::~find_state() { detach(); }

void find_state::attach(const SP<TextBufferView>& view, bool panel_visible) {
    // With nothing changed, the search area stays as first taken, even if the selection has moved
    // since. A change of visibility alone does go on, through detach, and takes the area anew from
    // the current selection.
    if (view == view_ && panel_visible == panel_visible_) return;
    // Needed before refresh_highlights runs below, which clears instead of searching while the
    // panel is hidden.
    panel_visible_ = panel_visible;
    detach();
    view_ = view;
    if (!view_) return;
    TextBuffer* buffer = view_->buffer();
    NamedRegions& area = view_->selection()->mutableNamedRegions()[buffer->regionName("findarea")];
    area = NamedRegions{};
    area.regions = view_->sel();
    // Registered under this, the key by which detach removes it. An edit can make or break
    // matches, so the search runs again after it.
    buffer->addModifiedListener(this, [this] { refresh_highlights(); });
    refresh_highlights();
}

void find_state::detach() {
    if (!view_) return;
    // view_ is let go last, since the highlights, the area and the listener are all reached
    // through it.
    clear_highlights();
    TextBuffer* buffer = view_->buffer();
    view_->selection()->mutableNamedRegions().erase(buffer->regionName("findarea"));
    buffer->removeListener(this);
    view_ = nullptr;
}

uint32_t find_state::search_flags() const {
    // in_selection has no flag: it acts through search_area. select_text works the other way round
    // and adds a flag when off. With the initial options, where wrap, highlight, show_context,
    // use_buffer and select_text are on, the result is find_wrap alone.
    uint32_t flags = 0;
    if (effective_.regex.current()) flags |= find_regex;
    if (effective_.case_sensitive.current()) flags |= find_case_sensitive;
    if (effective_.whole_word.current()) flags |= find_whole_word;
    if (effective_.reverse.current()) flags |= find_reverse;
    if (effective_.wrap.current()) flags |= find_wrap;
    if (effective_.preserve_case.current()) flags |= find_preserve_case;
    if (!effective_.select_text.current()) flags |= find_no_select_text;
    return flags;
}

RegionSet find_state::search_area() const {
    // The result is also empty when in_selection is on but the view has no "findarea" entry;
    // refresh_highlights then searches the whole buffer.
    if (!view_ || !effective_.in_selection.current()) return RegionSet();
    const NamedRegions* area = view_->selection()->findNamedRegions("findarea");
    return area ? area->regions : RegionSet();
}

void find_state::set_find_text(const std::u32string& text, change_batch& batch) { find_text_.set(text, batch); }

void find_state::set_find_text(const std::string& text) {
    change_batch batch;
    find_text_.set(utf8_to_utf32(substring(text)), batch);
}

void find_state::set_replace_text(const std::u32string& text) { replace_text_.set(text); }

std::string find_state::utf8_find_text() const { return utf32_to_utf8(find_text_.get()); }
std::string find_state::utf8_replace_text() const { return utf32_to_utf8(replace_text_.get()); }

void find_state::on_find_text_changed() {
    // The find clipboard would take the text here; this platform has none.
    if (view_) refresh_highlights();
}

void find_state::refresh_highlights() {
    if (!view_) return;
    if (!effective_.highlight.current() || !panel_visible_) {
        clear_highlights();
        return;
    }
    const std::u32string& text = find_text_.get();
    const bool regex = effective_.regex.current();
    RegionSet matches;
    // "." as a pattern marks every character: not worth showing.
    if (!text.empty() && !(regex && text == U".")) {
        const find_pattern p =
            build_find_pattern(text, regex, effective_.case_sensitive.current(), effective_.whole_word.current());
        const RegionSet area = search_area();
        TextBuffer* buffer = view_->buffer();
        // A half-typed expression such as "(" does not compile and throws. That counts as no
        // match: anything gathered so far is dropped and the old highlights are cleared below.
        try {
            if (area.empty()) buffer->findAll(usubstring(p.expression), p.search_flags, matches);
            else buffer->findAllInRegions(usubstring(p.expression), p.search_flags, area.regions(), matches);
        } catch (const RegexError&) {
            matches.clear();
        }
    }
    if (matches.empty()) {
        clear_highlights();
        return;
    }
    TextBuffer* buffer = view_->buffer();
    NamedRegions& found = view_->selection()->mutableNamedRegions()[buffer->regionName("find")];
    // The new matches replace the previous ones whole, so no region of an earlier find text stays
    // behind.
    found.regions = std::move(matches);
    found.scope = buffer->regionName("");
    found.icon = InternedString();
    found.flags = highlight_draw_flags;
    view_->notifyRedraw();
}

void find_state::clear_highlights() {
    if (!view_) return;
    view_->selection()->mutableNamedRegions().erase(view_->buffer()->regionName("find"));
    view_->find_highlight = false;
    view_->notifyRedraw();
}

void find_state::apply_args(const value& args) {
    const auto options = panel_.all();
    // A key that is absent or not boolean leaves its option alone: {"regex": true, "wrap": 1}
    // turns regex on and does not touch wrap.
    for (size_t i = 0; i < find_options::count; ++i) {
        bool on = false;
        if (bool_member(args, find_options::keys[i], on)) options[i]->set(on);
    }
}

void find_state::copy_panel_options() {
    change_batch batch;
    const auto from = panel_.all();
    const auto to = effective_.all();
    // from[i] and to[i] are the same option, since both arrays come from all(). Sharing the batch
    // keeps the copy from being told option by option.
    for (size_t i = 0; i < find_options::count; ++i) to[i]->set(from[i]->current(), batch);
}

void find_state::register_toggle_commands(std::vector<command*>& out) {
    // These point at the panel options; a flip of an effective one would be overwritten by the
    // next copy. select_text has no command.
    const std::pair<const char*, bool_source*> toggles[] = {
        {"toggle_in_selection", &panel_.in_selection},
        {"toggle_regex", &panel_.regex},
        {"toggle_case_sensitive", &panel_.case_sensitive},
        {"toggle_whole_word", &panel_.whole_word},
        {"toggle_reverse", &panel_.reverse},
        {"toggle_wrap", &panel_.wrap},
        {"toggle_highlight", &panel_.highlight},
        {"toggle_show_context", &panel_.show_context},
        {"toggle_use_buffer", &panel_.use_buffer},
        {"toggle_preserve_case", &panel_.preserve_case},
    };
    for (const auto& [name, option] : toggles) out.push_back(new toggle_command(name, option));
}

void find_state::write_session(value::object_t& state) const {
    value::object_t out;
    value_map_set_history(out, "find_history", find_history_);
    value_map_set_history(out, "replace_history", replace_history_);
    // The panel set is what gets saved; read_session restores it there, and panel_observer_
    // carries it on to the effective set.
    for (const session_key& k : session_keys) out[k.key] = value((panel_.*k.option).current());
    state["find_state"] = value(std::move(out));
}

void find_state::read_session(const value& state) {
    if (!state.is_object()) return;
    auto it = state.as_object().find("find_state");
    if (it == state.as_object().end() || !it->second.is_object()) return;
    const value::object_t& saved = it->second.as_object();
    for (auto [key, history] : {std::pair<const char*, history_list*>{"find_history", &find_history_},
                                {"replace_history", &replace_history_}}) {
        auto member = saved.find(key);
        if (member == saved.end()) continue;
        // A missing key keeps the history as it is, but one that fails to load empties it, so no
        // partly read list remains.
        if (!history->load(member->second)) history->clear();
    }
    for (const session_key& k : session_keys) {
        bool on = false;
        if (bool_member(it->second, k.key, on)) (panel_.*k.option).set(on);
    }
    // The entry at index 0 becomes the current text. With an empty history the text stays as it
    // was.
    if (find_history_.size() > 0) find_text_.set(utf8_to_utf32(substring(find_history_[0])));
    if (replace_history_.size() > 0) replace_text_.set(utf8_to_utf32(substring(replace_history_[0])));
}

SP<settings> find_field_settings(settings_loader* files, bool regex) {
    SP<settings> s(new settings);
    // Without a loader the result holds is_find_widget alone. regex is read just once, so the
    // caller must ask for new settings when that option changes.
    if (files) {
        for (const char* name : {"Base File.quillet-settings", "Preferences.quillet-settings",
                                 "Widget.quillet-settings", "Widget - Theme.quillet-settings"})
            s->add_parent(files->load_settings(name));
        if (regex) s->add_parent(files->load_settings("Regex Widget.quillet-settings"));
    }
    s->set(substring("is_find_widget"), value(true));
    return s;
}

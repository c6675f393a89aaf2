/*
 * Lists what can run by name at the present focus, shows it in a quick panel and runs the chosen
 * row. show takes a snapshot of the rows and builds captions, hints and command texts from it in
 * the same order, so the item number the panel hands back indexes the texts directly. The choice
 * is posted, and run_palette_command later sends it through the focus chain. The window is reached
 * through a counted reference whose pointer may have become null, so it is tested both on showing
 * and on running.
 */
#include "quillet_text/command_palette.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/arena.h"
#include "core/command.h"
#include "core/inline_buffer.h"
#include "core/log.h"
#include "core/path.h"
#include "core/ui_post.h"
#include "core/utf.h"
#include "px/keys.h"
#include "quillet_text/command_loader.h"
#include "quillet_text/quick_panel_source.h"
#include "ui/control.h"
#include "ui/fuzzy.h"
#include "ui/key_binding.h"
#include "ui/property.h"
#include "ui/window_event_handler.h"
#include "ui/window_impl.h"
#include "vantrel/text/snippet_manager.h"
#include "vantrel/text/syntax/syntax_manager.h"
#include "vantrel/text/syntax_loader.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/ui/vantrel_text_control.h"

namespace {

std::vector<SP<control>> focus_chain_of(control& root) {
    std::vector<SP<control>> chain;
    root.collect_focus_chain(chain);
    return chain;
}

// Innermost first along the chain, then the window's application commands.
std::vector<command*> commands_named(edit_window& w, const std::vector<SP<control>>& chain, substring name) {
    std::vector<command*> found;
    // The chain runs from the outermost control inwards, hence the reverse walk.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (command* c = (*it)->find_command(name)) found.push_back(c);
    if (command* c = w.find_application_command(name)) found.push_back(c);
    return found;
}

std::string formatted(substring name, const value& args) {
    inline_buffer buffer;
    return format_command(name, args, buffer).str();
}

// Finds the platform window by comparing root pointers; null when no platform window has this
// root, in which case the rows get no key hints from bindings.
window_impl* platform_window_of(control& root) {
    for (window_impl* w : window_impl::all_windows())
        if (w->root() == &root) return w;
    return nullptr;
}

}  // namespace

std::vector<command_palette_row> command_palette_rows(edit_window& w, const command_loader* commands) {
    const std::vector<SP<control>> chain = focus_chain_of(w);
    vantrel_text_control* text = nullptr;
    // There is no break: the last match wins, which is the innermost text control of the chain.
    for (const SP<control>& c : chain)
        if (auto* t = dynamic_cast<vantrel_text_control*>(c.get())) text = t;

    std::vector<command_palette_row> rows;
    if (commands) {
        for (const command_loader::entry& e : commands->entries()) {
            substring name;
            value args;
            if (!parse_command(e.command, name, args)) continue;
            bool usable = false;
            // One usable command is enough. If the inner control has the command disabled but an
            // outer one or the application has it visible and enabled, the row is still listed.
            for (command* c : commands_named(w, chain, name))
                if (c->is_visible(args) && c->is_enabled(args)) {
                    usable = true;
                    break;
                }
            if (usable) rows.push_back({e.caption.str(), e.command.str(), {}});
        }
    }
    // Holds the addon texts only for this function, so the rows take copies with str().
    arena texts(4096);
    std::vector<command_palette_entry> extra;
    w.add_addon_palette_entries(extra, texts);
    // These need only a known command; unlike the package entries they are listed even while it is
    // hidden or disabled.
    for (const command_palette_entry& e : extra) {
        substring name;
        value args;
        // An entry whose command nobody knows could only fail.
        if (!parse_command(e.command, name, args) || commands_named(w, chain, name).empty()) continue;
        rows.push_back({e.caption.str(), e.command.str(), {}});
    }
    // Sorts package and addon rows together; being stable, it keeps a package row before an addon
    // row of the same caption. The syntax and snippet rows are added afterwards, so they stay
    // below in the order their managers give.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const command_palette_row& a, const command_palette_row& b) { return a.caption < b.caption; });

    if (!text) return rows;
    const text_control_environment& env = text->environment();
    if (env.syntax_manager && env.syntax_manager->manager()) {
        for (const auto& [path, info] : env.syntax_manager->manager()->summaries()) {
            if (info.hidden) continue;
            const std::string name = info.name.empty() ? path_stem(substring(path)).str() : info.name;
            value::object_t args;
            // The argument is the path and not the shown name, so two syntaxes of the same name
            // still set different files.
            args["syntax"] = value(path);
            rows.push_back({"Set Syntax: " + name, formatted("set_file_type", value(std::move(args))), {}});
        }
    }
    if (env.snippet_manager && text->view()) {
        TextBufferView* view = text->view().get();
        const RegionSet& sel = view->sel();
        // Only the first selection decides which snippets apply; without any selection the start
        // of the buffer does.
        const int64_t at = sel.empty() ? 0 : sel[0].b;
        std::vector<const SnippetRecord*> snippets;
        env.snippet_manager->snippetsForScope(view->buffer()->scopeNameAt(at), snippets);
        for (const SnippetRecord* s : snippets) {
            value::object_t args;
            args["name"] = value(utf32_to_utf8(s->path));
            const std::string trigger = utf32_to_utf8(s->tab_trigger);
            // A trigger "for" gives the hint "for,tab". Without a trigger the hint stays empty,
            // and show looks for a key binding in its place.
            rows.push_back({"Snippet: " + utf32_to_utf8(s->description),
                            formatted("insert_snippet", value(std::move(args))),
                            trigger.empty() ? "" : trigger + ",tab"});
        }
    }
    return rows;
}

std::string command_palette_key_hint(binding_map* bindings, const std::string& command_text) {
    if (!bindings) return {};
    const key_binding* b = bindings->binding_for_command(command_text.c_str());
    if (!b) return {};
    // The binding keeps its chords as a counted array, so a sequence of several chords is shown
    // whole.
    return px_key_chords_text(std::vector<key_chord>(b->keys, b->keys + b->key_count));
}

void run_palette_command(edit_window& w, const std::string& command_text) {
    substring name;
    value args;
    if (!parse_command(substring(command_text), name, args)) {
        LOG << "Unable to parse command: " << command_text;
        return;
    }
    if (command_logging) LOG << "command: " << command_text;
    // The message holds the address of the local args, so it is valid only while this dispatch
    // runs.
    command_message m{name, &args};
    dispatch_to_focus_chain(msg_run_command, &m, &w);
}

// make_input must hold a function, since show calls it untested; an empty bindings is allowed and
// falls back to the platform window.
command_palette_overlay::command_palette_overlay(edit_window* window, const command_loader* commands,
                                                 input_factory make_input, binding_lookup bindings)
    : window_(window->self_reference()), commands_(commands), make_input_(std::move(make_input)),
      bindings_(std::move(bindings)) {}

const property_class& command_palette_overlay::class_properties() {
    // Built once, on first use. The leading :: names the type, because property_class is also a
    // method of this class.
    static ::property_class d = [] {
        ::property_class c;
        ::property_class::init(c, "command_palette_overlay", nullptr, &quick_panel_overlay::class_properties());
        return c;
    }();
    return d;
}

const property_class& command_palette_overlay::property_class() const { return class_properties(); }

void command_palette_overlay::show(sheet* selected, const value& args) {
    edit_window* w = window_->window;
    if (!w) return;
    // Taken before the panel opens, while the focus chain is still the one the commands are meant
    // for.
    rows_ = command_palette_rows(*w, commands_);
    binding_map* bindings = nullptr;
    if (bindings_) bindings = bindings_();
    else if (window_impl* platform = platform_window_of(*w)) bindings = platform->binding_source();

    // The candidates are prepared with this arena, so it moves into the source along with them and
    // lives as long as they do.
    auto storage = std::make_unique<arena>(4096);
    std::vector<fuzzy_candidate> items;
    std::vector<std::string> hints;
    items.reserve(rows_.size());
    hints.reserve(rows_.size());
    for (const command_palette_row& r : rows_) {
        items.push_back(fuzzy_prepare_candidate(substring(r.caption), *storage, true));
        hints.push_back(r.hint.empty() ? command_palette_key_hint(bindings, r.command) : r.hint);
    }
    SP<quick_panel_source> source(
        new quick_panel_source(std::move(items), {}, false, "quick_panel", std::move(storage)));
    source->right_texts = std::move(hints);

    // The callback owns these copies and does not read rows_, which the next show replaces.
    std::vector<std::string> texts;
    texts.reserve(rows_.size());
    for (const command_palette_row& r : rows_) texts.push_back(r.command);
    SP<edit_window::reference> window = window_;
    quick_panel_overlay::show(nullptr, source, &w->command_palette_state(), make_input_(), 0, true,
                              quick_panel_last_filter, [window, texts = std::move(texts)](int32_t item) {
                                  // An item below zero or past the end runs nothing.
                                  if (item < 0 || size_t(item) >= texts.size()) return;
                                  // After the panel has gone, so that the command meets the
                                  // focus it was chosen for.
                                  const std::string text = texts[size_t(item)];
                                  // The posted function carries its own copy of the text, so it
                                  // does not depend on the panel's callback still existing.
                                  px_post_function(
                                      [window, text] {
                                          // The window may have gone or begun to close between the
                                          // choice and this call.
                                          if (edit_window* w = window->window; w && !w->closing())
                                              run_palette_command(*w, text);
                                      },
                                      0);
                              });
    quick_panel_overlay::show(selected, args);
    const value* t = nullptr;
    // The first query is set last, on the panel that is now open; an empty or non-string "text"
    // leaves the query alone.
    if (args.get_member("text", t) && t->is_string() && !t->as_string().empty())
        quick_panel_overlay::window()->set_text(substring(t->as_string()));
}

/*
 * Runs a menu item's command and works out how the item looks. Both paths parse the text into a
 * name and arguments, then search in the same order: the focused controls of the item's window
 * from the innermost outward, then the application. Running stops at the first control that takes
 * the command, while updating gathers the candidates first so that an enabled one can win. The
 * focus chain is rebuilt on each call, so an item's state follows the focus at that moment.
 */
#include "quillet_text/menu_delegate.h"

#include <algorithm>
#include <vector>

#include "core/command.h"
#include "core/inline_buffer.h"
#include "core/log.h"
#include "core/substring.h"
#include "core/value.h"
#include "px/platform.h"
#include "quillet_text/app_extensions.h"
#include "ui/control.h"
#include "ui/key_binding.h"
#include "ui/window_event_handler.h"
#include "ui/window_impl.h"

namespace {

// The platform window's handler is the window_impl's link, so the window is found by its platform window.
window_impl* window_of(px_window* window) {
    if (!window) return nullptr;
    for (window_impl* w : window_impl::all_windows())
        if (w->platform_window() == window) return w;
    return nullptr;
}

// From the root inward; empty without a window of controls.
std::vector<SP<control>> focus_chain_of(window_impl* w) {
    // The chain holds counted references, so its controls stay alive even if a command run from it
    // changes the control tree.
    std::vector<SP<control>> chain;
    if (w && w->root()) w->root()->collect_focus_chain(chain);
    return chain;
}

// Only for its caption: the name turned into words, as any command without its own caption.
class unclaimed_command : public command {
public:
    explicit unclaimed_command(std::string name) : name_(std::move(name)) {}
    const char* name() const override { return name_.c_str(); }
    void run(const value&) override {}

private:
    std::string name_;
};

// Decides whether an item nobody answers disappears: with {"index": 3} update() hides it, while
// {"index": "3"} or no index leaves it visible but disabled.
bool has_numeric_index(const value& args) {
    const value* index = nullptr;
    return args.get_member("index", index) && index->is_number();
}

}  // namespace

quillet_menu_delegate::quillet_menu_delegate(app_window_list& windows, binding_map& app_bindings)
    : windows_(windows), app_bindings_(app_bindings) {}

command* quillet_menu_delegate::find_app_command(substring name) { return windows_.find_app_command(name); }

void quillet_menu_delegate::run(const char* command_text, px_window* window) {
    if (command_logging) LOG << "command: " << command_text;
    substring name;
    value args;
    if (!command_text || !parse_command_to_run(substring(command_text), name, args)) return;
    std::vector<SP<control>> chain = focus_chain_of(window_of(window));
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
        if ((*c)->try_run_command(name, args)) return;
    // Reached only when no control took the command. Controls decide inside try_run_command, but
    // the application's command is tested here, so a disabled one does nothing.
    if (command* c = find_app_command(name); c && c->is_enabled(args)) c->run(args);
}

void quillet_menu_delegate::update(const char* command_text, px_window* window, px_menu_item_info* info,
                                   std::string& scratch) {
    substring name;
    value args;
    if (!command_text || !parse_command_to_run(substring(command_text), name, args)) {
        info->enabled = 0;
        info->visible = 0;
        // The caption is a bare pointer into scratch, so the caller must keep scratch alive and
        // unchanged while it reads info->caption.
        scratch = command_text ? command_text : "";
        info->caption = scratch.c_str();
        return;
    }
    // Must be read before the caption is written below; a non-empty caption the item came with is
    // kept.
    const bool own_caption = info->caption && *info->caption;
    window_impl* w = window_of(window);

    // Innermost control first, the application last.
    std::vector<command*> candidates;
    std::vector<SP<control>> chain = focus_chain_of(w);
    for (auto c = chain.rbegin(); c != chain.rend(); ++c)
        if (command* found = (*c)->find_command(name)) candidates.push_back(found);
    if (command* found = find_app_command(name)) candidates.push_back(found);

    if (candidates.empty()) {
        info->enabled = 0;
        info->visible = has_numeric_index(args) ? 0 : 1;
        if (!own_caption) {
            inline_buffer buf;
            scratch = unclaimed_command(name.str()).description(args, buf);
            info->caption = scratch.c_str();
        }
        return;
    }
    // If a focused control's command is disabled but the application's is enabled, the item shows
    // the application's. If none is enabled, the first candidate, the innermost, supplies the
    // caption and state.
    auto enabled = std::find_if(candidates.begin(), candidates.end(), [&](command* c) { return c->is_enabled(args); });
    command* chosen = enabled != candidates.end() ? *enabled : candidates.front();
    if (!own_caption) {
        inline_buffer buf;
        const char* caption = chosen->description(args, buf);
        // The text is copied because buf ends with this block; a null description becomes an empty
        // caption.
        scratch = caption ? caption : "";
        info->caption = scratch.c_str();
    }
    info->enabled = chosen->is_enabled(args) ? 1 : 0;
    info->visible = chosen->is_visible(args) ? 1 : 0;
    info->checked = chosen->is_checked(args) ? 1 : 0;

    binding_map* bindings = w && w->binding_source() ? w->binding_source() : &app_bindings_;
    // The lookup takes the whole command text, arguments included, not the parsed name.
    const key_binding* binding = bindings->binding_for_command(command_text);
    if (!binding) return;
    // Only the "panel" conditions are asked here; the others depend on where the caret is.
    control* root = w ? w->root() : nullptr;
    for (const binding_context_entry& entry : binding->context)
        if (entry.key == substring("panel") && !(root && root->query_context(entry))) return;
    info->key_chords.assign(binding->keys, binding->keys + binding->key_count);
}

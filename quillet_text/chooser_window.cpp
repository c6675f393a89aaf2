#include "quillet_text/chooser_window.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/arena.h"
#include "core/settings.h"
#include "px/platform.h"
#include "quillet_text/filter_window.h"
#include "quillet_text/quick_panel_source.h"
#include "quillet_text/window_close_commands.h"
#include "quillet_text/window_list.h"
#include "ui/settings_loader.h"
#include "ui/table.h"
#include "ui/theme.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/ui/px_canvas.h"
#include "vantrel/ui/text_environment.h"

namespace {

constexpr double least_width = 380, least_height = 500;
constexpr int32_t popup_flags = px_window_no_menu_centred | px_window_owned;           // 5
constexpr int32_t first_row_flags = select_clear | select_no_animation | select_show;  // 0x64

window_impl* window_of(px_window* platform) {
    if (!platform) return nullptr;
    for (window_impl* w : window_impl::all_windows())
        if (w->platform_window() == platform) return w;
    return nullptr;
}

filter_input_settings input_for(window_list& windows) {
    filter_input_settings input;
    if (TextEnvironment* text = windows.text_environment()) {
        input.buffer = text->createBuffer();
        input.environment = text->services();
        // The query field looks like the editor's other one-line fields.
        input.view_settings = new settings();
        if (settings_loader* loader = text->settingsLoader()) {
            for (const char* name : {"Base File.quillet-settings", "Preferences.quillet-settings",
                                     "Widget.quillet-settings", "Widget - Theme.quillet-settings"})
                input.view_settings->add_parent(loader->load_settings(name));
        }
    } else {
        input.buffer = new TextBuffer(nullptr, nullptr, nullptr, nullptr);
    }
    input.canvas = windows.canvas();
    input.services = windows.view_services();
    return input;
}

}  // namespace

int32_t run_chooser_window(px_window* owner, window_list& windows, filter_window_state& state, int32_t first_row,
                           const std::string& title, const std::vector<std::string>& items) {
    window_factory* factory = windows.factory();
    if (!factory) return -1;

    // The source owns the items' texts, so they live as long as its rows.
    auto storage = std::make_unique<arena>(4096);
    std::vector<fuzzy_candidate> candidates;
    candidates.reserve(items.size());
    for (const std::string& item : items)
        candidates.push_back(fuzzy_prepare_candidate(substring(item), *storage, true));
    SP<filter_source> source(
        new quick_panel_source(std::move(candidates), {}, false, "quick_panel", std::move(storage)));

    const double width = std::max(px_scale_round(least_width), state.width);
    const double height = std::max(px_scale_round(least_height), state.height);

    // The popup does not exist yet when the filter window is made; its choice ends the popup's loop.
    // It is cleared once the loop is over: the filter window may outlive this call by a little.
    auto popup = std::make_shared<px_window*>(nullptr);
    SP<filter_window> chooser(
        new filter_window(nullptr, &state, source, input_for(windows), 0, [popup](filter_window*, int32_t item) {
            if (*popup) px_end_modal(*popup, item);
        }));
    control::set_theme(chooser.get(), windows.current_theme());

    window_impl* w = factory->create_window(window_of(owner), width, height, title.c_str(), popup_flags, chooser.get());
    if (!w) return -1;
    *popup = w->platform_window();
    release_when_destroyed(w);
    w->set_binding_source(windows.key_bindings());
    w->set_mouse_bindings(windows.mouse_bindings());
    if (first_row >= 0 && first_row < source->row_count()) chooser->table()->select_row(first_row, first_row_flags);

    const int code = px_run_modal(*popup);
    *popup = nullptr;
    // A popup closed without a choice (its close box) is a cancel too.
    return code >= 0 && code < int(items.size()) ? int32_t(code) : -1;
}

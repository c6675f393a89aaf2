#include "quillet_text/addon_factory.h"

#include "quillet_text/build_addon.h"
#include "quillet_text/find_addon.h"
#include "quillet_text/goto_anything_addon.h"
#include "quillet_text/index_addon.h"
#include "quillet_text/quick_panel_command.h"
#include "vantrel/text/text_buffer.h"

void quillet_text_addon_factory::make_addons(std::vector<SP<app_addon>>& result, app_window& window) {
    // The find addon, the build addon, the index addon and the goto anything addon (given the
    // find addon made just before).
    SP<find_addon> find(new find_addon(&window, settings_files_));
    result.push_back(find);
    result.push_back(SP<app_addon>(new build_addon(resources_, &window)));
    if (SP<app_addon> index = make_index_addon(window)) result.push_back(index);
    // "#" searches become the window's find text.
    result.push_back(
        make_goto_anything_addon(window, [find](const std::string& text) { find->state().set_find_text(text); }));
}

std::function<std::vector<SP<app_addon>>(app_window& window)> addon_maker(addon_factory* factory) {
    return [factory](app_window& window) {
        std::vector<SP<app_addon>> addons;
        if (factory) factory->make_addons(addons, window);
        return addons;
    };
}

SP<app_addon> make_goto_anything_addon(app_window& window, std::function<void(const std::string&)> set_find_text) {
    auto* w = dynamic_cast<edit_window*>(&window);
    goto_anything_overlay::input_factory input = [w] {
        if (w) return query_field(*w);
        filter_input_settings plain;
        plain.buffer = new TextBuffer(nullptr, nullptr, nullptr, nullptr);
        return plain;
    };
    return SP<app_addon>(new goto_anything_addon(&window, std::move(input), std::move(set_find_text)));
}

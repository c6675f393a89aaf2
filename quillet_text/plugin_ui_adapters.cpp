#include "quillet_text/plugin_ui_adapters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "core/arena.h"
#include "core/settings.h"
#include "ui/fuzzy.h"
#include "vantrel/text/text_buffer_view.h"

namespace {

class handler_owning_source : public quick_panel_source {
public:
    using quick_panel_source::quick_panel_source;
    std::unique_ptr<quick_panel_handler> handler;
};

}  // namespace

SP<quick_panel_source> make_plugin_quick_panel_source(const std::vector<std::vector<std::string>>& items,
                                                      bool monospace, std::unique_ptr<quick_panel_handler> handler) {
    auto storage = std::make_unique<arena>(4096);
    std::vector<fuzzy_candidate> candidates;
    candidates.reserve(items.size());
    size_t columns = 0;
    for (const std::vector<std::string>& item : items) columns = std::max(columns, item.size() ? item.size() - 1 : 0);
    std::vector<std::vector<std::string>> further(columns, std::vector<std::string>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        const std::vector<std::string>& item = items[i];
        candidates.push_back(fuzzy_prepare_candidate(item.empty() ? substring() : substring(item[0]), *storage, true));
        for (size_t c = 1; c < item.size(); ++c) further[c - 1][i] = item[c];
    }
    auto* source = new handler_owning_source(std::move(candidates), std::move(further), monospace, "quick_panel",
                                             std::move(storage));
    source->handler = std::move(handler);
    return SP<quick_panel_source>(source);
}

void quick_panel_handler::on_highlighted(int32_t item, substring, filter_source*) {
    if (highlight_) {
        highlight_(item);
        return;
    }
    pending_highlight_ = true;
    pending_index_ = item;
}

void quick_panel_handler::set_highlight_callback(std::function<void(int32_t)> callback) {
    highlight_ = std::move(callback);
    if (pending_highlight_ && highlight_) highlight_(pending_index_);
}

std::string popup_body_style(const TextBufferView& view, bool with_margin) {
    std::string face = "Courier New";
    float points = 10.0f;
    if (const SP<settings>& s = view.viewSettings()) {
        if (const value* v = s->get(substring("font_face")); v && v->is_string()) face = v->as_string();
        if (const value* v = s->get(substring("font_size")); v && (v->is_double() || v->is_int()))
            points = std::clamp(v->is_double() ? static_cast<float>(v->as_double()) : static_cast<float>(v->as_int()),
                                2.0f, 128.0f);
    }
    const float pixels = std::floor(points * 96.0f / 72.0f + 0.5f);
    // The number in the "C" form whatever the process locale.
    char number[64];
    auto end =
        std::to_chars(number, number + sizeof number, static_cast<double>(pixels), std::chars_format::fixed, 6).ptr;
    std::string rule = "body { font-family: \"" + face + "\"; font-size: " + std::string(number, end) +
                       (with_margin ? "; margin: 0 4 2 4; }" : "; }");
    if (rule.size() > 255) rule.resize(255);
    return rule;
}

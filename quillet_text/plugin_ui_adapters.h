// What the plugin bridge gives the editor's UI for a plugin: the rows of a plugin's quick panel,
// the handler that carries its highlights to the plugin, and the CSS body rule a plugin's popup
// starts from.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "quillet_text/filter_window.h"
#include "quillet_text/quick_panel_source.h"

class TextBufferView;

// Highlights go to the plugin's callable; one that comes before the callable is set is kept
// (the latest only) and delivered when it is set.
class quick_panel_handler : public filter_window::handler {
public:
    void on_highlighted(int32_t item, substring label, filter_source* source) override;
    void on_selected(int32_t, substring) override {}
    void on_closed() override {}
    void set_highlight_callback(std::function<void(int32_t)> callback);

private:
    std::function<void(int32_t)> highlight_;
    bool pending_highlight_ = false;
    int32_t pending_index_ = 0;
};

// Items given as several strings: the first is the row text the filter matches, the others
// the lines below it. The source owns the handler, when one is given: the filter window that
// calls the handler holds the source for as long as it lives, however its showing ends.
SP<quick_panel_source> make_plugin_quick_panel_source(const std::vector<std::vector<std::string>>& items,
                                                      bool monospace,
                                                      std::unique_ptr<quick_panel_handler> handler = nullptr);

// "body { font-family: "<face>"; font-size: <px>; }" from the view's "font_face" (a string, else
// "Courier New") and "font_size" (points clamped to 2..128, else 10, at 96/72 pixels a point),
// with "margin: 0 4 2 4;" when asked; cut at 255 bytes.
std::string popup_body_style(const TextBufferView& view, bool with_margin);

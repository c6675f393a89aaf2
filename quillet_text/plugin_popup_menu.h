// A plugin's popup menu of plain texts at the caret of a view: the plugin hears exactly once,
// with the index of the chosen entry or -1 when the menu closes without a choice.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "px/menu.h"

class vantrel_text_control;

class plugin_popup_menu_delegate : public px_menu_delegate {
public:
    explicit plugin_popup_menu_delegate(std::function<void(int32_t)> on_done) : on_done_(std::move(on_done)) {}
    // Reports -1 when nothing was chosen.
    ~plugin_popup_menu_delegate() override;
    // The command text is the entry's index in decimal.
    void run(const char* command, px_window* window) override;
    void update(const char*, px_window*, px_menu_item_info*, std::string&) override {}

private:
    void report(int32_t index);
    std::function<void(int32_t)> on_done_;  // empty once it has been called
};

// Shows the texts (unchanged) as a menu just under the caret of the view's first selection
// region. With no control or no texts it reports -1 at once and shows nothing.
void show_plugin_popup_menu(vantrel_text_control* control, const std::vector<std::string>& items,
                            std::function<void(int32_t)> on_done);

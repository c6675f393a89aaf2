// quillet_menu_delegate: the platform's menu delegate. It runs a menu item's command through the
// focused controls of the item's window and then the application's commands, and fills in each
// item's caption, state and key chords from the command that would answer.
#pragma once

#include <string>

#include "px/menu.h"

class app_window_list;
class binding_map;
class command;
class control;
class substring;
class value;

// UI thread.
class quillet_menu_delegate : public px_menu_delegate {
public:
    // Neither is owned; both outlive the delegate. app_bindings is used for windows without a
    // map of their own.
    quillet_menu_delegate(app_window_list& windows, binding_map& app_bindings);

    void run(const char* command_text, px_window* window) override;
    void update(const char* command_text, px_window* window, px_menu_item_info* info, std::string& scratch) override;

private:
    command* find_app_command(substring name);

    app_window_list& windows_;
    binding_map& app_bindings_;
};

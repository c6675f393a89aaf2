// index_addon: a window's symbol index. It owns the window's index controller, which crawls the
// window's folders, and the "goto_symbol_in_project" command, which lists every symbol name
// of the index and of the open files in the quick panel and runs "goto_definition" on the
// chosen one. The panel's choices are kept in the window state ("select_symbol").
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "quillet_text/edit_window.h"
#include "quillet_text/filter_window_state.h"
#include "quillet_text/index_controller.h"

class index_addon : public app_addon {
public:
    index_addon(edit_window* window, index_services services = {});
    ~index_addon() override;

    std::vector<std::unique_ptr<command>> commands() override;
    void stop() override;
    void write_state(value::object_t& state) override;
    void read_state(const value& state) override;

    index_controller& controller() { return *controller_; }
    filter_window_state& history() { return history_; }
    // The names the command lists: the index's and the open text views', each once, in byte
    // order, none shorter than three bytes.
    std::vector<std::string> symbol_names();

private:
    SP<index_controller> controller_;
    filter_window_state history_;
    edit_window* window_;
};

// The index addon of a main window (other windows get none).
SP<app_addon> make_index_addon(app_window& window);

// chooser_window: a modal popup over a main window that lists texts in a filter window and
// answers the index of the row the user chose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class window_list;
struct filter_window_state;
struct px_window;

// Runs the chooser modally over owner with the remembered state; first_row is selected first
// unless it is -1. Answers the chosen row, or -1 when cancelled or when no popup could be made.
int32_t run_chooser_window(px_window* owner, window_list& windows, filter_window_state& state, int32_t first_row,
                           const std::string& title, const std::vector<std::string>& items);

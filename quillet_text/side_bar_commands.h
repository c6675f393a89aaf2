// The commands of the side bar's context menu: new file and folder, rename, delete to the
// desktop's trash, find in folder, the file manager and the clipboard. Each reads the lists the
// menu fills with the clicked rows ("paths", "files", "dirs", native paths) and is enabled only
// where it applies.
#pragma once

#include <string>
#include <vector>

#include "core/value.h"

class command_map;
class edit_window;
struct window_command_parts;

// The strings of the array under key; non-strings and a missing key give none.
std::vector<std::string> path_list_arg(const value& args, const char* key);

// The name a user typed for a new file or folder in dir, or for renaming a path there, as the
// path it names: a single name with no "/" that is neither "." nor "..". Empty otherwise.
std::string name_in_folder(const std::string& dir, const std::u32string& typed);

void add_side_bar_commands(edit_window& w, command_map& commands, const window_command_parts& parts);

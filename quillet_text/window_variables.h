// The variables a main window offers for expanding command arguments ("file", "project", ...).
#pragma once

#include <string>

#include "core/value.h"

class sheet;

// What the variables are made of; the main window fills it.
struct window_variables_source {
    std::string packages_folder;
    sheet* active_sheet = nullptr;  // transient included; null for none
    std::string first_folder;       // the first folder's root, empty without folders
    std::string project_file;       // empty without a project
};

// An object of strings. Paths are internal, or native where native_paths is set.
value window_variables(const window_variables_source& source, bool native_paths);

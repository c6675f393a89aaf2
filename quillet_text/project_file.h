// Project files ("quillet-project"): a JSON object of folders, view settings, build systems and
// whatever else the user keeps in it, read whole and written back whole.
#pragma once

#include <string>

#include "core/value.h"

// Reads and parses the file (at most 16 MiB). An unreadable or malformed file is logged and shown
// in an error box without owner; the result is then false and out is null.
bool read_project(const std::string& path, value& out);

// Writes the data as pretty JSON into the file the path names (through links), whole or not at
// all. A failure is logged and shown ("Unable to write project " and the path); false.
bool write_project(const std::string& path, const value& data);

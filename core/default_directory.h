// The folder the file dialogs start in. It is only remembered: the process's working directory
// never changes, since workers resolve relative paths against it.
#pragma once

#include <string>

void set_default_directory(const std::string& folder);
std::string default_directory();

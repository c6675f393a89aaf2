// Short folder texts that tell apart files of the same name, for the rows that list them.
#pragma once

#include <string>
#include <vector>

#include "core/arena.h"
#include "core/substring.h"

// Replaces each internal path by the folders that tell it apart from the others: the folder
// part, without the leading components all share, and past three components only the first and
// the last around "/…/" when that is shorter. The new texts live in the arena.
void shorten_paths(std::vector<substring>& paths, arena& text);
// The same hints for paths held as strings (the sheet list's label details), as strings.
std::vector<std::string> shorten_paths(const std::vector<std::string>& paths);

// Listing the definition files (frames, balloons) of a data folder.
#pragma once

#include <string>
#include <vector>

// The names of the files of the folder whose names end in the suffix (".lmi"), longer than it,
// in the order the system lists them; folders are skipped; none when the folder is missing.
std::vector<std::string> ListDefinitionFiles(const std::string& folder, const std::string& suffix);

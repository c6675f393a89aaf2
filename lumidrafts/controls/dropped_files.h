// Reading the paths of a shell file drop, shared by the controls that accept dropped files.
#pragma once

#include "lumidrafts/platform/drop_files.h"

#include <string>
#include <vector>

// Every path of the drop in its order, each whole whatever its length; an index that yields no
// path is skipped. The drop is not freed.
std::vector<std::string> ReadDroppedFiles(HDROP drop);

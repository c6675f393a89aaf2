#include "lumidrafts/controls/dropped_files.h"

std::vector<std::string> ReadDroppedFiles(HDROP drop) {
    std::vector<std::string> paths;
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Sized by the path itself: a fixed buffer would cut or drop long paths.
        UINT length = DragQueryFileA(drop, i, nullptr, 0);
        if (length == 0) continue;
        std::string path(length + 1, '\0');
        UINT copied = DragQueryFileA(drop, i, path.data(), length + 1);
        if (copied == 0) continue;
        path.resize(copied);
        paths.push_back(std::move(path));
    }
    return paths;
}

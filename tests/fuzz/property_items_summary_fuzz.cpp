// links: lumidrafts_common
// max_len: 4096
// Property items as a loaded file hands them over (any id, type, length and value bytes) into
// the summary record, its listing and its templates: no read beyond an item's value, no crash.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "lumidrafts/common/image_metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each item: id (2 bytes), type (1), length (1), then that many value bytes, each value in
    // a block of its own so that the sanitizer sees a read past it.
    std::vector<std::unique_ptr<uint8_t[]>> values;
    std::vector<Gdiplus::PropertyItem> items;
    size_t at = 0;
    while (at + 4 <= size && items.size() < 64) {
        Gdiplus::PropertyItem item{};
        item.id = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8;
        item.type = data[at + 2] % 13;
        item.length = data[at + 3];
        at += 4;
        if (item.length > size - at) item.length = uint32_t(size - at);
        values.push_back(std::make_unique<uint8_t[]>(item.length ? item.length : 1));
        for (uint32_t i = 0; i < item.length; ++i) values.back()[i] = data[at + i];
        item.value = item.length ? values.back().get() : nullptr;
        at += item.length;
        items.push_back(item);
    }
    PhotoExifInfo info;
    FillExifInfoFromPropertyItems(items.data(), uint32_t(items.size()), info);
    for (const auto& item : items) (void)PropertyItemNumber(item);
    std::vector<std::string> labels, values2;
    info.GetListing(labels, values2);
    if (labels.size() != values2.size()) std::abort();
    if (std::string(info.camera.comment).size() > PhotoExifInfo::kMaxComment) std::abort();
    (void)info.ExpandTemplate("[D] [T1] [M2] [S] [F] [ISO] [FL2] [FLASH] [EV] [MODEL1] [N2] [x");
    return 0;
}

// links: quillet_text
// max_len: 65536
// desktop
// An image control given any file bytes: loaded afterwards, either an image with a texture and
// a size within the cap or none, and painting it into a small buffer never crashes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "px/detail/load_image.h"
#include "px/render_context.h"
#include "quillet_text/image_sheet.h"

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SP<basic_image_control> image(new basic_image_control(0xFF302010u, 0xFFFFFFFFu));
    image->set_image_data(reinterpret_cast<const char*>(data), size);
    check(image->loaded() && image->byte_count() == size);
    const ipoint s = image->bitmap_size();
    check(image->texture() ? s.x > 0 && s.y > 0 && uint64_t(s.x) * uint64_t(s.y) <= decoded_image_max_pixels
                           : s.x == 0 && s.y == 0);
    control::set_frame(image.get(), {0, 0, 32, 24});
    std::vector<uint32_t> pixels(32 * 24);
    px_pixel_record record{pixels.data(), 32, 24, 32};
    cairo_render_context context(record, {0, 0, 32, 24});
    image->paint(&context, {0, 0, 32, 24});
    return 0;
}

// Images of the HTML control: bytes of BMP, GIF, ICO, JPEG and PNG images decoded into textures
// of the platform's texture loader, data: URLs, and px_image_loader, which reads the images a
// document names (res://, file:// and data: URLs) and keeps them until the document goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "core/geometry.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "ui/minihtml_document.h"

// A decoded image: a texture with one reference held by its owner; texture 0 and size (0, 0)
// when the image could not be read or decoded.
struct html_image {
    int32_t texture = 0;
    ipoint size;
};

// Image reads are capped at this many bytes.
constexpr uint64_t html_image_read_limit = 16777216;
// Images with more pixels, or a side longer than a texture may be, are refused before the
// decoder allocates anything for them.
constexpr uint64_t html_image_max_pixels = uint64_t(64) << 20;
constexpr int32_t html_image_max_side = 16384;

// The decoder's type name of the bytes when they begin like one of the five formats; null for
// anything else (SVG, TIFF, XPM, TGA...), which is never handed to a decoder.
const char* html_image_format(const uint8_t* data, size_t size);

// A new texture of the decoded image, or an empty image (logged) for another format, data the
// decoder refuses and images over the cap. UI thread only.
html_image decode_html_image(const uint8_t* data, size_t size);

// The Base64 data after the first "," of a data: URL (the media type is ignored; blanks, line
// breaks and trailing "=" are dropped), decoded as an image. Invalid Base64 is logged.
html_image decode_data_url(substring url);

class px_image_loader : public minihtml::image_loader, public ref_counted {
public:
    px_image_loader() = default;
    ~px_image_loader() override;
    px_image_loader(const px_image_loader&) = delete;
    px_image_loader& operator=(const px_image_loader&) = delete;

    // The decoded image's size; (20, 20) while it is still being read, which marks the
    // placeholder as used.
    vec2 image_size(substring src) override;
    // The cached image (possibly empty); null while it is being read. The first call for a
    // src starts its read; later calls while it runs start no other.
    const html_image* get_image(substring src);

    bool images_pending() const { return pending_ > 0; }
    // Told when the last outstanding read has arrived, with whether a placeholder size was
    // handed out since the last call (the flag is cleared).
    void set_images_changed_handler(std::function<void(bool placeholder_used)> handler) {
        images_changed_ = std::move(handler);
    }
    // Releases every image; reads of the images before arrive without being kept.
    void clear();
    size_t cached_count() const { return cache_.size(); }

private:
    friend class image_load_callback;
    void image_read(uint32_t generation, const std::string& src, const char* data, uint64_t size, bool refused);

    std::map<std::string, html_image, std::less<>> cache_;
    std::set<std::string, std::less<>> reading_;
    int32_t pending_ = 0;
    bool placeholder_used_ = false;
    uint32_t generation_ = 0;
    std::function<void(bool)> images_changed_;
};

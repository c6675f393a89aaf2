#include "ui/minihtml_images.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "core/base64.h"
#include "core/io/url_registry.h"
#include "core/log.h"
#include "px/texture.h"

namespace {

// URLs come from plugin HTML: what reaches the log is bounded, with control bytes escaped.
std::string shown_url(substring url) {
    constexpr size_t logged_bytes = 80;
    std::string shown;
    for (size_t i = 0; i < url.size() && i < logged_bytes; ++i) {
        const auto u = static_cast<unsigned char>(url[i]);
        // The byte 0x1b becomes the four characters \x1b. Bytes from 128 up pass unchanged, so
        // UTF-8 text stays readable.
        if (u < 32 || u == 127) {
            const char* hex = "0123456789abcdef";
            shown += "\\x";
            shown += hex[u >> 4];
            shown += hex[u & 15];
        } else {
            shown += char(u);
        }
    }
    if (url.size() > logged_bytes) shown += "...";
    return shown;
}

// The size test comes first, so short data is not read past its end. The length is passed in
// because the ICO magic contains zero bytes, which would end a C string.
bool begins(const uint8_t* data, size_t size, const char* magic, size_t length) {
    return size >= length && std::memcmp(data, magic, length) == 0;
}

// Lives on the stack of decode_html_image, which drops the loader before it returns, so the signal
// handler has a valid target for as long as it can run.
struct decode_state {
    bool over_cap = false;
};

// Runs inside the loader's write or close, once the header has given the size. 16384 x 4096 is
// exactly 67108864 pixels and passes; one more row is refused.
void size_prepared(GdkPixbufLoader* loader, gint width, gint height, gpointer user_data) {
    auto* state = static_cast<decode_state*>(user_data);
    if (width > 0 && height > 0 && width <= html_image_max_side && height <= html_image_max_side &&
        uint64_t(width) * uint64_t(height) <= html_image_max_pixels)
        return;
    state->over_cap = true;
    // A zero size tells the decoder to stop before it allocates the image.
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

// Straight RGB(A) bytes into premultiplied ARGB words.
html_image to_texture(GdkPixbuf* pixbuf) {
    const int32_t width = gdk_pixbuf_get_width(pixbuf), height = gdk_pixbuf_get_height(pixbuf);
    const int32_t channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    // The loop below steps 3 or 4 bytes per pixel, so any other layout is turned away before a
    // texture exists.
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
        channels != (alpha ? 4 : 3))
        return {};
    const int32_t id = px_texture_create(width, height, alpha);
    const px_pixel_record target = px_texture_pixels(id, px_texture_1x);
    if (!target.pixels) {
        // The empty result carries no id, so the reference from the creation has to be given back
        // here.
        px_release_texture(id);
        return {};
    }
    const guchar* bytes = gdk_pixbuf_read_pixels(pixbuf);
    // A source row may be padded, so rows are found by the stride and not by width times channels.
    // This stride counts bytes, while the target's counts 32-bit words.
    const int32_t rowstride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int32_t y = 0; y < height; ++y) {
        const guchar* p = bytes + size_t(y) * size_t(rowstride);
        uint32_t* out = target.pixels + size_t(y) * size_t(target.stride);
        for (int32_t x = 0; x < width; ++x, p += channels) {
            const uint32_t a = alpha ? p[3] : 255;
            // Adding 127 rounds to the nearest value: c = 200 with a = 128 gives 25727 / 255 =
            // 100. With a = 255 the colour comes out unchanged, and with a = 0 it is 0.
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[x] = a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
        }
    }
    px_texture_pixels_changed(id);
    return {id, {width, height}};
}

}  // namespace

const char* html_image_format(const uint8_t* data, size_t size) {
    if (begins(data, size, "\x89PNG\r\n\x1a\n", 8)) return "png";
    if (begins(data, size, "\xff\xd8\xff", 3)) return "jpeg";
    if (begins(data, size, "GIF87a", 6) || begins(data, size, "GIF89a", 6)) return "gif";
    if (begins(data, size, "BM", 2)) return "bmp";
    if (begins(data, size, "\0\0\1\0", 4)) return "ico";
    return nullptr;
}

html_image decode_html_image(const uint8_t* data, size_t size) {
    const char* format = html_image_format(data, size);
    if (!format) {
        LOG << "image not decoded: not a BMP, GIF, ICO, JPEG or PNG image";
        return {};
    }
    GError* error = nullptr;
    // The type is fixed, so no other decoder installed on the machine ever sees the bytes.
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(format, &error);
    if (!loader) {
        LOG << "image not decoded: no " << format << " decoder: " << (error ? error->message : "");
        if (error) g_error_free(error);
        return {};
    }
    decode_state state;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(size_prepared), &state);
    // A GError that is already set must not be passed to a second call, which is why the close
    // gets null after a failed write.
    bool ok = size > 0 && gdk_pixbuf_loader_write(loader, data, size, &error);
    // Closed also after a failed write; its own complaint then adds nothing.
    ok = gdk_pixbuf_loader_close(loader, ok ? &error : nullptr) && ok;
    html_image image;
    // The pixbuf belongs to the loader, so it has to be converted before the loader is released
    // below.
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // Tested first, because stopping the decoder can make the load fail too, and the log should
    // then name the cap.
    if (state.over_cap) {
        LOG << "image not decoded: over the pixel cap of " << static_cast<unsigned long long>(html_image_max_pixels)
            << " pixels";
    } else if (!ok || !pixbuf) {
        LOG << "image not decoded: " << (error ? error->message : "invalid data");
    } else {
        image = to_texture(pixbuf);
        if (!image.texture) LOG << "image not decoded: unsupported pixel layout";
    }
    if (error) g_error_free(error);
    g_object_unref(loader);
    return image;
}

html_image decode_data_url(substring url) {
    const char* comma = url.find_char(',');
    std::string text;
    if (comma)
        for (const char* p = comma + 1; p < url.end(); ++p)
            if (*p != '\n' && *p != '\r' && *p != ' ') text += *p;
    // Padding goes after the blanks, so that "=" before a final line break is dropped too.
    while (!text.empty() && text.back() == '=') text.pop_back();
    std::vector<uint8_t> bytes(base64_decoded_size(text.size()));
    // Without a comma the decoder is not called at all, and the URL is reported like invalid
    // Base64.
    if (!comma || !base64_decode(text.data(), text.size(), bytes.data(), true)) {
        LOG << "base64 decode failed";
        return {};
    }
    return decode_html_image(bytes.data(), bytes.size());
}

// Holds the loader until the read arrives on the UI thread.
class image_load_callback : public read_file_callback {
public:
    image_load_callback(SP<px_image_loader> loader, std::string src, uint32_t generation)
        : loader_(std::move(loader)), src_(std::move(src)), generation_(generation) {}

    // Off the UI thread: a failed file read is told apart when the path names no regular file
    // (the read itself never opens one, so it cannot block).
    void async_file_read(substring, const char* data, uint64_t) override {
        if (data || !substring(src_).starts_with("file://")) return;
        struct stat st {};
        const std::string path = src_.substr(7);
        // A missing file makes stat fail and leaves the flag false, so it is logged as an ordinary
        // failed read.
        not_regular_ = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    }
    void file_read(substring, const char* data, uint64_t size) override {
        loader_->image_read(generation_, src_, data, size, not_regular_);
    }

private:
    SP<px_image_loader> loader_;
    std::string src_;
    uint32_t generation_;
    bool not_regular_ = false;
};

// Each running read holds a reference to the loader, so no callback is outstanding by the time
// this runs.
px_image_loader::~px_image_loader() { clear(); }

// Pointers handed out by get_image end here. pending_ is left alone, because the reads still under
// way arrive later and count it down; the new generation makes image_read drop their data.
void px_image_loader::clear() {
    for (auto& [src, image] : cache_)
        if (image.texture) px_release_texture(image.texture);
    cache_.clear();
    reading_.clear();
    placeholder_used_ = false;
    ++generation_;
}

// A returned pointer stays good while other images are added, since map entries do not move.
const html_image* px_image_loader::get_image(substring src) {
    if (auto it = cache_.find(std::string_view(src.data(), src.size())); it != cache_.end()) return &it->second;
    if (src.starts_with("data:")) return &cache_.emplace(src.str(), decode_data_url(src)).first->second;
    // Plugin HTML names its images: only the program's resources and local files are read.
    if (!src.starts_with("res://") && !src.starts_with("file://")) {
        LOG << "image not read: only res://, file:// and data: URLs are: " << shown_url(src);
        return &cache_.emplace(src.str(), html_image{}).first->second;
    }
    // The insert fails when a read of this src is already running.
    if (!reading_.insert(src.str()).second) return nullptr;
    ++pending_;
    url_registry::read_async(src, new image_load_callback(SP<px_image_loader>(this), src.str(), generation_),
                             html_image_read_limit);
    return nullptr;
}

// An image that failed is cached with size (0, 0) and returns that, not the placeholder.
vec2 px_image_loader::image_size(substring src) {
    if (const html_image* image = get_image(src)) return {double(image->size.x), double(image->size.y)};
    placeholder_used_ = true;
    return {20, 20};
}

// Called once per finished read, also for reads older than the last clear(), which must still be
// counted.
void px_image_loader::image_read(uint32_t generation, const std::string& src, const char* data, uint64_t size,
                                 bool refused) {
    if (generation == generation_) {
        reading_.erase(src);
        html_image image;
        if (refused) LOG << "image not read: not a regular file: " << shown_url(src);
        else if (data) image = decode_html_image(reinterpret_cast<const uint8_t*>(data), size_t(size));
        else LOG << "image not read: " << shown_url(src);
        auto [it, added] = cache_.emplace(src, image);
        if (!added) {
            // An entry about to be overwritten owns a texture reference, which would otherwise be
            // lost.
            if (it->second.texture) px_release_texture(it->second.texture);
            it->second = image;
        }
    }
    if (--pending_ > 0 || !images_changed_) return;
    const bool placeholder = placeholder_used_;
    // Cleared before the call, because the handler may lay out again and set the flag anew.
    placeholder_used_ = false;
    // The handler may drop the last reference to this loader.
    SP<px_image_loader> hold(this);
    images_changed_(placeholder);
}

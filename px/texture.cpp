/*
 * Keeps the process's table of cairo-backed images, addressed by index and counted by reference. A
 * load takes an entry and starts two reads, one per scale; each is decoded away from the UI thread
 * and then delivered into the entry, and the last delivery can fill a lacking 2x image and runs
 * the callback, if there is one. Outstanding reads hold references of their own, so an entry
 * outlives an owner that lets go early. Tinted copies are cached beside the table. Nothing here
 * takes a lock, so apart from decoding it has to run on one thread.
 */
#include "px/texture.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/io/url_registry.h"
#include "core/log.h"
#include "core/path.h"
#include "px/detail/load_image.h"

namespace {

// Has no destructor: entries move when the table grows, which copies the raw surface pointer, and
// a destructor would then destroy the surface twice. Whoever drops an image has to call reset. The
// pixel buffer keeps its address through such a move, so the surface over it stays valid.
struct texture_image {
    int32_t width = 0, height = 0;
    int32_t stride = 0;  // bytes
    bool has_alpha = false;
    std::unique_ptr<uint8_t[]> pixels;
    cairo_surface_t* surface = nullptr;  // over pixels

    void reset() {
        // The surface refers to the buffer without owning it, so it goes first and the pixels
        // after it.
        if (surface) cairo_surface_destroy(surface);
        surface = nullptr;
        pixels.reset();
        width = height = stride = 0;
        has_alpha = false;
    }
    // Has to run again whenever the buffer, the size or has_alpha is replaced, since the surface
    // takes them once, at creation. Without pixels the surface stays null.
    void make_surface() {
        if (surface) cairo_surface_destroy(surface);
        surface = nullptr;
        if (!pixels) return;
        surface = cairo_image_surface_create_for_data(
            pixels.get(), has_alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height, stride);
    }
};

struct texture_entry {
    int32_t references = 0;  // 0: free
    std::string path;
    // Reads started and not yet delivered, those of older generations included.
    int32_t pending_reads = 0;
    int32_t next_free = 0;    // of a free entry
    uint32_t generation = 0;  // of the latest load or reload; older reads deliver nothing
    texture_image images[2];
};

// Held through a unique_ptr and not moved itself, so a destructor works here. Its body runs before
// the members are destroyed, which puts the surface ahead of its pixels.
struct tinted_image {
    std::unique_ptr<uint8_t[]> pixels;
    cairo_surface_t* surface = nullptr;
    ~tinted_image() {
        if (surface) cairo_surface_destroy(surface);
    }
};

using tint_key = std::tuple<int32_t, int32_t, uint32_t>;

struct texture_loader {
    texture_loader() { entries.resize(1); }  // entry 0: no texture, never handed out
    ~texture_loader() {
        for (texture_entry& e : entries)
            for (texture_image& i : e.images) i.reset();
    }

    // Null for 0, a negative or too large id, and a free entry. The pointer holds only until the
    // next allocate, which may move the table.
    texture_entry* live(int32_t id) {
        if (id <= 0 || size_t(id) >= entries.size() || entries[size_t(id)].references == 0) return nullptr;
        return &entries[size_t(id)];
    }

    // Free entries form a last-in, first-out list through next_free, ended by 0, which is never a
    // real id: after releasing 3 and then 5, the next two calls give 5 and 3. The entry is not
    // live until the caller sets its references.
    int32_t allocate() {
        if (free_head != 0) {
            const int32_t id = free_head;
            free_head = entries[size_t(id)].next_free;
            entries[size_t(id)].next_free = 0;
            return id;
        }
        entries.emplace_back();
        return int32_t(entries.size() - 1);
    }

    // Keys sort by id first, so the copies of one texture, for both variants and every colour,
    // form one contiguous range.
    void drop_tints(int32_t id) {
        tints.erase(tints.lower_bound({id, INT32_MIN, 0}), tints.upper_bound({id, INT32_MAX, UINT32_MAX}));
    }

    void release(int32_t id) {
        texture_entry* e = live(id);
        if (!e || --e->references > 0) return;
        // Textures made by px_texture_create have no path and were never entered in the map.
        if (!e->path.empty()) paths.erase(e->path);
        drop_tints(id);
        // Must come before the entry is overwritten below, which would lose the surface pointers
        // without destroying the surfaces.
        for (texture_image& i : e->images) i.reset();
        // The count outlives the wipe, so the next use of this id gets a new generation instead of
        // starting over.
        const uint32_t generation = e->generation;
        *e = texture_entry{};
        e->generation = generation;
        e->next_free = free_head;
        free_head = id;
    }

    std::vector<texture_entry> entries;
    std::unordered_map<std::string, int32_t> paths;
    int32_t free_head = 0;
    std::map<tint_key, std::unique_ptr<tinted_image>> tints;
};

texture_loader& loader() {
    static texture_loader l;
    return l;
}

// Columns alternating opaque red and olive, for a 1x file that cannot be shown.
void make_placeholder(texture_image& image) {
    image.width = image.height = 16;
    image.stride = 64;
    image.has_alpha = false;
    image.pixels.reset(new uint8_t[16 * 64]);
    // A row has 16 pixels, an even number, so the parity of i is the parity of the column: i = 17
    // is row 1, column 1, and olive like i = 1 above it.
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t word = (i & 1) ? 0xFFAAAA00u : 0xFFFF0000u;
        std::memcpy(image.pixels.get() + i * 4, &word, 4);
    }
}

// Each 1x pixel repeated in a 2 x 2 block.
void synthesise_2x(const texture_image& one, texture_image& two) {
    two.width = one.width * 2;
    two.height = one.height * 2;
    two.stride = one.width * 8;
    two.has_alpha = one.has_alpha;
    two.pixels.reset(new uint8_t[size_t(two.stride) * size_t(two.height)]);
    // Each side steps by its own stride. A 3 x 2 image becomes 6 x 4 with a stride of 24 bytes,
    // and its pixel (5, 3) comes from (2, 1).
    for (int32_t y = 0; y < two.height; ++y) {
        const auto* source = reinterpret_cast<const uint32_t*>(one.pixels.get() + size_t(y / 2) * size_t(one.stride));
        auto* row = reinterpret_cast<uint32_t*>(two.pixels.get() + size_t(y) * size_t(two.stride));
        for (int32_t x = 0; x < two.width; ++x) row[x] = source[x / 2];
    }
    two.make_surface();
}

std::string path_2x(const std::string& path) {
    const path_parts parts = split_path(substring(path));
    return parts.dirname.str() + "/" + parts.stem.str() + "@2x." + parts.extension.str();
}

// One read of one variant. It keeps the id and not a pointer to the entry, because the table may
// move while the read is under way.
class read_texture_callback : public read_file_callback {
public:
    read_texture_callback(std::string path, int32_t id, int32_t variant, uint32_t generation,
                          px_texture_callback callback, void* user_data)
        : path_(std::move(path)), id_(id), variant_(variant), generation_(generation), callback_(callback),
          user_data_(user_data) {}

    // On an io thread: touches only this object.
    void async_file_read(substring, const char* data, uint64_t size) override {
        decoded_ok_ = data && decode_image(reinterpret_cast<const uint8_t*>(data), size_t(size), decoded_);
        // Only the 1x file is expected to exist; a 2x file that fails is made up for in file_read,
        // so it goes unlogged.
        if (!decoded_ok_ && variant_ == px_texture_1x) LOG << "Unable to decode " << path_;
    }

    // Gives back the pending count and the reference that start_reads' caller took for this read,
    // whether or not the data is used.
    void file_read(substring, const char*, uint64_t) override {
        texture_loader& l = loader();
        texture_entry& e = l.entries[size_t(id_)];  // the read's own reference keeps it live
        --e.pending_reads;
        // A read started before a reload carries the older number; its pixels are dropped so that
        // they cannot replace newer ones.
        if (e.generation == generation_) {
            texture_image& image = e.images[variant_];
            image.reset();
            if (decoded_ok_) {
                image.width = decoded_.width;
                image.height = decoded_.height;
                image.stride = decoded_.stride;
                image.has_alpha = decoded_.has_alpha;
                image.pixels = std::move(decoded_.pixels);
            } else if (variant_ == px_texture_1x) {
                make_placeholder(image);
            }
            // Does nothing for a 2x image that failed to decode: it has no pixels and stays empty
            // until the step below.
            image.make_surface();
            // The two files may arrive in either order, so doubling waits for the last read:
            // before that, a real 2x image could still come, or the 1x image to copy from could be
            // lacking.
            if (e.pending_reads == 0 && e.images[0].pixels && !e.images[1].pixels)
                synthesise_2x(e.images[0], e.images[1]);
        }
        const bool done = e.pending_reads == 0;
        l.release(id_);
        if (callback_ && done) callback_(id_, user_data_);
    }

private:
    std::string path_;  // as the loader was given it
    int32_t id_;
    int32_t variant_;
    uint32_t generation_;
    px_texture_callback callback_;
    void* user_data_;
    bool decoded_ok_ = false;
    decoded_image decoded_;
};

// The caller must already have raised the generation, and added two to both the references and the
// pending reads: the generation is captured here, and each delivery takes one off both counts.
void start_reads(int32_t id, const std::string& path, px_texture_callback callback, void* user_data) {
    const uint32_t generation = loader().entries[size_t(id)].generation;
    const std::string second = path_2x(path);
    url_registry::read_async(substring(path),
                             new read_texture_callback(path, id, px_texture_1x, generation, callback, user_data),
                             px_texture_read_limit);
    url_registry::read_async(substring(second),
                             new read_texture_callback(second, id, px_texture_2x, generation, callback, user_data),
                             px_texture_read_limit);
}

}  // namespace

int32_t px_load_texture(std::string_view path, px_texture_callback callback, void* user_data) {
    if (path.empty()) return -1;
    texture_loader& l = loader();
    const std::string key(path);
    if (auto it = l.paths.find(key); it != l.paths.end()) {
        ++l.entries[size_t(it->second)].references;
        if (callback) callback(it->second, user_data);
        return it->second;
    }
    const int32_t id = l.allocate();
    // Taken after allocate, which may have moved the table.
    texture_entry& e = l.entries[size_t(id)];
    // If the caller releases at once, two references remain and the entry stays until the second
    // read is delivered.
    e.references = 3;  // the caller's and one for each read
    e.path = key;
    e.pending_reads = 2;
    ++e.generation;
    l.paths.emplace(key, id);
    start_reads(id, key, callback, user_data);
    return id;
}

void px_reload_texture(std::string_view path, px_texture_callback callback, void* user_data) {
    texture_loader& l = loader();
    auto it = l.paths.find(std::string(path));
    if (it == l.paths.end()) return;
    const int32_t id = it->second;
    texture_entry& e = l.entries[size_t(id)];
    // The texture has no pixels from here until the new reads arrive, and surfaces or pixel
    // pointers fetched earlier must be fetched again.
    for (texture_image& i : e.images) i.reset();
    l.drop_tints(id);
    e.references += 2;
    e.pending_reads += 2;
    // Reloading during a first load leaves four pending reads and generation 2 on a fresh id; the
    // two reads of generation 1 then only count down.
    ++e.generation;
    start_reads(id, e.path, callback, user_data);
}

int32_t px_texture_create(int32_t width, int32_t height, bool has_alpha) {
    texture_loader& l = loader();
    const int32_t id = l.allocate();
    texture_entry& e = l.entries[size_t(id)];
    e.references = 1;
    ++e.generation;
    texture_image& image = e.images[0];
    image.has_alpha = has_alpha;
    // The limit keeps the stride at 65536 bytes or less and the buffer at 1 GiB or less. Other
    // sizes still return a live id that has to be released.
    if (width > 0 && height > 0 && width <= 16384 && height <= 16384) {
        image.width = width;
        image.height = height;
        image.stride = width * 4;
        image.pixels.reset(new uint8_t[size_t(image.stride) * size_t(height)]());
        image.make_surface();
    }
    return id;
}

void px_retain_texture(int32_t id) {
    if (texture_entry* e = loader().live(id)) ++e->references;
}

void px_release_texture(int32_t id) { loader().release(id); }

// A texture whose 1x image has not arrived yet also gives (0, 0).
ipoint px_texture_size(int32_t id) {
    texture_entry* e = loader().live(id);
    return e ? ipoint{e->images[0].width, e->images[0].height} : ipoint{};
}

px_pixel_record px_texture_pixels(int32_t id, int32_t variant) {
    texture_entry* e = loader().live(id);
    if (!e || variant < 0 || variant > 1 || !e->images[variant].pixels) return {};
    texture_image& i = e->images[variant];
    // The record counts its stride in 32-bit words: 400 bytes become 100.
    return {reinterpret_cast<uint32_t*>(i.pixels.get()), i.width, i.height, i.stride / 4};
}

bool px_texture_has_alpha(int32_t id) {
    texture_entry* e = loader().live(id);
    return e && e->images[0].has_alpha;
}

// The loader keeps ownership, so the caller must not destroy the surface. It is replaced when a
// reload delivers.
cairo_surface_t* px_texture_surface(int32_t id, int32_t variant) {
    texture_entry* e = loader().live(id);
    if (!e || variant < 0 || variant > 1) return nullptr;
    return e->images[variant].surface;
}

cairo_surface_t* px_texture_tinted_surface(int32_t id, int32_t variant, uint32_t colour) {
    texture_loader& l = loader();
    texture_entry* e = l.live(id);
    if (!e || variant < 0 || variant > 1) return nullptr;
    const tint_key key{id, variant, colour};
    if (auto it = l.tints.find(key); it != l.tints.end()) return it->second->surface;
    // A 2x request may thus return a surface of 1x size, so callers should not infer the size from
    // the variant.
    const texture_image& source = e->images[variant].pixels ? e->images[variant] : e->images[0];
    if (!source.pixels) return nullptr;
    auto tinted = std::make_unique<tinted_image>();
    const int32_t stride = source.width * 4;
    tinted->pixels.reset(new uint8_t[size_t(stride) * size_t(source.height)]);
    // Per channel of the word (blue, green, red, alpha from the low byte) the colour's matching one.
    const float factor[4] = {float(colour >> 16 & 0xFF) / 255.0f, float(colour >> 8 & 0xFF) / 255.0f,
                             float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f};
    for (int32_t y = 0; y < source.height; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(source.pixels.get() + size_t(y) * size_t(source.stride));
        auto* out = reinterpret_cast<uint32_t*>(tinted->pixels.get() + size_t(y) * size_t(stride));
        for (int32_t x = 0; x < source.width; ++x) {
            // Channels are scaled separately and the fraction is cut off: 200 tinted by 100 gives
            // 78, from 78.4. Both inputs are at most 1.0, so a result never exceeds 255 and cannot
            // spill into the next byte.
            uint32_t word = 0;
            for (int c = 0; c < 4; ++c) {
                const float channel = float(in[x] >> (8 * c) & 0xFF) / 255.0f;
                word |= uint32_t(channel * factor[c] * 255.0f) << (8 * c);
            }
            out[x] = word;
        }
    }
    tinted->surface = cairo_image_surface_create_for_data(tinted->pixels.get(),
                                                          source.has_alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                                          source.width, source.height, stride);
    // Read before the move below, which leaves tinted null.
    cairo_surface_t* surface = tinted->surface;
    l.tints.emplace(key, std::move(tinted));
    return surface;
}

void px_texture_pixels_changed(int32_t id) {
    texture_loader& l = loader();
    texture_entry* e = l.live(id);
    if (!e) return;
    l.drop_tints(id);
    // Cairo has to be told when pixels are written behind its back, or it may go on using what it
    // had cached for the surface.
    if (e->images[0].surface) cairo_surface_mark_dirty(e->images[0].surface);
}

size_t px_texture_count() {
    size_t n = 0;
    // Entry 0 and free entries hold no references. Textures kept only by their outstanding reads
    // are counted.
    for (const texture_entry& e : loader().entries) n += e.references > 0;
    return n;
}

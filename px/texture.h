// Textures: images named by small integer ids of the process-wide texture loader, loaded from a
// URL (a PNG read and decoded on an io thread, with its "@2x" sibling) or created empty to be
// drawn into. Every texture has a 1x image and, for drawing at scale 2, a 2x image. Id 0 means
// no texture. UI thread only.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string_view>

#include "core/geometry.h"
#include "px/pixel_record.h"

// Called on the UI thread once both images of a load have been delivered.
using px_texture_callback = void (*)(int32_t id, void* user_data);

enum : int32_t {
    px_texture_1x = 0,
    px_texture_2x = 1,
};

// Reads are capped at this many bytes.
constexpr uint64_t px_texture_read_limit = 1048576;

// The id of the texture at a URL ("res://..."), returned at once; -1 for an empty path. A path
// already known adds a reference and calls the callback at once. A 1x file that is missing or
// cannot be decoded is logged and replaced by a 16 x 16 placeholder; without a usable "@2x"
// file the 2x image is the 1x image with each pixel doubled.
int32_t px_load_texture(std::string_view path, px_texture_callback callback = nullptr, void* user_data = nullptr);
// Reads a known path again into the same id; nothing for an unknown path.
void px_reload_texture(std::string_view path, px_texture_callback callback = nullptr, void* user_data = nullptr);
// A new texture with a zeroed 1x image of that size (opaque without alpha), no 2x image and
// one reference. Dimensions outside 0..16384 give a texture without pixels.
int32_t px_texture_create(int32_t width, int32_t height, bool has_alpha);
void px_retain_texture(int32_t id);
// The last reference frees the images, forgets the path and the tinted copies, and the id may
// be handed out again.
void px_release_texture(int32_t id);
// Of the 1x image; (0, 0) for a free or invalid id.
ipoint px_texture_size(int32_t id);
// The pixels of an image (stride in pixels); empty for a free or invalid id or a missing image.
px_pixel_record px_texture_pixels(int32_t id, int32_t variant);
bool px_texture_has_alpha(int32_t id);

// For the render contexts: a surface over an image (owned by the loader; null when the image
// has no pixels), and the image tinted by a colour (0xAABBGGRR: every channel times the
// colour's matching channel / 255), made once per {id, variant, colour} and kept until the
// texture is released, reloaded or drawn into. A variant without pixels falls back to the 1x
// image.
cairo_surface_t* px_texture_surface(int32_t id, int32_t variant);
cairo_surface_t* px_texture_tinted_surface(int32_t id, int32_t variant, uint32_t colour);
// The texture's 1x pixels were rewritten: its tinted copies are dropped and its surfaces told.
void px_texture_pixels_changed(int32_t id);

// Live textures, for diagnostics and tests.
size_t px_texture_count();

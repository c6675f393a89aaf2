// Render contexts that serve layers: one that forwards every call to several others, and one that
// records its calls and replays them into a real context only when they differ from the commands
// that drew the pixels last time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/geometry.h"
#include "px/render_context.h"

// A stream of drawing commands: each a 32-bit opcode and its payload, packed little-endian with no
// padding. It also keeps the translation and clip it was recorded under: the same commands under
// another translation or clip draw other pixels, so such recordings never compare equal.
class render_recording {
public:
    enum opcode : uint32_t {
        op_fill_rect = 0,
        op_draw_text = 1,
        op_draw_line = 2,
        op_translate = 3,
        op_intersect_clip = 4,
        op_save = 5,
        op_restore = 6,
        op_draw_custom = 7,
    };

    void write_u32(uint32_t v);
    void write_f64(double v);
    void write_pointer(const void* p);
    void write_bytes(const void* data, size_t n);
    // Drops everything after the first n bytes.
    void truncate(size_t n) { bytes_.resize(std::min(n, bytes_.size())); }
    void reserve(size_t n) { bytes_.reserve(n); }
    void clear() {
        bytes_.clear();
        translation_ = {};
        clip_ = {};
    }

    const uint8_t* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }
    size_t capacity() const { return bytes_.capacity(); }
    vec2 translation() const { return translation_; }
    const rect& clip() const { return clip_; }
    void set_start(vec2 translation, const rect& clip) {
        translation_ = translation;
        clip_ = clip;
    }

    bool operator==(const render_recording& o) const {
        return translation_ == o.translation_ && clip_ == o.clip_ && bytes_ == o.bytes_;
    }

private:
    std::vector<uint8_t> bytes_;
    vec2 translation_;
    rect clip_;
};

// Forwards each call to the sub-contexts it may touch: fills, lines and custom drawing only to
// those whose clip (in the painter's coordinates) they overlap, text and state changes to all.
// It has no pixels, translation or clip of its own.
class multi_render_context : public px_render_context {
public:
    multi_render_context(std::vector<std::unique_ptr<px_render_context>> contexts, double scale);
    // Deletes the sub-contexts in order.
    ~multi_render_context() override;

    void fill_rect(const rect& r, const px_fill& fill) override;
    void draw_text(const px_font* font, vec2 point, uint32_t colour, std::string_view text) override;
    void draw_line(vec2 p0, vec2 p1, uint32_t colour) override;
    void translate(double dx, double dy) override;
    void intersect_clip(const rect& r) override;
    void save() override;
    void restore() override;
    bool lock_pixels(px_pixel_record& out) override;
    vec2 translation() const override { return {}; }
    // The empty rectangle.
    rect clip_rect() const override;
    double scale() const override { return scale_; }
    void draw_custom(const rect& bounds, const uint8_t* first, uint32_t first_length, const uint8_t* second,
                     uint32_t second_length, px_custom_draw_fn callback) override;

    size_t size() const { return contexts_.size(); }

private:
    void update_bounds();

    std::vector<std::unique_ptr<px_render_context>> contexts_;
    std::vector<rect> bounds_;
    double scale_;
};

// Records the calls made on it and tracks the translation and clip a real context would have.
// When it is deleted and its recording differs from the previous one, it makes the real context
// with the factory, replays the recording into it and keeps the recording as the previous one.
class virtual_render_context : public px_render_context {
public:
    using factory_function = std::function<std::unique_ptr<px_render_context>()>;

    virtual_render_context(factory_function factory, vec2 translation, const rect& clip, render_recording& previous);
    ~virtual_render_context() override;
    virtual_render_context(const virtual_render_context&) = delete;
    virtual_render_context& operator=(const virtual_render_context&) = delete;

    void fill_rect(const rect& r, const px_fill& fill) override;
    void draw_text(const px_font* font, vec2 point, uint32_t colour, std::string_view text) override;
    void draw_line(vec2 p0, vec2 p1, uint32_t colour) override;
    void translate(double dx, double dy) override;
    void intersect_clip(const rect& r) override;
    void save() override;
    // A save with nothing drawn up to its restore leaves no trace in the recording.
    void restore() override;
    bool lock_pixels(px_pixel_record& out) override;
    vec2 translation() const override { return translation_; }
    rect clip_rect() const override { return clip_; }
    double scale() const override { return 0; }
    void draw_custom(const rect& bounds, const uint8_t* first, uint32_t first_length, const uint8_t* second,
                     uint32_t second_length, px_custom_draw_fn callback) override;

    const render_recording& recording() const { return recording_; }

    // Issues every command of the recording to the context in order; an unknown opcode is
    // skipped, and a command cut short ends the replay.
    static void replay(const render_recording& recording, px_render_context& target);

private:
    struct saved_state {
        vec2 translation;
        rect clip;
        size_t length;
        bool drawn;  // whether the enclosing level had drawn before this save
    };

    render_recording recording_;
    render_recording& previous_;
    factory_function factory_;
    vec2 translation_;
    rect clip_;
    bool drawn_ = false;
    std::vector<saved_state> saved_;
};

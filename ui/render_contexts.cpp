#include "ui/render_contexts.h"

#include <bit>
#include <limits>

namespace {

constexpr double largest = std::numeric_limits<double>::max();
constexpr double lowest = std::numeric_limits<double>::lowest();

// A sub-context's clip in the painter's coordinates.
rect painter_bounds(const px_render_context& c) {
    const rect clip = c.clip_rect();
    const vec2 t = c.translation();
    return {clip.left - t.x, clip.top - t.y, clip.right - t.x, clip.bottom - t.y};
}

uint32_t length32(size_t n) { return n > UINT32_MAX ? UINT32_MAX : uint32_t(n); }

// Reads what render_recording wrote. Callers check has() before reading a payload.
class command_reader {
public:
    explicit command_reader(const render_recording& r) : at_(r.data()), end_(r.data() + r.size()) {}
    bool at_end() const { return at_ == end_; }
    bool has(size_t n) const { return size_t(end_ - at_) >= n; }
    uint32_t u32() { return uint32_t(fixed(4)); }
    double f64() { return std::bit_cast<double>(fixed(8)); }
    const void* pointer() { return reinterpret_cast<const void*>(uintptr_t(fixed(8))); }
    const uint8_t* bytes(size_t n) {
        const uint8_t* p = at_;
        at_ += n;
        return p;
    }

private:
    uint64_t fixed(int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint64_t(at_[i]) << (8 * i);
        at_ += n;
        return v;
    }
    const uint8_t* at_;
    const uint8_t* end_;
};

constexpr size_t fill_payload = 4 * 8 + 3 * 4 + 4 * 8;
constexpr size_t line_payload = 4 * 8 + 4;

}  // namespace

// render_recording

void render_recording::write_u32(uint32_t v) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = uint8_t(v >> (8 * i));
    write_bytes(b, 4);
}

void render_recording::write_f64(double v) {
    const uint64_t bits = std::bit_cast<uint64_t>(v);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(bits >> (8 * i));
    write_bytes(b, 8);
}

void render_recording::write_pointer(const void* p) {
    const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(p));
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(bits >> (8 * i));
    write_bytes(b, 8);
}

void render_recording::write_bytes(const void* data, size_t n) {
    if (n == 0) return;
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
}

// multi_render_context

multi_render_context::multi_render_context(std::vector<std::unique_ptr<px_render_context>> contexts, double scale)
    : contexts_(std::move(contexts)), scale_(scale) {
    std::erase(contexts_, nullptr);
    update_bounds();
}

multi_render_context::~multi_render_context() {
    for (auto& c : contexts_) c.reset();
}

void multi_render_context::update_bounds() {
    bounds_.resize(contexts_.size());
    for (size_t i = 0; i < contexts_.size(); ++i) bounds_[i] = painter_bounds(*contexts_[i]);
}

void multi_render_context::fill_rect(const rect& r, const px_fill& fill) {
    for (size_t i = 0; i < contexts_.size(); ++i)
        if (bounds_[i].intersects(r)) contexts_[i]->fill_rect(r, fill);
}

void multi_render_context::draw_text(const px_font* font, vec2 point, uint32_t colour, std::string_view text) {
    for (auto& c : contexts_) c->draw_text(font, point, colour, text);
}

void multi_render_context::draw_line(vec2 p0, vec2 p1, uint32_t colour) {
    const rect box{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x) + 1, std::max(p0.y, p1.y) + 1};
    for (size_t i = 0; i < contexts_.size(); ++i)
        if (bounds_[i].intersects(box)) contexts_[i]->draw_line(p0, p1, colour);
}

void multi_render_context::translate(double dx, double dy) {
    for (auto& c : contexts_) c->translate(dx, dy);
    update_bounds();
}

void multi_render_context::intersect_clip(const rect& r) {
    for (auto& c : contexts_) c->intersect_clip(r);
    update_bounds();
}

void multi_render_context::save() {
    for (auto& c : contexts_) c->save();
}

void multi_render_context::restore() {
    for (auto& c : contexts_) c->restore();
    update_bounds();
}

bool multi_render_context::lock_pixels(px_pixel_record&) { return false; }

rect multi_render_context::clip_rect() const { return {largest, largest, lowest, lowest}; }

void multi_render_context::draw_custom(const rect& bounds, const uint8_t* first, uint32_t first_length,
                                       const uint8_t* second, uint32_t second_length, px_custom_draw_fn callback) {
    for (size_t i = 0; i < contexts_.size(); ++i)
        if (bounds_[i].intersects(bounds))
            contexts_[i]->draw_custom(bounds, first, first_length, second, second_length, callback);
}

// virtual_render_context

virtual_render_context::virtual_render_context(factory_function factory, vec2 translation, const rect& clip,
                                               render_recording& previous)
    : previous_(previous), factory_(std::move(factory)), translation_(translation), clip_(clip) {
    recording_.reserve(previous.size());
    recording_.set_start(translation, clip);
}

virtual_render_context::~virtual_render_context() {
    if (recording_ == previous_) return;
    std::unique_ptr<px_render_context> target = factory_ ? factory_() : nullptr;
    if (target) replay(recording_, *target);
    // The pixels now come from this recording (or, without a context, from nothing known).
    if (target) previous_ = std::move(recording_);
    else previous_.clear();
}

void virtual_render_context::fill_rect(const rect& r, const px_fill& fill) {
    recording_.write_u32(render_recording::op_fill_rect);
    recording_.write_f64(r.left);
    recording_.write_f64(r.top);
    recording_.write_f64(r.right);
    recording_.write_f64(r.bottom);
    recording_.write_u32(fill.colour);
    recording_.write_u32(uint32_t(fill.texture));
    recording_.write_u32(uint32_t(fill.mode));
    recording_.write_f64(fill.offset.x);
    recording_.write_f64(fill.offset.y);
    recording_.write_f64(fill.size.x);
    recording_.write_f64(fill.size.y);
    drawn_ = true;
}

void virtual_render_context::draw_text(const px_font* font, vec2 point, uint32_t colour, std::string_view text) {
    const uint32_t n = length32(text.size());
    recording_.write_u32(render_recording::op_draw_text);
    recording_.write_pointer(font);
    recording_.write_f64(point.x);
    recording_.write_f64(point.y);
    recording_.write_u32(colour);
    recording_.write_u32(n);
    recording_.write_bytes(text.data(), n);
    drawn_ = true;
}

void virtual_render_context::draw_line(vec2 p0, vec2 p1, uint32_t colour) {
    recording_.write_u32(render_recording::op_draw_line);
    recording_.write_f64(p0.x);
    recording_.write_f64(p0.y);
    recording_.write_f64(p1.x);
    recording_.write_f64(p1.y);
    recording_.write_u32(colour);
    drawn_ = true;
}

void virtual_render_context::translate(double dx, double dy) {
    recording_.write_u32(render_recording::op_translate);
    recording_.write_f64(dx);
    recording_.write_f64(dy);
    translation_.x += dx;
    translation_.y += dy;
}

void virtual_render_context::intersect_clip(const rect& r) {
    recording_.write_u32(render_recording::op_intersect_clip);
    recording_.write_f64(r.left);
    recording_.write_f64(r.top);
    recording_.write_f64(r.right);
    recording_.write_f64(r.bottom);
    const rect moved{r.left + translation_.x, r.top + translation_.y, r.right + translation_.x,
                     r.bottom + translation_.y};
    clip_ = rect_intersection(clip_, moved);
}

void virtual_render_context::save() {
    saved_.push_back({translation_, clip_, recording_.size(), drawn_});
    recording_.write_u32(render_recording::op_save);
    drawn_ = false;
}

void virtual_render_context::restore() {
    recording_.write_u32(render_recording::op_restore);
    if (saved_.empty()) return;
    const saved_state s = saved_.back();
    saved_.pop_back();
    if (!drawn_) {
        recording_.truncate(s.length);
        drawn_ = s.drawn;
    }
    // Otherwise what was drawn inside counts as drawn for the enclosing level too.
    translation_ = s.translation;
    clip_ = s.clip;
}

bool virtual_render_context::lock_pixels(px_pixel_record&) { return false; }

void virtual_render_context::draw_custom(const rect&, const uint8_t* first, uint32_t first_length,
                                         const uint8_t* second, uint32_t second_length, px_custom_draw_fn callback) {
    if (!first) first_length = 0;
    if (!second) second_length = 0;
    recording_.write_u32(render_recording::op_draw_custom);
    recording_.write_u32(first_length);
    recording_.write_u32(second_length);
    recording_.write_pointer(reinterpret_cast<const void*>(callback));
    recording_.write_bytes(first, first_length);
    recording_.write_bytes(second, second_length);
    drawn_ = true;
}

void virtual_render_context::replay(const render_recording& recording, px_render_context& target) {
    command_reader in(recording);
    while (!in.at_end()) {
        if (!in.has(4)) return;
        switch (in.u32()) {
        case render_recording::op_fill_rect: {
            if (!in.has(fill_payload)) return;
            rect r;
            r.left = in.f64();
            r.top = in.f64();
            r.right = in.f64();
            r.bottom = in.f64();
            px_fill fill(color(in.u32()));
            fill.texture = int32_t(in.u32());
            fill.mode = int32_t(in.u32());
            fill.offset.x = in.f64();
            fill.offset.y = in.f64();
            fill.size.x = in.f64();
            fill.size.y = in.f64();
            target.fill_rect(r, fill);
            break;
        }
        case render_recording::op_draw_text: {
            if (!in.has(8 + 16 + 4 + 4)) return;
            const auto* font = static_cast<const px_font*>(in.pointer());
            vec2 point;
            point.x = in.f64();
            point.y = in.f64();
            const uint32_t colour = in.u32();
            const uint32_t n = in.u32();
            if (!in.has(n)) return;
            const auto* text = reinterpret_cast<const char*>(in.bytes(n));
            target.draw_text(font, point, colour, std::string_view(text, n));
            break;
        }
        case render_recording::op_draw_line: {
            if (!in.has(line_payload)) return;
            vec2 p0, p1;
            p0.x = in.f64();
            p0.y = in.f64();
            p1.x = in.f64();
            p1.y = in.f64();
            target.draw_line(p0, p1, in.u32());
            break;
        }
        case render_recording::op_translate: {
            if (!in.has(16)) return;
            const double dx = in.f64();
            target.translate(dx, in.f64());
            break;
        }
        case render_recording::op_intersect_clip: {
            if (!in.has(32)) return;
            rect r;
            r.left = in.f64();
            r.top = in.f64();
            r.right = in.f64();
            r.bottom = in.f64();
            target.intersect_clip(r);
            break;
        }
        case render_recording::op_save: target.save(); break;
        case render_recording::op_restore: target.restore(); break;
        case render_recording::op_draw_custom: {
            if (!in.has(4 + 4 + 8)) return;
            const uint32_t first_length = in.u32();
            const uint32_t second_length = in.u32();
            const auto callback = reinterpret_cast<px_custom_draw_fn>(const_cast<void*>(in.pointer()));
            if (!in.has(size_t(first_length) + second_length)) return;
            const uint8_t* first = in.bytes(first_length);
            const uint8_t* second = in.bytes(second_length);
            // The bounds are not recorded; everything the target can draw is within its clip.
            target.draw_custom(painter_bounds(target), first_length ? first : nullptr, first_length,
                               second_length ? second : nullptr, second_length, callback);
            break;
        }
        default: break;  // an unknown opcode carries no payload we could skip
        }
    }
}

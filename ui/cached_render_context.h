// A scratch texture with a render context over it that lives only briefly: made on first use and
// deleted by a UI work item about 100 ms later, however often it is used meanwhile.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ref_counted.h"
#include "px/render_context.h"

class cached_render_context : public ref_counted {
public:
    // Takes over one reference to the texture.
    cached_render_context(int32_t texture, double scale);
    // Deletes a context still held (its drawing reaches the texture) and releases the texture.
    ~cached_render_context() override;
    cached_render_context(const cached_render_context&) = delete;
    cached_render_context& operator=(const cached_render_context&) = delete;

    // The context over the texture at the scale; none for a free or invalid texture.
    px_render_context* target();

    int32_t texture() const { return texture_; }
    double scale() const { return scale_; }
    bool has_context() const { return context_ != nullptr; }

    // How long a made context lives.
    static constexpr int32_t lifetime_ms = 100;

private:
    int32_t texture_;
    std::unique_ptr<px_render_context> context_;
    double scale_;
};

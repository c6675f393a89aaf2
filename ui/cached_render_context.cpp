#include "ui/cached_render_context.h"

#include "core/ui_post.h"
#include "px/texture.h"

cached_render_context::cached_render_context(int32_t texture, double scale) : texture_(texture), scale_(scale) {}

cached_render_context::~cached_render_context() {
    context_.reset();
    px_release_texture(texture_);
}

px_render_context* cached_render_context::target() {
    if (context_) return context_.get();
    context_.reset(texture_render_context_new(texture_, scale_));
    if (!context_) return nullptr;
    // The work item keeps this object alive until it has dropped the context.
    SP<cached_render_context> self(this);
    px_post_function([self] { self->context_.reset(); }, lifetime_ms);
    return context_.get();
}

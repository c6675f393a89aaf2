#include "ui/cached_render_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "core/ui_post.h"
#include "px/texture.h"

namespace {

// Keeps what is posted to the UI thread so that the test decides when it runs.
class held_poster : public ui_poster {
public:
    held_poster() { set_ui_poster(this); }
    ~held_poster() override { set_ui_poster(nullptr); }
    void post(std::function<void()> fn, int32_t delay_ms) override { posted.emplace_back(std::move(fn), delay_ms); }
    std::vector<std::pair<std::function<void()>, int32_t>> posted;
};

TEST(cached_render_context, keeps_one_context_until_the_posted_release_runs) {
    held_poster poster;
    const size_t textures = px_texture_count();
    SP<cached_render_context> cached(new cached_render_context(px_texture_create(4, 4, true), 1.0));
    px_render_context* first = cached->target();
    ASSERT_TRUE(first);
    EXPECT_EQ(cached->target(), first);  // reused however often it is asked for
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_EQ(poster.posted[0].second, 100);
    first->fill_rect({0, 0, 4, 4}, px_fill(color::from_rgba(0, 0, 0xFF)));

    // The release holds the object: dropping the last outside reference keeps it alive.
    cached_render_context* raw = cached.get();
    cached = nullptr;
    EXPECT_EQ(raw->ref_count(), 1);
    EXPECT_TRUE(raw->has_context());
    const int32_t texture = raw->texture();
    std::function<void()> release = std::move(poster.posted[0].first);
    poster.posted.clear();
    cached = raw;
    release();
    release = nullptr;
    EXPECT_FALSE(cached->has_context());
    // The drawing reached the texture when the context went.
    EXPECT_EQ(px_texture_pixels(texture, px_texture_1x).pixels[0], 0xFF0000FFu);
    // A later use makes a new context and posts a new release.
    EXPECT_TRUE(cached->target());
    EXPECT_EQ(poster.posted.size(), 1u);
    poster.posted.clear();  // dropping the release drops the context with the object
    cached = nullptr;
    EXPECT_EQ(px_texture_count(), textures);  // the texture is released with it
}

TEST(cached_render_context, without_a_texture_there_is_no_context_and_nothing_is_posted) {
    held_poster poster;
    SP<cached_render_context> cached(new cached_render_context(0, 1.0));
    EXPECT_EQ(cached->target(), nullptr);
    EXPECT_TRUE(poster.posted.empty());
}

}  // namespace

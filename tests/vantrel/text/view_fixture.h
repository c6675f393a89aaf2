/*
 * Lets a test drive views without a window, real fonts or loaded schemes. ViewFixture makes views
 * on its one buffer and hands them the mock canvas and TestViewServices, whose applyStyle turns
 * the keys given to makeView into the view's style. Asynchronous work waits for the test: posted
 * closures until runQueue, texture loads until finishLoad. Views of one fixture share its buffer,
 * font, textures and stylers, so a change to these can show in several views.
 */
#pragma once

// A buffer over the demo grammar with views whose style comes from a few settings keys, fonts of
// table widths, a styler that colours every scope alike, a UI queue the test runs, and gutter
// textures kept in memory.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/settings.h"
#include "support/demo_grammar.h"
#include "table_font.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/view_services.h"

// Ids count up from 1, so 0 never names a created texture. `requests` keeps the path of each load,
// while `pending` shrinks as loads are finished.
class MemoryTextures : public GutterTextures {
public:
    struct Texture {
        int32_t width = 0, height = 0;
        std::vector<uint32_t> pixels;
    };
    void load(const std::string& path, std::function<void(uint32_t)> loaded) override {
        requests.push_back(path);
        pending.push_back(std::move(loaded));
    }
    // An unknown id returns false and leaves w and h untouched.
    bool size(uint32_t id, int32_t& w, int32_t& h) override {
        auto found = textures.find(id);
        if (found == textures.end()) return false;
        w = found->second.width;
        h = found->second.height;
        return true;
    }
    uint32_t create(int32_t w, int32_t h) override {
        textures[next] = Texture{w, h, std::vector<uint32_t>(size_t(w * h), 0)};
        return next++;
    }
    void fill(uint32_t target, uint32_t source) override { textures[target].pixels = textures[source].pixels; }
    uint32_t* lock(uint32_t id, int32_t& stride) override {
        // The stride is in bytes, four to a pixel: a texture 2 wide gives 8.
        stride = textures[id].width * 4;
        return textures[id].pixels.data();
    }
    void unlock(uint32_t) override {}
    // Finishes the oldest load with a 2 by 1 texture of the given pixels.
    void finishLoad(uint32_t p0, uint32_t p1) {
        const uint32_t id = create(2, 1);
        textures[id].pixels = {p0, p1};
        // At least one load must be pending, since front() needs an element. The texture exists
        // before the callback runs, so the callback can ask for its size or lock it. The entry is
        // removed first, so a load started inside the callback simply joins the end of the list.
        auto done = pending.front();
        pending.erase(pending.begin());
        done(id);
    }

    std::vector<std::string> requests;
    std::vector<std::function<void(uint32_t)>> pending;
    std::map<uint32_t, Texture> textures;
    uint32_t next = 1;
};

class ColourStyler : public Styler {
public:
    explicit ColourStyler(ColorF colour) { style_.foreground = colour; }
    const TokenStyle* styleForScope(InternedString) override { return &style_; }
    void clearCache() override {}
    const void* scheme() const override { return this; }

private:
    TokenStyle style_;
};

class TestViewServices : public ViewServices {
public:
    void applyStyle(ViewStyle& style, settings& from, Canvas*, SyntaxLoader*, StylerManager*) override {
        ++applied;
        style.layout.font = &font;
        for (UnicodeFont*& f : style.layout.fonts) f = &font;
        style.layout.tab_width = 40.0f;
        auto flag = [&](const char* key, bool fallback) {
            // A key that is missing or holds something other than a bool counts as not set.
            const value* v = from.get(key);
            return v && v->is_bool() ? v->as_bool() : fallback;
        };
        style.layout.word_wrap = flag("word_wrap", false);
        style.scroll_past_end = flag("scroll_past_end", false);
        const value* width = from.get("wrap_width");
        // A value held as an integer is used as it is, so 300 gives 300.0. Anything else, a
        // fractional number included, gives 0.
        style.layout.wrap_width = width && width->is_number() ? float(width->is_int() ? width->as_int() : 0) : 0.0f;
        const value* scheme = from.get("color_scheme");
        style.layout.color_scheme = scheme && scheme->is_string() ? scheme->as_string() : "";
    }
    SP<Styler> stylerForScheme(StylerManager*, const std::string& scheme) override {
        // An entry placed here by a test wins; otherwise one orange styler is made per scheme name
        // and reused.
        auto found = stylers.find(scheme);
        if (found != stylers.end()) return found->second;
        return stylers[scheme] = SP<Styler>(new ColourStyler(ColorF{1.0f, 0.5f, 0.0f, 1.0f}));
    }
    void post(std::function<void()> work) override { queue.push_back(std::move(work)); }
    GutterTextures* gutterTextures() override { return &textures; }
    void runQueue() {
        std::vector<std::function<void()>> work;
        // Swapping first means work posted by a running closure lands in the emptied queue and
        // waits for the next call, and the vector being walked never changes.
        work.swap(queue);
        for (auto& w : work) w();
    }

    TableFont font;
    MemoryTextures textures;
    std::map<std::string, SP<Styler>> stylers;
    std::vector<std::function<void()>> queue;
    int applied = 0;
};

struct ViewFixture {
    ViewFixture() { buffer->storage().setSyntax(make_demo_syntax()); }
    // The body runs before the members are destroyed, so the icon cache is reset while the
    // textures it was filled from still exist.
    ~ViewFixture() { reset_gutter_icon_cache(); }

    SP<TextBufferView> makeView(value::object_t keys = {}) {
        SP<TextBufferView> view = buffer->createView(&canvas, &services);
        view->setSettings(SP<settings>(new settings(value(std::move(keys)))));
        return view;
    }
    void setText(const std::u32string& text) {
        // Inserts at the front and replaces nothing, so a test that sets text twice must clear the
        // buffer in between.
        buffer->insertCharacters(0, text, true);
        buffer->clearUndo();
    }

    // Services and canvas come before the buffer, so they are destroyed after the fixture lets go
    // of it.
    TestViewServices services;
    MockCanvas canvas;
    SP<TextBuffer> buffer{new TextBuffer(nullptr, nullptr, nullptr, nullptr)};
};

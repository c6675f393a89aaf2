// What a buffer view asks of the text view and the platform, which come later in the building
// order: computing its style from settings, the colour scheme's styler, posting work to the UI
// queue, the textures of gutter icons, and the text commands' tag and word tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/ref_counted.h"
#include "vantrel/text/region.h"
#include "vantrel/text/styler.h"
#include "vantrel/text/view_style.h"

class Canvas;
class StylerManager;
class SyntaxLoader;
class TextBuffer;
class TextBufferView;
class settings;

// Texture ids are the platform's; 0 is no texture.
class GutterTextures {
public:
    virtual ~GutterTextures() = default;
    // Starts loading a resource ("res://..."); loaded runs later on the UI thread with the texture,
    // 0 when it could not be loaded.
    virtual void load(const std::string& resource_path, std::function<void(uint32_t texture)> loaded) = 0;
    virtual bool size(uint32_t texture, int32_t& width, int32_t& height) = 0;
    virtual uint32_t create(int32_t width, int32_t height) = 0;
    // Fills the whole target with the source, through a render context on the target.
    virtual void fill(uint32_t target, uint32_t source) = 0;
    // Premultiplied pixels, blue in the lowest byte, then green, red and alpha; rows of stride
    // bytes. Null when the texture cannot be locked.
    virtual uint32_t* lock(uint32_t texture, int32_t& stride) = 0;
    virtual void unlock(uint32_t texture) = 0;
};

class ViewServices {
public:
    virtual ~ViewServices() = default;
    // Recomputes the style from the settings; fonts come from the canvas.
    virtual void applyStyle(ViewStyle& style, settings& from, Canvas* canvas, SyntaxLoader* syntaxes,
                            StylerManager* stylers) = 0;
    virtual SP<Styler> stylerForScheme(StylerManager* stylers, const std::string& scheme) = 0;
    // Runs the work on the UI thread later, without delay.
    virtual void post(std::function<void()> work) = 0;
    virtual GutterTextures* gutterTextures() = 0;
    // The text commands' answers, which come later: the regions of the two tag names of the tag
    // pair around an offset (within radius characters), and the end of the word that starts at
    // an offset of the view (-1 when none starts there). Services without them match nothing.
    virtual bool matchTags(TextBuffer&, int64_t, int64_t, Region&, Region&) { return false; }
    virtual int64_t wordEndAt(TextBufferView&, int64_t) { return -1; }
};

// A font by face, size, bold and italic, resolved to a platform font on first use; and the
// default UI fonts it falls back on when no face is given.
#pragma once

#include <cstdint>
#include <string>

#include "ui/property.h"

struct px_font;

// New references from px_create_font, the style's bold and italic bits with px_font_skia added.
px_font* ui_font(float size, int32_t style);
px_font* small_ui_font(int32_t style);  // at 11

class font_descriptor {
public:
    enum : int32_t { bold_bit = 0x1, italic_bit = 0x2 };

    font_descriptor() = default;
    ~font_descriptor();
    font_descriptor(const font_descriptor&) = delete;
    font_descriptor& operator=(const font_descriptor&) = delete;

    // "face", "size", "bold", "italic"; no parent class.
    static const ::property_class& class_properties();

    // Each setter lets go of the resolved font when the value changes, so that the next use
    // resolves again.
    const std::string& face() const { return face_; }
    void set_face(const std::string& face);
    float size() const { return size_; }
    void set_size(float size);
    bool bold() const { return (style_ & bold_bit) != 0; }
    void set_bold(bool on);
    bool italic() const { return (style_ & italic_bit) != 0; }
    void set_italic(bool on);
    int32_t style() const { return style_; }

    // The resolved font (owned by the descriptor): without a face the UI font at the size (the
    // small UI font at size 0), else the face at the size, size 0 included.
    px_font* font();
    bool resolved() const { return font_ != nullptr; }

private:
    void set_style_bit(int32_t bit, bool on);
    void release_font();

    std::string face_;
    float size_ = 0;
    int32_t style_ = 0;
    px_font* font_ = nullptr;
};

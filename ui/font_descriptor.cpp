/*
 * Resolves a face, size and style to a px_font, made on the first call of font() and kept until a
 * value changes or the descriptor is destroyed. A setter given an equal value returns early and
 * keeps the font; a new value is stored and the font released, so a pointer from font() must not
 * be relied on across such a change. The property class goes through the same setters, so a change
 * made by property drops the font too.
 */
#include "ui/font_descriptor.h"

#include "px/font.h"

namespace {

constexpr const char* ui_face = "Segoe UI";

int32_t ui_style(int32_t style) { return (style & (px_font_bold | px_font_italic)) | px_font_skia; }

// The face as a string property: the value's text when it is a string.
class face_property : public property {
public:
    const char* name() const override { return "face"; }
    using property::get;
    using property::is_default;
    using property::reset;
    using property::set;
    void get(void* o, value& out) const override { out = value(self(o)->face()); }
    // A value that is not a string is ignored: the face and the resolved font stay as they were.
    void set(void* o, const value& v) const override {
        if (v.is_string()) self(o)->set_face(v.as_string());
    }
    bool is_default(void* o) const override { return self(o)->face().empty(); }
    void reset(void* o) const override { self(o)->set_face(std::string()); }

private:
    static font_descriptor* self(void* o) { return static_cast<font_descriptor*>(o); }
};

}  // namespace

px_font* ui_font(float size, int32_t style) { return px_create_font(ui_face, size, ui_style(style)); }
px_font* small_ui_font(int32_t style) { return ui_font(11, style); }

font_descriptor::~font_descriptor() { release_font(); }

const property_class& font_descriptor::class_properties() {
    static ::property_class d = [] {
        ::property_class c;
        property_map* m = property_map::create();
        m->add(new face_property);
        add_property<font_descriptor, float, float>(m, "size", &font_descriptor::size, &font_descriptor::set_size,
                                                    0.0f);
        add_property<font_descriptor, bool, bool>(m, "bold", &font_descriptor::bold, &font_descriptor::set_bold, false);
        add_property<font_descriptor, bool, bool>(m, "italic", &font_descriptor::italic, &font_descriptor::set_italic,
                                                  false);
        ::property_class::init(c, "font_descriptor", m, nullptr);
        return c;
    }();
    return d;
}

void font_descriptor::release_font() {
    if (font_) px_font_release(font_);
    // Null marks the font as unresolved, so font() makes a new one and a second release does
    // nothing.
    font_ = nullptr;
}

void font_descriptor::set_face(const std::string& face) {
    if (face == face_) return;
    face_ = face;
    release_font();
}

void font_descriptor::set_size(float size) {
    if (size == size_) return;
    size_ = size;
    release_font();
}

void font_descriptor::set_style_bit(int32_t bit, bool on) {
    // Only the given bit changes: style 0x3 with italic turned off is 0x3 & ~0x2 = 0x1, still
    // bold.
    const int32_t style = on ? style_ | bit : style_ & ~bit;
    if (style == style_) return;
    style_ = style;
    release_font();
}

void font_descriptor::set_bold(bool on) { set_style_bit(bold_bit, on); }
void font_descriptor::set_italic(bool on) { set_style_bit(italic_bit, on); }

px_font* font_descriptor::font() {
    if (font_) return font_;
    // Only the UI fonts get px_font_skia added; a named face takes style_ as it is. A null result
    // is not remembered, so the next call tries again.
    if (face_.empty()) font_ = size_ == 0 ? small_ui_font(style_) : ui_font(size_, style_);
    else font_ = px_create_font(face_, size_, style_);
    return font_;
}

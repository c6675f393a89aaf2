// Font descriptors: resolved lazily to the UI fonts or the named face, and let go of the
// resolved font whenever a property changes.
#include "ui/font_descriptor.h"

#include <gtest/gtest.h>

#include "px/font.h"

namespace {

// An empty face picks the UI font, where size 0 becomes 11. A named face is taken literally, so
// its size 0 stays 0 and the px_font_skia style is not added.
TEST(font_descriptor, resolves_to_the_ui_fonts_or_the_face_as_given) {
    struct font_case {
        const char* what;
        const char* face;
        float size;
        bool bold, italic;
        const char* expected_face;
        float expected_size;
        int32_t expected_style;
    } cases[] = {
        {"empty: the small UI font", "", 0, false, false, "Segoe UI", 11, px_font_skia},
        {"a size alone: the UI font at that size", "", 14, true, false, "Segoe UI", 14, px_font_skia | px_font_bold},
        {"a face at size 0 asks for size 0", "Consolas", 0, false, true, "Consolas", 0, px_font_italic},
    };
    const property_class& pc = font_descriptor::class_properties();
    // No parent: the descriptor's properties start a hierarchy of their own.
    EXPECT_EQ(pc.parent, nullptr);
    for (const font_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new descriptor for each case, so no property or resolved font carries over from the
        // one before.
        font_descriptor d;
        pc.find("face")->set(&d, value(c.face));
        pc.find("size")->set(&d, value(double(c.size)));
        pc.find("bold")->set(&d, value(c.bold));
        pc.find("italic")->set(&d, value(c.italic));
        px_font* f = d.font();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(d.font(), f);  // resolved once
        EXPECT_EQ(px_font_face(f), c.expected_face);
        EXPECT_EQ(px_font_size(f), c.expected_size);
        // px_font_direct is masked out, so the comparison holds whether or not the font has it.
        EXPECT_EQ(px_font_flags(f) & ~px_font_direct, c.expected_style);
    }
}

TEST(font_descriptor, a_changed_property_releases_the_font_and_an_equal_one_keeps_it) {
    font_descriptor d;
    const property_class& pc = font_descriptor::class_properties();
    // Resolves the font first; without it resolved() would say nothing about the two assignments
    // below.
    d.font();
    pc.find("bold")->set(&d, value(false));
    pc.find("face")->set(&d, value(""));
    EXPECT_TRUE(d.resolved());

    // Differs from the current false, so the font is dropped at once and the next font() resolves
    // a bold one.
    pc.find("bold")->set(&d, value(true));
    EXPECT_FALSE(d.resolved());
    EXPECT_NE(px_font_flags(d.font()) & px_font_bold, 0);

    // The font was resolved again above. Bold is the one property that is not at its default here,
    // so its reset is what releases the font.
    for (const char* name : {"face", "size", "bold", "italic"}) {
        SCOPED_TRACE(name);
        pc.find(name)->reset(&d);
        EXPECT_TRUE(pc.find(name)->is_default(&d));
    }
    EXPECT_FALSE(d.resolved());
    EXPECT_EQ(px_font_flags(d.font()) & px_font_bold, 0);
}

}  // namespace

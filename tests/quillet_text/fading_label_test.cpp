// Fading labels painted into real pixels beside plain labels of the same text: no fade when the
// text fits, and a fade over the last 8 units (never before x = 5) when it does not, at the
// context's translation and scale.
#include "quillet_text/fading_label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ui_queue.h"
#include "core/work_queue.h"
#include "px/headless/headless.h"
#include "px/render_context.h"
#include "ui/label.h"
#include "ui/property.h"

namespace {

// Paints a fading label and a plain label with the same text, frame and transform into separate
// pixel buffers and compares them pixel by pixel. The plain label is the reference: outside the
// fade both must match exactly, and inside it the text pixels must differ. Further tests compare a
// translucent colour with its opaque equivalent and set the theme properties directly. Painting
// needs the headless platform, which the fixture installs before each test and removes afterwards.
constexpr uint32_t background = 0xFF202020u;
constexpr int32_t logical_width = 200, logical_height = 30;

// The pixels of one label painted over the background at a translation and scale.
std::vector<uint32_t> painted(label_control* label, double dx, double scale) {
    // The buffer is in device pixels while the context takes logical units: scale 2 gives 400 by
    // 60 pixels for the same 200 by 30 area.
    const int32_t w = int32_t(logical_width * scale), h = int32_t(logical_height * scale);
    std::vector<uint32_t> pixels(size_t(w) * size_t(h), background);
    {
        px_pixel_record record{pixels.data(), w, h, w};
        cairo_render_context context(record, {0, 0, double(logical_width), double(logical_height)}, scale);
        context.translate(dx, 0);
        label->paint(&context, {0, 0, label->frame.width(), label->frame.height()});
    }
    return pixels;
}

class fading_label_test : public ::testing::Test {
protected:
    void SetUp() override { px_headless_install(); }
    void TearDown() override {
        px_headless_uninstall();
        // Work still queued by one test must not reach the next.
        px_ui_work_queue()->clear();
    }

    const std::string text = "MMMMMMMMMMMMMMMM";
};

TEST_F(fading_label_test, the_fade_starts_eight_units_before_the_edge_and_never_before_five) {
    SP<label_control> plain(new label_control(text));
    SP<fading_label_control> fading(new fading_label_control(text));
    plain->set_color(color::from_rgba(255, 255, 255, 255));
    fading->set_color(color::from_rgba(255, 255, 255, 255));
    const double natural = fading->size_hints().preferred.x;
    // These bounds keep the cases meaningful. Above 30, the frames of 13 and 10 are too narrow for
    // the text and natural - 9 stays above 5. The room of 10 on the right keeps the frame moved by
    // 7 inside the buffer.
    ASSERT_GT(natural, 30);
    ASSERT_LT(natural + 10, logical_width);

    struct fade_case {
        double width;  // of the frame
        double dx;     // the context's translation
        double scale;
        double fade_start;  // in the label's units; past the frame when the text fits
    };
    // The start is the larger of width - 8 and 5: a frame of natural - 1 gives natural - 9, 13
    // gives 5, and 10 would give 2 but is held at 5. In the first row the start equals the width,
    // so the fade is empty and both pictures must be identical.
    const fade_case cases[] = {
        {natural, 0, 1, natural},
        {natural - 1, 0, 1, natural - 9},
        {natural - 1, 7, 1, natural - 9},
        {natural - 1, 0, 2, natural - 9},
        {13, 0, 1, 5},
        {10, 0, 1, 5},
    };
    for (const fade_case& k : cases) {
        SCOPED_TRACE("width " + std::to_string(k.width) + " dx " + std::to_string(k.dx) + " scale " +
                     std::to_string(k.scale));
        control::set_frame(plain.get(), {0, 0, k.width, double(logical_height)});
        control::set_frame(fading.get(), {0, 0, k.width, double(logical_height)});
        const std::vector<uint32_t> a = painted(plain.get(), k.dx, k.scale);
        const std::vector<uint32_t> b = painted(fading.get(), k.dx, k.scale);
        const int32_t w = int32_t(logical_width * k.scale), h = int32_t(logical_height * k.scale);
        // Rounding up happens in logical units, before scaling. A start of 91.4 at scale 2 becomes
        // 92 and then pixel 184, not 183.
        const int32_t start = int32_t(std::ceil(k.fade_start + k.dx) * k.scale);
        const int32_t end = int32_t(std::ceil(k.width + k.dx) * k.scale);
        int32_t faded = 0;
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                // Pixels right of the frame are compared too, so the fade may not spill past its
                // edge.
                if (x < start || x >= end) {
                    ASSERT_EQ(a[i], b[i]) << "at " << x << "," << y;
                } else if (a[i] != background) {
                    // The background shows through the text here.
                    ASSERT_NE(a[i], b[i]) << "at " << x << "," << y;
                    // Counted because a span holding only background would pass without a single
                    // comparison.
                    ++faded;
                }
            }
        }
        if (k.fade_start < k.width) {
            EXPECT_GT(faded, 0);
        }
    }
}

TEST_F(fading_label_test, a_translucent_colour_is_blended_over_the_row_background) {
    SP<fading_label_control> fading(new fading_label_control(text));
    // Over black, white at weight 173 gives exactly 173 in each channel, hence the grey below. The
    // buffer itself holds 0x20, so blending with the painted pixels would give about 183 instead.
    fading->set_background_color(color::from_rgba(0, 0, 0, 255));
    // The full width leaves room for the whole text, so no fade enters the comparison.
    control::set_frame(fading.get(), {0, 0, double(logical_width), double(logical_height)});
    SP<label_control> plain(new label_control(text));
    control::set_frame(plain.get(), {0, 0, double(logical_width), double(logical_height)});

    // Alpha 128 gives weight trunc(255 * (128/255)^(5/9)) = 173 to the text.
    fading->set_color(color::from_rgba(255, 255, 255, 128));
    plain->set_color(color::from_rgba(173, 173, 173, 255));
    EXPECT_EQ(painted(fading.get(), 0, 1), painted(plain.get(), 0, 1));
}

TEST_F(fading_label_test, the_theme_keys) {
    SP<fading_label_control> label(new fading_label_control(text));
    const ::property_class& c = label->property_class();
    const property* fg = c.find("fg");
    const property* fade = c.find("fade");
    const property* bg = c.find("bg");
    // Fatal, since the pointers are dereferenced below.
    ASSERT_TRUE(fg && fade && bg);
    EXPECT_TRUE(c.find("font.face"));  // a label's own keys stay

    fg->set(label.get(), value(value::array_t{value(10), value(20), value(30), value(255)}));
    EXPECT_EQ(label->text_color(), color::from_rgba(10, 20, 30, 255));
    fg->reset(label.get());
    EXPECT_EQ(label->text_color(), color(0xFF000000));
    EXPECT_TRUE(fg->is_default(label.get()));

    // "fade" and "bg" are accepted and not kept.
    fade->set(label.get(), value(false));
    EXPECT_EQ(fade->get(label.get()), value(true));
    bg->set(label.get(), value(value::array_t{value(1), value(2), value(3), value(255)}));
    value black;
    // Converting the expected colour the same way spares the test from knowing how a colour is
    // laid out as a value.
    property_conversion::to_value(color(0xFF000000), black);
    EXPECT_EQ(bg->get(label.get()), black);
}

}  // namespace

// A view's paint: its named sets become the renderer's draw records by their flags and colours,
// and its gutter gets the caret and selection lines and the icons of its sets.
#include <gtest/gtest.h>

#include "recording_canvas.h"
#include "view_fixture.h"

namespace {

// Hands out the address of one public style for every scope, so a test recolours the drawing by
// writing to `style` between draws. scheme() returns the object itself and so stays the same
// across those writes.
class FixedStyler : public Styler {
public:
    const TokenStyle* styleForScope(InternedString) override { return &style; }
    void clearCache() override {}
    const void* scheme() const override { return this; }
    TokenStyle style;
};

struct ViewDraw : testing::Test {
    // The styler goes into the services' map before the view is made, because stylerForScheme
    // returns an entry it finds and builds a ColourStyler when there is none. The map's SP owns
    // the object; the raw member is there to edit the style.
    ViewDraw() {
        styler->style.foreground = ColorF{1, 0, 0, 1};
        styler->style.background = ColorF{0, 0, 1, 1};
        fixture.services.stylers[""] = SP<Styler>(styler);
        fixture.setText(U"abc def\nghi\njkl\n");
        view = fixture.makeView();
        view->viewport_size = vec2{500, 500};
    }
    // Writing again under the same name replaces regions, scope and flags, but an icon set earlier
    // stays unless a new one is given.
    void addSet(const char* name, Region region, int32_t flags, const char* icon = nullptr) {
        NamedRegions& set = view->selection()->mutableNamedRegions()[fixture.buffer->regionName(name)];
        set.regions = RegionSet(region);
        set.scope = fixture.buffer->regionName("markup.inserted");
        if (icon) set.icon = fixture.buffer->regionName(icon);
        set.flags = flags;
    }

    // Declared before `view`, so the view's handle is released before the buffer, services and
    // canvas it was made from.
    ViewFixture fixture;
    FixedStyler* styler = new FixedStyler;
    SP<TextBufferView> view;
    RecordingCanvas canvas;
};

TEST_F(ViewDraw, NamedSetsAreDrawnByTheirFlagsInTheirScopesColours) {
    struct Case {
        const char* name;
        int32_t flags;
        bool inverted;
        size_t outlines;
        bool filled;
        size_t underlines;
    };
    // Both rows with 0x20 expect no fill. Together with 0x100 the outline goes as well, while with
    // 0x200 the outline stays and one underline is added. Inverting changes the colour, not the
    // counts.
    const Case cases[] = {
        {"plain", 0, false, 1, true, 0},
        {"hidden", 0x80, false, 0, false, 0},
        {"no fill, no outline", 0x20 | 0x100, false, 0, false, 0},
        {"solid underline", 0x20 | 0x200, false, 1, false, 1},
        {"inverted colours", 0, true, 1, true, 0},
    };
    for (const Case& c : cases) {
        styler->style.inverted = c.inverted;
        addSet("marks", Region(0, 3), c.flags);
        canvas.clear();
        view->draw(canvas, true, {});
        EXPECT_EQ(canvas.polylines.size(), c.outlines) << c.name;
        EXPECT_EQ(!canvas.fills.empty(), c.filled) << c.name;
        EXPECT_EQ(canvas.lines.size(), c.underlines) << c.name;
        // The region colour is the scope's background, its foreground when the style inverts.
        const ColorF region = c.inverted ? styler->style.foreground : styler->style.background;
        for (const RecordingCanvas::Fill& f : canvas.fills) EXPECT_EQ(f.colour, region) << c.name;
        for (const RecordingCanvas::Line& l : canvas.lines) EXPECT_EQ(l.colour, region) << c.name;
    }
}

TEST_F(ViewDraw, GutterHighlightsCaretLinesMarksSelectionEndsAndShowsIcons) {
    // Lines start at offsets 0, 8 and 12 and the expected tops step by 16, so the caret at 8
    // belongs to top 16 and the selection at 12 to top 32.
    view->mutableSel() = RegionSet(Region(8, 8));  // a caret on the second line
    view->mutableSel().add(Region(12, 13));        // a selection on the third
    addSet("bookmarks", Region(0, 0), 0, "bookmark");
    std::vector<LayoutRect> highlights;
    const LayoutRect clip{0, 0, 500, 500};
    view->drawGutter(canvas, clip, true, true, highlights);
    // The caret's line comes back through `highlights`, while the selection's line is drawn by the
    // gutter pass itself as a fill.
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_EQ(highlights[0].top, 16.0);
    bool marked = false;
    for (const RecordingCanvas::Fill& f : canvas.fills) marked |= f.box.top == 32.0;
    EXPECT_TRUE(marked) << "the selection's line";
    EXPECT_TRUE(canvas.textures.empty()) << "the icon is still loading";

    // Runs the callback that the first pass left pending, so the second pass finds the icon's
    // texture.
    fixture.services.textures.finishLoad(0xFFFFFFFFu, 0xFFFFFFFFu);
    canvas.clear();
    highlights.clear();
    view->drawGutter(canvas, clip, true, true, highlights);
    ASSERT_EQ(canvas.textures.size(), 1u);
    EXPECT_EQ(canvas.textures[0].box.top, 0.0);
    EXPECT_NE(canvas.textures[0].texture, 0);

    // The text pass takes the highlights the gutter gave.
    canvas.clear();
    view->draw(canvas, true, highlights);
    ASSERT_FALSE(canvas.fills.empty());
    // The caret line has to be the first fill, so that later fills are painted over it.
    EXPECT_EQ(canvas.fills[0].box.top, 16.0);
}

}  // namespace

/*
 * Checks the view over a text buffer: sharing of renderers, scrolling, mapping of points, gutter
 * icons, status entries and the changes that call for a new layout or redraw. ViewFixture supplies
 * the buffer, the services and the views. Its replacements for textures and for the posted queue
 * run when a test tells them to, so what happens before and after a load or a redraw can be looked
 * at separately. Expected positions rest on cells 10 pixels wide and rows 16 pixels high.
 */
#include "vantrel/text/text_buffer_view.h"

#include "memory_source.h"
#include "view_fixture.h"

#include "core/stream_source.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>

namespace {

struct ViewTest : testing::Test, ViewFixture {};

TEST_F(ViewTest, RendererSharedOnlyWithTheSameFoldsStyleAndWidth) {
    setText(U"int a;\nint b;\nint c;\n");
    SP<TextBufferView> main = makeView();
    SP<TextBufferView> minimap = makeView();
    // Taking over the selection also takes over its fold set. With style and width equal as well,
    // both views can then use one renderer.
    minimap->shareSelection(main.get());
    EXPECT_EQ(minimap->selection(), main->selection());
    EXPECT_EQ(minimap->renderer(), main->renderer()) << "same selection, style and width";

    SP<TextBufferView> other = makeView();
    EXPECT_NE(other->renderer(), main->renderer()) << "its own selection has its own fold set";

    SP<TextBufferView> wrapped = makeView({{"word_wrap", value(true)}});
    wrapped->shareSelection(main.get());
    EXPECT_NE(wrapped->renderer(), main->renderer()) << "another layout style";

    int relaid_main = 0, relaid_minimap = 0;
    main->addLayoutListener(nullptr, [&] { ++relaid_main; });
    minimap->addLayoutListener(nullptr, [&] { ++relaid_minimap; });
    TokenRenderer* before = main->renderer();
    const vec2 end_before = main->textToLayout(buffer->size());
    // The fold from 3 to 10 hides the line feed at 6, so the first two lines share a row and the
    // end of the text moves up.
    minimap->selection()->fold(Region(3, 10));  // a fold through the minimap
    EXPECT_NE(main->renderer(), before) << "rebuilt with the new fold set";
    EXPECT_EQ(minimap->renderer(), main->renderer());
    // One fold causes one relayout in each view, though both draw with the same new renderer.
    EXPECT_EQ(relaid_main, 1);
    EXPECT_EQ(relaid_minimap, 1);
    EXPECT_EQ(main->renderer()->folds().get(), main->selection()->foldData().get());
    EXPECT_LT(main->textToLayout(buffer->size()).y, end_before.y) << "the folded line feed is hidden";

    SP<TextBufferView> wrapped_too = makeView({{"word_wrap", value(true)}});
    wrapped_too->shareSelection(wrapped.get());
    EXPECT_EQ(wrapped_too->renderer(), wrapped->renderer());
    // The width is part of what decides on sharing, so the two wrapped views part here and come
    // together again once the second has the same width.
    wrapped->setAutoWrapWidth(300.0f);
    EXPECT_NE(wrapped_too->renderer(), wrapped->renderer()) << "another automatic width";
    wrapped_too->setAutoWrapWidth(300.0f);
    EXPECT_EQ(wrapped_too->renderer(), wrapped->renderer());
    EXPECT_EQ(wrapped->renderer()->wrapWidth(), 300.0f);
    main->setAutoWrapWidth(300.0f);
    EXPECT_EQ(main->renderer(), minimap->renderer()) << "without wrapping the width changes nothing";
}

TEST_F(ViewTest, EditMovingFoldsRelaysTheViews) {
    setText(U"int a;\nint b;\nint c;\n");
    SP<TextBufferView> view = makeView();
    // The fold hides " b;" on the second line and no line feed, so the rows keep their heights
    // when the text moves.
    view->selection()->fold(Region(10, 13));
    const vec2 folded_end = view->textToLayout(buffer->size());
    buffer->insertCharacters(0, U"xx", true);
    EXPECT_EQ(view->renderer()->folds().get(), view->selection()->foldData().get());
    EXPECT_EQ(view->textToLayout(buffer->size()).y, folded_end.y);
    // The two characters in front move the fold from 10 to 13 on to 12 to 15. Its two ends lie 20
    // pixels apart, the width of the placeholder drawn for the hidden text.
    EXPECT_EQ(view->textToLayout(15).x, view->textToLayout(12).x + 20.0) << "the placeholder moved with the text";
}

TEST_F(ViewTest, ScrollRequests) {
    SP<TextBufferView> view = makeView();
    std::vector<std::pair<vec2, bool>> calls;
    view->viewport_callback = [&](vec2 p, bool animate) { calls.emplace_back(p, animate); };
    view->setViewportX(10.7, true);
    ASSERT_EQ(calls.size(), 1u);
    // The position is cut to whole pixels, so 10.7 becomes 10.
    EXPECT_EQ(calls[0].first, (vec2{10.0, 0.0}));
    EXPECT_FALSE(calls[0].second) << "a short jump is not animated";
    // Setting both positions to the same place leaves no scroll under way, so the next request is
    // judged by its distance alone.
    view->setViewportPositions(view->viewportPosition(), view->viewportPosition());
    // A jump of 17 pixels is the longest that still counts as short.
    view->setViewportY(17.0, true);  // one line height (16) + 1
    EXPECT_FALSE(calls.back().second);
    view->setViewportPositions(view->viewportPosition(), view->viewportPosition());
    view->setViewportY(60.0, true);
    EXPECT_TRUE(calls.back().second) << "a longer one keeps the caller's choice";
    view->setViewportY(60.0, true);
    EXPECT_EQ(calls.size(), 3u) << "the same position changes nothing";
    view->setViewportY(500.0, false);
    view->setViewportY(40.0, true);
    EXPECT_TRUE(calls.back().second) << "short, but an animation is under way";
}

// Sideways the limit is 110 - 50 + 20 = 80, with 20 pixels of room beyond the widest row.
// Downwards it is 176 - 100 = 76, or 176 - 16 = 160 when scrolling past the end is on. A viewport
// without height gets 0, and one larger than the text gets 0 instead of a negative limit.
TEST_F(ViewTest, MaximumScrollPositions) {
    std::u32string text;
    for (int i = 0; i < 10; ++i) text += U"abcdefghij\n";  // 10 rows of 100 pixels, then an empty one
    setText(text);
    struct Case {
        bool past_end;
        vec2 viewport;
        vec2 max;
    };
    // Layout extent: width 110 (the line feed's width too), height 11 rows of 16 = 176.
    const Case cases[] = {
        {false, {50, 100}, {110 - 50 + 20, 176 - 100}},
        {true, {50, 100}, {80, 176 - 16}},  // the last row can reach the top
        {false, {50, 0}, {80, 0}},
        {true, {50, 0}, {80, 0}},
        {false, {500, 1000}, {0, 0}},
    };
    for (const Case& c : cases) {
        SP<TextBufferView> view = makeView({{"scroll_past_end", value(c.past_end)}});
        view->viewport_size = c.viewport;
        EXPECT_EQ(view->maxViewportPosition(), c.max) << c.past_end << " " << c.viewport.y;
        // A viewport without height is no special case here: 176 - 0 leaves the full 176.
        EXPECT_EQ(view->maxViewportPositionNoPastEnd().y, std::max(0.0, 176 - c.viewport.y));
    }
}

TEST_F(ViewTest, PointsAndZoom) {
    setText(U"abc\ndef\n");
    SP<TextBufferView> view = makeView();
    view->setZoom(2.0f);
    // Column 2 of the second row is offset 6: four characters for "abc" with its line feed, then
    // two more.
    EXPECT_EQ(view->textAtPoint(vec2{10, 10}), 6) << "view point (10, 10) is layout (20, 20): second row";
    EXPECT_FALSE(view->isInSelection(vec2{5, 5})) << "a caret is no selection";
    view->mutableSel() = RegionSet(Region(1, 3));
    // The region 1 to 3 covers layout x from 10 to 30. The view point 15 is layout 30, the very
    // end of it, and still counts as inside, while 45 is layout 90 and lies past the row's text.
    EXPECT_TRUE(view->isInSelection(vec2{15, 5}));
    EXPECT_FALSE(view->isInSelection(vec2{45, 5}));
    view->viewport_size = vec2{20, 8};
    const Region span = view->visibleTextSpan();
    EXPECT_EQ(span.a, 0);
    EXPECT_EQ(span.b, 7) << "the corner (40, 16) is half way between the rows: the lower one, past its text";
}

TEST_F(ViewTest, GutterIconsLoadedTintedAndCached) {
    SP<TextBufferView> view = makeView();
    MemoryTextures& textures = services.textures;
    // A result of 0 means that there is no texture yet, and the caller has to ask again after the
    // redraw that follows the load.
    EXPECT_EQ(view->gutterIconTexture("dot", "markup.inserted"), 0u);
    EXPECT_EQ(view->gutterIconTexture("dot", "markup.inserted"), 0u) << "still loading: one request";
    EXPECT_EQ(view->gutterIconTexture("Packages/User/mark.png", "x"), 0u);
    EXPECT_EQ(view->gutterIconTexture("../../etc/icon", "x"), 0u);
    EXPECT_EQ(view->gutterIconTexture("/tmp/icon.png", "x"), 0u);
    ASSERT_EQ(textures.requests.size(), 2u) << "climbing and absolute names are refused";
    // A bare name is looked up as a PNG in the theme's folder, while a name that already starts
    // with "Packages/" is used as it stands.
    EXPECT_EQ(textures.requests[0], "res://Packages/Theme - Default/dot.png");
    EXPECT_EQ(textures.requests[1], "res://Packages/User/mark.png");

    int redraws = 0;
    view->addRedrawListener(nullptr, [&] { ++redraws; });
    // Scope colour (1, 0.5, 0, 1): red kept, green halved (127 / 255), blue gone; alpha stays.
    textures.finishLoad(0x80FF40C8u, 0xFF102030u);
    EXPECT_EQ(redraws, 1);
    const uint32_t tinted = view->gutterIconTexture("dot", "markup.inserted");
    ASSERT_NE(tinted, 0u);
    const std::vector<uint32_t>& px = textures.textures[tinted].pixels;
    // Green 0x40 is 64, and 64 * 127 / 255 = 31.9 is cut to 31, which is 0x1F. The alpha 0x80
    // passes through unchanged.
    EXPECT_EQ(px[0], 0x80FF1F00u);
    EXPECT_EQ(px[1], 0xFF100F00u);

    // Another colour scheme gives the same icon another colour: a texture of its own.
    buffer->storage().setStyler(SP<Styler>(new ColourStyler(ColorF{0.0f, 0.0f, 1.0f, 1.0f})));
    // The tinted texture does not keep the untinted pixels, so the same file is requested a third
    // time for the new colour.
    EXPECT_EQ(view->gutterIconTexture("dot", "markup.inserted"), 0u);
    ASSERT_EQ(textures.requests.size(), 3u);
    textures.finishLoad(0xFF808080u, 0);  // the earlier request, for the other icon
    textures.finishLoad(0xFF808080u, 0);
    const uint32_t blue = view->gutterIconTexture("dot", "markup.inserted");
    EXPECT_NE(blue, tinted);
    EXPECT_EQ(textures.textures[blue].pixels[0], 0xFF000080u);
}

TEST_F(ViewTest, StatusEntries) {
    SP<TextBufferView> view = makeView();
    int told = 0;
    view->addStatusListener(this, [&] { ++told; });
    // An empty text removes an entry. Clearing "git" is therefore a change, but clearing "other",
    // which was never set, tells nobody, and the count stops at 2.
    view->setStatus("git", "main");
    view->setStatus("git", "main");
    EXPECT_EQ(told, 1) << "only a change is told";
    EXPECT_EQ(view->getStatus("git"), "main");
    view->setStatus("git", "");
    view->setStatus("other", "");
    EXPECT_EQ(told, 2);
    EXPECT_EQ(view->getStatus("git"), "");
    view->removeListener(this);
    view->setStatus("git", "x");
    EXPECT_EQ(told, 2);
}

TEST_F(ViewTest, ActivationSetsTheDialogFolderOnly) {
    char before[PATH_MAX];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    // The dialog folder is global to the process, so it is saved here and put back at the end for
    // the tests that run afterwards.
    const std::string saved = get_default_dir();
    SP<TextBufferView> view = makeView({{"default_dir", value("/srv/projects")}});
    int told = 0;
    view->addActivationListener(nullptr, [&] { ++told; });
    view->activate();
    // Without a file behind the buffer the view falls back on its default_dir setting. Once there
    // is a source, the folder of its path wins.
    EXPECT_EQ(get_default_dir(), "/srv/projects");
    memory_file file;
    buffer->setSource(std::make_unique<memory_source>(&file, "/mem/docs/file.txt"));
    view->activate();
    EXPECT_EQ(get_default_dir(), "/mem/docs");
    EXPECT_EQ(told, 2);
    char after[PATH_MAX];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after) << "the working directory never changes";
    set_default_directory(substring(saved));
}

TEST_F(ViewTest, RedrawPostedWhenSettingsApply) {
    SP<TextBufferView> view = makeView();
    int redraws = 0;
    view->addRedrawListener(nullptr, [&] { ++redraws; });
    // Redraws are posted, not made at once. The one from creating the view is still waiting here,
    // which is why a listener added afterwards hears it.
    services.runQueue();
    EXPECT_EQ(redraws, 1);
    view->viewSettings()->set("word_wrap", value(true));
    view->viewSettings()->notify_observers();
    // The new style is in force as soon as the observers are told, while the redraw waits for the
    // queue.
    EXPECT_TRUE(view->style().layout.word_wrap);
    services.runQueue();
    EXPECT_EQ(redraws, 2);
}

TEST_F(ViewTest, LoadingMovesLayoutsToTheNewStorage) {
    setText(U"old text\n");
    SP<TextBufferView> view = makeView();
    EXPECT_EQ(view->layoutExtent().y, 32.0);
    memory_file file;
    buffer->load(std::make_unique<memory_source>(&file));
    auto storage = std::make_unique<TokenStorage>(make_demo_syntax());
    storage->insert(0, std::u32string(U"a\nb\nc\n"));
    // The buffer takes over the new storage, and renderers built on the old one have to be moved
    // to it, or they would go on reading a storage the buffer no longer uses.
    buffer->loadFinished(std::move(storage));
    EXPECT_EQ(view->renderer()->storage(), &buffer->storage());
    // Three lines and the empty one after the last line feed make four rows. Offset 4 is the "c"
    // at the start of the third row, at y = 32.
    EXPECT_EQ(view->layoutExtent().y, 4 * 16.0);
    EXPECT_EQ(view->textToLayout(4), (vec2{0.0, 32.0}));
}

}  // namespace

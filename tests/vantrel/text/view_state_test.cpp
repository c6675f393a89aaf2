/*
 * Checks the status text of a view and the trip of its state through a settings object and back.
 * saveState writes the state, and restoreState applies zoom and settings at once but holds back
 * selection, scroll position and named sets until notifyLoaded, because offsets mean nothing
 * before the text is there. The tests therefore look at a view both before and after that call.
 * The rest covers damaged values and a revert, where the selection must survive a change of size.
 */
#include "vantrel/text/view_state.h"

#include "memory_source.h"
#include "view_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

struct ViewStateTest : testing::Test, ViewFixture {
    // Builds a fresh set and replaces the one stored under that name, so an icon has to be
    // assigned after this call.
    void named(TextBufferView& view, const char* name, RegionSet regions, int32_t flags) {
        NamedRegions set;
        set.regions = regions;
        set.flags = flags;
        set.scope = buffer->regionName("markup.inserted");
        view.selection()->mutableNamedRegions()[buffer->regionName(name)] = set;
    }
};

struct StatusCase {
    const char* name;
    std::vector<Region> selection;
    int find_matches;  // -1: no "find" set
    // Zero-based index of the match that becomes the selection; a negative value keeps
    // `selection`. It is ignored when there is no "find" set.
    int selected_match;
    // The current field is zero-based here and one-based in the text: field 0 of 3 reads "Field 1
    // of 3".
    int fields, current_field;
    std::string text;
};

TEST_F(ViewStateTest, StatusTexts) {
    // The first line takes offsets 0 to 3 and each later one ten characters, so the second starts
    // at 4 and the third at 14. That puts the backwards region from 20 to 5 on two lines, with 15
    // characters.
    std::u32string text = U"\tab\n";
    for (int i = 0; i < 20; ++i) text += U"line text\n";
    setText(text);
    // The caret at offset 3 follows a tab and two letters. The tab reaches column 4, the letters
    // make it 6, and counting from one gives "Column 7".
    buffer->setTabSize(4);
    const int64_t line12 = buffer->textPoint(11, 4);
    const StatusCase cases[] = {
        {"caret after a tab and two letters", {Region(3, 3)}, -1, 0, 0, 0, "Line 1, Column 7"},
        {"caret on the twelfth line", {Region(line12, line12)}, -1, 0, 0, 0, "Line 12, Column 5"},
        {"three regions", {Region(0, 0), Region(5, 5), Region(9, 9)}, -1, 0, 0, 0, "3 selection regions"},
        {"one line", {Region(6, 10)}, -1, 0, 0, 0, "4 characters selected"},
        {"two lines, backwards", {Region(20, 5)}, -1, 0, 0, 0, "2 lines, 15 characters selected"},
        {"fourth of five matches in a snippet", {Region(0, 0)}, 5, 3, 3, 0, "4 of 5 matches - Field 1 of 3"},
        {"one match, selected", {Region(0, 0)}, 1, 0, 0, 0, "1 match"},
        {"no match", {Region(0, 0)}, 0, -1, 0, 0, "0 matches"},
        {"one field is no snippet state", {Region(3, 3)}, -1, 0, 1, 0, "Line 1, Column 7"},
    };
    for (const StatusCase& c : cases) {
        SP<TextBufferView> view = makeView();
        RegionSet selection;
        for (const Region& r : c.selection) selection.add(r);
        // Zero matches still stores an empty set, which must read "0 matches"; with no set at all
        // the text falls back to the caret or selection.
        if (c.find_matches >= 0) {
            RegionSet matches;
            for (int i = 0; i < c.find_matches; ++i) matches.add(Region(10 * i, 10 * i + 2));
            named(*view, "find", matches, 0);
            // The selection is made equal to a match, which is how the text can say which one is
            // current: index 3 of five reads "4 of 5 matches".
            if (c.selected_match >= 0) selection = RegionSet(matches[size_t(c.selected_match)]);
        }
        view->mutableSel() = selection;
        view->selection()->mutableFields().assign(size_t(c.fields), SnippetField{});
        view->selection()->setCurrentField(c.current_field);
        EXPECT_EQ(statusText(*view), c.text) << c.name;
    }
}

// Saves a view over text of `size` characters and restores the state into a view of a buffer
// whose text has `restored_size` characters once that text is "loaded".
struct RestoreCase {
    const char* name;
    int64_t size, restored_size;
    // Sets the key that brings the selection back although the sizes differ, with its offsets
    // limited to the text.
    bool force;
    std::vector<std::pair<int64_t, int64_t>> expected;
};

TEST_F(ViewStateTest, SelectionComesBackOnlyIntoTextOfTheSameSize) {
    // The saved regions are 5 to 9 and 60 to 98. Forced into 70 characters, the second is cut to
    // 60 to 70. Forced into empty text, both collapse to 0 and a single caret remains.
    const RestoreCase cases[] = {
        {"same size", 100, 100, false, {{5, 9}, {60, 98}}},
        {"one more character", 100, 101, false, {{0, 0}}},
        {"forced into shorter text", 100, 70, true, {{5, 9}, {60, 70}}},
        {"forced into empty text", 100, 0, true, {{0, 0}}},
    };
    for (const RestoreCase& c : cases) {
        // Saving uses a buffer of its own, so the fixture's buffer can hold text of another size
        // when the state is restored.
        SP<TextBuffer> saved_buffer(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
        saved_buffer->insertCharacters(0, std::u32string(size_t(c.size), U'x'), true);
        SP<TextBufferView> saved_view = saved_buffer->createView(&canvas, &services);
        RegionSet sel;
        sel.add(Region(5, 9));
        sel.add(Region(60, 98));
        saved_view->mutableSel() = sel;
        settings state;
        saveState(*saved_view, state, false);
        // Added after saveState, straight into the saved state, as restoreState reads the key from
        // there.
        if (c.force) state.set("force_read_selection", value(true));

        setText(std::u32string(size_t(c.restored_size), U'y'));
        SP<TextBufferView> view = makeView();
        restoreState(*view, state);
        // The new view still has its single starting region here; two would mean that the saved
        // offsets were applied too early.
        EXPECT_EQ(view->sel().size(), 1u) << "nothing before the text has loaded";
        buffer->notifyLoaded();
        std::vector<std::pair<int64_t, int64_t>> got;
        for (const Region& r : view->sel()) got.emplace_back(r.a, r.b);
        EXPECT_EQ(got, c.expected) << c.name;
        // setText inserts without replacing, so leftover text would spoil the size of the next
        // case.
        buffer->clear(false);
    }
}

TEST_F(ViewStateTest, SavedKeysAndPersistentSets) {
    setText(std::u32string(50, U'x'));
    SP<TextBufferView> view =
        makeView({{"word_wrap", value(true)}, {"command_mode", value(true)}, {"inverse_caret_state", value(true)}});
    view->setViewportPositions(vec2{}, vec2{12.0, 340.0});
    view->setZoom(1.5f);
    // The set with flag 0x10 is expected in the saved state and the one with 0x2 is not, which
    // makes "lint" the counterexample for the checks below.
    named(*view, "bookmarks", RegionSet(Region(3, 4)), 0x10);
    named(*view, "lint", RegionSet(Region(7, 8)), 0x2);
    view->selection()->mutableNamedRegions()[buffer->regionName("bookmarks")].icon = buffer->regionName("bookmark");

    settings session, revert;
    // The last argument separates the two kinds of state: with false the mode settings are left
    // out, with true they are kept, as inverse_caret_state shows.
    saveState(*view, session, false);
    saveState(*view, revert, true);
    EXPECT_EQ(session.get("translation.y")->as_double(), 340.0);
    EXPECT_EQ(session.get("zoom_level")->as_double(), 1.5);
    // The size stored here is what a later restore compares with the loaded text before it accepts
    // the selection.
    EXPECT_EQ(session.get("buffer_size")->as_int(), 50);
    const value::object_t& own = session.get("settings")->as_object();
    EXPECT_TRUE(own.count("word_wrap"));
    EXPECT_FALSE(own.count("command_mode")) << "modes stay out of sessions";
    EXPECT_TRUE(revert.get("settings")->as_object().count("inverse_caret_state"));
    const value::object_t& regions = session.get("regions")->as_object();
    ASSERT_EQ(regions.size(), 1u) << "only persistent sets";
    const value& bookmarks = regions.at("bookmarks");
    EXPECT_EQ(bookmarks.as_object().at("icon").as_string(), "bookmark");
    EXPECT_EQ(bookmarks.as_object().at("scope").as_string(), "markup.inserted");
    EXPECT_EQ(bookmarks.as_object().at("flags").as_int(), 0x10);

    // A second view on the same buffer has a selection and named sets of its own, so what it shows
    // after the restore came from the saved state. The size still matches at 50.
    SP<TextBufferView> restored = makeView();
    restoreState(*restored, session);
    EXPECT_EQ(restored->zoom(), 1.5f);
    EXPECT_TRUE(restored->style().layout.word_wrap) << "settings are merged at once";
    buffer->notifyLoaded();
    EXPECT_EQ(restored->viewportPosition(), (vec2{12.0, 340.0}));
    const NamedRegions* back = restored->selection()->findNamedRegions("bookmarks");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->regions[0].a, 3);
    EXPECT_EQ(back->icon.text(), substring("bookmark"));
    EXPECT_EQ(restored->selection()->findNamedRegions("lint"), nullptr);
}

TEST_F(ViewStateTest, DamagedValuesFallBackToDefaults) {
    setText(std::u32string(20, U'x'));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Zero, negative, not a number, infinite, text and integer zero: each must leave the zoom at
    // 1. The string "2" is refused too, so text is not converted to a number.
    const value zooms[] = {value(0.0), value(-2.0), value(nan), value(inf), value("2"), value(0)};
    for (const value& zoom : zooms) {
        SP<TextBufferView> view = makeView();
        settings state;
        state.set("zoom_level", zoom);
        state.set("translation.x", value(inf));
        state.set("translation.y", value("far"));
        state.set("buffer_size", value(20.7));  // truncated: matches
        // Two of the five entries survive. [2, 4.9] is truncated to 2 to 4, and [50, 60] is
        // clamped to a caret at 20. The bare number, the array with one element and the one
        // holding a string are skipped without stopping the rest.
        state.set("selection",
                  value(value::array_t{value(value::array_t{value(2), value(4.9)}), value(3),
                                       value(value::array_t{value(1)}), value(value::array_t{value("a"), value(2)}),
                                       value(value::array_t{value(50), value(60)})}));
        // A set needs an array of regions and a flags number, so "bad" and "noflags" are dropped.
        // "far" stays: 16.0 is accepted as flags, 5 to 999 is cut to 5 to 20, and the icon that is
        // no string is ignored.
        state.set("regions",
                  value(value::object_t{
                      {"bad", value(value::object_t{{"regions", value(3)}, {"flags", value(16)}})},
                      {"noflags", value(value::object_t{{"regions", value(value::array_t{})}})},
                      {"far", value(value::object_t{
                                  {"regions", value(value::array_t{value(value::array_t{value(5), value(999)})})},
                                  {"flags", value(16.0)},
                                  {"icon", value(7)}})}}));
        restoreState(*view, state);
        // Read before notifyLoaded, since zoom does not wait for the text.
        EXPECT_EQ(view->zoom(), 1.0f) << "refused zoom";
        buffer->notifyLoaded();
        EXPECT_EQ(view->viewportPosition(), (vec2{0.0, 0.0}));
        ASSERT_EQ(view->sel().size(), 2u);
        EXPECT_EQ(view->sel()[0].a, 2);
        EXPECT_EQ(view->sel()[0].b, 4);
        EXPECT_EQ(view->sel()[1].a, 20) << "clamped to the text";
        EXPECT_EQ(view->selection()->findNamedRegions("bad"), nullptr);
        EXPECT_EQ(view->selection()->findNamedRegions("noflags"), nullptr);
        const NamedRegions* far = view->selection()->findNamedRegions("far");
        ASSERT_NE(far, nullptr);
        EXPECT_EQ(far->regions[0].b, 20) << "saved offsets never reach past the text";
        EXPECT_TRUE(far->icon.null()) << "an icon that is no string";
    }
}

TEST_F(ViewStateTest, RevertKeepsEachViewsSelection) {
    setText(U"first line\nsecond line\n");
    memory_file file;
    buffer->setSource(std::make_unique<memory_source>(&file));
    SP<TextBufferView> view = makeView();
    view->mutableSel() = RegionSet(Region(12, 15));
    buffer->revert();
    auto storage = std::make_unique<TokenStorage>(make_demo_syntax());
    // The new text has 17 characters where the old had 23, so the rule of equal sizes would drop
    // the selection. 12 to 15 still fits, and so comes back unchanged.
    storage->insert(0, std::u32string(U"first line\nsecond"));
    buffer->loadFinished(std::move(storage));
    ASSERT_EQ(view->sel().size(), 1u);
    EXPECT_EQ(view->sel()[0].a, 12) << "forced in although the text is shorter";
    EXPECT_EQ(view->sel()[0].b, 15);
}

}  // namespace

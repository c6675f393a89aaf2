// Text sheets over a real package tree, resource and settings loaders and the file loaders: the
// settings chain's order, the first-line syntax switch (and a load stopped while its hook
// waits), and the sheet and buffer records of sessions.
#include "quillet_text/text_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/io/default_file_system.h"
#include "core/menu_item.h"
#include "core/thread.h"
#include "core/utf.h"
#include "px/fill.h"
#include "px/render_context.h"
#include "support/temp_dir.h"
#include "support/ui_loop.h"
#include "tests/quillet_text/app_fixture.h"
#include "ui/catalogue.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/settings_loader.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/view_state.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/text_view_services.h"

namespace {

using app_fixture::plain_view_services;

// The style read from the settings as well.
class styled_view_services : public plain_view_services {
public:
    // The settings are read into the style before the base class runs, so whatever
    // plain_view_services writes afterwards has the last word on a field that both of them set.
    void applyStyle(ViewStyle& style, settings& s, Canvas* canvas, SyntaxLoader* loader,
                    StylerManager* stylers) override {
        style.apply(s, nullptr, nullptr);
        plain_view_services::applyStyle(style, s, canvas, loader, stylers);
    }
};

// Counts the three requests the tests ask about and ignores the rest. The tests declare it after
// the sheet, so it is destroyed first; each of them therefore calls set_handler(nullptr) before
// its scope ends, or the sheet would be left with a dangling handler.
struct close_recorder : sheet::handler {
    void on_promote_requested(sheet*) override { ++promotes; }
    void on_sheet_changed(sheet*) override {}
    void on_name_changed(sheet*) override {}
    void on_modified(sheet*) override { ++modified; }
    void on_saved(sheet*) override {}
    void on_close_requested(sheet*) override { ++closes; }
    int promotes = 0, modified = 0, closes = 0;
};

// first_line_match lets this syntax be picked from a file's content as well as by its demo
// extension. The 'x' rule gives the tests a character whose scope must begin with source.demo once
// the syntax is in use.
const char* const demo_syntax = "%YAML 1.2\n---\nname: Demo\nfile_extensions: [demo]\n"
                                "first_line_match: '^#!demo'\nscope: source.demo\n"
                                "contexts:\n  main:\n    - match: 'x'\n      scope: keyword.demo\n";
// Has no first_line_match, so a file gets this syntax through its oth extension, which is what the
// kept.oth case depends on.
const char* const other_syntax = "%YAML 1.2\n---\nname: Other\nfile_extensions: [oth]\nscope: source.oth\n"
                                 "contexts:\n  main:\n    - match: 'y'\n      scope: keyword.oth\n";
// A syntax is named by its path in the package tree, not on disk. The text must match the file the
// fixture writes, since tests compare it with the "syntax" setting.
const std::string demo_path = "Packages/Demo/Demo.quillet-syntax";

// Builds a small package tree and makes sheets on it. All six files are written before
// load_packages() reads the tree, and file loading starts last, when the packages are there to
// pick a syntax from.
class TextSheetTest : public app_fixture::PackageTreeTest {
protected:
    TextSheetTest() {
        write("Packages/Demo/Demo.quillet-syntax", demo_syntax);
        write("Packages/Demo/Other.quillet-syntax", other_syntax);
        // The key "k" stands in three of these files, and each value names its own layer, so one
        // lookup tells which layer answered. "only_base" stands in this file alone, so finding it
        // shows that a chain reaches down to its lowest layer.
        write("Packages/Default/Base File.quillet-settings", R"({"k": "base", "only_base": 1})");
        write("Packages/User/Preferences.quillet-settings", R"({"k": "preferences"})");
        write("Packages/User/Demo.quillet-settings", R"({"k": "syntax"})");
        // tab_size is here as a bait: it is a buffer setting placed in the minimap's file, and the
        // minimap test expects the buffer not to take the value 2.
        write("Packages/User/Minimap.quillet-settings", R"({"draw_minimap_border": true, "tab_size": 2})");
        EXPECT_TRUE(load_packages());
        start_file_loading();
    }
    // This body runs after the test's locals are gone but before the fixture's members are
    // destroyed, so a load still pending can finish while the canvas and the view services exist.
    ~TextSheetTest() override {
        // Due work runs; the change listeners' delayed set-up is dropped with the queue.
        EXPECT_TRUE(ui.run_until([] { return file_loads_pending() == 0; }));
    }

    // Passes plain addresses, which keep nothing alive. The fixture's own members outlive a sheet
    // held in a test's local; a test that brings its own services declares them before the sheet,
    // so that they are destroyed after it.
    SP<text_sheet> make_sheet(text_view_services* services = nullptr) {
        text_sheet_services s;
        s.environment = env.get();
        s.file_system = &files;
        s.canvas = &canvas;
        s.view_services = services ? services : &view_services;
        return SP<text_sheet>(new text_sheet(s));
    }
    // Loading goes on in the background and ends through the UI queue, so the loop is run until
    // the sheet reports that it is done. If that takes too long the expectation fails, but the
    // sheet is returned all the same.
    SP<text_sheet> open(const std::string& name) {
        SP<text_sheet> s = make_sheet();
        s->load_file(dir / name, 0);
        EXPECT_TRUE(ui.run_until([&] { return !s->is_loading(); }));
        return s;
    }
    // Gives an empty string when the setting is missing or is no string, so a comparison with a
    // path fails cleanly instead of reading a null value.
    static std::string syntax_of(text_sheet& s) {
        const value* v = s.view()->viewSettings()->get("syntax");
        return v && v->is_string() ? v->as_string().str() : std::string();
    }

    // A reference to the owning pointer rather than a raw pointer taken from it: it is bound
    // before the constructor's body runs, and so also sees a loader that is put there later.
    std::unique_ptr<settings_loader>& settings_chain = chain;
    MockCanvas canvas;
    plain_view_services view_services;
};

// Six holders give "k" a value naming themselves. Reading the view, erasing the holder that
// answered and reading again walks through the whole precedence from top to bottom.
TEST_F(TextSheetTest, SettingsChainPrecedence) {
    SP<settings> distraction_free(new settings), project(new settings);
    distraction_free->set("k", value("distraction-free"));
    project->set("k", value("project"));
    settings view;
    build_settings_chain(view, demo_path, settings_chain.get(), distraction_free.get(), project.get());
    // Set after the chain is built, so the view's own value lies over every layer the chain
    // brought in.
    view.set("k", value("own"));
    // Building the chain also stores the syntax path in the view; nothing else in this test sets
    // it.
    EXPECT_EQ(view.get("syntax")->as_string(), demo_path);
    // Taking each holder away in turn uncovers the next one down.
    const std::vector<std::string> order = {"own", "project", "syntax", "distraction-free", "preferences", "base"};
    // The file layers are erased through load_settings(), which works because the loader hands out
    // the same shared object that the chain looks into. The entries must stay in the order of the
    // names above, as entry i removes the holder of order[i].
    auto remove = std::vector<std::function<void()>>{
        [&] { view.erase("k"); },
        [&] { project->erase("k"); },
        [&] { settings_chain->load_settings("Demo.quillet-settings")->erase("k"); },
        [&] { distraction_free->erase("k"); },
        [&] { settings_chain->load_settings("Preferences.quillet-settings")->erase("k"); },
    };
    // With i = 0 the view answers "own" and then loses it, so i = 1 must read "project". There are
    // six names but five removals: "base" is the last holder and has nothing under it to uncover,
    // hence the bound on remove.
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(view.get("k")) << order[i];
        EXPECT_EQ(view.get("k")->as_string(), order[i]);
        if (i < remove.size()) remove[i]();
    }
    // A sheet's view gets the same chain with its window's layers.
    SP<text_sheet> s = make_sheet();
    // The layers are handed over before new_file(), so they are known when the view's settings are
    // put together for the syntax.
    s->set_context(nullptr, distraction_free, project, nullptr);
    s->new_file(demo_path);
    EXPECT_EQ(s->view()->viewSettings()->get("only_base")->as_int(), 1);
    // The loop above erased this key. Setting it again after the view exists shows that the view
    // looks into the shared project object and holds no copy made when it was built.
    project->set("k", value("project"));
    EXPECT_EQ(s->view()->viewSettings()->get("k")->as_string(), "project");
}

// Both files carry the same marker line, but "script" has no extension to go by while "kept.oth"
// has one, so the different results come from the extension.
TEST_F(TextSheetTest, FirstLineChoosesTheSyntaxOfAPlainTextFile) {
    // The marker stands on the second line, behind an empty one, so detection has to pass over
    // leading empty lines to find it.
    write("script", "\n#!demo run\nx\n");
    write("kept.oth", "#!demo run\ny\n");
    SP<text_sheet> plain = open("script");
    EXPECT_EQ(syntax_of(*plain), demo_path);
    // The text has 14 characters, so size() - 2 is index 12, the 'x' before the last line break. A
    // scope that starts with source.demo there shows that the text was parsed again, not just that
    // the setting changed.
    EXPECT_EQ(plain->buffer()->scopeNameAt(plain->buffer()->size() - 2).str().find("source.demo"), 0u);
    // The extension chose already: the first line is not asked.
    SP<text_sheet> kept = open("kept.oth");
    EXPECT_EQ(syntax_of(*kept), "Packages/Demo/Other.quillet-syntax");
    // A revert keeps the chosen syntax and runs no second detection.
    plain->buffer()->revert();
    // A revert reads the file again in the background, so the syntax is compared after that second
    // load has ended.
    EXPECT_TRUE(ui.run_until([&] { return !plain->is_loading(); }));
    EXPECT_EQ(syntax_of(*plain), demo_path);
}

// The reading thread blocks in the hook until a task on the UI queue answers it. Dropping the
// sheet has to release that thread by itself, as the queue stands still for that whole part of the
// test.
TEST_F(TextSheetTest, LoadStoppedWhileItsHookWaits) {
    write("script", "#!demo\nx\n");
    SP<text_sheet> s = make_sheet();
    s->load_file(dir / "script", 0);
    // A reference of the test's own, so the hook can still be asked after the sheet has gone.
    SP<async_assign_syntax> hook(s->first_line_hook());
    // The UI queue is not run, so the reading thread waits for its task.
    for (int i = 0; i < 20000 && !hook->waiting(); ++i) sleep_ms(1);
    ASSERT_TRUE(hook->waiting());
    s = nullptr;  // the sheet goes; its load is stopped
    // No UI task has run yet, so if waiting() turns false here, stopping the load did it and not
    // an answer to the hook.
    for (int i = 0; i < 20000 && hook->waiting(); ++i) sleep_ms(1);
    EXPECT_FALSE(hook->waiting());
    // The posted task finds the hook done and changes nothing.
    EXPECT_TRUE(ui.run_until([] { return file_loads_pending() == 0; }));
}

// Two separate edits are made: each one reports a modification, but the request to promote the
// sheet comes once.
TEST_F(TextSheetTest, FirstModificationAsksForPromotionOnce) {
    SP<text_sheet> s = make_sheet();
    close_recorder h;
    s->set_handler(&h);
    s->new_file(plain_text_syntax_path);
    EXPECT_FALSE(s->needs_save());  // untitled and empty
    s->buffer()->beginEdit("test");
    s->buffer()->insertCharacters(0, U"a");
    s->buffer()->endEdit();
    s->buffer()->beginEdit("test");
    s->buffer()->insertCharacters(0, U"b");
    s->buffer()->endEdit();
    EXPECT_EQ(h.promotes, 1);
    EXPECT_EQ(h.modified, 2);
    EXPECT_TRUE(s->needs_save());
    s->set_handler(nullptr);
}

// The window focuses a shown sheet's root control; keys must then reach its text before any click.
TEST_F(TextSheetTest, TheFocusChainOfItsRootControlEndsAtItsText) {
    SP<text_sheet> s = make_sheet();
    s->new_file(plain_text_syntax_path);
    // Each control names the child that takes the focus within it. Following these links from the
    // root stops at the control that has none, and that one receives the keys.
    control* c = s->root_control();
    ASSERT_NE(c, nullptr);
    while (c->focused_child) c = c->focused_child;
    EXPECT_EQ(c, s->text_control());
}

TEST_F(TextSheetTest, SessionRecordsOfSheetsAndBuffers) {
    write("a.txt", "alpha\n");
    SP<text_sheet> a = open("a.txt");
    SP<sheet> twin = a->clone();
    SP<text_sheet> untitled = make_sheet();
    untitled->new_file(plain_text_syntax_path);
    untitled->buffer()->beginEdit("test");
    untitled->buffer()->insertCharacters(0, U"draft");
    untitled->buffer()->endEdit();

    // All the sheets of a session append to this one array, and a sheet's "buffer" value is an
    // index into it.
    value buffers(value::array_t{});
    // Remembers which buffers already have a number. The same map goes to every call, which is how
    // the twin finds number 0 instead of adding a second record.
    sheet::buffer_numbers numbers;
    value r1, r2, r3, r4;
    // Two sheets of one buffer: one buffer record, both sheets name it; paths below the base
    // folder are relative.
    ASSERT_TRUE(a->write_session(r1, dir.path(), buffers, true, numbers));
    ASSERT_TRUE(twin->write_session(r2, dir.path(), buffers, true, numbers));
    ASSERT_EQ(buffers.as_array().size(), 1u);
    EXPECT_EQ(r1.as_object().at("buffer").as_int(), 0);
    EXPECT_EQ(r2.as_object().at("buffer").as_int(), 0);
    EXPECT_EQ(r1.as_object().at("file").as_string(), "a.txt");
    EXPECT_EQ(r1.as_object().at("type").as_string(), "text");
    EXPECT_FALSE(buffers.as_array()[0].as_object().contains("contents"));  // clean
    // An untitled sheet writes nothing unless contents are stored.
    EXPECT_FALSE(untitled->write_session(r3, dir.path(), buffers, false, numbers));
    ASSERT_TRUE(untitled->write_session(r4, dir.path(), buffers, true, numbers));
    ASSERT_EQ(buffers.as_array().size(), 2u);
    // Refers into the array, so nothing may be added to buffers while draft is in use.
    const value& draft = buffers.as_array()[1];
    EXPECT_EQ(draft.as_object().at("contents").as_string(), "draft");
    EXPECT_FALSE(draft.as_object().contains("file"));

    // Read back: the unsaved text comes back dirty and without a file.
    std::vector<SP<TextBuffer>> numbered = {env->createBuffer(), env->createBuffer()};
    SP<text_sheet> restored = make_sheet();
    // The sheet is tied to its buffer first and the buffer is filled afterwards, so the sheet is
    // already attached when the restored text arrives.
    restored->read_session(r4, numbered);
    read_buffer_record(*numbered[1], draft, dir.path());
    ASSERT_TRUE(ui.run_until([&] { return !restored->is_loading(); }));
    EXPECT_EQ(utf32_to_utf8(usubstring(restored->buffer()->allText())), "draft");
    EXPECT_TRUE(restored->is_dirty());
    EXPECT_EQ(restored->file_path(), "");
}

TEST_F(TextSheetTest, ACleanRestoredSheetWhoseFileIsGoneAsksToClose) {
    write("gone.txt", "text\n");
    value buffers(value::array_t{});
    sheet::buffer_numbers numbers;
    value record;
    {
        // The inner scope lets go of this sheet and its reference to the buffer before the file is
        // deleted, so the sheet restored below starts from the record alone.
        SP<text_sheet> s = open("gone.txt");
        // The same empty base folder is given here and to read_buffer_record() below, so the path
        // in the record is read the way it was written.
        ASSERT_TRUE(s->write_session(record, std::string(), buffers, true, numbers));
    }
    std::filesystem::remove(dir / "gone.txt");
    std::vector<SP<TextBuffer>> numbered = {env->createBuffer()};
    SP<text_sheet> s = make_sheet();
    close_recorder h;
    // Set before the record is read, so that a close request raised while the UI queue runs is not
    // missed.
    s->set_handler(&h);
    s->read_session(record, numbered);
    read_buffer_record(*numbered[0], buffers.as_array()[0], std::string());
    EXPECT_TRUE(ui.run_until([&] { return h.closes == 1; }));
    s->set_handler(nullptr);
}

TEST_F(TextSheetTest, DirtyBufferOverTheLimitIsReportedAndKeepsItsFile) {
    // The file on disk is empty, so all the text inserted below is unsaved.
    write("big.txt", "");
    SP<text_sheet> s = open("big.txt");
    s->buffer()->beginEdit("test");
    // One character over the limit. A 'z' takes one byte in UTF-8, so the text is too long by
    // exactly one whether characters or bytes are counted.
    s->buffer()->insertCharacters(0, std::u32string(session_contents_limit + 1, U'z'), true);
    s->buffer()->endEdit();
    value buffers(value::array_t{});
    sheet::buffer_numbers numbers;
    value record;
    bool skipped = false;
    // The call still succeeds, because the record can name the file. Leaving out the unsaved text
    // is told through the last argument, so a caller can learn of it without treating the record
    // as failed.
    ASSERT_TRUE(s->write_session(record, dir.path(), buffers, true, numbers, &skipped));
    EXPECT_TRUE(skipped);
    const value::object_t& rec = buffers.as_array()[0].as_object();
    EXPECT_EQ(rec.at("file").as_string(), "big.txt");
    EXPECT_FALSE(rec.contains("contents"));
}

// Records the rectangles filled into it and counts the lines drawn.
class fill_recorder : public px_render_context {
public:
    void fill_rect(const rect& r, const px_fill& f) override { fills.push_back({r, f.colour}); }
    void draw_text(const px_font*, vec2, uint32_t, std::string_view) override {}
    void draw_line(vec2, vec2, uint32_t) override { ++lines; }
    // Translations are dropped, so a recorded rectangle keeps the coordinates it was drawn with.
    // The expected values hold for a control that paints from its own origin.
    void translate(double, double) override {}
    void intersect_clip(const rect&) override {}
    void save() override {}
    void restore() override {}
    // Offers no direct access to pixels, so what the recorder sees is limited to the drawing calls
    // above.
    bool lock_pixels(px_pixel_record&) override { return false; }
    vec2 translation() const override { return {}; }
    // Larger than the frames painted in these tests, 40 by 100 and 300 by 200, so nothing is left
    // out for lying outside the clip.
    rect clip_rect() const override { return {0, 0, 1000, 1000}; }
    double scale() const override { return 1; }
    std::vector<std::pair<rect, uint32_t>> fills;
    int lines = 0;
};

// The minimap's view stacks the User package's Minimap.quillet-settings over the text view's
// settings: its "draw_minimap_border" shows the border, beats Preferences, and stays out of the
// text view; buffer keys there leave the buffer alone.
TEST_F(TextSheetTest, TheMinimapTakesItsOwnSettingsOverTheViewsSettings) {
    // Declared before the sheet that is given its address, so it is destroyed after it.
    styled_view_services styled;
    SP<text_sheet> s = make_sheet(&styled);
    s->new_file(demo_path);
    auto* container = dynamic_cast<text_sheet_container_control*>(s->root_control());
    ASSERT_NE(container, nullptr);
    vantrel_minimap_control* map = container->minimap();
    ASSERT_NE(map, nullptr);
    // Uses a new recorder for each paint, so the counts do not add up. A box drawn with one line
    // per side gives 4, and no border gives 0.
    auto border_lines = [&] {
        fill_recorder r;
        map->paint(&r, {0, 0, 40, 100});
        return r.lines;
    };
    EXPECT_TRUE(map->mini_view()->style().draw_minimap_border);
    EXPECT_EQ(border_lines(), 4) << "the box's outline";
    EXPECT_FALSE(s->view()->style().draw_minimap_border) << "the text view keeps Preferences' value";
    EXPECT_NE(s->buffer()->tabSize(), 2) << "the minimap's settings are not the buffer's";

    SP<settings> preferences = settings_chain->load_settings("Preferences.quillet-settings");
    preferences->set("draw_minimap_border", value(false));
    // set() is followed by an explicit notification, and the checks come without running the UI
    // loop, so the views must have the new style by the time this returns.
    preferences->notify_observers();
    EXPECT_TRUE(map->mini_view()->style().draw_minimap_border) << "the minimap's value wins over Preferences";
    EXPECT_EQ(border_lines(), 4);

    // The minimap still follows the view's own settings where its file is silent.
    s->view()->viewSettings()->set("line_padding_top", value(3));
    s->view()->viewSettings()->notify_observers();
    EXPECT_EQ(map->mini_view()->style().layout.line_padding_top, 3.0f);

    // A change of the minimap's file reaches it.
    SP<settings> minimap = settings_chain->load_settings("Minimap.quillet-settings");
    // With the key gone from the top layer the lookup falls through to Preferences, which has held
    // false since the step above.
    minimap->erase("draw_minimap_border");
    minimap->notify_observers();
    EXPECT_FALSE(map->mini_view()->style().draw_minimap_border);
    EXPECT_EQ(border_lines(), 0);
}

// goto_position() comes before there is text to go to and before there is a height to scroll in.
// The caret must be right once the load ends, while the scrolling waits for the first layout.
TEST_F(TextSheetTest, APositionGivenBeforeTheViewHasASizeIsShownOnceItHasOne) {
    std::string text;
    for (int i = 1; i <= 1000; ++i) text += "line " + std::to_string(i) + "\n";
    write("long.txt", text);
    SP<text_sheet> s = make_sheet();
    int heard = 0;
    s->load_file(dir / "long.txt", 0);
    // The address of the counter is also the key under which the listener is removed at the end.
    // The counter is destroyed before the sheet, so the listener must not stay registered.
    s->view()->buffer()->addUndoListener(&heard, [&heard] { ++heard; });
    s->goto_position(299, 3);  // while loading, before any layout: as a file opened at FILE:300:4
    ASSERT_TRUE(ui.run_until([&] { return !s->is_loading(); }));
    EXPECT_EQ(statusText(*s->view()), "Line 300, Column 4");
    EXPECT_GE(heard, 1) << "the status bar and the carets hear of the new caret";
    EXPECT_EQ(s->view()->viewportPosition(), (vec2{0, 0}));

    auto* container = dynamic_cast<text_sheet_container_control*>(s->root_control());
    ASSERT_NE(container, nullptr);
    // The frame gives the container its size, and the layout pass hands the size on to the text
    // view, which can then scroll to the caret.
    control::set_frame(container, {0, 0, 300, 200});
    control::layout_if_needed(container);
    TextBufferView* view = s->view();
    // Both values are in layout coordinates, so the caret is in sight when its y lies between the
    // viewport's top and the top plus the viewport's height.
    const double caret_y = view->textToLayout(view->sel()[0].b).y;
    const vec2 at = view->viewportPosition();
    EXPECT_EQ(at.x, 0.0) << "no sideways scroll";
    EXPECT_GT(caret_y, at.y);
    EXPECT_LT(caret_y, at.y + view->viewport_size.y);
    s->view()->buffer()->removeListener(&heard);
}

TEST_F(TextSheetTest, ContainerPaintsTheTextBackgroundUnderTheScrollBarsPlace) {
    SP<text_sheet> s = make_sheet();
    s->new_file("");
    auto* container = dynamic_cast<text_sheet_container_control*>(s->root_control());
    ASSERT_NE(container, nullptr);
    control::set_frame(container, {0, 0, 300, 200});
    color background;
    // Fills in the colour through its argument and returns whether there is one, so the comparison
    // below would mean nothing if it returned false.
    ASSERT_TRUE(container->text_control()->bar_tint(background));
    fill_recorder r;
    container->paint(&r, {0, 0, 300, 200});
    // The bars paint no track, so the strip beside the text would otherwise show whatever was there.
    ASSERT_EQ(r.fills.size(), 1u);
    // A single fill over the whole frame, not just the width of the text, is what covers the strip
    // where the scroll bars lie.
    EXPECT_EQ(r.fills[0].first, (rect{0, 0, 300, 200}));
    EXPECT_EQ(r.fills[0].second, background.rgba);
}

}  // namespace

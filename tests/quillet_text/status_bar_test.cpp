// The status bar over real text sheets (a package tree, resource and settings loaders): the
// status text and its message timeout under a set clock, progress, the elements following the
// active view and their buttons, and the switcher and element menus built as values.
#include "quillet_text/status_bar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/clock.h"
#include "core/io/default_file_system.h"
#include "core/io/url_registry.h"
#include "core/menu_item.h"
#include "core/usubstring.h"
#include "px/headless/headless.h"
#include "px/render_context.h"
#include "px/texture.h"
#include "quillet_text/image_sheet.h"
#include "quillet_text/text_sheet.h"
#include "support/png_file.h"
#include "support/temp_dir.h"
#include "support/test_data.h"
#include "support/ui_loop.h"
#include "tests/quillet_text/app_fixture.h"
#include "ui/catalogue.h"
#include "ui/menu_loader.h"
#include "ui/name_order.h"
#include "ui/resource_loader.h"
#include "ui/resource_protocol.h"
#include "ui/settings_loader.h"
#include "ui/theme_loader.h"
#include "vantrel/text/encodings.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/spell_checker.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_selection.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/token_storage.h"
#include "vantrel/text/view_state.h"
#include "vantrel/ui/file_buffer_source.h"
#include "vantrel/ui/notification_manager.h"
#include "vantrel/ui/text_environment.h"
#include "vantrel/ui/text_view_services.h"
#include "window_test_sheet.h"

namespace {

using app_fixture::plain_view_services;

// Marks the listed words as misspelled.
class word_list_checker : public SpellChecker {
public:
    explicit word_list_checker(std::set<std::u32string> wrong) : wrong_(std::move(wrong)) {}
    // Bit i of the result stands for the i-th word of the text. With "teh" listed, "teh teh cat
    // sat" gives binary 0011. Each round goes on from the end of the word just found, and an empty
    // word means that the text has run out.
    uint16_t misspelledMask(usubstring text) const override {
        uint16_t mask = 0;
        usubstring rest = text;
        // The mask has 16 bits, so one call looks at 16 words at the most.
        for (int i = 0; i < 16; ++i) {
            const usubstring word = next_spell_word(rest);
            if (word.empty()) break;
            if (wrong_.count(word.str())) mask |= uint16_t(1u << i);
            rest = usubstring(word.end(), text.end());
        }
        return mask;
    }
    // Left empty: the tests count misspelled words and ask for no replacements.
    void suggestions(usubstring, std::vector<std::u32string>&) const override {}

private:
    std::set<std::u32string> wrong_;
};

// A window with the panels the test lists.
struct fake_window : status_bar_host {
    // Hands out a plain pointer; root keeps the control alive as long as the window.
    control* window_control() override { return root.get(); }
    std::vector<std::string> panel_names() override { return names; }
    bool panel_unlisted(const std::string& name) override { return unlisted.count(name) != 0; }
    bool panel_empty(const std::string& name) override { return empty.count(name) != 0; }
    bool panel_shown() override { return shown; }

    SP<control> root{new control};
    std::vector<std::string> names;
    std::set<std::string> unlisted, empty;
    bool shown = false;
};

// A task whose progress is whatever the test last put in p, as a fraction from 0 to 1.
struct fixed_task : task_progress {
    double progress() override { return p; }
    std::string name() override { return "Indexing"; }
    double p = 0.0;
};

// The smallest syntax the tests need: its name is the text expected on the syntax button, and its
// extension is that of the files the load tests write.
const char* const demo_syntax = "%YAML 1.2\n---\nname: Demo Lang\nfile_extensions: [demo]\nscope: source.demo\n"
                                "contexts:\n  main:\n    - match: 'x'\n      scope: keyword.demo\n";
const std::string demo_path = "Packages/Demo/Demo.quillet-syntax";

// Holds what a status bar needs: a package tree, menus, settings, tasks, a fake window and a clock
// the test can set. The bar itself is not made here. Each test calls make_bar when its clock and
// tasks are ready.
class StatusBarTest : public app_fixture::PackageTreeTest {
protected:
    // The package files have to be on disk before load_packages reads the tree. The checks are
    // EXPECT because gtest's fatal assertions cannot be used in a constructor.
    StatusBarTest() {
        write("Packages/Demo/Demo.quillet-syntax", demo_syntax);
        write("Packages/Default/Line Endings.quillet-menu",
              R"([{"caption": "Unix", "command": "set_line_ending", "args": {"type": "Unix"}},
                  {"caption": "CR", "command": "set_line_ending", "args": {"type": "CR"}}])");
        // One top-level item with children, unlike the line ending menu above, which has two items
        // at the top. "$file_types" marks the place of the generated menu of that name.
        write("Packages/Default/Syntax.quillet-menu",
              R"([{"caption": "Syntax", "children": [{"command": "$file_types"}, {"caption": "-"},
                  {"caption": "Plain", "command": "set_file_type"}]}])");
        EXPECT_TRUE(load_packages());
        start_file_loading();
    }
    // The bar goes first, while the window, settings and loaders it was given still exist. Pending
    // file loads are then run to their end before the members are destroyed, and the set clock is
    // taken off so that it does not reach the next test.
    ~StatusBarTest() override {
        bar = nullptr;
        EXPECT_TRUE(ui.run_until([] { return file_loads_pending() == 0; }));
        clear_test_time();
    }

    // The sheet gets the demo syntax. Text goes in as an ordinary edit, which leaves the caret
    // behind it: after "abc" the status reads column 4.
    SP<text_sheet> new_sheet(const std::u32string& text = U"") {
        text_sheet_services s;
        s.environment = env.get();
        s.file_system = &files;
        s.canvas = &canvas;
        s.view_services = &view_services;
        SP<text_sheet> sheet(new text_sheet(s));
        sheet->new_file(demo_path);
        if (!text.empty()) {
            sheet->buffer()->beginEdit("test");
            sheet->buffer()->insertCharacters(0, text);
            sheet->buffer()->endEdit();
        }
        return sheet;
    }
    void make_bar() {
        status_bar_services s;
        s.resources = loader.get();
        s.menus = &generated;
        s.window_settings = window_settings;
        s.tasks = tasks;
        s.syntaxes = env->syntaxManager();
        // Stands in for opening a popup: the top-level items are copied as strings and kept in
        // shown_menus. The callback owns the arena, and deletes it after the copy because the item
        // texts may live in it.
        s.show_menu = [this](px_window*, vec2, const px_menu_item& root, arena* texts) {
            shown_menus.push_back(captions(root));
            delete texts;
        };
        bar = SP<status_bar>(new status_bar(&window, s));
    }
    // Moves the frozen clock on and runs what fell due.
    void advance(int64_t ms) {
        // The clock counts microseconds, while callers pass milliseconds.
        clock_us += ms * 1000;
        set_test_time_us(clock_us);
        // Runs the due items at once, so four seconds of clock time cost no real waiting.
        run_due_items(*ui.queue());
    }
    // Flattens one menu level to strings for comparison: "caption = command", or the bare caption
    // where the command is empty, as with the separator "-". Children of the items are not
    // visited.
    static std::vector<std::string> captions(const px_menu_item& root) {
        std::vector<std::string> out;
        for (const px_menu_item& m : root.children)
            out.push_back(std::string(m.caption) + (*m.command ? std::string(" = ") + m.command : std::string()));
        return out;
    }
    // The texts of the buttons in the grid, in element order.
    std::vector<std::string> shown_buttons() const {
        std::vector<std::string> out;
        // Hidden buttons are skipped, so a position in this list is not an element index. The
        // tests use element indexes where they ask for one button: 0 spelling, 1 encoding, 2 line
        // ending, 3 indentation, 4 syntax.
        for (size_t i = 0; i < bar->element_count(); ++i)
            if (bar->element_button_shown(i)) out.push_back(bar->element_button_text(i));
        return out;
    }

    // The bar gets the address of this loader and of window, so both are declared before bar and
    // outlive it.
    menu_loader generated;
    MockCanvas canvas;
    plain_view_services view_services;
    fake_window window;
    SP<settings> window_settings{new settings};
    SP<task_progress_list> tasks{new task_progress_list};
    std::vector<std::vector<std::string>> shown_menus;
    // Starts at the real time, in microseconds. It takes effect when a test passes it to
    // set_test_time_us; until then the real clock runs.
    int64_t clock_us = now_ms() * 1000;
    SP<status_bar> bar;
};

TEST_F(StatusBarTest, MessagesStayFourSecondsAfterTheLastOne) {
    // The clock is frozen before the bar exists, so the times below are exact: "first" is set at 0
    // ms and "second" at 3000 ms.
    set_test_time_us(clock_us);
    make_bar();
    bar->set_status_message("first");
    EXPECT_EQ(bar->status_text(), "first");
    advance(3000);
    bar->set_status_message("second");
    // Now at 4000 ms, when the clear of "first" falls due.
    advance(1000);  // the first message's clear finds a newer message
    EXPECT_EQ(bar->status_text(), "second");
    // Now at 6999 ms, one short of the 7000 ms at which "second" has had its four seconds.
    advance(2999);
    EXPECT_EQ(bar->status_text(), "second");
    advance(1);
    EXPECT_EQ(bar->status_text(), "");
    // An empty message clears at once.
    bar->set_status_message("third");
    bar->set_status_message("");
    EXPECT_EQ(bar->status_text(), "");
    // A clear that falls due after the bar went does nothing.
    bar->set_status_message("late");
    // The clear of "late" is still queued when the bar is destroyed. The advance below runs it,
    // and it must not touch the bar.
    bar = nullptr;
    advance(4000);
}

TEST_F(StatusBarTest, StatusTextOfTheActiveView) {
    make_bar();
    SP<text_sheet> s = new_sheet(U"abc");
    // Set in the opposite order to the one expected below: the status values are shown sorted by
    // key, not by time of setting.
    s->view()->setStatus("b_key", "second");
    s->view()->setStatus("a_key", "first");
    bar->set_sheet(s.get());
    // Columns count from 1, so the caret behind three characters is at column 4.
    EXPECT_EQ(bar->status_text(), "first, second, Line 1, Column 4");
    // The message is appended after a semicolon. Nothing runs the queue in this test, so its timed
    // clear cannot interfere with the later checks.
    bar->set_status_message("Saved");
    EXPECT_EQ(bar->status_text(), "first, second, Line 1, Column 4; Saved");
    // Each closed edit and each undo step rebuilds the text.
    s->view()->setStatus("a_key", "");
    s->view()->setStatus("b_key", "");
    s->buffer()->beginEdit("test");
    s->buffer()->insertCharacters(3, U"\nd");
    s->buffer()->endEdit();
    EXPECT_EQ(bar->status_text(), "Line 2, Column 2; Saved");
    s->buffer()->undo();
    EXPECT_EQ(bar->status_text(), "Line 1, Column 4; Saved");
    // Without a sheet only the message is left; a sheet that went no longer calls the bar.
    bar->set_sheet(nullptr);
    EXPECT_EQ(bar->status_text(), "Saved");
    // The redo changes the buffer again, which would bring back a line and column if the bar were
    // still listening.
    s->buffer()->redo();
    EXPECT_EQ(bar->status_text(), "Saved");
}

TEST_F(StatusBarTest, ImageSheetShowsItsSizesAndNoElements) {
    set_test_time_us(clock_us);  // the message below stays while the clock stands
    px_headless_install();
    const std::string png = support::png_of(64, 48, [](int32_t, int32_t) { return 0xFF336699u; });
    write("shots/a.png", png);
    make_bar();
    {
        // The inner block destroys both image sheets before the headless backend is uninstalled
        // below.
        SP<image_sheet> image(new image_sheet(image_sheet_services{&files, nullptr, {}, {}}, 0xFF000000u, 0xFFFFFFFFu,
                                              dir / "shots/a.png"));
        bar->set_sheet(image.get());
        EXPECT_EQ(bar->status_text(), "");  // still loading
        ASSERT_TRUE(ui.run_until([&] { return !image->is_loading(); }));
        // The byte count is the size of the encoded file on disk, not of the decoded 64 by 48
        // pixels.
        EXPECT_EQ(bar->status_text(), "64x48 pixels, " + std::to_string(png.size()) + " bytes");
        bar->set_status_message("note");
        EXPECT_EQ(bar->status_text(), "64x48 pixels, " + std::to_string(png.size()) + " bytes; note");
        EXPECT_EQ(shown_buttons(), std::vector<std::string>{});
        for (size_t i = 0; i < bar->element_count(); ++i) EXPECT_EQ(bar->element(i)->text(), "") << i;
        bar->set_sheet(nullptr);
        // Leaving the sheet also takes the bar's callback off it, so a later load cannot call into
        // a bar that has moved on.
        EXPECT_FALSE(image->on_loaded);

        // A file that does not decode has no sizes to show.
        write("shots/b.png", "not a picture");
        SP<image_sheet> broken(new image_sheet(image_sheet_services{&files, nullptr, {}, {}}, 0xFF000000u, 0xFFFFFFFFu,
                                               dir / "shots/b.png"));
        bar->set_sheet(broken.get());
        ASSERT_TRUE(ui.run_until([&] { return !broken->is_loading(); }));
        // The load has ended but gave no sizes, so what is left is the earlier message, without a
        // separator in front.
        EXPECT_EQ(bar->status_text(), "note");
        bar->set_sheet(nullptr);
    }
    px_headless_uninstall();
}

TEST_F(StatusBarTest, ProgressNeedsAnEstimatedTwoSeconds) {
    set_test_time_us(clock_us);
    fixed_task task;
    // The list is filled before the bar is made, to show that a bar finds tasks that are already
    // running.
    tasks->add(&task);
    make_bar();  // tasks already run: the animation starts
    ASSERT_NE(control::find_animation(bar.get(), "update_progress"), nullptr);
    struct row {
        double progress;
        int64_t at_ms;
        const char* label;
    };
    // The estimate is elapsed time divided by progress: 0.2 s / 0.5 = 0.4 s is too short to show,
    // 0.3 s / 0.1 = 3 s is long enough. The order of the rows matters, as the third relies on the
    // label shown by the second. 0.999 is cut to 99% rather than rounded up; a finished task and
    // one that has barely begun show nothing.
    const row rows[] = {
        {0.5, 200, ""},      // an estimated 0.4 s in all
        {0.1, 300, "10%"},   // an estimated 3 s
        {0.05, 300, " 5%"},  // shown already: no estimate needed, padded to two digits
        {0.999, 300, "99%"}, {1.0, 300, ""}, {0.0005, 5000, ""},
    };
    for (const row& r : rows) {
        task.p = r.progress;
        // Each time counts from the start of the test, not from the row before, as clock_us itself
        // stays put.
        set_test_time_us(clock_us + r.at_ms * 1000);
        bar->update_progress();
        EXPECT_EQ(bar->progress_label()->text(), r.label) << r.progress << " at " << r.at_ms;
    }
    EXPECT_EQ(bar->progress_label()->tooltip_text(), "Indexing");
    EXPECT_GE(bar->progress_label()->size_hints().min.x, status_bar::progress_min_width);
    // The animation ends with the last task; the next task starts a new one.
    EXPECT_TRUE(control::step_animations(bar.get(), 0));
    // A step returns true while the animation goes on. With the list empty, the next step returns
    // false and clears the tooltip.
    tasks->remove(&task);
    EXPECT_FALSE(control::step_animations(bar.get(), 0));
    EXPECT_EQ(bar->progress_label()->tooltip_text(), "");
    tasks->add(&task);
    EXPECT_NE(control::find_animation(bar.get(), "update_progress"), nullptr);
    // The task is a local that the list knows by address, so it is taken out before it goes.
    tasks->remove(&task);
}

// On the shipped theme the percentage of a running task is drawn where the eye finds it: light
// text inside its cell, on the bar's dark frame.
TEST_F(StatusBarTest, ProgressShowsOnTheShippedTheme) {
    std::filesystem::copy(
        std::filesystem::path(support::test_data_dir()) / ".." / ".." / "packages" / "Theme - Default",
        std::filesystem::path(dir / "Packages") / "Theme - Default", std::filesystem::copy_options::recursive);
    // The fixture has already loaded the packages once. The theme copied in since then is seen
    // after a fresh load.
    unload_packages();
    ASSERT_TRUE(load_packages());
    // Lets resource addresses be opened through this fixture's loader. The registry is cleared at
    // the end of the test because the loader does not outlive it.
    url_registry::register_protocol(new resource_protocol(loader.get()));
    SP<theme> t(new theme);
    int32_t loaded = 0;
    // The callback counts into loaded through its pointer argument, so the test waits until the
    // count is 1 before it uses the theme.
    t->load(
        "Default.quillet-theme", loader.get(), nullptr, [](void* d, theme*) { ++*static_cast<int32_t*>(d); }, &loaded);
    ASSERT_TRUE(ui.run_until([&] { return loaded == 1; }));

    set_test_time_us(clock_us);
    fixed_task task;
    tasks->add(&task);
    make_bar();
    control::set_theme(bar.get(), t);
    task.p = 0.42;
    // One second at 0.42 gives an estimate of about 2.4 s, just enough for the label to appear.
    set_test_time_us(clock_us + 1000 * 1000);
    bar->update_progress();
    ASSERT_EQ(bar->progress_label()->text(), "42%");
    // The height is the bar's own preference, read after the theme is set because the theme can
    // change it.
    const double width = 800, height = bar->size_hints().preferred.y;
    control::set_frame(bar.get(), {0, 0, width, height});
    control::layout_if_needed(bar.get());

    // A frame is relative to its parent, so the offsets of the parents are added up to reach the
    // bar's coordinates: left 5 inside a parent at left 100 becomes 105. The walk stops at the
    // bar, whose own frame starts at 0, 0.
    rect cell = bar->progress_label()->frame;
    for (control* p = bar->progress_label()->parent; p && p != bar.get(); p = p->parent)
        cell = {cell.left + p->frame.left, cell.top + p->frame.top, cell.right + p->frame.left,
                cell.bottom + p->frame.top};
    ASSERT_GT(cell.width(), 0.0);
    // This and the check of the bottom edge keep the pixel loop from running past the right and
    // lower edges of the texture.
    ASSERT_LE(cell.right, width);
    ASSERT_LE(cell.bottom, height);

    const int32_t texture = px_texture_create(int32_t(width), int32_t(height), true);
    const rect all{0, 0, width, height};
    // At scale 1.0 one layout unit is one texture pixel, so the cell can be used directly as pixel
    // coordinates.
    px_render_context* context = texture_render_context_new(texture, 1.0);
    ASSERT_NE(context, nullptr);
    context->fill_rect(all, px_fill(color::from_rgba(255, 0, 255, 255)));  // shows where nothing paints
    control::paint_tree(context, bar.get(), all, {0, 0}, &all, 1);
    delete context;
    const px_pixel_record p = px_texture_pixels(texture, px_texture_1x);
    ASSERT_NE(p.pixels, nullptr);
    int brightest = 0, darkest = 255;
    for (int32_t y = int32_t(cell.top); y < int32_t(cell.bottom); ++y)
        for (int32_t x = int32_t(cell.left); x < int32_t(cell.right); ++x) {
            // The stride is used as a count of pixels, not bytes, since the index steps over
            // 32-bit values.
            const uint32_t v = p.pixels[size_t(y) * size_t(p.stride) + size_t(x)];
            const int r = int((v >> 16) & 0xFF), g = int((v >> 8) & 0xFF), b = int(v & 0xFF);
            // Greyish pixels have nearly equal channels and stay under 60. Bare magenta (255, 0,
            // 255) gives 0 + 255 and fails, so every pixel of the cell must have been painted
            // over.
            EXPECT_LT(std::abs(r - b) + std::abs(r - g), 60) << "magenta beneath at " << x << "," << y;
            // Weighted brightness in whole numbers from 0 to 255; the weights add up to 1000, so
            // white gives 255.
            const int lum = (r * 299 + g * 587 + b * 114) / 1000;
            brightest = std::max(brightest, lum);
            darkest = std::min(darkest, lum);
        }
    px_release_texture(texture);
    // One bright pixel is enough for the text and one dark pixel for the frame. A label in the
    // frame's own colour would fail one of the two checks.
    EXPECT_GE(brightest, 150) << "the percentage is drawn";
    EXPECT_LE(darkest, 80) << "on the dark frame";
    // The bar is dropped before the task, theme and protocol that it was using.
    bar = nullptr;
    tasks->remove(&task);
    t = nullptr;
    url_registry::clear();
}

TEST_F(StatusBarTest, ElementsFollowTheActiveView) {
    make_bar();
    EXPECT_EQ(shown_buttons(), std::vector<std::string>{});
    SP<text_sheet> s = new_sheet(U"text");
    TextBuffer* b = s->buffer();
    b->setTabSize(4);
    b->setTranslateTabsToSpaces(true);
    // With no encoding in the buffer and no default either, the button is expected to read UTF-8.
    b->setEncoding(encoding_undefined);
    b->storage().setDefaultEncoding(encoding_undefined);
    b->setLineEnding(line_ending_unix);
    bar->set_sheet(s.get());
    // The syntax name can arrive after the sheet is set, so the loop runs until it does. The
    // spelling button is hidden, which is why the list below has four entries for five elements.
    ASSERT_TRUE(ui.run_until([&] { return bar->element(4)->text() == "Demo Lang"; }, 500)) << bar->element(4)->text();
    EXPECT_EQ(shown_buttons(), (std::vector<std::string>{"UTF-8", "Unix", "Spaces: 4", "Demo Lang"}));

    // Each element hears its own callbacks.
    b->setTranslateTabsToSpaces(false);
    // The indentation change is announced by the view's redraw; the encoding and line ending
    // changes by the buffer's status call further down.
    s->view()->notifyRedraw();
    b->setEncoding(encoding_utf16_le);
    b->setLineEnding(line_ending_windows);
    b->notifyStatus();
    EXPECT_EQ(shown_buttons(), (std::vector<std::string>{"UTF-16 LE", "Windows", "Tab Size: 4", "Demo Lang"}));
    b->setEncoding(encoding_undefined);
    // With the buffer's own encoding undefined, the storage's default is what the button names.
    b->storage().setDefaultEncoding(encoding_windows_1252);
    b->notifyStatus();
    EXPECT_EQ(bar->element_button_text(1), encoding_name(encoding_windows_1252));

    // Another sheet: the old one's changes no longer reach the elements.
    SP<text_sheet> other = new_sheet();
    other->buffer()->setTabSize(8);
    other->buffer()->setTranslateTabsToSpaces(false);
    bar->set_sheet(other.get());
    EXPECT_EQ(bar->element_button_text(3), "Tab Size: 8");
    // The old sheet changes to 2 and announces it, yet the button must keep the 8 of the sheet now
    // shown.
    b->setTabSize(2);
    s->view()->notifyRedraw();
    EXPECT_EQ(bar->element_button_text(3), "Tab Size: 8");
    bar->set_sheet(nullptr);
    EXPECT_EQ(shown_buttons(), std::vector<std::string>{});
    // No sheet is set any more. Nothing is checked after these two calls; they just have to run
    // without reaching an element that has let go.
    s->view()->notifyRedraw();
    b->notifyStatus();
}

TEST_F(StatusBarTest, SettingsHideTheEncodingAndLineEndingButtons) {
    make_bar();
    SP<text_sheet> s = new_sheet();
    s->buffer()->setLineEnding(line_ending_unix);
    bar->set_sheet(s.get());
    // Taken as a baseline, so the test does not depend on which other buttons a new sheet shows.
    const size_t before = shown_buttons().size();
    window_settings->set("show_line_endings", value(false));
    // Storing a value is one step and telling the observers another. The bar is expected to follow
    // after this call.
    window_settings->notify_observers();
    EXPECT_FALSE(bar->element_button_shown(2));
    EXPECT_TRUE(bar->element_button_shown(1));
    EXPECT_EQ(shown_buttons().size(), before - 1);
    EXPECT_EQ(bar->element(2)->text(), "Unix");              // the element itself still has its text
    window_settings->set("show_line_endings", value("no"));  // not a boolean: counts as true
    window_settings->set("show_encoding", value(false));
    // One notification covers both changes: the line ending button comes back and the encoding
    // button goes.
    window_settings->notify_observers();
    EXPECT_TRUE(bar->element_button_shown(2));
    EXPECT_FALSE(bar->element_button_shown(1));
    EXPECT_EQ(bar->element_button_text(2), "Unix");
}

TEST_F(StatusBarTest, SpellCheckCountsMisspelledWords) {
    make_bar();
    SP<text_sheet> s = new_sheet(U"teh cat sat");
    bar->set_sheet(s.get());
    EXPECT_FALSE(bar->element_button_shown(0));  // spell checking off
    TokenStorage& storage = s->buffer()->storage();
    // Spell checking is turned on by giving the storage a checker, and the status call after it
    // makes the element count.
    storage.setSpelling(SP<SpellChecker>(new word_list_checker({U"teh"})), kDefaultSpellingSelector);
    s->buffer()->notifyStatus();
    EXPECT_EQ(bar->element_button_text(0), "1 misspelled word");
    s->buffer()->beginEdit("test");
    // The text becomes "teh teh cat sat", so the same wrong word counts twice: occurrences are
    // counted, not distinct words.
    s->buffer()->insertCharacters(0, U"teh ");
    s->buffer()->endEdit();
    s->buffer()->notifyModified();
    EXPECT_EQ(bar->element_button_text(0), "2 misspelled words");
    // A checker that finds nothing is different from no checker: the button stays and reads 0,
    // with the plural form.
    storage.setSpelling(SP<SpellChecker>(new word_list_checker({})), kDefaultSpellingSelector);
    s->buffer()->notifyStatus();
    EXPECT_EQ(bar->element_button_text(0), "0 misspelled words");
    // Its button opens nothing.
    bar->show_element_menu(0);
    EXPECT_TRUE(shown_menus.empty());
}

TEST_F(StatusBarTest, PanelSwitcherMenu) {
    make_bar();
    // Deliberately unsorted, to show that the menu's order does not come from the window. "hidden"
    // is left out as unlisted, and the find results panel because it is empty.
    window.names = {"replace", "output.exec",         "zeta",  "console", "find_in_files", "output.my_panel",
                    "find",    "output.find_results", "hidden"};
    window.unlisted = {"hidden"};
    window.empty = {"output.find_results"};
    px_menu_item root;
    arena texts(256);
    // Called directly here, so the menu can be read without a popup; the texts arena is there for
    // strings the builder has to compose. Further down the same menu is opened through the bar and
    // caught by show_menu.
    build_panel_menu(window, root, texts);
    EXPECT_EQ(captions(root), (std::vector<std::string>{
                                  R"(Console = show_panel {"panel": "console", "toggle": true})",
                                  "-",
                                  R"(Find = show_panel {"panel": "find", "reverse": false})",
                                  R"(Find in Files = show_panel {"panel": "find_in_files"})",
                                  R"(Replace = show_panel {"panel": "replace", "reverse": false})",
                                  R"(zeta = show_panel {"panel": "zeta"})",
                                  "-",
                                  R"(Build Results = show_panel {"panel": "output.exec"})",
                                  R"(Output: My Panel = show_panel {"panel": "output.my_panel"})",
                              }));
    // A filled find results panel is a main item; a shown panel adds "Hide Panel" first; a
    // name that needs escaping stays one argument.
    window.empty.clear();
    window.shown = true;
    window.names = {"output.find_results", "a\"b", "console"};
    bar->show_panel_menu();
    ASSERT_EQ(shown_menus.size(), 1u);
    // The quote is escaped in the command, where the name is part of a JSON argument, but stays
    // plain in the caption.
    EXPECT_EQ(shown_menus[0], (std::vector<std::string>{
                                  "Hide Panel = hide_panel",
                                  "-",
                                  R"(a"b = show_panel {"panel": "a\"b"})",
                                  "-",
                                  R"(Console = show_panel {"panel": "console", "toggle": true})",
                                  R"(Find Results = show_panel {"panel": "output.find_results"})",
                              }));
    // Each underscore turns into one space, so the double one leaves two, and every word gets a
    // capital.
    EXPECT_EQ(caption_from_name("my_long__panel name"), "My Long  Panel Name");
}

TEST_F(StatusBarTest, ElementMenusComeFromThePackages) {
    make_bar();
    // Allocated on the heap and not deleted here, as the menu and its arena are handed over to the
    // menu loader below.
    auto* types = new px_menu_item;
    auto* type_texts = new arena(256);
    px_menu_item demo;
    demo.caption = "Demo Lang";
    demo.command = R"(set_file_type {"syntax": "Packages/Demo/Demo.quillet-syntax"})";
    types->children.push_back(demo);
    // The name matches "$file_types" in the fixture's Syntax menu, which is where these items are
    // spliced in.
    generated.set_menu("file_types", types, type_texts);
    SP<text_sheet> s = new_sheet();
    bar->set_sheet(s.get());
    // One top-level item: its children are the popup, the generated menu spliced in.
    bar->show_element_menu(4);
    // Several top-level items are the popup as they are.
    bar->show_element_menu(2);
    // No copy of the resource in any package: nothing opens.
    bar->show_element_menu(3);
    // Three elements were asked but two menus opened: the fixture writes menus for syntax and line
    // endings, and none for indentation.
    ASSERT_EQ(shown_menus.size(), 2u);
    EXPECT_EQ(shown_menus[0],
              (std::vector<std::string>{R"(Demo Lang = set_file_type {"syntax": "Packages/Demo/Demo.quillet-syntax"})",
                                        "-", "Plain = set_file_type"}));
    EXPECT_EQ(shown_menus[1], (std::vector<std::string>{R"(Unix = set_line_ending {"type": "Unix"})",
                                                        R"(CR = set_line_ending {"type": "CR"})"}));
}

TEST_F(StatusBarTest, FocusedWindowsBarHearsTheProcessStatusMessages) {
    // The manager is shared by the whole process, so the test installs its own and destroys it at
    // the end, leaving none for later tests.
    NotificationManager::setInstance(new NotificationManager(true));
    make_bar();
    NotificationManager::instance()->statusMessage("before any focus");
    EXPECT_EQ(bar->status_text(), "");
    // The window control's focus listener makes the bar the status handler.
    bar->focus_gained(window.root.get());
    // Sent to the manager and not to the bar, so the text can arrive only through the handler set
    // on focus.
    NotificationManager::instance()->statusMessage("Adding folder /x");
    EXPECT_EQ(bar->status_text(), "Adding folder /x");
    // The handler holds the bar weakly: once it is gone, messages reach nothing.
    bar = nullptr;
    NotificationManager::instance()->statusMessage("after");
    NotificationManager::destroyInstance();
}

TEST_F(StatusBarTest, EveryLoadAndRevertRebuildsTheStatusText) {
    make_bar();
    const std::filesystem::path file = dir / "notes.demo";
    support::temp_dir::write(file, "first line\n");
    SP<text_sheet> s = new_sheet();
    // Loading replaces the buffer, so the pointer used below is fetched after this call.
    s->load_file(file.string(), 0);  // a new buffer and view
    bar->set_sheet(s.get());
    TextBuffer* b = s->buffer();
    ASSERT_TRUE(ui.run_until([&] { return !b->isLoading() && b->size() > 0; }));
    // The buffer's loaded listeners are told once; the bar must still hear each later revert.
    for (const char* text : {"a\nbb\nccc\n", "xyz\n", "1\n2\n"}) {
        // Selects everything by writing to the regions directly, which tells no listener. The
        // bar's text is now out of date, and a revert that failed to rebuild it could not pass by
        // luck on an unchanged text.
        RegionSet& regions = s->view()->selection()->mutableRegions();
        regions.clear();
        regions.add(Region(0, b->size()));  // a change the bar is not told of
        support::temp_dir::write(file, text);
        b->revert();
        ASSERT_TRUE(ui.run_until([&] { return !b->isLoading(); }));
        // The expected text is worked out from the view at this moment, so the check holds for any
        // file content and caret position.
        EXPECT_EQ(bar->status_text(), statusText(*s->view())) << text;
    }
}

}  // namespace

namespace {

// Tells the bar of the sheet again whenever the sheet reports a change, as the window does for
// its active sheet.
struct bar_telling_handler : sheet::handler {
    void on_promote_requested(sheet*) override {}
    // Counts the change before passing it on, so changes is also right while no bar is set. The
    // bar is told during the sheet's own call, at a time when the sheet may just have replaced its
    // view.
    void on_sheet_changed(sheet* s) override {
        ++changes;
        if (bar) bar->set_sheet(s);
    }
    void on_name_changed(sheet*) override {}
    void on_modified(sheet*) override {}
    void on_saved(sheet*) override {}
    void on_close_requested(sheet*) override {}
    // Not owned; the test sets it after making the bar.
    status_bar* bar = nullptr;
    int changes = 0;
};

TEST_F(StatusBarTest, ASheetThatLoadsAnotherFileKeepsTheBarOnItsNewView) {
    make_bar();
    const std::filesystem::path first = dir / "first.demo", second = dir / "second.demo";
    support::temp_dir::write(first, "first\n");
    support::temp_dir::write(second, "second file\n");
    SP<text_sheet> s = new_sheet();
    s->load_file(first.string(), 0);
    // Destroyed before the sheet, being declared after it, so the sheet must let go of it at the
    // end of the test.
    bar_telling_handler told;
    told.bar = bar.get();
    s->set_handler(&told);
    bar->set_sheet(s.get());
    ASSERT_TRUE(ui.run_until([&] { return !s->buffer()->isLoading(); }));

    TextBufferView* old_view = s->view();
    // Forgets the changes of the first load, so the count below belongs to the second one.
    told.changes = 0;
    s->load_file(second.string(), 0);  // a new buffer and view in the same sheet
    // The old pointer is compared but not followed, since its view may be gone by now.
    ASSERT_NE(s->view(), old_view);
    EXPECT_GE(told.changes, 1);
    // Fetched again after the load, because the sheet now has another buffer.
    TextBuffer* b = s->buffer();
    ASSERT_TRUE(ui.run_until([&] { return !b->isLoading() && b->size() > 0; }));
    EXPECT_EQ(bar->status_text(), statusText(*s->view()));
    // The bar hears the new buffer, not the old one.
    RegionSet& regions = s->view()->selection()->mutableRegions();
    regions.clear();
    // The same silent selection as in the test above: the bar's text goes stale, and the match
    // after the revert shows that it listens to the new buffer.
    regions.add(Region(0, b->size()));
    support::temp_dir::write(second, "changed outside\n");
    b->revert();
    ASSERT_TRUE(ui.run_until([&] { return !b->isLoading(); }));
    EXPECT_EQ(bar->status_text(), statusText(*s->view()));
    // Takes the handler off while it still exists; otherwise the sheet would be left with a
    // pointer to a destroyed local.
    s->set_handler(nullptr);
}

}  // namespace

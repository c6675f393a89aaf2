/*
 * Drives the quillet_text filter window from the outside, with keys, edits, commands and clicks,
 * then checks which row is current, what the handler and the done callback were told, and what was
 * left in the remembered state. The behaviour tests run on a mock canvas with services that do
 * their work at once, so they check results right after each call. They share one state record
 * between successive windows, which is how a choice made in one window reaches the next. A second
 * fixture paints a real window on the headless platform and counts pixels, for faults that frames
 * alone would not show. The last tests need no window and take the stored state through reading,
 * writing and the value map accessors.
 */
#include "quillet_text/filter_window.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/arena.h"
#include "core/inline_buffer.h"
#include "core/json.h"
#include "core/settings.h"
#include "core/utf.h"
#include "px/event.h"
#include "px/headless/headless.h"
#include "px/keys.h"
#include "px/platform.h"
#include "quillet_text/quick_panel_source.h"
#include "quillet_text/value_accessors.h"
#include "tests/quillet_text/panel_parts.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/view_style.h"
#include "vantrel/ui/px_canvas.h"
#include "vantrel/ui/text_view_services.h"

namespace {

using panel_test::key;

// The least a text view needs to run in these tests: one font for every style and no schemes,
// gutter textures or background work. The font comes from whichever canvas is passed in, so the
// same class serves both the mock canvas and the painted tests.
class plain_services : public text_view_services {
public:
    void applyStyle(ViewStyle& style, settings&, Canvas* canvas, SyntaxLoader*, StylerManager*) override {
        UnicodeFont* font = canvas->make_font("", 10.0f, 0);
        style.layout.font = font;
        // Every slot gets the same font, so no style is left pointing at a font that was never
        // set.
        for (UnicodeFont*& f : style.layout.fonts) f = font;
    }
    SP<Styler> stylerForScheme(StylerManager*, const std::string&) override { return nullptr; }
    // Runs the work before returning, so nothing is left pending when a test looks at the window
    // after an edit.
    void post(std::function<void()> work) override { work(); }
    GutterTextures* gutterTextures() override { return nullptr; }
};

// Writes every call as one line: "highlighted cow", "selected cow", "closed".
class recording_handler : public filter_window::handler {
public:
    void on_highlighted(int32_t, substring label, filter_source*) override {
        log.push_back("highlighted " + label.str());
    }
    void on_selected(int32_t, substring label) override { log.push_back("selected " + label.str()); }
    void on_closed() override { log.push_back("closed"); }
    // Hands over the log and leaves it empty, so the next expectation sees only the calls made
    // since. Tests also call it just to discard what the setup caused.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

// Holds what the windows point to. The windows are locals of each test body, so they are gone
// before the canvas, services, handler, state and arena are destroyed with the fixture.
struct filter_window_test : ::testing::Test {
    // An item's index is its label's position in the list, whatever row filtering later gives it.
    // The candidates are prepared in the fixture's arena, which outlives the source.
    SP<filter_source> make_source(const std::vector<std::string>& labels) {
        std::vector<fuzzy_candidate> items;
        for (const std::string& l : labels) items.push_back(fuzzy_prepare_candidate(l, storage, true));
        return SP<filter_source>(new filter_source(std::move(items), "quick_panel"));
    }
    // Each call makes a new window over the same handler and state, so a later window sees what an
    // earlier one remembered. The done callback collects the chosen item's index, or -1 for a
    // cancel.
    SP<filter_window> open(const std::vector<std::string>& labels, int32_t flags = 0) {
        filter_input_settings input;
        input.buffer = new TextBuffer(nullptr, nullptr, nullptr, nullptr);
        input.canvas = &canvas;
        input.services = &services;
        SP<filter_window> w(new filter_window(&handler, &state, make_source(labels), input, flags,
                                              [this](filter_window*, int32_t item) { done.push_back(item); }));
        return w;
    }
    // Types at the end of the query, as one edit of the field.
    static void type(filter_window* w, const std::string& text) {
        value args(value::object_t{{"characters", value(text)}});
        // Dropping the old selection first matters when the query is selected, as a remembered one
        // is: the insert would otherwise replace it. The empty region at the buffer's size is a
        // caret after the last character.
        w->input()->view()->mutableSel().clear();
        w->input()->view()->mutableSel().add(Region(w->input()->buffer()->size(), w->input()->buffer()->size()));
        ASSERT_TRUE(w->input()->try_run_command("insert", args));
    }
    // Goes from the current row to its item and from there to the text, since rows follow the
    // filter while items keep their index. Gives an empty string when no row is current.
    static std::string selected_label(filter_window* w) {
        const int32_t row = w->table()->current_row();
        if (row < 0) return "";
        return w->source()->item(w->source()->row_at(row).item).text.str();
    }
    // Searches only the rows now shown, so a label that the query has filtered out gives -1 just
    // as an unknown one does.
    static int32_t item_of(filter_window* w, const std::string& label) {
        for (int32_t r = 0; r < w->source()->row_count(); ++r) {
            const int32_t item = w->source()->row_at(r).item;
            if (w->source()->item(item).text == substring(label)) return item;
        }
        return -1;
    }

    arena storage{4096};
    MockCanvas canvas;
    plain_services services;
    recording_handler handler;
    filter_window_state state;
    std::vector<int32_t> done;
};

// A row the user moved to is held by item, not by row number. Narrowing the query keeps it as long
// as it matches; once it drops out, the selection falls back and moved() is false again.
TEST_F(filter_window_test, the_moved_item_stays_selected_while_it_matches) {
    SP<filter_window> w = open({"cat", "cow", "crab", "dog"});
    EXPECT_EQ(handler.take(), std::vector<std::string>{"highlighted cat"}) << "the first row is reported at once";
    type(w.get(), "c");
    handler.take();
    // The ranking of the matches for "c" is not assumed: Down reaches cow if it is second, and Up
    // goes back to it if it is first. Either way a key has moved the selection, which the check of
    // moved() needs.
    w->preview_key(key(px_key_down));
    if (selected_label(w.get()) != "cow") w->preview_key(key(px_key_up));
    ASSERT_EQ(selected_label(w.get()), "cow");
    ASSERT_TRUE(w->moved());
    handler.take();

    type(w.get(), "o");
    EXPECT_EQ(w->query(), "co");
    EXPECT_EQ(selected_label(w.get()), "cow");
    EXPECT_TRUE(w->moved());
    EXPECT_TRUE(handler.take().empty()) << "the same item is not reported again";

    // "cr" no longer matches cow, so this is the case where the moved item is lost and a new
    // highlight has to be reported.
    w->set_text("cr");
    EXPECT_EQ(selected_label(w.get()), "crab");
    EXPECT_FALSE(w->moved());
    EXPECT_EQ(handler.take(), std::vector<std::string>{"highlighted crab"});

    w->set_text("");
    EXPECT_EQ(w->source()->row_count(), 4) << "an emptied query shows every item again";
}

// The first window stores a choice under "ab" and the second types the longer "abc", so the choice
// must be found through a query that is not the stored one. Rows 5 and 31 lie inside the limit, 31
// being the last that does, and 35 lies outside, where row 0 is selected instead.
TEST_F(filter_window_test, the_remembered_choice_is_preselected_only_within_the_first_32_rows) {
    std::vector<std::string> labels;
    for (int i = 0; i < 40; ++i) labels.push_back("abc " + std::to_string(10 + i));
    for (int32_t chosen_row : {5, 31, 35}) {
        SCOPED_TRACE(chosen_row);
        // Without a new record the pairs of earlier rounds would still be there and could decide
        // the preselection.
        state = filter_window_state();
        std::string chosen;
        {
            SP<filter_window> w = open(labels);
            type(w.get(), "ab");
            for (int32_t i = 0; i < chosen_row; ++i) w->preview_key(key(px_key_down));
            chosen = selected_label(w.get());
            w->preview_key(key(px_key_enter));
        }
        ASSERT_EQ(state.selected_items.pairs().front(), std::make_pair(std::string("ab"), chosen));
        SP<filter_window> w = open(labels);
        type(w.get(), "abc");
        // The row is looked up again because "abc" may order the items differently from "ab". The
        // assertion below then makes sure the item is still on the intended side of row 32.
        const int32_t row = w->source()->row_of_item(item_of(w.get(), chosen));
        ASSERT_GE(row, 0);
        ASSERT_EQ(row < 32, chosen_row < 32) << "both sides of the limit are tried";
        EXPECT_EQ(w->table()->current_row(), row < 32 ? row : 0);
        EXPECT_EQ(handler.log.back(), "highlighted " + (row < 32 ? chosen : selected_label(w.get())));
        w->set_text("x");
        EXPECT_EQ(w->table()->current_row(), -1) << "no row matches";
    }
}

// Follows one state through three windows: the first commits "co", the second starts with it and
// is cancelled, and the third starts empty because the cancel cleared it.
TEST_F(filter_window_test, enter_stores_the_query_and_escape_clears_it) {
    const std::vector<std::string> labels = {"cat", "cow", "crab"};
    {
        SP<filter_window> w = open(labels);
        type(w.get(), "co");
        handler.take();
        w->preview_key(key(px_key_keypad_enter));
        // Only cow matches "co", so it is in row 0; the 1 is its index in the labels, which shows
        // that the callback gets items and not rows.
        EXPECT_EQ(done, std::vector<int32_t>{1});
        EXPECT_EQ(handler.take(), (std::vector<std::string>{"highlighted cow", "selected cow"}));
        EXPECT_EQ(state.last_filter, "co");
    }
    EXPECT_TRUE(handler.take().empty()) << "a handler told of the choice is not told of the close";

    done.clear();
    {
        // The flag makes the window start with the state's last_filter.
        SP<filter_window> w = open(labels, filter_window_last_filter);
        EXPECT_EQ(w->query(), "co");
        EXPECT_EQ(selected_label(w.get()), "cow") << "the remembered query is filtered at once";
        const RegionSet& sel = w->input()->view()->sel();
        ASSERT_EQ(sel.size(), 1u);
        EXPECT_EQ(sel[0].begin(), 0);
        EXPECT_EQ(sel[0].end(), 2) << "typing replaces the remembered query";
        handler.take();
        w->preview_key(key(px_key_escape));
        EXPECT_EQ(done, std::vector<int32_t>{-1});
        // Escape alone tells the handler nothing. The "closed" call is seen only after the block
        // has released the window, which is why it is checked outside.
        EXPECT_TRUE(handler.take().empty());
        EXPECT_EQ(state.last_filter, "");
    }
    EXPECT_EQ(handler.take(), std::vector<std::string>{"closed"});

    SP<filter_window> w = open(labels, filter_window_last_filter);
    EXPECT_EQ(w->query(), "");
    w->set_text("zz");
    done.clear();
    w->preview_key(key(px_key_enter));
    EXPECT_TRUE(done.empty()) << "with no rows Enter does nothing";
}

// Arrow keys and the "move" command share the same limits, so the steps mix them on one window and
// each expected row depends on the step before.
TEST_F(filter_window_test, moves_stop_at_the_first_and_last_rows) {
    SP<filter_window> w = open({"one", "two", "three"});
    struct step {
        const char* how;  // "up", "down" or a "move" command's forward flag
        int32_t row;
    };
    // With three rows the valid range is 0 to 2. The third "down" stays at 2 and the last "back"
    // stays at 0, so moves stop at the ends and do not wrap round.
    const step steps[] = {{"up", 0},      {"down", 1},    {"down", 2}, {"down", 2}, {"back", 1},
                          {"forward", 2}, {"forward", 2}, {"up", 1},   {"up", 0},   {"back", 0}};
    for (const step& s : steps) {
        SCOPED_TRACE(s.how);
        const std::string how = s.how;
        if (how == "up" || how == "down") {
            EXPECT_TRUE(w->preview_key(key(how == "up" ? px_key_up : px_key_down)));
        } else {
            value args(value::object_t{{"by", value("lines")}, {"forward", value(how == "forward")}});
            ASSERT_TRUE(w->try_run_command("move", args));
        }
        EXPECT_EQ(w->table()->current_row(), s.row);
    }
    command* move = w->find_command("move");
    ASSERT_NE(move, nullptr);
    // The command is enabled only for arguments it can carry out: "pages" is refused, and so is
    // "lines" without a "forward" flag.
    EXPECT_FALSE(move->is_enabled(value(value::object_t{{"by", value("pages")}, {"forward", value(true)}})));
    EXPECT_FALSE(move->is_enabled(value(value::object_t{{"by", value("lines")}})));
    EXPECT_TRUE(w->try_run_command("cancel", value()));
    EXPECT_EQ(done, std::vector<int32_t>{-1});

    SP<filter_window> empty = open({"one"});
    empty->set_text("zz");
    empty->preview_key(key(px_key_down));
    EXPECT_EQ(empty->table()->current_row(), -1) << "with no rows moving selects nothing";
}

// The click goes straight to row_event, whose result says whether the window took it. A click it
// takes does what Enter does: it reports the item and remembers it under the current query, here
// the empty one.
TEST_F(filter_window_test, a_plain_click_commits_its_row_and_layout_remembers_the_size) {
    SP<filter_window> w = open({"cat", "cow"});
    control::set_frame(w.get(), {0, 0, 400, 300});
    // Layout copies the frame's size into the shared state, so 400 by 300 is stored without the
    // window being closed.
    w->layout();
    EXPECT_EQ(state.width, 400);
    EXPECT_EQ(state.height, 300);
    px_event click;
    click.type = px_event_button;
    click.button = {10, 10, px_button_left, 1, px_mod_ctrl};
    EXPECT_FALSE(w->row_event(1, click)) << "a click with a modifier is the table's";
    click.button.state = 0;
    EXPECT_TRUE(w->row_event(1, click));
    EXPECT_EQ(done, std::vector<int32_t>{1});
    EXPECT_EQ(state.selected_items.pairs().front(), std::make_pair(std::string(""), std::string("cow")));
}

// The query field has no preferred height until it has a viewport; it must still get its
// minimum, or nothing typed can be seen.
TEST_F(filter_window_test, the_query_field_gets_at_least_its_minimum_height) {
    SP<filter_window> w = open({"cat", "cow"});
    control::set_frame(w.get(), {0, 0, 400, 300});
    control::layout_if_needed(w.get());
    // The minimum is asked of the field itself, so the test does not depend on the font's size.
    // The check that it is above zero keeps the comparisons below from passing for nothing.
    const double field = w->input()->size_hints().min.y;
    ASSERT_GT(field, 0);
    EXPECT_GE(w->input()->frame.height(), field);
    EXPECT_GE(w->size_hints().preferred.y, field);
}

// ---- painted in a window

// A filter window filling a headless window of the chooser's width, measured and drawn with real
// fonts, over a source whose rows are made as the quick panel's and the chooser's are.
struct filter_window_painted : ::testing::Test {
    static constexpr int width = 380, height = 300;

    void SetUp() override { px_headless_install(); }
    void TearDown() override {
        // The window was created around w, so it goes first while w still holds the filter window,
        // and both go before the headless platform is uninstalled. Clearing the queue last keeps
        // work posted by this test from running in the next.
        win.reset();
        w = nullptr;
        px_headless_uninstall();
        px_ui_work_queue()->clear();
    }

    void open(const std::vector<std::string>& labels) {
        // The candidates' texts live in this arena, so it is handed to the source along with them.
        // Moving the pointer leaves the arena in place, and the texts stay valid.
        auto texts = std::make_unique<arena>(4096);
        std::vector<fuzzy_candidate> items;
        for (const std::string& l : labels) items.push_back(fuzzy_prepare_candidate(l, *texts, true));
        SP<filter_source> source(new quick_panel_source(std::move(items), {}, false, "quick_panel", std::move(texts)));
        filter_input_settings input;
        input.buffer = new TextBuffer(nullptr, nullptr, nullptr, nullptr);
        input.canvas = &canvas;
        input.services = &services;
        // Handler, state and done callback are all null: these tests look only at frames and
        // pixels.
        w = new filter_window(nullptr, nullptr, source, input, 0, nullptr);
        win.reset(factory.create_window(nullptr, width, height, "filter", 0, w.get()));
        ASSERT_TRUE(win);
        px_show_window(win->platform_window());
        control::layout_if_needed(w.get());
    }
    // Paints the window and answers its surface, flushed for reading.
    cairo_surface_t* paint() {
        control::layout_if_needed(w.get());
        EXPECT_TRUE(px_headless_paint(win->platform_window()));
        cairo_surface_t* s = px_headless_surface(win->platform_window());
        cairo_surface_flush(s);
        return s;
    }
    static uint32_t pixel(cairo_surface_t* s, int x, int y) {
        // The stride is in bytes and can be larger than the width in pixels, so the row is found
        // in bytes first and only then read as 32-bit pixels.
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    // Pixels of the rectangle (window coordinates, whole pixels inside it) unlike the given one.
    static int unlike(cairo_surface_t* s, rect r, uint32_t than) {
        int n = 0;
        // Rounding up at the left and top and down at the right and bottom leaves out pixels the
        // rectangle covers only in part: from 2.3 to 5.7 it counts columns 3 and 4. The comparison
        // is exact, so the soft edges of letters count as well.
        for (int y = int(std::ceil(r.top)); y < int(r.bottom); ++y)
            for (int x = int(std::ceil(r.left)); x < int(r.right); ++x) n += pixel(s, x, y) != than;
        return n;
    }

    px_canvas canvas;
    plain_services services;
    default_window_factory factory;
    SP<filter_window> w;
    std::unique_ptr<window_impl> win;
};

// The field must show what was typed and set: its view needs a viewport to lay the line out in.
TEST_F(filter_window_painted, the_query_field_shows_its_text) {
    open({"orchard", "lantern"});
    const rect field = control::rect_in_window(w->input());
    ASSERT_GT(field.width(), 100);
    ASSERT_GT(field.height(), 8);
    EXPECT_GT(w->input()->view()->viewport_size.x, field.width() / 2);
    EXPECT_GT(w->input()->view()->viewport_size.y, 0);

    cairo_surface_t* s = paint();
    // Sampled near the right edge at half height, away from where the text starts, so it is the
    // field's plain colour.
    const uint32_t background = pixel(s, int(field.right) - 2, int(field.top + field.height() / 2));
    const int caret_only = unlike(s, field, background);  // an empty field shows at most its caret
    EXPECT_LT(caret_only, 40);

    w->set_text("WWW");
    s = paint();
    const rect text_part{field.left, field.top, field.left + 60, field.bottom};
    // Measured against the empty field's count, so a caret alone cannot pass for text.
    EXPECT_GT(unlike(s, text_part, background), caret_only + 40) << "the set query is drawn";

    filter_window_test::type(w.get(), "M");
    EXPECT_EQ(w->query(), "WWWM");
    s = paint();
    EXPECT_GT(unlike(s, {field.left + 60, field.top, field.right, field.bottom}, background), caret_only + 10)
        << "the typed letter after it is drawn";
}

// A row wider than the list keeps inside it: its label is shortened to the row's padded width,
// the list does not scroll sideways, and nothing is drawn in the padding at the right edge.
TEST_F(filter_window_painted, a_row_too_wide_for_the_list_keeps_inside_it) {
    const std::string long_path = "/home/ann/work/harbour-tools/deep/folders/of/harbour-tools.quillet-project";
    open({"/srv/a.quillet-project", long_path});
    table_control* table = w->table();
    EXPECT_FALSE(table->scrolls_horizontally());
    const rect pad = table->row_padding();
    ASSERT_GT(pad.right, 0);
    // Finds the row by its content's preferred width, since the table has other children and the
    // order of rows is not assumed. If no label were wider than the window, the test would prove
    // nothing, hence the assertion after the loop.
    table_row* row = nullptr;
    for (control* c = table->first_child; c; c = c->next_sibling)
        if (auto* r = dynamic_cast<table_row*>(c); r && r->content && r->content->size_hints().preferred.x > width)
            row = r;
    ASSERT_NE(row, nullptr) << "the long row is wider than the window";
    EXPECT_LE(row->frame.right, width);
    // The content's frame is relative to its row, so it is compared with the row's width and not
    // with the window's.
    EXPECT_LE(row->content->frame.right, row->frame.width() - pad.right);

    cairo_surface_t* s = paint();
    const rect band = control::rect_in_window(row);
    // Taken from the last column of this same row, so the comparison holds whatever background the
    // row is drawn with.
    const uint32_t blank = pixel(s, width - 1, int(band.top + band.height() / 2));
    EXPECT_EQ(unlike(s, {width - pad.right, band.top, double(width), band.bottom}, blank), 0)
        << "the label runs into the padding";
    EXPECT_GT(unlike(s, {pad.left, band.top, width - pad.right, band.bottom}, blank), 100) << "the label is drawn";
}

std::string to_json(const value& v) {
    inline_buffer out;
    write_json(v, out);
    return std::string(out.data(), out.size());
}

// Builds a state in its stored form, with each pair as an array of query and item text. The width
// is an integer and the height a floating-point number, so reading has to accept both.
value state_with_pairs(int32_t count) {
    value::array_t pairs;
    for (int32_t i = 0; i < count; ++i)
        pairs.emplace_back(value::array_t{value("q" + std::to_string(i)), value("item " + std::to_string(i))});
    return value(value::object_t{{"width", value(int64_t(420))},
                                 {"height", value(510.5)},
                                 {"last_filter", value("q")},
                                 {"selected_items", value(std::move(pairs))}});
}

// Of 200 stored pairs the first 128 are kept, q0 to q127, and the older q128 to q199 are dropped.
TEST(filter_window_state, a_stored_state_keeps_the_newest_128_pairs) {
    filter_window_state s;
    ASSERT_TRUE(s.read(state_with_pairs(200)));
    const auto& pairs = s.selected_items.pairs();
    ASSERT_EQ(pairs.size(), 128u);
    EXPECT_EQ(pairs.front().first, "q0") << "the first stored pair is the newest";
    EXPECT_EQ(pairs.back().first, "q127");
    EXPECT_EQ(s.width, 420);
    EXPECT_EQ(s.height, 510.5);
    EXPECT_EQ(s.last_filter, "q");

    // More new queries than the ring holds, so they push out every pair that was read. The newest
    // comes first: new199 at the front, down to new72 as the 128th.
    for (int32_t i = 0; i < 200; ++i) s.selected_items.remember("new" + std::to_string(i), "x");
    const value written = s.write();
    const value::array_t* items = nullptr;
    ASSERT_TRUE(written.get_array("selected_items", items));
    ASSERT_EQ(items->size(), 128u) << "a written state never holds more than the ring";
    EXPECT_EQ((*items)[0].as_array()[0].as_string(), "new199");
}

// read() answers false when a key is missing or has the wrong type, yet keeps what it could read:
// the width is taken, while the height, given as a string, stays 0. What the record held before is
// gone either way.
TEST(filter_window_state, a_state_that_lacks_keys_is_read_as_far_as_present) {
    filter_window_state s;
    s.last_filter = "old";
    s.selected_items.remember("a", "b");
    EXPECT_FALSE(s.read(value(value::object_t{{"width", value(300.0)}, {"height", value("tall")}})));
    EXPECT_EQ(s.width, 300);
    EXPECT_EQ(s.height, 0);
    EXPECT_EQ(s.last_filter, "") << "reading starts from an empty record";
    EXPECT_TRUE(s.selected_items.pairs().empty());
}

TEST(filter_window_state, the_accessors_round_trip_a_state) {
    filter_window_state s;
    ASSERT_TRUE(s.read(state_with_pairs(3)));
    // The key already holds a string, so the setter has to replace a value that is no state.
    value_map m{{"select_file", value("not a state")}};
    ASSERT_TRUE(value_map_set_filter_state(m, "select_file", s));
    // The keys come out in alphabetical order, and the width, stored as the integer 420, is
    // written as 420.0 because the state keeps it as a floating-point number.
    EXPECT_EQ(
        to_json(value(m)),
        R"({"select_file": {"height": 510.5, "last_filter": "q", "selected_items": [["q0", "item 0"], ["q1", "item 1"], ["q2", "item 2"]], "width": 420.0}})");

    filter_window_state back;
    ASSERT_TRUE(value_map_get_filter_state(m, "select_file", back));
    EXPECT_EQ(back.width, s.width);
    EXPECT_EQ(back.height, s.height);
    EXPECT_EQ(back.last_filter, s.last_filter);
    EXPECT_EQ(back.selected_items.pairs(), s.selected_items.pairs());

    back.last_filter = "kept";
    m["other"] = value(int64_t(5));
    // Unlike read(), which empties the record first, the accessor leaves it alone when the member
    // is a number or is missing, so a caller's defaults survive.
    EXPECT_FALSE(value_map_get_filter_state(m, "other", back));
    EXPECT_FALSE(value_map_get_filter_state(m, "missing", back));
    EXPECT_EQ(back.last_filter, "kept") << "a member that is no object leaves the state untouched";
}

}  // namespace

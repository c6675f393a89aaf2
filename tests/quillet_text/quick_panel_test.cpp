// The quick panel as a pane's overlay on the headless back end: showing a source, filtering,
// what the handler and the done callback hear (once per showing), cancelling and hiding from
// outside, the flags of a showing, the row controls of its source, and its width and placement.
#include "quillet_text/quick_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/arena.h"
#include "core/settings.h"
#include "core/utf.h"
#include "px/keys.h"
#include "px/platform.h"
#include "quillet_text/pane_container.h"
#include "quillet_text/quick_panel_source.h"
#include "tests/quillet_text/panel_parts.h"
#include "tests/quillet_text/window_test_sheet.h"
#include "tests/ui/window_fixture.h"
#include "ui/filter_label.h"
#include "ui/themed_control.h"
#include "vantrel/text/mock_canvas.h"
#include "vantrel/text/text_buffer.h"
#include "vantrel/text/text_buffer_view.h"
#include "vantrel/text/view_style.h"
#include "vantrel/ui/text_view_services.h"

namespace {

using panel_test::focusable_control;

// Gives the text views of the filter input what they ask for without a real editor around them:
// one font from the canvas, and neither a styler nor gutter textures.
class plain_services : public text_view_services {
public:
    void applyStyle(ViewStyle& style, settings&, Canvas* canvas, SyntaxLoader*, StylerManager*) override {
        UnicodeFont* font = canvas->make_font("", 10.0f, 0);
        style.layout.font = font;
        // Fills every slot of the style with the same font, so that no font pointer is left as it
        // was.
        for (UnicodeFont*& f : style.layout.fonts) f = font;
    }
    SP<Styler> stylerForScheme(StylerManager*, const std::string&) override { return nullptr; }
    // Runs the work before returning instead of queuing it, so tests see its effects without
    // waiting.
    void post(std::function<void()> work) override { work(); }
    GutterTextures* gutterTextures() override { return nullptr; }
};

// A sheet whose root can take the focus, so that a test can see the focus return to it when the
// panel ends. The sheet shares ownership of the control and hands out a plain pointer.
class rooted_sheet : public window_test_sheet {
public:
    rooted_sheet() : window_test_sheet("s0", "/tmp/s0") {}
    control* root_control() const override { return root.get(); }
    SP<focusable_control> root{new focusable_control};
};

// "highlighted cow", "selected cow", "closed".
class recording_handler : public filter_window::handler {
public:
    void on_highlighted(int32_t, substring label, filter_source*) override {
        log.push_back("highlighted " + label.str());
    }
    void on_selected(int32_t, substring label) override { log.push_back("selected " + label.str()); }
    void on_closed() override { log.push_back("closed"); }
    // Hands over the entries and leaves the log empty, so a check covers only what was reported
    // since the last take.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

// The window the pane is built with. It adds no overlays of its own, so the quick panel comes from
// the factory set in SetUp.
class no_window : public pane_window {
public:
    void open_path(const std::string&, int32_t) override {}
    std::vector<SP<overlay_control>> addon_overlays() override { return {}; }
};

// Sets up one pane and one panel, which a test may show several times. A showing reports over two
// channels that are recorded apart: the handler's calls in its log, and the done callback's item
// numbers in done. An item number counts in the list given to make_source, not in the filtered
// rows, and -1 means that nothing was chosen.
class quick_panel_test : public headless_window_test {
public:
    // A window whose root holds a pane (1000 by 600) with a quick panel from its factory, and a
    // field beside it that can take the focus.
    void SetUp() override {
        headless_window_test::SetUp();
        list = new sheet_list;
        list->set_group_count(1);
        // The sheet goes into group 0, the same group the pane is created for below.
        list->add_sheet(sheet0, 0, true, -1);
        pane_services services;
        services.make_quick_panel = [] { return SP<overlay_control>(new quick_panel_overlay); };
        pane = new pane_container_control(&owner, list.get(), 0, services);
        control::add_child(root.get(), pane.get());
        // A sibling of the pane, so focusing it takes the focus out of the pane and the panel.
        control::add_child(root.get(), field.get());
        control::add_child(pane->container(), sheet0->root.get());
        control::set_frame(pane.get(), rect{0, 0, 1000, 600});
        win = make_window(root.get(), nullptr, 1000, 600);
        ASSERT_NE(win, nullptr);
        px_focus_window(win->platform_window());
        // The sheet has the focus before a panel is shown, so there is a control for the focus to
        // return to.
        control::focus(sheet0->root.get());
        control::layout_if_needed(root.get());
        // The cast holds because the factory above makes this very type. The pane owns the panel
        // and the fixture keeps a plain pointer.
        panel = static_cast<quick_panel_overlay*>(pane->find_overlay("quick_panel"));
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the plain pointer into the pane goes first, then the fixture's
        // references, and the base class comes last.
        panel = nullptr;
        pane = nullptr;
        root = nullptr;
        headless_window_test::TearDown();
    }

    // The further texts are ordered by column, then by item: further[0][1] is the first extra line
    // of the second item. A column may be shorter than the list of labels.
    SP<quick_panel_source> make_source(const std::vector<std::string>& labels,
                                       std::vector<std::vector<std::string>> further = {}, bool monospace = false) {
        // The candidates are prepared in this arena, so it is handed to the source together with
        // them and lives as long as they need it.
        auto storage = std::make_unique<arena>(4096);
        std::vector<fuzzy_candidate> items;
        for (const std::string& l : labels) items.push_back(fuzzy_prepare_candidate(l, *storage, true));
        return SP<quick_panel_source>(
            new quick_panel_source(std::move(items), std::move(further), monospace, "quick_panel", std::move(storage)));
    }
    // Makes a new buffer on each call, so no query text carries over from one showing to the next.
    // The canvas and services are fixture members passed by pointer and outlive the panel.
    filter_input_settings input() {
        filter_input_settings in;
        in.buffer = new TextBuffer(nullptr, nullptr, nullptr, nullptr);
        in.canvas = &canvas;
        in.services = &services;
        return in;
    }
    // Fills the panel and shows it in the pane, as a caller does.
    void open(const SP<filter_source>& source, int32_t initial_row = -1, int32_t flags = 0,
              filter_window_state* state = nullptr, bool compact = false) {
        // Appending rather than storing the item lets a test see a second report of the same
        // showing as a second entry.
        panel->show(&handler, source, state, input(), initial_row, compact, flags,
                    [this](int32_t item) { done.push_back(item); });
        // show only fills the panel; this command puts it into the pane. A failed assertion here
        // leaves this helper, not the calling test.
        ASSERT_TRUE(pane->try_run_command("show_overlay", value(value::object_t{{"overlay", value("quick_panel")}})));
        control::layout_if_needed(root.get());
    }
    // The key press is dispatched before returning, so its effects can be checked on the next
    // line.
    void key(int32_t code) { px_headless_key(win->platform_window(), true, code, 0), px_headless_dispatch(); }
    static void type(filter_window* w, const std::string& text) {
        value args(value::object_t{{"characters", value(text)}});
        // Puts a lone caret at the end of the query, so that the text is appended: typing "d" and
        // then "u" gives "du". Without this, a selected query would be replaced.
        w->input()->view()->mutableSel().clear();
        w->input()->view()->mutableSel().add(Region(w->input()->buffer()->size(), w->input()->buffer()->size()));
        ASSERT_TRUE(w->input()->try_run_command("insert", args));
    }
    // Goes from the table's current row to the source's filtered row and from there to the item,
    // since the two numberings differ once a filter is set. Gives an empty string when no showing
    // is open or no row is current.
    std::string selected_label() const {
        filter_window* w = panel->window();
        const int32_t row = w ? w->table()->current_row() : -1;
        if (row < 0) return "";
        return w->source()->item(w->source()->row_at(row).item).text.str();
    }
    // Asks both sides: the pane must name the panel as its overlay, and the panel must hang in the
    // pane's control tree.
    bool is_shown() const { return pane->shown_overlay() == panel && panel->parent == pane.get(); }

    MockCanvas canvas;
    plain_services services;
    recording_handler handler;
    std::vector<int32_t> done;
    // Declared before the pane, which is given its address; members are destroyed in reverse
    // order, so it lasts longer.
    no_window owner;
    SP<sheet_list> list;
    SP<rooted_sheet> sheet0{new rooted_sheet};
    SP<control> root{new control};
    SP<focusable_control> field{new focusable_control};
    SP<pane_container_control> pane;
    window_impl* win = nullptr;
    quick_panel_overlay* panel = nullptr;
};

TEST_F(quick_panel_test, shows_the_items_and_reports_the_chosen_item_once) {
    EXPECT_STREQ(panel->property_class().name, "quick_panel_overlay");
    EXPECT_STREQ(panel->property_class().parent->name, "overlay_control");
    EXPECT_STREQ(control::theme_class(panel->container()), "overlay_control");
    open(make_source({"alpha", "beta", "gamma"}), 1);
    ASSERT_TRUE(is_shown());
    ASSERT_NE(panel->window(), nullptr);
    EXPECT_EQ(panel->window()->parent, panel->container());
    EXPECT_TRUE(control::is_focused(panel->window()->input())) << "the query field takes the keyboard";
    EXPECT_EQ(panel->window()->source()->row_count(), 3);
    EXPECT_EQ(selected_label(), "beta");
    EXPECT_EQ(handler.take(), (std::vector<std::string>{"highlighted alpha", "highlighted beta"}))
        << "the filter window's first row, then the initial row";
    EXPECT_EQ(panel->container()->frame, (rect{0, 0, panel->frame.width(), panel->frame.height()}));

    // Moves from row 1 to row 2, the last of the three. Enter then highlights the row once more
    // before it reports the selection, hence the doubled entry.
    key(px_key_down);
    key(px_key_enter);
    EXPECT_EQ(handler.take(), (std::vector<std::string>{"highlighted gamma", "highlighted gamma", "selected gamma"}));
    // The handler hears the label, the callback the position in the list: gamma is item 2.
    EXPECT_EQ(done, std::vector<int32_t>{2});
    EXPECT_FALSE(is_shown());
    EXPECT_EQ(panel->parent, nullptr);
    EXPECT_EQ(panel->window(), nullptr) << "the filter window goes with the showing";
    EXPECT_TRUE(control::is_focused(sheet0->root.get())) << "the sheet takes the focus back";
    pane->hide_overlay();
    EXPECT_EQ(done, std::vector<int32_t>{2}) << "hiding after the callback ran reports nothing more";
}

TEST_F(quick_panel_test, filtering_narrows_the_rows_and_the_panel_follows_them) {
    open(make_source({"cat", "cow", "crab", "dog", "deer", "duck"}));
    const double full_height = panel->frame.height();
    // Drops what opening the panel reported, so that the later check sees only the effect of
    // typing.
    handler.take();
    type(panel->window(), "d");
    // "d" leaves dog, deer and duck. With "u" added only duck matches.
    EXPECT_EQ(panel->window()->source()->row_count(), 3);
    EXPECT_LT(panel->frame.height(), full_height) << "placed again after the refilter";
    EXPECT_EQ(panel->frame.height(), panel->size_hints().preferred.y);
    type(panel->window(), "u");
    EXPECT_EQ(selected_label(), "duck");
    EXPECT_EQ(handler.take().back(), "highlighted duck");
    key(px_key_enter);
    // Duck is the only row left, yet the callback gets 5, its place in the unfiltered list.
    EXPECT_EQ(done, std::vector<int32_t>{5});
}

TEST_F(quick_panel_test, a_row_height_changed_after_the_first_layout_resizes_the_panel_at_once) {
    open(make_source({"cat", "cow", "crab"}));
    const double before = panel->frame.height();
    table_control* table = panel->window()->table();
    const double row_before = table->row_height();
    table->set_row_padding({1, 20, 1, 20});
    // Makes sure the padding really made the row taller; otherwise the comparison of panel heights
    // would prove nothing.
    ASSERT_GT(table->row_height(), row_before);
    control::layout_if_needed(root.get());
    EXPECT_GT(panel->frame.height(), before) << "placed again without waiting for a refilter";
    EXPECT_EQ(panel->frame.height(), panel->size_hints().preferred.y);
}

TEST_F(quick_panel_test, a_showing_ends_without_a_choice_exactly_once) {
    struct end_case {
        const char* how;
        std::function<void(quick_panel_test&)> end;
    };
    // Each entry ends an open showing in its own way and gets the fixture as argument. The same
    // panel serves all of them in turn, so a showing that left something behind would disturb the
    // next.
    const std::vector<end_case> cases = {
        {"escape", [](quick_panel_test& t) { t.key(px_key_escape); }},
        {"hide_overlay command",
         [](quick_panel_test& t) { ASSERT_TRUE(t.pane->try_run_command("hide_overlay", value())); }},
        {"the focus moves elsewhere", [](quick_panel_test& t) { control::focus(t.field.get()); }},
        {"another showing replaces it",
         [](quick_panel_test& t) {
             // The replacing showing has neither a handler nor a callback, so whatever gets
             // recorded belongs to the showing it replaces.
             t.panel->show(nullptr, t.make_source({"x"}), nullptr, t.input(), -1, false, 0, nullptr);
         }},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.how);
        done.clear();
        open(make_source({"one", "two"}));
        // Clears the highlights from opening; what is in the log afterwards could only come from
        // the ending.
        handler.take();
        c.end(*this);
        EXPECT_EQ(done, std::vector<int32_t>{-1});
        EXPECT_TRUE(handler.take().empty()) << "the handler is not told of a closing by the panel";
        // A further hide must not report the ended showing again, so the list still holds its
        // single -1.
        pane->hide_overlay();
        EXPECT_EQ(done, std::vector<int32_t>{-1});
    }
}

TEST_F(quick_panel_test, deactivating_the_window_hides_the_panel_unless_the_showing_keeps_it_open) {
    SP<control> other_root(new focusable_control);
    window_impl* other = make_window(other_root.get(), nullptr, 200, 100);
    ASSERT_NE(other, nullptr);
    for (int32_t flags : {0, int32_t(quick_panel_keep_open)}) {
        SCOPED_TRACE(flags);
        done.clear();
        // The pass before left the other window focused, so this one has to be activated again
        // before the panel opens.
        px_focus_window(win->platform_window());
        open(make_source({"one", "two"}), 0, flags);
        ASSERT_TRUE(is_shown());
        EXPECT_EQ(panel->flags(), flags);
        // Activating the second window takes the activation from the first, which is the event
        // under test.
        px_focus_window(other->platform_window());
        if (flags & quick_panel_keep_open) {
            EXPECT_TRUE(is_shown());
            EXPECT_TRUE(done.empty());
            px_focus_window(win->platform_window());
            EXPECT_TRUE(control::is_focused(panel->window()->input())) << "back in the window, the panel has the keys";
            // Going away and coming back did not end the showing, so Enter still chooses the
            // initial row, item 0.
            key(px_key_enter);
            EXPECT_EQ(done, std::vector<int32_t>{0});
        } else {
            EXPECT_FALSE(is_shown());
            EXPECT_EQ(done, std::vector<int32_t>{-1});
        }
    }
}

TEST_F(quick_panel_test, the_last_filter_flag_starts_from_the_remembered_query_and_ignores_the_initial_row) {
    filter_window_state state;
    state.last_filter = "cr";
    // "cr" matches crab and crow but not cat, which is row 0 of the full list. An initial row that
    // still counted would show as a second highlight.
    open(make_source({"cat", "cow", "crab", "crow"}), 0, quick_panel_last_filter, &state);
    EXPECT_EQ(panel->window()->query(), "cr");
    const RegionSet& sel = panel->window()->input()->view()->sel();
    ASSERT_EQ(sel.size(), 1u);
    // The length of 2 covers the whole of "cr", so the next typed text takes its place.
    EXPECT_EQ(sel[0].size(), 2) << "the remembered query is selected";
    EXPECT_EQ(panel->window()->source()->row_count(), 2);
    EXPECT_EQ(handler.take().size(), 1u) << "only the filter window's own choice is highlighted";
    EXPECT_NE(selected_label(), "cat");
    // Ends this showing, so that the next one starts from a closed panel.
    key(px_key_escape);

    // Without the flag the same state is not read, and the initial row counts.
    open(make_source({"cat", "cow", "crab", "crow"}), 3, 0, &state);
    EXPECT_EQ(panel->window()->query(), "");
    EXPECT_EQ(selected_label(), "crow");
}

TEST_F(quick_panel_test, without_a_state_of_the_caller_each_showing_starts_from_an_empty_own_state) {
    open(make_source({"cat", "cow"}));
    type(panel->window(), "co");
    key(px_key_enter);
    // Choosing an item stores the query in the state, here the panel's own because the caller
    // passed none.
    EXPECT_EQ(panel->own_state().last_filter, "co");
    open(make_source({"cat", "cow"}), -1, quick_panel_last_filter);
    EXPECT_EQ(panel->window()->query(), "") << "the own state was reset";
    // Compares addresses, so a copy of the state would not pass.
    EXPECT_EQ(panel->window()->state(), &panel->own_state());
    EXPECT_TRUE(panel->own_state().selected_items.pairs().empty());
}

TEST_F(quick_panel_test, compact_selects_the_small_row_theme) {
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        open(make_source({"one"}), -1, 0, nullptr, compact);
        // The table makes its row controls during layout, which open has already run.
        control* row = panel->window()->table()->first_child;
        ASSERT_NE(row, nullptr) << "the row is live after the layout";
        EXPECT_STREQ(control::theme_class(row), compact ? "mini_quick_panel_row" : "quick_panel_row");
        key(px_key_escape);
    }
}

TEST_F(quick_panel_test, rows_show_the_text_with_its_matches_and_the_further_lines_below) {
    for (bool monospace : {false, true}) {
        SCOPED_TRACE(monospace);
        // Beta is item 1: the first column gives it "/b/one", while the second column holds a text
        // for alpha only.
        SP<quick_panel_source> source = make_source({"alpha", "beta"}, {{"/a/one", "/b/one"}, {"second a"}}, monospace);
        EXPECT_EQ(source->first_line_class(), "quick_panel_label");
        EXPECT_EQ(source->further_line_class(), "quick_panel_path_label");
        source->set_filter("be");
        ASSERT_EQ(source->row_count(), 1);
        // After the filter, row 0 is beta, though beta is item 1 of the source. The row must take
        // its further lines by item, or it would show those of alpha.
        SP<control> row = source->make_row(0);
        auto* entry = dynamic_cast<entry_container*>(row.get());
        ASSERT_NE(entry, nullptr);
        std::vector<filter_label_control*> labels;
        for (control* c = row->first_child; c; c = c->next_sibling)
            labels.push_back(dynamic_cast<filter_label_control*>(c));
        // One label for the text and one for each of the two further columns, including the column
        // that has nothing for beta.
        ASSERT_EQ(labels.size(), 3u);
        for (filter_label_control* l : labels) ASSERT_NE(l, nullptr);

        // Free-standing labels of the same kinds serve as the measure, so the expected frames
        // follow the fonts in use instead of fixed numbers.
        SP<filter_label_control> big = monospace ? new_monospace_filter_label() : new_filter_label();
        SP<filter_label_control> small = monospace ? new_small_monospace_filter_label() : new_small_filter_label();
        EXPECT_EQ(labels[0]->text(), "beta");
        // One flag for each character: "be" marks b and e, and the t after them stays unmarked.
        EXPECT_TRUE(labels[0]->matches()[0] && labels[0]->matches()[1] && !labels[0]->matches()[2]);
        EXPECT_STREQ(control::theme_class(labels[0]), "quick_panel_label");
        big->set_text("beta");
        big->set_matches(labels[0]->matches());
        const vec2 first = big->size_hints().preferred;
        EXPECT_EQ(labels[0]->frame, (rect{0, 0, first.x, first.y})) << "the first line in its own font";

        EXPECT_EQ(labels[1]->text(), "/b/one");
        EXPECT_EQ(labels[2]->text(), "") << "a column without this item's text shows an empty line";
        small->set_text("/b/one");
        const vec2 line = small->size_hints().preferred;
        // Further lines are set in by 4 and start 4 below the line above. The empty line keeps its
        // place in this stacking too.
        EXPECT_EQ(labels[1]->frame, (rect{4, first.y + 4, 4 + line.x, first.y + 4 + line.y}));
        EXPECT_EQ(labels[2]->frame.top, labels[1]->frame.bottom + 4);
        EXPECT_STREQ(control::theme_class(labels[1]), "quick_panel_path_label");

        // The third label can be left out because its text is empty. The row ends 4 beyond the
        // widest line and 4 below the last one.
        const double widest = std::max(labels[0]->frame.right, labels[1]->frame.right);
        EXPECT_EQ(row->frame, (rect{0, 0, widest + 4, labels[2]->frame.bottom + 4}));
        EXPECT_EQ(row->size_hints().preferred.x, widest + 4);

        SP<quick_panel_source> one_line = make_source({"alpha"}, {}, monospace);
        SP<control> single = one_line->make_row(0);
        EXPECT_EQ(single->frame.height(), single->first_child->frame.bottom) << "no margin under a lone line";
        // The source has one row, so row 1 is past its end and gives no control.
        EXPECT_EQ(one_line->make_row(1), nullptr);
    }
}

TEST_F(quick_panel_test, the_row_width_is_measured_up_to_99_rows_and_estimated_from_bytes_above) {
    // Two-byte characters: the longest text by bytes is not the widest by measure.
    std::string wide, narrow;
    // 30 characters make 60 bytes here, against 45 bytes for the 45 letters of the other text. By
    // bytes this text is the longer one, which is why the estimate below multiplies by 60.
    for (int i = 0; i < 30; ++i) wide += "\xc3\xa9";  // é
    for (int i = 0; i < 45; ++i) narrow += "m";
    // The source is made without monospace in both passes; the flag of the showing decides which
    // font the width is measured in.
    for (int32_t flags : {0, int32_t(quick_panel_monospace)}) {
        SP<filter_label_control> label =
            (flags & quick_panel_monospace) ? new_monospace_filter_label() : new_filter_label();
        auto measure = [&](const std::string& text) {
            label->set_text(text);
            return label->size_hints().preferred.x;
        };
        for (int32_t rows : {99, 100}) {
            SCOPED_TRACE(std::to_string(flags) + " " + std::to_string(rows));
            // Two fewer than wanted, as the two long texts follow. The counts 99 and 100 lie on
            // either side of the change from measuring to estimating.
            std::vector<std::string> labels(size_t(rows - 2), "x");
            labels.push_back(wide);
            labels.push_back(narrow);
            open(make_source(labels), -1, flags);
            const double expected =
                rows > 99 ? 60 * measure("n") : std::max({measure(wide), measure(narrow), measure("x")});
            EXPECT_DOUBLE_EQ(panel->row_width(), expected);
            // The panel adds 16 to the row width and takes at least 400, but the pane's share of
            // 800 is applied last and wins over both.
            EXPECT_EQ(panel->frame.width(), std::min(std::round(1000 * 0.8), std::max(400.0, 16 + expected)));
            key(px_key_escape);
        }
    }
}

TEST_F(quick_panel_test, placement_stays_inside_four_fifths_of_the_pane_and_400_units_high) {
    struct size_case {
        const char* what;
        double pane_width, pane_height;
        int32_t rows;
        std::string text;
    };
    // The cases reach the different limits. A pane 450 wide allows 360, which is below the least
    // width of 400. A height of 900 would allow 720 and is cut to 400, while a height of 300
    // allows just 240.
    const std::vector<size_case> cases = {
        {"empty source: the least width", 1000, 600, 0, ""},
        {"short rows: the least width", 1000, 600, 3, "a"},
        {"a long row in a narrow pane", 450, 300, 3, std::string(200, 'm')},
        {"many rows in a tall pane", 1000, 900, 150, "row"},
        {"many rows in a low pane", 1000, 300, 150, "row"},
    };
    for (const size_case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pane is resized while the panel is closed, so the panel is placed once, for the
        // final size.
        control::set_frame(pane.get(), rect{0, 0, c.pane_width, c.pane_height});
        control::layout_if_needed(root.get());
        open(make_source(std::vector<std::string>(size_t(c.rows), c.text)));
        const rect f = panel->frame;
        const double wanted_width = std::max(400.0, 16 + panel->row_width());
        EXPECT_EQ(f.width(), std::min(wanted_width, std::round(c.pane_width * 0.8)));
        EXPECT_LE(f.width(), std::round(c.pane_width * 0.8));
        // A panel 400 wide in a pane of 1000 starts at 300, half of the 600 left over.
        EXPECT_EQ(f.left, std::round((c.pane_width - f.width()) * 0.5)) << "centred";
        EXPECT_EQ(f.top, 0) << "the top stays at the sheet area's top";
        const double preferred = panel->size_hints().preferred.y;
        // The rows decide the height until the smaller of the two limits is reached: four fifths
        // of the pane, or 400.
        EXPECT_EQ(f.height(), std::min(preferred, std::round(std::min(c.pane_height * 0.8, 400.0))));
        // Checked for the long lists only, since a short one may get all the height it asks for.
        if (c.rows == 150) {
            EXPECT_LT(f.height(), preferred) << "long lists are cut";
        }
        key(px_key_escape);
    }
}

}  // namespace

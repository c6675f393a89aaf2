#include "vantrel/ui/auto_complete_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/ui_queue.h"
#include "core/work_queue.h"
#include "px/font.h"
#include "px/headless/headless.h"
#include "px/platform.h"
#include "text_control_fixture.h"
#include "ui/filter_label.h"
#include "ui/grid_container.h"
#include "ui/scroll_area.h"
#include "ui/table.h"
#include "ui/window_factory.h"
#include "ui/window_impl.h"
#include "vantrel/ui/auto_complete_source.h"
#include "vantrel/ui/px_canvas.h"

namespace {

// A completion row matched by its trigger, labelled with the label (the trigger when empty).
completion_row make_row(arena& texts, const std::string& trigger, const std::string& label = {}) {
    completion_row row = fuzzy_prepare_candidate(trigger, texts, true);
    if (!label.empty()) row.text = fuzzy_prepare_candidate(label, texts, true).text;
    return row;
}

// The text control filling a 500 x 300 window on the fake monitor, the text "alpha beta gamma".
struct AutoCompleteWindow : text_control_fixture, testing::Test {
    AutoCompleteWindow() : text_control_fixture({{"font_face", value("DejaVu Sans Mono")}, {"font_size", value(12)}}) {}

    void SetUp() override {
        set_test_time_us(int64_t(720000000) * 1000000);
        px_headless_install();
        factory = std::make_unique<default_window_factory>();
        set_text(U"alpha beta gamma\n");
        root = SP<::control>(new ::control);
        control->frame = {0, 0, 500, 300};
        ::control::add_child(root.get(), control.get());
        window.reset(factory->create_window(nullptr, 500, 300, "completion", 0, root.get()));
        ASSERT_TRUE(window);
        px_move_window(window->platform_window(), {100, 100}, false);
    }
    void TearDown() override {
        if (popup) popup->close();
        popup = nullptr;
        window.reset();
        root = nullptr;
        factory.reset();
        px_headless_uninstall();
        px_ui_work_queue()->clear();
        clear_test_time();
    }

    SP<auto_complete_source> source_of(std::vector<std::string> labels) {
        auto texts = std::make_unique<arena>(4096);
        std::vector<completion_row> rows;
        for (const std::string& l : labels) rows.push_back(make_row(*texts, l.substr(0, l.find('\t')), l));
        return SP<auto_complete_source>(
            new auto_complete_source(std::move(rows), std::move(texts), "auto_complete", control->view()));
    }
    // The window over the rows, anchored at the start of "beta".
    SP<auto_complete_window> window_of(std::vector<std::string> labels) {
        SP<auto_complete_source> source = source_of(std::move(labels));
        SP<table_control> table(new table_control(source, "auto_complete", nullptr, false));
        table->select_row(0, select_clear | select_show);
        popup = new auto_complete_window(table, control->view(), factory.get(), 6);
        return popup;
    }
    // The widest of the first rows as the table would show them.
    double row_width(auto_complete_window* w, int32_t r) {
        SP<table_row> row = w->table()->make_row_control(r, w->table()->source()->make_row(r));
        return row->size_hints().preferred.x;
    }

    std::unique_ptr<default_window_factory> factory;
    SP<::control> root;
    std::unique_ptr<window_impl> window;
    SP<auto_complete_window> popup;
};

TEST_F(AutoCompleteWindow, ARowWithoutATabIsOneLabelAndWithATabHasTheHintUnderIt) {
    SP<auto_complete_source> source = source_of({"foobar", "format\tsnippet"});
    source->score_flags = fuzzy_case_insensitive;
    source->set_filter("fo");
    ASSERT_EQ(source->row_count(), 2);
    struct Case {
        const char* shown;
        const char* hint;
    } cases[] = {{"foobar", nullptr}, {"format", "snippet"}};
    px_font* font = px_canvas_platform_font("DejaVu Sans Mono", 12, 0);
    const double line = px_font_height(font) + 2;
    px_font_release(font);
    for (int32_t r = 0; r < 2; ++r) {
        SP<::control> row = source->make_row(r);
        auto* grid = dynamic_cast<grid_container_control*>(row.get());
        ASSERT_TRUE(grid);
        const std::string label = source->item(source->row_at(r).item).text.str();
        const Case& c = label.find('\t') == std::string::npos ? cases[0] : cases[1];
        ASSERT_EQ(grid->cells.size(), c.hint ? 2u : 1u) << c.shown;
        EXPECT_EQ(grid->row_weights.size(), c.hint ? 2u : 1u);
        EXPECT_EQ(grid->row_weights[0], 1.0f);
        EXPECT_EQ(grid->column_weights[0], 1.0f);
        EXPECT_EQ(grid->margin_y, 0);
        EXPECT_EQ(grid->margin_x, 2.0);

        auto* text = dynamic_cast<filter_label_control*>(grid->child_at(0, 0));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), c.shown);
        EXPECT_STREQ(::control::theme_class(text), "auto_complete_label");
        // "fo" is the first two characters of both; the hint has no matches.
        EXPECT_TRUE(text->matches()[0] && text->matches()[1]) << c.shown;
        EXPECT_EQ(grid->cells[0].flags, grid_align_left);
        // In the view's font, not the toolkit's.
        EXPECT_EQ(text->size_hints().preferred.y, line);
        if (c.hint) {
            auto* hint = dynamic_cast<filter_label_control*>(grid->child_at(1, 0));
            ASSERT_TRUE(hint);
            EXPECT_EQ(hint->text(), c.hint);
            EXPECT_TRUE(hint->matches().none());
            EXPECT_EQ(grid->cells[1].flags, grid_align_right);
            EXPECT_GT(row->frame.height(), 2 * text->frame.height());
        }
        // Sized to its preferred size.
        EXPECT_EQ(row->frame.width(), grid->size_hints().preferred.x);
        EXPECT_EQ(row->frame.height(), grid->size_hints().preferred.y);
    }
}

TEST_F(AutoCompleteWindow, WidthFollowsTheWidestOfTheFirstFiftyRowsBetween300And1200) {
    const std::string wide(400, 'w');   // far beyond 1,200 pixels
    const std::string medium(50, 'm');  // between 300 and 1,200
    struct Case {
        const char* name;
        int32_t wide_row;  // -1 for none
        const std::string* text;
        double expected;  // 0: row 3's own width
    } cases[] = {
        {"all narrow", -1, nullptr, 300},
        {"a wide row among the first fifty", 10, &wide, 1200},
        {"a wide row after the first fifty", 120, &wide, 300},
        {"a medium row", 3, &medium, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> labels;
        for (int i = 0; i < 200; ++i) labels.push_back(i == c.wide_row ? *c.text : "w" + std::to_string(i));
        SP<auto_complete_window> w = window_of(labels);
        ASSERT_TRUE(w->show()) << c.name;
        const double expected = c.expected ? c.expected : row_width(w.get(), 3);
        EXPECT_GT(expected, 0);
        const rect margins = w->table()->content_margin();
        EXPECT_EQ(w->scroll_area()->max_size().x, margins.left + margins.right + expected) << c.name;
        EXPECT_EQ(w->scroll_area()->min_size(), (vec2{300, 0})) << c.name;
        EXPECT_EQ(w->scroll_area()->max_size().y, 8 * w->table()->row_height()) << c.name;
        EXPECT_GE(w->frame.width(), 300) << c.name;
        w->close();
    }
}

TEST_F(AutoCompleteWindow, ShowsAtMostEightRowsBeforeScrolling) {
    struct Case {
        int32_t rows;
        int32_t shown;
    } cases[] = {{3, 3}, {8, 8}, {20, 8}};
    for (const Case& c : cases) {
        std::vector<std::string> labels;
        for (int i = 0; i < c.rows; ++i) labels.push_back("word" + std::to_string(i));
        SP<auto_complete_window> w = window_of(labels);
        ASSERT_TRUE(w->show());
        const double row = w->table()->row_height();
        ASSERT_GT(row, 0);
        const rect m = w->content_margin();
        EXPECT_EQ(w->frame.height(), c.shown * row + m.top + m.bottom) << c.rows;
        w->close();
    }
}

TEST_F(AutoCompleteWindow, ShowPlacesTheRowsTextUnderTheWordAndMovesTheSameWindowLater) {
    SP<auto_complete_window> w = window_of({"beta", "better", "bet"});
    EXPECT_EQ(w->anchor_offset(), 6);
    EXPECT_FALSE(w->table()->focus_on_click);
    EXPECT_EQ(w->focused_child, w->scroll_area());
    ASSERT_TRUE(w->show());
    const rect margins = w->table()->content_margin();
    EXPECT_EQ(w->horizontal_offset, margins.left + 1);
    window_impl* first = w->popup_window_impl();
    ASSERT_TRUE(first);
    const rect anchor = w->anchor_rect(control.get());
    EXPECT_EQ(px_window_screen_origin(first->platform_window()), (vec2{anchor.right, anchor.bottom}));
    // The word's left edge, less the table's margin and a pixel, is where the popup starts.
    const vec2 origin = px_window_screen_origin(window->platform_window());
    const rect area = control->view()->text_area_rect({origin.x, origin.y, origin.x + 500, origin.y + 300});
    EXPECT_EQ(anchor.right, area.left + control->view()->textToLayout(6).x - (margins.left + 1));

    px_move_window(window->platform_window(), {300, 200}, false);
    ASSERT_TRUE(w->show());
    EXPECT_EQ(w->popup_window_impl(), first);
    EXPECT_EQ(px_window_screen_origin(first->platform_window()), (vec2{anchor.right + 200, anchor.bottom + 100}));
}

TEST_F(AutoCompleteWindow, AWordOutOfViewIsNotShown) {
    SP<auto_complete_window> w = window_of({"beta"});
    ::control::set_position(control.get(), {0, -100});
    EXPECT_FALSE(w->show());
    EXPECT_FALSE(w->is_shown());
}

}  // namespace

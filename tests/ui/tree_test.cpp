#include "ui/tree.h"

#include <gtest/gtest.h>

#include "px/event.h"
#include "table_source_fixture.h"
#include "window_fixture.h"

namespace {

using strings = std::vector<std::string>;

// A holds a1 (which holds x, which holds deep) and a2; B stands alone.
SP<tree_source> folders() { return new tree_source({{"A", 0}, {"a1", 1}, {"x", 2}, {"deep", 3}, {"a2", 1}, {"B", 0}}); }

// Keeps the target-size animations a tree asks of its scroll area.
struct size_scroller : scroller {
    void scroll_to(vec2, bool, bool) override {}
    void scroll_by(vec2, bool) override {}
    void show_rect(const rect&, bool) override {}
    void show_point(vec2, bool) override {}
    void target_appearance_changed() override {}
    void animate_target_size(const std::vector<scroll_size_keyframe>& k) override { keyframes.push_back(k); }
    void cancel_target_size_animation() override { ++cancels; }
    std::vector<std::vector<scroll_size_keyframe>> keyframes;
    int32_t cancels = 0;
};

class Tree : public headless_window_test {
protected:
    void open() {
        source = folders();
        tree = new tree_control(source, "tree_control");
        win = make_window(tree.get());
        ASSERT_NE(win, nullptr);
        tree->viewport_changed({0, 0, 200, 200}, {0, 0, 200, 200});
    }
    void TearDown() override {
        tree = nullptr;
        headless_window_test::TearDown();
    }
    // The contents of the live rows, in order.
    strings shown() {
        strings out;
        for (int32_t r = 0; r < tree->expandable()->row_count(); ++r) {
            table_row* row = tree->live_row(r);
            out.push_back(row ? row_tag(row->content) : "dead");
        }
        return out;
    }
    tree_row* row(int32_t r) { return dynamic_cast<tree_row*>(tree->live_row(r)); }
    std::vector<int32_t> selected() {
        std::vector<int32_t> out;
        for (const index_range_set::range& r : tree->selection().ranges())
            for (int32_t i = r.begin; i < r.end; ++i) out.push_back(i);
        return out;
    }

    SP<tree_source> source;
    SP<tree_control> tree;
    window_impl* win = nullptr;
};

TEST_F(Tree, ExpandingAndCollapsingInsertAndRemoveTheRowsUnderneath) {
    open();
    EXPECT_EQ(shown(), (strings{"A", "B"}));
    ASSERT_NE(row(0), nullptr);
    EXPECT_TRUE(row(0)->attributes & attribute_expandable);
    EXPECT_FALSE(row(1)->attributes & attribute_expandable);
    EXPECT_EQ(row(0)->disclosure->parent, row(0));
    EXPECT_EQ(row(1)->disclosure->parent, nullptr);
    tree->expand(0, false);
    EXPECT_EQ(shown(), (strings{"A", "a1", "a2", "B"}));
    EXPECT_TRUE(row(0)->attributes & attribute_expanded);
    EXPECT_TRUE(row(0)->disclosure->attributes & attribute_expanded);
    EXPECT_EQ(tree->item_for_row(3), 5);
    EXPECT_EQ(tree->row_for_item(4), 2);
    EXPECT_EQ(tree->row_for_item(2), -1);
    EXPECT_EQ(row(1)->depth, 1);
    // Rows sit at their slots, indented by one step per level beyond the first.
    EXPECT_EQ(row(3)->frame.top, 60);
    tree->toggle(0, false);
    EXPECT_EQ(shown(), (strings{"A", "B"}));
    EXPECT_FALSE(row(0)->attributes & attribute_expanded);
    EXPECT_EQ(row(1)->frame.top, 20);
}

TEST_F(Tree, RowsAreIndentedByDepthWithTheButtonBeforeTheContent) {
    open();
    tree->expand(0, false);
    row(0)->layout();
    row(1)->layout();
    // Padding 1, indent 8 per level; the indent offset makes room for the buttons.
    EXPECT_EQ(row(0)->content->frame.left, 1);
    EXPECT_EQ(row(1)->content->frame.left, 9);
    EXPECT_EQ(row(1)->size_hints().preferred.x, 8 + 40 + 2);
    EXPECT_EQ(row(0)->disclosure->frame.right, 0);  // one pixel before the content
    tree->set_indent_offset(12);
    row(1)->layout();
    EXPECT_EQ(row(1)->content->frame.left, 21);
    EXPECT_EQ(row(1)->size_hints().preferred.x, 12 + 8 + 40 + 2);
    // Content 18 high in a 20-pixel row: centred one pixel down.
    EXPECT_EQ(row(1)->content->frame.top, 1);
}

TEST_F(Tree, WithoutTopLevelIndentTopRowsStayOpenAndFlush) {
    open();
    tree->expand(0, false);
    tree->set_indent_top_level(false);
    tree->toggle(0, false);
    EXPECT_EQ(shown(), (strings{"A", "a1", "a2", "B"}));
    tree->disclosure_clicked(row(0)->disclosure.get(), 0);
    EXPECT_EQ(shown(), (strings{"A", "a1", "a2", "B"}));
    row(0)->layout();
    row(1)->layout();
    EXPECT_EQ(row(0)->content->frame.left, 1);
    EXPECT_LT(row(0)->disclosure->frame.right, 0);
    EXPECT_EQ(row(1)->content->frame.left, 1);  // depth 1 takes no step either
    // Below the top, toggles still work.
    tree->toggle(1, false);
    EXPECT_EQ(shown(), (strings{"A", "a1", "x", "a2", "B"}));
}

TEST_F(Tree, KeyboardMovesOpenCloseAndClimb) {
    open();
    tree->select_row(0, select_clear | select_anchor);
    tree->move_right();
    EXPECT_EQ(shown(), (strings{"A", "a1", "a2", "B"}));
    tree->move_left();  // open: closes and keeps the selection
    EXPECT_EQ(shown(), (strings{"A", "B"}));
    EXPECT_EQ(selected(), std::vector<int32_t>{0});
    tree->move_right();
    tree->select_row(2, select_clear | select_anchor);  // a2, no children
    tree->move_left();
    EXPECT_EQ(selected(), std::vector<int32_t>{0});
    // The move command with characters reaches the same moves.
    value right = value::object_t{{"by", value(std::string("characters"))}, {"forward", value(true)}};
    ASSERT_TRUE(tree->find_command("move")->is_enabled(right));
    tree->select_row(1, select_clear | select_anchor);
    tree->find_command("move")->run(right);
    EXPECT_EQ(shown(), (strings{"A", "a1", "x", "a2", "B"}));
}

TEST_F(Tree, AltOnTheButtonOpensTheWholeSubtreeAndRevealingOpensTheAncestors) {
    open();
    tree->disclosure_clicked(row(0)->disclosure.get(), px_mod_alt);
    EXPECT_EQ(shown(), (strings{"A", "a1", "x", "deep", "a2", "B"}));
    tree->disclosure_clicked(row(0)->disclosure.get(), px_mod_alt);
    EXPECT_EQ(shown(), (strings{"A", "B"}));
    // x lies three levels down: A and then a1 open, and x shows (its own row stays closed).
    tree->reveal_item(2, false);
    EXPECT_EQ(shown(), (strings{"A", "a1", "x", "a2", "B"}));
    EXPECT_EQ(tree->row_for_item(2), 2);
}

TEST_F(Tree, AnAnimatedExpansionSlidesTheRowsAndGrowsTheContentWithThem) {
    open();
    size_scroller area;
    tree->set_scroller(&area);
    control::set_frame(tree.get(), {0, 0, 200, 40});
    tree->expand(0, true);
    ASSERT_EQ(area.keyframes.size(), 1u);
    ASSERT_EQ(area.keyframes[0].size(), 2u);
    EXPECT_EQ(area.keyframes[0][0].size.y, 40);
    EXPECT_EQ(area.keyframes[0][1].size.y, 80);
    EXPECT_NEAR(area.keyframes[0][1].time - area.keyframes[0][0].time, 0.15, 1e-6);
    // The new row comes out from under A, the block's height higher, painted only below A's
    // bottom, and reaches its slot in 0.15 s. a2 enters below the old two-row window, stacked
    // at its end (its slot here).
    EXPECT_EQ(row(1)->frame.top, -20);
    EXPECT_EQ(row(1)->reveal_line, 20);
    EXPECT_EQ(row(2)->frame.top, 40);
    for (int32_t t = 0; t < 160; t += 8) advance_ms(8);
    EXPECT_EQ(row(1)->frame.top, 20);
    EXPECT_EQ(row(2)->frame.top, 40);
    EXPECT_EQ(row(3)->frame.top, 60);
    EXPECT_EQ(row_tag(row(3)->content), "B");
    tree->set_scroller(nullptr);
}

TEST_F(Tree, ADropBelowAnOpenFolderMakesItsFirstChild) {
    open();
    tree->expand(0, false);  // A a1 a2 B
    EXPECT_EQ(tree->parent_for_drop(0), -1);
    EXPECT_EQ(tree->parent_for_drop(1), 0);   // below the open A
    EXPECT_EQ(tree->parent_for_drop(2), 0);   // below a1 (closed): a1's parent
    EXPECT_EQ(tree->parent_for_drop(3), 0);   // below a2
    EXPECT_EQ(tree->parent_for_drop(4), -1);  // below B
}

TEST_F(Tree, AButtonClickTogglesItsRow) {
    open();
    tree->set_indent_offset(12);
    disclosure_button_control* b = row(0)->disclosure.get();
    b->set_content_margin({4, 4, 4, 4});
    control::size_to_minimum(b);
    row(0)->layout();
    rect r = control::rect_in_window(b);
    ASSERT_GT(r.width(), 0);
    vec2 p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    px_headless_button(win->platform_window(), p, px_button_left, true, 1000);
    px_headless_button(win->platform_window(), p, px_button_left, false, 1010);
    px_headless_dispatch();
    EXPECT_EQ(shown(), (strings{"A", "a1", "a2", "B"}));
    EXPECT_TRUE(selected().empty());  // the button takes the click, not the row
}

}  // namespace

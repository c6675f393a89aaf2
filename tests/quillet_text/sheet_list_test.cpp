// The sheet list against recording handlers and table subscribers: the order of its
// notifications, the selection after a close, OPEN FILES rows and label details.
#include "quillet_text/sheet_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/quillet_text/window_test_sheet.h"
namespace {

// Keeps its label when renamed.
class fake_sheet : public window_test_sheet {
public:
    explicit fake_sheet(std::string label, std::string path = {})
        : window_test_sheet(std::move(label), std::move(path)) {}
    void set_name(const std::string&) override {}
};

std::string label(sheet* s) { return s ? s->name() : "null"; }

// Every notification as one line, in order.
class recording_handler : public sheet_list::handler {
public:
    void on_active_sheet_changed(int32_t g, sheet* s) override { add("active " + n(g) + " " + label(s)); }
    // The index is -1 both for no sheet and for a shown transient sheet, and the label tells them
    // apart: "selection 0 -1 null" against "selection 0 -1 p".
    void on_group_selection_changed(int32_t g, int32_t i, sheet* s) override {
        add("selection " + n(g) + " " + n(i) + " " + label(s));
    }
    void on_active_group_changed(int32_t g) override { add("group " + n(g)); }
    void on_sheet_chosen(sheet* s, int32_t row) override { add("chosen " + label(s) + " " + n(row)); }
    void on_sheet_closing(sheet* s) override { add("closing " + label(s)); }
    void on_sheet_closed(sheet* s) override { add("closed " + label(s)); }
    void on_sheet_modified(sheet* s) override { add("modified " + label(s)); }
    void on_sheet_adding(sheet* s) override { add("adding " + label(s)); }
    void on_sheet_detached(sheet* s) override { add("detached " + label(s)); }

    std::vector<std::string> take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;

private:
    static std::string n(int32_t v) { return std::to_string(v); }
    void add(std::string line) { lines.push_back(std::move(line)); }
};

class recording_subscriber : public table_data_source::subscriber {
public:
    void begin_update() override { lines.push_back("begin"); }
    void end_update() override { lines.push_back("end"); }
    // A trailing " a" marks an animated change: "ins 1 1 a" is one row put in at row 1 with
    // animation, "ins 1 1" the same without.
    void rows_inserted(int32_t first, int32_t count, bool animate) override {
        lines.push_back("ins " + std::to_string(first) + " " + std::to_string(count) + (animate ? " a" : ""));
    }
    void rows_removed(int32_t first, int32_t count, bool animate) override {
        lines.push_back("rem " + std::to_string(first) + " " + std::to_string(count) + (animate ? " a" : ""));
    }
    void rows_changed(int32_t first, int32_t count) override {
        lines.push_back("chg " + std::to_string(first) + " " + std::to_string(count));
    }
    std::vector<std::string> take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;
};

using lines = std::vector<std::string>;

class SheetListTest : public ::testing::Test {
protected:
    // The group is made before the handler is hooked up, and files is emptied after subscribing,
    // so a test starts with both journals blank.
    SheetListTest() {
        list->set_group_count(1);
        list->add_handler(&h);
        list->open_files()->set_subscriber(&files);
        files.take();
    }
    // Members are destroyed in reverse order, so h and files go before list. Both are unhooked
    // here while list still exists; otherwise it could be left pointing at recorders that are
    // gone.
    ~SheetListTest() override {
        list->open_files()->set_subscriber(nullptr);
        list->remove_handler(&h);
    }
    // Adds selected and without an index (-1). The returned reference keeps the sheet alive after
    // the list lets go of it, which the close tests rely on when they name it again.
    SP<fake_sheet> add(const std::string& name, int32_t group = 0, std::string path = {}) {
        SP<fake_sheet> s(new fake_sheet(name, std::move(path)));
        list->add_sheet(s, group, true, -1);
        return s;
    }

    SP<sheet_list> list{new sheet_list};
    recording_handler h;
    recording_subscriber files;
};

TEST_F(SheetListTest, AddAnnouncesBeforeAndSelectsAfter) {
    SP<fake_sheet> a = add("a");
    EXPECT_EQ(h.take(), (lines{"adding a", "chosen a 1", "selection 0 0 a", "active 0 a"}));
    EXPECT_EQ(files.take(), (lines{"ins 1 1 a"}));
    // Without an index the new sheet lands after the selected one.
    SP<fake_sheet> b = add("b");
    list->select_position(0, 0, true, true);
    SP<fake_sheet> c = add("c");
    EXPECT_EQ(list->sheet_at(0, 1), c.get());
    EXPECT_EQ(list->sheet_at(0, 2), b.get());
    EXPECT_EQ(list->sheet_count(), 3);
    EXPECT_EQ(list->recent().front().get(), c.get());
}

TEST_F(SheetListTest, CloseSelectsTheLeftNeighbourOrTheNewFirst) {
    SP<fake_sheet> a = add("a"), b = add("b"), c = add("c");
    list->select_position(0, 1, true, true);
    h.take();
    files.take();
    list->remove_sheet(b.get(), remove_sheet_close);
    // The replacement is selected between closing and closed, so a handler hears of the new active
    // sheet before the old one is reported closed.
    EXPECT_EQ(h.take(), (lines{"closing b", "chosen a 1", "selection 0 0 a", "active 0 a", "closed b", "detached b"}));
    EXPECT_EQ(files.take(), (lines{"rem 2 1 a"}));
    // a is at index 0 and has no left neighbour, so c, the sheet that moves into index 0, is
    // taken. Its reported row is already 1, the row after a's removal, not its former 2.
    list->remove_sheet(a.get(), remove_sheet_close);
    EXPECT_EQ(list->active_sheet(true), c.get());
    list->remove_sheet(c.get(), remove_sheet_close);
    // Closing the last sheet gives a selection of -1 with no sheet and no chosen line, since there
    // is nothing to choose.
    EXPECT_EQ(h.take(), (lines{"closing a", "chosen c 1", "selection 0 0 c", "active 0 c", "closed a", "detached a",
                               "closing c", "selection 0 -1 null", "active 0 null", "closed c", "detached c"}));
    EXPECT_EQ(list->active_sheet(true), nullptr);
    // A sheet in no group is left alone.
    list->remove_sheet(c.get(), remove_sheet_close);
    EXPECT_TRUE(h.take().empty());
}

TEST_F(SheetListTest, TransientSheetsAreReplacedAndDiscarded) {
    SP<fake_sheet> a = add("a"), b = add("b");
    list->select_position(0, 0, true, true);
    h.take();
    SP<fake_sheet> p(new fake_sheet("p")), q(new fake_sheet("q"));
    list->set_transient_sheet(p, 0);
    // A transient sheet has no place in the stack, so its index is -1 although it is the active
    // sheet, and no chosen line is sent.
    EXPECT_EQ(h.take(), (lines{"adding p", "selection 0 -1 p", "active 0 p"}));
    list->set_transient_sheet(q, 0);
    // The successor is announced and made active before "closed p" arrives, so the group does not
    // pass through an empty selection.
    EXPECT_EQ(h.take(), (lines{"adding q", "closing p", "selection 0 -1 q", "active 0 q", "closed p", "detached p"}));
    EXPECT_EQ(p->get_handler(), nullptr);
    // Selecting a stacked sheet discards the transient one around the selection notices.
    list->select_position(0, 1, true, true);
    EXPECT_EQ(h.take(), (lines{"chosen b 2", "closing q", "selection 0 1 b", "active 0 b", "closed q", "detached q"}));
    // Closing a shown transient sheet selects the group's most recently used tab.
    list->select_position(0, 0, true, true);
    list->set_transient_sheet(p, 0);
    h.take();
    list->remove_sheet(p.get(), remove_sheet_close);
    EXPECT_EQ(h.take(), (lines{"closing p", "chosen a 1", "selection 0 0 a", "active 0 a", "closed p", "detached p"}));
}

TEST_F(SheetListTest, PromoteMakesTransientAndUnlistedSheetsNormalTabs) {
    SP<fake_sheet> a = add("a");
    SP<fake_sheet> p(new fake_sheet("p"));
    list->set_transient_sheet(p, 0);
    h.take();
    files.take();
    p->get_handler()->on_promote_requested(p.get());
    // The same object leaves the transient place before it joins the stack, hence detached ahead
    // of adding. There is no closing or closed, because the sheet stays open.
    EXPECT_EQ(h.take(), (lines{"detached p", "adding p", "chosen p 2", "selection 0 1 p", "active 0 p"}));
    EXPECT_EQ(list->sheet_at(0, 1), p.get());
    EXPECT_FALSE(list->is_transient(p.get()));

    // A semi-transient sheet is unlisted: no row, and a second one closes the first.
    SP<fake_sheet> s1(new fake_sheet("s1")), s2(new fake_sheet("s2"));
    list->add_semi_transient_sheet(s1, 0, true, -1);
    EXPECT_EQ(list->row_of(0, 2), -1);
    h.take();
    files.take();
    list->add_semi_transient_sheet(s2, 0, true, -1);
    // s2 is placed after s1, at index 3 of a, p, s1, s2, and selected there. s1 is closed only
    // afterwards, which shifts s2 to index 2 without another selection line.
    EXPECT_EQ(h.take(), (lines{"adding s2", "chosen s2 -1", "selection 0 3 s2", "active 0 s2", "closing s1",
                               "closed s1", "detached s1"}));
    EXPECT_TRUE(files.take().empty());
    list->promote_sheet(s2.get());
    EXPECT_EQ(files.take(), (lines{"begin", "ins 3 1 a", "end"}));
    EXPECT_EQ(s2->flags(), 0);
    EXPECT_EQ(list->row_of(0, 2), 3);
}

TEST_F(SheetListTest, RowsOfUnlistedSheetsAndTheirInverse) {
    SP<fake_sheet> a = add("a"), b = add("b");
    SP<fake_sheet> u(new fake_sheet("u"));
    list->add_semi_transient_sheet(u, 0, false, 1);
    list->set_group_count(2);
    SP<fake_sheet> c = add("c", 1);
    // Rows: 0 header, 1 a, 2 b, 3 header, 4 c; u sits between a and b without a row.
    ASSERT_EQ(list->sheet_at(0, 1), u.get());
    struct row_case {
        int32_t group, index, row;
    };
    // An index equal to the stack size gives the row just past the group: 0/3 is row 3, 1/1 is row
    // 5. One further, or a group that does not exist, gives -1. For 0/2 the unlisted u is not
    // counted, so b is at row 2.
    for (const row_case& rc : {row_case{0, 0, 1}, row_case{0, 1, -1}, row_case{0, 2, 2}, row_case{0, 3, 3},
                               row_case{1, 0, 4}, row_case{1, 1, 5}, row_case{1, 2, -1}, row_case{2, 0, -1}}) {
        EXPECT_EQ(list->row_of(rc.group, rc.index), rc.row) << rc.group << "/" << rc.index;
    }
    EXPECT_EQ(list->header_row(1), 3);
    EXPECT_EQ(list->row_count(), 5);
    int32_t g = -1, i = -1;
    ASSERT_TRUE(list->row_position(2, g, i));
    EXPECT_EQ(g, 0);
    EXPECT_EQ(i, 2);  // skips the unlisted sheet
    ASSERT_TRUE(list->row_position(3, g, i));
    EXPECT_EQ(i, -1);
    EXPECT_FALSE(list->row_position(5, g, i));
    EXPECT_FALSE(list->row_position(-1, g, i));
}

TEST_F(SheetListTest, MovesInsideAndAcrossGroups) {
    list->set_group_count(2);
    SP<fake_sheet> a = add("a"), b = add("b"), c = add("c", 1);
    recording_subscriber g0, g1;
    list->group_source(0)->set_subscriber(&g0);
    list->group_source(1)->set_subscriber(&g1);
    list->set_active_group(0);
    h.take();
    files.take();
    list->move_sheet(0, 1, 0, 0, true);
    // b stays both selected and active and just its index changes from 1 to 0, so there is no
    // active line.
    EXPECT_EQ(h.take(), (lines{"selection 0 0 b"}));
    EXPECT_EQ(files.take(), (lines{"begin", "rem 2 1", "ins 1 1", "end"}));
    EXPECT_EQ(g0.take(), (lines{"begin", "rem 1 1 a", "ins 0 1 a", "end"}));
    // b (selected in group 0) goes to the end of group 1: group 0 selects what took its place.
    list->move_sheet(0, 0, 1, 1, true);
    // The insertion row is counted after the removal: with b gone the rows are heading, a,
    // heading, c, so the end of group 1 is row 4.
    EXPECT_EQ(files.take(), (lines{"begin", "rem 1 1", "ins 4 1", "end"}));
    EXPECT_EQ(h.take(), (lines{"selection 0 0 a", "active 0 a", "selection 1 1 b", "group 1", "active 1 b"}));
    EXPECT_EQ(list->active_group(), 1);
    // Out-of-range moves do nothing.
    list->move_sheet(0, 5, 1, 0, true);
    list->move_sheet(0, 0, 3, 0, true);
    EXPECT_TRUE(h.take().empty());
    list->group_source(0)->set_subscriber(nullptr);
    list->group_source(1)->set_subscriber(nullptr);
}

TEST_F(SheetListTest, ShrinkingAppendsTheTabsAndClosesTransients) {
    list->set_group_count(2);
    // Besides the new heading inserted at row 1, the one at row 0 is reported changed, because a
    // lone group's heading reads differently from that of the first of two.
    EXPECT_EQ(files.take(), (lines{"begin", "ins 1 1", "chg 0 1", "end"}));
    SP<fake_sheet> a = add("a"), b = add("b", 1);
    SP<fake_sheet> p(new fake_sheet("p"));
    list->set_transient_sheet(p, 1);
    recording_subscriber g0, g1;
    list->group_source(0)->set_subscriber(&g0);
    list->group_source(1)->set_subscriber(&g1);
    h.take();
    files.take();
    list->set_group_count(1);
    // b changes group without a closing or closed line; just the transient p, which is not in the
    // stack, is closed. The active group falls back to 0.
    EXPECT_EQ(h.take(), (lines{"closing p", "group 0", "active 0 a", "closed p", "detached p"}));
    // Before: heading, a, heading, b. Removing the second heading at row 2 is enough to bring b
    // under group 0, so b's own row is neither removed nor inserted.
    EXPECT_EQ(files.take(), (lines{"begin", "rem 2 1", "chg 0 1", "end"}));
    EXPECT_EQ(g1.take(), (lines{"begin", "rem 0 1", "end"}));
    EXPECT_EQ(g0.take(), (lines{"ins 1 1 a"}));
    EXPECT_EQ(list->sheet_at(0, 1), b.get());
    EXPECT_EQ(list->row_count(), 3);
    EXPECT_EQ(list->group_source(1), nullptr);
    // No group at all would leave the sheets nowhere.
    list->set_group_count(0);
    EXPECT_EQ(list->group_count(), 1);
    list->group_source(0)->set_subscriber(nullptr);
}

TEST_F(SheetListTest, UpdatesPairAndDeferLabels) {
    // x and y have the same file name in different folders, which is what calls for a folder as
    // label detail.
    SP<fake_sheet> x = add("x", 0, "/w/a/f.txt");
    list->begin_update();
    list->begin_update();
    SP<fake_sheet> y = add("y", 0, "/w/b/f.txt");
    EXPECT_EQ(x->get_label_detail(), "");  // deferred
    // A subscriber that arrives inside an update hears its begin at once.
    recording_subscriber late;
    list->group_source(0)->set_subscriber(&late);
    list->end_update();
    list->end_update();
    // The labels ran before the update ended.
    EXPECT_EQ(late.take(), (lines{"begin", "chg 0 1", "chg 1 1", "end"}));
    EXPECT_EQ(x->get_label_detail(), "a");
    EXPECT_EQ(y->get_label_detail(), "b");
    list->remove_sheet(y.get(), remove_sheet_close);
    EXPECT_EQ(x->get_label_detail(), "");
    list->group_source(0)->set_subscriber(nullptr);
}

TEST(ShortenPaths, FolderTails) {
    struct path_case {
        std::vector<std::string> paths, tails;
    };
    for (const path_case& c : {
             // Folders shared from the start are dropped: /w/a and /w/b leave a and b. When one
             // folder contains the other, the last shared one is kept, as the shorter path would
             // otherwise have no text: a and a/b. With nothing shared the full folder stays, and a
             // long one keeps its first and last parts around an ellipsis.
             path_case{{"/w/a/f", "/w/b/f"}, {"a", "b"}},
             path_case{{"/w/a/f", "/w/a/b/f"}, {"a", "a/b"}},
             path_case{{"/r/one/two/f", "/s/f"}, {"r/one/two", "s"}},
             path_case{{"/r/one/two/three/verylongname/f", "/s/f"}, {"r/\u2026/verylongname", "s"}},
         }) {
        EXPECT_EQ(shorten_paths(c.paths), c.tails);
    }
}

TEST_F(SheetListTest, CyclingWraps) {
    list->set_group_count(2);
    SP<fake_sheet> a = add("a"), b = add("b", 1);
    SP<fake_sheet> p(new fake_sheet("p"));
    list->set_transient_sheet(p, 0);
    list->select_position(1, 0, true, true);
    // b is the last sheet of the last group, so one step forward wraps to group 0 and its
    // transient p; one step back returns to b.
    list->cycle_sheets(1);
    EXPECT_EQ(list->active_sheet(true), p.get());
    list->cycle_sheets(-1);
    EXPECT_EQ(list->active_sheet(true), b.get());
    // An offset that never returns to the start by itself still ends.
    list->cycle_recent(2);
    EXPECT_EQ(list->active_group(), 1);
}

}  // namespace

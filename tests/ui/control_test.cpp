/*
 * Exercises the control tree through its static operations and message dispatch: sibling order and
 * ownership, focus and point routing, decoding of message codes, focus changes, frames and layout,
 * and command lookup. Test controls write each call to a shared journal as label:call, and the
 * tests compare the whole journal, so a call that is missing, extra or out of order fails.
 * Journals are cleared between steps to separate setup from what is being checked. Where a window
 * matters, a recording_window stands in and counts what the controls ask of it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "control_fixture.h"
#include "px/event.h"

namespace {

// The frame is assigned directly and not through set_frame, so building a control invalidates
// nothing and marks no layout.
SP<probe_control> make(const char* label, std::vector<std::string>* journal = nullptr, rect frame = {}) {
    SP<probe_control> c(new probe_control);
    c->label = label;
    c->journal = journal;
    c->frame = frame;
    return c;
}

// Walks the siblings from the topmost down. The cast requires each child to be a probe_control.
std::vector<std::string> child_labels(control* parent) {
    std::vector<std::string> out;
    for (control* c = parent->first_child; c; c = c->next_sibling) out.push_back(static_cast<probe_control*>(c)->label);
    return out;
}

TEST(control_tree, children_sorted_by_z_order_in_insertion_order) {
    SP<probe_control> parent = make("p");
    int32_t z[] = {1, 0, 1, 0};
    const char* names[] = {"a", "b", "c", "d"};
    std::vector<SP<probe_control>> kids;
    for (int i = 0; i < 4; ++i) {
        kids.push_back(make(names[i]));
        // Set before the child is linked, because add_child picks the place from it. A child
        // already in the tree needs set_z_order, which moves it as well.
        kids.back()->z_order = z[i];
        control::add_child(parent.get(), kids.back().get());
    }
    // A new child goes behind siblings of equal or lower z-order: a; then b, a; then b, a, c; then
    // b, d, a, c.
    EXPECT_EQ(child_labels(parent.get()), (std::vector<std::string>{"b", "d", "a", "c"}));
    // Raising b from 0 to 5 takes it from the front of the list to the end, so the head and its
    // back link have to be repaired too.
    control::set_z_order(kids[1].get(), 5);
    EXPECT_EQ(child_labels(parent.get()), (std::vector<std::string>{"d", "a", "c", "b"}));
    EXPECT_EQ(parent->first_child->previous_sibling, nullptr);

    control::remove_child(parent.get(), kids[0].get());
    EXPECT_EQ(child_labels(parent.get()), (std::vector<std::string>{"d", "c", "b"}));
    EXPECT_EQ(kids[0]->parent, nullptr);
    EXPECT_EQ(kids[0]->ref_count(), 1);  // only the test's reference is left
}

// The child is handed over as a raw pointer, so its parent holds the only reference. The root has
// no journal and its own end is not recorded, which leaves the child's entry as the proof that the
// subtree was freed.
TEST(control_tree, last_reference_frees_the_subtree) {
    std::vector<std::string> journal;
    struct counted : probe_control {
        ~counted() override { note("gone"); }
    };
    SP<control> root(new counted);
    auto* child = new counted;
    child->label = "child";
    child->journal = &journal;
    control::add_child(root.get(), child);
    root = nullptr;
    EXPECT_EQ(journal, (std::vector<std::string>{"child:gone"}));
}

class recording_control : public probe_control {
public:
    bool take_preview = false, take_handle = false, refuse_hit = false;
    // Recorded before the decision, so a refused call shows up in the journal as well. When the
    // flag is set the base class is not asked.
    bool preview_message(int32_t code, void* payload) override {
        note("preview");
        return take_preview || control::preview_message(code, payload);
    }
    bool handle_message(int32_t code, void* payload) override {
        note("handle");
        return take_handle || control::handle_message(code, payload);
    }
    // Ignores the point. Whether a point lies in the frame is therefore decided by the dispatcher,
    // and this only adds a refusal on top.
    bool hit_test(vec2) override { return !refuse_hit; }
    void focus_gained() override { note("gained"); }
    void focus_lost() override { note("lost"); }
    void layout() override { note("layout"); }
};

SP<recording_control> rec(const char* label, std::vector<std::string>* journal, rect frame = {}) {
    SP<recording_control> c(new recording_control);
    c->label = label;
    c->journal = journal;
    c->frame = frame;
    return c;
}

TEST(dispatch, focus_chain_previews_innermost_first_and_a_taken_preview_stops_everything) {
    std::vector<std::string> journal;
    auto root = rec("root", &journal), mid = rec("mid", &journal), leaf = rec("leaf", &journal);
    control::add_child(root.get(), mid.get());
    control::add_child(mid.get(), leaf.get());
    // The focus path is wired by hand, which needs no window and puts no gained entries in the
    // journal.
    root->focused_child = mid.get();
    mid->focused_child = leaf.get();

    mid->take_handle = true;
    EXPECT_EQ(dispatch_to_focus_chain(msg_mouse_enter, nullptr, root.get()), mid.get());
    // All previews come first, from leaf to root, and only then the handlers in the same
    // direction. Because mid takes the message, root never handles it, and mid is returned.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"leaf:preview", "mid:preview", "root:preview", "leaf:handle", "mid:handle"}));

    journal.clear();
    leaf->take_preview = true;
    EXPECT_EQ(dispatch_to_focus_chain(msg_mouse_enter, nullptr, root.get()), leaf.get());
    // mid would still take the message in its handler, but a preview taken by leaf ends the
    // dispatch before another control is asked.
    EXPECT_EQ(journal, (std::vector<std::string>{"leaf:preview"}));
    // An empty tree is allowed and simply has no taker.
    EXPECT_EQ(dispatch_to_focus_chain(msg_mouse_enter, nullptr, nullptr), nullptr);
}

TEST(dispatch, point_messages_reach_the_topmost_child_first_and_skip_refused_hits) {
    std::vector<std::string> journal;
    auto root = rec("root", &journal, {0, 0, 100, 100});
    auto top = rec("top", &journal, {10, 10, 50, 50});
    auto under = rec("under", &journal, {20, 20, 60, 60});
    auto inner = rec("inner", &journal, {0, 0, 5, 5});
    control::add_child(root.get(), top.get());  // first in sibling order: topmost
    control::add_child(root.get(), under.get());
    control::add_child(under.get(), inner.get());

    // (25, 25): inside both; inner sits at under's (0, 0)..(5, 5), i.e. window (20, 20)..(25, 25).
    EXPECT_EQ(dispatch_at_point(msg_mouse_enter, nullptr, root.get(), {22, 22}), nullptr);
    // Handlers run topmost first, with a child before its parent: top, inner, under, root.
    // Previews run in exactly the opposite order, so root sees the message first and top last.
    // Nobody takes it, hence the null result.
    EXPECT_EQ(journal, (std::vector<std::string>{"root:preview", "under:preview", "inner:preview", "top:preview",
                                                 "top:handle", "inner:handle", "under:handle", "root:handle"}));

    journal.clear();
    top->refuse_hit = true;
    under->take_handle = true;
    // (30, 30) is past inner's corner at (25, 25), and top refuses the hit, so under is the first
    // handler. It takes the message and root is left with its preview only.
    EXPECT_EQ(dispatch_at_point(msg_mouse_enter, nullptr, root.get(), {30, 30}), under.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"root:preview", "under:preview", "under:handle"}));

    std::vector<SP<control>> chain;
    top->refuse_hit = false;
    // Unlike the dispatch, the chain follows a single branch. under also contains (22, 22), but it
    // lies below top and is left out, so there are two entries with top as the second.
    hit_chain(root.get(), {22, 22}, chain);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[1].get(), top.get());
    // Right and bottom edges are outside.
    chain.clear();
    // 50 is top's right edge, and under begins at y 20, so only root is hit.
    hit_chain(root.get(), {50, 15}, chain);
    EXPECT_EQ(chain.size(), 1u);
}

TEST(dispatch, message_codes_reach_their_operations) {
    // Each override notes the number of the message expected to reach it and then answers, using
    // the comma operator to do both in one return. A code sent to the wrong operation thus shows
    // up as a wrong number in seen.
    class all_control : public probe_control {
    public:
        std::vector<int> seen;
        bool on_key(const px_event&) override { return seen.push_back(0), true; }
        bool key_sequence_begin() override { return seen.push_back(2), true; }
        bool key_sequence_commit() override { return seen.push_back(3), true; }
        bool key_sequence_abort() override { return seen.push_back(4), true; }
        bool has_tooltip() override { return seen.push_back(5), true; }
        SP<control> tooltip() override { return seen.push_back(6), SP<control>(this); }
        // Accepts only if the third argument is the operation's grab offset, whose x is set to 3
        // below. Passing another point would make code 7 come back refused.
        bool drag_enter(vec2, drag_data*, vec2 g) override { return seen.push_back(7), g.x == 3; }
        bool drag_move(vec2, drag_data*) override { return seen.push_back(8), true; }
        bool drop(drag_operation*) override { return seen.push_back(9), true; }
        bool drag_leave(vec2, drag_data*) override { return seen.push_back(10), true; }
        bool drag_autoscroll(double) override { return seen.push_back(11), true; }
        bool platform_drop_data(px_shared_data*, int32_t) override { return seen.push_back(12), true; }
        // The result is an effect and not a bool: a nonzero one counts as taken and is written to
        // the message, while the 0 from the next operation counts as refused.
        int32_t platform_drag_enter(vec2, px_shared_data*) override { return seen.push_back(13), 1; }
        int32_t platform_drag_over(vec2, px_shared_data*) override { return seen.push_back(14), 0; }
        // Returns nothing, yet the table expects code 15 to be reported as taken.
        void platform_drag_leave(px_shared_data*) override { seen.push_back(15); }
        bool platform_drop(vec2, px_shared_data*) override { return seen.push_back(16), true; }
        bool mouse_enter() override { return seen.push_back(17), true; }
        bool mouse_leave() override { return seen.push_back(18), true; }
        bool cursor_at(vec2, int32_t* c) override { return seen.push_back(20), *c = 7, true; }
    };
    SP<all_control> c(new all_control);
    px_event key;
    drag_operation op;
    op.grab_offset = {3, 0};
    drag_message dm{{1, 1}, &op};
    platform_drag_message pm{{1, 1}, nullptr, 0};
    double amount = 1;
    SP<control> tip;
    int32_t cursor = 0;
    cursor_message cm{{0, 0}, &cursor};
    // The rows share their payloads and run in order. 13 has to come before 14, so that pm.effect
    // already holds 1 when the refusal is checked to leave it alone. 22 reaches no operation, so
    // it is refused and absent from seen.
    struct {
        int32_t code;
        void* payload;
        bool taken;
    } cases[] = {{0, &key, true},     {2, nullptr, true},  {3, nullptr, true},  {4, nullptr, true},
                 {5, nullptr, true},  {6, &tip, true},     {7, &dm, true},      {8, &dm, true},
                 {9, &dm, true},      {10, &dm, true},     {11, &amount, true}, {12, &pm, true},
                 {13, &pm, true},     {14, &pm, false},    {15, &pm, true},     {16, &pm, true},
                 {17, nullptr, true}, {18, nullptr, true}, {20, &cm, true},     {22, nullptr, false}};
    for (auto& k : cases) EXPECT_EQ(c->handle_message(k.code, k.payload), k.taken) << k.code;
    EXPECT_EQ(c->seen, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20}));
    EXPECT_EQ(tip.get(), c.get());
    EXPECT_EQ(pm.effect, 1);  // written by 13, left alone by the refused 14
    EXPECT_EQ(cursor, 7);
}

TEST(dispatch, query_context_answers_only_the_control_key) {
    SP<probe_control> c = make("c");
    // not_equal is not just the reverse of equal: an integer operand cannot be compared with a
    // class name, so both answer false. An operator other than these two, or a different key, is
    // false as well.
    struct {
        const char* key;
        int32_t op;
        value operand;
        bool expected;
    } cases[] = {
        {"control", binding_context_entry::equal, value("probe_control"), true},
        {"control", binding_context_entry::not_equal, value("probe_control"), false},
        {"control", binding_context_entry::not_equal, value("other"), true},
        {"control", binding_context_entry::equal, value(int64_t(1)), false},
        {"control", binding_context_entry::not_equal, value(int64_t(1)), false},
        {"control", binding_context_entry::regex_match, value("probe_control"), false},
        {"panel", binding_context_entry::equal, value("probe_control"), false},
    };
    for (auto& k : cases) {
        binding_context_entry q;
        q.key = substring(k.key);
        q.op = k.op;
        q.operand = k.operand;
        EXPECT_EQ(c->handle_message(msg_query_context, &q), k.expected) << k.key << " " << k.op;
    }
    // A theme class takes the place of the property class name, so the control now answers to
    // "special". The operator is left at its default, which has to mean equality for this to
    // match.
    control::set_theme_class(c.get(), "special");
    binding_context_entry q;
    q.key = substring("control");
    q.operand = value("special");
    EXPECT_TRUE(c->query_context(q));
}

TEST(focus, moving_focus_tells_the_old_path_innermost_first_then_the_new_path) {
    std::vector<std::string> journal;
    recording_window w;
    auto root = rec("root", &journal), a = rec("a", &journal), a1 = rec("a1", &journal), b = rec("b", &journal);
    w.attach(root.get());
    control::add_child(root.get(), a.get());
    control::add_child(a.get(), a1.get());
    control::add_child(root.get(), b.get());
    control::focus(a1.get());
    EXPECT_TRUE(control::is_focused(a1.get()));
    // Focus covers the whole path, so an ancestor of the focused control counts as focused too.
    EXPECT_TRUE(control::is_focused(a.get()));

    // A listener that removes itself while being told is told once.
    struct once_listener : control_listener {
        int32_t lost = 0;
        void focus_lost(control* c) override {
            ++lost;
            control::remove_listener(c, this);
        }
    } listener;
    control::add_listener(a1.get(), &listener);
    journal.clear();
    control::focus(b.get());
    // root is on both the old and the new path, so it is told nothing. Only the parts that differ,
    // a1 and a on one side and b on the other, hear of the move.
    EXPECT_EQ(journal, (std::vector<std::string>{"a1:lost", "a:lost", "b:gained"}));
    EXPECT_EQ(listener.lost, 1);
    // Counted since the window was made, so the two focus calls together ended pending keys once.
    EXPECT_EQ(w.pending_key_ends, 1);
    EXPECT_FALSE(control::is_focused(a1.get()));
    EXPECT_TRUE(control::is_focused(b.get()));

    // An inactive window makes the query false but keeps the focus path, which is why b is focused
    // again once the window is active.
    w.active = false;
    EXPECT_FALSE(control::is_focused(b.get()));
    w.active = true;

    // Removing the focused child tells it, and ends the pending keys.
    journal.clear();
    control::remove_child(root.get(), b.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"b:lost"}));
    EXPECT_EQ(root->focused_child, nullptr);
    EXPECT_EQ(w.pending_key_ends, 2);
}

TEST(frames, set_frame_invalidates_both_places_and_marks_layout_only_on_resize) {
    recording_window w;
    auto root = make("root", nullptr, {0, 0, 100, 100});
    auto c = make("c", nullptr, {10, 10, 20, 20});
    w.attach(root.get());
    control::add_child(root.get(), c.get());
    // Adding a child may leave this mark and some invalidations behind. Both are cleared, so what
    // is seen below comes from the frame calls alone.
    root->descendant_needs_layout = false;
    w.invalidated.clear();

    // The frame it already has, so nothing is invalidated.
    control::set_frame(c.get(), {10, 10, 20, 20});
    EXPECT_TRUE(w.invalidated.empty());
    // Size stays 10 by 10 and only the place changes: the old and new areas are both repainted,
    // but the control's own layout remains valid.
    control::set_position(c.get(), {30, 40});
    EXPECT_FALSE(c->needs_layout);
    EXPECT_EQ(w.invalidated, (std::vector<rect>{{10, 10, 20, 20}, {30, 40, 40, 50}}));
    EXPECT_EQ(w.moves, 1);
    // The width grows from 10 to 15, so the control is marked for layout and its ancestor learns
    // that a descendant needs it. Without the second mark, layout from the root would have no
    // reason to descend here.
    control::set_frame(c.get(), {30, 40, 45, 50});
    EXPECT_TRUE(c->needs_layout);
    EXPECT_TRUE(root->descendant_needs_layout);

    // Visible rectangles are clipped at every ancestor.
    auto grand = make("g", nullptr, {-5, 5, 50, 8});
    control::add_child(c.get(), grand.get());
    // c starts at (30, 40), so -5, 5, 50, 8 becomes 25, 45, 80, 48. c spans x from 30 to 45, which
    // cuts both ends of the visible version.
    EXPECT_EQ(control::rect_in_window(grand.get()), (rect{25, 45, 80, 48}));
    EXPECT_EQ(control::visible_rect_in_window(grand.get()), (rect{30, 45, 45, 48}));
}

TEST(frames, layout_runs_parents_before_children_and_clears_marks) {
    std::vector<std::string> journal;
    auto root = rec("root", &journal), a = rec("a", &journal), b = rec("b", &journal);
    control::add_child(root.get(), a.get());
    control::add_child(a.get(), b.get());
    // The child is marked before its parent on purpose: the order of layout must come from the
    // tree and not from the order of marking. root is not marked itself, so it does not appear in
    // the journal.
    control::set_needs_layout(b.get());
    control::set_needs_layout(a.get());
    EXPECT_TRUE(root->descendant_needs_layout);
    control::layout_if_needed(root.get());
    EXPECT_EQ(journal, (std::vector<std::string>{"a:layout", "b:layout"}));
    EXPECT_FALSE(root->descendant_needs_layout || a->needs_layout || a->descendant_needs_layout || b->needs_layout);
    journal.clear();
    control::layout_if_needed(root.get());
    EXPECT_TRUE(journal.empty());
}

TEST(frames, a_control_laying_itself_out_while_being_built_survives) {
    std::vector<std::string> journal;
    // While the constructor runs, no SP owns the object yet. If layout_if_needed or
    // update_if_needed held a temporary reference, releasing it could bring the count to zero and
    // delete the half-built control. The overrides are already reached because the constructor
    // body belongs to the class that defines them.
    struct self_laying : probe_control {
        explicit self_laying(std::vector<std::string>* j) {
            journal = j;
            control::set_needs_layout(this);
            control::set_needs_update(this);
            control::layout_if_needed(this);
            control::update_if_needed(this);
        }
        ~self_laying() override { note("gone"); }
        void layout() override { note("layout"); }
        void update() override { note("update"); }
    };
    SP<control> c(new self_laying(&journal));
    EXPECT_EQ(journal, (std::vector<std::string>{":layout", ":update"}));
    // The calls in the constructor must leave no reference behind, or the control would not be
    // freed when c lets go.
    EXPECT_EQ(c->ref_count(), 1);
    c = nullptr;
    EXPECT_EQ(journal.back(), ":gone");
}

// Reports its runs and its deletion through counters owned by the test, which have to outlive the
// command. A bool argument disables it, giving tests a way to have a command that is found but
// refused.
class counted_command : public command {
public:
    counted_command(const char* name, int32_t* deleted, int32_t* runs) : name_(name), deleted_(deleted), runs_(runs) {}
    ~counted_command() override { ++*deleted_; }
    const char* name() const override { return name_; }
    void run(const value&) override { ++*runs_; }
    bool is_enabled(const value& args) override { return !args.is_bool(); }

private:
    const char* name_;
    int32_t* deleted_;
    int32_t* runs_;
};

TEST(commands, map_is_built_once_drops_nameless_commands_and_keeps_the_later_of_a_name) {
    int32_t deleted = 0, first_runs = 0, second_runs = 0;
    class commanding : public probe_control {
    public:
        std::vector<command*> offer;
        int32_t asked = 0;
        void add_commands(std::vector<command*>& out) override {
            ++asked;
            // The raw pointers pass to the caller, which deletes them. Clearing the offer means a
            // second request would not hand out the same commands again.
            out.insert(out.end(), offer.begin(), offer.end());
            offer.clear();
        }
    };
    {
        SP<commanding> c(new commanding);
        c->offer = {new counted_command("", &deleted, &first_runs), new counted_command("go", &deleted, &first_runs),
                    new counted_command("go", &deleted, &second_runs)};
        // The first lookup builds the map, even though it finds nothing, so the commands that lose
        // out are already deleted by the next line.
        EXPECT_EQ(c->find_command(""), nullptr);
        EXPECT_EQ(deleted, 2);  // the nameless one and the replaced "go"
        value none;
        command_message m{substring("go"), &none};
        EXPECT_TRUE(c->handle_message(msg_run_command, &m));
        EXPECT_EQ(second_runs, 1);
        EXPECT_EQ(first_runs, 0);
        value disabled(true);
        EXPECT_FALSE(c->try_run_command("go", disabled));
        EXPECT_FALSE(c->try_run_command("missing", none));
        // Two direct runs, one message and one lookup were answered from a single request for
        // commands, including the search for a name that does not exist.
        EXPECT_EQ(c->asked, 1);
    }
    // The command that was kept lives as long as the control and is deleted with it at the end of
    // the block.
    EXPECT_EQ(deleted, 3);
}

}  // namespace

/*
 * Tests settings objects, which look a key up in their own values and then in their parents, and
 * which pass notifications down to their children. The later tests change observers or children in
 * the middle of a notification. The last one covers the named callbacks, which are kept apart from
 * any settings object and run either directly or through the UI queue.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui_queue.h"

namespace {

SP<settings> make(std::initializer_list<std::pair<const char*, value>> members) {
    SP<settings> s(new settings);
    for (auto& [k, v] : members) s->set(k, v);
    return s;
}

std::string text_of(const settings& s, const char* key) {
    const value* v = s.get(key);
    // get() gives null when neither the object nor its parents have the key; the marker differs
    // from every value stored here.
    return v ? v->as_string() : "<none>";
}

TEST(Settings, LookupTriesOwnKeysThenParentsLastAddedFirst) {
    SP<settings> grandparent = make({{"deep", "grand"}});
    SP<settings> p1 = make({{"k", "p1"}});
    SP<settings> p2 = make({{"k", "p2"}});
    p1->add_parent(grandparent);
    SP<settings> s(new settings);
    s->add_parent(p1);
    s->add_parent(p2);
    s->add_parent(p2);  // already a parent: one entry

    EXPECT_EQ(text_of(*s, "k"), "p2");
    s->set("k", "own");
    EXPECT_EQ(text_of(*s, "k"), "own");
    EXPECT_TRUE(s->erase("k"));
    // Erasing touches own keys only, so the second call finds nothing although p2 still has k.
    EXPECT_FALSE(s->erase("k"));
    EXPECT_EQ(text_of(*s, "k"), "p2");
    EXPECT_EQ(text_of(*s, "deep"), "grand");  // through p1, although p2 is asked first
    EXPECT_FALSE(s->has("missing"));

    s->clear_parents();
    // Clearing an already empty parent list is allowed.
    s->clear_parents();
    EXPECT_FALSE(s->has("k"));
}

TEST(Settings, ParentLoopsAreRefused) {
    SP<settings> a(new settings), b(new settings);
    b->add_parent(a);
    // Since b already looks in a, this would send the search for a missing key round in circles,
    // which the lookup of "nothing" below would expose.
    a->add_parent(b);  // would loop
    a->add_parent(a);
    a->set("x", 1);
    EXPECT_FALSE(b->get("nothing"));
    EXPECT_EQ(b->get("x")->as_int(), 1);
}

TEST(Settings, SetValuesReplacesOwnKeysAndOwnValuesCopiesThem) {
    value::object_t first{{"a", 1}, {"b", 2}};
    settings s{value(first)};
    s.set_values(value(value::object_t{{"c", 3}}));
    // The new values replace the old set instead of merging into it.
    EXPECT_FALSE(s.has("a"));
    value own = s.own_values();
    EXPECT_EQ(own, value(value::object_t{{"c", 3}}));
}

TEST(Settings, NotifyReachesObserversThenChildrenDepthFirst) {
    std::vector<std::string> told;
    SP<settings> parent(new settings), first(new settings), second(new settings), grandchild(new settings);
    first->add_parent(parent);
    second->add_parent(parent);
    grandchild->add_parent(first);
    for (auto [s, name] : {std::pair{parent.get(), "parent"},
                           {first.get(), "first"},
                           {second.get(), "second"},
                           {grandchild.get(), "grandchild"}})
        s->add_observer(nullptr, [&told, name = std::string(name)] { told.push_back(name); });

    parent->set("k", 1);
    EXPECT_TRUE(told.empty());  // setting tells nobody
    parent->notify_observers();
    // Children follow in the order they were attached, each with its whole subtree first, so
    // grandchild comes before second.
    EXPECT_EQ(told, (std::vector<std::string>{"parent", "first", "grandchild", "second"}));
}

TEST(Settings, ObserverRemovingItselfDuringNotifyIsSkippedAndTheWalkGoesOn) {
    SP<settings> s(new settings);
    int owner_a = 0, owner_b = 0;
    std::vector<std::string> told;
    auto state = std::make_shared<std::string>("a");
    s->add_observer(&owner_a, [&, state] {
        // Removes both callbacks of owner_a while the first is still running. The walk must then
        // skip a2 and still reach b, and the second notification adds just another b.
        s->remove_observers(&owner_a);
        told.push_back(*state);  // its captured state survives its own removal
    });
    s->add_observer(&owner_a, [&] { told.push_back("a2"); });
    s->add_observer(&owner_b, [&] { told.push_back("b"); });
    s->notify_observers();
    EXPECT_EQ(told, (std::vector<std::string>{"a", "b"}));
    s->notify_observers();
    EXPECT_EQ(told, (std::vector<std::string>{"a", "b", "b"}));
}

TEST(Settings, ChildDroppedDuringNotifyIsSkipped) {
    SP<settings> parent(new settings);
    SP<settings> first(new settings), second(new settings);
    first->add_parent(parent);
    second->add_parent(parent);
    int second_told = 0;
    // This variable holds the only strong reference, so the parent's list of children does not
    // keep second alive. first was attached earlier, so this runs before second's turn.
    first->add_observer(nullptr, [&] { second = nullptr; });  // destroys the second child
    second->add_observer(nullptr, [&] { ++second_told; });
    parent->notify_observers();
    EXPECT_EQ(second_told, 0);
}

TEST(NamedCallbacks, RunPostAndRemove) {
    int owner = 0;
    std::vector<int64_t> got;
    add_named_callback(&owner, "did_write_file", [&](const value& v) { got.push_back(v.as_int()); });
    // Same owner and name as above: both stay registered and run in the order added, giving 2 and
    // then 20.
    add_named_callback(&owner, "did_write_file", [&](const value& v) { got.push_back(v.as_int() * 10); });
    run_named_callbacks("did_write_file", value(2));
    run_named_callbacks("nobody_registered", value(3));
    EXPECT_EQ(got, (std::vector<int64_t>{2, 20}));

    work_queue_ui_poster poster(px_ui_work_queue());
    set_ui_poster(&poster);
    post_named_callbacks("did_write_file", value(5));
    // Posting only queues the call; the callbacks run here, on the thread that drains the queue.
    run_due_items(*px_ui_work_queue());
    EXPECT_EQ(got, (std::vector<int64_t>{2, 20, 5, 50}));

    post_named_callbacks("did_write_file", value(7));
    // Removal also cancels a call already posted, so got stays at four entries. It is needed
    // before the test ends as well, because the callbacks refer to the local got.
    remove_named_callbacks(&owner);  // before the UI queue runs
    run_due_items(*px_ui_work_queue());
    // The poster is a local variable, so it is detached before it goes out of scope.
    set_ui_poster(nullptr);
    EXPECT_EQ(got.size(), 4u);
}

}  // namespace

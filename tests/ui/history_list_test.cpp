/*
 * Feeds strings to a history list and compares what it keeps under different flags. entries()
 * copies the list out by index, where 0 is the newest, and counting_listener records the argument
 * of each notice, so both the number and the kind can be checked. The later tests carry a list
 * through save() and load(), whose array runs newest first as well.
 */
#include "ui/history_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct counting_listener : history_list::listener {
    void changed(bool loud) override { told.push_back(loud); }
    std::vector<bool> told;
};

std::vector<std::string> entries(const history_list& h) {
    std::vector<std::string> out;
    for (size_t i = 0; i < h.size(); ++i) out.push_back(h[i]);
    return out;
}

TEST(history_list, add_rules_by_flags) {
    // With no flag only a repeat of the newest entry is dropped, so a, b, a stays whole. The
    // unique flag instead removes the older a and puts it in front. keep_empty lets an empty
    // string in, yet two in a row still count as a repeat.
    struct {
        int32_t flags;
        std::vector<std::string> added;
        std::vector<std::string> kept;
    } cases[] = {
        {history_list::unique, {"a", "b", "a"}, {"a", "b"}},
        {0, {"a", "b", "a"}, {"a", "b", "a"}},
        {0, {"a", "a"}, {"a"}},
        {history_list::unique, {"a", "a"}, {"a"}},
        {0, {"", "a", ""}, {"a"}},
        {history_list::keep_empty, {"", ""}, {""}},
        {history_list::keep_empty, {"", "a", ""}, {"", "a", ""}},
    };
    for (auto& c : cases) {
        history_list h(c.flags);
        for (auto& s : c.added) h.add(s);
        EXPECT_EQ(entries(h), c.kept) << c.flags;
    }
}

TEST(history_list, listeners_are_told_on_every_add_and_quiet_says_false) {
    history_list h(0);
    counting_listener l1, l2;
    h.add_listener(&l1);
    h.add_listener(&l2);
    h.add("a");
    h.add("a");  // nothing added, still told
    h.add("");
    EXPECT_EQ(l1.told, (std::vector<bool>{true, true, true}));
    h.remove_listener(&l2);
    h.clear();
    EXPECT_EQ(h.size(), 0u);
    EXPECT_EQ(l1.told.size(), 4u);
    EXPECT_EQ(l2.told.size(), 3u);
    // The quiet flag does not silence the listener: add() passes false, while clear() still passes
    // true.
    history_list q(history_list::quiet);
    counting_listener l3;
    q.add_listener(&l3);
    q.add("x");
    q.clear();
    EXPECT_EQ(l3.told, (std::vector<bool>{false, true}));
}

TEST(history_list, the_ring_drops_the_oldest) {
    history_list h(0);
    for (int i = 0; i < 129; ++i) h.add(std::to_string(i));
    // The ring holds 128 strings, so the 129th add pushed out "0". Asserted, since the indexing
    // below needs that many entries.
    ASSERT_EQ(h.size(), 128u);
    EXPECT_EQ(h[0], "128");
    EXPECT_EQ(h[127], "1");
}

TEST(history_list, save_and_load) {
    history_list h(0);
    for (const char* s : {"old", "mid", "new"}) h.add(s);
    const value saved = h.save();
    history_list back(0);
    counting_listener l;
    back.add_listener(&l);
    EXPECT_TRUE(back.load(saved));
    EXPECT_EQ(entries(back), (std::vector<std::string>{"new", "mid", "old"}));
    EXPECT_EQ(l.told.size(), 1u);
    EXPECT_EQ(back.save(), saved);

    // A value that is no array fails the load, and the list is emptied without a notice.
    EXPECT_FALSE(back.load(value(int64_t(5))));
    EXPECT_EQ(back.size(), 0u);
    EXPECT_EQ(l.told.size(), 1u);

    value::array_t mixed{value("a"), value(int64_t(1)), value("b")};
    EXPECT_TRUE(back.load(value(mixed)));
    EXPECT_EQ(entries(back), (std::vector<std::string>{"a", "b"}));

    value::array_t many;
    for (int i = 0; i < 200; ++i) many.emplace_back(std::to_string(i));
    EXPECT_TRUE(back.load(value(many)));
    ASSERT_EQ(back.size(), 128u);
    // The array's head is the newest: its tail goes, as the ring drops the oldest on add.
    EXPECT_EQ(back[0], "0");
    EXPECT_EQ(back[127], "127");
}

TEST(history_list, load_with_the_unique_flag_keeps_each_string_once) {
    history_list h(history_list::unique);
    value::array_t dup{value("a"), value("b"), value("a"), value("c"), value("b")};
    EXPECT_TRUE(h.load(value(dup)));
    // The first of several equal strings stays, being the newest: a, b, a, c, b becomes a, b, c.
    EXPECT_EQ(entries(h), (std::vector<std::string>{"a", "b", "c"}));
    h.add("c");  // one removal is enough once the list holds no repeats
    EXPECT_EQ(entries(h), (std::vector<std::string>{"c", "a", "b"}));

    // Repeats do not take ring slots from the distinct strings after them.
    value::array_t many;
    // i / 2 gives 0 to 149, each twice; the first 256 elements yield the 128 strings that fit.
    for (int i = 0; i < 300; ++i) many.emplace_back(std::to_string(i / 2));
    EXPECT_TRUE(h.load(value(many)));
    ASSERT_EQ(h.size(), 128u);
    EXPECT_EQ(h[0], "0");
    EXPECT_EQ(h[127], "127");

    history_list plain(0);
    EXPECT_TRUE(plain.load(value(dup)));
    EXPECT_EQ(plain.size(), 5u);
}

}  // namespace

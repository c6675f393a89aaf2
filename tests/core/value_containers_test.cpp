/*
 * Checks the value containers against their standard counterparts, then the block storage behind
 * parsed trees. Strings, arrays and member maps are put through the same steps as a std::string or
 * std::vector, with lengths on both sides of the inline limit, where storage changes. The block
 * tests parse JSON and compare the count of live chunks with one taken at the start, so values
 * they create must be gone, or hold no chunk, before the last comparison.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/json.h"
#include "core/value.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Lengths around the inline limit: empty, short, exactly full, one past, long.
const size_t lengths[] = {0, 1, 14, 15, 16, 17, 100, 5000};

// Shorter texts are prefixes of longer ones, so sorting them orders them by length.
std::string text_of_length(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char('a' + i % 26);
    return s;
}

TEST(ValueString, HoldsEveryLengthNulTerminated) {
    for (size_t n : lengths) {
        SCOPED_TRACE(n);
        std::string text = text_of_length(n);
        value_string s(text);
        EXPECT_EQ(s.size(), n);
        EXPECT_EQ(s.empty(), n == 0);
        EXPECT_EQ(std::string(s), text);
        EXPECT_EQ(s.c_str()[n], '\0');
        EXPECT_EQ(std::string_view(s), text);
        // The copy must come before the move, which empties s. The checks below also require the
        // moved-from string to stay usable, with size 0 and a terminator.
        value_string copied(s);
        value_string moved(std::move(s));
        EXPECT_EQ(copied, text);
        EXPECT_EQ(moved, text);
        EXPECT_TRUE(s.empty());
        EXPECT_EQ(s.c_str()[0], '\0');
    }
}

TEST(ValueString, BytesPastNulAndHighBitsStay) {
    // The explicit length keeps the bytes after the NUL. Four repeats make 20 bytes, so the same
    // content is also tried beyond the inline size.
    std::string text("a\0b\xff\x80", 5);
    std::string long_text = text + text + text + text;
    for (const std::string& t : {text, long_text}) {
        value_string s(t);
        EXPECT_EQ(s.size(), t.size());
        EXPECT_EQ(s.str(), t);
    }
}

TEST(ValueString, AppendsGrowAcrossTheInlineLimit) {
    value_string s;
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        char c = char('A' + i % 26);
        s.push_back(c);
        expected.push_back(c);
        // Checking after each character catches a fault at the very step where the storage grows.
        ASSERT_EQ(s.str(), expected);
        ASSERT_EQ(s.c_str()[s.size()], '\0');
    }
    s += "tail";
    s.append(3, '!');
    expected += "tail!!!";
    EXPECT_EQ(s, expected);
    s.resize(10);
    EXPECT_EQ(s, expected.substr(0, 10));
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.c_str()[0], '\0');
}

// The source range lies inside the string being changed. If growing let go of the old storage
// before copying from it, the text would be read after its release.
TEST(ValueString, AppendingAndAssigningItsOwnTextIsSound) {
    for (size_t n : lengths) {
        SCOPED_TRACE(n);
        std::string text = text_of_length(n);
        value_string s(text);
        s.append(s.data(), s.size());
        EXPECT_EQ(s, text + text);
        // Takes the second half of the doubled text onto the front of the same storage: for 14
        // letters, bytes 14 to 27 become the whole string.
        s.assign(s.data() + n, n);
        EXPECT_EQ(s, text);
    }
}

TEST(ValueString, ComparesLikeStdString) {
    struct row {
        std::string a, b;
    };
    // The row with 0xFF and 'a' requires bytes to compare as unsigned: as signed chars 0xFF would
    // be -1 and sort first. The row of 20 and 21 letters has a prefix sort before the longer text.
    const row rows[] = {{"", ""},       {"a", ""},
                        {"abc", "abd"}, {text_of_length(20), text_of_length(21)},
                        {"\xff", "a"},  {text_of_length(16), text_of_length(16)}};
    for (const row& r : rows) {
        value_string a(r.a), b(r.b);
        EXPECT_EQ(a == b, r.a == r.b);
        EXPECT_EQ(a < b, r.a < r.b);
        EXPECT_EQ(a < r.b, r.a < r.b);
        EXPECT_EQ(r.a < b, r.a < r.b);
        EXPECT_EQ(a == r.b, r.a == r.b);
        EXPECT_EQ(r.b == a, r.a == r.b);
        EXPECT_EQ(a == std::string_view(r.b), r.a == r.b);
        EXPECT_EQ(a == r.b.c_str(), r.a == std::string(r.b.c_str()));
        EXPECT_EQ(a + b, r.a + r.b);
    }
}

// The sizes are part of the design: a sixteen-byte payload leaves eight bytes of a value for
// everything else. A field added to a container shows up here.
TEST(ValueString, ASizeAndAPayloadOfSixteenBytes) {
    EXPECT_EQ(sizeof(value_string), 16u);
    EXPECT_EQ(sizeof(value::array_t), 16u);
    EXPECT_EQ(sizeof(value::object_t), 16u);
    EXPECT_EQ(sizeof(value), 24u);
}

TEST(ValueArray, VectorOperations) {
    value::array_t a;
    std::vector<value> expected;
    // The steps leave 30 elements. "x" goes in at index 3, ten elements from index 10 are dropped,
    // then the leading 0, so the array begins 1, 2, "x", as the check after the resize expects.
    for (int i = 0; i < 40; ++i) {
        a.push_back(value(i));
        expected.push_back(value(i));
    }
    a.insert(a.begin() + 3, value("x"));
    expected.insert(expected.begin() + 3, value("x"));
    a.erase(a.begin() + 10, a.begin() + 20);
    expected.erase(expected.begin() + 10, expected.begin() + 20);
    a.erase(a.begin());
    expected.erase(expected.begin());
    a.emplace(a.end(), "y");
    expected.emplace(expected.end(), "y");
    a.pop_back();
    expected.pop_back();
    ASSERT_EQ(a.size(), expected.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], expected[i]) << i;
    EXPECT_EQ(std::vector<value>(a), expected);
    a.resize(3);
    EXPECT_EQ(a, (value::array_t{value(1), value(2), value("x")}));
    a.clear();
    EXPECT_TRUE(a.empty());
}

TEST(ValueArray, PushingAnOwnElementWhileGrowingIsSound) {
    value::array_t a{value("a long string past the inline limit")};
    // The argument refers to an element of the array itself. When the push needs more room, the
    // element must be copied before the old storage is released.
    for (int i = 0; i < 20; ++i) a.push_back(a[0]);
    for (const value& v : a) EXPECT_EQ(v, value("a long string past the inline limit"));
    // Here the source is the last element, which the insertion itself shifts. One element, twenty
    // pushes and this one make 22.
    a.insert(a.begin(), a.back());
    EXPECT_EQ(a.size(), 22u);
    EXPECT_EQ(a.front(), a.back());
}

TEST(ValueArray, CopiesAreDeepAndMovesLeaveEmpty) {
    value::array_t a{value("one"), value(value::array_t{value(2)})};
    value::array_t b(a);
    // Changes the nested array of the copy only; a shallow copy would show the 3 in a as well.
    b[1].array_ref().push_back(value(3));
    EXPECT_EQ(a[1].as_array().size(), 1u);
    value::array_t c(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(c.size(), 2u);
}

TEST(SortedMembers, KeysOfEveryLengthStaySorted) {
    value::object_t o;
    std::vector<std::string> keys;
    for (size_t n : lengths) keys.push_back(text_of_length(n));
    // Longest first: each new key is a prefix of those present and sorts before them, so every
    // insertion lands at the front.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) o[*it] = value(int64_t(it->size()));
    std::sort(keys.begin(), keys.end());
    ASSERT_EQ(o.size(), keys.size());
    size_t i = 0;
    for (const auto& [key, member] : o) {
        EXPECT_EQ(key, keys[i]);
        EXPECT_EQ(member.as_int(), int64_t(keys[i].size()));
        ++i;
    }
    EXPECT_EQ(o.erase(text_of_length(16)), 1u);
    EXPECT_FALSE(o.contains(text_of_length(16)));
    EXPECT_TRUE(o.contains(text_of_length(17)));
}

TEST(ValueString, WritesToAStream) {
    std::ostringstream out;
    out << value_string("text") << value_string(text_of_length(20));
    EXPECT_EQ(out.str(), "text" + text_of_length(20));
}

}  // namespace

namespace {

// A document of many objects, arrays and long strings: its blocks fill several chunks.
std::string document_of_records(int records) {
    std::string t = "[";
    for (int i = 0; i < records; ++i) {
        if (i) t += ",";
        // The names and the "k" texts are too long to be held inline and need blocks, while the
        // tags stay short.
        t += "{\"name\": \"record number " + std::to_string(i) + " with a long text\", \"tags\": [\"a\", \"b\"], " +
             "\"nested\": {\"z\": [1, 2, 3], \"k\": \"another text past the inline size\"}}";
    }
    return t + "]";
}

}  // namespace

TEST(ValueBlocks, ATreeReadWholeGoesWholeAndWhatIsTakenOutLives) {
    // Chunks are counted against this start value, as values outside the test may already hold
    // some.
    const size_t before = value_blocks::live_chunks();
    // Declared outside the inner scope so that they outlive the tree they are filled from.
    value_string kept;
    value::array_t grown;
    value taken;
    {
        value tree;
        ASSERT_TRUE(parse_json(document_of_records(4000), tree));
        // The tree has to span more than two chunks, or the limit of two after its end would prove
        // nothing.
        EXPECT_GT(value_blocks::live_chunks(), before + 2);
        value::array_t& records = tree.array_ref();
        // Moved out: the blocks stay where they were read.
        kept = std::move(records[10].object_ref()["name"].string_ref());
        taken = std::move(records[20]);
        // Grown past its block: the text moves to the heap and its old block is let go.
        value_string& grows = records[30].object_ref()["name"].string_ref();
        grows.append(std::string(200, 'x'));
        // A copy, not a move: the tree keeps its own tags, and the added "c" goes to the copy
        // alone.
        grown = records[40].object_ref()["tags"].as_array();
        grown.push_back(value("c"));
        EXPECT_EQ(grows.size(), std::string("record number 30 with a long text").size() + 200);
    }
    // Only the chunks holding what was taken out remain.
    EXPECT_LE(value_blocks::live_chunks(), before + 2);
    EXPECT_EQ(kept, "record number 10 with a long text");
    EXPECT_EQ(taken.as_object().at("nested").as_object().at("k").as_string(), "another text past the inline size");
    ASSERT_EQ(grown.size(), 3u);
    EXPECT_EQ(grown[2].as_string(), "c");
    kept = value_string();
    taken = value();
    // At this point grown still holds three elements, so the count can only return to its start if
    // the copied array keeps no chunk alive.
    EXPECT_EQ(value_blocks::live_chunks(), before);
}

TEST(ValueBlocks, TreesReadOnOneThreadAreFreedOnOthers) {
    const size_t before = value_blocks::live_chunks();
    const std::string text = document_of_records(500);
    // Sized before the threads start, so each reader writes to its own element and the vector
    // never reallocates under them.
    std::vector<value> trees(16);
    std::vector<std::thread> readers;
    for (size_t i = 0; i < trees.size(); ++i) readers.emplace_back([&, i] { EXPECT_TRUE(parse_json(text, trees[i])); });
    for (std::thread& t : readers) t.join();
    // Half of each tree goes on one thread, the rest on another, at the same time.
    std::vector<value> halves(trees.size());
    for (size_t i = 0; i < trees.size(); ++i) {
        value::array_t& records = trees[i].array_ref();
        // Moves records 250 to 499 out. The emptied elements stay in the source until the resize
        // below drops them, and the two halves still rest on chunks filled by one reader.
        value::array_t second(std::make_move_iterator(records.begin() + 250), std::make_move_iterator(records.end()));
        records.resize(250);
        halves[i] = value(std::move(second));
    }
    // Both threads release blocks of the same trees at once, and neither thread read them. The
    // chunk accounting must hold under that, and the last release must free the chunk on whichever
    // thread it happens.
    std::thread a([&] { trees.clear(); });
    std::thread b([&] { halves.clear(); });
    a.join();
    b.join();
    EXPECT_EQ(value_blocks::live_chunks(), before);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(ValueBlocks, AReleasedBlockIsPoisoned) {
    value tree;
    ASSERT_TRUE(parse_json("[\"a text longer than the inline size\", \"another text longer than that\"]", tree));
    // The raw addresses are kept only to ask about their state; the first is not read after its
    // block is released.
    const char* first = tree.as_array()[0].as_string().data();
    const char* second = tree.as_array()[1].as_string().data();
    EXPECT_FALSE(__asan_address_is_poisoned(first));
    // Only the first text is released. The second must stay readable, so poisoning has to work per
    // block and not wait for the whole chunk.
    tree.array_ref()[0] = value();
    EXPECT_TRUE(__asan_address_is_poisoned(first));
    EXPECT_FALSE(__asan_address_is_poisoned(second));
}
#endif

/*
 * Checks the typed lookups that fetch an object's member by key and report through their return
 * value whether it exists with the wanted kind. One fixture document supplies a member of each
 * kind needed, including a list with a number among its strings. The list lookups differ from the
 * single ones in what a failure leaves behind, and the tests pin down both.
 */
#include "core/positioned_string.h"
#include "core/value.h"

#include <gtest/gtest.h>

namespace {
value arr(value::array_t a) { return value(std::move(a)); }

// Takes the value by copy, so a position can be attached inside the initializer list of the
// document.
value positioned(value v, int16_t line, int16_t column) {
    v.set_position(line, column);
    return v;
}

class ValueLookups : public ::testing::Test {
protected:
    value doc = value(value::object_t{
        {"flag", true},
        {"number", 3},
        {"name", positioned(value("main"), 4, 7)},
        {"list", arr({positioned(value("a"), 1, 2), value("b")})},
        {"mixed", arr({value("a"), value("b"), value(1), value("c")})},
        {"object", value(value::object_t{{"k", 1}})},
    });
};

TEST_F(ValueLookups, KindMustMatch) {
    bool flag = false;
    EXPECT_TRUE(doc.get_bool("flag", flag));
    EXPECT_TRUE(flag);
    bool keep = false;
    EXPECT_FALSE(doc.get_bool("number", keep));
    EXPECT_FALSE(doc.get_bool("missing", keep));
    EXPECT_FALSE(keep);

    const value::object_t* o = nullptr;
    EXPECT_TRUE(doc.get_object("object", o));
    EXPECT_EQ(o->size(), 1u);
    EXPECT_FALSE(doc.get_object("list", o));
    const value::array_t* a = nullptr;
    EXPECT_TRUE(doc.get_array("list", a));
    EXPECT_EQ(a->size(), 2u);
    const value* m = nullptr;
    EXPECT_TRUE(doc.get_member("number", m));
    EXPECT_EQ(*m, value(3));

    // The object is wrapped in an array here: a member lookup on a non-object fails without
    // searching its elements, and m keeps its earlier target.
    const value not_object = arr({doc});
    EXPECT_FALSE(not_object.get_member("flag", m));
    EXPECT_EQ(*m, value(3));
}

TEST_F(ValueLookups, PositionedStrings) {
    positioned_string s;
    ASSERT_TRUE(doc.get_positioned_string("name", s));
    EXPECT_EQ(s, (positioned_string{"main", {4, 7}}));
    positioned_string keep{"keep", {1, 1}};
    EXPECT_FALSE(doc.get_positioned_string("number", keep));
    EXPECT_EQ(keep.str, "keep");

    std::vector<positioned_string> list{{"old", {}}};
    ASSERT_TRUE(doc.get_positioned_strings("list", list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (positioned_string{"a", {1, 2}}));
    EXPECT_EQ(list[1], (positioned_string{"b", {-1, -1}}));

    // Conversion stops at the number in third place. The old contents are gone, "a" and "b" are
    // already stored, and a default entry stands for the element that failed, so the size is 3 and
    // "c" is missing.
    EXPECT_FALSE(doc.get_positioned_strings("mixed", list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].str, "b");
    EXPECT_EQ(list[2], positioned_string{});

    list = {{"old", {}}};
    // Here the member is not a list at all, so the output is not even cleared.
    EXPECT_FALSE(doc.get_positioned_strings("name", list));
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(ValueLookups, Substrings) {
    std::vector<substring> parts;
    ASSERT_TRUE(doc.get_substrings("list", parts));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].str(), "b");
    // A substring points into the string held by the document, so it is valid only while that
    // string stays alive and unchanged.
    EXPECT_EQ(parts[0].begin(), doc.as_object().at("list").as_array()[0].as_string().data());
    // Unlike the positioned form, this one leaves no third entry for the number.
    EXPECT_FALSE(doc.get_substrings("mixed", parts));
    EXPECT_EQ(parts.size(), 2u);
    EXPECT_FALSE(doc.get_substrings("flag", parts));
    EXPECT_FALSE(value(1).as_substrings(parts));
}
}  // namespace

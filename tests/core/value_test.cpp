/*
 * Pins down the behaviour of value, a variant of null, bool, integer, double, string, array and
 * object that also carries a source position. The first tests cover construction, comparison,
 * copying, moving and access, which the later ones rely on when they compare whole values. The
 * rest cover the text form and the helpers that measure closeness, distance and interpolation.
 * Position travels with copies but takes no part in equality, so the tests that care about it
 * check line and column separately.
 */
#include "core/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {
value arr(value::array_t a) { return value(std::move(a)); }
value obj(value::object_t o) { return value(std::move(o)); }

std::string text_of(const value& v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

TEST(Value, DefaultIsNullWithUnknownPosition) {
    value v;
    EXPECT_EQ(v.kind(), kind_null);
    EXPECT_EQ(v.line(), -1);
    EXPECT_EQ(v.column(), -1);
}

TEST(Value, KindsOfConstructors) {
    EXPECT_EQ(value(nullptr).kind(), kind_null);
    EXPECT_EQ(value(7).kind(), kind_int);
    EXPECT_EQ(value(int64_t(1) << 40).as_int(), int64_t(1) << 40);
    EXPECT_EQ(value(true).kind(), kind_bool);
    EXPECT_EQ(value(0.5).kind(), kind_double);
    // A literal decays to a pointer, which the language would convert to bool in preference to
    // std::string if no overload took it directly.
    EXPECT_EQ(value("x").kind(), kind_string);
    EXPECT_EQ(value(std::string("x")).kind(), kind_string);
    EXPECT_EQ(value(value::array_t{}).kind(), kind_array);
    EXPECT_EQ(value(value::object_t{}).kind(), kind_object);
}

TEST(Value, EqualityIgnoresPositionAndNeverMixesKinds) {
    struct row {
        value a, b;
        bool equal;
    };
    double nan = std::numeric_limits<double>::quiet_NaN();
    value positioned("s");
    positioned.set_position(3, 4);
    // The strings holding a zero byte are built with an explicit length, because a plain literal
    // would end at that byte and make both equal to "a". Object members compare equal whatever
    // order they were listed in.
    const row rows[] = {
        {value(), value(), true},
        {value(1), value(1.0), false},
        {value(1), value(1), true},
        {value(false), value(0), false},
        {value(nan), value(nan), false},
        {value(0.0), value(-0.0), true},
        {value("s"), positioned, true},
        {value(std::string("a\0b", 3)), value(std::string("a\0c", 3)), false},
        {arr({1, 2}), arr({1, 2}), true},
        {arr({1, 2}), arr({1}), false},
        {obj({{"a", 1}, {"b", 2}}), obj({{"b", 2}, {"a", 1}}), true},
        {obj({{"a", 1}}), obj({{"a", 2}}), false},
        {obj({{"a", 1}}), obj({{"b", 1}}), false},
    };
    for (const row& r : rows) EXPECT_EQ(r.a == r.b, r.equal) << r.a << " vs " << r.b;
}

TEST(Value, OrderingByKindThenPayload) {
    struct row {
        value a, b;
        bool less;
    };
    double nan = std::numeric_limits<double>::quiet_NaN();
    // The kind decides before the payload, so 1 sorts before 0.5. NaN is less than nothing and
    // nothing is less than it. A prefix sorts first, and objects compare member by member with the
    // key ahead of its value: {a: 2} precedes {b: 1} although 2 is larger.
    const row rows[] = {
        {value(1), value(0.5), true},  // kind 1 before kind 3
        {value(0.5), value(1), false},
        {value(), value(false), true},
        {value(false), value(true), true},
        {value(-3), value(2), true},
        {value(nan), value(1.0), false},
        {value(1.0), value(nan), false},
        {value("abc"), value("abcd"), true},
        {value("\xC3\xA9"), value("z"), false},  // unsigned bytes: 0xC3 after 'z'
        {arr({1, 2}), arr({1, 3}), true},
        {arr({1}), arr({1, 0}), true},
        {obj({{"a", 2}}), obj({{"b", 1}}), true},
        {obj({{"a", 1}}), obj({{"a", 2}}), true},
        {obj({{"a", 1}}), obj({{"a", 1}, {"b", 0}}), true},
        {obj({{"a", 1}}), obj({{"a", 1}}), false},
    };
    for (const row& r : rows) EXPECT_EQ(r.a < r.b, r.less) << r.a << " < " << r.b;
}

TEST(Value, CopyIsDeepAndKeepsPosition) {
    value original = obj({{"list", arr({1, "two"})}});
    original.set_position(5, 6);
    value copy = original;
    // The push goes through two levels of nesting, so a copy that shared either the object or the
    // inner list would make the original grow to 3 elements.
    copy.object_ref()["list"].array_ref().push_back(3);
    EXPECT_EQ(original.as_object().at("list").as_array().size(), 2u);
    EXPECT_EQ(copy.line(), 5);
    EXPECT_EQ(copy.column(), 6);
}

// The standard library leaves a moved-from string in an unspecified state; value promises more,
// namely the same kind with empty contents.
TEST(Value, MovedFromKeepsItsKindEmpty) {
    value s("text"), a = arr({1}), o = obj({{"k", 1}});
    value s2 = std::move(s), a2 = std::move(a), o2 = std::move(o);
    EXPECT_EQ(s.kind(), kind_string);
    EXPECT_TRUE(s.as_string().empty());
    EXPECT_EQ(a.kind(), kind_array);
    EXPECT_TRUE(a.as_array().empty());
    EXPECT_EQ(o.kind(), kind_object);
    EXPECT_TRUE(o.as_object().empty());
    EXPECT_EQ(s2, value("text"));
}

TEST(Value, AssigningAnOwnMemberIsSound) {
    value v = arr({arr({1, 2}), 3});
    // The source lives inside the array being replaced. Freeing the old array before taking the
    // element out would read destroyed memory; the move below has the same hazard.
    v = v.as_array()[0];
    EXPECT_EQ(v, arr({1, 2}));
    value w = obj({{"inner", obj({{"x", 1}})}});
    w = std::move(w.object_ref()["inner"]);
    EXPECT_EQ(w, obj({{"x", 1}}));
    value& self = v;
    v = self;
    EXPECT_EQ(v, arr({1, 2}));
}

TEST(Value, AccessorsOfAnotherKindReadAsDefaults) {
    value v(3);
    // No numeric conversion takes place: the integer 3 reads as 0.0 through the double accessor,
    // not as 3.0.
    EXPECT_EQ(v.as_double(), 0.0);
    EXPECT_FALSE(v.as_bool());
    EXPECT_TRUE(v.as_string().empty());
    EXPECT_TRUE(v.as_array().empty());
    // Asking for a mutable array turns the integer into an empty array first, so 3 is lost and
    // only the pushed 1 remains.
    v.array_ref().push_back(1);
    EXPECT_EQ(v, arr({1}));
}

TEST(Value, TextForm) {
    EXPECT_EQ(text_of(value()), "null");
    EXPECT_EQ(text_of(value(true)), "true");
    EXPECT_EQ(text_of(value(-12)), "-12");
    EXPECT_EQ(text_of(value(3.14159265)), "3.14159");
    EXPECT_EQ(text_of(value("a \"b\"")), "a \"b\"");
    // Strings are written without quotes or escapes, so the text form cannot tell the string "1"
    // from the number 1.
    EXPECT_EQ(text_of(obj({{"k", arr({1, "x", value()})}, {"z", false}})), "{k: [1, x, null], z: false}");
}

TEST(Value, NearlyEqual) {
    // The tolerance grows with magnitude: a difference of 0.00005 passes at 1000, while near zero
    // 0.0000002 is already too much and 0.00000005 is not.
    EXPECT_TRUE(values_nearly_equal(value(1000.0), value(1000.00005)));
    EXPECT_FALSE(values_nearly_equal(value(0.0), value(0.0000002)));
    EXPECT_TRUE(values_nearly_equal(value(0.0), value(0.00000005)));
    EXPECT_FALSE(values_nearly_equal(value(1), value(1.0)));
    EXPECT_TRUE(values_nearly_equal(value("a"), value("a")));
}

TEST(Value, Distance) {
    EXPECT_EQ(value_distance(value(3), value(-2)), 5.0);
    EXPECT_EQ(value_distance(value(0.5), value(2.0)), 1.5);
    // Values of different kinds are 1 apart, even when their numbers agree.
    EXPECT_EQ(value_distance(value(1), value(1.0)), 1.0);
    EXPECT_EQ(value_distance(value("a"), value("a")), 0.0);
    // The true difference is 2^64 - 1, which overflows a signed 64-bit subtraction; as a double it
    // rounds to 2^64.
    EXPECT_EQ(value_distance(value(INT64_MIN), value(INT64_MAX)), 18446744073709551615.0);
}

TEST(Value, Interpolate) {
    // The exact result 5.5 is cut toward zero, so the negative case gives -5 rather than -6.
    EXPECT_EQ(interpolate_values(value(0), value(10), 0.55), value(5));
    EXPECT_EQ(interpolate_values(value(0), value(-10), 0.55), value(-5));
    EXPECT_EQ(interpolate_values(value(1.0), value(3.0), 0.25), value(1.5));
    // Kinds that cannot be blended switch at the halfway point: 0.5 already yields the second
    // value, 0.49 still the first. An integer paired with a double is treated the same way.
    EXPECT_EQ(interpolate_values(value("a"), value("b"), 0.5), value("b"));
    EXPECT_EQ(interpolate_values(value("a"), value("b"), 0.49), value("a"));
    EXPECT_EQ(interpolate_values(value(1), value(2.0), 0.2), value(1));
    // Far outside the int64 range the result saturates instead of overflowing.
    EXPECT_EQ(interpolate_values(value(0), value(INT64_MAX), 4.0), value(INT64_MAX));
    EXPECT_EQ(interpolate_values(value(0), value(INT64_MAX), -4.0), value(INT64_MIN));
    value positioned(1.0);
    positioned.set_position(1, 1);
    EXPECT_EQ(interpolate_values(positioned, value(2.0), 0.5).line(), -1);
}
}  // namespace

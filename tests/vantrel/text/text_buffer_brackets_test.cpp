/*
 * Checks how a buffer pairs and counts brackets: which pair encloses a caret, and by how much
 * opening and closing brackets differ in a region. Both tests walk a table and load each text into
 * a fresh fixture, so no row sees the state of another. A bracket inside a string must count in
 * neither query.
 */
#include <gtest/gtest.h>

#include "buffer_fixture.h"

namespace {

constexpr uint32_t kAll = brackets_round | brackets_square | brackets_curly | brackets_angle;

TEST(TextBufferBrackets, EnclosingBrackets) {
    struct row {
        const char* name;
        const char* text;
        int64_t caret;
        uint32_t kinds;
        int64_t radius;
        std::pair<int64_t, int64_t> found;  // (0, 0) for none
    };
    // A found pair ends just behind its closing bracket, so "(a)" gives 0 and 3. In "(abcdef)" the
    // caret at 4 is four characters from either end, so radius 4 reaches both brackets and radius
    // 2 neither.
    const std::vector<row> rows = {
        {"caret after the closing bracket", "(a)", 3, brackets_round, 100, {0, 3}},
        {"caret on the opening bracket", "x(a)", 1, brackets_round, 100, {1, 4}},
        {"inside, around nested pairs", "{a(b)c}", 1, kAll, 100, {0, 7}},
        {"the first kind to close in both directions", "(a[b)c]", 0, brackets_round | brackets_square, 100, {0, 5}},
        {"square alone completes nothing", "(a[b)c]", 0, brackets_square, 100, {0, 0}},
        {"kinds that are off do not count", "(a]", 1, brackets_round, 100, {0, 0}},
        {"angle brackets when enabled", "<a>", 1, brackets_angle, 100, {0, 3}},
        {"a bracket in a string is ignored", "(\"(\")", 1, brackets_round, 100, {0, 5}},
        {"a bracket in a comment is ignored", "(/* ) */ x)", 1, brackets_round, 100, {0, 11}},
        {"no closing bracket", "((", 1, brackets_round, 100, {0, 0}},
        {"beyond the radius", "(abcdef)", 4, brackets_round, 2, {0, 0}},
        {"just within the radius", "(abcdef)", 4, brackets_round, 4, {0, 8}},
        {"a caret beyond the text is clamped", "(a)", 10, brackets_round, 100, {0, 3}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        BufferFixture f;
        f.load(r.text);
        const Region found = f.buffer->enclosingBrackets(r.caret, r.kinds, r.radius);
        EXPECT_EQ(std::make_pair(found.a, found.b), r.found);
    }
}

TEST(TextBufferBrackets, Balance) {
    struct row {
        const char* text;
        int32_t balance;
        int64_t position;  // -1: left as it was
    };
    const std::vector<row> rows = {
        {"a(b(c", 2, 3},  {"a)b)", -2, 3}, {"(a)", 0, -1}, {")((", 1, 2}, {"(]{", 1, 2},  // kinds are not told apart
        {"(\")\"", 1, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        BufferFixture f;
        f.load(r.text);
        // No valid position, so a balance of 0 can be seen to leave it alone. In ")((" the steps
        // -1, +1, +1 give 1, and the position is the last bracket counted, 2.
        int64_t position = -1;
        EXPECT_EQ(f.buffer->bracketBalance(Region(0, f.buffer->size()), kAll, position), r.balance);
        EXPECT_EQ(position, r.position);
    }
}

}  // namespace

/*
 * Checks scope selectors from text to score: parse_selector builds a tree of primitive, empty,
 * null and binary nodes, and matchScope on that tree turns a scope string into a number, where 0
 * means no match. One table pins the scores, a second pins the tree through shape, and a third
 * pins the messages of selectors that fail to parse. The remaining tests cover split_scope_atoms,
 * which cuts a scope into atoms in a caller's buffer, and the shared code_scope_selector.
 */
#include "vantrel/text/lexer/scope_selector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tree as text: primitives in brackets as scanned, operators infix; "," shows as "|".
std::string shape(const selector_node* node) {
    if (auto p = dynamic_cast<const primitive_selector_node*>(node)) return "[" + p->text().str() + "]";
    if (dynamic_cast<const empty_selector_node*>(node)) return "empty";
    if (dynamic_cast<const null_selector_node*>(node)) return "null";
    // What is left must be a binary node, since b is dereferenced below; an operator that is
    // neither "and" nor "or" prints as minus.
    auto b = dynamic_cast<const binary_selector_node*>(node);
    const char* op = dynamic_cast<const and_selector_node*>(node)  ? " & "
                     : dynamic_cast<const or_selector_node*>(node) ? " | "
                                                                   : " - ";
    return "(" + shape(b->left()) + op + shape(b->right()) + ")";
}

std::string names(int from, int to) {
    // Each name is followed by a space, the last one too, so the long scopes also exercise a
    // trailing separator.
    std::string s;
    for (int i = from; i <= to; ++i) s += "n" + std::to_string(i) + " ";
    return s;
}

uint64_t score(const char* selector, const std::string& scope) { return parse_selector(selector)->matchScope(scope); }

TEST(ScopeSelectorScore, Table) {
    struct score_case {
        const char* selector;
        std::string scope;
        uint64_t score;
    };
    const std::string deep = "source.demo meta string.quoted";
    // A matched scope name at index i adds its number of matched atoms, at most 7, shifted left by
    // 3 * (i + 1). In deep, "source" gives 1 << 3 = 8 and "string" at index 2 gives 1 << 9 = 512,
    // so "source string" is 520. Index 20 reaches bit 63; n22 at index 21 no longer fits and
    // counts 4. A match without atoms, such as an empty or purely negative selector, scores 1.
    const score_case cases[] = {
        {"", "", 1},
        {"", "source.demo", 1},
        {"source", "", 0},
        {"source", "source.demo", 8},
        {"source", "text.plain source.demo", 64},
        {"source.demo", "source.demo", 16},
        {"source.demo", "source", 0},
        {"source.de", "source.demo", 0},
        {"source.demo.x", "source.demo", 0},
        {"Source", "source.demo", 0},
        {"source string", deep, 520},
        {"string source", deep, 0},
        {"c", "a b c", 512},
        {"a", "a b c", 8},
        {"a c", "a b c", 520},
        {"c a", "a b c", 0},
        {"a a", "a.x a.y", 8 + 64},
        {"a.b.c.d.e.f.g.h.i", "a.b.c.d.e.f.g.h.i", 7 << 3},
        {"meta.function-call", "meta.function-call.demo", 16},
        {"..", "anything", 1},
        {"source - comment", "source.demo comment.line", 0},
        {"source - comment", "source.demo string", 8},
        {"- comment", "source.demo", 1},
        {"- comment", "source.demo comment.block", 0},
        {"a - b", "a", 8},
        {"a & b", "a b", 8},
        {"a | b", "a b", 64},
        {"a,", "x", 1},
        {"a -", "a", 0},
        {"n21", names(1, 22), uint64_t(1) << 63},
        {"n22", names(1, 22), 4},
        {"n1 n22", names(1, 22), 8 + 4},
        {"x", names(1, 300), 0},
        {"", names(1, 300), 1},
        {"- x", names(1, 300), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.selector + "' against '" + c.scope.substr(0, 40) + "'");
        EXPECT_EQ(score(c.selector, c.scope), c.score);
        EXPECT_EQ(selector_matches(c.selector, c.scope), c.score > 0);
    }
}

TEST(ScopeSelectorParse, PrecedenceAndTokens) {
    struct shape_case {
        const char* selector;
        const char* shape;
    };
    // A dash inside a word belongs to the name; after a space it is an operator. "&" and "-" bind
    // tighter than "|" and ",", and equal operators group to the left. A primitive keeps the space
    // before an operator, hence "[a ]". A bracket after a complete selector ends the parse without
    // an error, so "a (b)" is just "[a ]".
    const shape_case cases[] = {
        {"", "empty"},
        {"a-b", "[a-b]"},
        {"a -b", "([a ] - [b])"},
        {"a - b", "([a ] - [b])"},
        {"source.demo string", "[source.demo string]"},
        {"a | b & c", "([a ] | ([b ] & [c]))"},
        {"(a | b) & c", "(([a ] | [b]) & [c])"},
        {"a, b - c", "([a] | ([b ] - [c]))"},
        {"a & b | c", "(([a ] & [b ]) | [c])"},
        {"a | b | c", "(([a ] | [b ]) | [c])"},
        {"a || b", "([a ] | [b])"},
        {"a && b", "([a ] & [b])"},
        {"- comment", "(empty - [comment])"},
        {"a,", "([a] | empty)"},
        {"a (b)", "[a ]"},
        {"a ) b", "[a ]"},
        {"\xc3\xa9.x-y", "[\xc3\xa9.x-y]"},
    };
    for (const auto& c : cases) {
        // Starts non-null so that the check below proves a successful parse resets it to null.
        const char* error = "unset";
        auto tree = parse_selector(c.selector, &error);
        EXPECT_EQ(shape(tree.get()), c.shape) << c.selector;
        EXPECT_EQ(error, nullptr) << c.selector;
    }
}

TEST(ScopeSelectorParse, ErrorsGiveANullSelector) {
    const std::string too_deep_parens = std::string(5000, '(') + "a";
    std::string long_chain = "a";
    // No brackets are needed to get too deep: left grouping makes each "|a" one more level, so
    // this flat chain builds a tree 5000 levels high.
    for (int i = 0; i < 5000; ++i) long_chain += "|a";
    const std::string dashes = std::string(5000, '-') + "a";
    struct error_case {
        std::string selector;
        std::string message;
    };
    const error_case cases[] = {
        {")", "Invalid token"},
        {", a", "Invalid token"},
        {"a | | b", "Invalid token"},
        {"a & )", "Invalid token"},
        {"(a", "Expected close bracket"},
        {"(a b", "Expected close bracket"},
        {too_deep_parens, "Selector nested too deeply"},
        {long_chain, "Selector nested too deeply"},
        {dashes, "Selector nested too deeply"},
    };
    for (const auto& c : cases) {
        const char* error = nullptr;
        auto tree = parse_selector(c.selector.c_str(), &error);
        ASSERT_NE(error, nullptr) << c.selector.substr(0, 20);
        EXPECT_EQ(error, c.message) << c.selector.substr(0, 20);
        // A failed parse still returns a node, so callers can match with it without a null check
        // and get 0.
        EXPECT_EQ(shape(tree.get()), "null");
        EXPECT_EQ(tree->matchScope("a"), 0u);
    }
    EXPECT_EQ(shape(parse_selector(nullptr).get()), "empty");
}

TEST(ScopeSelectorSplit, AtomsCloseEachName) {
    struct split_case {
        std::string text;
        std::string atoms;  // joined by "/"
    };
    // An empty atom closes each name, which shows as "//": "source.demo" yields source, demo and
    // an empty one. Runs of dots or spaces add no atoms, and a NUL ends the scope.
    const split_case cases[] = {
        {"source.demo string.quoted", "source/demo//string/quoted//"},
        {"  a..b   c. ", "a/b//c//"},
        {".", ""},
        {std::string("a\0b", 3), "a//"},
        {"", ""},
    };
    for (const auto& c : cases) {
        substring atoms[8];
        const size_t n = split_scope_atoms(c.text, atoms, 8);
        std::string joined;
        for (size_t i = 0; i < n; ++i) joined += atoms[i].str() + "/";
        EXPECT_EQ(joined, c.atoms) << c.text;
    }
    substring atoms[3];
    // The closing atom needs room too: "a.b" fills all 3 slots, while "a.b.c" needs 4 and returns
    // 0 instead of a shortened list.
    EXPECT_EQ(split_scope_atoms("a.b", atoms, 3), 3u);
    EXPECT_EQ(split_scope_atoms("a.b.c", atoms, 3), 0u);
}

TEST(ScopeSelectorGlobal, CodeScopes) {
    EXPECT_GT(code_scope_selector->matchScope("source.demo string.quoted"), 0u);
    EXPECT_EQ(code_scope_selector->matchScope("source.demo comment.line"), 0u);
    EXPECT_EQ(code_scope_selector->matchScope("text.plain"), 0u);
}

}  // namespace

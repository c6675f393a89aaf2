/*
 * Examines compiled syntax definitions without lexing any text. Each definition is compiled
 * through the fixture, and the tests then follow the result from contexts to rules and on to their
 * targets, or look at the pattern lists handed to the regex matcher. Scope stacks are interned
 * texts with a space after each scope, so equal stacks can be compared as handles.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/parse_exception.h"
#include "syntax_fixture.h"

namespace {

struct LexerModel : ::testing::Test, syntax_fixture {
    // Looks a context up by its meta scope, adding the space that ends a stack, so the definition
    // must give that scope to one context only. When nothing fits it records a failure and returns
    // the first context, which keeps the reference valid while the test runs on.
    const LexerContext& context(const Lexer& lexer, const char* meta_scope) {
        for (const LexerContext* c : lexer.contexts)
            if (c->meta_scopes.text() == substring(std::string(meta_scope) + " ")) return *c;
        ADD_FAILURE() << "no context " << meta_scope;
        return *lexer.contexts[0];
    }
};

TEST(ScopeStacks, AppendAndConcatenate) {
    arena a(4096);
    // Two pools on one arena: atoms holds single names such as "a", scopes holds stacks such as "a
    // ".
    InternedStringPool scopes(a), atoms(a);
    const InternedString empty;
    const InternedString one = append_scope(scopes, empty, atoms.intern("a"));
    EXPECT_EQ(one.text(), substring("a "));
    const InternedString two = append_scope(scopes, one, atoms.intern("b"));
    EXPECT_EQ(two.text(), substring("a b "));
    // An empty or null atom adds nothing, not even a space, so the very same handle comes back.
    EXPECT_EQ(append_scope(scopes, two, atoms.intern("")), two);
    EXPECT_EQ(append_scope(scopes, two, InternedString()), two);
    EXPECT_EQ(concat_scopes(scopes, empty, two), two);
    EXPECT_EQ(concat_scopes(scopes, two, empty), two);
    // Repeated scopes are kept, not merged.
    EXPECT_EQ(concat_scopes(scopes, one, one).text(), substring("a a "));
    // Joining "a " and "b " reaches the same record as appending "b" to "a ", so the way a stack
    // was built does not matter for comparison.
    EXPECT_EQ(concat_scopes(scopes, one, append_scope(scopes, empty, atoms.intern("b"))), two);
}

TEST_F(LexerModel, RuleStacksAndPopRules) {
    auto lexer = compile_text("scope: source.t\n"
                              "contexts:\n"
                              "  main:\n"
                              "    - match: a\n"
                              "      scope: word\n"
                              "    - match: b\n"
                              "    - match: '(x)\\1'\n"
                              "      push: first\n"
                              "    - match: '\\['\n"
                              "      captures: {0: whole, 2: second}\n"
                              "      push: [first, second]\n"
                              "    - match: '\\{'\n"
                              "      push: plain\n"
                              "  plain:\n"
                              "    - match: z\n"
                              "      scope: word\n"
                              "  first:\n"
                              "    - meta_scope: meta.first\n"
                              "    - match: a\n"
                              "      scope: word\n"
                              "    - match: c\n"
                              "      pop: true\n"
                              "    - match: d\n"
                              "      pop: true\n"
                              "    - match: e\n"
                              "  second:\n"
                              "    - meta_scope: meta.second\n"
                              "    - meta_content_scope: body\n"
                              "    - match: '(\\w)\\1'\n"
                              "      pop: true\n");
    // Rules are addressed by their position in the text. In main, 0 is a, 1 is b, 2 the push with
    // a back-reference, 3 the push of two contexts and 4 the push of plain.
    const LexerContext& main = *lexer->contexts[0];
    const LexerContext& first = context(*lexer, "meta.first");
    const LexerContext& second = context(*lexer, "meta.second");

    // Equal bases give one stack; a rule without scope keeps its base.
    const LexerContext& plain = *main.rules[4].targets->context;
    // Neither main nor plain has a meta scope, so both rules build "word " from an empty base.
    EXPECT_EQ(plain.rules[0].scopes, main.rules[0].scopes);
    EXPECT_EQ(main.rules[0].scopes.text(), substring("word "));
    EXPECT_EQ(first.rules[0].scopes.text(), substring("meta.first word "));
    EXPECT_TRUE(main.rules[1].scopes.null());
    // Rule 3 is e, which has no scope and so keeps the context's content scopes as they are.
    EXPECT_EQ(first.rules[3].scopes, first.content_scopes);
    EXPECT_EQ(second.content_scopes.text(), substring("meta.second body "));

    // Push bases get every target's meta scope; the group 0 scope ends the rule's stack.
    EXPECT_EQ(main.rules[2].scopes.text(), substring("meta.first "));
    EXPECT_EQ(main.rules[3].scopes.text(), substring("meta.first meta.second whole "));
    // Slots start at group 1, since group 0 went into the rule's own stack. Captures 0 and 2 thus
    // give two slots: a null one for group 1, then "second" for group 2.
    ASSERT_EQ(main.rules[3].capture_count, 2);
    EXPECT_TRUE(main.rules[3].capture_atoms[0].null());
    EXPECT_EQ(main.rules[3].capture_atoms[1].text(), substring("second"));
    int targets = 0;
    for (const LexerTarget* t = main.rules[3].targets; t; t = t->next, ++targets)
        EXPECT_EQ(t->context, targets == 0 ? &first : &second);
    EXPECT_EQ(targets, 2);

    // Only a pop pattern with a back-reference asks for copies per push.
    EXPECT_FALSE(main.needs_instantiation);
    // Main does contain a back-reference, but in a push rule. It has no pop rule, which -1 stands
    // for.
    EXPECT_EQ(main.pop_rule, -1);
    EXPECT_FALSE(first.needs_instantiation);
    // Both c (rule 1) and d (rule 2) pop; the index kept is that of the last one.
    EXPECT_EQ(first.pop_rule, 2);
    EXPECT_TRUE(second.needs_instantiation);
    EXPECT_EQ(second.deferred_patterns.size(), 1u);
    EXPECT_EQ(second.deferred_patterns[0].flags, uint32_t(PatternSpec::pop));

    EXPECT_EQ(lexer->initial_frame->context, &main);
    // The root scope sits on the initial frame only; the rule stacks above leave it out.
    EXPECT_EQ(lexer->initial_frame->scopes.text(), substring("source.t "));
}

TEST_F(LexerModel, PatternFlagsAndLimitsFollowTheAction) {
    write("Packages/Test/Test.quillet-syntax", "scope: source.t\n"
                                               "contexts:\n"
                                               "  main:\n"
                                               "    - match: '(a)(b)(c)'\n"
                                               "      captures: {2: two}\n"
                                               "    - match: '(d)'\n"
                                               "      push: other\n"
                                               "  other:\n"
                                               "    - match: '(e)'\n"
                                               "      captures: {1: one}\n"
                                               "      pop: true\n");
    auto lexer = compile("Packages/Test/Test.quillet-syntax");
    // Program entries are keyed by the pattern list they came from.
    std::vector<std::vector<RegexPatternSpec>> lists;
    for (const auto& [keys, program] : lexer->matcher_cache.programs) lists.push_back(keys);
    ASSERT_EQ(lists.size(), 2u);
    // Puts main's two patterns before other's single one, so that the checks don't depend on the
    // map's order.
    std::sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    // The last field is 2 for the plain match, the highest group with a scope, although the
    // pattern has three groups. The push and the pop get -1, even though the pop names a capture
    // as well.
    EXPECT_EQ(lists[0][0], (RegexPatternSpec{"(a)(b)(c)", 1, 2}));
    EXPECT_EQ(lists[0][1], (RegexPatternSpec{"(d)", 0, -1}));
    EXPECT_EQ(lists[1][0], (RegexPatternSpec{"(e)", 2, -1}));
}

TEST_F(LexerModel, BadRegexIsAParseError) {
    try {
        compile_text("scope: source.t\n"
                     "contexts:\n"
                     "  main:\n"
                     "    - match: '(?<n>b'\n");
        // FAIL returns from the test without throwing, so the handler below sees only what
        // compile_text threw.
        FAIL() << "compiled";
    } catch (const ParseException& e) {
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(std::string(e.what()).rfind("Error in regex: ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find(" in regex (?<n>b"), std::string::npos) << e.what();
    }
}

}  // namespace

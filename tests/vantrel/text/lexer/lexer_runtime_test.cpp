/*
 * Lexes short lines with small grammars and compares the tokens, each written as its text, a bar
 * and its scopes. A line_lexer_run keeps its state between calls to lex, so successive calls act
 * as successive lines, and the tests compare state pointers to see where a line ended. By default
 * lex adds the newline and shows neighbouring tokens of equal scopes as one; passing true keeps
 * them apart. Several tests check the bounds that stop runaway grammars: empty matches, nesting
 * depth and line length.
 */
#include <gtest/gtest.h>

#include <string>

#include "syntax_fixture.h"

namespace {

struct LexerRuntime : ::testing::Test, syntax_fixture {};

TEST_F(LexerRuntime, NestedCapturesDivideTheMatch) {
    auto lexer = compile_text("scope: source.t\n"
                              "contexts:\n"
                              "  main:\n"
                              "    - match: '((a)b)(c)?(d)'\n"
                              "      scope: pair\n"
                              "      captures: {1: outer, 2: inner, 4: last}\n"
                              "    - match: '(?<=(x))y'\n"
                              "      scope: after\n"
                              "      captures: {1: behind}\n");
    line_lexer_run run(*lexer);
    // Group 1 spans "ab" and group 2 the "a" inside it, so "a" gets both scopes and "b" only the
    // outer one. Group 3 takes no part and leaves no token. In the second rule group 1 is the "x"
    // seen by the look-behind; it lies before the match, so its scope is not applied.
    EXPECT_EQ(run.lex("abd xy"),
              (token_list{"a|source.t pair outer inner ", "b|source.t pair outer ", "d|source.t pair last ",
                          " x|source.t ", "y|source.t after ", "\n|source.t "}));
}

TEST_F(LexerRuntime, MetaScopesOfPushedAndPoppedContexts) {
    auto lexer = compile_text("scope: source.t\n"
                              "contexts:\n"
                              "  main:\n"
                              "    - match: '\\['\n"
                              "      scope: open\n"
                              "      push: list\n"
                              "    - match: '<'\n"
                              "      push: [outer, inner]\n"
                              "  list:\n"
                              "    - meta_scope: meta.list\n"
                              "    - meta_content_scope: list.body\n"
                              "    - match: '\\]'\n"
                              "      scope: close\n"
                              "      pop: true\n"
                              "  outer:\n"
                              "    - meta_scope: meta.outer\n"
                              "  inner:\n"
                              "    - meta_scope: meta.inner\n"
                              "    - match: '>'\n"
                              "      pop: true\n");
    line_lexer_run run(*lexer);
    // The brackets get the meta scope but not the content scope, which covers only what lies
    // between them. "<" pushes two contexts and carries both meta scopes, and ">" still has the
    // scope of the context it pops. After it outer is on top; it has no rules, so the rest of the
    // line is one token.
    EXPECT_EQ(run.lex("a[b]c<d>e"),
              (token_list{"a|source.t ", "[|source.t meta.list open ", "b|source.t meta.list list.body ",
                          "]|source.t meta.list close ", "c|source.t ", "<d>|source.t meta.outer meta.inner ",
                          "e\n|source.t meta.outer "}));
    // The state carries the rest of the stack into the next line.
    EXPECT_EQ(run.state->context->meta_scopes.text(), substring("meta.outer "));
}

TEST_F(LexerRuntime, PopAtTheBottomFrame) {
    auto lexer = compile_text("scope: source.t\n"
                              "contexts:\n"
                              "  main:\n"
                              "    - match: 'x'\n"
                              "      scope: gone\n"
                              "      pop: true\n"
                              "    - match: '(?=;)'\n"
                              "      pop: true\n"
                              "    - match: 'y'\n"
                              "      scope: never\n");
    line_lexer_run run(*lexer);
    // A consuming pop stays in main; an empty one ends the line's lexing.
    EXPECT_EQ(run.lex("x;y"), (token_list{"x|source.t gone ", ";y\n|source.t "}));
    // Two pops matched with no frame beneath, and the state is still the initial frame.
    EXPECT_EQ(run.state, lexer->initial_frame);
}

TEST_F(LexerRuntime, EmptyPushesAtOnePositionAreLimited) {
    auto lexer = compile_text("scope: source.t\n"
                              "contexts:\n"
                              "  main:\n"
                              "    - match: '(?=a)'\n"
                              "      push: main\n"
                              "    - match: 'a'\n"
                              "      scope: letter\n");
    line_lexer_run run(*lexer);
    // The look-ahead comes before the rule for "a" and consumes nothing, so main pushes itself
    // again at the same position. When the limit is reached the rest of the line is given out
    // without matching, which is why the letter scope never appears.
    EXPECT_EQ(run.lex("ab"), (token_list{"ab\n|source.t "}));
    int depth = 0;
    // Counts the frames above the bottom one. The pushes made before the limit are kept in the
    // state.
    for (LexerFrame* f = run.state; f->parent; f = f->parent) ++depth;
    EXPECT_EQ(depth, 33);
}

TEST_F(LexerRuntime, EmptySetsAndPushPopCyclesEndTheLine) {
    auto set_loop = compile_text("scope: source.t\n"
                                 "contexts:\n"
                                 "  main:\n"
                                 "    - match: '(?=a)'\n"
                                 "      set: main\n");
    line_lexer_run run(*set_loop);
    // A set replaces the top frame, so nesting doesn't grow here and a cap on depth alone would
    // not end the loop.
    EXPECT_EQ(run.lex("ab"), (token_list{"ab\n|source.t "}));

    // The pop that is not the context's last pop rule may match empty where the push happened.
    auto cycle = compile_text("scope: source.t\n"
                              "contexts:\n"
                              "  main:\n"
                              "    - match: ''\n"
                              "      push: back\n"
                              "  back:\n"
                              "    - match: '(?<=)'\n"
                              "      pop: true\n"
                              "    - match: 'q(?<=q)'\n"
                              "      pop: true\n");
    line_lexer_run cycling(*cycle);
    // The empty push and the empty pop alternate at position 0 and return to the same state each
    // time. Neither consumes "z", so the line ends with one token in the root scope.
    EXPECT_EQ(cycling.lex("z"), (token_list{"z\n|source.t "}));
}

TEST_F(LexerRuntime, NestingIsCapped) {
    auto lexer = compile_text("scope: source.t\n"
                              "contexts:\n"
                              "  main:\n"
                              "    - match: '\\('\n"
                              "      push: main\n"
                              "    - match: '\\)'\n"
                              "      pop: true\n");
    line_lexer_run run(*lexer);
    run.lex(std::string(300, '('));
    // The 300 openers stop adding frames at the cap, yet all of them are still consumed.
    EXPECT_EQ(run.state->depth, 257);
    // More closers than frames: the surplus ones pop at the bottom, where the state stays as it
    // is.
    run.lex(std::string(300, ')'));
    EXPECT_EQ(run.state, lexer->initial_frame);
}

TEST_F(LexerRuntime, EqualStatesAreOneFrame) {
    auto lexer = compile_text("scope: source.t\n"
                              "contexts:\n"
                              "  main:\n"
                              "    - match: '\"'\n"
                              "      push: string\n"
                              "  string:\n"
                              "    - meta_scope: string\n"
                              "    - match: '\"'\n"
                              "      pop: true\n");
    // Two runs with separate states on one lexer, so a frame reached by both can be compared by
    // address.
    line_lexer_run first(*lexer), second(*lexer);
    const token_list a = first.lex("x \"open");
    LexerFrame* open = first.state;
    EXPECT_NE(open, lexer->initial_frame);
    EXPECT_EQ(second.lex("y \"other"), (token_list{"y |source.t ", "\"other\n|source.t string "}));
    // A different line led here, but the contexts and scopes are the same, so the state is the
    // same pointer. That lets equality of states be tested without walking the frames.
    EXPECT_EQ(second.state, open);
    // The same line from the same state: the same tokens and the same end state.
    first.state = lexer->initial_frame;
    EXPECT_EQ(first.lex("x \"open"), a);
    EXPECT_EQ(first.state, open);
    // Both runs are in the open string at this point, so equal text must give equal tokens and
    // close it in both.
    EXPECT_EQ(first.lex("close\" z"), second.lex("close\" z"));
    EXPECT_EQ(first.state, lexer->initial_frame);
}

TEST_F(LexerRuntime, BackReferencePopsAreInstantiatedPerCapturedText) {
    auto lexer = compile_text("scope: source.t\n"
                              "contexts:\n"
                              "  main:\n"
                              "    - match: '<<(\\w+)'\n"
                              "      scope: heredoc.start\n"
                              "      push: heredoc\n"
                              "  heredoc:\n"
                              "    - meta_content_scope: heredoc.body\n"
                              "    - match: '^\\1$'\n"
                              "      scope: heredoc.end\n"
                              "      pop: true\n");
    // Taken before any lexing, because contexts made for captured text are added to the lexer's
    // list while lines are lexed.
    const size_t compiled = lexer->contexts.size();
    line_lexer_run run(*lexer);
    EXPECT_EQ(run.lex("<<EOF"), (token_list{"<<EOF|source.t heredoc.start ", "\n|source.t heredoc.body "}));
    LexerFrame* eof = run.state;
    // The pop pattern now asks for the captured EOF, so another word does not close the heredoc.
    EXPECT_EQ(run.lex("END"), (token_list{"END\n|source.t heredoc.body "}));
    EXPECT_EQ(run.lex("EOF"), (token_list{"EOF|source.t heredoc.end ", "\n|source.t "}));
    // \w+ stops at the dot, so the captured text is "A" and ".B" already belongs to the body. The
    // line "A" then closes it.
    EXPECT_EQ(run.lex("<<A.B"), (token_list{"<<A|source.t heredoc.start ", ".B\n|source.t heredoc.body "}));
    EXPECT_NE(run.state, eof);
    EXPECT_EQ(run.lex("A"), (token_list{"A|source.t heredoc.end ", "\n|source.t "}));
    EXPECT_EQ(run.lex("<<EOF"), (token_list{"<<EOF|source.t heredoc.start ", "\n|source.t heredoc.body "}));
    // The same captured text leads back to the same context and frame instead of a new copy.
    EXPECT_EQ(run.state, eof);
    // Three heredocs were opened but with two distinct texts, EOF and A, hence two more contexts.
    EXPECT_EQ(lexer->contexts.size(), compiled + 2);
}

TEST_F(LexerRuntime, CapturedTextIsEscapedInThePopPattern) {
    auto lexer = compile_text("scope: source.t\n"
                              "contexts:\n"
                              "  main:\n"
                              "    - match: '(\\S+)='\n"
                              "      push: quoted\n"
                              "  quoted:\n"
                              "    - match: '\\1;'\n"
                              "      scope: end\n"
                              "      pop: true\n");
    line_lexer_run run(*lexer);
    // The captured text is "a.b". Were its dot left as a regex wildcard, "axb;" would match first
    // and end the context too early.
    EXPECT_EQ(run.lex("a.b= axb; a.b; z"),
              (token_list{"a.b= axb; |source.t ", "a.b;|source.t end ", " z\n|source.t "}));
}

TEST_F(LexerRuntime, OverlongLinesAreNotMatched) {
    auto lexer = compile_text("scope: source.t\n"
                              "contexts:\n"
                              "  main:\n"
                              "    - match: 'a'\n"
                              "      scope: letter\n");
    for (size_t length : {size_t(16384), size_t(16385)}) {
        line_lexer_run run(*lexer);
        // Leaves room for the final "a" and the newline that lex adds, so the lexed line has
        // exactly the given length: 16384 is still matched, one more is not.
        std::string line(length - 2, 'b');
        line += 'a';
        // Unjoined tokens keep the newline separate, so the last but one is the token that ends in
        // "a" in both cases. Its text differs in length, so only the part from the bar on is
        // compared.
        const token_list tokens = run.lex(line, true);
        const std::string last = tokens[tokens.size() - 2];
        EXPECT_EQ(last.substr(last.find('|')), length == 16384 ? "|source.t letter " : "|source.t ") << length;
        EXPECT_EQ(run.state, lexer->initial_frame);
    }
}

TEST_F(LexerRuntime, TokensCoverTheLineInRuns) {
    struct split_case {
        const char32_t* text;
        std::vector<size_t> runs;
    };
    // Must outlive cases, which keeps just a pointer to its characters.
    const std::u32string long_word(300, U'x');
    // Run lengths in characters. A word takes the spaces after it, so "word" and three spaces make
    // 7, while a tab starts a run of its own. A run holds at most 255, so 300 letters split into
    // 255 and 45.
    const split_case cases[] = {
        {U"word   next", {7, 4}}, {U"word\tnext", {4, 1, 4}},
        {U"\t\tx", {2, 1}},       {U"   x", {3, 1}},
        {U"a<b", {1, 1, 1}},      {U"a<1", {3}},
        {U"(0)", {1, 2}},         {U"x[\u00e9]", {1, 1, 2}},
        {U"ab\ncd", {2, 1, 2}},   {long_word.c_str(), {255, 45}},
    };
    for (const split_case& c : cases) {
        std::u32string text(c.text);
        std::vector<size_t> runs;
        for (const char32_t* p = text.data(); p < text.data() + text.size();) {
            const size_t n = split_token(p, text.data() + text.size());
            // A run of zero would leave p in place and the loop would never end.
            ASSERT_GT(n, 0u);
            runs.push_back(n);
            p += n;
        }
        EXPECT_EQ(runs, c.runs) << utf32_to_utf8(text);
    }
}

TEST_F(LexerRuntime, PlainTextLexer) {
    auto lexer = make_plain_text_lexer();
    line_lexer_run run(*lexer);
    // With no grammar rules to match, the pieces come from splitting the text into runs, and each
    // has the root scope alone.
    EXPECT_EQ(run.lex("one two", true), (token_list{"one |text.plain ", "two|text.plain ", "\n|text.plain "}));
    EXPECT_EQ(run.state, lexer->initial_frame);
}

}  // namespace

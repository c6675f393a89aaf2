/*
 * Cuts text with split_token, runs single lines through lex_line with the demo grammar, and builds
 * scope stacks by hand. The helper lex takes a start state, checks that the tokens cover the line
 * without a gap, and hands back the state after the line, which can start the next one. Frames are
 * compared by address, so equal states have to come out as one shared object. The expected scope
 * texts end in a blank because each scope name is stored with one after it.
 */
#include "vantrel/text/lexer/lexer.h"

#include "support/demo_grammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Calls split_token again from the end of the last run until the text is used up. Each call must
// return at least 1, as a length of 0 would leave p in place and the loop would not end.
std::vector<std::u32string> runs(const std::u32string& text) {
    std::vector<std::u32string> out;
    const char32_t* p = text.data();
    const char32_t* end = p + text.size();
    while (p < end) {
        size_t n = split_token(p, end);
        out.emplace_back(p, n);
        p += n;
    }
    return out;
}

TEST(SplitToken, Runs) {
    struct Case {
        std::u32string text;
        std::vector<std::u32string> runs;
    };
    // Blanks stay with the word before them, tabs gather in a run of their own, and each newline
    // stands alone. U+010A, U+0120 and U+0109 have the low bytes 0x0A, 0x20 and 0x09, the codes of
    // newline, space and tab, so a test on a shortened character would split there.
    const Case cases[] = {
        {U"word   next", {U"word   ", U"next"}},
        {U"word\tx", {U"word", U"\t", U"x"}},
        {U"\t\tx", {U"\t\t", U"x"}},
        {U"a\n\nb", {U"a", U"\n", U"\n", U"b"}},
        {U"<a x<1", {U"<", U"a ", U"x<1"}},
        {U"f(x)(0", {U"f", U"(", U"x)", U"(", U"0"}},
        {U"a/\u00e9", {U"a", U"/", U"\u00e9"}},
        {U"  lead", {U"  ", U"lead"}},
        // Inside a run: characters past U+007F go on with it whatever their low bits.
        {U"a\u010Ab\u0120c\u0109d", {U"a\u010Ab\u0120c\u0109d"}},
        {U"x\u00e9(y", {U"x\u00e9", U"(", U"y"}},
        {U"a((-[0]", {U"a((-", U"[", U"0]"}},
        {U"q>\u4e2d ", {U"q", U">", U"\u4e2d "}},
    };
    for (const Case& c : cases) EXPECT_EQ(runs(c.text), c.runs);
    // A run holds at most 255 characters, so 300 letters give 255 and 45 although nothing between
    // them ends a word.
    std::u32string identifier(300, U'x');
    std::vector<std::u32string> long_runs = runs(identifier);
    ASSERT_EQ(long_runs.size(), 2u);
    EXPECT_EQ(long_runs[0].size(), 255u);
    EXPECT_EQ(long_runs[1].size(), 45u);
}

struct lexed_line {
    std::vector<std::pair<std::u32string, std::string>> tokens;
    LexerFrame* state;
};

lexed_line lex(LexerFrame* state, const std::u32string& line) {
    LexerScratch scratch;
    std::vector<LexedToken> items;
    lexed_line out;
    out.state = lex_line(scratch, state, line.data(), line.data() + line.size(), items);
    // Moves from token end to token end. The check after the loop needs it to reach the end of the
    // line, so missing tokens at the end fail as well as gaps in the middle.
    const char32_t* expected = line.data();
    for (const LexedToken& t : items) {
        EXPECT_EQ(t.begin, expected);  // complete and in order
        EXPECT_EQ(t.line_state, state);
        expected = t.end;
        out.tokens.emplace_back(std::u32string(t.begin, t.end), t.scopes.text().str());
    }
    EXPECT_EQ(expected, line.data() + line.size());
    return out;
}

TEST(LexLine, ScopesAndStates) {
    auto lexer = make_demo_lexer();
    LexerFrame* initial = lexer->initial_frame;
    // The comment is still open when the line ends, so the state after it differs from the initial
    // one and carries the comment's scope.
    lexed_line first = lex(initial, U"if x \"a\\\"b\" /* c\n");
    const std::vector<std::pair<std::u32string, std::string>> expected = {
        {U"if", "source.demo keyword.control.demo "},
        {U" ", "source.demo "},
        {U"x ", "source.demo "},
        {U"\"", "source.demo string.quoted.double.demo punctuation.definition.string.begin.demo "},
        {U"a", "source.demo string.quoted.double.demo "},
        {U"\\\"", "source.demo string.quoted.double.demo constant.character.escape.demo "},
        {U"b", "source.demo string.quoted.double.demo "},
        {U"\"", "source.demo string.quoted.double.demo punctuation.definition.string.end.demo "},
        {U" ", "source.demo "},
        {U"/*", "source.demo comment.block.demo punctuation.definition.comment.begin.demo "},
        {U" ", "source.demo comment.block.demo "},
        {U"c", "source.demo comment.block.demo "},
        {U"\n", "source.demo comment.block.demo "},
    };
    EXPECT_EQ(first.tokens, expected);
    ASSERT_NE(first.state, initial);
    EXPECT_EQ(first.state->scopes.text(), substring("source.demo comment.block.demo "));

    // The same line from the same state gives the same state object and the same tokens.
    lexed_line again = lex(initial, U"if x \"a\\\"b\" /* c\n");
    EXPECT_EQ(again.state, first.state);
    EXPECT_EQ(again.tokens, first.tokens);

    // Starts inside the comment the first line left open. Once it closes, the state is the initial
    // frame itself and not just an equal one.
    lexed_line closing = lex(first.state, U"end */ ifx\n");
    EXPECT_EQ(closing.state, initial);
    EXPECT_EQ(closing.tokens.back().second, "source.demo ");  // ifx is no keyword

    // A keyword must stand alone.
    EXPECT_EQ(lex(initial, U"_if").tokens.size(), 1u);
}

TEST(LexLine, OverlongLinesAreNotMatched) {
    auto lexer = make_demo_lexer();
    // The replace swaps two letters for two, so the size stays 16,383 until the newline is added.
    // The open comment makes matching visible, because it changes the end state.
    std::u32string line(16383, U'a');
    line.replace(0, 2, U"/*");
    line += U'\n';  // 16,384 characters: lexed
    EXPECT_NE(lex(lexer->initial_frame, line).state, lexer->initial_frame);
    line.insert(2, U"a");  // 16,385: emitted in the start state's scopes
    // The comment opener is still in the text, so an unchanged state shows that no rule was
    // applied. The helper still requires tokens for the whole line.
    lexed_line overlong = lex(lexer->initial_frame, line);
    EXPECT_EQ(overlong.state, lexer->initial_frame);
    for (const auto& [text, scope] : overlong.tokens) EXPECT_EQ(scope, "source.demo ");
}

TEST(LexLine, ScopeStacks) {
    auto lexer = make_demo_lexer();
    InternedString a = lexer->atom_pool.intern("a");
    InternedString b = lexer->atom_pool.intern("b");
    // An empty InternedString is the empty stack. Appending adds the name and one blank, while an
    // empty name adds nothing, not even the blank.
    InternedString stack = append_scope(lexer->scope_pool, InternedString(), a);
    EXPECT_EQ(stack.text(), substring("a "));
    EXPECT_EQ(append_scope(lexer->scope_pool, stack, lexer->atom_pool.intern("")), stack);
    InternedString ab = append_scope(lexer->scope_pool, stack, b);
    EXPECT_EQ(ab.text(), substring("a b "));
    EXPECT_EQ(concat_scopes(lexer->scope_pool, stack, append_scope(lexer->scope_pool, InternedString(), b)), ab);
    EXPECT_EQ(concat_scopes(lexer->scope_pool, InternedString(), ab), ab);
}

}  // namespace

#include "vantrel/text/token_storage.h"

#include "support/demo_grammar.h"
#include "support/test_packages.h"
#include "token_dump.h"
#include "tree_checks.h"
#include "vantrel/text/syntax/syntax_manager.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::u32string lines(int n, const std::u32string& line) {
    std::u32string text;
    for (int i = 0; i < n; ++i) text += line;
    return text;
}

std::string scope(TokenStorage& s, int64_t offset) { return s.scopeAt(offset).text().str(); }

const std::string kCode = "source.demo ";
const std::string kComment = "source.demo comment.block.demo ";

TEST(TokenStorageLexing, PendingOffsetsTable) {
    struct Case {
        std::vector<int64_t> before;
        int64_t first, last;
        std::vector<int64_t> after;
    };
    const Case cases[] = {
        {{20, 5, 10}, 5, 10, {5, 15}},  // the end of the removed text is dropped, later ones move back
        {{4, 30}, 8, 12, {4, 26}},
        {{}, 0, 3, {}},
    };
    for (const Case& c : cases) {
        TokenStorage s(make_demo_syntax());
        for (int64_t p : c.before) s.markPending(p);
        for (int64_t p : c.before) s.markPending(p);  // marking again adds nothing
        s.adjustPending(c.first, c.last);
        EXPECT_EQ(s.pendingOffsets(), c.after);
    }
}

TEST(TokenStorageLexing, InsertingIntoAnEmptyStorageLexesFromTheStart) {
    TokenStorage s(make_demo_syntax());
    s.insert(0, std::u32string(U"/* a */ b"));
    EXPECT_EQ(scope(s, 3), kComment);
    EXPECT_EQ(scope(s, 8), kCode);
    EXPECT_TRUE(s.pendingOffsets().empty());
}

TEST(TokenStorageLexing, InsertingAtTheEndRelexesTheLastLine) {
    TokenStorage s(make_demo_syntax());
    s.insert(0, std::u32string(U"a\nb /*\n"));
    s.insert(s.size(), std::u32string(U"x */ y"));
    EXPECT_EQ(s.allText(), U"a\nb /*\nx */ y");
    EXPECT_EQ(scope(s, 7), kComment);
    EXPECT_EQ(scope(s, 12), kCode);
}

TEST(TokenStorageLexing, TypingInsideALineLeavesNothingPending) {
    TokenStorage s(make_demo_syntax());
    s.insert(0, lines(50, U"int x = 1;\n"));
    s.insert(25, std::u32string(U"z"));
    s.insert(26, std::u32string(U"\"\""));
    EXPECT_TRUE(s.pendingOffsets().empty());
}

// An unterminated block comment leaves the rest of the text stale: the start of the next line is
// pending, and reading further on lexes just as far as the read needs.
TEST(TokenStorageLexing, UnterminatedCommentLeavesPendingOffsets) {
    const std::u32string line = U"int x = 1;\n";  // 11 characters
    TokenStorage s(make_demo_syntax());
    s.insert(0, lines(200, line));
    s.insert(10 * 11, std::u32string(U"/*"));
    EXPECT_EQ(s.pendingOffsets(), (std::vector<int64_t>{11 * 11 + 2}));
    const int64_t start_of_11 = 11 * 11 + 2;

    // An edit before the pending offset moves it.
    s.insert(3, std::u32string(U"abc"));
    EXPECT_EQ(s.pendingOffsets(), (std::vector<int64_t>{start_of_11 + 3}));
    s.erase(Region(3, 6));
    EXPECT_EQ(s.pendingOffsets(), (std::vector<int64_t>{start_of_11}));

    // Reading a scope in line 50 lexes through that line and no further.
    const int64_t in_line_50 = start_of_11 + 39 * 11 + 4;
    EXPECT_EQ(scope(s, in_line_50), kComment);
    EXPECT_EQ(s.pendingOffsets(), (std::vector<int64_t>{start_of_11 + 40 * 11}));
    // Lexing up to an offset before the first pending one does nothing.
    s.ensureLexed(start_of_11);
    EXPECT_EQ(s.pendingOffsets(), (std::vector<int64_t>{start_of_11 + 40 * 11}));

    // Reading in the last line lexes everything; lexing stopped after passing the point read,
    // so the end itself stays marked until a read reaches it.
    EXPECT_EQ(scope(s, s.size() - 3), kComment);
    EXPECT_EQ(s.pendingOffsets(), (std::vector<int64_t>{s.size()}));
    s.ensureLexed(s.size());
    EXPECT_TRUE(s.pendingOffsets().empty());

    // Closing the comment where it opened: the states meet again after one more line.
    s.insert(10 * 11 + 2, std::u32string(U"*/"));
    EXPECT_EQ(s.pendingOffsets(), (std::vector<int64_t>{11 * 11 + 4}));
    s.ensureLexed(s.size());
    EXPECT_EQ(scope(s, s.size() - 3), kCode);
    EXPECT_TRUE(s.pendingOffsets().empty());
}

TEST(TokenStorageLexing, RemovingTheMarkerDropsItsPendingOffset) {
    TokenStorage s(make_demo_syntax());
    s.insert(0, lines(30, U"a b\n"));
    s.insert(8, std::u32string(U"/*"));
    EXPECT_EQ(s.pendingOffsets(), (std::vector<int64_t>{14}));
    s.erase(Region(8, 10));
    EXPECT_TRUE(s.pendingOffsets().empty());
    EXPECT_EQ(scope(s, 20), kCode);
}

TEST(TokenStorageLexing, ReplaceAcrossLines) {
    TokenStorage s(make_demo_syntax());
    s.insert(0, lines(20, U"abc\n"));
    s.insert(4, std::u32string(U"/*"));
    ASSERT_EQ(s.pendingOffsets(), (std::vector<int64_t>{10}));
    // The replaced lines hold the pending offset: it goes, and the replacement closes the comment.
    s.replace(Region(5, 13), std::u32string(U"* x */ "));
    EXPECT_EQ(s.substr(Region(0, 16)), U"abc\n/* x */ \nabc");
    EXPECT_TRUE(s.pendingOffsets().empty());
    EXPECT_EQ(scope(s, 13), kCode);
}

TEST(TokenStorageLexing, ChangingTheSyntax) {
    TokenStorage s(make_demo_syntax());
    s.insert(0, std::u32string(U"/* a */ b\nc"));
    s.setSyntax(make_plain_text_syntax());
    EXPECT_EQ(scope(s, 3), "text.plain ");
    EXPECT_EQ(s.allText(), U"/* a */ b\nc");
    s.setSyntax(make_demo_syntax());
    EXPECT_EQ(scope(s, 3), kComment);

    TokenStorage empty(make_demo_syntax());
    empty.setSyntax(make_plain_text_syntax());
    EXPECT_EQ(empty.size(), 0);
    EXPECT_EQ(scope(empty, 0), "text.plain ");
}

TEST(TokenStorageLexing, TheLexerIsRealisedOnFirstNeed) {
    test_packages packages;
    packages.write("Packages/Demo/Demo.quillet-syntax", demo_syntax_text());
    SyntaxManager manager(&packages, nullptr, nullptr);
    SyntaxLoader loader(&packages, &manager);
    SP<Syntax> syntax = loader.getSyntax("Packages/Demo/Demo.quillet-syntax");
    EXPECT_EQ(loader.getSyntax("Packages/Demo/Demo.quillet-syntax"), syntax);
    TokenStorage s(syntax);
    EXPECT_FALSE(syntax->lexer);
    s.insert(0, std::u32string(U"/* x"));
    s.insert(4, std::u32string(U"y"));
    EXPECT_TRUE(syntax->lexer);
    EXPECT_EQ(scope(s, 3), kComment);

    TokenStorage plain(loader.getSyntax("Packages/Broken.quillet-syntax"));
    plain.insert(0, std::u32string(U"/* x"));
    EXPECT_EQ(scope(plain, 1), "text.plain ");
}

}  // namespace

namespace {

// Comments that open and close across lines, a token longer than a token can hold, a line
// without an end.
const std::u32string kLoaded = U"a /* b\nc */ d\n\n" + std::u32string(300, U'w') + U" /* x\ny\nz */ q";

// Lexer states are compared by identity, so every storage here shares one syntax.
const SP<Syntax>& shared_syntax() {
    static const SP<Syntax> syntax = make_demo_syntax();
    return syntax;
}

std::vector<token_record> inserted_at_once(const std::u32string& before, const std::u32string& text) {
    TokenStorage s(shared_syntax());
    s.insert(0, before);
    s.insert(s.size(), text);
    return tokens_of(s);
}

}  // namespace

TEST(TokenStorageLexing, AppendedBlocksGiveTheTokensOfOneInsert) {
    const std::vector<token_record> expected = inserted_at_once(U"", kLoaded);
    // Two blocks split at every place: inside a line, just after a line feed, inside a token.
    for (size_t split = 0; split <= kLoaded.size(); ++split) {
        TokenStorage s(shared_syntax());
        s.append(usubstring(kLoaded.data(), kLoaded.data() + split));
        s.append(usubstring(kLoaded.data() + split, kLoaded.data() + kLoaded.size()));
        s.endAppend();
        ASSERT_EQ(tokens_of(s), expected) << split;
        EXPECT_TRUE(s.pendingOffsets().empty());
    }
    // One character at a time, and blocks of a few.
    for (size_t block : {1u, 3u, 7u}) {
        TokenStorage s(shared_syntax());
        for (size_t at = 0; at < kLoaded.size(); at += block)
            s.append(usubstring(kLoaded.data() + at, kLoaded.data() + std::min(at + block, kLoaded.size())));
        // The start of the unfinished line waits for its end.
        EXPECT_EQ(s.size(), static_cast<int64_t>(kLoaded.rfind(U'\n') + 1));
        s.endAppend();
        EXPECT_EQ(tokens_of(s), expected) << block;
        EXPECT_EQ(s.allText(), kLoaded);
    }
}

TEST(TokenStorageLexing, AppendingToTextContinuesItsLastLine) {
    for (const std::u32string& before : {std::u32string(U"x /*"), std::u32string(U"x /*\n"), std::u32string(U"a\nb")}) {
        const std::vector<token_record> expected = inserted_at_once(before, kLoaded);
        TokenStorage s(shared_syntax());
        s.insert(0, before);
        s.append(usubstring(kLoaded.data(), kLoaded.data() + 9));
        s.append(usubstring(kLoaded.data() + 9, kLoaded.data() + kLoaded.size()));
        // Any other edit ends the append first; the held text stays.
        s.insert(0, std::u32string(U"!"));
        EXPECT_FALSE(s.appending());
        EXPECT_EQ(s.allText(), U"!" + before + kLoaded);
        s.erase(Region(0, 1));
        EXPECT_EQ(tokens_of(s), expected);
    }
}

namespace {

std::vector<token_record> lexed_at_once(const std::u32string& text) { return inserted_at_once(U"", text); }

}  // namespace

// An edit keeps the tokens it does not change in the tree; what it leaves must still be exactly
// the tokens of lexing the edited text from its start.
TEST(TokenStorageLexing, EditsGiveTheTokensOfLexingTheNewText) {
    // A line over the lexer's long-line limit, comments across lines, a run longer than a token.
    const std::u32string long_line = [] {
        std::u32string line;
        while (line.size() < 20000) line += U"call(a, b[1]) + \"t\" /* n */ g; ";
        return line + U"\n";
    }();
    const std::u32string text = U"int a = 1; /* x\ny */ b\n" + std::u32string(600, U'w') + U" q \"s\"\n" + long_line +
                                U"if (c) return d;\nlast";
    const int64_t in_long = static_cast<int64_t>(text.find(long_line) + 9000);
    const int64_t last_line = static_cast<int64_t>(text.rfind(U'\n') + 1);
    struct Case {
        const char* what;
        int64_t begin, end;
        std::u32string with;
    };
    const Case cases[] = {
        {"a character at the text start", 0, 0, U"z"},
        {"inside a token", 2, 2, U"z"},
        {"a blank splitting a token", 1, 1, U" "},
        {"between tokens", 3, 3, U"("},
        {"a whole token erased", 4, 6, U""},
        {"opening a comment", 8, 8, U"/*"},
        {"closing the comment early", 12, 12, U"*/"},
        {"a quote in a long run", 300, 300, U"\""},
        {"a line feed in a long run", 300, 300, U"\n"},
        {"in the middle of a long line", in_long, in_long, U"x"},
        {"a comment marker in a long line", in_long, in_long, U"/*"},
        {"erasing in a long line", in_long, in_long + 40, U""},
        {"joining two lines", 22, 24, U""},
        {"lines replaced by lines", 5, 40, U"k\nl /* m\n"},
        {"typing at the end", static_cast<int64_t>(text.size()), static_cast<int64_t>(text.size()), U" e"},
        {"a line feed at the end", static_cast<int64_t>(text.size()), static_cast<int64_t>(text.size()), U"\n"},
        {"the last line replaced", last_line, static_cast<int64_t>(text.size()), U"\"open"},
        {"everything erased", 0, static_cast<int64_t>(text.size()), U""},
    };
    for (const Case& c : cases) {
        std::u32string edited = text;
        edited.replace(static_cast<size_t>(c.begin), static_cast<size_t>(c.end - c.begin), c.with);
        TokenStorage s(shared_syntax());
        s.insert(0, text);
        if (c.begin == c.end) s.insert(c.begin, c.with);
        else s.replace(Region(c.begin, c.end), c.with);
        ASSERT_EQ(tree_checks::check(s), "") << c.what;
        ASSERT_TRUE(s.allText() == edited) << c.what;
        EXPECT_EQ(settled_tokens(s), lexed_at_once(edited)) << c.what;
    }
}

// A line too long to be matched is cut into runs again only around an edit; the runs after it
// must still be those of cutting the whole new line, wherever the edit falls and whatever the
// line starts in.
TEST(TokenStorageLexing, EditsInALineTooLongToMatchGiveTheTokensOfLexingItWhole) {
    const std::u32string pieces[] = {U"call(",    U"a, ", U"b[1]",   U") + ",  U"\"t\" ",
                                     U"/* n */ ", U"g;",  U"\t",     U"    ",  U"(x",
                                     U"<T>",      U"[0]", U"\u00e9", U"word ", std::u32string(300, U'w'),
                                     U"/",        U"]a"};
    std::mt19937 rng(1234);
    auto random_text = [&](size_t n) {
        std::u32string t;
        while (t.size() < n) t += pieces[rng() % std::size(pieces)];
        return t;
    };
    const std::u32string long_line = random_text(17000);
    struct Case {
        const char* what;
        std::u32string before, after;  // around the long line
    };
    const Case cases[] = {
        {"a line of its own", U"int a;\n", U"\nint b;\n"},
        {"the last line, without a line feed", U"int a;\n", U""},
        {"the only line, with a line feed", U"", U"\n"},
        {"inside a comment that began above", U"int a; /* open\n", U"\nclose */ int b;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u32string model = c.before + long_line + c.after;
        TokenStorage s(shared_syntax());
        s.insert(0, model);
        s.ensureLexed(s.size());
        const int64_t first = static_cast<int64_t>(c.before.size());
        for (int step = 0; step < 120; ++step) {
            const int64_t line_end = static_cast<int64_t>(model.size() - c.after.size());
            // Edits anywhere in the line, often at its ends, now and then reaching past them.
            int64_t at = first + static_cast<int64_t>(rng() % uint64_t(line_end - first + 1));
            if (step % 5 == 0) at = step % 10 == 0 ? first + int64_t(rng() % 3) : line_end - int64_t(rng() % 3);
            int64_t len = std::min<int64_t>(static_cast<int64_t>(model.size()) - at, rng() % 6);
            if (step % 17 == 0) len = std::min<int64_t>(static_cast<int64_t>(model.size()) - at, 2 + rng() % 4);
            const std::u32string t = rng() % 3 == 0 ? std::u32string() : random_text(1 + rng() % 5);
            if (len == 0 && t.empty()) continue;
            if (len == 0) s.insert(at, t);
            else s.replace(Region(at, at + len), t);
            model.replace(static_cast<size_t>(at), static_cast<size_t>(len), t);
            ASSERT_EQ(tree_checks::check(s), "") << step;
            ASSERT_TRUE(s.allText() == model) << step;
            ASSERT_EQ(settled_tokens(s), lexed_at_once(model)) << step;
        }
        // Erased below the length the lexer matches, the line is lexed by its rules again.
        const int64_t line_end = static_cast<int64_t>(model.size() - c.after.size());
        s.erase(Region(first + 100, line_end - 100));
        model.erase(static_cast<size_t>(first + 100), static_cast<size_t>(line_end - first - 200));
        EXPECT_EQ(settled_tokens(s), lexed_at_once(model));
    }
}

TEST(TokenStorageLexing, RandomEditsGiveTheTokensOfLexingTheNewText) {
    std::mt19937 rng(4711);
    const std::u32string pieces[] = {U"int ", U"x",  U" = ", U"\"s\" ", U"/*", U"*/",   U"//",
                                     U"\n",   U"\t", U"(a)", U"\\\"",   U"  ", U"word", U"if "};
    auto random_text = [&](size_t n) {
        std::u32string t;
        while (t.size() < n) t += pieces[rng() % std::size(pieces)];
        return t;
    };
    TokenStorage s(shared_syntax());
    std::u32string model = random_text(3000);
    s.insert(0, model);
    for (int step = 0; step < 300; ++step) {
        const int64_t at = static_cast<int64_t>(rng() % (model.size() + 1));
        const int64_t len = std::min<int64_t>(static_cast<int64_t>(model.size()) - at, rng() % 8);
        const std::u32string t = rng() % 3 == 0 ? std::u32string() : random_text(1 + rng() % 6);
        if (len == 0 && t.empty()) continue;
        s.replace(Region(at, at + len), t);
        model.replace(static_cast<size_t>(at), static_cast<size_t>(len), t);
        // Reading only part of the text now and then leaves later lines pending for a while.
        if (step % 4 == 0) s.ensureLexed(static_cast<int64_t>(rng() % (model.size() + 1)));
        if (step % 10 == 9) {
            ASSERT_EQ(tree_checks::check(s), "") << step;
            ASSERT_EQ(settled_tokens(s), lexed_at_once(model)) << step;
        }
    }
}

// Text put after a final line feed is lexed from the state the last line ends in, without the
// lines before it lexed again: the tokens of lexing the whole text at once, the old tokens left
// where they are, also for a block large enough to be lexed as bulk work and across an open
// comment.
TEST(TokenStorageLexing, InsertsAfterAFinalLineFeedGiveTheTokensOfOneInsert) {
    const std::u32string big = [] {
        std::u32string t;
        while (t.size() < (size_t(1) << 20) + 100) t += U"int x = 1; /* y */ z(\"s\");\n";
        return t + U"tail /* open";
    }();
    struct Case {
        const char* what;
        std::u32string before;
        std::vector<std::u32string> blocks;
    };
    const Case cases[] = {
        {"lines after lines", U"a b\nc\n", {U"d e\n", U"f", U" g\n\n", U"h\n"}},
        {"inside a comment", U"a /* b\n", {U"c\n", U"d */ e\n", U"f /*\n"}},
        {"after a line too long to match", U"x\n" + std::u32string(20000, U'w') + U"\n", {U"a /* b\n", U"c */\n"}},
        {"a blank last line", U"a\n\n", {U"\n", U"b\n"}},
        {"a block lexed as bulk work", U"a /* b\n", {big, U"c */ d\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TokenStorage s(shared_syntax());
        s.insert(0, c.before);
        std::u32string model = c.before;
        for (const std::u32string& block : c.blocks) {
            const std::vector<token_record> old_tokens = tokens_of(s);
            const int64_t old_size = s.size();
            const bool after_feed = !model.empty() && model.back() == U'\n';
            s.insert(s.size(), block);
            model += block;
            ASSERT_EQ(tree_checks::check(s), "");
            ASSERT_TRUE(s.allText() == model);
            EXPECT_TRUE(s.pendingOffsets().empty());
            const std::vector<token_record> now = tokens_of(s);
            ASSERT_EQ(now, lexed_at_once(model));
            if (after_feed) {
                // Nothing before the insert changed, token by token.
                ASSERT_GE(now.size(), old_tokens.size());
                EXPECT_TRUE(std::equal(old_tokens.begin(), old_tokens.end(), now.begin()));
                EXPECT_EQ(s.size(), old_size + static_cast<int64_t>(block.size()));
            }
        }
    }
}

// The storage keeps its lexing run's working memory from edit to edit and drops it with its
// syntax: an edit on every line, in one syntax, then in another and back, leaves the tokens of
// lexing the new text afresh in the syntax of the moment.
TEST(TokenStorageLexing, EditsOnEveryLineAcrossChangesOfSyntaxGiveTheTokensOfLexingTheNewText) {
    const std::u32string line = U"int a = 1; /* c */ b = \"s\"; // d\n";
    std::u32string model = lines(60, line);
    const SP<Syntax> other = make_demo_syntax();
    TokenStorage s(shared_syntax());
    s.insert(0, model);
    const SP<Syntax> syntaxes[] = {shared_syntax(), other, shared_syntax()};
    for (const SP<Syntax>& syntax : syntaxes) {
        s.setSyntax(syntax);
        // A quote in the middle of every line opens a string there, then goes again; the last
        // line first, as carets are typed at.
        const std::u32string typed[] = {U"\"", U"/*", U"x"};
        for (const std::u32string& with : typed) {
            for (int64_t row = 59; row >= 0; --row) {
                const int64_t at = row * int64_t(line.size()) + 12;
                s.insert(at, with);
                model.insert(size_t(at), with);
            }
            TokenStorage fresh(syntax);
            fresh.insert(0, model);
            ASSERT_EQ(tree_checks::check(s), "");
            ASSERT_EQ(settled_tokens(s), tokens_of(fresh));
            for (int64_t row = 59; row >= 0; --row) {
                const int64_t at = row * int64_t(line.size()) + 12;
                s.erase(Region(at, at + int64_t(with.size())));
                model.erase(size_t(at), with.size());
            }
            TokenStorage again(syntax);
            again.insert(0, model);
            ASSERT_EQ(settled_tokens(s), tokens_of(again));
        }
    }
}

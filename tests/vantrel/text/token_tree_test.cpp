/*
 * Checks how tokens are spread over the tree's nodes and that edits keep text, tree and scopes in
 * step. The first tests feed hand-made tokens to insertTokens and eraseTokens, so the number of
 * tokens in a node can be set exactly and compared after spilling or merging. The others edit
 * through insert, append, erase and replace, and compare with a plain string that gets the same
 * edits. tree_checks::check reports a broken invariant as text, so an empty string means the tree
 * is sound.
 */
#include "vantrel/text/token_storage.h"

#include "support/demo_grammar.h"
#include "tree_checks.h"

#include "core/utf.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint32_t> node_counts(TokenStorage& s) {
    std::vector<uint32_t> counts;
    // Follows the links from node to node, so the counts come in text order.
    for (const TokenNode* n = s.tree().first; n; n = n->next) counts.push_back(n->count);
    return counts;
}

// Lexed items for n one-character tokens "a".."z" on one line (the caller keeps the text).
std::vector<LexedToken> items_for(const std::u32string& text, TokenStorage& s) {
    std::vector<LexedToken> items;
    LexerFrame* state = s.syntax()->lexer->initial_frame;
    // No lexing takes place: each token gets the syntax's initial frame and its scopes. The items
    // point into text, so the caller's string must outlive the insertion.
    for (size_t i = 0; i < text.size(); ++i)
        items.push_back(LexedToken{text.data() + i, text.data() + i + 1, state->scopes, state});
    return items;
}

TEST(TokenTree, InsertingIntoAFullNodeSpillsIntoNewNodes) {
    TokenStorage s(make_demo_syntax());
    std::u32string first(494, U'x');
    auto items = items_for(first, s);
    s.insertTokens(TokenPosition{s.tree().first, 0}, items.data(), items.size());
    ASSERT_EQ(node_counts(s), (std::vector<uint32_t>{494}));

    std::u32string more(1000, U'y');
    auto more_items = items_for(more, s);
    // Position 200 leaves a tail of 494 - 200 = 294. The first 294 new tokens fill the node again,
    // and the other 706 make nodes of 494 and 212 before the tail.
    s.insertTokens(TokenPosition{s.tree().first, 200}, more_items.data(), more_items.size());
    // The tail of 294 moves to a node of its own, the node is filled to 494, the rest goes into
    // new nodes of at most 494.
    EXPECT_EQ(node_counts(s), (std::vector<uint32_t>{494, 494, 212, 294}));
    EXPECT_EQ(tree_checks::check(s), "");
    std::u32string expected = first;
    // Each token is one character long, so the token index 200 is also the text offset.
    expected.insert(200, more);
    EXPECT_EQ(s.allText(), expected);
}

// A run shorter than a node goes in where it is; only what the node cannot hold moves to a
// neighbour with room, or else to a new node.
TEST(TokenTree, ShortRunsMoveOnlyWhatDoesNotFit) {
    struct Case {
        const char* what;
        std::vector<uint32_t> counts;  // before
        size_t node;                   // where the run goes
        uint32_t index, run;
        std::vector<uint32_t> after;
    };
    // A full node has to give up as many tokens as the run brings, from its end or its start. With
    // index 493 and a run of 5, the node keeps 493 old tokens and 1 new one, and 4 new and 1 old
    // move on. With index 2, the 2 old tokens before the run and 3 new ones go back, taking the
    // previous node from 480 to 485. Room five nodes away is not used: a new node takes the
    // overflow instead.
    const Case cases[] = {
        {"room in the node", {494, 300, 494}, 1, 100, 3, {494, 303, 494}},
        {"to the next node", {494, 494, 490}, 1, 100, 3, {494, 494, 493}},
        {"to the previous node", {490, 494, 494}, 1, 100, 3, {493, 494, 494}},
        {"to a new node", {494, 494, 494}, 1, 100, 3, {494, 494, 3, 494}},
        {"new tokens go along to the next node", {494, 494, 494}, 1, 493, 5, {494, 494, 5, 494}},
        {"new tokens go along to the previous node", {480, 494, 494}, 1, 2, 5, {485, 494, 494}},
        {"on through a full node to the next with room", {494, 494, 494, 480}, 1, 10, 3, {494, 494, 494, 483}},
        {"back through a full node to the previous with room", {480, 494, 494, 494}, 2, 10, 3, {483, 494, 494, 494}},
        {"the nearer of two with room", {490, 494, 494, 494, 490}, 3, 10, 3, {490, 494, 494, 494, 493}},
        {"none with room near enough",
         {480, 494, 494, 494, 494, 494, 494},
         5,
         10,
         3,
         {480, 494, 494, 494, 494, 494, 3, 494}},
        {"a full node at the end", {494}, 0, 494, 7, {494, 7}},
    };
    for (const Case& c : cases) {
        TokenStorage s(make_demo_syntax());
        std::u32string model;
        for (size_t k = 0; k < c.counts.size(); ++k) {
            // Each node gets a letter of its own, so a token that lands in the wrong place shows
            // up when the texts are compared.
            const std::u32string text(c.counts[k], static_cast<char32_t>(U'a' + k));
            auto items = items_for(text, s);
            // A full node at the end takes a run of its size whole; a node after it starts anew.
            if (k > 0) s.tree().insertAfter(s.tree().last);
            s.insertTokens(TokenPosition{s.tree().last, s.tree().last->count}, items.data(), items.size());
            model += text;
        }
        ASSERT_EQ(node_counts(s), c.counts) << c.what;
        TokenNode* target = s.tree().first;
        int64_t offset = 0;
        // Adding up the counts gives a text offset only because each token holds one character.
        for (size_t k = 0; k < c.node; ++k, target = target->next) offset += target->count;
        const std::u32string run(c.run, U'R');
        auto items = items_for(run, s);
        // An insertion away from the hint node may merge that node with its neighbour. With the
        // hint on the target, the counts show the effect of the run alone.
        s.tree().hint = target;
        s.insertTokens(TokenPosition{target, c.index}, items.data(), items.size());
        model.insert(static_cast<size_t>(offset + c.index), run);
        EXPECT_EQ(node_counts(s), c.after) << c.what;
        EXPECT_EQ(tree_checks::check(s), "") << c.what;
        EXPECT_TRUE(s.allText() == model) << c.what;
    }
}

// Typing all over a loaded text, whose nodes are full, adds few nodes.
TEST(TokenTree, RandomKeystrokesInFullNodesAddFewNodes) {
    TokenStorage s(make_demo_syntax());
    std::u32string text;
    for (int i = 0; i < 6000; ++i) text += U"ab cd(ef) \"gh\" ij\n";
    // Pieces of 4096 do not line up with the 18 characters of a line, so tokens and lines are cut
    // between calls; endAppend finishes the load before anything is measured.
    for (size_t at = 0; at < text.size(); at += 4096)
        s.append(usubstring(text.data() + at, text.data() + std::min(text.size(), at + 4096)));
    s.endAppend();
    const size_t loaded = s.tree().nodeCount();
    ASSERT_GT(loaded, 100u);
    // The fixed seed makes each run type the same keys at the same places.
    std::mt19937 rng(5);
    std::u32string key = U"k";
    for (int i = 0; i < 3000; ++i) {
        key[0] = static_cast<char32_t>(U'a' + rng() % 26);
        const int64_t at = static_cast<int64_t>(rng() % static_cast<uint64_t>(s.size() + 1));
        s.insert(at, key);
        text.insert(static_cast<size_t>(at), key);
    }
    EXPECT_EQ(tree_checks::check(s), "");
    EXPECT_TRUE(s.allText() == text);
    // 3000 keys may add at most a quarter to the nodes. Splitting a full node for each key that
    // hits it would soon go beyond that.
    EXPECT_LE(s.tree().nodeCount(), loaded + loaded / 4) << loaded;
}

TEST(TokenTree, HintNodeMergesOnlyBelowCapacity) {
    struct Case {
        uint32_t left, right;
        bool merged;
    };
    // 300 + 194 gives 494, a full node, and is not merged; 300 + 193 gives 493, one below, and is.
    // Merging up to the brim would leave no room for the next token.
    const Case cases[] = {{300, 194, false}, {300, 193, true}};
    for (const Case& c : cases) {
        TokenStorage s(make_demo_syntax());
        std::u32string text(kTokensPerNode, U'z');
        auto items = items_for(text, s);
        // The text has kTokensPerNode characters, so each round appends one whole node.
        for (int i = 0; i < 3; ++i)  // three full nodes
            s.insertTokens(TokenPosition{s.tree().last, s.tree().last->count}, items.data(), items.size());
        ASSERT_EQ(node_counts(s), (std::vector<uint32_t>{494, 494, 494}));
        TokenNode* a = s.tree().first;
        TokenNode* b = a->next;
        // Cutting the ends off the first two nodes leaves them at the sizes under test, still
        // unmerged, as the assertion below confirms.
        s.eraseTokens(TokenPosition{a, c.left}, TokenPosition{a, a->count});
        s.eraseTokens(TokenPosition{b, c.right}, TokenPosition{b, b->count});
        ASSERT_EQ(node_counts(s), (std::vector<uint32_t>{c.left, c.right, 494}));
        // Typing moves from the first node to the last: the first node is merged on the way.
        s.tree().hint = a;
        const std::u32string w = U"w";
        auto one = items_for(w, s);
        s.insertTokens(TokenPosition{s.tree().last, 0}, one.data(), 1);
        // The full last node passes its first token to the previous node, which has room.
        EXPECT_EQ(node_counts(s), c.merged ? (std::vector<uint32_t>{c.left + c.right + 1, 494})
                                           : (std::vector<uint32_t>{c.left, c.right + 1, 494}))
            << c.left << "+" << c.right;
        EXPECT_EQ(tree_checks::check(s), "");
    }
}

TEST(TokenTree, ErasingEverythingLeavesOneEmptyNode) {
    TokenStorage s(make_demo_syntax());
    std::u32string text;
    for (int i = 0; i < 2000; ++i) text += U"ab ";
    s.insert(0, text);
    ASSERT_GT(s.tree().nodeCount(), 2u);
    s.erase(Region(0, s.size()));
    EXPECT_EQ(s.size(), 0);
    // The tree keeps one node even without text, so first can be used without a null check.
    EXPECT_EQ(s.tree().nodeCount(), 1u);
    EXPECT_EQ(s.tree().first->count, 0u);
    EXPECT_EQ(tree_checks::check(s), "");
}

TEST(TokenTree, SharedRecords) {
    TokenStorage s(make_demo_syntax());
    s.insert(0, std::u32string(U"word\nword\nword\n"));
    // "word" and the line feed, each stored once.
    EXPECT_EQ(s.tokenSet().used(), 2u);
}

// Random edits against a plain string: after every edit the text, the tree's invariants, rows
// and columns must agree; every few edits the incrementally lexed scopes must equal a fresh lex.
TEST(TokenTree, RandomEditsKeepTheTreeSound) {
    std::mt19937 rng(20240611);
    // The list holds openers and closers of comments and strings on their own, so a small edit can
    // change the scopes of much text after it.
    const std::u32string pieces[] = {U"int ", U"x",  U" = ",     U"if ", U"\"str\" ", U"/*", U"*/",   U"//",
                                     U"\n",   U"\t", U"return ", U"(a)", U"\\\"",     U"  ", U"word", U"\n\n"};
    auto random_text = [&](size_t n) {
        std::u32string t;
        while (t.size() < n) t += pieces[rng() % std::size(pieces)];
        return t;
    };
    TokenStorage s(make_demo_syntax());
    std::u32string model = random_text(20000);
    s.insert(0, model);
    ASSERT_GT(s.tree().nodeCount(), 8u);
    size_t most_nodes = 0, most_pending = 0;
    for (int step = 0; step < 400; ++step) {
        const int64_t size = static_cast<int64_t>(model.size());
        // Of ten kinds, 0 inserts a large text and 1 to 3 short ones, 4 erases up to 3000
        // characters and 5 and 6 up to 20, and 7 to 9 replace. An empty text goes to replace, as
        // there is nothing to erase.
        const int kind = static_cast<int>(rng() % 10);
        const int64_t at = static_cast<int64_t>(rng() % (model.size() + 1));
        if (kind < 4) {
            std::u32string t = kind == 0 ? random_text(2500) : random_text(1 + rng() % 12);
            s.insert(at, t);
            model.insert(static_cast<size_t>(at), t);
        } else if (kind < 7 && size > 0) {
            const int64_t len = std::min<int64_t>(size - at, kind == 4 ? 3000 : 1 + rng() % 20);
            s.erase(Region(at, at + len));
            model.erase(static_cast<size_t>(at), static_cast<size_t>(len));
        } else {
            // Both the length and the new text can be empty, so this also covers pure insertions,
            // pure erasures and edits that change nothing.
            const int64_t len = std::min<int64_t>(size - at, rng() % 30);
            std::u32string t = random_text(rng() % 40);
            s.replace(Region(at, at + len), t);
            model.replace(static_cast<size_t>(at), static_cast<size_t>(len), t);
        }
        most_nodes = std::max(most_nodes, s.tree().nodeCount());
        most_pending = std::max(most_pending, s.pendingOffsets().size());
        ASSERT_EQ(s.size(), static_cast<int64_t>(model.size())) << "step " << step;
        ASSERT_EQ(tree_checks::check(s), "") << "step " << step;
        ASSERT_TRUE(s.allText() == model) << "step " << step;
        for (int probe = 0; probe < 3; ++probe) {
            const int64_t o = static_cast<int64_t>(rng() % (model.size() + 1));
            int32_t row, column;
            s.rowcol(o, row, column);
            // Without an earlier line feed rfind returns npos, and adding 1 wraps it to 0, the
            // start of the text. Offset 0 is handled apart because o - 1 would turn into npos and
            // search the whole text.
            const int64_t line_start = o == 0 ? 0 : static_cast<int64_t>(model.rfind(U'\n', o - 1) + 1);
            ASSERT_EQ(row, std::count(model.begin(), model.begin() + o, U'\n')) << "step " << step;
            ASSERT_EQ(column, o - line_start) << "step " << step;
            ASSERT_EQ(s.textPoint(row, column), o) << "step " << step;
        }
        if (step % 25 == 0) {
            // Lexing after an edit can be left pending, so it is brought up to the end before
            // scopes are compared.
            s.ensureLexed(s.size());
            ASSERT_TRUE(s.pendingOffsets().empty());
            // The fresh storage shares the syntax, and so its lexer, which lets scopes and line
            // states of the two be compared directly.
            TokenStorage fresh(s.syntax());
            fresh.insert(0, model);
            auto a = s.begin(), b = fresh.begin();
            const auto end = s.end();
            for (; a != end; ++a, ++b) {
                ASSERT_EQ(s.scopeAtIterator(a), fresh.scopeAtIterator(b)) << "step " << step << " offset " << a.offset;
                ASSERT_EQ(a.token()->line_state, b.token()->line_state) << "step " << step;
            }
        }
    }
    // The edits went through splits, merges and unfinished comments and strings.
    EXPECT_GT(most_nodes, 20u);
    EXPECT_GT(most_pending, 1u);
}

}  // namespace

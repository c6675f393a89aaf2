#include "vantrel/text/token_storage.h"

#include "support/demo_grammar.h"
#include "tree_checks.h"

#include "core/arena.h"
#include "core/utf.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Records of three characters each, distinct for distinct i, in an arena the fixture owns.
class TokenSetTest : public ::testing::Test {
protected:
    Token* record(uint32_t i) {
        auto* t = static_cast<Token*>(memory_.alloc_aligned(8, sizeof(Token) + 4 * sizeof(char32_t)));
        *t = Token{};
        t->length = 3;
        char32_t* chars = const_cast<char32_t*>(t->chars());
        chars[0] = U'a' + i % 26;
        chars[1] = U'a' + i / 26 % 26;
        chars[2] = static_cast<char32_t>(0x100 + i / 676);
        chars[3] = 0;
        return t;
    }
    static Token* find(const TokenSet& set, const Token* like, uint32_t hash) {
        return set.find(like->chars(), like->length, like->scope, like->line_state, hash);
    }
    static uint32_t hash_of(const Token* t) { return TokenSet::hash(t->chars(), t->length, t->scope, t->line_state); }

    arena memory_{1 << 16};
};

// Records whose hashes agree are told apart by their contents, before and after the set grows.
TEST_F(TokenSetTest, EqualHashesDoNotMakeEqualRecords) {
    TokenSet set;
    std::vector<Token*> same_hash;
    for (uint32_t i = 0; i < 40; ++i) {
        same_hash.push_back(record(i));
        set.insert(same_hash.back(), 12345u);
        for (Token* t : same_hash) ASSERT_EQ(find(set, t, 12345u), t) << "after " << i + 1 << " inserts";
    }
    Token* absent = record(1000);
    EXPECT_EQ(find(set, absent, 12345u), nullptr);
    // The same characters under another hash are looked for elsewhere.
    EXPECT_EQ(find(set, same_hash[0], 54321u), nullptr);
}

// Through every rebuild, past the size at which the buckets are mapped differently, every record
// stays findable by the hash it was inserted with, and the table grows 2, 4, 8, ...
TEST_F(TokenSetTest, GrowingKeepsEveryRecordFindable) {
    TokenSet set;
    std::vector<Token*> records;
    constexpr uint32_t kRecords = 200000;  // more than 2 MB of buckets
    for (uint32_t i = 0; i < kRecords; ++i) {
        records.push_back(record(i));
        const uint32_t before = set.bucketCount();
        set.insert(records.back(), hash_of(records.back()));
        if (set.bucketCount() != before) {
            ASSERT_EQ(set.bucketCount(), before ? 2 * before : 2u);
        }
        ASSERT_GE(set.bucketCount(), 2 * set.used());
    }
    EXPECT_EQ(set.used(), kRecords);
    for (const Token* t : records) ASSERT_EQ(find(set, t, hash_of(t)), t);
    std::set<const Token*> seen;
    set.forEach([&](const Token* t) { EXPECT_TRUE(seen.insert(t).second); });
    EXPECT_EQ(seen.size(), size_t(kRecords));

    set.clear();
    EXPECT_EQ(set.used(), 0u);
    EXPECT_EQ(set.bucketCount(), 0u);
    EXPECT_EQ(find(set, records[0], hash_of(records[0])), nullptr);
    set.insert(records[0], hash_of(records[0]));
    EXPECT_EQ(find(set, records[0], hash_of(records[0])), records[0]);
}

// A run longer than a node, with repeats inside one batch and many distinct words, shares one
// record per distinct token and keeps the text.
TEST(TokenSetStorage, LongRunsShareRecordsWithinABatch) {
    TokenStorage s(make_demo_syntax());
    std::string text;
    std::set<std::string> words;
    for (int i = 0; i < 120000; ++i) {
        std::string w = "w" + std::to_string(i % 70000);
        words.insert(w);
        text += w;
        text += i % 8 == 7 ? "\n" : " ";
    }
    const std::u32string all = utf8_to_utf32(text);
    for (size_t at = 0; at < all.size(); at += 32768)
        s.append(usubstring(all.data() + at, all.data() + std::min(all.size(), at + 32768)));
    s.endAppend();
    s.ensureLexed(s.size());
    EXPECT_EQ(s.allText(), all);
    EXPECT_EQ(tree_checks::check(s), "");
    std::set<const Token*> in_tree;
    for (const TokenNode* n = s.tree().first; n; n = n->next)
        for (uint32_t i = 0; i < n->count; ++i) in_tree.insert(n->tokens[i]);
    // Every record in the set is used by the text, and each distinct token has one record.
    EXPECT_EQ(in_tree.size(), s.tokenSet().used());
    std::set<std::pair<std::u32string, std::pair<const void*, const void*>>> distinct;
    for (const Token* t : in_tree)
        distinct.insert({std::u32string(t->chars(), t->length), {t->scope.record(), t->line_state}});
    EXPECT_EQ(distinct.size(), in_tree.size());
    EXPECT_GE(in_tree.size(), words.size());
}

}  // namespace

#include "vantrel/text/token_storage.h"

#include "support/demo_grammar.h"
#include "support/test_data.h"
#include "tree_checks.h"

#include "core/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::u32string chars_of(const Token* t) { return std::u32string(TokenChars(t).data(), t->length); }

// Records of three characters each, distinct for distinct i, in record memory the fixture owns.
class TokenSetTest : public ::testing::Test {
protected:
    Token* record(uint32_t i) {
        auto* t = static_cast<Token*>(memory_.allocate(sizeof(Token) + 4 * sizeof(char32_t)));
        *t = Token{};
        const char32_t chars[3] = {U'a' + i % 26, U'a' + i / 26 % 26, static_cast<char32_t>(0x100 + i / 676)};
        t->setChars(chars, 3, Token::widthFor(chars, 3));
        return t;
    }
    static Token* find(const TokenSet& set, const Token* like, uint32_t hash) {
        return set.find(TokenChars(like).data(), like->length, like->scope, like->line_state, hash);
    }
    static uint32_t hash_of(const Token* t) {
        return TokenSet::hash(TokenChars(t).data(), t->length, t->scope, t->line_state);
    }

    TokenRecords memory_;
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
    // A hash of 0 is a hash like any other, not an empty bucket.
    Token* zero = record(2000);
    EXPECT_EQ(find(set, zero, 0u), nullptr);
    set.insert(zero, 0u);
    EXPECT_EQ(find(set, zero, 0u), zero);
    EXPECT_EQ(find(set, absent, 0u), nullptr);
    for (Token* t : same_hash) EXPECT_EQ(find(set, t, 12345u), t);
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
        for (uint32_t i = 0; i < n->count; ++i) in_tree.insert(n->token(i));
    // Every record in the set is used by the text, and each distinct token has one record.
    EXPECT_EQ(in_tree.size(), s.tokenSet().used());
    std::set<std::pair<std::u32string, std::pair<const void*, const void*>>> distinct;
    for (const Token* t : in_tree) distinct.insert({chars_of(t), {t->scope.record(), t->line_state}});
    EXPECT_EQ(distinct.size(), in_tree.size());
    EXPECT_GE(in_tree.size(), words.size());
}

// Keys exist exactly for 1 to 15 characters below U+0100 and tell apart every two texts that
// differ in a character of either half or only in length.
TEST(TokenCacheKey, HoldsEveryCharacterAndTheLength) {
    struct key_case {
        std::u32string text;
        bool has_key;
    };
    const key_case cases[] = {
        {U"", false},
        {U"a", true},
        {U"abcdefgh", true},
        {U"abcdefghi", true},
        {U"abcdefghijklmno", true},
        {U"abcdefghijklmnop", false},
        {U"\u0100", false},
        {U"abcdefg\u0101", false},
        {U"abcdefgh\u0100", false},
        {U"abcdefghijklmn\U0001F600", false},
        {U"\u00ff\u00fe", true},
    };
    for (const key_case& c : cases) {
        TokenCache::Key k;
        EXPECT_EQ(TokenCache::key(c.text.data(), static_cast<uint32_t>(c.text.size()), k), c.has_key)
            << utf32_to_utf8(c.text);
    }
    const std::u32string distinct[] = {U"abcdefghijklmno",
                                       U"Abcdefghijklmno",
                                       U"abcdefgHijklmno",
                                       U"abcdefghIjklmno",
                                       U"abcdefghijklmnO",
                                       U"abcdefghijklmn",
                                       U"a",
                                       std::u32string(U"a\0", 2),
                                       std::u32string(U"\0", 1),
                                       std::u32string(U"\0\0", 2)};
    std::set<std::pair<uint64_t, uint64_t>> keys;
    for (const std::u32string& text : distinct) {
        TokenCache::Key k;
        ASSERT_TRUE(TokenCache::key(text.data(), static_cast<uint32_t>(text.size()), k));
        EXPECT_TRUE(keys.insert({k.low, k.high}).second) << "same key as another text";
        EXPECT_NE(k.high, 0u) << "an empty entry would match";
    }
}

// An entry answers only for its own characters, scope and line state, whatever slot is asked.
TEST_F(TokenSetTest, CacheEntriesAnswerForTheirOwnTokenOnly) {
    int frames[2];  // stand-ins: only their addresses are compared
    auto* state = reinterpret_cast<const LexerFrame*>(&frames[0]);
    auto* other_state = reinterpret_cast<const LexerFrame*>(&frames[1]);
    Token* t = record(5);
    t->setChars(U"fax", 3, 1);
    t->line_state = const_cast<LexerFrame*>(state);
    TokenCache::Key k, other;
    ASSERT_TRUE(TokenCache::key(TokenChars(t).data(), t->length, k));
    ASSERT_TRUE(TokenCache::key(U"fay", 3, other));
    TokenCache cache;
    const uint32_t slot = TokenCache::slot(k, t->scope, state);
    EXPECT_EQ(cache.find(slot, k, t->scope, state), nullptr);
    cache.put(slot, k, t);
    EXPECT_EQ(cache.find(slot, k, t->scope, state), t);
    EXPECT_EQ(cache.find(slot, k, t->scope, other_state), nullptr);
    EXPECT_EQ(cache.find(slot, other, t->scope, state), nullptr);
    cache.clear();
    EXPECT_EQ(cache.find(slot, k, t->scope, state), nullptr);
}

// Once the set outgrows the cache, every token still comes out as its own characters, scope and
// line state as the lexer gives them, one record each: the same characters under another scope or
// line state get their own record, and after a reset no record of the old text is handed out again.
TEST(TokenSetStorage, CachedTokensAreTheSetsRecords) {
    const SP<Syntax> syntax = make_demo_syntax();
    TokenStorage s(syntax);
    for (int round = 0; round < 2; ++round) {
        std::string text;
        for (int i = 0; i < 3 * int(TokenCache::kEntries); ++i) {
            const int word = (i + round) % (2 * int(TokenCache::kEntries));
            text += "w" + std::to_string(word);
            // Comments and strings give the same words other scopes; an open comment another
            // line state.
            switch (i % 29) {
            case 3: text += " // w" + std::to_string(word) + " w1\n"; break;
            case 11: text += " \"w" + std::to_string(word) + " w2\"\n"; break;
            case 17: text += " /* w3\nw" + std::to_string(word) + " w4 */\n"; break;
            default: text += i % 7 == 6 ? "\n" : " "; break;
            }
        }
        const std::u32string all = utf8_to_utf32(text);
        s.reset();
        for (size_t at = 0; at < all.size(); at += 32768)
            s.append(usubstring(all.data() + at, all.data() + std::min(all.size(), at + 32768)));
        s.endAppend();
        s.ensureLexed(s.size());
        ASSERT_EQ(s.allText(), all);
        ASSERT_EQ(tree_checks::check(s), "");

        std::vector<LexedToken> expected;
        LexerScratch scratch;
        LexerFrame* state = syntax->lexer->initial_frame;
        for (const char32_t* line = all.data(); line < all.data() + all.size();) {
            const char32_t* end = std::find(line, all.data() + all.size(), U'\n');
            if (end != all.data() + all.size()) ++end;
            state = lex_line(scratch, state, line, end, expected);
            line = end;
        }
        std::set<const Token*> in_set;
        s.tokenSet().forEach([&](const Token* t) { in_set.insert(t); });
        std::map<std::pair<std::u32string, std::pair<const void*, const void*>>, const Token*> by_content;
        std::set<const void*> states;
        size_t k = 0;
        for (const TokenNode* n = s.tree().first; n; n = n->next)
            for (uint32_t i = 0; i < n->count; ++i, ++k) {
                const Token* t = n->token(i);
                ASSERT_LT(k, expected.size());
                const LexedToken& e = expected[k];
                ASSERT_EQ(TokenChars(t).text(), usubstring(e.begin, e.end)) << "token " << k;
                ASSERT_TRUE(t->scope == e.scopes && t->line_state == e.line_state) << "token " << k;
                ASSERT_TRUE(in_set.count(t)) << "a record that is not in the set";
                states.insert(t->line_state);
                auto [at, made] = by_content.insert({{chars_of(t), {t->scope.record(), t->line_state}}, t});
                ASSERT_TRUE(made || at->second == t) << "one token with two records";
            }
        EXPECT_EQ(k, expected.size());
        EXPECT_EQ(by_content.size(), in_set.size());
        EXPECT_GE(in_set.size(), size_t(2 * TokenCache::kEntries));
        EXPECT_GT(states.size(), 1u);

        // An edit after the load, when the cache has gone, finds the loaded records.
        const uint32_t records = s.tokenSet().used();
        s.insert(0, std::u32string(U"w1 w2 \n"));
        s.ensureLexed(s.size());
        EXPECT_EQ(s.tokenSet().used(), records) << "a loaded token was made again";
        EXPECT_EQ(s.substr(Region(0, 7)), U"w1 w2 \n");
        ASSERT_EQ(tree_checks::check(s), "");
    }
}

// The project's own source tree and a log of mostly unique words, loaded as the file loader
// does: every token in the tree is the one record the set finds for its contents, and the set
// holds no other.
TEST(TokenSetStorage, RealFilesLoadIntoOneRecordPerToken) {
    std::string tree;
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"core", "vantrel", "quillet_text"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(support::test_data_dir() + "/../../" + folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        tree += bytes.str();
    }
    std::string log;
    for (int i = 0; log.size() < 6000000; ++i)
        log += "2024-06-11 INFO worker-" + std::to_string(i % 8) + " request id=" + std::to_string(i * 7919) +
               " took " + std::to_string(i % 97) + "ms\n";
    for (const std::string* bytes : {&tree, &log}) {
        const std::u32string text = utf8_to_utf32(*bytes);
        TokenStorage s(make_demo_syntax());
        for (size_t at = 0; at < text.size(); at += 32768)
            s.append(usubstring(text.data() + at, text.data() + std::min(text.size(), at + 32768)));
        s.endAppend();
        s.ensureLexed(s.size());
        ASSERT_TRUE(s.allText() == text);
        ASSERT_EQ(tree_checks::check(s), "");
        std::set<const Token*> seen;
        for (const TokenNode* n = s.tree().first; n; n = n->next)
            for (uint32_t i = 0; i < n->count; ++i) {
                const Token* t = n->token(i);
                const TokenChars chars(t);
                const uint32_t h = TokenSet::hash(chars.data(), t->length, t->scope, t->line_state);
                ASSERT_EQ(s.tokenSet().find(chars.data(), t->length, t->scope, t->line_state, h), t);
                seen.insert(t);
            }
        EXPECT_EQ(seen.size(), s.tokenSet().used());
        if (bytes == &log) {
            EXPECT_GT(seen.size(), size_t(TokenCache::kEntries)) << "records enough for the cache";
        }
    }
}

}  // namespace

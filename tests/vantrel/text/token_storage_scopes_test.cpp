#include "vantrel/text/token_storage.h"

#include "support/demo_grammar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

const std::string kCode = "source.demo ";

struct ScopesFixture : testing::Test {
    void load(const std::u32string& text) { s.insert(0, text); }
    std::string scope(int64_t offset) { return s.scopeNameAt(offset).str(); }
    TokenStorage s{make_demo_syntax()};
};

TEST_F(ScopesFixture, ScopeAt) {
    EXPECT_EQ(scope(0), kCode);  // an empty text has the syntax's top-level scope
    load(U"x \"ab\"");
    EXPECT_EQ(scope(3), "source.demo string.quoted.double.demo ");
    EXPECT_EQ(scope(s.size()), "source.demo string.quoted.double.demo punctuation.definition.string.end.demo ");
    EXPECT_EQ(s.matchSelector(3, "string"), 64u);
    EXPECT_EQ(s.matchSelector(3, "source string"), 72u);
    EXPECT_EQ(s.matchSelector(0, "string"), 0u);
}

TEST_F(ScopesFixture, SelectorRegions) {
    load(U"if x /* a */ while \"s\" return");
    auto list = [](std::initializer_list<const char*> texts) {
        selector_list l;
        for (const char* t : texts) push_parsed_selector(l, t);
        return l;
    };
    std::vector<std::pair<Region, int32_t>> out;
    s.selectorRegions(list({"comment", "string"}), list({"punctuation"}), out);
    // The comment's text runs together; the quotes are excluded, which leaves the string's s.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].first.sameEnds(Region(7, 10)));
    EXPECT_EQ(out[0].second, 0);
    EXPECT_TRUE(out[1].first.sameEnds(Region(20, 21)));
    EXPECT_EQ(out[1].second, 1);

    out.clear();
    s.selectorRegions(list({"keyword", "comment"}), {}, out);
    std::vector<std::pair<int64_t, int64_t>> ends;
    for (auto& [r, index] : out) ends.emplace_back(r.a, r.b);
    EXPECT_EQ(ends, (std::vector<std::pair<int64_t, int64_t>>{{0, 2}, {5, 12}, {13, 18}, {23, 29}}));

    std::vector<std::pair<Region, InternedString>> scoped;
    s.selectorScopeRegions(list({"comment"}), {}, scoped);
    ASSERT_EQ(scoped.size(), 1u);
    EXPECT_EQ(scoped[0].second.text(),
              substring("source.demo comment.block.demo punctuation.definition.comment.begin.demo "));

    out.clear();
    s.selectorRegions({}, {}, out);
    EXPECT_TRUE(out.empty());
}

TEST_F(ScopesFixture, FindBySelector) {
    load(U"a / b c / d");
    auto code = parse_selector("source");
    // Tokens: "a ", "/ ", "b ", "c ", "/ ", "d" - then single-character tokens to test the skips.
    EXPECT_EQ(s.findBySelector(1, *code, true, 100), 2);
    EXPECT_EQ(s.findBySelector(10, *code, false, 100), 10);
    EXPECT_EQ(s.findBySelector(9, *code, false, 100), 8);
    TokenStorage t(make_demo_syntax());
    t.insert(0, std::u32string(U"ab\t \t/\tcd"));
    // "ab", "\t", " ", "\t", "/", "\t", "cd": forward skips the lone blank and slash, backward only the slash.
    EXPECT_EQ(t.findBySelector(3, *code, true, 100), 4);
    EXPECT_EQ(t.findBySelector(3, *code, false, 100), 3);
    EXPECT_EQ(t.findBySelector(5, *code, false, 100), 4);
    EXPECT_EQ(t.findBySelector(7, *code, true, 1), 7);
    EXPECT_EQ(t.findBySelector(0, *code, true, 0), 0);
    EXPECT_EQ(t.findBySelector(t.size(), *code, false, 5), -1);
    auto none = parse_selector("string");
    EXPECT_EQ(t.findBySelector(0, *none, true, 100), -1);
}

TEST_F(ScopesFixture, ScopeExtents) {
    load(U"x = \"abc\" y");
    struct Case {
        int64_t offset;
        bool at_offset;
        Region extent;
    };
    const Case cases[] = {
        {6, true, {5, 8}},    // the string's text
        {4, true, {4, 9}},    // a quote belongs to the whole string
        {9, false, {4, 9}},   // the character before the offset
        {0, false, {0, 4}},   // at 0 the character at 0
        {11, true, {0, 11}},  // the end of the text
    };
    for (const Case& c : cases) {
        Region r = s.scopeExtent(c.offset, c.at_offset);
        EXPECT_TRUE(r.sameEnds(c.extent)) << c.offset << ": " << r.a << "," << r.b;
    }
}

TEST_F(ScopesFixture, ExtractScope) {
    EXPECT_TRUE(s.extractScope(0).sameEnds(Region(0, 0)));  // no text, no token
    load(U"x = \"abc\" y");
    const std::pair<int64_t, Region> cases[] = {
        {6, {4, 9}},    // the string's text grows over its quotes, whose scopes nest in it
        {4, {4, 5}},    // a quote's scope is the deepest: it stays alone
        {1, {0, 11}},   // the top-level scope holds everything
        {11, {0, 11}},  // the end of the text takes the last token
        {-3, {0, 11}},  // before the start: the first token
    };
    for (const auto& [offset, extent] : cases) {
        Region r = s.extractScope(offset);
        EXPECT_TRUE(r.sameEnds(extent)) << offset << ": " << r.a << "," << r.b;
    }
}

// Marks the listed words as misspelt.
class WordListChecker : public SpellChecker {
public:
    explicit WordListChecker(std::set<std::u32string> wrong) : wrong_(std::move(wrong)) {}
    uint16_t misspelledMask(usubstring text) const override {
        uint16_t mask = 0;
        usubstring rest = text;
        for (int i = 0; i < 16; ++i) {
            usubstring word = next_spell_word(rest);
            if (word.empty()) break;
            if (wrong_.count(word.str())) mask |= static_cast<uint16_t>(1u << i);
            rest = usubstring(word.end(), text.end());
        }
        return mask;
    }
    void suggestions(usubstring word, std::vector<std::u32string>& out) const override {
        out.push_back(U"<" + word.str() + U">");
    }

private:
    std::set<std::u32string> wrong_;
};

TEST_F(ScopesFixture, Misspellings) {
    load(U"teh x; // teh wrold is\n\"teh\"");
    s.setSpelling(SP<SpellChecker>(new WordListChecker({U"teh", U"wrold"})), kDefaultSpellingSelector);
    // Comments and strings are checked, code is not.
    RegionSet regions;
    s.misspeltRegions(regions);
    std::vector<std::pair<int64_t, int64_t>> ends;
    for (const Region& r : regions) ends.emplace_back(r.a, r.b);
    EXPECT_EQ(ends, (std::vector<std::pair<int64_t, int64_t>>{{10, 13}, {14, 19}, {24, 27}}));

    std::vector<std::u32string> suggestions;
    Region word;
    EXPECT_TRUE(s.misspeltWordAt(16, suggestions, word));
    EXPECT_TRUE(word.sameEnds(Region(14, 19)));
    EXPECT_EQ(suggestions, (std::vector<std::u32string>{U"<wrold>"}));

    // Outside every misspelt word: false, and nothing is set.
    suggestions.clear();
    Region untouched(-7, -7);
    EXPECT_FALSE(s.misspeltWordAt(0, suggestions, untouched));
    EXPECT_FALSE(s.misspeltWordAt(20, suggestions, untouched));
    EXPECT_FALSE(s.misspeltWordAt(s.size(), suggestions, untouched));
    EXPECT_TRUE(untouched.sameEnds(Region(-7, -7)));
    EXPECT_TRUE(suggestions.empty());

    // Another selector recounts every token: the root's total is the sum of the masks' bits.
    s.setSpelling(SP<SpellChecker>(new WordListChecker({U"teh", U"wrold"})), "source");
    s.size();
    EXPECT_EQ(s.tree().root->subtreeMisspelt(), 4);
    s.setSpelling(nullptr, "source");
    s.size();
    EXPECT_EQ(s.tree().root->subtreeMisspelt(), 0);
    regions = RegionSet();
    s.misspeltRegions(regions);
    EXPECT_TRUE(regions.empty());
}

}  // namespace

/*
 * Checks how a TokenStorage works with its styler: when a new one replaces it, how a scope's style
 * is looked up and when its cache is cleared. A fake styler records the calls it gets, and the
 * tests keep their own shared pointer to it, so its counters can be read after the storage has
 * used it.
 */
#include "vantrel/text/token_storage.h"

#include "support/demo_grammar.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Answers one style per scope text, and counts what it was asked.
class FakeStyler : public Styler {
public:
    explicit FakeStyler(const void* scheme) : scheme_(scheme) {}
    const TokenStyle* styleForScope(InternedString scope) override {
        ++lookups;
        last_scope = scope;
        // operator[] creates the entry on first use, and std::map does not move its entries, so
        // pointers handed out earlier stay valid as more scopes are asked for.
        TokenStyle& style = styles[std::string(scope.text().begin(), scope.text().end())];
        style.foreground = ColorF{0.5f, 0.25f, 1.0f, 1.0f};
        return &style;
    }
    void clearCache() override { ++clears; }
    const void* scheme() const override { return scheme_; }

    std::map<std::string, TokenStyle> styles;
    InternedString last_scope;
    int lookups = 0;
    int clears = 0;

private:
    const void* scheme_;
};

// Only the addresses matter: schemes are told apart by pointer, not by the numbers behind them.
const int kSchemeA = 1, kSchemeB = 2;

TEST(TokenStorageStyles, StylerReplacedOnlyForAnotherScheme) {
    SP<FakeStyler> first(new FakeStyler(&kSchemeA));
    TokenStorage s(make_demo_syntax(), first);
    std::u32string lines;
    for (int i = 0; i < 400; ++i) lines += U"int y;\n";  // three tokens a line: several nodes
    s.insert(0, lines);
    ASSERT_GT(s.tree().nodeCount(), 1u);
    EXPECT_EQ(s.tree().first->styler_at_start, first.get());

    s.setStyler(SP<Styler>(new FakeStyler(&kSchemeA)));
    EXPECT_EQ(s.styler().get(), first.get()) << "the same scheme keeps the styler";

    SP<FakeStyler> other(new FakeStyler(&kSchemeB));
    s.setStyler(other);
    EXPECT_EQ(s.styler().get(), other.get());
    // Nodes keep the styler at both their ends, so a replacement has to reach each existing node;
    // the insertion below checks nodes filled afterwards.
    for (const TokenNode* n = s.tree().first; n; n = n->next) {
        EXPECT_EQ(n->styler_at_start, other.get());
        EXPECT_EQ(n->styler_at_end, other.get());
    }
    s.insert(0, lines);
    for (const TokenNode* n = s.tree().first; n; n = n->next) EXPECT_EQ(n->styler_at_start, other.get());
}

TEST(TokenStorageStyles, StyleForScopeAsksWithTheTokensOwnScopeRecord) {
    SP<FakeStyler> styler(new FakeStyler(&kSchemeA));
    TokenStorage s(make_demo_syntax(), styler);
    s.insert(0, std::u32string(U"int y;"));
    const InternedString token_scope = s.scopeAt(1);
    // Only the text is passed, so the storage must find the interned record again by itself.
    const TokenStyle* style = s.styleForScope(token_scope.text());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->foreground.g, 0.25f);
    EXPECT_TRUE(styler->last_scope == token_scope) << "interned in the lexer's scope pool";

    TokenStorage without(make_demo_syntax());
    EXPECT_EQ(without.styleForScope(substring("source.demo")), nullptr);
}

TEST(TokenStorageStyles, ChangingTheSyntaxClearsTheStylerCache) {
    SP<FakeStyler> styler(new FakeStyler(&kSchemeA));
    TokenStorage s(make_demo_syntax(), styler);
    s.insert(0, std::u32string(U"int y;"));
    s.setSyntax(s.syntax());
    EXPECT_EQ(styler->clears, 0) << "the same syntax changes nothing";
    // A second syntax built from the same demo grammar still counts as a change.
    s.setSyntax(make_demo_syntax());
    EXPECT_EQ(styler->clears, 1);
}

}  // namespace

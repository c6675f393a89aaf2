/*
 * Asks IndentationRules whether lines of text open, close or bracket an indent under a given
 * scope, with patterns and flags read from the preferences of a test package. The fixture ties the
 * rules to a metadata manager over that package and interns the scopes, since queries take them in
 * interned form. Answers may come from a cache, so the tests repeat queries, reload preferences
 * between two queries and use two scopes with one id.
 */
#include "vantrel/text/indentation_rules.h"

#include <gtest/gtest.h>

#include "core/arena.h"
#include "core/utf.h"
#include "support/test_packages.h"
#include "vantrel/text/meta_info.h"

namespace {

struct Indentation : testing::Test {
    Indentation() { rules.setManager(&meta); }
    InternedString scope(const char* text) { return pool.intern(text); }
    static std::u32string line(const char* text) { return utf8_to_utf32(text); }

    // The order of these members matters: the manager takes the address of the packages, and the
    // pool is built on the arena.
    test_packages packages{"textbuffer/indent"};
    MetaInfoManager meta{&packages};
    IndentationRules rules;
    arena records{1024};
    InternedStringPool pool{records};
};

TEST_F(Indentation, PatternsOfTheScope) {
    const InternedString demo = scope("source.demo meta.block.demo ");
    const InternedString other = scope("text.plain ");
    struct row {
        const char* name;
        bool (*query)(IndentationRules&, usubstring, InternedString);
        InternedString scope;
        const char* line;
        bool expected;
    };
    // The last argument leaves the batch pattern out when true and lets it count when false: for "
    // begin" this query expects false, the next one true.
    auto increase = [](IndentationRules& r, usubstring l, InternedString s) { return r.increaseIndent(l, s, true); };
    auto increase_batch = [](IndentationRules& r, usubstring l, InternedString s) {
        return r.increaseIndent(l, s, false);
    };
    auto decrease = [](IndentationRules& r, usubstring l, InternedString s) { return r.decreaseIndent(l, s, false); };
    auto bracket = [](IndentationRules& r, usubstring l, InternedString s) { return r.bracketIndentNextLine(l, s); };
    auto unindented = [](IndentationRules& r, usubstring l, InternedString s) { return r.unIndentedLine(l, s); };
    const std::vector<row> rows = {
        {"an opening brace", increase, demo, "if (x) {", true},
        {"no brace", increase, demo, "x = 1;", false},
        {"the batch pattern only when asked", increase, demo, "  begin", false},
        {"the batch pattern", increase_batch, demo, "  begin", true},
        {"a closing brace", decrease, demo, "  } else", true},
        {"a braceless if", bracket, demo, "if (x)", true},
        {"an if with its block", bracket, demo, "if (x) {", false},
        {"a pattern that does not compile never matches", unindented, demo, "[unclosed", false},
        {"a scope without rules", increase, other, "if (x) {", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::u32string text = line(r.line);
        EXPECT_EQ(r.query(rules, usubstring(text), r.scope), r.expected);
        EXPECT_EQ(r.query(rules, usubstring(text), r.scope), r.expected);  // from the cache
    }
}

TEST_F(Indentation, FlagsAreTrueOnlyForBooleanTrue) {
    const InternedString demo = scope("source.demo ");
    EXPECT_TRUE(rules.preserveIndent(demo));
    EXPECT_FALSE(rules.indentParens(demo));
    EXPECT_FALSE(rules.indentSquareBrackets(demo));  // a string, not a boolean
    EXPECT_FALSE(rules.preserveIndent(scope("text.plain ")));
    // No manager is set here, so a flag and a pattern query must both answer false without one.
    IndentationRules unbound;
    EXPECT_FALSE(unbound.preserveIndent(demo));
    EXPECT_FALSE(unbound.increaseIndent(usubstring(line("{")), demo, false));
}

TEST_F(Indentation, ChangedPreferencesAreLookedUpAgain) {
    const InternedString demo = scope("source.demo ");
    const std::u32string text = line("do");
    // This query also gives the rules an answer to keep, so a stale one would show after the
    // reload.
    ASSERT_FALSE(rules.increaseIndent(usubstring(text), demo, true));
    // The new content holds one pattern and no flags, which is why preserveIndent is expected
    // false below.
    packages.write("Packages/Demo/Demo Indent.tmPreferences",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                   "<key>scope</key><string>source.demo</string><key>settings</key><dict>"
                   "<key>increaseIndentPattern</key><string>^do$</string></dict></dict></plist>\n");
    meta.reload();
    EXPECT_TRUE(rules.increaseIndent(usubstring(text), demo, true));
    EXPECT_FALSE(rules.preserveIndent(demo));
}

TEST_F(Indentation, ScopesOfAnotherLexerWithTheSameIdAreNotConfused) {
    arena other_records{1024};
    InternedStringPool other_pool{other_records};
    const InternedString demo = scope("source.demo ");
    const InternedString plain = other_pool.intern("text.plain ");
    // Both pools are fresh and have interned one string each, so the ids are equal though the
    // texts differ. A cache that went by id alone would give the second scope the first one's
    // answers. With different ids the test would prove nothing, so it stops here.
    ASSERT_EQ(demo.id(), plain.id());
    const std::u32string text = line("{");
    EXPECT_TRUE(rules.increaseIndent(usubstring(text), demo, true));
    EXPECT_FALSE(rules.increaseIndent(usubstring(text), plain, true));
    EXPECT_TRUE(rules.preserveIndent(demo));
    EXPECT_FALSE(rules.preserveIndent(plain));
}

}  // namespace

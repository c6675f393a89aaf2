/*
 * Exercises find, find all, replace next and replace all on a text control's view, checking the
 * selection, the text and the status message each leaves. Tests build a text and a selection, call
 * the free functions with a pattern and option flags, and compare spans as pairs of offsets. The
 * view's own selection is both the starting point of a step and its result, so consecutive calls
 * depend on each other. A region set passed separately limits the search, and an empty one means
 * the whole text.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text_control_fixture.h"
#include "vantrel/ui/find_in_view.h"
#include "vantrel/ui/notification_manager.h"

namespace {

using spans = std::vector<std::pair<int64_t, int64_t>>;

struct find_in_view_test : ::testing::Test {
    // The handler appends to status, so the manager is destroyed in the destructor body, while
    // that member still exists.
    find_in_view_test() {
        NotificationManager::setInstance(new NotificationManager(true));
        NotificationManager::instance()->setStatusHandler([this](const std::string& text) { status.push_back(text); });
    }
    ~find_in_view_test() override { NotificationManager::destroyInstance(); }

    // Clears the buffer first, so nothing of an earlier text remains, and then selects; by default
    // a caret at 0, from where a forward search covers the whole text.
    void set_text(const std::u32string& text, std::vector<Region> sel = {Region(0, 0)}) {
        f.buffer->clear(false);
        f.set_text(text);
        f.select(std::move(sel));
    }
    const SP<TextBufferView>& view() { return f.control->view(); }
    spans selection() {
        spans out;
        for (const Region& r : view()->sel()) out.emplace_back(r.a, r.b);
        return out;
    }
    // The status the last operation left.
    std::string last_status() { return NotificationManager::instance()->status(); }
    bool next(const std::u32string& pattern, uint32_t flags, const RegionSet& in_selection = RegionSet()) {
        return find_and_select(view(), in_selection, pattern, flags);
    }

    text_control_fixture f;
    std::vector<std::string> status;
};

TEST_F(find_in_view_test, PatternsFollowTheOptions) {
    // In these rows search_flags contains 2 exactly when case_sensitive is false, and 1 exactly
    // when neither regex nor whole_word is set. A plain text searched as a whole word becomes an
    // expression, so its special characters are escaped and the 1 is gone.
    const struct {
        std::u32string text;
        bool regex, case_sensitive, whole_word;
        std::u32string expression;
        uint32_t search_flags;
    } cases[] = {
        {U"a.b", false, true, false, U"a.b", 1},
        {U"a.b", false, false, false, U"a.b", 3},
        {U"a.b", true, true, false, U"a.b", 0},
        {U"a.b", false, true, true, U"\\ba\\.b\\b", 0},
        {U".[]{}+*?|^$()-,=:!\\x", false, false, true,
         U"\\b\\.\\[\\]\\{\\}\\+\\*\\?\\|\\^\\$\\(\\)\\-\\,\\=\\:\\!\\\\x\\b", 2},
        // A regular expression is grouped, so an alternation stays inside the word bounds.
        {U"a|b", true, true, true, U"\\b(?:a|b)\\b", 0},
    };
    for (const auto& c : cases) {
        const find_pattern p = build_find_pattern(c.text, c.regex, c.case_sensitive, c.whole_word);
        EXPECT_EQ(p.expression, c.expression);
        EXPECT_EQ(p.search_flags, c.search_flags);
    }
}

TEST_F(find_in_view_test, WholeWordsKeepAlternationsAndDotsInsideTheWord) {
    set_text(U"ab a b axb a.b");
    EXPECT_TRUE(find_all_and_select(view(), RegionSet(), U"a|b", find_regex | find_whole_word));
    // Ungrouped, "\ba|b\b" would take the "a" of "ab" and the "b" of "axb".
    EXPECT_EQ(selection(), (spans{{3, 4}, {5, 6}, {11, 12}, {13, 14}}));

    // The dot is escaped, so "axb" at 0 does not match and only the literal "a.b" at 4 does.
    set_text(U"axb a.b");
    EXPECT_TRUE(find_all_and_select(view(), RegionSet(), U"a.b", find_whole_word));
    EXPECT_EQ(selection(), (spans{{4, 7}}));
    set_text(U"axb");
    EXPECT_FALSE(next(U"a.b", find_whole_word | find_wrap));
    EXPECT_EQ(last_status(), "Unable to find a.b");
}

TEST_F(find_in_view_test, ForwardSearchStepsAndWrapsPastTheEnd) {
    set_text(U"one two one");
    const uint32_t flags = find_wrap;
    // A match that starts right at the caret counts, so the first step takes offset 0 and not 8.
    // The next step goes on from the selected match.
    ASSERT_TRUE(next(U"one", flags));
    EXPECT_EQ(selection(), (spans{{0, 3}}));
    EXPECT_EQ(last_status(), "");
    ASSERT_TRUE(next(U"one", flags));
    EXPECT_EQ(selection(), (spans{{8, 11}}));
    ASSERT_TRUE(next(U"one", flags));
    EXPECT_EQ(selection(), (spans{{0, 3}}));
    EXPECT_EQ(last_status(), "Wrapped past end of file");

    // From the end without find_wrap there is nothing left to find, and the selection must stay
    // where it was.
    f.select({Region(11, 11)});
    EXPECT_FALSE(next(U"one", 0));
    EXPECT_EQ(last_status(), "Unable to find one");
    EXPECT_EQ(selection(), (spans{{11, 11}}));
    // Case is ignored unless find_case_sensitive is given, so "ONE" finds "one" at 0 after
    // wrapping.
    EXPECT_TRUE(next(U"ONE", flags));
    EXPECT_EQ(selection(), (spans{{0, 3}}));
    EXPECT_EQ(last_status(), "Wrapped past end of file");
    EXPECT_FALSE(next(U"ONE", flags | find_case_sensitive));
    EXPECT_EQ(last_status(), "Unable to find ONE");
}

TEST_F(find_in_view_test, ReverseSearchStepsBackAndWraps) {
    set_text(U"one two one", {Region(11, 11)});
    // Backward steps take matches that end at or before the selection, so from 11 come 8, then 0,
    // then 8 again by wrapping. The message is the same as for the forward direction.
    const uint32_t flags = find_reverse | find_wrap;
    ASSERT_TRUE(next(U"one", flags));
    EXPECT_EQ(selection(), (spans{{8, 11}}));
    ASSERT_TRUE(next(U"one", flags));
    EXPECT_EQ(selection(), (spans{{0, 3}}));
    ASSERT_TRUE(next(U"one", flags));
    EXPECT_EQ(selection(), (spans{{8, 11}}));
    EXPECT_EQ(last_status(), "Wrapped past end of file");

    f.select({Region(0, 3)});
    EXPECT_FALSE(next(U"one", find_reverse));
    EXPECT_EQ(last_status(), "Unable to find one");
    EXPECT_EQ(selection(), (spans{{0, 3}}));
}

TEST_F(find_in_view_test, AnEmptyMatchAtTheCaretDoesNotHoldTheSearch) {
    set_text(U"abc", {Region(1, 1)});
    // "x*" matches nothing at all at offset 1, where the caret is. Taking that match would leave
    // the caret in place for good, so the search moves on to 2, and then to 3, the end of the
    // text.
    ASSERT_TRUE(next(U"x*", find_regex));
    EXPECT_EQ(selection(), (spans{{2, 2}}));
    ASSERT_TRUE(next(U"x*", find_regex));
    EXPECT_EQ(selection(), (spans{{3, 3}}));
}

TEST_F(find_in_view_test, WithoutSelectingTextACaretLandsAtTheMatchStart) {
    set_text(U"abab");
    ASSERT_TRUE(next(U"b", find_no_select_text));
    EXPECT_EQ(selection(), (spans{{1, 1}}));
    // The caret stands at the start of the match just found, so the match at 1 has to be passed
    // over to reach the one at 3.
    ASSERT_TRUE(next(U"b", find_no_select_text));
    EXPECT_EQ(selection(), (spans{{3, 3}}));
    EXPECT_FALSE(next(U"b", find_no_select_text));

    // The bool gives the direction, and the search starts from offset 2, not from the selection.
    // Forward takes the "a" starting there; backward takes the one at 0, as the other does not lie
    // before 2.
    ASSERT_TRUE(find_and_select_from(view(), RegionSet(), U"a", 2, true, 0));
    EXPECT_EQ(selection(), (spans{{2, 3}}));
    ASSERT_TRUE(find_and_select_from(view(), RegionSet(), U"a", 2, false, find_wrap));
    EXPECT_EQ(selection(), (spans{{0, 1}}));
}

TEST_F(find_in_view_test, SearchesInsideTheSelectionReachAdjacentMatchesAndWrapInside) {
    set_text(U"aaa aaa", {Region(0, 0)});
    // The range is kept apart from the view's selection, which each step replaces with the match
    // found.
    RegionSet inside;
    inside.add(Region(0, 3));
    const uint32_t flags = find_wrap;
    spans seen;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(next(U"a", flags, inside));
        seen.emplace_back(view()->sel()[0].a, view()->sel()[0].b);
    }
    EXPECT_EQ(seen, (spans{{0, 1}, {1, 2}, {2, 3}, {0, 1}}));
    EXPECT_EQ(last_status(), "Wrapped past end of selection");

    // Another "a" follows at 4, but it lies outside the range, so the forward step fails. The
    // backward step finds the last match inside.
    f.select({Region(3, 3)});
    EXPECT_FALSE(next(U"a", 0, inside));
    EXPECT_EQ(last_status(), "Unable to find a in selection");
    ASSERT_TRUE(next(U"a", find_reverse, inside));
    EXPECT_EQ(selection(), (spans{{2, 3}}));
}

TEST_F(find_in_view_test, MessagesShowTabsAndLineFeedsEscaped) {
    set_text(U"abc");
    EXPECT_FALSE(next(U"a\tb\nc", 0));
    EXPECT_EQ(last_status(), "Unable to find a\\tb\\nc");
}

TEST_F(find_in_view_test, ABadExpressionShowsItsErrorAndChangesNothing) {
    // The text contains a "(" right at the caret, so treating the bad pattern as plain text would
    // show: the find would select {1, 2} and the replacement would give "axb".
    set_text(U"a(b", {Region(1, 1)});
    EXPECT_FALSE(next(U"(", find_regex));
    EXPECT_NE(last_status().find("in regular expression ("), std::string::npos) << last_status();
    EXPECT_EQ(selection(), (spans{{1, 1}}));
    EXPECT_FALSE(find_all_and_select(view(), RegionSet(), U"(", find_regex));
    replace_all(view(), RegionSet(), U"(", U"x", find_regex);
    EXPECT_NE(last_status().find("in regular expression ("), std::string::npos) << last_status();
    EXPECT_EQ(f.text(), "a(b");
    EXPECT_FALSE(f.buffer->canUndo());
}

TEST_F(find_in_view_test, FindAllSelectsEveryMatchAndCountsThem) {
    set_text(U"x1 x2 x3");
    ASSERT_TRUE(find_all_and_select(view(), RegionSet(), U"x\\d", find_regex));
    EXPECT_EQ(selection(), (spans{{0, 2}, {3, 5}, {6, 8}}));
    EXPECT_EQ(last_status(), "Found 3 matches");
    ASSERT_TRUE(find_all_and_select(view(), RegionSet(), U"x2", 0));
    EXPECT_EQ(selection(), (spans{{3, 5}}));
    EXPECT_EQ(last_status(), "Found 1 match");
    // A failed find all keeps the selection of the search before it.
    EXPECT_FALSE(find_all_and_select(view(), RegionSet(), U"zz", 0));
    EXPECT_EQ(last_status(), "Unable to find zz");
    EXPECT_EQ(selection(), (spans{{3, 5}}));
}

TEST_F(find_in_view_test, PreservingCaseFollowsTheMatchedLetters) {
    // A match all in capitals or all in small letters sets the case of the whole replacement. For
    // a mixed one the letters go by position: "hELLO" makes "goodb" into "gOODB", and the
    // remaining "ye" stays as written.
    const struct {
        std::u32string text, replacement;
        bool preserve;
        std::string result;
    } cases[] = {
        {U"Hello", U"world", true, "World"},
        {U"HELLO", U"goodbye", true, "GOODBYE"},
        {U"hELLO", U"goodbye", true, "gOODBye"},
        {U"hello", U"WORLD wide", true, "world wide"},
        {U"Hi", U"a-b", true, "A-b"},
        {U"HELLO", U"world", false, "world"},
        {U"a1b", U"XyZ", true, "xyz"},
    };
    for (const auto& c : cases) {
        set_text(c.text);
        replace_match_text(f.buffer.get(), Region(0, static_cast<int64_t>(c.text.size())), c.replacement, c.preserve);
        EXPECT_EQ(f.text(), c.result) << utf32_to_utf8(c.text);
    }
}

TEST_F(find_in_view_test, ReplaceNextFirstSelectsThenReplacesAndMovesOn) {
    set_text(U"cat cat cat");
    replace_next(view(), RegionSet(), U"cat", U"dog", 0);
    EXPECT_EQ(f.text(), "cat cat cat");
    EXPECT_EQ(selection(), (spans{{0, 3}}));
    replace_next(view(), RegionSet(), U"cat", U"dog", 0);
    EXPECT_EQ(f.text(), "dog cat cat");
    EXPECT_EQ(selection(), (spans{{4, 7}}));
    // The pattern ignores case and still matches "cat"; its own capital does not reach the text,
    // since the case comes from the match.
    replace_next(view(), RegionSet(), U"Cat", U"cow", find_preserve_case);
    EXPECT_EQ(f.text(), "dog cow cat");
    EXPECT_EQ(selection(), (spans{{8, 11}}));
    // The replacement and the step to the next match undo together.
    ASSERT_TRUE(f.buffer->canUndo());
    f.buffer->undo();
    EXPECT_EQ(f.text(), "dog cat cat");
    EXPECT_EQ(selection(), (spans{{4, 7}}));

    // A selection that is not a match is only moved to the next one.
    f.select({Region(5, 6)});
    replace_next(view(), RegionSet(), U"cat", U"dog", 0);
    EXPECT_EQ(f.text(), "dog cat cat");
    EXPECT_EQ(selection(), (spans{{8, 11}}));
}

TEST_F(find_in_view_test, ReplaceNextUsesTheMatchGroupsOfARegularExpression) {
    // The selection covers "b=2", so this call replaces at once. $1 is "b" and $2 is "2", which
    // gives "2=b".
    set_text(U"a=1 b=2", {Region(4, 7)});
    replace_next(view(), RegionSet(), U"(\\w)=(\\d)", U"$2=$1", find_regex);
    EXPECT_EQ(f.text(), "a=1 2=b");
}

TEST_F(find_in_view_test, ReplaceAllCountsItsReplacementsAndKeepsToTheSelection) {
    set_text(U"cat Cat cat");
    replace_all(view(), RegionSet(), U"cat", U"dog", find_preserve_case);
    EXPECT_EQ(f.text(), "dog Dog dog");
    EXPECT_EQ(last_status(), "Made 3 replacements");
    // One undo takes back all three replacements.
    f.buffer->undo();
    EXPECT_EQ(f.text(), "cat Cat cat");

    replace_all(view(), RegionSet(), U"Cat", U"cow", find_case_sensitive);
    EXPECT_EQ(f.text(), "cat cow cat");
    EXPECT_EQ(last_status(), "Made 1 replacement");
    replace_all(view(), RegionSet(), U"bird", U"cow", 0);
    EXPECT_EQ(last_status(), "Unable to find bird");

    set_text(U"a a a a a");
    // The "a"s stand at 0, 2, 4, 6 and 8, and the two ranges hold those at 0, 4 and 6. Each
    // replacement adds a character, yet the second range still applies to the text as it was
    // before the first one.
    RegionSet inside;
    inside.add(Region(0, 1));
    inside.add(Region(4, 7));
    replace_all(view(), inside, U"a", U"bb", 0);
    EXPECT_EQ(f.text(), "bb a bb bb a");
    EXPECT_EQ(last_status(), "Made 3 replacements");
    replace_all(view(), inside, U"z", U"y", 0);
    EXPECT_EQ(last_status(), "Unable to find z in selection");
}

TEST_F(find_in_view_test, PlainWholeWordReplacementsKeepTheirDollarsAndBackslashes) {
    set_text(U"cost costs");
    // A whole-word search runs as an expression even for plain text, but the replacement must
    // still go in literally, with no group or escape expanded. "costs" is left alone here and
    // changed below, where whole words are not asked for.
    replace_all(view(), RegionSet(), U"cost", U"$1\\n", find_whole_word);
    EXPECT_EQ(f.text(), "$1\\n costs");
    set_text(U"cost costs");
    replace_all(view(), RegionSet(), U"cost", U"$1\\n", 0);
    EXPECT_EQ(f.text(), "$1\\n $1\\ns");
}

}  // namespace

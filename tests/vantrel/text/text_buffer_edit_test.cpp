/*
 * Checks what edits do to a buffer's text and to everything that has to follow the text:
 * selections, the undo history, listeners and mirrored fields. A test loads a text, places carets,
 * edits through the buffer and then compares text, caret ends and undo groups. Table tests build a
 * fixture of their own for each row, while the others use the one they inherit. The last test
 * watches a buffer's tie to a spell checker that outlives it.
 */
#include <gtest/gtest.h>

#include "buffer_fixture.h"

namespace {

using spans = std::vector<std::pair<int64_t, int64_t>>;

struct Edits : BufferFixture, testing::Test {};

TEST_F(Edits, TabsExpandByTheTabSettings) {
    struct row {
        const char* name;
        bool translate, tab_stops, raw;
        int32_t tab_size;
        const char* before;  // the text the insertion goes behind
        const char32_t* inserted;
        const char* result;
    };
    // With stops, a tab fills up to the next multiple of the tab size: behind "ab" the column is
    // 2, so size 4 gives two spaces and size 3 gives one. Without stops it is the full four
    // spaces. In the third row "xa" also ends at column 2, and the newline sets the column back to
    // 0, so the second tab becomes four spaces.
    const std::vector<row> rows = {
        {"to the next tab stop", true, true, false, 4, "ab", U"\t", "ab  "},
        {"a whole tab without stops", true, false, false, 4, "ab", U"\t", "ab    "},
        {"columns restart after a newline", true, true, false, 4, "x", U"a\tb\n\tc", "xa  b\n    c"},
        {"the column counts from the line start", true, true, false, 3, "one\nab", U"\t", "one\nab "},
        {"not translated", false, true, false, 4, "ab", U"\t", "ab\t"},
        {"raw text keeps its tabs", true, true, true, 4, "ab", U"\t", "ab\t"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        BufferFixture f;
        f.load(r.before);
        f.buffer->setTranslateTabsToSpaces(r.translate);
        f.buffer->setUseTabStops(r.tab_stops);
        f.buffer->setTabSize(r.tab_size);
        const int64_t end = f.buffer->size();
        const int64_t n = f.buffer->insertCharacters(end, r.inserted, r.raw);
        EXPECT_EQ(f.text(), r.result);
        // The returned count is that of the characters after expansion, not of those passed in:
        // one tab behind "ab" can return 2.
        EXPECT_EQ(n, f.buffer->size() - end);
        // Replacing expands from the column of the replaced region's start.
        f.buffer->replaceCharacters(Region(end, f.buffer->size()), r.inserted, r.raw);
        EXPECT_EQ(f.text(), r.result);
    }
    // Sizes are held within 1 to 1024, so the column arithmetic never meets a tab size of 0.
    buffer->setTabSize(0);
    EXPECT_EQ(buffer->tabSize(), 1);
    buffer->setTabSize(5000);
    EXPECT_EQ(buffer->tabSize(), 1024);
}

TEST_F(Edits, RegionsAreClampedToTheText) {
    struct row {
        Region erased;
        const char* result;
    };
    const std::vector<row> rows = {
        {Region(8, 3), "01289"},      // inverted: [3, 8)
        {Region(-5, 2), "23456789"},  // [0, 2)
        {Region(10, 12), "0123456789"}, {Region(9, 40), "012345678"}, {Region(4, 4), "0123456789"},
    };
    for (const row& r : rows) {
        BufferFixture f;
        f.load("0123456789");
        f.buffer->eraseCharacters(r.erased);
        EXPECT_EQ(f.text(), r.result);
        // A region that is empty once clamped, such as Region(10, 12) in ten characters, must not
        // leave an undo step behind.
        EXPECT_EQ(f.buffer->canUndo(), f.text() != "0123456789");
    }
    load("abc");
    // Position 99 is clamped to the end and -3 to the start, so both calls still insert one
    // character.
    EXPECT_EQ(buffer->insertCharacters(99, U"!"), 1);
    EXPECT_EQ(buffer->insertCharacters(-3, U"<"), 1);
    EXPECT_EQ(text(), "<abc!");
    // Nothing to insert changes nothing and records nothing.
    const int32_t groups = buffer->undoSize();
    EXPECT_EQ(buffer->insertCharacters(1, U""), 0);
    EXPECT_EQ(buffer->replaceCharacters(Region(2, 2), U""), 0);
    EXPECT_EQ(buffer->undoSize(), groups);
}

TEST_F(Edits, ReplacingMovesSelectionsByTheDifference) {
    load("0123456789");
    select({{5, 5}});
    // The result is the change in length, here 2 - 0. A caret at the insertion point ends up
    // behind the new text, at 7.
    EXPECT_EQ(buffer->replaceCharacters(Region(5, 5), U"ab"), 2);
    EXPECT_EQ(carets(), (spans{{7, 7}}));
    EXPECT_EQ(buffer->lastCommand().first, "replaceCharacters");

    select({{2, 8}, {9, 9}});
    // Three characters for three: the difference is 0 and no selection moves, not even the one
    // that spans the replaced region.
    EXPECT_EQ(buffer->replaceCharacters(Region(3, 6), U"XYZ"), 0);
    EXPECT_EQ(carets(), (spans{{2, 8}, {9, 9}}));

    // One character for three gives -2. The selection around the region keeps its start and
    // shrinks from [2, 8) to [2, 6), and the caret behind it moves from 9 to 7.
    EXPECT_EQ(buffer->replaceCharacters(Region(3, 6), U"-"), -2);
    EXPECT_EQ(text(), "012-b56789");
    EXPECT_EQ(carets(), (spans{{2, 6}, {7, 7}}));
    EXPECT_GE(buffer->editCount(), 3);
}

TEST_F(Edits, ListenersRunInOrderAndMayLeaveWhileTold) {
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;
    // The first edit has a remove b before b's turn and c remove itself while it runs. The walk
    // over the listeners has to survive both: b stays silent and c is still reached. The second
    // edit then finds only a.
    buffer->addModifiedListener(&a, [&] {
        calls.push_back("a");
        buffer->removeListener(&b);
    });
    buffer->addModifiedListener(&b, [&] { calls.push_back("b"); });
    buffer->addModifiedListener(&c, [&] {
        calls.push_back("c");
        buffer->removeListener(&c);  // the running entry goes
    });
    // Registered under the same key as the modified listener. Removal names only the key, and this
    // entry must not be heard in either edit.
    buffer->addUndoListener(&c, [&] { calls.push_back("undo c"); });
    buffer->insertCharacters(0, U"x");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    calls.clear();
    buffer->insertCharacters(0, U"y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));

    buffer->addLoadedListener(nullptr, [&] { calls.push_back("loaded"); });
    // Added after the loaded listener yet called before it. Both are called once although the
    // buffer is notified twice.
    buffer->addEarlyLoadedListener(nullptr, [&] { calls.push_back("early"); });
    calls.clear();
    buffer->notifyLoaded();
    buffer->notifyLoaded();
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "loaded"}));

    int status = 0;
    buffer->addStatusListener(this, [&] { ++status; });
    buffer->setScratch(true);
    // Setting the value it already has tells nobody, so the two status calls come from the first
    // setScratch and from setLineEnding.
    buffer->setScratch(true);
    buffer->setLineEnding(2);
    EXPECT_EQ(status, 2);
    EXPECT_FALSE(buffer->storage().lineEndingFollowsDefault());
}

TEST_F(Edits, MirroredFieldIsRewrittenInsideTheTypingGroup) {
    load("[] = []");
    select({{1, 1}});
    SP<TextBufferSelection> other = buffer->createSelection();
    other->mutableRegions().set(0, Region(6, 6));
    // The source is the empty place in the first brackets and the target the one in the second.
    // What is typed into the source is matched by the pattern and written to the target as "<$1>".
    auto pattern = std::make_shared<const utf32_regex>(U"(\\w+)");
    buffer->addFieldTransformation(Region(1, 1), Region(6, 6), pattern, U"<$1>",
                                   int32_t(boost::regex_constants::format_all), false);
    // The typed "a" shifts the target from 6 to 7, where "<a>" is then written.
    type("a");
    EXPECT_EQ(text(), "[a] = [<a>]");
    EXPECT_TRUE(buffer->fieldTransformations()[0].source.sameEnds(Region(1, 2)));
    // A caret at the mirror's place stays in front of the text the transformation writes.
    EXPECT_EQ(ends(other->regions()), (spans{{7, 7}}));
    // The clock moves on between the keys, and both still have to land in one undo group, together
    // with the text written to the mirror.
    test_clock::now += 100;
    type("b");
    EXPECT_EQ(text(), "[ab] = [<ab>]");
    EXPECT_TRUE(buffer->fieldTransformations()[0].target.sameEnds(Region(8, 12)));
    EXPECT_EQ(buffer->undoSize(), 1);
    buffer->undo();
    EXPECT_EQ(text(), "[] = []");
    EXPECT_TRUE(buffer->fieldTransformations()[0].source.sameEnds(Region(1, 1)));

    // An edit that overlaps the target ends the transformation.
    buffer->redo();
    ASSERT_EQ(text(), "[ab] = [<ab>]");
    // With "[ab] = [<ab>]" the target is [8, 12), so erasing [9, 10) takes the "a" out of the
    // middle of it.
    buffer->eraseCharacters(Region(9, 10));
    EXPECT_TRUE(buffer->fieldTransformations().empty());
}

TEST_F(Edits, ClearEmptiesTextHistoryAndSelections) {
    load("some text");
    select({{2, 4}});
    selection->mutableNamedRegions()[buffer->regionName("marks")].regions = RegionSet(Region(0, 4));
    selection->fold(Region(1, 5));
    type("x");
    int modified = 0, undo = 0;
    buffer->addModifiedListener(this, [&] { ++modified; });
    buffer->addUndoListener(this, [&] { ++undo; });
    // Named regions, folds and the soft undo steps refer to text that is gone, so they go with it.
    // Each kind of listener hears of the whole clearing once.
    buffer->clear(true);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(carets(), (spans{{0, 0}}));
    EXPECT_TRUE(selection->namedRegions().empty());
    EXPECT_TRUE(selection->folds().empty());
    EXPECT_FALSE(buffer->canSoftUndo());
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(undo, 1);
    buffer->clear(true);  // nothing left: nobody is told
    EXPECT_EQ(modified, 1);
}

TEST_F(Edits, DefaultSettings) {
    EXPECT_EQ(buffer->wordSeparators().size(), 36u);
    EXPECT_EQ(buffer->wordSeparators().substr(0, 4), U"\n\t .");
    EXPECT_EQ(buffer->tabSize(), 4);
    EXPECT_FALSE(buffer->translateTabsToSpaces());
    EXPECT_TRUE(buffer->useTabStops());
    EXPECT_EQ(buffer->bracketKinds(), uint32_t(brackets_round));
    // Ids grow in the order in which buffers are made.
    SP<TextBuffer> second(new TextBuffer(nullptr, nullptr, nullptr, nullptr));
    EXPECT_GT(second->id(), buffer->id());
}

// A checker whose word lists change on request.
struct ListChecker : SpellChecker {
    // Finds no word misspelled; the test needs only the listener list that comes with the base
    // class.
    uint16_t misspelledMask(usubstring) const override { return 0; }
    void suggestions(usubstring, std::vector<std::u32string>&) const override {}
};

TEST(TextBufferSpelling, BuffersHearOfChangedWordListsUntilTheyGo) {
    SP<ListChecker> checker(new ListChecker);
    int status = 0;
    {
        // The inner scope ends the buffer's life before the checker's. The notification after it
        // must find no trace of the buffer, so the count stays at 1.
        SP<TextBuffer> buffer(new TextBuffer(nullptr, nullptr, nullptr, checker.get()));
        buffer->addStatusListener(nullptr, [&] { ++status; });
        checker->notifySpellingListeners();
        EXPECT_EQ(status, 1);
    }
    checker->notifySpellingListeners();
    EXPECT_EQ(status, 1);
}

}  // namespace

/*
 * Checks how the regions kept by a selection follow edits of the buffer: snippet fields and marks,
 * folds, named sets and highlight matches. Most tests load a text with known offsets, put regions
 * on the selection, insert or erase through the buffer and compare the moved ends as number pairs.
 * The table tests give each row a fixture of its own, so no edit carries over to the next row.
 * Fold sets are shared objects, so their tests compare pointers as well as ends, which tells a
 * change in place from a copy.
 */
#include <gtest/gtest.h>

#include "buffer_fixture.h"

namespace {

using spans = std::vector<std::pair<int64_t, int64_t>>;

struct Selections : BufferFixture, testing::Test {
    void fields(std::initializer_list<std::pair<int64_t, int64_t>> regions) {
        RegionSet set;
        for (auto [a, b] : regions) set.add(Region(a, b));
        selection->addFieldRegions(set);
    }
};

TEST_F(Selections, NewSelectionIsOneCaretAtTheStart) {
    SP<TextBufferSelection> s = buffer->createSelection();
    EXPECT_EQ(ends(s->regions()), (spans{{0, 0}}));
    EXPECT_EQ(s->regions()[0].x, -1.0);
    EXPECT_TRUE(s->folds().empty());
    // The fixture's own selection is already in the list, so the new one is the second. Dropping
    // the last reference to it is enough to take it out of the buffer's list again.
    EXPECT_EQ(buffer->selections().size(), 2u);
    s = nullptr;
    EXPECT_EQ(buffer->selections().size(), 1u);
}

// Both ends of a field count as inside it when text is inserted: two characters typed at 3 or at 5
// turn the field 3 to 5 into 3 to 7. Typed at 2 they push it to 5 to 7, and typed at 6 they leave
// it alone.
TEST_F(Selections, FieldRegionsGrowOverTextTypedIntoThem) {
    struct row {
        const char* name;
        Region field;
        int64_t at;
        std::pair<int64_t, int64_t> result;
    };
    const std::vector<row> rows = {
        {"typing into an empty field", Region(5, 5), 5, {5, 7}},
        {"typing right after a field", Region(3, 5), 5, {3, 7}},
        {"typing at a field's start", Region(3, 5), 3, {3, 7}},
        {"typing before a field", Region(3, 5), 2, {5, 7}},
        {"typing after a field", Region(3, 5), 6, {3, 5}},
        {"typing before an empty field", Region(5, 5), 4, {7, 7}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        BufferFixture f;
        f.load("0123456789");
        f.select({{r.field.a, r.field.b}});  // the caret stays in the field, which keeps it
        f.selection->addFieldRegions(RegionSet(r.field));
        const int32_t counter = f.selection->fieldRegions().changeCount();
        f.buffer->insertCharacters(r.at, U"ab");
        EXPECT_EQ(ends(f.selection->fieldRegions()), (spans{r.result}));
        // The counter goes up by exactly two for one insertion, even in the row where the text
        // lands at 6 and the field keeps its ends.
        EXPECT_EQ(f.selection->fieldRegions().changeCount(), counter + 2);
    }
}

TEST_F(Selections, FoldsFollowEdits) {
    load("0123456789abcdef");
    ASSERT_TRUE(selection->fold(RegionSet(Region(2, 4))));
    ASSERT_TRUE(selection->fold(Region(8, 12)));
    // A raw pointer does not count as a holder. An SP kept here would make the next edit copy the
    // set, and the comparisons of addresses below would fail.
    const FoldData* installed = selection->foldData().get();
    buffer->insertCharacters(0, U"xy");  // held by the selection alone: moved in place
    EXPECT_EQ(ends(selection->folds()), (spans{{4, 6}, {10, 14}}));
    EXPECT_EQ(selection->foldData().get(), installed);
    // The first fold, 4 to 6, lies wholly inside the erased span and disappears. The second loses
    // the four characters before it: 10 to 14 becomes 6 to 10.
    buffer->eraseCharacters(Region(3, 7));  // the whole first fold
    EXPECT_EQ(ends(selection->folds()), (spans{{6, 10}}));
    // Only 8 to 10 of the fold is erased, so it shrinks to 6 to 8 and stays a fold.
    buffer->eraseCharacters(Region(8, 12));  // part of the second
    EXPECT_EQ(ends(selection->folds()), (spans{{6, 8}}));
    EXPECT_EQ(selection->foldData().get(), installed);
}

// A renderer holds the fold set it was built with; an edit must not change it under it.
TEST_F(Selections, HeldFoldSetsAreCopiedOnWrite) {
    load("0123456789abcdef");
    ASSERT_TRUE(selection->fold(RegionSet(Region(2, 4))));
    ASSERT_TRUE(selection->fold(Region(8, 12)));
    // This reference makes the test a second holder, as a renderer would be, so an edit that moves
    // a fold has to work on a copy.
    SP<FoldData> held = selection->foldData();
    buffer->insertCharacters(14, U"xy");  // after every fold: nothing moves, nothing copied
    EXPECT_EQ(selection->foldData(), held);
    // The erased span begins where the second fold ends, at 12, so neither fold changes.
    buffer->eraseCharacters(Region(12, 14));
    // Unlike a field region, a fold does not grow over text typed at its end, so the shared set
    // can stay in use.
    buffer->insertCharacters(12, U"w");  // typed just after a fold
    EXPECT_EQ(selection->foldData(), held);
    buffer->eraseCharacters(Region(12, 13));

    buffer->insertCharacters(0, U"xy");
    EXPECT_EQ(ends(held->folds), (spans{{2, 4}, {8, 12}}));
    EXPECT_EQ(ends(selection->folds()), (spans{{4, 6}, {10, 14}}));
    SP<FoldData> second = selection->foldData();
    EXPECT_NE(second, held);
    // The set is now shared with "second", so this edit has to copy once more, while "second"
    // keeps the ends it had.
    buffer->eraseCharacters(Region(3, 7));
    EXPECT_EQ(ends(second->folds), (spans{{4, 6}, {10, 14}}));
    EXPECT_EQ(ends(selection->folds()), (spans{{6, 10}}));
    // Once nobody else holds the copy, the next edit moves it in place.
    second = nullptr;
    held = nullptr;
    const FoldData* alone = selection->foldData().get();
    buffer->insertCharacters(0, U"z");
    EXPECT_EQ(selection->foldData().get(), alone);
    EXPECT_EQ(ends(selection->folds()), (spans{{7, 11}}));
}

TEST_F(Selections, FoldingAndUnfolding) {
    load("0123456789");
    // Reversed and beyond the text: the ordered, clamped span.
    EXPECT_TRUE(selection->fold(Region(20, 6)));
    EXPECT_EQ(ends(selection->folds()), (spans{{6, 10}}));
    SP<FoldData> before = selection->foldData();
    // A span that is folded already, an empty one and one beyond the text are refused, and a
    // refusal must leave the very same set installed, not an equal copy.
    EXPECT_FALSE(selection->fold(Region(6, 10)));
    EXPECT_FALSE(selection->fold(Region(7, 7)));
    EXPECT_FALSE(selection->fold(Region(30, 40)));
    EXPECT_EQ(selection->foldData(), before);
    EXPECT_TRUE(selection->isFolded(Region(7, 9)));
    // The span starts at 5, one character before the fold at 6, and being covered in part does not
    // count as folded.
    EXPECT_FALSE(selection->isFolded(Region(5, 9)));

    EXPECT_TRUE(selection->fold(Region(1, 3)));
    EXPECT_FALSE(selection->unfold(Region(3, 6)));  // touches both, intersects neither
    RegionSet removed;
    // Folds that the span intersects are removed whole, not trimmed to it, and are handed back
    // with their full ends.
    EXPECT_TRUE(selection->unfold(Region(2, 8), &removed));
    EXPECT_EQ(ends(removed), (spans{{1, 3}, {6, 10}}));
    EXPECT_TRUE(selection->folds().empty());
    // The set a renderer may still hold stays as it was.
    EXPECT_EQ(ends(before->folds), (spans{{6, 10}}));
}

// Marks have to stay in order. Inserting two characters at 5 moves the third mark by its own rule,
// and the fourth goes with it although it would stay by itself; otherwise it would end up at 5,
// behind a mark at 7.
TEST_F(Selections, SnippetMarksMoveByTheirRule) {
    struct row {
        const char* name;
        int64_t at;
        int64_t delta;  // inserted when positive, erased when negative
        std::vector<int64_t> offsets;
    };
    // Marks at 2, 5 (stays), 5 (moves at insertion), 5 (stays), 8.
    const std::vector<row> rows = {
        {"insertion moves marks after the point and those from the first moving mark on", 5, 2, {2, 5, 7, 7, 10}},
        {"insertion before all", 0, 1, {3, 6, 6, 6, 9}},
        {"erasure collapses the marks inside", 3, -3, {2, 3, 3, 3, 5}},
        {"erasure of everything after a mark", 2, -7, {2, 2, 2, 2, 2}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        BufferFixture f;
        f.load("0123456789");
        // The first value is the offset, and a third value of 1 is what makes a mark move when
        // text is inserted at it.
        f.selection->mutableMarks().marks = {{2, 1, 0}, {5, 2, 0}, {5, 3, 1}, {5, 4, 0}, {8, 5, 0}};
        if (r.delta > 0) f.buffer->insertCharacters(r.at, std::u32string(size_t(r.delta), U'-'));
        else f.buffer->eraseCharacters(Region(r.at, r.at - r.delta));
        std::vector<int64_t> offsets;
        for (const SnippetMark& m : f.selection->marks().marks) offsets.push_back(m.offset);
        EXPECT_EQ(offsets, r.offsets);
    }
}

TEST_F(Selections, EnteringAndLeavingAField) {
    load("say hello to hello");
    auto& marks = selection->mutableMarks();
    marks.marks = {{4, 1, 1}, {9, 2, 0}, {13, 3, 1}, {18, 4, 0}};
    SnippetField field;
    field.places = {{1, 2}};
    // Marks 1 and 2 bound the source, 4 to 9, and marks 3 and 4 the target, 13 to 18. The
    // expression matches the whole source and the format gives the match back, so the target
    // becomes a plain copy.
    field.transforms.push_back(FieldTransform{1, 2, 3, 4, std::make_shared<const utf32_regex>(U".+"), U"$&", 0});
    selection->mutableFields() = {field};
    fields({{4, 9}});
    selection->setCurrentField(0);
    selection->enterField();
    EXPECT_EQ(carets(), (spans{{4, 9}}));
    ASSERT_EQ(buffer->fieldTransformations().size(), 1u);
    EXPECT_TRUE(buffer->fieldTransformations()[0].target.sameEnds(Region(13, 18)));
    EXPECT_FALSE(buffer->fieldTransformations()[0].target_before_source);

    // Entering the field selected "hello", so typing replaces it, and the transformation rewrites
    // the second "hello" to match.
    type("bye");
    EXPECT_EQ(text(), "say bye to bye");
    EXPECT_FALSE(selection->fieldRegions().empty());
    move_to(0);  // the caret leaves the field: the snippet ends when that group closes
    EXPECT_TRUE(selection->fieldRegions().empty());
    EXPECT_TRUE(selection->fields().empty());
    EXPECT_TRUE(selection->marks().marks.empty());
    EXPECT_TRUE(buffer->fieldTransformations().empty());
}

TEST_F(Selections, NamedSetsKeepCaretsWhenAsked) {
    load("0123456789");
    auto& named = selection->mutableNamedRegions();
    named[buffer->regionName("plain")].regions = RegionSet(Region(5, 5));
    NamedRegions& sticky = named[buffer->regionName("sticky")];
    sticky.regions = RegionSet(Region(5, 5));
    // With this flag an empty region stays in front of text typed at it. Without the flag it moves
    // behind the text, from 5 to 7.
    sticky.flags = 0x100;
    buffer->insertCharacters(5, U"ab");
    EXPECT_EQ(ends(selection->findNamedRegions("plain")->regions), (spans{{7, 7}}));
    EXPECT_EQ(ends(selection->findNamedRegions("sticky")->regions), (spans{{5, 5}}));
    // Looking up a name without a set gives null.
    EXPECT_EQ(selection->findNamedRegions("other"), nullptr);
    EXPECT_EQ(buffer->regionName("plain"), buffer->regionName("plain"));
}

TEST_F(Selections, HighlightMatchesGrowWithTheVisibleSpan) {
    load("ab xx ab xx ab xx ab");
    // The pattern is six characters long, so a visible span of 2 to 4 is searched up to 10. That
    // finds the match at 6 and leaves out the one at 12.
    selection->setHighlightPattern(U"\\bab\\b");
    // The searched span reaches the pattern's length beyond the visible one.
    EXPECT_EQ(ends(selection->highlightMatches(Region(2, 4))), (spans{{0, 2}, {6, 8}}));
    EXPECT_EQ(ends(selection->highlightMatches(Region(0, 12))), (spans{{0, 2}, {6, 8}, {12, 14}}));
    // Far away: searched from scratch.
    EXPECT_EQ(ends(selection->highlightMatches(Region(17, 20))), (spans{{12, 14}, {18, 20}}));
    buffer->insertCharacters(0, U"ab ");  // any edit searches again
    EXPECT_EQ(ends(selection->highlightMatches(Region(0, 3))), (spans{{0, 2}, {3, 5}}));
    selection->setHighlightPattern(U"");
    EXPECT_TRUE(selection->highlightMatches(Region(0, 3)).empty());
}

// Removing a listener from inside its own call must not upset the round under way: the second
// listener is still told, in this round and in the next.
TEST_F(Selections, ListenersMayLeaveWhileTold) {
    int a = 0, b = 0;
    selection->addListener(&a, [&] {
        ++a;
        selection->removeListener(&a);
    });
    selection->addListener(&b, [&] { ++b; });
    selection->notifyListeners();
    selection->notifyListeners();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

}  // namespace

/*
 * Checks the undo history of the buffer: how edits become groups, when groups join, and what undo,
 * redo and their soft forms bring back. An edit runs from beginEdit, which names its command, to
 * endEdit, which closes the group and may join it to the one before. The tests drive time through
 * test_clock, which is advanced by hand, because joining depends on the time between keystrokes.
 * Results are read back as command strings, stack sizes, text and carets. Later tests cover
 * gluing, macro recording, pending input, the save point and the cases in which undo is refused.
 */
#include <gtest/gtest.h>

#include "buffer_fixture.h"
#include "core/command.h"
#include "core/value.h"

namespace {

struct Undo : BufferFixture, testing::Test {
    // The command strings of the undo stack, oldest first, as the history walks them.
    std::vector<std::string> history() {
        std::vector<std::string> out;
        // Index 0 is the newest group and negative indexes go back in time. A repeat count of 0
        // marks the end of the stack, so the loop needs no size.
        for (int32_t i = 0;; --i) {
            auto [command, repeat] = buffer->commandHistory(i, false);
            if (repeat == 0) break;
            out.insert(out.begin(), command);
        }
        return out;
    }
    static std::string typed(const std::string& characters) { return typing_command(characters); }
};

// Each row types its steps into a fresh buffer. With keys at 0, 700, 1400 and 2100 ms, the third
// still lies within two seconds of the first and the fourth does not, which gives the groups "aaa"
// and "a". Were the window measured from the previous key, all four would join.
TEST_F(Undo, TypingCoalescesByWordsAndTheTwoSecondWindow) {
    struct step {
        const char* characters;
        int64_t after_ms;  // since the previous keystroke
    };
    struct row {
        const char* name;
        std::vector<step> steps;
        std::vector<std::string> groups;  // the typed text of each group, oldest first
    };
    const std::vector<row> rows = {
        {"blanks start a group that the next word joins",
         {{"a", 0}, {"b", 100}, {" ", 100}, {" ", 100}, {"c", 100}},
         {"ab", "  c"}},
        {"a newline after text starts a group", {{"a", 0}, {"\n", 100}, {"\n", 100}, {"b", 100}}, {"a", "\n\nb"}},
        // The window is measured from the group's first keystroke.
        {"quick keys cannot stretch the window", {{"a", 0}, {"a", 700}, {"a", 700}, {"a", 700}}, {"aaa", "a"}},
        {"exactly two seconds still joins", {{"a", 0}, {"b", 2000}}, {"ab"}},
        {"tabs and carriage returns stay valid JSON", {{"\t", 0}, {"\r", 10}, {"\"", 10}}, {"\t\r\""}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        BufferFixture f;
        for (const step& s : r.steps) {
            // The clock moves before the key is typed, so after_ms is the pause in front of that
            // key.
            test_clock::now += s.after_ms;
            f.type(s.characters);
        }
        std::vector<std::string> expected;
        for (const std::string& g : r.groups) expected.push_back(typed(g));
        std::vector<std::string> got;
        for (int32_t i = 0;; --i) {
            auto [command, repeat] = f.buffer->commandHistory(i, false);
            if (repeat == 0) break;
            got.insert(got.begin(), command);
        }
        EXPECT_EQ(got, expected);
        // Every recorded command string reads back through the command-string reader.
        for (const std::string& command : got) {
            substring name;
            value args;
            // Joining builds a new command string out of two. A tab or quote left unescaped on the
            // way would make the string unreadable here.
            EXPECT_TRUE(parse_command(command, name, args)) << command;
        }
    }
}

TEST_F(Undo, CoalescedTextRoundTripsThroughTheReader) {
    type("\t");
    type("x\r");
    type("\x01");
    auto [command, repeat] = buffer->lastCommand();
    EXPECT_EQ(command, "insert {\"characters\": \"\\tx\\r\\u0001\"}");
    substring name;
    value args;
    ASSERT_TRUE(parse_command(command, name, args));
    EXPECT_EQ(args.as_object().at("characters").as_string(), "\tx\r\x01");
}

TEST_F(Undo, RepeatedCommandsJoinOneGroup) {
    load("abcdef");
    for (int i = 0; i < 3; ++i) {
        buffer->beginEdit("delete_word");
        buffer->eraseCharacters(Region(0, 1));
        // The first argument lets the group join the previous one of the same command. The second,
        // when true, records a group even if it changed nothing.
        buffer->endEdit(true, false);
        test_clock::now += 500;
    }
    EXPECT_EQ(buffer->lastCommand(), TextBuffer::command_entry("delete_word", 3));
    EXPECT_EQ(text(), "def");
    // The three joined deletions are one group, so a single undo brings back "abc" and leaves
    // nothing more to undo.
    buffer->undo();
    EXPECT_EQ(text(), "abcdef");
    EXPECT_FALSE(buffer->canUndo());
    // Insert and overwrite never join each other.
    type("x");
    buffer->beginEdit("overwrite {\"characters\": \"y\"}");
    buffer->insertCharacters(0, U"y");
    buffer->endEdit(true, false);
    EXPECT_EQ(history().size(), 2u);
}

TEST_F(Undo, UndoAndRedoRestoreTextAndSelections) {
    load("hello");
    select({{5, 5}});
    type("!");
    // This selection belongs to no group. The next group has to note it when it opens, as undoing
    // "upper_case" must return to 0 to 5 and not to the caret left by typing "!".
    select({{0, 5}});  // outside an edit
    buffer->beginEdit("upper_case");
    buffer->replaceCharacters(Region(0, 5), U"HELLO");
    buffer->endEdit(false, false);
    ASSERT_EQ(text(), "HELLO!");

    buffer->undo();
    EXPECT_EQ(text(), "hello!");
    EXPECT_EQ(carets(), (std::vector<std::pair<int64_t, int64_t>>{{0, 5}}));
    buffer->undo();
    EXPECT_EQ(text(), "hello");
    EXPECT_EQ(carets(), (std::vector<std::pair<int64_t, int64_t>>{{5, 5}}));
    EXPECT_FALSE(buffer->canUndo());
    EXPECT_TRUE(buffer->undoReplayed());

    // Redo brings back the selection from before the undo.
    buffer->redo();
    EXPECT_EQ(text(), "hello!");
    // The selection is the one that stood here before the text was undone, 0 to 5, and not the
    // caret at 6 where the typing itself had ended.
    EXPECT_EQ(carets(), (std::vector<std::pair<int64_t, int64_t>>{{0, 5}}));
    buffer->redo();
    EXPECT_EQ(text(), "HELLO!");
    EXPECT_FALSE(buffer->canRedo());
    EXPECT_EQ(buffer->lastModifyingCommand().first, "upper_case");
}

// The buffer takes any 32-bit units; undo and redo must give back exactly those.
TEST_F(Undo, ErasedTextThatIsNotUnicodeComesBack) {
    // The two surrogate halves stand side by side, so a trip through UTF-16 would merge them into
    // one character. 0x110000 is one past the last code point and has no valid encoding at all.
    // The run of 80 plain letters makes the text longer without changing its kind.
    const std::u32string odd = std::u32string(U"a") + char32_t(0xD800) + char32_t(0xDC00) + U"b" + char32_t(0x110000) +
                               std::u32string(80, U'c') + char32_t(0xDFFF);
    buffer->beginEdit("insert");
    ASSERT_EQ(buffer->insertCharacters(0, odd, true), static_cast<int64_t>(odd.size()));
    buffer->endEdit();
    buffer->beginEdit("erase");
    buffer->eraseCharacters(Region(0, buffer->size()));
    buffer->endEdit();
    buffer->undo();
    EXPECT_EQ(buffer->allText(), odd);
    buffer->redo();
    EXPECT_EQ(buffer->allText(), U"");
    // The first undo takes back the repeated erasure, the second the insertion itself.
    buffer->undo();
    buffer->undo();
    EXPECT_EQ(buffer->allText(), U"");
    buffer->redo();
    EXPECT_EQ(buffer->allText(), odd);
    // Replacing part of it keeps the replaced units too.
    buffer->beginEdit("replace");
    // The span 1 to 3 is exactly the two surrogate halves, so the replaced text kept for undo is
    // itself not valid Unicode.
    buffer->replaceCharacters(Region(1, 3), U"xy", true);
    buffer->endEdit();
    buffer->undo();
    EXPECT_EQ(buffer->allText(), odd);
}

// Long erased texts are recorded and put back in pieces; what comes back is the text, its
// tokens and the selections, as with short ones.
TEST_F(Undo, ALongErasedTextComesBackWhole) {
    std::u32string body;
    // Names of one to five letters vary the line length, so borders between pieces fall at
    // different places within a line. The comment in each line runs over a line feed, so a lexer
    // that restarts at a border without its state would give other tokens.
    for (int i = 0; body.size() < 1200000; ++i)
        body += U"int v" + std::u32string(size_t(1 + i % 5), U'x') + U" = \"\u00e9\U0001F600\"; /* c\n */\n";
    const std::u32string head = U"first line\n", tail = U"last /* line";
    struct Case {
        const char* what;
        Region erased;
    };
    const int64_t b = int64_t(head.size()), e = b + int64_t(body.size());
    const Case cases[] = {
        {"the middle: inserted piece by piece", Region(b, e)},
        {"up to the end: appended as a load does", Region(b, e + int64_t(tail.size()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buffer->clear(false);
        buffer->insertCharacters(0, head + body + tail, true);
        buffer->clearUndo();
        const std::u32string before = buffer->allText();
        // One caret sits at each end of the span. The erasure brings them to the same offset, so
        // both can come back only from what the group recorded.
        select({{c.erased.begin(), c.erased.begin()}, {c.erased.end(), c.erased.end()}});
        buffer->beginEdit("erase");
        buffer->eraseCharacters(c.erased);
        buffer->endEdit();
        buffer->undo();
        // The texts are compared inside ASSERT_TRUE because ASSERT_EQ would print over a million
        // characters on a failure.
        ASSERT_TRUE(buffer->allText() == before);
        EXPECT_EQ(carets(), (std::vector<std::pair<int64_t, int64_t>>{{c.erased.begin(), c.erased.begin()},
                                                                      {c.erased.end(), c.erased.end()}}));
        // The tokens are those of lexing the text afresh.
        TokenStorage fresh(make_demo_syntax());
        fresh.insert(0, before);
        fresh.ensureLexed(fresh.size());
        buffer->storage().ensureLexed(buffer->size());
        // The probes fall near the start of the restored text, deep inside it, in the mark that
        // closes its last comment, and in the tail behind it, where a wrong lexer state would
        // still show.
        for (int64_t at : {int64_t(0), b + 5, b + 1034567, e - 3, e + 3})
            EXPECT_EQ(buffer->storage().scopeAt(at).text().str(), fresh.scopeAt(at).text().str()) << at;
        buffer->redo();
        EXPECT_EQ(buffer->size(), int64_t(before.size()) - c.erased.size());
        buffer->undo();
        EXPECT_TRUE(buffer->allText() == before);
    }
}

TEST_F(Undo, CaretMovesAfterUndoKeepRedoUntilSoftUndo) {
    type("ab");
    test_clock::now += 3000;
    type("c");
    buffer->undo();
    ASSERT_EQ(text(), "ab");
    move_to(0);
    // The caret move is held apart as pending. Put on the undo stack at once, it would cost the
    // redo of "c".
    EXPECT_EQ(buffer->pendingSize(), 1);
    EXPECT_TRUE(buffer->canRedo());
    EXPECT_EQ(buffer->commandHistory(0, false).first, "move");
    // Positive indexes look ahead: 1 is the group that redo would apply next.
    EXPECT_EQ(buffer->commandHistory(1, false).first, typed("c"));

    // Redo first puts the caret back where the undo left it.
    BufferFixture other;
    other.type("ab");
    test_clock::now += 3000;
    other.type("c");
    other.buffer->undo();
    other.move_to(0);
    other.buffer->redo();
    // Without putting the caret back first, "c" would be inserted at 0, where the move left it,
    // and the text would be "cab".
    EXPECT_EQ(other.text(), "abc");
    EXPECT_EQ(other.carets(), (std::vector<std::pair<int64_t, int64_t>>{{3, 3}}));

    // A soft undo takes the caret move onto the undo stack and loses the redo stack.
    buffer->softUndo();
    EXPECT_FALSE(buffer->canRedo());
    EXPECT_TRUE(buffer->canSoftRedo());
    // The soft undo reverts just the caret move, from 0 back to 2, and leaves the text alone.
    EXPECT_EQ(carets(), (std::vector<std::pair<int64_t, int64_t>>{{2, 2}}));
    EXPECT_EQ(text(), "ab");
    buffer->softRedo();
    EXPECT_EQ(carets(), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
}

TEST_F(Undo, UndoRevertsSelectionGroupsUpToTheLastTextChange) {
    type("ab");
    move_to(0);
    // The other command name keeps this move from joining the "move" before it, which gives three
    // groups in all.
    move_to(1, "move_right");
    EXPECT_EQ(buffer->undoSize(), 3);
    buffer->softUndo();
    EXPECT_EQ(carets(), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
    buffer->softRedo();
    buffer->undo();  // the two caret moves and the typing
    EXPECT_EQ(text(), "");
    EXPECT_EQ(buffer->undoSize(), 0);
    // The undo went back over both caret moves to reach the typing, yet each of the three groups
    // can be redone.
    EXPECT_EQ(buffer->redoSize(), 3);
}

TEST_F(Undo, SavePoint) {
    type("a");
    buffer->setSavePoint();
    EXPECT_FALSE(buffer->isDirty());
    test_clock::now += 3000;
    type("b");
    EXPECT_TRUE(buffer->isDirty());
    buffer->undo();
    EXPECT_FALSE(buffer->isDirty());
    buffer->redo();
    EXPECT_TRUE(buffer->isDirty());
    buffer->undo();
    // With this second undo the text is older than the saved one, and the buffer is dirty on that
    // side of the save point too.
    buffer->undo();
    EXPECT_TRUE(buffer->isDirty());

    // Saving, undoing once and typing leaves the saved text out of reach.
    BufferFixture f;
    f.type("a");
    test_clock::now += 3000;
    f.type("b");
    f.buffer->setSavePoint();
    f.buffer->undo();
    // Typing drops "b" from the redo stack, and "b" was part of the saved text. The undo stack is
    // then as deep as it was at the save but holds other text, so depth alone cannot tell whether
    // the buffer is clean.
    f.type("c");
    f.buffer->undo();
    EXPECT_EQ(f.text(), "a");
    EXPECT_TRUE(f.buffer->isDirty());
    // A scratch buffer reports itself as not dirty even though its text still differs from the
    // saved one.
    f.buffer->setScratch(true);
    EXPECT_FALSE(f.buffer->isDirty());
}

TEST_F(Undo, UnchangedGroupsAreDroppedUnlessRecorded) {
    type("a");
    int undo_notes = 0;
    buffer->addUndoListener(this, [&] { ++undo_notes; });
    buffer->beginEdit("nothing");
    buffer->endEdit(true, false);
    EXPECT_EQ(buffer->undoSize(), 1);
    // A dropped group must not reach the undo listeners either.
    EXPECT_EQ(undo_notes, 0);
    EXPECT_FALSE(buffer->coalescingAllowed());
    type("b");  // the dropped group broke coalescing
    EXPECT_EQ(buffer->undoSize(), 2);

    buffer->beginEdit("nothing");
    // The second argument keeps the group even though neither text nor selection changed.
    buffer->endEdit(true, true);
    EXPECT_EQ(buffer->undoSize(), 3);
    EXPECT_EQ(buffer->lastCommand().first, "nothing");

    // A coalescing group that changes nothing this time keeps what it recorded before.
    move_to(0);
    const int32_t before = buffer->undoSize();
    buffer->beginEdit("move");
    buffer->endEdit(true, false);
    EXPECT_EQ(buffer->undoSize(), before);
    buffer->softUndo();
    // The joined group still holds the first move, from 2 to 0. Had the empty edit replaced or
    // dropped it, the caret could not return to 2.
    EXPECT_EQ(carets(), (std::vector<std::pair<int64_t, int64_t>>{{2, 2}}));
}

TEST_F(Undo, GlueMakesASequence) {
    // The mark notes where the stack stands, and the groups closed after it are the ones that get
    // glued.
    buffer->markUndoGroupsForGluing();
    type("ab");
    buffer->beginEdit("move {\"by\": \"characters\"}");
    select({{0, 0}});
    buffer->endEdit(false, false);
    buffer->beginEdit("delete_word");
    buffer->eraseCharacters(Region(0, 1));
    buffer->endEdit(false, false);
    buffer->glueMarkedUndoGroups();
    ASSERT_EQ(buffer->undoSize(), 1);
    // The commands appear oldest first as pairs of name and arguments, with null for a command
    // that has none.
    EXPECT_EQ(buffer->lastCommand().first,
              "sequence {\"commands\": [[\"insert\", {\"characters\": \"ab\"}], [\"move\", {\"by\": \"characters\"}], "
              "[\"delete_word\", null]]}");
    EXPECT_EQ(text(), "b");
    buffer->undo();
    EXPECT_EQ(text(), "");
    // The glued group restores the selection from before its first command and not one from
    // between its parts.
    EXPECT_EQ(carets(), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
    buffer->redo();
    EXPECT_EQ(text(), "b");
}

TEST_F(Undo, GluingOneGroup) {
    // The two edits share a command and join into one group with a repeat count of 2. Gluing that
    // group alone still makes a sequence with the command listed twice, while a single run keeps
    // its plain name.
    for (int repeat : {1, 2}) {
        SCOPED_TRACE(repeat);
        BufferFixture f;
        f.buffer->markUndoGroupsForGluing();
        for (int i = 0; i < repeat; ++i) {
            f.buffer->beginEdit("dup");
            f.buffer->insertCharacters(0, U"x");
            f.buffer->endEdit(true, false);
        }
        f.buffer->glueMarkedUndoGroups();
        EXPECT_EQ(f.buffer->lastCommand().first,
                  repeat == 1 ? "dup" : "sequence {\"commands\": [[\"dup\", null], [\"dup\", null]]}");
        f.buffer->beginEdit("x");  // the glue mark is gone: nothing more is glued
        f.buffer->insertCharacters(0, U"y");
        f.buffer->endEdit(false, false);
        f.buffer->glueMarkedUndoGroups();
        EXPECT_EQ(f.buffer->undoSize(), 2);
    }
}

TEST_F(Undo, NamedSetsOfTheFindPanelAreNotRestored) {
    load("one two");
    auto set_named = [&](const char* name, Region r) {
        selection->mutableNamedRegions()[buffer->regionName(name)].regions = RegionSet(r);
    };
    set_named("find", Region(0, 3));
    set_named("primary", Region(0, 1));
    set_named("marks", Region(4, 7));
    // The "marks" set changes along with the two sets that undo leaves alone, so the group is
    // kept. The soft undo then puts "marks" back to 4 to 7, while "find" and "primary" keep their
    // new regions.
    buffer->beginEdit("change");
    set_named("find", Region(4, 7));
    set_named("primary", Region(4, 5));
    set_named("marks", Region(0, 3));
    buffer->endEdit(false, false);
    ASSERT_EQ(buffer->undoSize(), 1);  // the change of "marks" counts
    buffer->softUndo();
    EXPECT_EQ(ends(selection->findNamedRegions("find")->regions), (std::vector<std::pair<int64_t, int64_t>>{{4, 7}}));
    EXPECT_EQ(ends(selection->findNamedRegions("primary")->regions),
              (std::vector<std::pair<int64_t, int64_t>>{{4, 5}}));
    EXPECT_EQ(ends(selection->findNamedRegions("marks")->regions), (std::vector<std::pair<int64_t, int64_t>>{{4, 7}}));

    // A change of only the find set is no change at all.
    buffer->beginEdit("find_next");
    set_named("find", Region(0, 3));
    buffer->endEdit(false, false);
    EXPECT_EQ(buffer->undoSize(), 0);
}

TEST_F(Undo, MacroRecordingListsCommandsWithTheirRepeats) {
    type("a");
    buffer->startMacroRecording();
    EXPECT_TRUE(buffer->isRecordingMacro());
    // No time has passed since "a", so this key could otherwise have joined its group. The macro
    // must list just "b", as "a" was typed before recording started.
    type("b");
    for (int i = 0; i < 2; ++i) {
        buffer->beginEdit("duplicate_line");
        buffer->insertCharacters(0, U"x");
        buffer->endEdit(true, false);
    }
    // The two edits may be one joined group, but a macro has to run the command twice, so it is
    // listed once per repeat.
    EXPECT_EQ(buffer->stopMacroRecording(), (std::vector<std::string>{typed("b"), "duplicate_line", "duplicate_line"}));
    EXPECT_FALSE(buffer->isRecordingMacro());
    EXPECT_TRUE(buffer->stopMacroRecording().empty());
}

TEST_F(Undo, PendingInput) {
    // Accepted: the text typed while a key sequence was pending joins the group before it.
    type("a");
    buffer->markPendingInput();
    // Whether "b" stays is still open at this point: it is typed into the buffer at once, and the
    // calls below settle its fate.
    type("b");
    buffer->acceptPendingInput();
    EXPECT_EQ(history(), (std::vector<std::string>{typed("ab")}));
    buffer->undo();
    EXPECT_EQ(text(), "");

    // Cancelled: the text disappears and cannot be redone.
    BufferFixture f;
    f.type("a");
    f.buffer->markPendingInput();
    f.type("j");
    f.type("k");
    // Both keys typed since the mark go at once and do not land on the redo stack, as an ordinary
    // undo would leave them.
    f.buffer->cancelPendingInput();
    EXPECT_EQ(f.text(), "a");
    EXPECT_FALSE(f.buffer->canRedo());
    EXPECT_EQ(f.buffer->undoSize(), 1);
}

TEST_F(Undo, RefusedWhileReadOnlyOrInsideAnEdit) {
    type("a");
    buffer->setReadOnly(true);
    buffer->undo();
    buffer->softUndo();
    EXPECT_EQ(text(), "a");
    // The return value counts the inserted characters, so a refused insertion gives 0.
    EXPECT_EQ(buffer->insertCharacters(0, U"x"), 0);
    buffer->setReadOnly(false);

    buffer->beginEdit("outer");
    // The stack still holds the group of "a", but while an edit is open there is nothing that may
    // be undone.
    EXPECT_FALSE(buffer->canUndo());
    buffer->undo();  // would lose the open group
    buffer->insertCharacters(1, U"b");
    buffer->endEdit(false, false);
    EXPECT_EQ(text(), "ab");
    buffer->undo();
    EXPECT_EQ(text(), "a");
}

TEST_F(Undo, ClearUndoForgetsEverything) {
    type("a");
    buffer->undo();
    // The undo before this leaves the typing on the redo stack, so the test shows that this side
    // is emptied as well.
    buffer->clearUndo();
    EXPECT_FALSE(buffer->canRedo());
    EXPECT_FALSE(buffer->canSoftUndo());
    EXPECT_FALSE(buffer->isDirty());
    // An empty command with a repeat count of 0 is the answer for "no such group", the same sign
    // that ends a walk through the history.
    EXPECT_EQ(buffer->lastCommand(), TextBuffer::command_entry("", 0));
}

}  // namespace

namespace {

// The flag that keeps "redo_or_repeat" from repeating right after an undo.
TEST_F(Undo, UndoneFlagIsSetByUndoingTextAndClearedByTheNextEdit) {
    // Each call closes its group with joining switched off, so one undo takes back exactly one of
    // them.
    auto edit = [&](const char* name, const std::u32string& text) {
        buffer->beginEdit(name);
        buffer->insertCharacters(buffer->size(), text);
        buffer->endEdit(false, false);
    };
    edit("one", U"a");
    edit("two", U"b");
    EXPECT_FALSE(buffer->undoReplayed());
    buffer->undo();
    EXPECT_TRUE(buffer->undoReplayed());
    buffer->redo();
    EXPECT_TRUE(buffer->undoReplayed());  // redo leaves it
    edit("three", U"c");
    EXPECT_FALSE(buffer->undoReplayed());
    buffer->undo();
    // Any closing edit clears it, also one that changed nothing.
    buffer->beginEdit("nothing");
    buffer->endEdit(false, false);
    EXPECT_FALSE(buffer->undoReplayed());
    buffer->undo();
    buffer->clearUndo();
    EXPECT_FALSE(buffer->undoReplayed());
}

}  // namespace

/*
 * Tests the undo history, first the manager alone and then through a canvas. An entry holds an
 * operation code and either a full copy of the photo or just enough to replay the step from an
 * earlier copy; NeedsFullCopy decides which, and Rebuild walks the replay. The cursor marks the
 * entry being shown, or stands one past the last entry while the newest state is live. A memory
 * budget drops steps in the middle, and their effects move into the next entry. The CanvasHistory
 * tests compare each undo and redo with what was shown when that revision was first reached.
 */
#include "canvas_fixture.h"

#include "lumidrafts/common/trace_log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Without a copy the entry depends on earlier ones to be rebuilt. The tests pass the new entry to
// Push and do not delete it themselves.
HistoryEntry* MakeEntry(int code, const BitmapEx* copy = nullptr) {
    auto* entry = new HistoryEntry;
    entry->state.opCode = code;
    if (copy != nullptr) entry->fullCopy = *copy;
    return entry;
}

BitmapEx Filled(int width, int height) {
    BitmapEx image;
    image.CreateAndFill(width, height, 0xFF406080);
    return image;
}

}  // namespace

// The classes are not plain ranges: 7 lies between orientation codes and 88 between object codes,
// yet neither belongs. Orientation codes also differ in size handling, since 2, 3 and 4 count as
// changing the photo size while 5, 6 and 8 do not.
TEST(PhotoHistory, CodeClasses) {
    for (int code : {2, 3, 4, 5, 6, 8}) EXPECT_TRUE(IsOrientationCode(code)) << code;
    for (int code : {1, 7, 9, 77}) EXPECT_FALSE(IsOrientationCode(code)) << code;
    for (int code : {77, 78, 79, 80}) EXPECT_TRUE(IsRegionBrushCode(code)) << code;
    for (int code : {84, 85, 86, 87, 89, 90, 91, 92, 93, 94}) EXPECT_TRUE(IsObjectCode(code)) << code;
    for (int code : {83, 88, 95}) EXPECT_FALSE(IsObjectCode(code)) << code;
    for (int code : {2, 3, 4, 21, 63, 64, 65, 67, 76, 81, 82, 83, 88}) EXPECT_TRUE(ChangesPhotoSize(code)) << code;
    for (int code : {5, 6, 8, 41, 77, 89}) EXPECT_FALSE(ChangesPhotoSize(code)) << code;
}

TEST(PhotoHistory, NeedsFullCopyTable) {
    const BitmapEx photo = Filled(4, 4);
    // In these rows a first entry needs a copy, and so do codes 19 and 41 whatever came before.
    // For the other codes a copy on the previous entry is enough to replay from. Without one, the
    // step must continue a run of the same class: 80 after 77 or 89 after 85 needs none, but 77
    // after 84 does. Code 2 is narrower, as it may follow 2 but not 3.
    struct Case {
        int previous;  // 0: no entry before the cursor
        bool previousHasCopy;
        int code;
        bool full;
    } cases[] = {
        {0, false, 3, true},    {0, false, 19, true},   {2, false, 2, false},  {2, true, 2, false},
        {77, false, 80, false}, {85, false, 89, false}, {3, false, 5, false},  {2, false, 3, false},
        {8, false, 4, false},   {3, false, 2, true},    {3, true, 2, false},   {3, true, 19, true},
        {19, true, 3, false},   {19, true, 77, false},  {84, false, 77, true}, {5, false, 89, true},
        {89, true, 41, true},   {1, true, 84, false},   {41, true, 2, false},  {77, false, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << (c.previousHasCopy ? "+copy" : "") << " then " << c.code);
        CPhotoHistoryManager history;
        if (c.previous != 0) history.Push(MakeEntry(c.previous, c.previousHasCopy ? &photo : nullptr));
        EXPECT_EQ(history.NeedsFullCopy(c.code), c.full);
    }
}

TEST(PhotoHistory, CursorPushAndTruncate) {
    const BitmapEx photo = Filled(4, 4);
    CPhotoHistoryManager history;
    EXPECT_FALSE(history.CanUndo());
    EXPECT_TRUE(history.StepBack());  // nothing to undo
    history.Push(MakeEntry(1, &photo));
    history.Push(MakeEntry(3));
    history.Push(MakeEntry(5));
    EXPECT_EQ(history.GetCursor(), 3);
    // The cursor stands one past the last index, so the count is 3 - 3 - 1 = -1 rather than 0.
    EXPECT_EQ(history.RedoCount(), -1);
    EXPECT_TRUE(history.StepBack());   // from past the end
    // The result tells whether the photo size may have changed. It is false only where the step
    // that was crossed is known to keep the size.
    EXPECT_FALSE(history.StepBack());  // the mirror does not resize
    EXPECT_EQ(history.GetCursor(), 1);
    EXPECT_TRUE(history.CanRedo());
    EXPECT_FALSE(history.StepNext());  // onto the mirror
    history.StepBack();
    // Push cuts the list from the cursor on, the entry at the cursor included. With the cursor at
    // 1 just entry 0 is kept, and the new entry takes index 1.
    history.Push(MakeEntry(41, &photo));
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_EQ(history.GetEntry(1)->state.opCode, 41);
    EXPECT_FALSE(history.CanRedo());
    history.Clear();
    EXPECT_EQ(history.GetCount(), 0);
    EXPECT_EQ(history.GetCursor(), 0);
}

TEST(PhotoHistory, OrientationChainsFoldToTheSamePhoto) {
    // The sides differ in length, so a wrong or lost quarter turn shows in the size as well as in
    // the pixels.
    const BitmapEx photo = PatternPhoto(7, 4);
    // The same codes appear in both orders, as in {3, 5} and {5, 3}, because a turn and a mirror
    // do not commute. Folding a chain without regard to order would fail one of them.
    const std::vector<std::vector<int>> chains = {
        {3}, {4}, {5}, {6}, {8}, {3, 5}, {5, 3}, {5, 6}, {6, 5, 4}, {3, 3, 6, 8, 5}, {4, 5, 2, 3, 6, 6, 8},
    };
    for (const std::vector<int>& chain : chains) {
        SCOPED_TRACE(testing::Message() << chain.size() << " steps from " << chain.front());
        CPhotoHistoryManager history;
        history.Push(MakeEntry(1, &photo));
        BitmapEx expected = photo;
        // Only the first entry has a copy, so the whole chain is replayed. Code 2 has no branch
        // below and must leave the photo as it was.
        for (int code : chain) {
            history.Push(MakeEntry(code));
            if (code == 3) expected.RotateLeft();
            if (code == 4) expected.RotateRight();
            if (code == 5) expected.Mirror();
            if (code == 6) expected.Flip();
            if (code == 8) expected.Negative();
        }
        BitmapEx rebuilt;
        ASSERT_TRUE(history.Rebuild(history.GetCount() - 1, rebuilt));
        EXPECT_EQ(ImageHash(rebuilt), ImageHash(expected));
    }
}

TEST(PhotoHistory, RebuildNeedsAnEarlierCopy) {
    CPhotoHistoryManager history;
    history.Push(MakeEntry(3));
    BitmapEx out;
    // Entry 0 has no copy at or before it, and index 5 is past the end. Both fail and leave the
    // output bitmap invalid.
    EXPECT_FALSE(history.Rebuild(0, out));
    EXPECT_FALSE(history.Rebuild(5, out));
    EXPECT_FALSE(out.IsValid());
}

TEST(PhotoHistory, BudgetKeepsTheFirstEntryAndDropsTheStepsAfterIt) {
    const BitmapEx photo = PatternPhoto(10, 6);  // 240 bytes a copy
    // Entries store plain pointers to the object, so it is declared before the histories and
    // outlives them.
    TestBoxObj object(CRect(1, 1, 3, 3));
    CPhotoHistoryManager history;
    history.SetMemoryBudget(500);
    HistoryEntry* base = MakeEntry(1, &photo);
    base->state.objectSnapshot = {&object};
    history.Push(base);
    for (int code : {3, 5}) {
        HistoryEntry* turn = MakeEntry(code);
        turn->state.hasObjectSnapshot = false;
        history.Push(turn);
    }
    history.Push(MakeEntry(41, &photo));
    ASSERT_EQ(history.GetCount(), 4);  // 480 bytes
    HistoryEntry* fourth = MakeEntry(24, &photo);
    fourth->state.hasObjectSnapshot = false;
    history.Push(fourth);

    // 720 bytes: the oldest steps after the first go while each new second entry is given its
    // rebuilt copy and the objects it showed; the first entry, the state as loaded, and the last
    // two stay, though their copies alone are over the budget; the cursor moves down with them.
    ASSERT_EQ(history.GetCount(), 3);
    // The cursor was past five entries and is now past three, still one beyond the last.
    EXPECT_EQ(history.GetCursor(), 3);
    EXPECT_EQ(history.GetFullCopyBytes(), 720u);
    EXPECT_EQ(history.GetEntry(0)->state.opCode, 1);
    EXPECT_EQ(ImageHash(history.GetEntry(0)->fullCopy), ImageHash(photo));
    EXPECT_EQ(history.GetEntry(1)->state.opCode, 41);
    EXPECT_EQ(history.GetEntry(2)->state.opCode, 24);

    // A chain after the first entry: the step that stays second gets the photo as the dropped
    // steps left it, and the objects they showed, so that the steps after it replay from there.
    CPhotoHistoryManager tight;
    // Less than one copy of 240 bytes, so the budget is exceeded from the start. Up to three
    // entries all are kept, as the first and the last two; the fourth push is the first that can
    // drop one, and it drops code 3.
    tight.SetMemoryBudget(100);
    HistoryEntry* first = MakeEntry(1, &photo);
    first->state.objectSnapshot = {&object};
    tight.Push(first);
    for (int code : {3, 5, 8}) {
        HistoryEntry* step = MakeEntry(code);
        step->state.hasObjectSnapshot = false;
        tight.Push(step);
    }
    ASSERT_EQ(tight.GetCount(), 3);
    EXPECT_EQ(tight.GetCursor(), 3);
    EXPECT_EQ(ImageHash(tight.GetEntry(0)->fullCopy), ImageHash(photo));
    const HistoryEntry* now = tight.GetEntry(1);
    EXPECT_EQ(now->state.opCode, 5);
    ASSERT_TRUE(now->fullCopy.IsValid());
    BitmapEx expected = photo;
    expected.RotateLeft();
    expected.Mirror();
    EXPECT_EQ(ImageHash(now->fullCopy), ImageHash(expected));
    EXPECT_TRUE(now->state.hasObjectSnapshot);
    EXPECT_EQ(now->state.objectSnapshot, std::vector<CPhoObj*>{&object});
    BitmapEx rebuilt;
    // Entry 2 has no copy of its own. It is replayed from the copy that entry 1 received, which
    // adds just the negative to the expected photo.
    ASSERT_TRUE(tight.Rebuild(2, rebuilt));
    expected.Negative();
    EXPECT_EQ(ImageHash(rebuilt), ImageHash(expected));
}

// Undo then steps from the first entry straight to the one after the dropped step, so that entry
// takes over what the dropped step did to the objects: their records before it, and its shift.
TEST(PhotoHistory, TheNextEntryTakesOverTheObjectChangesOfADroppedStep) {
    const BitmapEx photo = PatternPhoto(10, 6);
    TestBoxObj moved(CRect(1, 1, 3, 3)), other(CRect(4, 4, 6, 6));
    CPhotoHistoryManager history;
    history.SetMemoryBudget(500);
    history.Push(MakeEntry(1, &photo));
    // With the copy pushed last the total is 3 * 240 = 720 bytes against a budget of 500, so this
    // entry is the one to go.
    HistoryEntry* dropped = MakeEntry(89, &photo);
    dropped->state.objectChanges = {{&moved, "a", "b"}, {&other, "x", "y"}};
    dropped->state.objectShift = CPoint(2, 0);
    history.Push(dropped);
    HistoryEntry* next = MakeEntry(89);
    next->state.objectChanges = {{&moved, "b", "c"}};
    next->state.objectShift = CPoint(1, 1);
    history.Push(next);
    history.Push(MakeEntry(41, &photo));
    ASSERT_EQ(history.GetCount(), 3);
    const HistoryDescriptor& state = history.GetEntry(1)->state;
    EXPECT_EQ(state.opCode, 89);
    EXPECT_EQ(state.objectShift, CPoint(3, 1));
    // The two records of one object join into the earliest before and the latest after: "a" to "b"
    // and "b" to "c" become "a" to "c". The object that only the dropped step touched is added
    // behind with its own record. The shifts are summed: (2, 0) + (1, 1) = (3, 1).
    ASSERT_EQ(state.objectChanges.size(), 2u);
    EXPECT_EQ(state.objectChanges[0].object, &moved);
    EXPECT_EQ(state.objectChanges[0].before, "a");
    EXPECT_EQ(state.objectChanges[0].after, "c");
    EXPECT_EQ(state.objectChanges[1].object, &other);
    EXPECT_EQ(state.objectChanges[1].before, "x");
    EXPECT_EQ(state.objectChanges[1].after, "y");
}

namespace {

// What a revision looked like when it was first reached, kept as a hash so that no photo has to be
// stored.
struct Shown {
    uint64_t hash;
    CRect objectRect;
    size_t objects;
};

class CanvasHistory : public testing::Test {
protected:
    void SetUp() override {
        BitmapEx photo = PatternPhoto(48, 32);
        // The reference is taken before LoadImage gets the photo, so it does not depend on what
        // the canvas does with its argument.
        m_original = photo;
        m_canvas.LoadImage(photo);
        Remember();
    }
    void Remember() {
        // The key is the revision and not the position in the history, so the comparison still
        // works after the budget has dropped entries in between. Call it after each step; a
        // revision that was not remembered makes ExpectShown fail.
        m_shown[m_canvas.GetState().revision] = {ImageHash(m_canvas.GetPhoto()), m_box ? m_box->GetRect() : CRect(),
                                                 m_canvas.GetObjects().size()};
    }
    void ExpectShown(const char* where) {
        SCOPED_TRACE(testing::Message() << where << " at revision " << m_canvas.GetState().revision);
        auto it = m_shown.find(m_canvas.GetState().revision);
        ASSERT_NE(it, m_shown.end());
        EXPECT_EQ(ImageHash(m_canvas.GetPhoto()), it->second.hash);
        EXPECT_EQ(m_canvas.GetObjects().size(), it->second.objects);
        // The rectangle counts only while the box is in the object list. Once its add step is
        // undone, the box is no longer shown and its last position says nothing.
        if (m_box && it->second.objects > 0) {
            EXPECT_EQ(m_box->GetRect(), it->second.objectRect);
        }
    }
    void UndoAllThenRedoAll() {
        const int last = m_canvas.GetState().revision;
        int undos = 0;
        while (m_canvas.CanUndo()) {
            m_canvas.Undo();
            ++undos;
            ExpectShown("undo");
        }
        // Guards against passing with no undo at all, in which case neither loop would compare
        // anything.
        EXPECT_GT(undos, 0);
        while (m_canvas.CanRedo()) {
            m_canvas.Redo();
            ExpectShown("redo");
        }
        EXPECT_EQ(m_canvas.GetState().revision, last);
    }

    TestCanvas m_canvas{200, 150};
    BitmapEx m_original;
    TestBoxObj* m_box = nullptr;
    std::map<int, Shown> m_shown;
};

}  // namespace

TEST_F(CanvasHistory, UndoAndRedoEqualPhotosBuiltFromScratch) {
    m_canvas.ApplySimpleOperation(3);
    Remember();
    m_canvas.ApplySimpleOperation(5);
    Remember();
    // The text has to describe the same region and values as the lambda. The lambda changes the
    // photo now, while a later replay has the recorded step to go by. After the left turn the
    // photo is 32 x 48, and both regions lie inside it.
    m_canvas.RecordRegionStep(77, "2 3 20 12", [](BitmapEx& photo) {
        photo.SetArea(RECT{2, 3, 20, 12});
        photo.RemoveRedEye(50);
        photo.ClearArea();
    });
    Remember();
    m_canvas.RecordRegionStep(79, "4 4 28 20 0 4", [](BitmapEx& photo) {
        photo.SetArea(RECT{4, 4, 28, 20});
        photo.Mosaic(4, 4);
        photo.ClearArea();
    });
    Remember();
    m_canvas.ApplySimpleOperation(41);
    Remember();
    m_canvas.ApplySimpleOperation(4);
    Remember();

    // The same steps on a fresh copy, one after the other.
    BitmapEx scratch = m_original;
    scratch.RotateLeft();
    scratch.Mirror();
    scratch.SetArea(RECT{2, 3, 20, 12});
    scratch.RemoveRedEye(50);
    scratch.ClearArea();
    scratch.SetArea(RECT{4, 4, 28, 20});
    scratch.Mosaic(4, 4);
    scratch.ClearArea();
    scratch.ColorEnhance();
    scratch.RotateRight();
    EXPECT_EQ(ImageHash(m_canvas.GetPhoto()), ImageHash(scratch));

    UndoAllThenRedoAll();
    // The replayed steps kept no copy of their own.
    const CPhotoHistoryManager& history = m_canvas.GetHistory();
    ASSERT_GE(history.GetCount(), 6);
    // Entry 0 is the photo as loaded. Codes 3 and 5 replay from it, 77 needs a copy because it
    // follows an orientation step without one, 79 continues the region run from there, and 41 has
    // its own copy.
    EXPECT_TRUE(history.GetEntry(0)->fullCopy.IsValid());
    EXPECT_FALSE(history.GetEntry(1)->fullCopy.IsValid());
    EXPECT_FALSE(history.GetEntry(2)->fullCopy.IsValid());
    EXPECT_TRUE(history.GetEntry(3)->fullCopy.IsValid());
    EXPECT_FALSE(history.GetEntry(4)->fullCopy.IsValid());
    EXPECT_TRUE(history.GetEntry(5)->fullCopy.IsValid());
}

TEST_F(CanvasHistory, LoadRotateMirrorFilterThenThreeUndosAndARedo) {
    BitmapEx rotated = m_original, mirrored = m_original;
    rotated.RotateLeft();
    mirrored.RotateLeft();
    mirrored.Mirror();
    m_canvas.ApplySimpleOperation(3);
    m_canvas.ApplySimpleOperation(5);
    m_canvas.ApplySimpleOperation(41);
    EXPECT_TRUE(m_canvas.IsModified());

    m_canvas.Undo();
    EXPECT_EQ(ImageHash(m_canvas.GetPhoto()), ImageHash(mirrored));
    m_canvas.Undo();
    EXPECT_EQ(ImageHash(m_canvas.GetPhoto()), ImageHash(rotated));
    // The entry for the turned photo has no copy, so the match above shows that it was rebuilt
    // from the loaded photo.
    EXPECT_FALSE(m_canvas.GetHistory().GetEntry(m_canvas.GetHistory().GetCursor())->fullCopy.IsValid());
    m_canvas.Undo();
    EXPECT_EQ(ImageHash(m_canvas.GetPhoto()), ImageHash(m_original));
    EXPECT_FALSE(m_canvas.CanUndo());
    // Back at the loaded state the canvas counts as unmodified, although redo steps are still
    // waiting.
    EXPECT_FALSE(m_canvas.IsModified());
    m_canvas.Redo();
    EXPECT_EQ(ImageHash(m_canvas.GetPhoto()), ImageHash(rotated));
    EXPECT_EQ(m_canvas.GetPhotoSize(), CSize(32, 48));

    // A new step drops both redo entries.
    m_canvas.ApplySimpleOperation(8);
    EXPECT_FALSE(m_canvas.CanRedo());
    BitmapEx negative = rotated;
    negative.Negative();
    EXPECT_EQ(ImageHash(m_canvas.GetPhoto()), ImageHash(negative));
    m_canvas.Undo();
    EXPECT_EQ(ImageHash(m_canvas.GetPhoto()), ImageHash(rotated));
    m_canvas.Undo();
    EXPECT_EQ(ImageHash(m_canvas.GetPhoto()), ImageHash(m_original));
}

TEST_F(CanvasHistory, ObjectStepsRestoreRecordsAndLists) {
    m_box = new TestBoxObj(CRect(5, 5, 15, 15));
    m_canvas.RecordObjectAdd(m_box);
    Remember();
    m_canvas.RecordObjectStep(89, m_box, CRect(10, 8, 20, 18));
    Remember();
    // A mirror between two object steps checks that photo steps and object records can be mixed.
    // The undo below expects the box where the first move put it, so the mirror leaves its
    // rectangle alone.
    m_canvas.ApplySimpleOperation(5);
    Remember();
    m_canvas.RecordObjectStep(89, m_box, CRect(0, 0, 10, 10));
    Remember();

    m_canvas.Undo();
    EXPECT_EQ(m_box->GetRect(), CRect(10, 8, 20, 18));
    m_canvas.Redo();
    EXPECT_EQ(m_box->GetRect(), CRect(0, 0, 10, 10));
    UndoAllThenRedoAll();
    m_canvas.RevertAll();
    EXPECT_EQ(m_canvas.GetState().revision, 0);
    // The box was added after loading, so going back to revision 0 takes it out of the list too.
    EXPECT_TRUE(m_canvas.GetObjects().empty());
    EXPECT_EQ(ImageHash(m_canvas.GetPhoto()), ImageHash(m_original));
}

// A budget of about two copies, as 512 MiB is for a 12000 x 9000 photo: "Undo all" still goes
// back to the photo as loaded, and the trace log tells that steps in between were dropped.
TEST_F(CanvasHistory, BudgetKeepsThePhotoAsLoadedForUndoAll) {
    support::temp_dir dir;
    SetTraceLogPath(dir / "trace.log", u"");
    // One copy takes 48 * 32 * 4 = 6144 bytes. Two fit into the budget of 12388, and a third
    // exceeds it.
    m_canvas.GetHistory().SetMemoryBudget(size_t(48) * 32 * 4 * 2 + 100);
    m_box = new TestBoxObj(CRect(5, 5, 15, 15));
    m_canvas.RecordObjectAdd(m_box);
    Remember();
    m_canvas.RecordObjectStep(89, m_box, CRect(10, 8, 20, 18));
    Remember();
    m_canvas.ApplySimpleOperation(3);
    Remember();
    for (int code : {41, 24, 23, 41}) {
        m_canvas.ApplySimpleOperation(code);
        Remember();
    }
    const int last = m_canvas.GetState().revision;
    const std::string trace = support::temp_dir::read(dir / "trace.log");
    // The log path is cleared while the temporary folder still exists, so later trace lines are
    // not aimed at a folder that is gone.
    SetTraceLogPath("", u"");
    EXPECT_NE(trace.find("undo history: "), std::string::npos) << trace;
    EXPECT_NE(trace.find(" dropped"), std::string::npos) << trace;

    m_canvas.RevertAll();
    EXPECT_EQ(m_canvas.GetState().revision, 0);
    EXPECT_EQ(ImageHash(m_canvas.GetPhoto()), ImageHash(m_original));
    EXPECT_TRUE(m_canvas.GetObjects().empty());
    EXPECT_EQ(m_canvas.GetPhoto().GetWidth(), 48);
    int redos = 0;
    while (m_canvas.CanRedo()) {
        m_canvas.Redo();
        ++redos;
        ExpectShown("redo");
    }
    EXPECT_EQ(m_canvas.GetState().revision, last);
    // Seven steps were made after loading: the add, the move, the turn and four filters. Fewer
    // redos reach the same last revision, because one redo can pass over several dropped steps.
    EXPECT_LT(redos, 7);  // the steps dropped in between are gone
    while (m_canvas.CanUndo()) {
        m_canvas.Undo();
        ExpectShown("undo");
    }
    EXPECT_EQ(m_canvas.GetState().revision, 0);
    EXPECT_TRUE(m_canvas.GetHistory().GetEntry(0)->fullCopy.IsValid());
}

TEST_F(CanvasHistory, NothingRecordedWithoutAPhoto) {
    // This canvas never loads an image, so each call has to return without pushing an entry or
    // raising the revision.
    TestCanvas empty;
    empty.ApplySimpleOperation(3);
    empty.Undo();
    empty.Redo();
    empty.RevertAll();
    EXPECT_EQ(empty.GetHistory().GetCount(), 0);
    EXPECT_EQ(empty.GetState().revision, 0);
    EXPECT_FALSE(empty.IsModified());
}

TEST_F(CanvasHistory, UndoRelayoutsOnlyAcrossSizeChanges) {
    TestCanvas canvas(100, 100);
    BitmapEx photo = PatternPhoto(200, 100);
    canvas.LoadImage(photo);
    const float fit = canvas.GetFitZoom();
    // The photo is twice as wide as the view, so the fit zoom differs from 1.0 and the checks
    // below can tell the two apart.
    ASSERT_LT(fit, 1.0f);

    canvas.ZoomActualSize();
    canvas.ApplySimpleOperation(5);
    canvas.Undo();
    EXPECT_EQ(canvas.GetZoom(), 1.0f);  // a mirror keeps the view
    canvas.Redo();
    EXPECT_EQ(canvas.GetZoom(), 1.0f);

    canvas.ApplySimpleOperation(3);
    // The turn makes the photo 100 x 200, so the layout is done anew and the actual-size zoom is
    // given up for the fit.
    EXPECT_EQ(canvas.GetZoom(), canvas.GetFitZoom());
    canvas.ZoomActualSize();
    canvas.Undo();
    EXPECT_EQ(canvas.GetPhotoSize(), CSize(200, 100));
    EXPECT_EQ(canvas.GetZoom(), fit);
    const std::vector<float>& steps = canvas.GetZoomSteps();
    // The fit zoom must be in the list of steps just once, so laying out again replaces the
    // earlier fit value instead of adding another.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), fit), 1);
}

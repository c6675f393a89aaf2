/*
 * Tests how dropped files reach a listener and how an OLE drag is shared between a handler and a
 * drag image. The file tests build a drop from a list of paths and compare what the DropRecorder
 * got. The drag tests register a CTavixDropTarget and call its methods directly; handler and image
 * write to one Journal, so its steps show the order between the two objects.
 */
#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/platform/drop_files.h"
#include "window_fixture.h"

#include <string>
#include <vector>

namespace {

using DropTest = WindowFixture;

// The middle path has 12 + 300 + 4 = 316 characters, more than the 259 that fit a MAX_PATH buffer
// with its terminator. The last one contains a space.
std::vector<std::string> ThreePaths() {
    return {"/tmp/photos/first.jpg", "/tmp/photos/" + std::string(300, 'x') + ".png", "/tmp/second photo.gif"};
}

TEST_F(DropTest, DrawCtrlHandsEveryPathWholeToItsListener) {
    // Keeps the long path long: if the helper were shortened, the test would still pass but no
    // longer cover that case.
    ASSERT_GT(ThreePaths()[1].size(), 259u);
    CDrawCtrl control;
    ASSERT_TRUE(control.Create(CDrawCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 7));
    DropRecorder listener;
    control.EnableDropFiles(&listener);
    ASSERT_TRUE(AfxDropFiles(&control, ThreePaths(), CPoint(5, 5)));
    // Three paths make one call to the listener, not three.
    ASSERT_EQ(listener.drops.size(), 1u);
    EXPECT_EQ(listener.drops[0].first, &control);
    EXPECT_EQ(listener.drops[0].second, ThreePaths());
}

TEST_F(DropTest, ListWithoutListenerStillFinishesTheDrop) {
    CTavixListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 8));
    // Null is accepted and means nobody is told. A listener can be set later, and it hears only
    // the drops that follow.
    list.EnableDropFiles(nullptr);
    // Under the sanitizer a drop left unfreed shows as a leak, one freed twice as an error.
    EXPECT_TRUE(AfxDropFiles(&list, ThreePaths(), CPoint()));
    DropRecorder listener;
    list.EnableDropFiles(&listener);
    EXPECT_TRUE(AfxDropFiles(&list, ThreePaths(), CPoint()));
    ASSERT_EQ(listener.drops.size(), 1u);
    EXPECT_EQ(listener.drops[0].second, ThreePaths());
}

TEST(DeliverDroppedFiles, DropWithoutPathsReachesNoListener) {
    DropRecorder listener;
    // Despite its name this drop holds one path, so it must reach the listener; the one built from
    // an empty list must not.
    HGLOBAL empty = AfxMakeDropFiles({"/x"});
    // An index that yields nothing is skipped; a drop of only such entries calls nobody.
    ASSERT_NE(empty, nullptr);
    HGLOBAL none = AfxMakeDropFiles({});
    if (none != nullptr) {
        DeliverDroppedFiles(nullptr, &listener, reinterpret_cast<HDROP>(none));
        EXPECT_TRUE(listener.drops.empty());
    }
    DeliverDroppedFiles(nullptr, &listener, reinterpret_cast<HDROP>(empty));
    ASSERT_EQ(listener.drops.size(), 1u);
}

// Records the order in which the handler and the drag image hear each step.
struct Journal {
    std::vector<std::string> steps;
};

// Enter and over return different effects, copy and move, so a test can tell which answer was
// passed on to the image.
class RecordingHandler : public CTavixDropTargetHandler {
public:
    RecordingHandler(CWnd* window, Journal& journal) : m_window(window), m_journal(journal) {}
    CWnd* GetDropWindow() override { return m_window; }
    DROPEFFECT OnDragEnter(COleDataObject*, DWORD, CPoint) override {
        m_journal.steps.push_back("handler enter");
        return DROPEFFECT_COPY;
    }
    DROPEFFECT OnDragOver(COleDataObject*, DWORD, CPoint) override {
        m_journal.steps.push_back("handler over");
        return DROPEFFECT_MOVE;
    }
    BOOL OnDrop(COleDataObject*, DROPEFFECT, CPoint) override {
        m_journal.steps.push_back("handler drop");
        return TRUE;
    }
    void OnDragLeave() override { m_journal.steps.push_back("handler leave"); }

private:
    CWnd* m_window;
    Journal& m_journal;
};

class RecordingImage : public CDragImageHelper {
public:
    explicit RecordingImage(Journal& journal) : m_journal(journal) {}
    void DragEnter(CWnd*, COleDataObject*, CPoint, DROPEFFECT effect) override {
        m_journal.steps.push_back("image enter " + std::to_string(effect));
    }
    void DragOver(CPoint, DROPEFFECT effect) override {
        m_journal.steps.push_back("image over " + std::to_string(effect));
    }
    void Drop(COleDataObject*, CPoint, DROPEFFECT) override { m_journal.steps.push_back("image drop"); }
    void DragLeave() override { m_journal.steps.push_back("image leave"); }

private:
    Journal& m_journal;
};

TEST_F(DropTest, SecondRegistrationIsRefusedAndTheFirstStays) {
    CDrawCtrl control;
    ASSERT_TRUE(control.Create(CDrawCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 9));
    Journal journal;
    RecordingHandler first(&control, journal), second(&control, journal);
    CTavixDropTarget target;
    EXPECT_TRUE(target.Register(&first));
    // A target serves one handler. Refusing the second call must leave the first handler and its
    // window in place.
    EXPECT_FALSE(target.Register(&second));
    EXPECT_EQ(target.GetHandler(), &first);
    EXPECT_EQ(target.GetWindow(), &control);
}

TEST_F(DropTest, HandlerFirstExceptOnLeaveAndTheImageShowsItsEffect) {
    CDrawCtrl control;
    ASSERT_TRUE(control.Create(CDrawCtrl::kClassName, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 9));
    Journal journal;
    RecordingHandler handler(&control, journal);
    CTavixDropTarget target;
    // Handed over with new and not deleted here. The journal is declared before the target, so it
    // is still alive when the target is destroyed.
    target.SetDragImageHelper(new RecordingImage(journal));
    ASSERT_TRUE(target.Register(&handler));
    COleDataObject data;
    EXPECT_EQ(target.OnDragEnter(&control, &data, 0, CPoint(1, 1)), DROPEFFECT_COPY);
    EXPECT_EQ(target.OnDragOver(&control, &data, 0, CPoint(2, 2)), DROPEFFECT_MOVE);
    target.OnDragLeave(&control);
    // Called straight after the leave, with no new enter, and still delivered to both.
    EXPECT_TRUE(target.OnDrop(&control, &data, DROPEFFECT_COPY, CPoint(3, 3)));
    // The numbers are the handler's own answers, DROPEFFECT_COPY = 1 and DROPEFFECT_MOVE = 2. The
    // image can show them only if the handler is asked first; on leave the image goes first.
    std::vector<std::string> expected = {"handler enter", "image enter 1", "handler over", "image over 2",
                                         "image leave",   "handler leave", "handler drop", "image drop"};
    EXPECT_EQ(journal.steps, expected);
}

}  // namespace

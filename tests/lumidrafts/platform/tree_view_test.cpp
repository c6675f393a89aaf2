/*
 * Exercises a tree control from code and through simulated mouse and keyboard input, and checks
 * both its state and what it tells its parent. The fixture's parent turns notifications into short
 * log strings with one callback and answers them with another, which can fill branches, refuse
 * edits or reject their results. Tests build the tree, act on it and compare the whole log, so
 * order and absence count as much as content. Steps driven by input wait until the log or the edit
 * box shows the effect, because events are handled only while the loop is pumped.
 */
#include "notify_test_util.h"

#include "lumidrafts/platform/tree_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using Log = std::vector<std::string>;

// Any action that is neither mouse nor keyboard reads as "code", so a selection made by the
// program is logged that way.
const char* How(UINT action) {
    switch (action) {
    case TVC_BYMOUSE: return "mouse";
    case TVC_BYKEYBOARD: return "key";
    default: return "code";
    }
}

// A tree whose items' data is their number, and which logs what it hears of itself.
class FolderTree : public CTreeCtrl {
public:
    Log heard;
    int paints = 0;
    // A null handle is a normal case here: the old item of a first selection, or a hit test that
    // finds no item.
    std::string TextOf(HTREEITEM item) const { return item != nullptr ? GetItemText(item) : std::string("none"); }

protected:
    void OnPaint() override {
        ++paints;
        CTreeCtrl::OnPaint();
    }
    // Logged before the base class runs, so the entry shows the item under the pointer before the
    // control reacts to the press.
    void OnRButtonDown(UINT flags, CPoint point) override {
        heard.push_back("right down on " + TextOf(HitTest(point)));
        CTreeCtrl::OnRButtonDown(flags, point);
    }
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
        heard.push_back("key " + std::to_string(key));
        CTreeCtrl::OnKeyDown(key, repeat, flags);
    }
};

class TreeViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(parent.Make(CRect(40, 30, 440, 330)));
        // Both callbacks capture the fixture and read its tree. A test may replace either one
        // after SetUp, as the refusal test and the self-filling test do.
        parent.describe = [this](NMHDR* header) { return Describe(header); };
        parent.answer = [this](NMHDR* header) { return Answer(header); };
    }
    void TearDown() override {
        if (parent.GetSafeHwnd() != nullptr) parent.DestroyWindow();
    }
    // The header is cast to both structures up front, but each case reads only the one that
    // belongs to its code. An empty string stands for a notification that these tests don't
    // follow.
    std::string Describe(NMHDR* header) {
        auto* view = reinterpret_cast<NMTREEVIEW*>(header);
        auto* info = reinterpret_cast<NMTVDISPINFO*>(header);
        switch (header->code) {
        case TVN_SELCHANGED:
            return std::string("selchanged ") + How(view->action) + " " + tree.TextOf(view->itemOld.hItem) + ">" +
                   tree.TextOf(view->itemNew.hItem);
        case TVN_ITEMEXPANDING:
            return std::string(view->action == TVE_EXPAND ? "expanding " : "collapsing ") +
                   tree.TextOf(view->itemNew.hItem);
        // " box" is added only if the edit control already exists at this moment, so the expected
        // logs also check that it is created before the notification.
        case TVN_BEGINLABELEDIT:
            // The edit box is there for the handler to look at.
            return "begin edit " + std::string(info->item.pszText) + (tree.GetEditControl() != nullptr ? " box" : "");
        case TVN_ENDLABELEDIT:
            // A cancelled edit arrives with null text, which must be caught before a std::string
            // is built from it.
            return "end edit " +
                   (info->item.pszText != nullptr ? std::string(info->item.pszText) : std::string("null"));
        default: return "";
        }
    }
    // The meaning of a nonzero answer depends on the code: it refuses the start of an edit but
    // accepts the end of one. Expansion always gets 0 here, which allows it, even when no child
    // was added.
    LRESULT Answer(NMHDR* header) {
        auto* view = reinterpret_cast<NMTREEVIEW*>(header);
        if (header->code == TVN_ITEMEXPANDING && view->action == TVE_EXPAND && fillOnExpand &&
            tree.GetChildItem(view->itemNew.hItem) == nullptr) {
            // Filled when first opened, as the folder tree does.
            int n = static_cast<int>(view->itemNew.lParam);
            // Children are numbered from their parent: "Pictures" with data 7 gets "Pictures.1"
            // with 71 and "Pictures.2" with 72. An item with data 99 gets none, which gives the
            // tests a branch that stays empty.
            for (int k = 1; k <= childrenEach && n != 99; ++k) {
                std::string name = tree.GetItemText(view->itemNew.hItem) + "." + std::to_string(k);
                Add(name.c_str(), n * 10 + k, 1, view->itemNew.hItem);
            }
        }
        if (header->code == TVN_BEGINLABELEDIT) return refuseEdits ? 1 : 0;
        if (header->code == TVN_ENDLABELEDIT) return keepEdits ? 1 : 0;
        return 0;
    }
    // The children argument only sets the flag that gives an item its button; it adds no child.
    // With 1 and no children present, the item is one that Answer fills on its first expansion.
    HTREEITEM Add(const char* text, LPARAM data, int children, HTREEITEM under = TVI_ROOT) {
        TVINSERTSTRUCT insert;
        insert.hParent = under;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        insert.item.pszText = const_cast<char*>(text);
        insert.item.lParam = data;
        insert.item.cChildren = children;
        insert.item.iImage = 4;
        insert.item.iSelectedImage = 4;
        return tree.InsertItem(&insert);
    }
    // TVS_EDITLABELS is needed by the label tests, and TVS_HASBUTTONS with TVS_LINESATROOT gives
    // even top-level items an indent column to hold a button.
    bool MakeTree(const CRect& rect = CRect(10, 10, 260, 260)) {
        return tree.Create(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS | TVS_SHOWSELALWAYS |
                               TVS_TRACKSELECT | WS_VISIBLE,
                           rect, &parent, 1698) != FALSE;
    }
    // The press and release are only sent here. The caller has to pump until the effect shows
    // before it checks anything.
    void ClickAt(CPoint point, unsigned button = 1) {
        ASSERT_TRUE(MoveTo(tree, point));
        Button(tree, button, true);
        Button(tree, button, false);
    }
    // Three pixels inside the label's left edge and halfway down the row, so the point hits the
    // text area however short the label is. The item must be in view, or the rectangle can't be
    // had.
    CPoint LabelPoint(HTREEITEM item) {
        CRect r;
        EXPECT_TRUE(tree.GetItemRect(item, &r, TRUE));
        return CPoint(r.left + 3, (r.top + r.bottom) / 2);
    }
    // Declared before the tree, so the tree object is destroyed first, while its parent object
    // still exists.
    NotifyParent parent;
    FolderTree tree;
    bool fillOnExpand = true;
    int childrenEach = 2;
    bool refuseEdits = false;
    bool keepEdits = true;
};

TEST_F(TreeViewWindowTest, ItemsAreWalkedSortedAndDeletedByHandle) {
    ASSERT_TRUE(MakeTree());
    HTREEITEM root = Add("Desktop", 0, 1);
    HTREEITEM c = Add("c", 3, 0, root);
    HTREEITEM a = Add("a", 1, 1, root);
    HTREEITEM b = Add("b", 2, 0, root);
    HTREEITEM deep = Add("a.1", 11, 0, a);
    // A parent handle that the tree never gave out is refused, and the count below stays at five.
    EXPECT_EQ(nullptr, Add("orphan", 0, 0, reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(987654))));
    EXPECT_EQ(5u, tree.GetCount());
    EXPECT_EQ(root, tree.GetRootItem());
    EXPECT_EQ(c, tree.GetChildItem(root));
    EXPECT_EQ(a, tree.GetNextSiblingItem(c));
    EXPECT_EQ(nullptr, tree.GetNextSiblingItem(b));
    EXPECT_EQ(a, tree.GetParentItem(deep));
    EXPECT_EQ(nullptr, tree.GetParentItem(root));
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_FALSE(tree.ItemHasChildren(b));
    int image = -1, selected = -1;
    EXPECT_TRUE(tree.GetItemImage(a, image, selected));
    EXPECT_EQ(4, image);
    EXPECT_EQ(4, selected);

    // Sorted by the callback over the items' data: here the larger number first.
    TVSORTCB sort;
    // Only the direct children of this item are sorted; "a.1" stays under "a".
    sort.hParent = root;
    sort.lParam = -1;
    // The third argument is sort.lParam. For c (3) and a (1) it gives (3 - 1) * -1 = -2, so c
    // comes first.
    sort.lpfnCompare = [](LPARAM x, LPARAM y, LPARAM sign) { return static_cast<int>((x - y) * sign); };
    EXPECT_TRUE(tree.SortChildrenCB(&sort));
    Log order;
    for (HTREEITEM k = tree.GetChildItem(root); k != nullptr; k = tree.GetNextSiblingItem(k))
        order.push_back(tree.GetItemText(k));
    EXPECT_EQ((Log{"c", "b", "a"}), order);

    // A branch goes with its children; its handles find nothing afterwards.
    EXPECT_TRUE(tree.DeleteItem(a));
    // Five items less "a" and its child "a.1".
    EXPECT_EQ(3u, tree.GetCount());
    EXPECT_FALSE(tree.DeleteItem(deep));
    EXPECT_EQ("", tree.GetItemText(deep));
    EXPECT_FALSE(tree.SetItemText(a, "back"));
    // Inserting, sorting and deleting with nothing selected or expanded leaves no entry in the
    // log.
    EXPECT_TRUE(parent.log.empty());
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(nullptr, tree.GetRootItem());
}

TEST_F(TreeViewWindowTest, ABranchIsFilledWhenFirstExpandedFromCode) {
    ASSERT_TRUE(MakeTree());
    HTREEITEM root = Add("Desktop", 0, 1);
    HTREEITEM empty = Add("Drive", 99, 1, root);  // its handler finds nothing to add
    HTREEITEM plain = Add("File", 5, 0, root);
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    // Never opened before, it is asked about, though its children are there already.
    EXPECT_EQ((Log{"expanding Desktop"}), parent.log);
    parent.log.clear();

    HTREEITEM folder = Add("Pictures", 7, 1, root);
    EXPECT_TRUE(tree.Expand(folder, TVE_EXPAND));
    ASSERT_NE(nullptr, tree.GetChildItem(folder));
    EXPECT_EQ("Pictures.1", tree.GetItemText(tree.GetChildItem(folder)));
    EXPECT_TRUE(tree.GetItemState(folder, TVIS_EXPANDED));
    // Opened once, later expansions from code reuse the branch without asking.
    EXPECT_TRUE(tree.Expand(folder, TVE_COLLAPSE));
    // FALSE because the branch is already closed: the result tells whether anything changed.
    EXPECT_FALSE(tree.Expand(folder, TVE_COLLAPSE));
    EXPECT_TRUE(tree.Expand(folder, TVE_EXPAND));
    // A branch still empty after its handler stays closed with its button, and asks again.
    EXPECT_FALSE(tree.Expand(empty, TVE_EXPAND));
    // The empty branch keeps its child flag, which is what lets the second attempt ask the handler
    // again.
    EXPECT_TRUE(tree.ItemHasChildren(empty));
    EXPECT_FALSE(tree.GetItemState(empty, TVIS_EXPANDED));
    EXPECT_FALSE(tree.Expand(empty, TVE_EXPAND));
    // Nothing to expand: not asked.
    EXPECT_FALSE(tree.Expand(plain, TVE_EXPAND));
    // "Pictures" appears once although it was expanded twice, "Drive" appears for both of its
    // failed attempts, and "File" not at all.
    EXPECT_EQ((Log{"expanding Pictures", "expanding Drive", "expanding Drive"}), parent.log);
    // Four items were added by hand, so the remaining two are the children the handler gave
    // "Pictures".
    EXPECT_EQ(2u, tree.GetCount() - 4);
}

TEST_F(TreeViewWindowTest, TheExpandingHandlerMayRefuse) {
    ASSERT_TRUE(MakeTree());
    HTREEITEM root = Add("Desktop", 0, 1);
    // Replaces the fixture's answer entirely, so nothing is filled in either; 1 refuses the
    // expansion.
    parent.answer = [](NMHDR* header) -> LRESULT { return header->code == TVN_ITEMEXPANDING ? 1 : 0; };
    EXPECT_FALSE(tree.Expand(root, TVE_EXPAND));
    EXPECT_FALSE(tree.GetItemState(root, TVIS_EXPANDED));
    // A refused expansion is still announced, since the refusal is the answer to that very
    // notification.
    EXPECT_EQ((Log{"expanding Desktop"}), parent.log);
}

TEST_F(TreeViewWindowTest, ClicksOnButtonsAndLabelsAndKeysExpandAndSelect) {
    ASSERT_TRUE(MakeTree());
    HTREEITEM root = Add("Desktop", 0, 1);
    // The handler fills "Desktop" with "Desktop.1" and "Desktop.2", both flagged as having
    // children, so the first one has a button to click.
    ASSERT_TRUE(tree.Expand(root, TVE_EXPAND));
    HTREEITEM first = tree.GetChildItem(root);
    ASSERT_NE(nullptr, first);
    ASSERT_TRUE(WaitShown(tree));
    parent.log.clear();

    // The button of "Desktop.1" sits in the indent column before its label.
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(first, &label, TRUE));
    UINT where = 0;
    // Half an indent left of the label lands in the middle of the button's column. With a label at
    // 60 and an indent of 19, x is 60 - 1 - 9 = 50.
    CPoint button(label.left - 1 - static_cast<int>(tree.GetIndent()) / 2, (label.top + label.bottom) / 2);
    EXPECT_EQ(first, tree.HitTest(button, &where));
    EXPECT_EQ(TVHT_ONITEMBUTTON, where);
    ClickAt(button);
    // Each input waits for its own log entry before the next is sent, because the next one depends
    // on the state it leaves.
    ASSERT_TRUE(PumpUntil([&] { return parent.log.size() >= 1; }));
    EXPECT_TRUE(tree.GetItemState(first, TVIS_EXPANDED));
    ClickAt(LabelPoint(tree.GetChildItem(first)));
    ASSERT_TRUE(PumpUntil([&] { return parent.log.size() >= 2; }));
    Tap(tree, GDK_KEY_Down);
    ASSERT_TRUE(PumpUntil([&] { return parent.log.size() >= 3; }));
    Tap(tree, GDK_KEY_Left);  // to the parent
    ASSERT_TRUE(PumpUntil([&] { return parent.log.size() >= 4; }));
    Tap(tree, GDK_KEY_Left);  // closes it
    ASSERT_TRUE(PumpUntil([&] { return parent.log.size() >= 5; }));
    // Opening by the button selects nothing, hence "none" as the old item of the first selection.
    // The first Left finds "Desktop.1.2" without an open branch and goes to its parent; the second
    // finds that parent open and closes it.
    EXPECT_EQ((Log{"expanding Desktop.1", "selchanged mouse none>Desktop.1.1", "selchanged key Desktop.1.1>Desktop.1.2",
                   "selchanged key Desktop.1.2>Desktop.1", "collapsing Desktop.1"}),
              parent.log);
    EXPECT_FALSE(tree.GetItemState(first, TVIS_EXPANDED));
    // The subclass saw its own keys.
    EXPECT_EQ(
        (Log{"key " + std::to_string(VK_DOWN), "key " + std::to_string(VK_LEFT), "key " + std::to_string(VK_LEFT)}),
        tree.heard);
}

TEST_F(TreeViewWindowTest, TheSubclassSeesItsOwnRightClickAndTheParentTheContextMenu) {
    ASSERT_TRUE(MakeTree());
    HTREEITEM root = Add("Desktop", 0, 1);
    ASSERT_TRUE(WaitShown(tree));
    // Button 3 is the right button.
    ClickAt(LabelPoint(root), 3);
    ASSERT_TRUE(PumpUntil([&] { return parent.contextMenus > 0; }));
    EXPECT_EQ((Log{"right down on Desktop"}), tree.heard);
    // A right click does not select.
    EXPECT_EQ(nullptr, tree.GetSelectedItem());
}

TEST_F(TreeViewWindowTest, SelectingFromCodeOpensTheWayAndTellsTheOldAndNewItems) {
    // Only 70 pixels high, so the target's row may need scrolling to be wholly visible.
    ASSERT_TRUE(MakeTree(CRect(10, 10, 200, 80)));
    HTREEITEM root = Add("Desktop", 0, 1);
    ASSERT_TRUE(tree.Expand(root, TVE_EXPAND));
    HTREEITEM second = tree.GetNextSiblingItem(tree.GetChildItem(root));
    // Makes "Desktop" the old item that the next selection has to report.
    ASSERT_TRUE(tree.SelectItem(root));
    parent.log.clear();
    // "Desktop.2" has a child before it is first opened, so the fixture's handler is asked but
    // adds nothing of its own.
    HTREEITEM target = Add("Target", 5, 0, second);
    ASSERT_TRUE(tree.SelectItem(target));
    EXPECT_TRUE(tree.GetItemState(second, TVIS_EXPANDED));
    EXPECT_EQ(target, tree.GetSelectedItem());
    EXPECT_TRUE(tree.GetItemState(target, TVIS_SELECTED));
    EXPECT_FALSE(tree.GetItemState(root, TVIS_SELECTED));
    // Scrolled so that the selection shows whole.
    CRect row, client;
    ASSERT_TRUE(tree.GetItemRect(target, &row, FALSE));
    tree.GetClientRect(&client);
    EXPECT_GE(row.top, 0);
    EXPECT_LE(row.bottom, client.bottom);
    // Selecting it again tells nothing; deleting it moves the selection to its parent.
    EXPECT_TRUE(tree.SelectItem(target));
    EXPECT_TRUE(tree.DeleteItem(target));
    EXPECT_EQ(second, tree.GetSelectedItem());
    // Opened on the way for the first time, the branch was asked about.
    EXPECT_EQ((Log{"expanding Desktop.2", "selchanged code Desktop>Target", "selchanged code none>Desktop.2"}),
              parent.log);

    // The drop highlight is a state of its own, set and cleared apart from the selection; null
    // clears it.
    EXPECT_TRUE(tree.SelectDropTarget(root));
    EXPECT_EQ(root, tree.GetDropHilightItem());
    EXPECT_TRUE(tree.GetItemState(root, TVIS_DROPHILITED));
    EXPECT_TRUE(tree.SelectDropTarget(nullptr));
    EXPECT_FALSE(tree.GetItemState(root, TVIS_DROPHILITED));
}

// Fills its own branches from its reflected notification, as the folder tree does.
class SelfFillingTree : public CTreeCtrl {
protected:
    // TRUE marks the notification as handled and keeps it from the parent; FALSE lets it go on.
    // Only the expansion is taken here, so a selection change still reaches the parent.
    BOOL OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result) override {
        auto* view = reinterpret_cast<NMTREEVIEW*>(lParam);
        if (message != WM_NOTIFY || view->hdr.code != TVN_ITEMEXPANDING) return FALSE;
        // Inserted while the expansion is being asked about, so the branch has a child by the time
        // the control decides whether it can open.
        InsertItem("inside", view->itemNew.hItem);
        *result = 0;
        return TRUE;
    }
};

TEST_F(TreeViewWindowTest, TheControlTakesItsOwnReflectedNotificationsBeforeTheParent) {
    SelfFillingTree own;
    ASSERT_TRUE(own.Create(TVS_HASBUTTONS | WS_VISIBLE, CRect(10, 10, 200, 200), &parent, 5));
    // The fixture's Describe looks items up in its own tree member, but these handles belong to
    // another tree, so this version uses the code alone.
    parent.describe = [&](NMHDR* header) {
        return header->code == TVN_ITEMEXPANDING ? std::string("expanding")
               : header->code == TVN_SELCHANGED  ? std::string("selchanged")
                                                 : std::string();
    };
    // This overload has no argument for the child flag, although the mask names it, so the flag is
    // set by SetItem below.
    HTREEITEM top = own.InsertItem(TVIF_TEXT | TVIF_CHILDREN, "top", 0, 0, 0, 0, 0, TVI_ROOT, TVI_LAST);
    TVITEM flag;
    flag.mask = TVIF_CHILDREN;
    flag.hItem = top;
    flag.cChildren = 1;
    ASSERT_TRUE(own.SetItem(&flag));
    EXPECT_TRUE(own.Expand(top, TVE_EXPAND));
    ASSERT_NE(nullptr, own.GetChildItem(top));
    EXPECT_EQ("inside", own.GetItemText(own.GetChildItem(top)));
    EXPECT_TRUE(own.SelectItem(own.GetChildItem(top)));
    // No "expanding" entry: the control's own handler took that one.
    EXPECT_EQ((Log{"selchanged"}), parent.log);
}

TEST_F(TreeViewWindowTest, HitTestTellsTheLabelFromTheRestOfTheRow) {
    ASSERT_TRUE(MakeTree());
    HTREEITEM root = Add("Desktop", 0, 1);
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(root, &label, TRUE));
    // The points are taken from the measured label, so the cases hold for any font. A point right
    // of the label still finds the item, while one 40 pixels below the only row finds none.
    const struct {
        CPoint point;
        HTREEITEM item;
        UINT where;
    } cases[] = {
        {CPoint(label.left + 2, label.top + 3), root, TVHT_ONITEMLABEL},
        {CPoint(label.right + 20, label.top + 3), root, TVHT_ONITEMRIGHT},
        {CPoint(label.left + 2, label.bottom + 40), nullptr, TVHT_NOWHERE},
    };
    for (const auto& c : cases) {
        UINT where = 0;
        EXPECT_EQ(c.item, tree.HitTest(c.point, &where));
        EXPECT_EQ(c.where, where);
    }
}

// EndEditLabelNow takes a cancel flag: FALSE offers the typed text to the handler, TRUE drops it
// and reports null.
TEST_F(TreeViewWindowTest, LabelEditsAreAcceptedOrCancelledFromCode) {
    ASSERT_TRUE(MakeTree());
    HTREEITEM root = Add("Desktop", 0, 1);
    HTREEITEM item = Add("Holiday", 3, 0, root);
    tree.Expand(root, TVE_EXPAND);
    parent.log.clear();

    CEdit* box = tree.EditLabel(item);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(box, tree.GetEditControl());
    EXPECT_EQ("Holiday", box->GetWindowText());
    box->SetWindowText("Summer");
    EXPECT_TRUE(tree.EndEditLabelNow(FALSE));
    EXPECT_EQ(nullptr, tree.GetEditControl());
    EXPECT_EQ("Summer", tree.GetItemText(item));

    box = tree.EditLabel(item);
    ASSERT_NE(nullptr, box);
    box->SetWindowText("Winter");
    EXPECT_TRUE(tree.EndEditLabelNow(TRUE));
    EXPECT_EQ("Summer", tree.GetItemText(item));

    // The handler decides: refusing the end keeps the old label, refusing the start opens nothing.
    keepEdits = false;
    tree.EditLabel(item)->SetWindowText("Autumn");
    // The handler sees "Autumn" in the log, but its answer of 0 keeps the label at "Summer".
    tree.EndEditLabelNow(FALSE);
    EXPECT_EQ("Summer", tree.GetItemText(item));
    refuseEdits = true;
    EXPECT_EQ(nullptr, tree.EditLabel(item));
    // The refused start left no edit open, so there is nothing to end and nothing is logged.
    EXPECT_FALSE(tree.EndEditLabelNow(FALSE));
    EXPECT_EQ((Log{"begin edit Holiday box", "end edit Summer", "begin edit Summer box", "end edit null",
                   "begin edit Summer box", "end edit Autumn", "begin edit Summer box"}),
              parent.log);
    // The spent boxes go once the input is over.
    AfxPumpPending();
}

TEST_F(TreeViewWindowTest, EnterAppliesAndEscapeCancelsTheTypedLabel) {
    ASSERT_TRUE(MakeTree());
    HTREEITEM root = Add("Desktop", 0, 1);
    HTREEITEM item = Add("ab", 3, 0, root);
    tree.Expand(root, TVE_EXPAND);
    parent.log.clear();
    ASSERT_TRUE(WaitShown(tree));
    // The pointer over the tree, where the keys go without a window manager.
    ASSERT_TRUE(MoveTo(tree, CPoint(200, 200)));

    CEdit* box = tree.EditLabel(item);
    ASSERT_NE(nullptr, box);
    // Keys are sent only once the box is on screen.
    ASSERT_TRUE(WaitShown(*box));
    // The box opens with its whole text selected. End drops that selection, so the "c" is appended
    // to "ab" and does not replace it.
    Tap(tree, GDK_KEY_End);
    Tap(tree, GDK_KEY_c);
    ASSERT_TRUE(PumpUntil([&] { return box->GetWindowText() == "abc"; }));
    Tap(tree, GDK_KEY_Return);
    ASSERT_TRUE(PumpUntil([&] { return parent.log.size() >= 2; }));
    EXPECT_EQ("abc", tree.GetItemText(item));

    // Reuses the variable, since the earlier box ended with Return and a new edit gets its own
    // pointer.
    box = tree.EditLabel(item);
    ASSERT_NE(nullptr, box);
    ASSERT_TRUE(WaitShown(*box));
    Tap(tree, GDK_KEY_x);
    ASSERT_TRUE(PumpUntil([&] { return box->GetWindowText() == "x"; }));  // the text was selected whole
    Tap(tree, GDK_KEY_Escape);
    ASSERT_TRUE(PumpUntil([&] { return parent.log.size() >= 4; }));
    EXPECT_EQ("abc", tree.GetItemText(item));
    EXPECT_EQ((Log{"begin edit ab box", "end edit abc", "begin edit abc box", "end edit null"}), parent.log);
    EXPECT_EQ(nullptr, tree.GetEditControl());
    // The tree has the focus back, and its own keys never saw the edit's.
    EXPECT_EQ(&tree, CWnd::GetFocus());
    // Return, Escape and the letters would show up here if the edit box passed them on to the
    // tree.
    EXPECT_TRUE(tree.heard.empty());
}

TEST_F(TreeViewWindowTest, RedrawOffHoldsPaintingUntilItIsOnAgain) {
    ASSERT_TRUE(MakeTree());
    // An image surface lets the test call for painting directly, without waiting for the window
    // system to expose the tree.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 250, 250);
    cairo_t* cr = cairo_create(surface);
    tree.SetRedraw(FALSE);
    // With a count, the single SetRedraw(TRUE) below would leave painting off and the last check
    // would find 0.
    tree.SetRedraw(FALSE);  // a switch, not a count
    for (int i = 0; i < 20; ++i) Add(("item " + std::to_string(i)).c_str(), i, 0);
    tree.PaintInto(cr);
    EXPECT_EQ(0, tree.paints);
    tree.SetRedraw(TRUE);
    tree.PaintInto(cr);
    EXPECT_EQ(1, tree.paints);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST_F(TreeViewWindowTest, TheTreeAndItsEditBoxStayInTheirRectangle) {
    CImageList icons;
    ASSERT_TRUE(icons.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
    std::vector<uint8_t> bits(16 * 16 * 4, 0x40);
    CBitmap picture;
    ASSERT_TRUE(picture.CreateBitmap(16, 16, 1, 32, bits.data()));
    // Six pictures make the image index 4 used by Add a valid one.
    for (int i = 0; i < 6; ++i) icons.Add(&picture, RGB(255, 255, 255));
    const CRect place(30, 40, 150, 120);
    ASSERT_TRUE(MakeTree(place));
    tree.SetImageList(&icons, TVSIL_NORMAL);
    // The label is wider than the 120-pixel tree and the eleven rows are meant to outgrow its 80
    // pixels of height, so content presses against the right and bottom edges.
    HTREEITEM root = Add("A folder with a name much wider than the tree", 0, 1);
    tree.Expand(root, TVE_EXPAND);
    for (int i = 0; i < 10; ++i) Add(("more " + std::to_string(i)).c_str(), 100 + i, 1, root);
    ASSERT_NE(nullptr, tree.EditLabel(root));
    CEdit* box = tree.GetEditControl();
    ASSERT_TRUE(WaitShown(*box));
    // The edit box is given its row's height, which is less than the theme's entry asks for.
    CRect wanted;
    box->GetClientRect(&wanted);
    GtkAllocation given;
    // The size is assigned by a later layout pass, so it is pumped for and not read once.
    ASSERT_TRUE(PumpUntil([&] {
        gtk_widget_get_allocation(box->GetWidget(), &given);
        return given.height == wanted.Height();
    })) << given.height
        << " for " << wanted.Height();
    EXPECT_EQ(wanted.Width(), given.width);
    GdkPixbuf* screen = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        // Each attempt takes a new picture and releases the previous one. The last is kept for the
        // failure message and released after the check.
        if (screen != nullptr) g_object_unref(screen);
        screen = ScreenOf(parent);
        // Equality on all four sides catches drawing that falls short of the rectangle as well as
        // drawing that spills over it.
        return DrawnBox(screen, RGB(255, 0, 255)) == place;
    })) << "drawn "
        << DrawnBox(screen, RGB(255, 0, 255)).left << "," << DrawnBox(screen, RGB(255, 0, 255)).top << " "
        << DrawnBox(screen, RGB(255, 0, 255)).right << "," << DrawnBox(screen, RGB(255, 0, 255)).bottom;
    g_object_unref(screen);
    // Cancels the edit still open on the root, so it doesn't outlast the test.
    tree.EndEditLabelNow(TRUE);
}

}  // namespace

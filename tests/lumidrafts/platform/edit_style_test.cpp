#include "control_input.h"

#include "lumidrafts/platform/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace control_input;

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class EditStyleTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(parent.CreateTop(CRect(60, 60, 300, 160)));
        parent.ShowWindow(SW_SHOW);
        ASSERT_TRUE(Shown(parent));
    }
    void TearDown() override {
        if (parent.GetSafeHwnd() != nullptr) parent.DestroyWindow();
        Settle();
    }
    // Types the keys into the edit, then waits until the edit has seen the last one.
    void Type(CEdit& edit, const std::string& keys) {
        edit.SetFocus();
        MoveTo(edit, CPoint(3, 3));
        Settle();
        for (char k : keys) Key(k == '.' ? GDK_KEY_period : static_cast<guint>(k));
        Key(GDK_KEY_End);  // a key every edit takes, as a marker
        ASSERT_TRUE(PumpUntil([&] { return ends > endsBefore; }));
        endsBefore = ends;
    }
    void Watch(CEdit& edit) {
        g_signal_connect(edit.GetWidget(), "key-release-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* k, gpointer d) {
                             if (k->keyval == GDK_KEY_End) ++*static_cast<int*>(d);
                             return FALSE;
                         }),
                         &ends);
    }
    NotifyParent parent;
    int ends = 0, endsBefore = 0;
};

TEST_F(EditStyleTest, ADigitsOnlyEditRefusesOtherCharactersUntilTheStyleIsRemoved) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(DWORD{WS_VISIBLE} | ES_NUMBER | ES_RIGHT, CRect(10, 10, 110, 34), &parent, 1850));
    Watch(edit);
    Type(edit, "1a2.");
    EXPECT_EQ(edit.GetWindowText(), "12");
    edit.SetWindowText("0.5");
    EXPECT_EQ(edit.GetWindowText(), "0.5") << "the program's own text goes in whole";
    edit.SetWindowText("");
    edit.ModifyStyle(ES_NUMBER, 0);
    Type(edit, "1.5");
    EXPECT_EQ(edit.GetWindowText(), "1.5");
    const std::vector<WORD> codes = parent.CommandCodes(1850);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), WORD{EN_CHANGE}), 7)
        << "each change told once: 1, 2, 0.5, empty, 1, . and 5";
}

TEST_F(EditStyleTest, ANarrowNumberEditShowsItsWholeNumber) {
    // 30 dialog units, as the object dialogs' offset edits are.
    CEdit edit;
    ASSERT_TRUE(edit.Create(DWORD{WS_VISIBLE}, CRect(10, 10, 55, 30), &parent, 1940));
    edit.SetWindowText("-1958");
    Settle();
    GdkRectangle area{};
    gtk_entry_get_text_area(GTK_ENTRY(edit.GetWidget()), &area);
    PangoRectangle ink{}, text{};
    pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(edit.GetWidget())), &ink, &text);
    EXPECT_LE(text.width, area.width);
}

TEST_F(EditStyleTest, AReadOnlyEditTakesNoTypingButTheProgramsText) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(DWORD{WS_VISIBLE} | ES_READONLY, CRect(10, 10, 110, 34), &parent, 1851));
    Watch(edit);
    edit.SetWindowText("42");
    Type(edit, "7");
    EXPECT_EQ(edit.GetWindowText(), "42");
    EXPECT_TRUE(edit.SetReadOnly(FALSE));
    EXPECT_EQ(edit.GetStyle() & ES_READONLY, 0u);
    Type(edit, "7");
    EXPECT_EQ(edit.GetWindowText(), "427");
}

// The focus given to an edit, also after the edit was disabled and enabled again, keeps its caret
// and selection where they were, as an edit control's do: a key typed then goes where the caret
// was, or replaces only what was selected.
TEST_F(EditStyleTest, FocusGivenBackKeepsTheCaretAndTheSelection) {
    struct Case {
        const char* name;
        int anchor, caret;
        const char* typed;
        const char* after;
    } cases[] = {
        {"caret at the end", 2, 2, "5", "2.5"},
        {"caret inside", 1, 1, "0", "20."},
        {"selected backwards", 2, 1, "7", "27"},
        {"all selected", 0, 2, "9", "9"},
    };
    CEdit edit, other;
    ASSERT_TRUE(edit.Create(DWORD{WS_VISIBLE}, CRect(10, 10, 110, 34), &parent, 1852));
    ASSERT_TRUE(other.Create(DWORD{WS_VISIBLE}, CRect(10, 40, 110, 64), &parent, 1853));
    Watch(edit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit.SetWindowText("2.");
        edit.SetFocus();
        gtk_editable_select_region(GTK_EDITABLE(edit.GetWidget()), c.anchor, c.caret);
        Settle();
        for (bool disable : {false, true}) {
            SCOPED_TRACE(disable ? "disabled meanwhile" : "focus elsewhere meanwhile");
            other.SetFocus();
            if (disable) edit.EnableWindow(FALSE);
            Settle();
            if (disable) edit.EnableWindow(TRUE);
            edit.SetFocus();
            Settle();
            int anchor = -1, caret = -1;
            g_object_get(edit.GetWidget(), "selection-bound", &anchor, "cursor-position", &caret, nullptr);
            EXPECT_EQ(anchor, c.anchor);
            EXPECT_EQ(caret, c.caret);
        }
        MoveTo(edit, CPoint(3, 3));
        Settle();
        Key(static_cast<guint>(c.typed[0]));
        Key(GDK_KEY_End);
        ASSERT_TRUE(PumpUntil([&] { return ends > endsBefore; }));
        endsBefore = ends;
        EXPECT_EQ(edit.GetWindowText(), c.after);
    }
}

}  // namespace

namespace {

// The focus notifications the parent heard from one edit, in order.
std::vector<WORD> FocusCodes(const NotifyParent& parent, WORD id) {
    std::vector<WORD> codes;
    for (WORD code : parent.CommandCodes(id))
        if (code == EN_SETFOCUS || code == EN_KILLFOCUS) codes.push_back(code);
    return codes;
}

// Gives the X keyboard to a top-level window and waits until the toolkit knows it has it.
bool GiveKeyboard(CWnd& window) {
    GtkWidget* top = window.GetTopLevelWidget();
    XSetInputFocus(XDisplay(), GDK_WINDOW_XID(gtk_widget_get_window(top)), RevertToParent, CurrentTime);
    XFlush(XDisplay());
    return PumpUntil([&] { return gtk_window_has_toplevel_focus(GTK_WINDOW(top)) != FALSE; });
}

}  // namespace

// Dialogs check a number when its edit is left: the edit tells its parent when the toolkit moves
// the keyboard in and out of it, from one control to another or by another window taking the
// keyboard, and only once for each change.
TEST_F(EditStyleTest, TheEditTellsItsParentWhenItTakesAndLosesTheFocus) {
    CEdit first, second;
    ASSERT_TRUE(first.Create(DWORD{WS_VISIBLE} | WS_TABSTOP, CRect(10, 10, 110, 34), &parent, 1852));
    ASSERT_TRUE(second.Create(DWORD{WS_VISIBLE} | WS_TABSTOP, CRect(10, 40, 110, 64), &parent, 1853));
    ASSERT_TRUE(GiveKeyboard(parent));
    const std::vector<WORD> in{EN_SETFOCUS}, inOut{EN_SETFOCUS, EN_KILLFOCUS},
        inOutIn{EN_SETFOCUS, EN_KILLFOCUS, EN_SETFOCUS};

    gtk_widget_grab_focus(first.GetWidget());
    ASSERT_TRUE(PumpUntil([&] { return FocusCodes(parent, 1852) == in; }));
    EXPECT_TRUE(FocusCodes(parent, 1853).empty());

    gtk_widget_grab_focus(second.GetWidget());
    ASSERT_TRUE(PumpUntil([&] { return FocusCodes(parent, 1853) == in; }));
    EXPECT_EQ(FocusCodes(parent, 1852), inOut);

    // Another window takes the keyboard and gives it back: the edit that had it loses it and
    // takes it again.
    NotifyParent other;
    ASSERT_TRUE(other.CreateTop(CRect(320, 60, 420, 120)));
    other.ShowWindow(SW_SHOW);
    ASSERT_TRUE(Shown(other));
    ASSERT_TRUE(GiveKeyboard(other));
    ASSERT_TRUE(PumpUntil([&] { return FocusCodes(parent, 1853) == inOut; }));
    ASSERT_TRUE(GiveKeyboard(parent));
    ASSERT_TRUE(PumpUntil([&] { return FocusCodes(parent, 1853) == inOutIn; }));
    other.DestroyWindow();

    // The program's own move tells both sides too.
    first.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return FocusCodes(parent, 1852) == inOutIn; }));
    Settle();
    EXPECT_EQ(FocusCodes(parent, 1853), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS, EN_SETFOCUS, EN_KILLFOCUS}));
    EXPECT_EQ(FocusCodes(parent, 1852), inOutIn);
}

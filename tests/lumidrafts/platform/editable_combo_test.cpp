/*
 * Checks a combo box with an editable entry: how its text, its selected index and the
 * notifications to its parent stay in step. The tests change it from two sides, through the
 * control's own calls as a program would and through the GTK widgets as a user would, and only the
 * second may notify. The parent records every message, and Codes() filters that record down to the
 * notifications of the fixture's combo box. The record is not cleared within a test, so later
 * expectations include earlier codes.
 */
#include "fw_test_util.h"

#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class EditableComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(parent.Create("tavix.Top", "top", WS_POPUP, CRect(40, 30, 340, 230), nullptr, 0));
        ASSERT_TRUE(combo.Create(CBS_DROPDOWN, CRect(10, 10, 200, 34), &parent, 2030));
        // Added in this order, they get the indices 0, 1 and 2 that the tests select by.
        for (const char* t : {"72 DPI", "96 DPI", "300 DPI"}) combo.AddString(t);
    }
    void TearDown() override {
        // Also runs when SetUp skipped for lack of a display, and then there is no window to
        // destroy.
        if (parent.GetSafeHwnd() != nullptr) parent.DestroyWindow();
    }
    // The notification codes the parent got, in order.
    std::vector<WORD> Codes() const {
        std::vector<WORD> codes;
        // WM_COMMAND carries the control's id in the low word and the notification code in the
        // high word.
        for (const Recorded& r : parent.got)
            if (r.message == WM_COMMAND && LOWORD(r.wParam) == 2030) codes.push_back(HIWORD(r.wParam));
        return codes;
    }
    GtkEntry* Entry() { return GTK_ENTRY(combo.GetEntryWidget()); }

    RecordingWnd parent;
    CComboBox combo;
};

TEST_F(EditableComboTest, TypingChangesTheTextAndTellsTheParentEditChange) {
    ASSERT_NE(combo.GetEntryWidget(), nullptr);
    combo.SetCurSel(2);
    EXPECT_EQ(combo.GetWindowText(), "300 DPI");
    EXPECT_STREQ(gtk_entry_get_text(Entry()), "300 DPI");
    EXPECT_TRUE(Codes().empty()) << "selecting by code tells nobody";

    // The user types, as the entry's own editing does it.
    gtk_entry_set_text(Entry(), "250");
    EXPECT_EQ(combo.GetWindowText(), "250");
    EXPECT_EQ(combo.GetCurSel(), CB_ERR) << "a typed text is no item";
    // Replacing the whole text counts as one edit, not as a removal followed by an insertion.
    EXPECT_EQ(Codes(), std::vector<WORD>{CBN_EDITCHANGE});

    // The user picks an item: its text goes in the entry and the parent hears a selection only.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo.GetWidget()), 1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(combo.GetWindowText(), "96 DPI");
    // The pick also rewrote the entry's text, yet no second CBN_EDITCHANGE may follow from that.
    EXPECT_EQ(Codes(), (std::vector<WORD>{CBN_EDITCHANGE, CBN_SELCHANGE}));
}

TEST_F(EditableComboTest, TheProgramsTextGoesInTheEntryWithoutNotifying) {
    combo.SetCurSel(0);
    combo.SetWindowText("1200");
    EXPECT_STREQ(gtk_entry_get_text(Entry()), "1200");
    EXPECT_EQ(combo.GetWindowText(), "1200");
    // Unlike typing, which drops the index to CB_ERR, this leaves item 0 selected although the
    // text is no longer its own.
    EXPECT_EQ(combo.GetCurSel(), 0) << "setting the text keeps the selection";
    combo.SendMessage(CB_LIMITTEXT, 3);
    EXPECT_TRUE(Codes().empty());
    combo.SetWindowText("");
    // The limit of 3 set above cuts this to "123", and the cut text still gives a single
    // notification.
    gtk_entry_set_text(Entry(), "123456");
    EXPECT_EQ(combo.GetWindowText(), "123");
    EXPECT_EQ(Codes(), std::vector<WORD>{CBN_EDITCHANGE});
}

TEST_F(EditableComboTest, ADropDownListHasNoEntry) {
    CComboBox list;
    ASSERT_TRUE(list.Create(CBS_DROPDOWNLIST, CRect(10, 40, 200, 64), &parent, 2031));
    list.AddString("one");
    EXPECT_EQ(list.GetEntryWidget(), nullptr);
    EXPECT_EQ(list.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("two")), CB_ERR);
    // Still empty: the refused text was not stored, and adding "one" did not select it.
    EXPECT_EQ(list.GetWindowText(), "");
}

// Counts the key-down messages the combo box is sent.
class KeyCountingCombo : public CComboBox {
public:
    std::vector<UINT> keys;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Recorded before the base class handles it, so a key counts whatever the base does with
        // it.
        if (message == WM_KEYDOWN) keys.push_back(static_cast<UINT>(wParam));
        return CComboBox::WindowProc(message, wParam, lParam);
    }
};

TEST_F(EditableComboTest, KeysTypedInTheEntryReachTheWindowOnceAndEditIt) {
    KeyCountingCombo keyed;
    ASSERT_TRUE(keyed.Create(DWORD{CBS_DROPDOWN} | WS_VISIBLE, CRect(10, 40, 200, 64), &parent, 2032));
    parent.ShowWindow(SW_SHOW);
    GtkWidget* entry = keyed.GetEntryWidget();
    // The key events below need the entry's GdkWindow, which exists only once the widget is
    // realized.
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_realized(entry); }));
    gtk_widget_grab_focus(entry);
    // As GTK delivers a key: to the window, which passes it from the focus up its parents.
    auto press = [&](guint keyval) {
        GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
        // gdk_event_free drops a reference on the event's window, so the event must own one.
        e->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(entry)));
        e->key.keyval = keyval;
        e->key.send_event = TRUE;
        GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(e->key.window));
        // A hand-made event has no device, so it is given the seat's keyboard, as a real key event
        // would have.
        gdk_event_set_device(e, gdk_seat_get_keyboard(seat));
        gtk_propagate_event(entry, e);
        gdk_event_free(e);
    };
    press(GDK_KEY_F9);  // nothing the entry uses: it travels on to the combo box
    press(GDK_KEY_5);   // the entry types it
    // VK_F1 + 8 is F9, and a digit's virtual key equals its character code. The 5 must be seen
    // although the entry consumes it, and F9 must not be seen twice on its way up.
    EXPECT_EQ(keyed.keys, (std::vector<UINT>{VK_F1 + 8, '5'}));
    EXPECT_EQ(keyed.GetWindowText(), "5");
    size_t edits = 0;
    for (const Recorded& r : parent.got)
        edits += r.message == WM_COMMAND && LOWORD(r.wParam) == 2032 && HIWORD(r.wParam) == CBN_EDITCHANGE;
    EXPECT_EQ(edits, 1u);
    // keyed is a local and is gone before TearDown destroys the parent, so its window is destroyed
    // first.
    keyed.DestroyWindow();
}

}  // namespace

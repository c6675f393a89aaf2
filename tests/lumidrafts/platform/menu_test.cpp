/*
 * Covers building menus by handle, querying and changing their items, and showing them on the
 * screen. Tracking a menu runs a loop of its own and returns only once the menu has closed, so the
 * tests that show one first start a GLib timer, whose callback finds the open menu's widget,
 * examines it and picks an item or cancels. Measuring and drawing of owner-drawn items pass
 * through the owner window and end in the menu's own methods. The other tests do without a window,
 * one of them by letting a hook answer in place of the loop.
 */
#include "fw_test_util.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/menu.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

namespace {

// Set before main runs, since GTK looks at the variable when it starts.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// Measures its owner-drawn items 40 x 20 and paints them a flat colour.
class SwatchMenu : public CMenu {
public:
    int measured = 0;
    int drawn = 0;
    // Receives the item data of the last draw, which for an owner-drawn item is the pointer given
    // to AppendMenu in place of a text.
    uintptr_t drawnData = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override {
        ++measured;
        item->itemWidth = 40;
        item->itemHeight = 20;
    }
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        // Also the signal the timer waits for: once it is above 0, the menu is known to have been
        // painted.
        ++drawn;
        drawnData = item->itemData;
        CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, RGB(0, 128, 255));
    }
};

// Finds the menu item of a command in a GTK menu and its sub-menus.
GtkWidget* FindItem(GtkWidget* shell, UINT id) {
    // The returned list is a copy to be freed here, while the widgets in it still belong to the
    // menu.
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    GtkWidget* found = nullptr;
    for (GList* l = children; l != nullptr && found == nullptr; l = l->next) {
        auto* item = GTK_WIDGET(l->data);
        // An item without this data reads as 0, so an id of 0 could match a separator. The callers
        // pass only ids above 0. Sub-menus are searched as they are met, and the first match ends
        // the search.
        if (GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), "afx-id")) == id) found = item;
        else if (GtkWidget* sub = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item))) found = FindItem(sub, id);
    }
    g_list_free(children);
    return found;
}

class MenuTest : public ::testing::Test {
protected:
    // The hook is global and may hold references to a test's locals, so it must not last into the
    // next test.
    void TearDown() override { AfxSetMenuTestHook(nullptr); }
};

TEST_F(MenuTest, MenusAreKeptByHandleAndDestroyedWithTheirSubMenus) {
    CMenu root, sub;
    ASSERT_TRUE(root.CreatePopupMenu());
    ASSERT_TRUE(sub.CreatePopupMenu());
    EXPECT_TRUE(root.AppendMenu(MF_STRING, 10, "Open"));
    EXPECT_TRUE(root.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(sub.AppendMenu(MF_STRING | MF_CHECKED, 20, "Deep"));
    // Detach gives up the handle, so the sub object no longer destroys a menu that is about to
    // belong to root.
    HMENU subHandle = sub.Detach();
    EXPECT_TRUE(root.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(subHandle), "More"));
    // A menu inside itself would send searches and destruction round without end, so it is
    // refused, and the count below stays at 3.
    EXPECT_FALSE(root.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(root.GetSafeHmenu()), "Itself"));
    EXPECT_EQ(3u, root.GetMenuItemCount());
    EXPECT_EQ(10u, root.GetMenuItemID(0));
    // A separator has the id 0, while an item that opens a sub-menu has none and gives -1.
    EXPECT_EQ(0u, root.GetMenuItemID(1));
    EXPECT_EQ(static_cast<UINT>(-1), root.GetMenuItemID(2));

    // Items of sub-menus are found by command, and the previous state comes back.
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), root.CheckMenuItem(20, MF_UNCHECKED));
    // Each call returns the state before it, so this one shows that the unchecking above took
    // effect.
    EXPECT_EQ(static_cast<UINT>(MF_UNCHECKED), root.CheckMenuItem(20, MF_CHECKED));
    EXPECT_EQ(static_cast<UINT>(MF_ENABLED), root.EnableMenuItem(10, MF_GRAYED));
    EXPECT_TRUE(root.GetMenuState(10, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(static_cast<UINT>(-1), root.CheckMenuItem(99, MF_CHECKED));

    // Kept because the object gives up its handle on destruction; from then on it serves only to
    // show that the old value finds nothing.
    HMENU rootHandle = root.GetSafeHmenu();
    EXPECT_TRUE(root.DestroyMenu());
    EXPECT_FALSE(IsMenu(rootHandle));
    EXPECT_FALSE(IsMenu(subHandle));
    // Handles are never given out again, so a stale one finds nothing.
    HMENU fresh = CreatePopupMenu();
    EXPECT_NE(fresh, rootHandle);
    EXPECT_NE(fresh, subHandle);
    EXPECT_FALSE(AppendMenuA(rootHandle, MF_STRING, 1, "late"));
    EXPECT_TRUE(DestroyMenu(fresh));
    EXPECT_FALSE(DestroyMenu(fresh));
}

TEST_F(MenuTest, TheTestHookAnswersATrackedMenu) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 7, "Seven");
    HMENU asked = nullptr;
    AfxSetMenuTestHook([&](HMENU m) {
        asked = m;
        return 7u;
    });
    // The hook's 7 becomes the result. No menu appears, which is why a null owner will do here.
    EXPECT_EQ(7, menu.TrackPopupMenu(TPM_RETURNCMD, 0, 0, nullptr));
    EXPECT_EQ(menu.GetSafeHmenu(), asked);
}

TEST_F(MenuTest, ATrackedMenuRunsItsOwnLoopAndGivesTheChosenCommand) {
    REQUIRE_DISPLAY();
    RecordingWnd owner;
    ASSERT_TRUE(owner.Create("tavix.Owner", "owner", WS_POPUP, CRect(40, 30, 340, 230), nullptr, 0));
    owner.ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(owner.GetTopLevelWidget()) != FALSE; }));

    struct Case {
        UINT flags;
        UINT pick;  // 0 dismisses the menu
        // With TPM_RETURNCMD this is the id picked, or 0 when dismissed; without it, only TRUE for
        // a choice made.
        BOOL result;
        // How many WM_COMMAND messages carrying the picked id the owner should get.
        size_t commands;
    };
    const Case cases[] = {
        {TPM_RETURNCMD, 30, 30, 0},    // the owner-drawn item, drawn before it is picked
        {TPM_RETURNCMD, 20, 20, 0},    // an item of the sub-menu
        {TPM_RETURNCMD, 0, 0, 0},      // dismissed
        {TPM_LEFTALIGN, 10, TRUE, 1},  // chosen through WM_COMMAND
        {TPM_NONOTIFY, 10, TRUE, 0},   // chosen, nobody told
        {TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD, 10, 10, 0},
    };
    int value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " pick " << c.pick);
        // Built anew for each case, so the counters start at 0 and exactly one measurement can be
        // expected.
        SwatchMenu menu;
        CMenu sub;
        ASSERT_TRUE(menu.CreatePopupMenu());
        ASSERT_TRUE(sub.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 10, "Open");
        menu.AppendMenu(MF_SEPARATOR);
        sub.AppendMenu(MF_STRING, 20, "Deep");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "More");
        // An owner-drawn item has no text, so the pointer is handed through as item data. The
        // address of value is used purely as a mark to recognise when drawing.
        menu.AppendMenu(MF_OWNERDRAW | MF_CHECKED, 30, reinterpret_cast<const char*>(&value));
        owner.got.clear();

        // Answers from inside the menu's loop, once the owner has drawn the picture item.
        struct Driver {
            UINT pick;
            SwatchMenu* menu;
        } driver{c.pick, &menu};
        // The leading plus turns the lambda into a plain function pointer, which cannot capture,
        // so the driver goes in as data. It has to live until the source is removed.
        guint source = g_timeout_add(
            5,
            +[](gpointer data) -> gboolean {
                auto* d = static_cast<Driver*>(data);
                GtkWidget* shell = AfxGetTrackedMenuWidget();
                // Every case waits for the drawing, even one that picks another item, because the
                // checks after the loop expect a draw to have happened.
                if (shell == nullptr || d->menu->drawn == 0) return G_SOURCE_CONTINUE;
                if (d->pick == 0) gtk_menu_shell_cancel(GTK_MENU_SHELL(shell));
                else if (GtkWidget* item = FindItem(shell, d->pick))
                    gtk_menu_shell_activate_item(GTK_MENU_SHELL(shell), item, TRUE);
                // The source stays alive after the pick, since it is removed by its id once
                // tracking returns; ending it here would leave that call an id that no longer
                // exists.
                return G_SOURCE_CONTINUE;
            },
            &driver);
        BOOL result = menu.TrackPopupMenu(c.flags, 120, 90, &owner);
        g_source_remove(source);
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(nullptr, AfxGetTrackedMenuWidget());
        // The owner's default handling passed measuring and drawing on to the menu.
        EXPECT_GE(owner.Count(WM_MEASUREITEM), 1u);
        EXPECT_EQ(1, menu.measured);
        EXPECT_GE(owner.Count(WM_DRAWITEM), 1u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&value), menu.drawnData);
        // Runs what is still queued before counting, so that a late WM_COMMAND is neither missed
        // nor, under TPM_NONOTIFY, overlooked.
        AfxPumpPending();
        size_t commands = 0;
        for (const Recorded& r : owner.got) commands += r.message == WM_COMMAND && LOWORD(r.wParam) == c.pick;
        EXPECT_EQ(c.commands, commands);
    }
    owner.DestroyWindow();
}

TEST_F(MenuTest, TextAfterATabIsAShortcutColumnAtTheRight) {
    REQUIRE_DISPLAY();
    RecordingWnd owner;
    ASSERT_TRUE(owner.Create("tavix.Owner", "owner", WS_POPUP, CRect(40, 30, 340, 230), nullptr, 0));
    owner.ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(owner.GetTopLevelWidget()) != FALSE; }));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 10, "Film\tCtrl-F");
    // The longer name and the check mark give this row a different shape, so the shortcuts line up
    // only if they share a column.
    menu.AppendMenu(MF_STRING | MF_CHECKED, 11, "A much longer name\tF5");
    menu.AppendMenu(MF_STRING, 12, "Plain");

    struct Seen {
        std::string names[2], shortcuts[2];
        int rightEdges[2] = {0, 0};
        std::string plain;
        bool done = false;
        int tries = 0;
    } seen;
    guint source = g_timeout_add(
        5,
        +[](gpointer data) -> gboolean {
            auto* s = static_cast<Seen*>(data);
            GtkWidget* shell = AfxGetTrackedMenuWidget();
            // Positions are meaningful only after the menu has been laid out and mapped.
            if (shell == nullptr || !gtk_widget_get_mapped(shell)) return G_SOURCE_CONTINUE;
            // A menu without the column is closed after a while, so that the test fails, not hangs.
            if (++s->tries > 200) gtk_menu_shell_cancel(GTK_MENU_SHELL(shell));
            for (int i = 0; i < 2; ++i) {
                GtkWidget* box = gtk_bin_get_child(GTK_BIN(FindItem(shell, UINT(10 + i))));
                // An item that is not yet a box of two labels is tried again at the next tick. The
                // count of tries bounds this at about 200 ticks of 5 ms, one second.
                if (box == nullptr || !GTK_IS_BOX(box)) return G_SOURCE_CONTINUE;
                GList* labels = gtk_container_get_children(GTK_CONTAINER(box));
                if (g_list_length(labels) != 2) {
                    g_list_free(labels);
                    return G_SOURCE_CONTINUE;
                }
                GtkWidget* shortcut = GTK_WIDGET(labels->next->data);
                s->names[i] = gtk_label_get_text(GTK_LABEL(labels->data));
                s->shortcuts[i] = gtk_label_get_text(GTK_LABEL(shortcut));
                g_list_free(labels);
                // Where the shortcut's text ends, in the menu's coordinates.
                PangoRectangle logical;
                pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(shortcut)), nullptr, &logical);
                int layoutX = 0, layoutY = 0;
                gtk_label_get_layout_offsets(GTK_LABEL(shortcut), &layoutX, &layoutY);
                GtkAllocation own;
                gtk_widget_get_allocation(shortcut, &own);
                int x = 0, y = 0;
                gtk_widget_translate_coordinates(shortcut, shell, 0, 0, &x, &y);
                // The layout offset and the allocation share one origin, so their difference is
                // the text's inset within the label. With the label at x = 100, a layout offset of
                // 130, an allocation at 110 and a text 30 wide, the edge is 100 + 20 + 30 = 150.
                s->rightEdges[i] = x + (layoutX - own.x) + logical.width;
            }
            s->plain = gtk_menu_item_get_label(GTK_MENU_ITEM(FindItem(shell, 12)));
            s->done = true;
            // Closing the menu ends the loop, and TrackPopupMenu returns.
            gtk_menu_shell_cancel(GTK_MENU_SHELL(shell));
            return G_SOURCE_CONTINUE;
        },
        &seen);
    menu.TrackPopupMenu(TPM_RETURNCMD, 120, 90, &owner);
    g_source_remove(source);
    // Stays false when the menu was closed for taking too long, so the comparisons below do not
    // run on empty values.
    ASSERT_TRUE(seen.done);
    EXPECT_EQ(seen.names[0], "Film");
    EXPECT_EQ(seen.shortcuts[0], "Ctrl-F");
    EXPECT_EQ(seen.names[1], "A much longer name");
    EXPECT_EQ(seen.shortcuts[1], "F5");
    // "Ctrl-F" and "F5" differ in width, so equal right edges mean that the column is aligned at
    // the right.
    EXPECT_EQ(seen.rightEdges[0], seen.rightEdges[1]);
    EXPECT_EQ(seen.plain, "Plain");
    owner.DestroyWindow();
}

}  // namespace

/*
 * Checks where a popup menu is placed beside an anchor, how nested menus are built and tracked,
 * and how picture items are measured and drawn. Placement is a pure calculation and is tested from
 * a table. The builder creates its root menu with the first item and can start over after being
 * cleared. Tracking is tested through a hook that picks a command in place of the user, and
 * drawing goes to a small cairo image whose pixels are compared.
 */
#include "controls_test_util.h"

#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dc.h"

#include <gtest/gtest.h>

namespace {

TEST(PopupPlacement, BesideTheAnchorByTheRoomAroundIt) {
    const RECT work{0, 0, 1000, 800};
    // x and y name the menu corner that the flags select: with TPM_RIGHTALIGN x is the menu's
    // right edge, with TPM_BOTTOMALIGN y is its bottom edge. Anchors reaching past the work area
    // are held to it, so -20 becomes 0 and 1050 becomes 1000.
    const struct {
        const char* why;
        RECT anchor;
        bool beside;
        int x, y;
        UINT flags;
    } cases[] = {
        {"room below, left-aligned under it", {100, 100, 200, 130}, false, 100, 130, 0},
        {"anchor past the work area's left edge", {-20, 100, 80, 130}, false, 0, 130, 0},
        {"100 to the right and 500 to the left: right-aligned under it",
         {500, 100, 900, 130},
         false,
         900,
         130,
         TPM_RIGHTALIGN},
        {"reaching past the right edge", {600, 100, 1050, 130}, false, 1000, 130, TPM_RIGHTALIGN},
        {"at the bottom, right has room", {100, 770, 200, 800}, false, 200, 800, TPM_BOTTOMALIGN},
        {"at the bottom, right has less than 110 and less than the left",
         {850, 770, 900, 800},
         false,
         850,
         800,
         TPM_BOTTOMALIGN | TPM_RIGHTALIGN},
        {"at the bottom, right has 110", {840, 770, 890, 800}, false, 890, 800, TPM_BOTTOMALIGN},
        {"beside, room below", {100, 100, 200, 130}, true, 200, 100, 0},
        {"beside, room above, right narrow", {900, 700, 950, 730}, true, 900, 730, TPM_RIGHTALIGN},
    };
    for (const auto& c : cases) {
        PopupPlacement p = PlacePopupBeside(c.anchor, work, c.beside);
        EXPECT_EQ(p.x, c.x) << c.why;
        EXPECT_EQ(p.y, c.y) << c.why;
        // The table leaves out TPM_RETURNCMD because it is expected in each case. It makes
        // tracking return the chosen command, which the Track calls pass on.
        EXPECT_EQ(p.flags, c.flags | TPM_RETURNCMD) << c.why;
    }
}

TEST(PopupMenuBuilder, LevelsNestAndTheRootIsNeverPopped) {
    CPopupMenu menu;
    // Creating the object makes no menu yet; the first AppendItem does, so the root handle is
    // still null here.
    EXPECT_FALSE(menu.IsBuilt());
    menu.Clear();  // nothing made, nothing touched
    EXPECT_EQ(menu.GetRoot().GetSafeHmenu(), nullptr);

    menu.AppendItem(1, "Open");
    ASSERT_TRUE(menu.IsBuilt());
    menu.BeginSubMenu("More");
    menu.BeginSubMenu("Even more");
    menu.AppendItem(2, "Deep");
    menu.EndSubMenu();
    menu.EndSubMenu();
    menu.EndSubMenu();  // one too many
    // The surplus EndSubMenu must leave the root as the innermost level, or "Close" would have
    // nowhere to go.
    EXPECT_EQ(menu.GetInnermost(), &menu.GetRoot());
    menu.AppendItem(3, "Close", false, true);
    BitmapEx empty, image(30, 20);
    // An empty picture adds no item, which is why five top-level appends and one submenu come to
    // four entries, with one image kept.
    menu.AppendImageItem(4, &empty);
    menu.AppendImageItem(5, &image, true, true);
    EXPECT_EQ(menu.GetRoot().GetMenuItemCount(), 4u);  // Open, More, Close, the image
    EXPECT_EQ(menu.GetRoot().GetImageCount(), 1u);
    EXPECT_EQ(menu.GetRoot().GetMenuState(3, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), MF_GRAYED | MF_CHECKED);

    MEASUREITEMSTRUCT measure;
    measure.itemData = 0;
    menu.Clear();
    EXPECT_FALSE(menu.IsBuilt());
    // After Clear the next append makes a new root, so the count starts again at 1.
    menu.AppendItem(6, "Again");
    EXPECT_EQ(menu.GetRoot().GetMenuItemCount(), 1u);
}

class PopupMenuWindowTest : public ControlWindowTest {};

TEST_F(PopupMenuWindowTest, TrackCallsGiveTheChosenCommand) {
    CWnd anchor;
    ASSERT_TRUE(anchor.Create("tavix.Anchor", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &top, 5));
    CPopupMenu menu;
    menu.AppendItem(11, "Rotate");
    menu.AppendItem(12, "Flip");
    HMENU shown = nullptr;
    // Stands in for the modal menu loop, which would wait for a user. It receives the handle of
    // the menu to be shown and returns the command to report.
    AfxSetMenuTestHook([&](HMENU m) {
        shown = m;
        return 12u;
    });
    EXPECT_EQ(menu.TrackAtWindow(&anchor, &top), 12);
    EXPECT_EQ(shown, menu.GetRoot().GetSafeHmenu());
    // A null anchor is allowed and still gives the chosen command.
    EXPECT_EQ(menu.TrackAtWindow(nullptr, &top), 12);
    // 0 stands for a menu closed without a choice.
    AfxSetMenuTestHook([](HMENU) { return 0u; });
    EXPECT_EQ(menu.TrackAtCursor(&top), 0);
    // The hook is shared by later tests, so it has to be removed here.
    AfxSetMenuTestHook(nullptr);
}

TEST(BitmapMenuItems, ImageItemsMeasureByTheirImageAndDrawTheCheckOverIt) {
    BitmapEx image(30, 20);
    image.FillColor(0xFF0000FF);
    CBitmapMenu menu;
    MEASUREITEMSTRUCT measure;
    // The item data carries the address of the picture, and both measuring and drawing find the
    // picture through it.
    measure.itemData = reinterpret_cast<uintptr_t>(&image);
    menu.MeasureItem(&measure);
    EXPECT_EQ(measure.itemWidth, 30u);
    EXPECT_EQ(measure.itemHeight, 20u);

    // The 30 x 20 picture leaves 5 pixels free on every side of the 40 x 30 item, so the corner
    // shows the background or frame and the centre the picture or check. In the focus case both
    // stay 0, as in a new image.
    const struct {
        UINT action, state;
        uint32_t centre, corner;  // pixels of a 40 x 30 item: its middle and its top-left corner
    } cases[] = {
        {ODA_DRAWENTIRE, 0, 0xFF0000FF, 0xFFF0F0F0},            // image over the menu colour
        {ODA_DRAWENTIRE, ODS_CHECKED, 0xFF189628, 0xFFF0F0F0},  // the check's green at the centre
        {ODA_SELECT, ODS_SELECTED, 0xFF0000FF, 0xFF3399FF},     // highlight frame
        {ODA_FOCUS, ODS_SELECTED, 0x00000000, 0x00000000},      // draws nothing
    };
    for (const auto& c : cases) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30);
        cairo_t* cr = cairo_create(surface);
        {
            // The inner block ends the CDC before its cairo context is destroyed.
            CDC dc(cr);
            DRAWITEMSTRUCT item;
            item.CtlType = ODT_MENU;
            item.itemAction = c.action;
            item.itemState = c.state;
            item.hDC = dc.GetSafeHdc();
            item.rcItem = RECT{0, 0, 40, 30};
            item.itemData = reinterpret_cast<uintptr_t>(&image);
            menu.DrawItem(&item);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        auto pixel = [&](int x, int y) {
            return *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                      y * cairo_image_surface_get_stride(surface) + x * 4);
        };
        EXPECT_EQ(pixel(20, 15), c.centre) << c.state;
        EXPECT_EQ(pixel(0, 0), c.corner) << c.state;
        cairo_surface_destroy(surface);
    }
}

}  // namespace

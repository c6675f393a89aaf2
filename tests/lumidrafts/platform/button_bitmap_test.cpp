/*
 * Checks what real GTK button widgets show when the dialog code sets bitmaps and texts on them.
 * Each test builds a visible parent window, creates its controls as children, then compares the
 * GTK widget's own state with what was sent through the control's methods or messages. The parent
 * is destroyed last, after the last read of a child widget.
 */
#include "control_input.h"

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/gdi.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace control_input;

// The constant exists for its initialiser: setenv runs during static initialisation, before main,
// so the variable is in place before a test touches GTK.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// The colour of a pixbuf's pixel as 0xRRGGBB.
uint32_t PixbufPixel(GdkPixbuf* pixbuf, int x, int y) {
    // Rows can be padded, so the row offset uses the rowstride, not width times channels.
    const guchar* p =
        gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) + x * gdk_pixbuf_get_n_channels(pixbuf);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

TEST(ButtonBitmapTest, ACheckBoxShowsACopyOfItsBitmapUntilItIsTakenAway) {
    REQUIRE_DISPLAY();
    NotifyParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(60, 60, 300, 160)));
    CButton box;
    ASSERT_TRUE(box.Create("sample", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE, CRect(10, 10, 150, 60), &parent, 100));
    // Top row red, bottom row blue: a bottom-up bitmap must not come out upside down.
    for (bool bottomUp : {false, true}) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 4;
        // A negative height makes a top-down bitmap. Row(0) gets the red pixels in both passes, so
        // it has to mean the top row whatever the sign.
        info.bmiHeader.biHeight = bottomUp ? 2 : -2;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        for (int x = 0; x < 4; ++x) {
            reinterpret_cast<uint32_t*>(bitmap->Row(0))[x] = 0x00FF0000;
            reinterpret_cast<uint32_t*>(bitmap->Row(1))[x] = 0x000000FF;
        }
        // Cairo must be told about pixels written straight to memory, or it may draw from stale
        // content.
        cairo_surface_mark_dirty(bitmap->surface);
        box.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        EXPECT_EQ(reinterpret_cast<HBITMAP>(box.SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0)), bitmap);
        GtkWidget* image = gtk_button_get_image(GTK_BUTTON(box.GetWidget()));
        ASSERT_NE(image, nullptr);
        // The button keeps its own copy: the caller may delete the bitmap.
        DeleteObject(bitmap);
        GdkPixbuf* shown = gtk_image_get_pixbuf(GTK_IMAGE(image));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(PixbufPixel(shown, 0, 0), 0xFF0000u) << bottomUp;
        // The far corner (column 3 of 4, row 1 of 2) shows that the full width and the row order
        // survive.
        EXPECT_EQ(PixbufPixel(shown, 3, 1), 0x0000FFu) << bottomUp;
        // Taking the image away in each pass makes the second pass start clean and sets up the
        // null check after the loop.
        box.SetBitmap(nullptr);
    }
    EXPECT_EQ(gtk_button_get_image(GTK_BUTTON(box.GetWidget())), nullptr);
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
    parent.DestroyWindow();
}

// The dialogs write a plain "&" as "&&" and a mnemonic as "&x": neither prefix is shown.
TEST(ButtonBitmapTest, ButtonTextsShowTheirPrefixesAsDrawnText) {
    REQUIRE_DISPLAY();
    NotifyParent parent;
    ASSERT_TRUE(parent.CreateTop(CRect(60, 60, 300, 260)));
    const DWORD styles[] = {DWORD(BS_AUTOCHECKBOX), DWORD(BS_AUTORADIOBUTTON), DWORD(BS_PUSHBUTTON)};
    CButton buttons[3];
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The buttons stack 40 pixels apart: tops at 10, 50 and 90, each 30 high, which leaves the
        // group box free space from 130.
        ASSERT_TRUE(buttons[i].Create("Margin && Round", styles[i] | WS_VISIBLE,
                                      CRect(10, 10 + 40 * i, 200, 40 + 40 * i), &parent, UINT(100 + i)));
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(buttons[i].GetWidget())), "Margin & Round");
        buttons[i].SetWindowText("&Save");
        EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(buttons[i].GetWidget())), "Save");
        EXPECT_EQ(buttons[i].GetWindowText(), "&Save");  // the text itself keeps its prefix
    }
    CButton group;
    ASSERT_TRUE(group.Create("Size && Place", DWORD(BS_GROUPBOX) | WS_VISIBLE, CRect(10, 130, 200, 190), &parent, 110));
    EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(group.GetWidget())), "Size & Place");
    parent.DestroyWindow();
}

}  // namespace

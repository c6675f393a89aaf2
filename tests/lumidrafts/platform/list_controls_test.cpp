/*
 * Exercises combo boxes, list boxes and font enumeration, using a parent window that records the
 * messages it gets. Each fixture test makes its controls as children of that parent, drives them
 * by message, by method or through the GTK widget beneath, and compares their state with the
 * parent's record. Owner-drawn controls send measuring and drawing through the parent, where an
 * onMessage hook can watch, and the work ends in the control's own virtual methods. The hooks
 * refer to locals of the test, so they are removed before those locals go. The font test uses no
 * window and passes a collector through the callback's LPARAM.
 */
#include "fw_test_util.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/font_families.h"
#include "lumidrafts/platform/list_controls.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs while statics are initialised, before main, because GTK looks at the variable when it
// starts and a call from a test could come too late. The constant exists for this side effect.
const bool kNoAccessibilityBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// Items are colours (the item data); each is drawn as a flat swatch and measured by its index.
class SwatchCombo : public CComboBox {
public:
    // Because the colour travels as item data, a test can give each item its own and recognise it
    // in the rendered pixels.
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, static_cast<COLORREF>(item->itemData));
    }
    // The height tells which item was measured: 0, 1 and 2 give 10, 14 and 18. For the selection
    // field, asked for as item -1, the unsigned sum wraps round to 10 - 4 = 6.
    void MeasureItem(LPMEASUREITEMSTRUCT item) override { item->itemHeight = 10 + item->itemID * 4; }
};

// Controls are locals of the test bodies, so they are gone before TearDown destroys the parent
// they sit in.
class ListControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(parent.Create("tavix.Top", "top", WS_POPUP, CRect(40, 30, 340, 230), nullptr, 0));
    }
    void TearDown() override {
        // TearDown runs even after SetUp has failed, when there may be no window to destroy.
        if (parent.GetSafeHwnd() != nullptr) parent.DestroyWindow();
    }
    // Picks the WM_COMMAND messages whose high word is the notification and returns the control
    // ids of their low words in order of arrival, so one comparison checks the sender and the
    // count. The record is left as it is, so results add up until a test clears parent.got.
    std::vector<WORD> Notifications(UINT code) const {
        std::vector<WORD> ids;
        for (const Recorded& r : parent.got)
            if (r.message == WM_COMMAND && HIWORD(r.wParam) == code) ids.push_back(LOWORD(r.wParam));
        return ids;
    }
    RecordingWnd parent;
};

// The later steps rely on the sorted order Apple, apple, fig, pear: index 2 is fig and index 3 is
// pear until the first item is deleted.
TEST_F(ListControlTest, AComboKeepsItsItemsAndTellsItsParentOfTheUsersChoiceOnly) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 200, 34), &parent, 31));
    // Sorted without regard to case, ties broken by the bytes.
    for (const char* t : {"pear", "Apple", "apple", "fig"})
        EXPECT_GE(combo.SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t)), 0);
    std::vector<std::string> texts;
    for (int i = 0; i < combo.GetCount(); ++i) {
        std::string t;
        // GetLBText returns the length of the text it gives, which has to agree with the length
        // asked for separately.
        EXPECT_EQ(static_cast<int>(combo.GetLBTextLen(i)), combo.GetLBText(i, t));
        texts.push_back(t);
    }
    EXPECT_EQ((std::vector<std::string>{"Apple", "apple", "fig", "pear"}), texts);
    EXPECT_EQ(0, combo.SendMessage(CB_SETITEMDATA, 2, 77));
    EXPECT_EQ(77, combo.SendMessage(CB_GETITEMDATA, 2));
    EXPECT_EQ(CB_ERR, combo.SendMessage(CB_SETITEMDATA, 9, 1));
    // A start of -1 makes the search begin at the first item. It ignores case, so PEAR finds pear
    // at 3.
    EXPECT_EQ(3, combo.FindStringExact(-1, "PEAR"));
    std::string t;
    EXPECT_EQ(CB_ERR, combo.GetLBText(4, t));

    // Selecting by code tells nobody; the user's pick (the widget's own change) does.
    EXPECT_EQ(2, combo.SetCurSel(2));
    EXPECT_EQ("fig", combo.GetWindowText());
    EXPECT_TRUE(Notifications(CBN_SELCHANGE).empty());
    // Changing the GTK widget directly goes round SetCurSel, so the control learns of it as it
    // learns of a user's pick.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo.GetWidget()), 3);
    EXPECT_EQ(3, combo.GetCurSel());
    EXPECT_EQ("pear", combo.GetWindowText());
    EXPECT_EQ((std::vector<WORD>{31}), Notifications(CBN_SELCHANGE));

    // Deleting before the selection keeps the same item selected.
    EXPECT_EQ(3, combo.DeleteString(0));
    // With Apple gone, pear slides from 3 to 2 and the selected index has to follow it.
    EXPECT_EQ(2, combo.GetCurSel());
    combo.ResetContent();
    EXPECT_EQ(0, combo.GetCount());
    EXPECT_EQ(-1, combo.GetCurSel());
}

TEST_F(ListControlTest, AnOwnerDrawnComboIsMeasuredAndDrawnThroughItsParent) {
    SwatchCombo combo;
    ASSERT_TRUE(
        combo.Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, CRect(10, 10, 130, 34), &parent, 32));
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
    // Without CBS_SORT the items stay in the order added, so item i carries colours[i]. The hook
    // further down relies on this when it looks colours up by itemID.
    for (COLORREF c : colours) combo.SetItemData(combo.AddString("swatch"), c);
    // Index -1 addresses the selection field alone; the items rendered below still come out 10, 14
    // and 18 high.
    EXPECT_EQ(0, combo.SetItemHeight(-1, 24));
    EXPECT_EQ(24, combo.GetItemHeight(-1));

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The caller owns the returned picture and has to release it.
        GdkPixbuf* picture = combo.RenderItem(i, ODS_SELECTED);
        ASSERT_NE(nullptr, picture);
        EXPECT_EQ(120, gdk_pixbuf_get_width(picture));
        EXPECT_EQ(10 + i * 4, gdk_pixbuf_get_height(picture));
        // Samples row 5, inside even the shortest item of 10 rows, at column 60, the middle of the
        // 120 pixels. Rows are stepped by the rowstride, since a row may be padded, and each pixel
        // takes 4 bytes.
        const guchar* p = gdk_pixbuf_get_pixels(picture) + gdk_pixbuf_get_rowstride(picture) * 5 + 60 * 4;
        EXPECT_EQ(GetRValue(colours[i]), p[0]);
        EXPECT_EQ(GetGValue(colours[i]), p[1]);
        EXPECT_EQ(GetBValue(colours[i]), p[2]);
        g_object_unref(picture);
    }
    EXPECT_EQ(nullptr, combo.RenderItem(3, 0));
    // The parent saw the selection field measured once when the box was made, each item
    // measured once (variable heights are kept) and each drawn with the control's id, type,
    // index, data and state.
    size_t measures = 0;
    std::vector<UINT> drawnIds;
    // Installed after the first renderings, so drawnIds holds just the draws that follow. The
    // measurements came earlier and are counted from the parent's record instead.
    parent.onMessage = [&](UINT m, WPARAM, LPARAM l) {
        if (m == WM_DRAWITEM) {
            auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
            EXPECT_EQ(static_cast<UINT>(ODT_COMBOBOX), d->CtlType);
            EXPECT_EQ(32u, d->CtlID);
            EXPECT_EQ(colours[d->itemID], static_cast<COLORREF>(d->itemData));
            EXPECT_TRUE(d->itemState & ODS_SELECTED);
            drawnIds.push_back(d->itemID);
        }
    };
    for (const Recorded& r : parent.got) measures += r.message == WM_MEASUREITEM;
    EXPECT_EQ(1u + 3u, measures);
    // Rendering backwards shows that each call draws the one item asked for: the ids have to
    // arrive as 2, 1, 0.
    for (int i = 2; i >= 0; --i) g_object_unref(combo.RenderItem(i, ODS_SELECTED));
    EXPECT_EQ((std::vector<UINT>{2, 1, 0}), drawnIds);
    // The parent outlives drawnIds, and combo is destroyed after it, so a hook left in place could
    // write to a dead vector.
    parent.onMessage = nullptr;
}

// The font selected in the device context an owner gets with WM_DRAWITEM.
std::string FontOf(HDC hdc) {
    CDC* dc = CDC::FromHandle(hdc);
    // SelectObject returns the object it replaces, so putting in a stock font reveals the current
    // one. The next line selects that font again, leaving the context as the owner got it.
    HGDIOBJ font = dc->SelectObject(GetStockObject(SYSTEM_FONT));
    dc->SelectObject(font);
    LOGFONT lf;
    GetObject(font, sizeof lf, &lf);
    return std::string(lf.lfFaceName) + " " + std::to_string(std::abs(lf.lfHeight));
}

// An owner draws an item or a button with the control's font, as the controls beside it show
// their texts: the dialog font of the program's windows, or the font WM_SETFONT gave.
TEST_F(ListControlTest, OwnersDrawItemsAndButtonsInTheControlsFont) {
    parent.ShowWindow(SW_SHOW);
    SwatchCombo combo;
    ASSERT_TRUE(
        combo.Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, CRect(10, 10, 130, 34), &parent, 33));
    combo.AddString("Brightness");
    CButton button;
    ASSERT_TRUE(button.Create("Brightness", DWORD(BS_OWNERDRAW) | WS_VISIBLE, CRect(10, 50, 130, 74), &parent, 34));
    LOGFONT serif;
    // A negative height asks for a character height instead of a cell height. FontOf drops the
    // sign, so this font reads "DejaVu Serif 20".
    serif.lfHeight = -20;
    std::strncpy(serif.lfFaceName, "DejaVu Serif", sizeof serif.lfFaceName - 1);
    CFont given;
    ASSERT_TRUE(given.CreateFontIndirect(&serif));
    const std::string dialogFont = std::string(kDialogFontFace) + " " + std::to_string(AfxDialogFontPixels());
    // The null round has to come first: it checks the font the controls have without any
    // WM_SETFONT, and a font once sent would still be in use.
    for (CFont* font : {static_cast<CFont*>(nullptr), &given}) {
        const std::string want = font == nullptr ? dialogFont : "DejaVu Serif 20";
        SCOPED_TRACE(want);
        if (font != nullptr) {
            combo.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(*font)), FALSE);
            button.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(*font)), FALSE);
        }
        std::vector<std::string> drawnIn;
        parent.onMessage = [&](UINT m, WPARAM, LPARAM l) {
            if (m == WM_DRAWITEM) drawnIn.push_back(FontOf(reinterpret_cast<DRAWITEMSTRUCT*>(l)->hDC));
        };
        g_object_unref(combo.RenderItem(0, 0));
        // An off-screen surface of the button's size, 130 - 10 by 74 - 50, lets it paint without
        // waiting for the window to be drawn.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 24);
        cairo_t* cr = cairo_create(surface);
        button.PaintInto(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        parent.onMessage = nullptr;
        // One WM_DRAWITEM is expected from the combo and one from the button, both in the wanted
        // font.
        EXPECT_EQ((std::vector<std::string>{want, want}), drawnIn);
    }
    // Locals are destroyed in reverse order, so given goes before the button and the combo.
    // Sending a null font first keeps them from holding a deleted one.
    combo.SendMessage(WM_SETFONT, 0, FALSE);
    button.SendMessage(WM_SETFONT, 0, FALSE);
}

// The owner measures the selection field as item -1; a taller item than the theme's field keeps
// its picture whole in it.
class FieldCombo : public CComboBox {
public:
    // The two heights differ so that a field sized from an ordinary item, 15, cannot pass for one
    // sized by its own measurement, 23.
    void MeasureItem(LPMEASUREITEMSTRUCT item) override { item->itemHeight = item->itemID == UINT(-1) ? 23 : 15; }
};

TEST_F(ListControlTest, AnOwnerDrawnCombosSelectionFieldIsAsTallAsItsOwnerMeasuresIt) {
    const struct {
        DWORD style;
        bool measured;
        int field;  // the selection field's height
    } cases[] = {
        {CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, true, 23},
        {CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, true, 23},
        {CBS_DROPDOWNLIST, false, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        std::vector<UINT> fieldMeasures;
        // The hook has to be in place before Create, because the field is measured while the box
        // is being made.
        parent.onMessage = [&](UINT m, WPARAM, LPARAM l) {
            if (m == WM_MEASUREITEM && reinterpret_cast<MEASUREITEMSTRUCT*>(l)->itemID == UINT(-1))
                fieldMeasures.push_back(reinterpret_cast<MEASUREITEMSTRUCT*>(l)->CtlID);
        };
        FieldCombo combo;
        ASSERT_TRUE(combo.Create(c.style | WS_VISIBLE, CRect(10, 10, 200, 130), &parent, 35));
        parent.onMessage = nullptr;
        EXPECT_EQ(c.measured ? std::vector<UINT>{35} : std::vector<UINT>{}, fieldMeasures);
        EXPECT_EQ(c.field, combo.GetItemHeight(-1));
        // The box shows the field and its frame, not the dropped list's rectangle.
        if (c.measured) {
            int minimum = 0, natural = 0;
            // The rectangle given to Create is 120 high, yet the widget around the combo has to
            // ask for only 23 + 6 = 29.
            gtk_widget_get_preferred_height(gtk_widget_get_parent(combo.GetWidget()), &minimum, &natural);
            EXPECT_EQ(23 + 6, minimum);
        }
        // A height the program sets wins.
        EXPECT_EQ(0, combo.SetItemHeight(-1, 30));
        EXPECT_EQ(30, combo.GetItemHeight(-1));
    }
}

TEST_F(ListControlTest, AListBoxNotifiesOnlyWhenMadeTo) {
    for (DWORD style : {DWORD{0}, DWORD{LBS_NOTIFY}}) {
        SCOPED_TRACE(style);
        // Both rounds share one parent, so notifications of the first would otherwise count in the
        // second.
        parent.got.clear();
        CListBox list;
        ASSERT_TRUE(list.Create(style, CRect(10, 40, 200, 140), &parent, 33));
        for (const char* t : {"one", "two", "three"}) list.SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        EXPECT_EQ(3, list.SendMessage(LB_GETCOUNT));
        std::string text;
        list.GetText(2, text);
        EXPECT_EQ("three", text);
        list.SetCurSel(0);
        // The list's widget is a container around the tree view. Selecting row 1 in the view
        // itself imitates the user, and since row 0 was selected by code, it is a real change.
        GtkWidget* view = gtk_bin_get_child(GTK_BIN(list.GetWidget()));
        GtkTreePath* path = gtk_tree_path_new_from_indices(1, -1);
        gtk_tree_selection_select_path(gtk_tree_view_get_selection(GTK_TREE_VIEW(view)), path);
        gtk_tree_path_free(path);
        EXPECT_EQ(1, list.GetCurSel());
        // A count of exactly 1 with LBS_NOTIFY also shows that the earlier SetCurSel(0) told
        // nobody.
        EXPECT_EQ(style == LBS_NOTIFY ? 1u : 0u, Notifications(LBN_SELCHANGE).size());
    }
}

// Entries of names and types with the same index belong to one family. A stopAfter of 0 sets no
// limit.
struct Listed {
    std::vector<std::string> names;
    std::vector<DWORD> types;
    size_t stopAfter = 0;
};

// Returning 0 ends the enumeration. The size is checked after the name is added, so a stopAfter of
// 1 keeps one name, and the caller gets the last returned value back.
int CollectFamily(const LOGFONT* font, const TEXTMETRIC*, DWORD type, LPARAM data) {
    auto* listed = reinterpret_cast<Listed*>(data);
    listed->names.push_back(font->lfFaceName);
    listed->types.push_back(type);
    return listed->stopAfter != 0 && listed->names.size() >= listed->stopAfter ? 0 : 1;
}

TEST(FontFamilies, AreListedOnceEachByNameAndCanBeNarrowedOrStopped) {
    Listed all;
    EXPECT_EQ(1, EnumFontFamiliesEx(nullptr, nullptr, CollectFamily, reinterpret_cast<LPARAM>(&all), 0));
    ASSERT_FALSE(all.names.empty());
    EXPECT_TRUE(std::is_sorted(all.names.begin(), all.names.end()));
    // Comparing neighbours finds every duplicate only because the names were just shown to be
    // sorted.
    EXPECT_EQ(all.names.end(), std::adjacent_find(all.names.begin(), all.names.end()));
    std::vector<std::string> outline = AfxListOutlineFontFamilies();
    ASSERT_FALSE(outline.empty()) << "the test machine has no scalable font";
    for (size_t i = 0; i < all.names.size(); ++i)
        EXPECT_EQ(std::binary_search(outline.begin(), outline.end(), all.names[i]), all.types[i] == TRUETYPE_FONTTYPE)
            << all.names[i];

    LOGFONT filter;
    // A face name in the filter narrows the enumeration to that family, so the callback should be
    // reached once.
    std::snprintf(filter.lfFaceName, sizeof filter.lfFaceName, "%s", all.names.back().c_str());
    Listed one;
    EnumFontFamiliesEx(nullptr, &filter, CollectFamily, reinterpret_cast<LPARAM>(&one), 0);
    EXPECT_EQ((std::vector<std::string>{all.names.back()}), one.names);

    Listed stopped;
    stopped.stopAfter = 1;
    EXPECT_EQ(0, EnumFontFamiliesEx(nullptr, nullptr, CollectFamily, reinterpret_cast<LPARAM>(&stopped), 0));
    EXPECT_EQ(1u, stopped.names.size());
}

}  // namespace

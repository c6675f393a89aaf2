/*
 * Tests a family of custom controls: colour and bitmap buttons, path and transparent labels, a
 * bevel line, a font list and an HTML tool tip. Controls are driven by messages sent straight to
 * them, and a recording parent logs the notifications that come back. Looks are checked by
 * painting a control into a memory surface and reading single pixels. The tool tip runs on a clock
 * the test moves by hand, and its conversion of HTML to markup is tested without any window.
 */
#include "lumidrafts/platform/font_families.h"
#include "lumidrafts/platform/html_tooltip.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/published_statics.h"
#include "lumidrafts/platform/sys_metrics.h"

#include "fw_test_util.h"

#include <gtk/gtk.h>
#include <pango/pango.h>

#include <algorithm>
#include <vector>

namespace {

// A parent that records the colour button's messages and reads the check state of the button
// whose click it hears.
class Parent : public CWnd {
public:
    // One message of the colour button: the tests expect the colour in wParam and the button's
    // control id in lParam.
    struct Heard {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Heard> heard;
    std::vector<int> checksOnClick;
    // The button whose state is read at the moment a click is reported; while it is null, clicks
    // are not recorded.
    CButton* watched = nullptr;
    std::function<void(NM_PPTOOLTIP_DISPLAY*)> onTip;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Relies on the CPN_ codes being consecutive, with CPN_SELCHANGE the lowest and
        // CPN_SELENDCANCEL the highest. Recorded messages still go on to the base class.
        if (message >= CPN_SELCHANGE && message <= CPN_SELENDCANCEL) heard.push_back({message, wParam, lParam});
        return CWnd::OnMessage(message, wParam, lParam);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        if (HIWORD(wParam) == BN_CLICKED && watched != nullptr) checksOnClick.push_back(watched->GetCheck());
        return TRUE;
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
        auto* display = reinterpret_cast<NM_PPTOOLTIP_DISPLAY*>(lParam);
        // Other notifications carry other structures, so only the header is read until the code is
        // known.
        if (display->hdr.code == UDM_TOOLTIP_DISPLAY && onTip) onTip(display);
        return TRUE;
    }
};

class PublishedControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(parent.Create("tavix.Parent", "", WS_POPUP, CRect(0, 0, 320, 200), nullptr, 0));
    }
    void TearDown() override {
        parent.DestroyWindow();
        // A test's clock refers to its own local variables, so the default is put back before the
        // next test.
        AfxSetUiClock(nullptr);
    }

    // The window's picture on a surface first filled with a colour.
    static cairo_surface_t* Paint(CWnd& w, int width, int height, COLORREF under = RGB(1, 2, 3)) {
        // The caller owns the returned surface and must destroy it. The colour laid underneath
        // shows up wherever the control paints nothing.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, GetRValue(under) / 255.0, GetGValue(under) / 255.0, GetBValue(under) / 255.0);
        cairo_paint(cr);
        w.PaintInto(cr);
        cairo_destroy(cr);
        // Pending drawing has to reach the memory before Pixel reads it directly.
        cairo_surface_flush(surface);
        return surface;
    }
    static COLORREF Pixel(cairo_surface_t* s, int x, int y) {
        // Each pixel takes four bytes, stored blue, green, red on a little-endian machine, hence
        // the reversed indices below. Rows are a stride apart, which need not equal the width
        // times four.
        const unsigned char* p = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + x * 4;
        return RGB(p[2], p[1], p[0]);
    }
    static void Click(CWnd& w) {
        // Both messages are sent, not posted, so the click has been fully handled when this
        // returns.
        w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        w.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }

    Parent parent;
};

TEST_F(PublishedControlTest, ColourButtonReportsEachEndOfItsPopup) {
    CColourButton button;
    ASSERT_TRUE(button.Create("", WS_VISIBLE, CRect(10, 10, 70, 34), &parent, 1170));
    button.SetColour(RGB(1, 2, 3));
    Click(button);
    CColourPopup* popup = button.GetPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(parent.heard.size(), 1u);
    EXPECT_EQ(parent.heard[0].message, UINT{CPN_DROPDOWN});

    const int red = 16;
    // Guards the index: if the table's order changed, the test would stop here instead of choosing
    // another colour.
    ASSERT_STREQ(AfxColourPopupColours()[red].name, "Red");
    // The cell under a point of the popup is the one chosen.
    CPoint centre(CColourPopup::kCell / 2 + 4 + (red % 8) * CColourPopup::kCell, 0);
    // The column follows from the index (16 % 8 is 0, so the first one), while the height of
    // whatever lies above the cells is not assumed. The loop goes down pixel by pixel and leaves
    // centre.y at the first row that hits the cell.
    for (int y = 0; y < 200 && popup->HitTest(CPoint(centre.x, y)) != red; ++y) centre.y = y + 1;
    ASSERT_EQ(popup->HitTest(centre), red);
    // The release makes the choice and closes the popup, so the popup pointer must not be used
    // from here on.
    popup->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
    EXPECT_EQ(button.GetPopup(), nullptr);
    EXPECT_EQ(button.GetColour(), RGB(255, 0, 0));
    struct Expected {
        UINT message;
        COLORREF colour;
    };
    // Compares the whole log, order and count included, then empties it so that the next step
    // starts afresh. A failed ASSERT inside leaves only this lambda, not the test.
    auto expect = [&](std::initializer_list<Expected> list) {
        ASSERT_EQ(parent.heard.size(), list.size());
        size_t i = 0;
        for (const Expected& e : list) {
            EXPECT_EQ(parent.heard[i].message, e.message) << i;
            EXPECT_EQ(parent.heard[i].wParam, e.colour) << i;
            EXPECT_EQ(parent.heard[i].lParam, 1170) << i;
            ++i;
        }
        parent.heard.clear();
    };
    // The drop-down message still carries the old colour; from the close-up on, the messages carry
    // the new one.
    expect({{CPN_DROPDOWN, RGB(1, 2, 3)},
            {CPN_CLOSEUP, RGB(255, 0, 0)},
            {CPN_SELENDOK, RGB(255, 0, 0)},
            {CPN_SELCHANGE, RGB(255, 0, 0)}});

    // The same colour again: no change message. A cancel keeps the colour.
    button.OpenPopup();
    button.GetPopup()->Choose(red);
    expect({{CPN_DROPDOWN, RGB(255, 0, 0)}, {CPN_CLOSEUP, RGB(255, 0, 0)}, {CPN_SELENDOK, RGB(255, 0, 0)}});
    button.OpenPopup();
    button.GetPopup()->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    expect({{CPN_DROPDOWN, RGB(255, 0, 0)}, {CPN_CLOSEUP, RGB(255, 0, 0)}, {CPN_SELENDCANCEL, RGB(255, 0, 0)}});
    button.SetDefaultColour(RGB(9, 9, 9));
    button.OpenPopup();
    button.GetPopup()->Choose(CColourPopup::kAutomatic);
    EXPECT_EQ(button.GetColour(), RGB(9, 9, 9));
    // This round checks only the colour, so its messages are dropped before the next comparison.
    parent.heard.clear();

    // A popup closed by the window manager ends as a cancel; a button that goes takes its
    // popup along.
    button.OpenPopup();
    button.GetPopup()->SendMessage(WM_CLOSE);
    EXPECT_EQ(button.GetPopup(), nullptr);
    expect({{CPN_DROPDOWN, RGB(9, 9, 9)}, {CPN_CLOSEUP, RGB(9, 9, 9)}, {CPN_SELENDCANCEL, RGB(9, 9, 9)}});
    button.OpenPopup();
    button.DestroyWindow();
}

TEST_F(PublishedControlTest, ColourButtonTakesTheColourOfMoreColours) {
    class Asking : public CColourButton {
    protected:
        // Stands in for the dialog of further colours. It overwrites the colour even when it
        // returns false, so the second round also shows that the button ignores the value after a
        // refusal.
        bool ChooseOtherColour(COLORREF& colour) override {
            colour = answer;
            return answer != CLR_NONE;
        }

    public:
        COLORREF answer = RGB(12, 34, 56);
    } button;
    ASSERT_TRUE(button.Create("", 0, CRect(10, 10, 70, 34), &parent, 7));
    button.OpenPopup();
    button.GetPopup()->Choose(CColourPopup::kMoreColours);
    EXPECT_EQ(button.GetColour(), RGB(12, 34, 56));
    button.answer = CLR_NONE;
    button.OpenPopup();
    button.GetPopup()->Choose(CColourPopup::kMoreColours);
    EXPECT_EQ(button.GetColour(), RGB(12, 34, 56));
    EXPECT_EQ(parent.heard.back().message, UINT{CPN_SELENDCANCEL});
}

TEST_F(PublishedControlTest, CheckableButtonsTurnOverBeforeTheParentHearsOfTheClick) {
    FooButton toggle, push;
    ASSERT_TRUE(toggle.Create("", WS_VISIBLE, CRect(0, 0, 30, 30), &parent, 1109));
    ASSERT_TRUE(push.Create("", WS_VISIBLE, CRect(40, 0, 70, 30), &parent, 1006));
    toggle.SetType(FooButton::kCheckableType);
    push.SetType(2);
    parent.watched = &toggle;
    Click(toggle);
    Click(toggle);
    // The states were read inside the parent's OnCommand, so they prove that the button had
    // already turned over when the click was reported. Two clicks give checked, then unchecked.
    EXPECT_EQ(parent.checksOnClick, (std::vector<int>{BST_CHECKED, BST_UNCHECKED}));
    parent.watched = &push;
    Click(push);
    // A button of this type takes the click but stays unchecked.
    EXPECT_EQ(parent.checksOnClick.back(), BST_UNCHECKED);
    toggle.SetCheck(TRUE);
    EXPECT_EQ(toggle.GetCheck(), BST_CHECKED);

    // CButtonST checks only when made as a check box.
    CButtonST plain, box;
    ASSERT_TRUE(plain.Create("", BS_PUSHBUTTON, CRect(0, 40, 30, 70), &parent, 1096));
    ASSERT_TRUE(box.Create("", BS_AUTOCHECKBOX, CRect(40, 40, 70, 70), &parent, 1097));
    plain.SetCheck(TRUE);
    box.SetCheck(TRUE);
    EXPECT_EQ(plain.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
    EXPECT_TRUE(box.IsOwnerDraw());

    // The tool tip goes on the widget only when active.
    push.SetToolTipText("Rotate left", TRUE);
    // GTK returns a copy of the text, which the caller frees. Once the tip is inactive the result
    // is null, so there is nothing to free below.
    gchar* tip = gtk_widget_get_tooltip_text(push.GetWidget());
    EXPECT_STREQ(tip, "Rotate left");
    g_free(tip);
    push.SetToolTipText("Rotate left", FALSE);
    EXPECT_EQ(gtk_widget_get_tooltip_text(push.GetWidget()), nullptr);
}

// A 4 x 4 bitmap: magenta (the key) in its left half, blue in its right half.
HBITMAP KeyedBitmap() {
    uint32_t pixels[16];
    // The column is i % 4, so columns 0 and 1 get the key colour. These values read 0xRRGGBB, the
    // reverse of a COLORREF, in which the same blue is 0xFF0000.
    for (int i = 0; i < 16; ++i) pixels[i] = (i % 4) < 2 ? 0xFF00FF : 0x0000FF;
    return CreateBitmap(4, 4, 1, 32, pixels);
}

// Knows a single id, so that the test can also see SetBitmap fail for another one, 999.
HBITMAP LoadTestBitmap(UINT id) { return id == 184 ? KeyedBitmap() : nullptr; }

TEST_F(PublishedControlTest, BitmapButtonsLeaveOutTheirKeyColour) {
    AfxSetBitmapResourceLoader(LoadTestBitmap);
    FooButton button;
    ASSERT_TRUE(button.Create("", 0, CRect(0, 0, 20, 20), &parent, 1464));
    button.SetType(2);
    button.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
    EXPECT_FALSE(button.SetBitmap(999, RGB(255, 0, 255)));
    ASSERT_TRUE(button.SetBitmap(184, RGB(255, 0, 255)));
    // The loader is gone before anything is painted, so the button must already hold its picture.
    AfxSetBitmapResourceLoader(nullptr);
    cairo_surface_t* s = Paint(button, 20, 20);
    // The bitmap sits centred at 8, 8: its key half shows the face, its other half is blue.
    EXPECT_EQ(Pixel(s, 8, 9), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(s, 9, 9), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(s, 10, 9), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(s, 11, 9), RGB(0, 0, 255));
    cairo_surface_destroy(s);

    // Disabled, the picture is greyed, so the user sees the button cannot be used.
    button.EnableWindow(FALSE);
    s = Paint(button, 20, 20);
    // Column 10 was pure blue before. Greyed, its three channels must be equal, and above 127 so
    // that the picture looks faded rather than dark.
    const COLORREF greyed = Pixel(s, 10, 9);
    EXPECT_EQ(GetRValue(greyed), GetBValue(greyed));
    EXPECT_EQ(GetGValue(greyed), GetBValue(greyed));
    EXPECT_GT(GetRValue(greyed), 127);
    EXPECT_EQ(Pixel(s, 8, 9), GetSysColor(COLOR_BTNFACE));
    cairo_surface_destroy(s);
    button.EnableWindow(TRUE);

    // A link button draws its caption in the link colour.
    FooButton link;
    ASSERT_TRUE(link.Create("More", 0, CRect(0, 0, 80, 24), &parent, 5));
    link.SetType(FooButton::kLinkType);
    link.SetTextStyle(FooButton::TEXT_ONLY);
    s = Paint(link, 80, 24);
    // Smoothed glyph edges mix with the background, so only pixels of the exact link colour count,
    // and a low threshold is enough whatever the font.
    int linkPixels = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x) linkPixels += Pixel(s, x, y) == FooButton::kLinkColour;
    EXPECT_GT(linkPixels, 10);
    cairo_surface_destroy(s);
}

TEST_F(PublishedControlTest, PathLabelKeepsTheFileNameAndTransparentLabelKeepsWhatIsUnder) {
    CStaticFilespec label;
    ASSERT_TRUE(label.Create("", 0, CRect(0, 0, 120, 20), &parent));
    CClientDC dc(&label);
    const std::string path = "/home/someone/Pictures/holidays/2023/beach-at-dawn.jpg";
    // Measured with the label's own font: the file name with its dots fits, plus 30 pixels for the
    // first characters of the path. The test therefore does not depend on the font installed.
    int width = dc.GetTextExtent(".../beach-at-dawn.jpg").cx + 30;
    std::string shown = CStaticFilespec::FitToWidth(&dc, path, width, true);
    EXPECT_LE(dc.GetTextExtent(shown).cx, width);
    EXPECT_EQ(shown.substr(0, 3), "/ho");
    EXPECT_NE(shown.find(".../beach-at-dawn.jpg"), std::string::npos) << shown;
    // With the last argument false, the end of the text is cut instead, and the file name with it.
    std::string cut = CStaticFilespec::FitToWidth(&dc, path, width, false);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_EQ(CStaticFilespec::FitToWidth(&dc, "short", 500, true), "short");
    // Cuts fall between characters, never inside one.
    std::string wide = CStaticFilespec::FitToWidth(&dc, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 20, false);
    // The text is six two-byte characters, so a cut at an odd byte would leave half a character
    // and fail here.
    EXPECT_TRUE(g_utf8_validate(wide.c_str(), static_cast<gssize>(wide.size()), nullptr)) << wide;

    CTransparentStatic text;
    ASSERT_TRUE(text.Create("Hi", 0, CRect(0, 0, 60, 20), &parent));
    text.SetTextColour(RGB(0, 0, 0));
    cairo_surface_t* s = Paint(text, 60, 20, RGB(200, 10, 10));
    int under = 0, dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            COLORREF c = Pixel(s, x, y);
            under += c == RGB(200, 10, 10);
            dark += GetRValue(c) < 100;
        }
    // Text covers little of the label: more than 900 of the 1200 pixels must keep the colour
    // underneath. Black glyphs show as a red value under 100, against 200 for the background.
    EXPECT_GT(under, 60 * 20 * 3 / 4);
    EXPECT_GT(dark, 5);
    cairo_surface_destroy(s);
}

TEST_F(PublishedControlTest, BevelLinePaintsItsTwoEdges) {
    cdxCRotBevelLine line;
    ASSERT_TRUE(line.Create("", 0, CRect(0, 0, 40, 4), &parent));
    cairo_surface_t* s = Paint(line, 40, 4);
    EXPECT_EQ(Pixel(s, 20, 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(s, 20, 2), GetSysColor(COLOR_BTNHIGHLIGHT));
    cairo_surface_destroy(s);
    line.SetBevel(true);
    // Nothing but the size changes here, and a line taller than it is wide is expected to run
    // vertically. SetBevel(true) has swapped the two colours.
    line.MoveWindow(0, 0, 4, 40);
    s = Paint(line, 4, 40);
    EXPECT_EQ(Pixel(s, 1, 20), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(s, 2, 20), GetSysColor(COLOR_BTNSHADOW));
    cairo_surface_destroy(s);
}

TEST_F(PublishedControlTest, FontComboListsOutlineFacesSortedAndSelectsTheFirst) {
    CFontPreviewCombo combo;
    ASSERT_TRUE(combo.Create(0, CRect(0, 0, 200, 24), &parent, 1092));
    combo.SetFontHeight(19);
    combo.Init();
    ASSERT_GT(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetCurSel(), 0);
    std::vector<std::string> names;
    for (int i = 0; i < combo.GetCount(); ++i) {
        std::string name;
        combo.GetLBText(i, name);
        // Windows puts an @ before the names of faces meant for vertical writing; such entries do
        // not belong in the list.
        EXPECT_NE(name[0], '@');
        names.push_back(name);
    }
    // The combo must neither drop nor repeat a family of the shared list.
    EXPECT_EQ(names.size(), AfxListOutlineFontFamilies().size());
    MEASUREITEMSTRUCT measure;
    combo.MeasureItem(&measure);
    // The font height of 19 plus 4 pixels of room.
    EXPECT_EQ(measure.itemHeight, 23u);
}

TEST(HtmlToolTipMarkup, HtmlIshTextBecomesPangoMarkup) {
    struct Case {
        const char* html;
        const char* markup;
    };
    // Tags left open are closed at the end, innermost first, and closing an outer tag closes those
    // inside it: the </b> after <b><i>x ends the i as well. A stray closing tag and the table tags
    // vanish while their text stays. A font tag whose colour is unknown is shown as escaped text,
    // since Pango would reject the whole string over it.
    const Case cases[] = {
        {"<b>Name</b><br>size", "<b>Name</b>\nsize"},
        {"<B>open <i>both", "<b>open <i>both</i></b>"},
        {"<b><i>x</b> y", "<b><i>x</i></b> y"},
        {"</i>stray", "stray"},
        {"<font color=\"#ff0000\" face='Sans'>red</font>",
         "<span foreground=\"#ff0000\" font_family=\"Sans\">red</span>"},
        {"a < b & c > d &amp; &lt;x&gt;", "a &lt; b &amp; c &gt; d &amp; &lt;x&gt;"},
        {"<table><tr><td>cell</td></tr></table>", "cell"},
        {"<font color=nosuchcolour>t</font>", "&lt;font color=nosuchcolour&gt;t&lt;/font&gt;"},
        {"one&nbsp;two", "one\xC2\xA0two"},
    };
    for (const Case& c : cases) {
        std::string markup = CPPToolTip::HtmlToMarkup(c.html);
        EXPECT_EQ(markup, c.markup) << c.html;
        // Pango itself is the judge of whether the result is well formed; no output is wanted, so
        // the result pointers are null.
        EXPECT_TRUE(pango_parse_markup(markup.c_str(), -1, 0, nullptr, nullptr, nullptr, nullptr)) << c.html;
    }
    // Nesting is bounded.
    std::string deep;
    // None of these thousand tags is closed, so the converter has to balance whatever it lets
    // through.
    for (int i = 0; i < 1000; ++i) deep += "<b>";
    EXPECT_TRUE(
        pango_parse_markup(CPPToolTip::HtmlToMarkup(deep + "x").c_str(), -1, 0, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(PublishedControlTest, ToolTipAsksItsOwnerAfterTheDelayAndHidesOnAClick) {
    int64_t now = 1000;
    AfxSetUiClock([&] { return now; });
    RecordingWnd list;
    ASSERT_TRUE(list.CreateChild(&parent, CRect(10, 10, 210, 110)));
    CPPToolTip tip;
    ASSERT_TRUE(tip.Create(&parent));
    tip.AddTool(&list, "ignored");
    tip.SetDelayTime(TTDT_INITIAL, 300);
    int asked = 0;
    parent.onTip = [&](NM_PPTOOLTIP_DISPLAY* d) {
        ++asked;
        EXPECT_EQ(d->ti->hWnd, list.GetSafeHwnd());
        // Replaces the text given to AddTool: the owner's answer at the moment of display is what
        // must be shown.
        d->ti->sTooltip = "<b>sunset.jpg</b><br>640 x 480";
        // Moves the tip as well; its left edge is compared with this value below.
        d->pt->x = 100;
    };
    // The pointer's move over the tool starts the delay, counted on the test's clock.
    MSG move{list.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 30)};
    tip.RelayEvent(&move);
    // One millisecond short of the 300 ms delay, so the owner must not have been asked yet; the
    // next step reaches it exactly.
    now += 299;
    AfxPumpPending();
    EXPECT_EQ(asked, 0);
    now += 1;
    ASSERT_TRUE(PumpUntil([&] { return tip.IsTipShown(); }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(tip.GetShownMarkup(), "<b>sunset.jpg</b>\n640 x 480");
    CRect r;
    tip.GetWindowRect(&r);
    EXPECT_EQ(r.left, 100);
    MSG press{list.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30)};
    tip.RelayEvent(&press);
    EXPECT_FALSE(tip.IsTipShown());
    // Messages of other windows are not the tip's business.
    MSG other{parent.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1)};
    tip.RelayEvent(&other);
    // Well past the delay, so a tip started by the parent's message would have asked a second
    // time.
    now += 1000;
    AfxPumpPending();
    EXPECT_EQ(asked, 1);
    tip.DestroyWindow();
}

}  // namespace

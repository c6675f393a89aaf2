// A small window with each control of the window framework and the photo editor's own
// controls. With --screenshot PATH it saves its own picture (taken in-process) as a PNG once
// painted, and ends. --page lists shows the page of list views and the tree instead; with
// --script that page answers commands on standard input (lists_page.h). --page about shows the
// about box over a progress dialog (about_page.h).
#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/controls/bitmap_ex_combo.h"
#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/controls/bkg_images_popup.h"
#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/curve_ctrl.h"
#include "lumidrafts/controls/double_buffer.h"
#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/controls/flat_tab_ctrl.h"
#include "lumidrafts/controls/gradient_ctrl.h"
#include "lumidrafts/controls/hmenu_ctrl.h"
#include "lumidrafts/controls/omenu_ctrl.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/controls/rotate_tracker.h"
#include "lumidrafts/controls/scroll_banner.h"
#include "lumidrafts/controls/splitters.h"
#include "lumidrafts/demo/about_page.h"
#include "lumidrafts/demo/lists_page.h"
#include "lumidrafts/demo/standard_controls_page.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/file_dialog.h"
#include "lumidrafts/platform/html_tooltip.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/menu.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/published_statics.h"
#include "lumidrafts/platform/rich_edit.h"
#include "lumidrafts/platform/sys_metrics.h"
#include "lumidrafts/platform/ui_thread.h"
#include "lumidrafts/platform/win_app.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Its look depends on the pressed state alone, and the text is fixed here: the caption given to
// Create is not drawn.
class SwatchButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        CDC* dc = CDC::FromHandle(item->hDC);
        CRect r(item->rcItem);
        bool pressed = (item->itemState & ODS_SELECTED) != 0;
        dc->FillSolidRect(&r, pressed ? RGB(180, 40, 40) : RGB(40, 110, 190));
        // The light and dark edges change places when pressed, so the button looks pushed in.
        dc->Draw3dRect(&r, pressed ? RGB(64, 64, 64) : RGB(255, 255, 255),
                       pressed ? RGB(255, 255, 255) : RGB(64, 64, 64));
        dc->SetTextColor(RGB(255, 255, 255));
        dc->SetBkMode(TRANSPARENT);
        dc->DrawText("Owner drawn", &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
};

// Colour swatches with their names, drawn by the combo itself.
class SwatchCombo : public CComboBox {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override {
        CDC* dc = CDC::FromHandle(item->hDC);
        CRect r(item->rcItem);
        dc->FillSolidRect(&r, GetSysColor(COLOR_WINDOW));
        // In a row 22 pixels high the swatch is 28 by 18, and the label starts 6 pixels to its
        // right.
        CRect swatch(r.left + 2, r.top + 2, r.left + 30, r.bottom - 2);
        // The colour travels as the item's data, set in DemoWindow::Make. An item added without
        // data would not show a colour of its own.
        dc->FillSolidRect(&swatch, static_cast<COLORREF>(item->itemData));
        std::string text;
        GetLBText(static_cast<int>(item->itemID), text);
        CRect label(r.left + 36, r.top, r.right, r.bottom);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
        dc->DrawText(text, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    void MeasureItem(LPMEASUREITEMSTRUCT item) override { item->itemHeight = 22; }
};

// A 16 x 16 diamond on the magenta key colour.
HBITMAP DiamondBitmap(uint32_t colour) {
    // Pixels are written as 0xRRGGBB while a COLORREF keeps red in the low byte. Magenta reads the
    // same both ways, so the callers' RGB(255, 0, 255) matches it. The sum of distances below 7
    // makes the middle row run from x = 2 to x = 14.
    uint32_t pixels[16 * 16];
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels[y * 16 + x] = std::abs(x - 8) + std::abs(y - 8) < 7 ? colour : 0xFF00FF;
    return CreateBitmap(16, 16, 1, 32, pixels);
}

// A click changes only the counter and asks for a repaint; the number reaches the screen through
// OnPaint.
class Canvas : public CWnd {
public:
    int clicks = 0;
    // Not owned. DemoWindow sets it once the tooltip has been created; until then messages pass by
    // untouched.
    CPPToolTip* tip = nullptr;
    BOOL PreTranslateMessage(MSG* msg) override {
        if (tip != nullptr) tip->RelayEvent(msg);
        // FALSE lets the message go on to its normal handling after the tooltip has seen it.
        return FALSE;
    }

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(255, 255, 255));
        CPen pen(PS_SOLID, 2, RGB(200, 60, 0));
        CBrush brush(RGB(255, 220, 120));
        // The former pen and brush are put back below, because the local ones are destroyed before
        // the device context is.
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        dc.Ellipse(10, 10, 110, 80);
        dc.Rectangle(130, 20, 220, 70);
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 90, "Painted through CPaintDC; clicks: " + std::to_string(clicks));
    }
    void OnLButtonDown(UINT, CPoint) override {
        ++clicks;
        Invalidate();
    }
};

// A rounded tile of one colour with a lighter band, standing for the pictures of the menus.
BitmapEx Tile(int w, int h, Gdiplus::ARGB colour) {
    BitmapEx b(w, h);
    Gdiplus::Graphics g(b.GetGdiplusBitmap());
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush fill{Gdiplus::Color(colour)};
    g.FillEllipse(&fill, 1, 1, w - 2, h - 2);
    // Alpha 0x60 is 96 of 255, so the white band covers a little over a third of the tile's
    // colour. On a 38-pixel tile it sits at (9, 6) and is 19 by 12.
    Gdiplus::SolidBrush band{Gdiplus::Color(0x60FFFFFF)};
    g.FillEllipse(&band, w / 4, h / 6, w / 2, h / 3);
    return b;
}

// A photo-like picture: a sky, a sun and a hill.
BitmapEx Landscape(int w, int h) {
    BitmapEx b(w, h);
    Gdiplus::Graphics g(b.GetGdiplusBitmap());
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::LinearGradientBrush sky(Gdiplus::Point(0, 0), Gdiplus::Point(0, h), Gdiplus::Color(0xFF4A90D9),
                                     Gdiplus::Color(0xFFCFE8FF));
    g.FillRectangle(&sky, 0, 0, w, h);
    Gdiplus::SolidBrush sun{Gdiplus::Color(0xFFFFC107)}, hill{Gdiplus::Color(0xFF388E3C)};
    // At 640 by 400 the sun is a 100-pixel circle at (426, 50). The hill starts at x = -160, y =
    // 240 and is 960 by 400, so just its top falls inside the picture.
    g.FillEllipse(&sun, w * 2 / 3, h / 8, h / 4, h / 4);
    g.FillEllipse(&hill, -w / 4, h * 3 / 5, w * 3 / 2, h);
    return b;
}

// A drawing surface that shows a selected shape with the object tracker around it.
class TrackerCanvas : public CDrawCtrl {
protected:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        DoubleBuffer buffer;
        // Without a buffer nothing is drawn in this pass.
        if (!buffer.Create(dc, r.Width(), r.Height())) return;
        buffer.GetDC().FillSolidRect(&r, RGB(236, 239, 241));
        {
            // The inner block ends the Graphics before Flush copies the buffer to the window.
            Gdiplus::Graphics g(buffer.GetCairo());
            g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
            Gdiplus::SolidBrush shape{Gdiplus::Color(0xFFE57373)}, turned{Gdiplus::Color(0xFF64B5F6)};
            // The same four numbers go to the tracker below; they have to agree for the frame to
            // fit the shape.
            g.FillRectangle(&shape, 40, 70, 110, 70);
            CRotateTracker(40, 70, 110, 70,
                           CRotateTracker::kHandles | CRotateTracker::kRotate | CRotateTracker::kDelete |
                               CRotateTracker::kAdd | CRotateTracker::kArrows,
                           0)
                .Draw(&g);
            CRotateTracker star(250, 60, 100, 100, CRotateTracker::kHandles | CRotateTracker::kRotate, 20);
            star.m_shape = CRotateTracker::kStar;
            // The circle's centre, (300, 110), is also the centre of the 100 by 100 frame at (250,
            // 60).
            g.FillEllipse(&turned, 275, 85, 50, 50);
            star.Draw(&g);
        }
        buffer.Flush(dc, 0, 0);
    }
};

// Streams RTF in as the editor's dialogs do, block by block from the front of the text.
void SetRichText(CRichEditCtrl& rich, std::string rtf) {
    // The text is taken by value because the callback eats it from the front; the caller's string
    // stays whole.
    EDITSTREAM stream;
    // Points at the local copy, which works because StreamIn makes all its callback calls before
    // it returns.
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&rtf);
    stream.pfnCallback = [](DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) -> DWORD {
        auto* rest = reinterpret_cast<std::string*>(cookie);
        // Hands out at most what is left. With 10000 bytes and blocks of 4096 the calls give 4096,
        // 4096, 1808 and then 0, and the 0 ends the stream.
        size_t n = std::min(rest->size(), static_cast<size_t>(cb));
        std::memcpy(buffer, rest->data(), n);
        rest->erase(0, n);
        *pcb = static_cast<LONG>(n);
        // Zero reports no error; another value would break off the streaming.
        return 0;
    };
    rich.StreamIn(SF_RTF, stream);
}

// The main page, with its controls at fixed pixel positions. What they report comes in by three
// ways: OnCommand for numbered controls, OnAction for those that have a listener, and OnMessage
// for the colour picker. All three end as text in the status line.
class DemoWindow : public CWnd, public CActionListener {
public:
    FlatTabCtrl tabs;
    CCurveCtrl curve;
    HmenuCtrl strip;
    OmenuCtrl launcher;
    BitmapExCtrl view;
    CSplitterCtrl splitPreview;
    CTavixSplitter bar;
    TrackerCanvas trackerCanvas;
    CGradientCtrl rgbGradient, hslGradient;
    CScrollBannerCtrl banner;
    BitmapExComboBox pictures;
    // Members rather than locals, so that the pointers given to pictures.AddItem outlast
    // MakeMoreControls.
    BitmapEx pictureImages[3];
    CCoolButton presets;
    CxSkinButton skin;

    CStatic label;
    CEdit edit;
    CButton push, check;
    SwatchButton swatch;
    Canvas canvas;
    CStatic status;
    SwatchCombo colours;
    CListBox names;
    CButton menuButton;
    FooButton select, link;
    CButtonST bold;
    CColourButton colour;
    cdxCRotBevelLine rule, upright;
    CStaticFilespec path;
    CTransparentStatic note;
    CFontPreviewCombo faces;
    CRichEditCtrl rich;
    CPPToolTip tip;
    CComboBox dpi;
    CButton openButton;

    // Numbers the controls 10 to 25 here, 30 to 33 in MakePhotoControls and 40 to 49 in
    // MakeMoreControls. OnCommand compares against these numbers, so a changed id has to change
    // there as well.
    BOOL Make() {
        SetBackgroundColor(GetSysColor(COLOR_BTNFACE));
        if (!Create("tavix.Demo", "Framework demo", WS_POPUP, CRect(30, 30, 1210, 730), nullptr, 0)) return FALSE;
        label.Create("Name:", 0, CRect(16, 18, 80, 40), this);
        edit.Create(0, CRect(90, 12, 300, 42), this, 10);
        edit.SetWindowText("sunset.jpg");
        push.Create("Push me", BS_PUSHBUTTON, CRect(316, 12, 424, 42), this, 11);
        check.Create("Keep originals", BS_AUTOCHECKBOX, CRect(16, 56, 200, 80), this, 12);
        check.SetCheck(BST_CHECKED);
        // The owner-draw style is what routes the painting to SwatchButton::DrawItem.
        swatch.Create("", BS_OWNERDRAW, CRect(220, 52, 424, 84), this, 13);
        canvas.Create("tavix.Canvas", "", WS_CHILD, CRect(16, 96, 424, 256), this, 14);
        colours.Create(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, CRect(16, 266, 200, 296), this, 15);
        const std::pair<const char*, COLORREF> named[] = {
            {"Sea", RGB(40, 110, 190)}, {"Moss", RGB(90, 140, 60)}, {"Rust", RGB(180, 80, 30)}};
        // AddString returns the new item's index, and the colour is stored under it for
        // SwatchCombo::DrawItem to read back.
        for (const auto& [name, colour] : named) colours.SetItemData(colours.AddString(name), colour);
        colours.SetCurSel(0);
        names.Create(LBS_NOTIFY, CRect(220, 266, 424, 350), this, 16);
        for (const char* n : {"sunset.jpg", "harbour.png", "forest.tif"}) names.AddString(n);
        names.SetCurSel(1);
        menuButton.Create("Menu...", BS_PUSHBUTTON, CRect(16, 306, 200, 336), this, 17);
        // Unlike the colour combo this one can be typed into, so OnCommand listens for its edit
        // changes.
        dpi.Create(CBS_DROPDOWN, CRect(16, 346, 200, 376), this, 18);
        for (const char* d : {"72 DPI", "150 DPI", "300 DPI"}) dpi.AddString(d);
        dpi.SetCurSel(2);
        openButton.Create("Open...", BS_PUSHBUTTON, CRect(220, 356, 424, 386), this, 19);
        status.Create("Ready", 0, CRect(16, 390, 424, 414), this);
        upright.Create("Kits", 0, CRect(436, 12, 444, 394), this);
        rule.Create("Published controls", 0, CRect(456, 12, 724, 28), this);
        rule.SetBevel(true);
        select.Create("Select", 0, CRect(456, 36, 580, 64), this, 20);
        select.SetType(FooButton::kCheckableType);
        // The second argument names the colour that DiamondBitmap puts around the shape, to be
        // treated as see-through.
        select.SetBitmap(DiamondBitmap(0x2060C0), RGB(255, 0, 255));
        select.SetCheck(TRUE);
        select.SetToolTipText("Selects objects");
        link.Create("Visit the web site", 0, CRect(590, 36, 724, 64), this, 21);
        link.SetType(FooButton::kLinkType);
        link.SetTextStyle(FooButton::TEXT_ONLY);
        bold.Create("Bold", BS_AUTOCHECKBOX, CRect(456, 72, 580, 100), this, 22);
        bold.SetFlat();
        bold.SetBitmaps(DiamondBitmap(0xC03020), RGB(255, 0, 255));
        bold.SetTooltipText("Bold text");
        colour.Create("", 0, CRect(590, 72, 660, 100), this, 23);
        colour.SetColour(RGB(200, 60, 0));
        path.Create("/home/someone/Pictures/holidays/2023/beach-at-dawn.jpg", 0, CRect(456, 110, 724, 130), this);
        note.Create("A transparent label over the window's face", 0, CRect(456, 140, 724, 176), this);
        faces.Create(0, CRect(456, 186, 724, 214), this, 24);
        faces.Init();
        rich.Create(WS_VSCROLL, CRect(456, 224, 724, 394), this, 25);
        // RTF counts font sizes in half points, so fs32 is 16 points and fs20 is 10. The colour
        // table opens with an empty entry, which makes cf0 the default colour, cf1 the red and cf2
        // the blue. The question mark after a u code is what a reader without Unicode shows
        // instead.
        SetRichText(rich, "{\\rtf1{\\fonttbl{\\f0 Sans;}{\\f1 Serif;}}{\\colortbl ;\\red192\\green48\\blue32;"
                          "\\red32\\green96\\blue192;}\\qc\\f1\\fs32\\b Rich text\\b0\\par"
                          "\\pard\\f0\\fs20 Plain, \\b bold\\b0 , \\i italic\\i0 , \\ul underlined\\ulnone , "
                          "\\cf1 red\\cf0  and \\cf2\\fs28 big blue\\cf0\\fs20 .\\par"
                          "\\qr Caf\\u233?, \\u8364? 12 \\endash  right\\par}");
        tip.Create(this);
        tip.AddTool(&canvas, "<b>Canvas</b><br>clicks are <font color=\"#c03020\">counted</font>");
        // Set after Create and AddTool, so the canvas relays messages only to a tooltip that is
        // ready.
        canvas.tip = &tip;
        MakePhotoControls();
        MakeMoreControls();
        // None of the children was created with WS_VISIBLE; they are shown together here, so a
        // control added after this loop would stay hidden.
        for (CWnd* w : GetChildren()) w->ShowWindow(SW_SHOW);
        return TRUE;
    }

    void MakePhotoControls() {
        tabs.Create("tavix.FlatTabCtrl", "", WS_CHILD | WS_TABSTOP, CRect(16, 424, 724, 444), this, 30);
        BitmapEx icon = Tile(14, 14, 0xFF2E7D32);
        // Only Home gets the icon. The std::string in the test makes it compare the text and not
        // two pointers.
        for (const char* name : {"Home", "Viewer", "Editor", "Batch", "Combine", "Print"})
            tabs.AddTab(name, name == std::string("Home") ? &icon : nullptr, nullptr, name, "");
        tabs.SelectTabByName("Editor");
        // Set after the first tab is selected, so that choice is not told to OnAction as if the
        // user had made it.
        tabs.m_actionListener = this;
        tabs.EnableFileDrop();
        tabs.EnableContextMenu();

        curve.Create("tavix.CurveCtrl", "", WS_CHILD, CRect(16, 452, 236, 672), this, 31);
        curve.SetChannelCount(3);
        // Alpha 0xC0 is 192 of 255, about three quarters, so curves that cross show through one
        // another.
        curve.SetChannelColor(0, 0xC0FF0000);
        curve.SetChannelColor(1, 0xC000A000);
        curve.SetChannelColor(2, 0xC00000FF);
        curve.SetPoint(0, 70, 100);
        curve.SetPoint(1, 180, 150);
        curve.SetPoint(2, 120, 90);
        // Channels count from 0, so this turns off the third one, the blue curve, after its point
        // has been set.
        curve.DeactivateChannel(2);
        curve.m_actionListener = this;

        strip.Create("tavix.HmenuCtrl", "", WS_CHILD, CRect(252, 452, 712, 508), this, 32);
        const Gdiplus::ARGB colours[] = {0xFF1565C0, 0xFFEF6C00, 0xFF6A1B9A, 0xFF00838F};
        for (int i = 0; i < 3; ++i) {
            // The mask lowers the alpha and keeps the colour: 0xFF1565C0 becomes 0xB01565C0, a
            // paler tile under the pointer.
            BitmapEx picture = Tile(38, 38, colours[i]), hover = Tile(38, 38, colours[i] & 0xB0FFFFFF);
            strip.AddItem("slot" + std::to_string(i), 43, 38, &picture, &hover, "Tool " + std::to_string(i + 1), "");
            // An empty picture serves as the space between two tools.
            BitmapEx gap;
            strip.AddImage(15, 30, &gap);
        }
        BitmapEx last = Tile(38, 38, colours[3]), alternative = Tile(38, 38, 0xFFC62828);
        strip.AddItem("rotating", 43, 38, &last, nullptr, "Rotating slot", "");
        strip.AddAlternative("second", &alternative, nullptr, "Its alternative");
        strip.CenterItems();
        // Only set up here; DemoApp::InitInstance starts it once the window is shown.
        strip.SetAnimation(40, 44, 0);
        strip.m_actionListener = this;

        launcher.Create("tavix.OmenuCtrl", "", WS_CHILD, CRect(252, 512, 472, 712), this, 33);
        launcher.SetConnectLines(true);
        const char* names[] = {"Edit", "Batch", "Print", "Collage", "Frames"};
        for (int i = 0; i < 5; ++i) {
            // Five items share four colours, so Frames, at index 4, takes the first one again. The
            // hover tile is 4 pixels larger each way.
            BitmapEx picture = Tile(36, 36, colours[i % 4]), hover = Tile(40, 40, colours[i % 4]);
            launcher.AddItem(names[i], 0, 0, &picture, &hover, names[i], "");
        }
        BitmapEx background = Tile(90, 90, 0xFFFFE082);
        launcher.SetBackground(&background, OmenuCtrl::Area{20, 20, 50, 50});
        launcher.SetBackgroundOpacity(100);
        launcher.LayoutCircle(0);
        launcher.m_actionListener = this;
    }

    void MakeMoreControls() {
        bar.Create(CTavixSplitter::kClassName, "", WS_CHILD, CRect(732, 12, 736, 688), this, 40);
        bar.SetStyle(true, 600, 300);
        bar.m_listener = this;

        view.Create(BitmapExCtrl::kClassName, "", WS_CHILD, CRect(748, 12, 988, 182), this, 41);
        // Used twice: shown in the view, and saved below for the splitter preview to load.
        BitmapEx photo = Landscape(640, 400);
        view.SetImage(&photo, false, true);
        view.SetGridVisible(true);
        view.SetMarkedPoint(0.7f, 0.3f);
        view.m_listener = this;

        splitPreview.Create(CSplitterCtrl::kClassName, "", WS_CHILD, CRect(1000, 12, 1164, 182), this, 42);
        splitPreview.SetCounts(3, 2);
        // The preview loads its photo from a file, as the splitting tool does.
        gchar* file = nullptr;
        // Creates the file under a name of its own, with the X's replaced, and opens it.
        int fd = g_file_open_tmp("demo-photo-XXXXXX.png", &file, nullptr);
        if (fd >= 0) {
            // Only the name is wanted, since Save opens the file by its path.
            close(fd);
            if (photo.Save(file, false, 90, nullptr)) splitPreview.LoadPhoto(file);
            // Removed right after the load, so LoadPhoto has to be done with the file when it
            // returns. If no file could be made, the preview goes without a photo.
            g_remove(file);
            g_free(file);
        }

        trackerCanvas.Create(CDrawCtrl::kClassName, "", WS_CHILD, CRect(748, 192, 1164, 392), this, 43);

        rgbGradient.Create(CGradientCtrl::kClassName, "", WS_CHILD, CRect(748, 402, 1164, 420), this, 44);
        rgbGradient.SetColors(20, 40, 160, 250, 200, 40);
        hslGradient.Create(CGradientCtrl::kClassName, "", WS_CHILD, CRect(748, 426, 1164, 444), this, 45);
        hslGradient.SetMode(1);
        // Only the first of the three values differs between the two ends, 0 against 255; the
        // other two stay at 220 and 128.
        hslGradient.SetColors(0, 220, 128, 255, 220, 128);

        banner.Create(CScrollBannerCtrl::kClassName, "", WS_CHILD, CRect(748, 452, 1164, 476), this, 46);
        banner.AddItem("New frames and borders are ready", "https://lumidrafts.example/news", "news");
        banner.AddItem("Tip: drop photos on a tab to open them", "", "");
        banner.SetTiming(45, 50, 1);
        banner.m_listener = this;
        // Started last, with the items, timing and listener in place.
        banner.Start(true);

        pictures.Create(WS_CHILD, CRect(748, 486, 938, 516), this, 47);
        // Matches the 40 by 20 tiles made below.
        pictures.SetImageSize(40, 20);
        const Gdiplus::ARGB swatches[] = {0xFF1565C0, 0xFFEF6C00, 0xFF6A1B9A};
        const char* labels[] = {"Blue frame", "Orange frame", "Purple frame"};
        for (int i = 0; i < 3; ++i) {
            pictureImages[i] = Tile(40, 20, swatches[i]);
            pictures.AddItem(labels[i], &pictureImages[i]);
        }
        pictures.SetCurSel(1);

        presets.Create("Presets", BS_PUSHBUTTON, CRect(990, 486, 1090, 516), this, 48);
        // Both parts of the button send the number 48. OnCommand tells the drop-down part by its
        // zero lParam; a plain click comes with the control's handle.
        presets.SetCommand(48, 48);
        presets.SetToolTipText("Saved settings", true);

        skin.Create("Skin", BS_PUSHBUTTON, CRect(1100, 486, 1164, 516), this, 49);
        // Four faces of 72 by 30 stacked one under another, 4 * 30 = 120. The 4 given to
        // SetSkinFromStrip has to match the loop.
        BitmapEx strip(72, 120);
        {
            // The block ends the Graphics before the finished strip is handed to the button.
            Gdiplus::Graphics g(strip.GetGdiplusBitmap());
            const Gdiplus::ARGB faces[] = {0xFF26A69A, 0xFF00796B, 0xFF4DB6AC, 0xFFB0BEC5};
            for (int i = 0; i < 4; ++i) {
                Gdiplus::SolidBrush face{Gdiplus::Color(faces[i])};
                g.FillRectangle(&face, 0, i * 30, 72, 30);
            }
        }
        skin.SetSkinFromStrip(&strip, 4);
        skin.m_textColor = RGB(255, 255, 255);
    }

    // One listener serves all the controls and does not look at the sender. An event "x" with
    // argument "y" reads "Control said x (y)"; without an argument the brackets are left out.
    void OnAction(CWnd*, const std::string& event, const std::string& argument) override {
        status.SetWindowText("Control said " + event + (argument.empty() ? "" : " (" + argument + ")"));
    }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CPN_SELENDOK) {
            char text[32];
            // The mask keeps the low 24 bits, so the number has six digits and the text fits its
            // buffer.
            std::snprintf(text, sizeof text, "Colour #%06lx", static_cast<unsigned long>(wParam & 0xFFFFFF));
            status.SetWindowText(text);
        }
        // The message still goes to the base class, whether or not it was told here.
        return CWnd::OnMessage(message, wParam, lParam);
    }
    // The low word holds the control's number and the high word what happened to it. Controls with
    // an action of their own are tested first, because the general click branch near the end would
    // catch them otherwise.
    BOOL OnCommand(WPARAM w, LPARAM l) override {
        if (LOWORD(w) == 48 && l == 0) {  // the drop-down part of the presets button
            CBkgImagesPopupMenu menu(0);
            menu.AddColorItems(true, 0x5E5E5E);
            int chosen = menu.TrackAtWindow(&presets, this);
            // Comes after the menu has closed, to take the button out of its open state.
            presets.ResetState();
            status.SetWindowText("Background chose " + std::to_string(chosen));
            return TRUE;
        }
        if (HIWORD(w) == BN_CLICKED && LOWORD(w) == 17) {
            CPopupMenu menu;
            menu.AppendItem(1, "Rotate left");
            menu.AppendItem(2, "Keep aspect", true, true);
            menu.AppendSeparator();
            menu.AppendItem(3, "Undo", false);
            menu.BeginSubMenu("Frames");
            // Declared outside the call, so the picture is still there while the menu is tracked
            // below.
            BitmapEx frame = Tile(48, 32, 0xFF1565C0);
            menu.AppendImageItem(4, &frame, true, true);
            menu.EndSubMenu();
            int chosen = menu.TrackAtWindow(&menuButton, this);
            status.SetWindowText("Menu chose " + std::to_string(chosen));
        } else if (HIWORD(w) == BN_CLICKED && LOWORD(w) == 19) {
            CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT,
                             "Images (*.jpg;*.png)|*.jpg;*.png|All files (*.*)|*.*||", this);
            // Stays 0 when the dialog is cancelled, which then reads "Opened 0 file(s)". Otherwise
            // GetNextPathName moves the position on, and the loop adds one for each path.
            int count = 0;
            if (open.DoModal() == IDOK)
                for (POSITION pos = open.GetStartPosition(); pos != nullptr; ++count) open.GetNextPathName(pos);
            status.SetWindowText("Opened " + std::to_string(count) + " file(s)");
        } else if (HIWORD(w) == CBN_EDITCHANGE && LOWORD(w) == 18) {
            status.SetWindowText("Resolution typed: " + dpi.GetWindowText());
        } else if (HIWORD(w) == CBN_SELCHANGE && LOWORD(w) == 15) {
            std::string text;
            colours.GetLBText(colours.GetCurSel(), text);
            status.SetWindowText("Colour: " + text);
        } else if (HIWORD(w) == BN_CLICKED) status.SetWindowText("Clicked control " + std::to_string(LOWORD(w)));
        else if (HIWORD(w) == EN_CHANGE) status.SetWindowText("Name: " + edit.GetWindowText());
        // TRUE marks the command as handled, also when no branch matched it.
        return TRUE;
    }
};

// Picks one page to be the main window. main fills the option fields before AfxWinMain runs, and
// InitInstance reads them.
class DemoApp : public CWinApp {
public:
    DemoApp() : CWinApp("lumidrafts-demo") {}
    // Members of the application object, so both windows last until the process ends, whichever
    // page is chosen.
    DemoWindow window;
    StandardControlsPage standardPage;
    std::string screenshot;
    // --page lists: the list views and the tree; --page standard: the standard controls; --page
    // about: the about box over a progress dialog
    std::string page;
    // Matters to the lists page only; the other pages ignore it.
    bool script = false;

    BOOL InitInstance() override {
        // Tested before anything else, since no window can be made without a display. FALSE ends
        // the start-up.
        if (!AfxHasDisplay()) {
            std::fprintf(stderr, "lumidrafts-demo: no display\n");
            return FALSE;
        }
        // Comes before any page is made, so that all of them are built with it in place.
        InstallFrameworkSeams();
        if (page == "about") {
            m_pMainWnd = MakeAboutPage();
            return m_pMainWnd != nullptr;
        }
        if (page == "lists") {
            m_pMainWnd = MakeListsPage(script);
            return m_pMainWnd != nullptr;
        }
        if (page == "standard") {
            if (!standardPage.Make()) return FALSE;
            m_pMainWnd = &standardPage;
            // This page and the main one are shown from here, while the lists and about pages show
            // themselves as they are made.
            standardPage.ShowWindow(SW_SHOW);
            return TRUE;
        }
        if (!window.Make()) return FALSE;
        m_pMainWnd = &window;
        window.ShowWindow(SW_SHOW);
        // Follows ShowWindow, so the strip does not run while hidden.
        window.strip.StartAnimation();
        return TRUE;
    }
    // What the controls loaded once for the whole process (handle images, pattern lists) goes
    // with the clean-ups they registered.
    int ExitInstance() override {
        // Runs after the message loop has ended and before the base class finishes, when no
        // control needs the shared data any more.
        CCleanUp::DeleteAll();
        return CWinApp::ExitInstance();
    }
};

// Global because the screenshot timer's callback captures nothing and reaches the options and the
// main window through it.
DemoApp theApp;

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        // An option that needs a value is ignored when it comes last. When one is repeated, the
        // later value wins.
        if (i + 1 < argc && std::strcmp(argv[i], "--screenshot") == 0) theApp.screenshot = argv[i + 1];
        if (i + 1 < argc && std::strcmp(argv[i], "--page") == 0) theApp.page = argv[i + 1];
        theApp.script = theApp.script || std::strcmp(argv[i], "--script") == 0;
    }
    if (!theApp.screenshot.empty()) {
        // The picture is taken once the window has been shown and painted for a moment.
        g_timeout_add(
            800,
            +[](gpointer) -> gboolean {
                // The callback runs from the message loop, which starts after InitInstance has set
                // m_pMainWnd.
                GdkWindow* w = gtk_widget_get_window(theApp.m_pMainWnd->GetTopLevelWidget());
                // One more period after the window is there, so that its first paint is done
                // however long the start took.
                static int periodsShown = 0;
                // The count goes up only when there is a window, since a null one ends the test
                // early. If the window is there at the first tick, at 800 ms, the count is 1 and
                // the picture waits for the second tick, at about 1600 ms.
                if (w == nullptr || ++periodsShown < 2) return G_SOURCE_CONTINUE;
                // Lets the X server finish the drawing already sent before its pixels are read.
                gdk_display_sync(gdk_window_get_display(w));
                GdkPixbuf* shot =
                    gdk_pixbuf_get_from_window(w, 0, 0, gdk_window_get_width(w), gdk_window_get_height(w));
                bool saved =
                    shot != nullptr && gdk_pixbuf_save(shot, theApp.screenshot.c_str(), "png", nullptr, nullptr);
                if (shot != nullptr) g_object_unref(shot);
                std::fprintf(stderr, saved ? "saved %s\n" : "could not save %s\n", theApp.screenshot.c_str());
                // Closing the main window ends the demo, whether or not the picture was saved.
                theApp.m_pMainWnd->DestroyWindow();
                return G_SOURCE_REMOVE;
            },
            nullptr);
    }
    // The timer set above starts to count but cannot fire until the loop run from here is going.
    return AfxWinMain(argc, argv);
}

/*
 * Checks which font the dialogs get, how dialog units turn into pixels with it, and where a dialog
 * finally lands on the screen. The first two tests need no display: they register the program's
 * fonts, then ask fontconfig and the unit conversion about them, and that registration must come
 * first. The others create a small modeless dialog and read the fonts from its widgets' Pango
 * contexts, or its rectangle after its initialisation has moved it.
 */
#include "fw_test_util.h"

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/dialog_font.h"
#include "lumidrafts/platform/imaging/program_fonts.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

namespace {

// The file fontconfig picks for a family.
std::string MatchedFile(const char* family) {
    // Fontconfig wants both substitutions done on the pattern before the match. The null
    // configuration is the current one, the one that fonts added by the program can be found in. A
    // match is usually the nearest font and not proof that the family exists, so the caller looks
    // at the path.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    std::string path;
    // The string belongs to the match, so it is copied before the match is destroyed. No match
    // gives an empty path.
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

TEST(DialogFont, TheTemplatesTahomaIsTheProgramsOwnTahomaMetricFace) {
    ASSERT_TRUE(AddProgramFonts()) << "no fonts in " << ProgramFontFolder();
    // Registering a second time must succeed too, since more than one test in this process does
    // it.
    EXPECT_TRUE(AddProgramFonts());
    const std::string file = MatchedFile("Tahoma");
    // rfind from position 0 can match only at the start, so this tells whether the path begins
    // with the program's font folder.
    EXPECT_EQ(file.rfind(ProgramFontFolder(), 0), 0u) << file;
}

// Horizontal units are quarters of the base width and vertical ones eighths of the base height.
// The fixed units at the end give 180 * 6 / 4 = 270.
TEST(DialogFont, DialogUnitsComeFromTheFontsMeasuredCharacterSize) {
    ASSERT_TRUE(AddProgramFonts());
    // Tahoma at 9 points (12 pixels): letters of 7 pixels on average, 12 above and 2 below the
    // baseline.
    EXPECT_EQ(AfxDialogFontPixels(), 12);
    EXPECT_EQ(AfxGetDialogBaseUnits(), CSize(7, 14));
    // Halves round up: 566 * 7 / 4 = 990.5 gives 991, and 402 * 14 / 8 = 703.5 gives 704.
    // Truncating would lose a pixel in each.
    const struct {
        CSize dlu, pixels;
    } cases[] = {{{4, 8}, {7, 14}}, {{566, 402}, {991, 704}}, {{50, 14}, {88, 25}}, {{0, 0}, {0, 0}}};
    for (const auto& c : cases) EXPECT_EQ(CDialog::DialogUnitsToPixels(c.dlu), c.pixels) << c.dlu.cx << "x" << c.dlu.cy;
    // A template in the bitmap system face keeps fixed units.
    EXPECT_EQ(CDialog::DialogUnitsToPixels(CSize(180, 23), AfxGetFixedBaseUnits()), CSize(270, 37));
}

class FontDialog : public CDialog {
public:
    // At 7 by 14 base units this is 210 by 70 pixels, room enough for both controls, whose
    // rectangles are in pixels.
    FontDialog() : CDialog(100) { SetDialogUnitsSize(120, 40); }
    CStatic label;
    CButton check;

protected:
    void CreateControls() override {
        label.Create("Fisheye lens value (0 - 100)", WS_VISIBLE, CRect(5, 5, 205, 20), this, 1001);
        check.Create("Preview", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE, CRect(5, 30, 105, 44), this, 1002);
    }
};

std::string FamilyOf(GtkWidget* widget) {
    PangoContext* context = gtk_widget_get_pango_context(widget);
    const PangoFontDescription* font = pango_context_get_font_description(context);
    // A description may carry no family, and a std::string must not be built from null.
    return pango_font_description_get_family(font) != nullptr ? pango_font_description_get_family(font) : "";
}
int PixelsOf(GtkWidget* widget) {
    const PangoFontDescription* font = pango_context_get_font_description(gtk_widget_get_pango_context(widget));
    const int size = pango_font_description_get_size(font);
    // An absolute size is already in pixels times PANGO_SCALE. Otherwise it is in points, taken at
    // 96 dots per inch: 9 points give 12 pixels.
    return pango_font_description_get_size_is_absolute(font) ? size / PANGO_SCALE : size * 96 / 72 / PANGO_SCALE;
}

TEST(DialogFontDialogTest, ControlsDrawWithTheTemplatesFontAndTheDesktopKeepsItsOwn) {
    REQUIRE_DISPLAY();
    FontDialog dialog;
    ASSERT_TRUE(dialog.Create(100, nullptr));
    // A check button's text is drawn by its child label, so the font is read there and not from
    // the button.
    GtkWidget* checkLabel = gtk_bin_get_child(GTK_BIN(dialog.check.GetWidget()));
    for (GtkWidget* widget : {dialog.label.GetWidget(), checkLabel}) {
        EXPECT_EQ(FamilyOf(widget), kDialogFontFace);
        EXPECT_EQ(PixelsOf(widget), 12);
    }
    // A window the framework did not make (the desktop's own dialogs) keeps the theme's font.
    GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* text = gtk_label_new("other");
    gtk_container_add(GTK_CONTAINER(other), text);
    EXPECT_NE(FamilyOf(text), kDialogFontFace);
    gtk_widget_destroy(other);
    dialog.DestroyWindow();
}

// A dialog its initialisation places at a point, as the filter dialogs are placed beside the
// photo.
class PlacedDialog : public FontDialog {
public:
    explicit PlacedDialog(CPoint at) : m_at(at) {}

protected:
    // Keeps the size and changes only the position. The test then sees what Create makes of a
    // position chosen at this stage.
    BOOL OnInitDialog() override {
        CRect r;
        GetWindowRect(&r);
        MoveWindow(m_at.x, m_at.y, r.Width(), r.Height(), FALSE);
        return TRUE;
    }

private:
    CPoint m_at;
};

TEST(DialogFontDialogTest, ADialogPlacedPastTheScreensEdgeComesWhollyOntoTheWorkArea) {
    REQUIRE_DISPLAY();
    GdkRectangle area;
    gdk_monitor_get_workarea(gdk_display_get_monitor(gdk_display_get_default(), 0), &area);
    // Points are relative to the work area, so panels and screen size don't matter. The second
    // leaves 40 by 20 pixels of the dialog on it, and the third starts beyond its top left corner.
    const struct {
        CPoint at;
        bool moves;
    } cases[] = {{{area.x + 20, area.y + 30}, false},
                 {{area.x + area.width - 40, area.y + area.height - 20}, true},
                 {{area.x - 50, area.y - 60}, true}};
    for (const auto& c : cases) {
        PlacedDialog dialog(c.at);
        ASSERT_TRUE(dialog.Create(100, nullptr));
        CRect r;
        dialog.GetWindowRect(&r);
        EXPECT_GE(r.left, area.x);
        EXPECT_GE(r.top, area.y);
        EXPECT_LE(r.right, area.x + area.width);
        EXPECT_LE(r.bottom, area.y + area.height);
        // Also catches a correction that shifts a dialog which already fitted.
        EXPECT_EQ(r.TopLeft() != c.at, c.moves) << c.at.x << "," << c.at.y;
        dialog.DestroyWindow();
    }
}

}  // namespace

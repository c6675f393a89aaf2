#include "lumidrafts/platform/dialog_font.h"

#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/imaging/program_fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtk/gtk.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr const char* kStyleClass = "afx-window";

// The face file fontconfig gives for the dialog font's family.
std::string faceFile(int* index) {
    std::string path;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return path;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kDialogFontFace));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, index);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

// As the templates' platform measures a dialog font: the hinted advances of the 52 Latin letters
// at the font's pixel height, their mean rounded; the height is the rounded ascent plus the
// rounded descent of the face's own window metrics.
CSize measureBaseUnits() {
    AddProgramFonts();
    CSize units;
    int index = 0;
    const std::string file = faceFile(&index);
    FT_Library library = nullptr;
    if (file.empty() || FT_Init_FreeType(&library) != 0) return AfxGetFixedBaseUnits();
    FT_Face face = nullptr;
    const int pixels = AfxDialogFontPixels();
    if (FT_New_Face(library, file.c_str(), index, &face) == 0 && FT_IS_SCALABLE(face) &&
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) == 0) {
        long width = 0;
        for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"; *c != '\0'; ++c)
            if (FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_DEFAULT) == 0)
                width += (face->glyph->advance.x + 32) >> 6;
        const double em = face->units_per_EM;
        double ascent = face->ascender, descent = -face->descender;
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
            os2 != nullptr && os2->usWinAscent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
        units = CSize(static_cast<int>((width / 26 + 1) / 2),
                      static_cast<int>(std::lround(ascent * pixels / em) + std::lround(descent * pixels / em)));
    }
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return units.cx > 0 && units.cy > 0 ? units : AfxGetFixedBaseUnits();
}

}  // namespace

int AfxDialogFontPixels() { return (kDialogFontPoints * 96 + 36) / 72; }

CSize AfxGetDialogBaseUnits() {
    static const CSize units = measureBaseUnits();
    return units;
}

CSize AfxGetFixedBaseUnits() { return CSize(6, 13); }

HFONT AfxGetDialogFont() {
    static HFONT const font = [] {
        LOGFONT lf;
        lf.lfHeight = -AfxDialogFontPixels();
        std::strncpy(lf.lfFaceName, kDialogFontFace, sizeof lf.lfFaceName - 1);
        HFONT f = CreateFontIndirect(&lf);
        f->stock = true;
        return f;
    }();
    return font;
}

void AfxSelectDialogFont(CDC& dc) { dc.SelectObject(AfxGetDialogFont()); }

void AfxApplyDialogStyle(GtkWidget* toplevel) {
    static GtkCssProvider* const css = [] {
        AddProgramFonts();
        const std::string w = std::string("window.") + kStyleClass;
        // Fonts pass down to every control; the theme's paddings and minimum heights were drawn
        // for its own wider font and would not fit the templates' rectangles. A check or radio
        // button's caption follows its mark after the mark's own margin, as the templates place
        // it: the theme's margins around the caption would ask more width than the rectangles
        // give, and GTK could not lay the button out. A combo box's text keeps a small margin, so
        // that the templates' narrow number boxes show their numbers whole.
        const std::string rules =
            w + " { font-family: \"" + kDialogFontFace + "\"; font-size: " + std::to_string(AfxDialogFontPixels()) +
            "px; }\n" + w + " button { padding: 0 4px; min-height: 0; min-width: 0; }\n" + w + " checkbutton, " + w +
            " radiobutton { padding: 0; min-height: 0; }\n" + w + " check, " + w +
            " radio { min-width: 13px; min-height: 13px; margin: 0 4px 0 0; }\n" + w + " checkbutton > label, " + w +
            " radiobutton > label { margin: 0; }\n" + w +
            " entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n" + w +
            " combobox button { padding: 0 2px; min-height: 0; }\n" + w +
            " combobox entry { padding-left: 4px; padding-right: 4px; }\n" + w + " frame > label { margin: 0 2px; }\n";
        GtkCssProvider* provider = gtk_css_provider_new();
        gtk_css_provider_load_from_data(provider, rules.c_str(), -1, nullptr);
        gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        return provider;
    }();
    (void)css;
    if (toplevel != nullptr) gtk_style_context_add_class(gtk_widget_get_style_context(toplevel), kStyleClass);
}

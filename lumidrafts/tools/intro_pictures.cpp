/*
 * Supplies the home page's pictures by resource name, taking the embedded PNG when there is one
 * and otherwise drawing a substitute with GDI+. LoadIntroPicture picks the drawing function from
 * the name, and the name's suffix sets the launcher size or the hover colour. Each drawing
 * function creates the bitmap at its final size, draws straight into it and returns false if it
 * cannot be created.
 */
#include "lumidrafts/tools/intro_pictures.h"

#include "lumidrafts/platform/imaging/gdiplus.h"

#include <cmath>
#include <cstring>
#include <numbers>

using namespace Gdiplus;

namespace {

struct LauncherFace {
    const char* key;  // the part between "IDR_" and "_S_PNG" / "_L_PNG"
    const wchar_t* letters;
    ARGB colour;
};

const LauncherFace kLauncherFaces[] = {
    {"SINGLE", L"Ed", 0xFF2F7FD0},   {"BATCH", L"Ba", 0xFF3C9E5A},   {"PAGE", L"Pg", 0xFFD08A2F},
    {"JOIN", L"Co", 0xFF8B5CC7},     {"ANIGIF", L"Gif", 0xFFD04F6A}, {"PRINT", L"Pr", 0xFF4A6A8A},
    {"SPLITTER", L"Sp", 0xFF2FA6A0}, {"CAPTURE", L"Sc", 0xFFB8503A}, {"COLORPICK", L"Cp", 0xFFC7A22F},
    {"RAW", L"Raw", 0xFF5E5E5E},     {"RENAME", L"Rn", 0xFF6A8F2F},  {"PAPER", L"Pa", 0xFF9A6B4A},
    {"VIEWER", L"Vw", 0xFF3A5FC0},
};

// These settings belong to one Graphics object, so each drawing function applies them to its own.
// Greyscale text smoothing is used because ClearType needs an opaque background, and the launcher
// faces are drawn on a transparent one.
void Smooth(Graphics& g) {
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    g.SetTextRenderingHint(TextRenderingHintAntiAlias);
}

void DrawCentredText(Graphics& g, const wchar_t* text, REAL size, REAL w, REAL h, const Color& colour) {
    // UnitPixel makes the size a pixel height, independent of the screen's DPI.
    Font font(L"Tahoma", size, FontStyleBold, UnitPixel);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    SolidBrush brush(colour);
    g.DrawString(text, static_cast<int>(std::wcslen(text)), &font, RectF(0, 0, w, h), &format, &brush);
}

bool DrawLauncherFace(const LauncherFace& face, int size, BitmapEx& out) {
    if (!out.Create(size, size)) return false;
    Graphics g(out.GetGdiplusBitmap());
    Smooth(g);
    g.Clear(Color(0, 255, 255, 255));
    SolidBrush disc{Color(face.colour)};
    // The one pixel margin keeps the smoothed edge inside the bitmap: at size 48 the disc runs
    // from 1 to 47.
    g.FillEllipse(&disc, 1.0f, 1.0f, REAL(size - 2), REAL(size - 2));
    Pen rim(Color(90, 255, 255, 255), REAL(size) / 24);
    g.DrawEllipse(&rim, REAL(size) * 0.12f, REAL(size) * 0.12f, REAL(size) * 0.76f, REAL(size) * 0.76f);
    // Three letters get a smaller font to fit inside the rim: at size 48, "Raw" is drawn at 14.4
    // pixels and "Ed" at 18.24.
    DrawCentredText(g, face.letters, REAL(size) * (std::wcslen(face.letters) > 2 ? 0.30f : 0.38f), REAL(size),
                    REAL(size), Color(255, 255, 255, 255));
    return true;
}

// The tool strip's faces: a globe for the language, a cog for the options.
bool DrawToolFace(bool language, bool hover, BitmapEx& out) {
    const int w = 34, h = 30;
    if (!out.Create(w, h)) return false;
    Graphics g(out.GetGdiplusBitmap());
    Smooth(g);
    g.Clear(Color(0, 255, 255, 255));
    Color ink = hover ? Color(255, 40, 110, 200) : Color(255, 110, 110, 110);
    Pen pen(ink, 2.0f);
    const REAL cx = w / 2.0f, cy = h / 2.0f, r = 11.0f;
    if (language) {
        g.DrawEllipse(&pen, cx - r, cy - r, 2 * r, 2 * r);
        // The narrow ellipse is the globe's meridian, 8.8 pixels wide and centred on the same
        // point as the outline.
        g.DrawEllipse(&pen, cx - r / 2.5f, cy - r, 2 * r / 2.5f, 2 * r);
        g.DrawLine(&pen, cx - r, cy, cx + r, cy);
    } else {
        SolidBrush fill(ink);
        for (int i = 0; i < 8; ++i) {
            // Eight teeth stand 45 degrees apart on a circle of radius 9. The first is centred at
            // (26, 15), and the body of radius 8 drawn afterwards covers their inner halves.
            double a = i * std::numbers::pi / 4;
            REAL x = cx + REAL(std::cos(a)) * (r - 2), y = cy + REAL(std::sin(a)) * (r - 2);
            g.FillEllipse(&fill, x - 3, y - 3, 6.0f, 6.0f);
        }
        g.FillEllipse(&fill, cx - (r - 3), cy - (r - 3), 2 * (r - 3), 2 * (r - 3));
        // The hole is painted opaque white, since filling with a transparent brush would leave the
        // ink beneath it unchanged.
        SolidBrush hole(Color(255, 255, 255, 255));
        g.FillEllipse(&hole, cx - 3.5f, cy - 3.5f, 7.0f, 7.0f);
    }
    return true;
}

// The photo buttons: a turning arrow (refresh), an open eye (show) and a crossed one (hide).
bool DrawPhotoButton(int kind, BitmapEx& out) {
    const int s = 17;
    if (!out.Create(s, s)) return false;
    Graphics g(out.GetGdiplusBitmap());
    Smooth(g);
    g.Clear(Color(255, 255, 255, 255));
    Color ink(255, 90, 90, 90);
    Pen pen(ink, 1.6f);
    SolidBrush fill(ink);
    if (kind == 0) {
        // GDI+ angles run clockwise from the right, so a sweep of 280 from 300 ends at 220 and
        // leaves an 80 degree gap at the top. The arrow head sits at the starting end.
        g.DrawArc(&pen, 3.0f, 3.0f, 11.0f, 11.0f, 300.0f, 280.0f);
        PointF head[] = {PointF(12.5f, 1.5f), PointF(15.5f, 6.5f), PointF(10.0f, 6.5f)};
        g.FillPolygon(&fill, head, 3);
    } else {
        g.DrawEllipse(&pen, 1.5f, 4.5f, 14.0f, 8.0f);
        g.FillEllipse(&fill, 6.0f, 6.0f, 5.0f, 5.0f);
        if (kind == 2) g.DrawLine(&pen, 2.0f, 15.0f, 15.0f, 2.0f);
    }
    return true;
}

// The logo above the title: three overlapping light discs.
bool DrawLogo(BitmapEx& out) {
    const int w = 200, h = 120;
    if (!out.Create(w, h)) return false;
    Graphics g(out.GetGdiplusBitmap());
    Smooth(g);
    g.Clear(Color(0, 255, 255, 255));
    // The alpha of B0, about 69 percent, lets the colours mix where the discs overlap.
    const ARGB discs[] = {0xB0E0483C, 0xB03CB45A, 0xB03C78E0};
    const REAL centres[][2] = {{80, 48}, {120, 48}, {100, 80}};
    for (int i = 0; i < 3; ++i) {
        SolidBrush brush{Color(discs[i])};
        // Each centre is turned into the corner of a 72 pixel box; the lowest disc, centred at y
        // 80, ends at 116 within the height of 120.
        g.FillEllipse(&brush, centres[i][0] - 36, centres[i][1] - 36, 72.0f, 72.0f);
    }
    return true;
}

bool EndsWith(const std::string& text, const char* suffix) {
    size_t n = std::strlen(suffix);
    // The length test comes first because size() - n is unsigned and would wrap for a text shorter
    // than the suffix.
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

}  // namespace

bool LoadIntroPicture(const std::string& name, BitmapEx& out) {
    // Cleared up front, so an unknown name returns false without leaving an earlier picture in the
    // bitmap.
    out.Clear();
    if (out.LoadResource(name, "PNG")) return true;
    for (const LauncherFace& face : kLauncherFaces) {
        std::string stem = std::string("IDR_") + face.key;
        // The whole name is compared, so "IDR_RAW_S_PNG" gives the 48 pixel face and
        // "IDR_RAW_L_PNG" the 64 pixel one, while a bare "IDR_RAW" matches neither.
        if (name == stem + "_S_PNG") return DrawLauncherFace(face, 48, out);
        if (name == stem + "_L_PNG") return DrawLauncherFace(face, 64, out);
    }
    if (name == "IDR_TOOL_LANG_NOR_PNG" || name == "IDR_TOOL_LANG_HOV_PNG")
        return DrawToolFace(true, EndsWith(name, "_HOV_PNG"), out);
    if (name == "IDR_TOOL_OPTIONS_NOR_PNG" || name == "IDR_TOOL_OPTIONS_HOV_PNG")
        return DrawToolFace(false, EndsWith(name, "_HOV_PNG"), out);
    if (name == "IDR_FLICKR_REFRESH_PNG") return DrawPhotoButton(0, out);
    if (name == "IDR_FLICKR_SHOW_PNG") return DrawPhotoButton(1, out);
    if (name == "IDR_FLICKR_HIDE_PNG") return DrawPhotoButton(2, out);
    if (name == "IDR_LOGO_BIG_PNG") return DrawLogo(out);
    return false;
}

/*
 * Gives the custom controls their pointer and focus checks, font and text conversion, and buffered
 * painting. A control typically makes a PaintBuffer, draws into its graphics, with DrawTitleText
 * for titles, and then calls Present once to put the picture on the window. Title text passes
 * through ControlFontFace and ToWideText, so measuring and drawing use the same face and
 * characters.
 */
#include "lumidrafts/controls/control_support.h"

#include "lumidrafts/platform/bitmap_bridge.h"
#include "lumidrafts/platform/imaging/program_fonts.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

bool IsApplicationActive(const CWnd* control) {
    CWnd* focus = CWnd::GetFocus();
    if (control == nullptr || focus == nullptr || focus->GetSafeHwnd() == nullptr) return false;
    CWnd* top = control->GetTopLevelParent();
    return focus == control || focus == top || focus->GetTopLevelParent() == top;
}

bool GetCursorClientPos(const CWnd* control, POINT& point) {
    // The point first receives screen coordinates and is then converted in place, so it is
    // meaningful only when the result is true.
    if (control == nullptr || !GetCursorPos(&point)) return false;
    control->ScreenToClient(&point);
    return true;
}

bool ItemCursorAtPointer(const CWnd* control, const std::function<int(int, int)>& hitTest, int& cursorId) {
    POINT screen;
    if (control == nullptr || !GetCursorPos(&screen)) return false;
    CRect window;
    control->GetWindowRect(&window);
    if (!window.PtInRect(screen)) return false;
    POINT p = screen;
    control->ScreenToClient(&p);
    // Item 0 is a valid hit, hence the test for 0 or more. While the application is inactive
    // hitTest is not called at all.
    cursorId = IsApplicationActive(control) && hitTest(p.x, p.y) >= 0 ? kHandCursor : 0;
    return true;
}

std::wstring ControlFontFace(const char* face) {
    // Faces of the other desktop the controls were drawn for, and the installed faces that
    // match their metrics best.
    static const struct {
        const char* named;
        const wchar_t* installed;
    } kFaces[] = {{"Tahoma", L"DejaVu Sans"}, {"Verdana", L"DejaVu Sans"}, {"Arial", L"Liberation Sans"}};
    // The program brings its own Tahoma-metric face when the system has it.
    if (std::strcmp(face, "Tahoma") == 0 && AddProgramFonts()) return L"Tahoma";
    for (const auto& f : kFaces)
        if (std::strcmp(f.named, face) == 0) return f.installed;
    return ToWideText(face);
}

std::wstring ToWideText(const std::string& text) {
    // Text is UTF-8; a byte that starts no valid sequence stands as U+FFFD.
    std::wstring out;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        gunichar c = g_utf8_get_char_validated(p, end - p);
        // GLib answers -1 for an invalid sequence and -2 for one cut off by the end of the text.
        // Skipping a single byte lets reading resume at the next good character: A, a stray FF
        // byte and B give A, U+FFFD, B.
        if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
            out.push_back(L'\xFFFD');
            ++p;
            continue;
        }
        out.push_back(static_cast<wchar_t>(c));
        p = g_utf8_next_char(p);
    }
    return out;
}

PaintBuffer::PaintBuffer(int width, int height) {
    // An empty size or a failed bitmap leaves both pointers null, so callers must check IsValid
    // before using GetGraphics.
    if (width <= 0 || height <= 0) return;
    m_bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    if (m_bitmap->GetLastStatus() != Gdiplus::Ok) {
        m_bitmap.reset();
        return;
    }
    m_graphics = std::make_unique<Gdiplus::Graphics>(m_bitmap.get());
}

void PaintBuffer::Present(cairo_t* cr) {
    if (cr == nullptr || !IsValid()) return;
    // This also makes IsValid false, so a buffer can be presented only once and cannot be drawn on
    // afterwards.
    m_graphics.reset();  // finishes the drawing into the bitmap
    // Straight through cairo, in the context's own coordinates (a child window's paint is
    // translated to where the child sits).
    cairo_surface_t* surface = CreateCairoSurface(*m_bitmap);
    if (surface == nullptr) return;
    // Saving and restoring keeps the caller's own source and state in the context.
    cairo_save(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

void MeasureTitleText(Gdiplus::Graphics& g, const std::string& text, float pixelSize, int& width, int& height) {
    // Font and format must stay the same as in DrawTitleText, or the measured box no longer fits
    // the drawn title. UnitPixel keeps the size independent of the screen's resolution.
    Gdiplus::Font font(ControlFontFace("Tahoma").c_str(), pixelSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    std::wstring wide = ToWideText(text);
    Gdiplus::RectF box;
    g.MeasureString(wide.c_str(), static_cast<int>(wide.size()), &font, Gdiplus::PointF(0, 0), &format, &box);
    // A width of 57.8 becomes 57 and one of 0.4 becomes 1, so callers can size a buffer with the
    // result.
    width = std::max(1, static_cast<int>(box.Width));
    height = std::max(1, static_cast<int>(box.Height));
}

void DrawTitleText(Gdiplus::Graphics& g, const std::string& text, float pixelSize, const Gdiplus::RectF& layout,
                   Gdiplus::ARGB colour) {
    Gdiplus::Font font(ControlFontFace("Tahoma").c_str(), pixelSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentNear);
    format.SetLineAlignment(Gdiplus::StringAlignmentNear);
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    std::wstring wide = ToWideText(text);
    g.DrawString(wide.c_str(), static_cast<int>(wide.size()), &font, layout, &format, &brush);
}

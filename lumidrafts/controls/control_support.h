// What the custom controls share: the program's cursors, whether the application counts as
// active, the face of the fonts the controls name, text for the imaging layer, an off-screen
// paint buffer, and the tools a control keeps for its tool tip.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/wnd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The program's own cursors, by resource id.
constexpr int kCrossHairCursor = 2229;
constexpr int kHandCursor = 2231;

// True when the window with the keyboard focus is the control, its top-level parent, or shares
// that top-level parent.
bool IsApplicationActive(const CWnd* control);

// The pointer in the control's client coordinates; false when it cannot be read.
bool GetCursorClientPos(const CWnd* control, POINT& point);

// The cursor of a control whose items can be pressed, for the pointer where it is: the hand over
// an item (hitTest answers 0 or more) while the application is active, else the arrow (0). False,
// leaving cursorId alone, while the pointer is outside the control or cannot be read.
bool ItemCursorAtPointer(const CWnd* control, const std::function<int(int, int)>& hitTest, int& cursorId);

// The installed face that stands for a face the controls name ("Tahoma").
std::wstring ControlFontFace(const char* face);
std::wstring ToWideText(const std::string& text);

// A control's off-screen picture of its client area, copied to the window when painted.
class PaintBuffer {
public:
    PaintBuffer(int width, int height);
    bool IsValid() const { return m_graphics != nullptr; }
    Gdiplus::Graphics* GetGraphics() { return m_graphics.get(); }
    Gdiplus::Bitmap* GetBitmap() { return m_bitmap.get(); }
    // Copies the picture to the cairo context at (0, 0).
    void Present(cairo_t* cr);

private:
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
};

// One tool of a control's tool tip: the area it covers and its text.
struct ControlTool {
    int id = 0;
    RECT rect{};
    std::string text;
};

// Draws a title in "Tahoma" at the given pixel size, near-aligned, into the layout rectangle;
// MeasureTitleText gives its width and height, each at least 1 and truncated.
void MeasureTitleText(Gdiplus::Graphics& g, const std::string& text, float pixelSize, int& width, int& height);
void DrawTitleText(Gdiplus::Graphics& g, const std::string& text, float pixelSize, const Gdiplus::RectF& layout,
                   Gdiplus::ARGB colour);

// CFormattedTextDraw: lays out and draws RTF without a window. The RTF is read into paragraphs
// of formatted runs and laid out with Pango at the screen's pixel density; the rich text objects
// share one instance, which asks for the content's natural height at a width and draws it.
#pragma once

#include "lumidrafts/platform/rtf_document.h"
#include "lumidrafts/platform/win_types.h"

#include <cairo.h>

#include <string>
#include <vector>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

class CFormattedTextDraw {
public:
    // Results as the text services give them.
    static constexpr long kOk = 0;
    static constexpr long kFalse = 1;  // no text services
    static constexpr long kNotImplemented = static_cast<long>(0x80004001u);

    // Reads the screen's pixel density and builds the default formats; no text services yet.
    CFormattedTextDraw();
    ~CFormattedTextDraw();
    CFormattedTextDraw(const CFormattedTextDraw&) = delete;
    CFormattedTextDraw& operator=(const CFormattedTextDraw&) = delete;

    // Makes the text services (the layout context); kOk, or kFalse when no font map exists.
    long Create();
    bool HasTextServices() const { return m_context != nullptr; }

    // Stores a copy and, with text services, reads it in, replacing the whole content; kFalse
    // without text services (the copy is kept all the same).
    long SetRtfText(const std::string& rtf);
    std::string GetRtfText() const { return m_rtf; }

    // The content's height in pixels laid out at the width (word wrap on); kFalse and no height
    // without text services.
    long GetNaturalHeight(int width, int* height);
    // The content's width for a height, laid out from a width of 10000.
    long GetNaturalWidth(int height, int* width);

    // Draws the content laid out at the rectangle's width from its top-left corner, clipped to
    // it; nothing without text services.
    void Draw(cairo_t* cr, const RECT& rect);

    void ClearZoomExtent() { m_zoomExtent = false; }
    void SetZoomExtent(double zoom, int width, int height);
    // The extent the zoom gives: kNotImplemented while no zoom extent is set.
    long GetExtent(long* width, long* height) const;

    int GetDpiX() const { return m_dpiX; }
    int GetDpiY() const { return m_dpiY; }
    // What runs without a face of their own, and empty paragraphs, are laid out in.
    const RtfCharFormat& GetDefaultCharFormat() const { return m_defaultChars; }
    RtfAlign GetDefaultAlignment() const { return RtfAlign::Left; }

private:
    void Layout(int width);
    void ClearLayouts();

    std::string m_rtf;
    RtfDocument m_document;
    int m_dpiX = 96;
    int m_dpiY = 96;
    RtfCharFormat m_defaultChars;
    PangoContext* m_context = nullptr;
    // The paragraphs laid out at m_layoutWidth (-1: none), each with its top in Pango units.
    std::vector<PangoLayout*> m_layouts;
    std::vector<int> m_tops;
    int m_layoutWidth = -1;
    int m_layoutHeight = 0;
    int m_layoutNaturalWidth = 0;

    bool m_zoomExtent = false;
    double m_zoom = 1.0;
    int m_zoomWidth = 0;
    int m_zoomHeight = 0;
};

// The instance the rich text objects share: with create, made with its text services when there
// is none yet; it lives until the program ends. Null before the first create.
CFormattedTextDraw* GetSharedFormattedTextDraw(bool create);

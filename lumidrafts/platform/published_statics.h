// The painted statics the dialogs use: the bevel separator line with optionally rotated text,
// the path label shortened to its width, the label with a transparent background, and the font
// combo box that draws each face in its own font.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dc.h"
#include "lumidrafts/platform/list_controls.h"

#include <string>

// A window that paints its own text on whatever is under it.
class CPaintedStatic : public CWnd {
public:
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

// An etched (or, with the bevel flag, raised) line across the longer side of the control. Its
// text, when any, sits at the start of the line; on a vertical line it is turned a quarter.
class cdxCRotBevelLine : public CPaintedStatic {
public:
    void SetBevel(bool raised) {
        m_bevel = raised;
        Invalidate();
    }
    bool GetBevel() const { return m_bevel; }

protected:
    int OnCreate(void* createStruct) override;
    void OnPaint() override;

private:
    bool m_bevel = false;
};

// A one-line label of a path shortened to fit: with the path-ellipsis flag the
// middle of the path gives way to "...", keeping the file name; without it the end does.
class CStaticFilespec : public CPaintedStatic {
public:
    explicit CStaticFilespec(DWORD format = DT_LEFT | DT_NOPREFIX, BOOL pathEllipsis = TRUE)
        : m_format(format), m_pathEllipsis(pathEllipsis != FALSE) {}
    void SetFormat(DWORD format) {
        m_format = format;
        Invalidate();
    }
    void SetPath(BOOL pathEllipsis) {
        m_pathEllipsis = pathEllipsis != FALSE;
        Invalidate();
    }
    // The text as it is drawn in a width (in the device context's font).
    static std::string FitToWidth(CDC* dc, const std::string& text, int width, bool pathEllipsis);

protected:
    int OnCreate(void* createStruct) override;
    void OnPaint() override;

private:
    DWORD m_format;
    bool m_pathEllipsis;
};

// A label that draws only its text, so the parent's picture shows around the letters.
class CTransparentStatic : public CPaintedStatic {
public:
    void SetTextColour(COLORREF colour) {
        m_textColour = colour;
        Invalidate();
    }

protected:
    int OnCreate(void* createStruct) override;
    void OnPaint() override;

private:
    COLORREF m_textColour = 0;
};

// A sorted, owner-drawn drop-down list of the installed outline fonts, each face name drawn in
// its own face (preview style NAME_ONLY) or in the control's font beside a sample in the face.
class CFontPreviewCombo : public CComboBox {
public:
    enum PreviewStyle { NAME_ONLY = 0, NAME_GUI_FONT = 1, NAME_THEN_SAMPLE = 2 };
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetFontHeight(int height) { m_fontHeight = height; }
    int GetFontHeight() const { return m_fontHeight; }
    void SetPreviewStyle(PreviewStyle style) { m_style = style; }
    void SetSampleText(const std::string& text) { m_sample = text; }
    // Fills the list with every outline face whose name does not begin with "@" and selects the
    // first entry.
    void Init();
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

private:
    int m_fontHeight = 19;
    PreviewStyle m_style = NAME_ONLY;
    std::string m_sample = "abcdeABCDE";
};

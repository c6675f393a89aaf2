// CPaperCtrl: the paper tool's page preview and the object that prints the paper. It owns the
// current paper template and the drawing resource every template reads (page size, the colour
// set, pens, font and the user's options); it shows the page in millimetres at a zoom with scroll
// bars and hand panning, and prints the same page once per copy on the printer's context.
#pragma once

#include "lumidrafts/platform/wnd.h"
#include "lumidrafts/tools/paper_template.h"

#include <array>
#include <memory>
#include <vector>

class CDropListener;
class CPhotoPrintInfo;

class CPaperCtrl : public CWnd {
public:
    static constexpr const char* kClassName = "tavix.PaperCtrl";
    static constexpr int kColorSetCount = 6;
    static constexpr int kMinZoom = 10, kMaxZoom = 100;
    static constexpr int kDragCursor = 2221, kHandCursor = 2220;

    class MyPaperResource : public PaperResource {
    public:
        MyPaperResource();
        ~MyPaperResource() override;

        float GetWidth() const override { return m_width; }
        float GetHeight() const override { return m_height; }
        Gdiplus::Color GetColor0() const override { return Gdiplus::Color(m_colors[0]); }
        Gdiplus::Color GetColor1() const override { return Gdiplus::Color(m_colors[1]); }
        Gdiplus::Color GetColor2() const override { return Gdiplus::Color(m_colors[2]); }
        Gdiplus::Color GetColor3() const override { return Gdiplus::Color(m_colors[3]); }
        Gdiplus::Color GetColor4() const override { return Gdiplus::Color(m_colors[4]); }
        Gdiplus::Color GetColor5() const override { return Gdiplus::Color(m_colors[5]); }
        const Gdiplus::Pen* GetPen0() const override { return m_pens[0].get(); }
        const Gdiplus::Pen* GetPen1() const override { return m_pens[1].get(); }
        const Gdiplus::Pen* GetPen2() const override { return m_pens[2].get(); }
        const Gdiplus::Pen* GetPen3() const override { return m_pens[3].get(); }
        const Gdiplus::Pen* GetPen4() const override { return m_pens[4].get(); }
        const Gdiplus::Pen* GetPen5() const override { return m_pens[5].get(); }
        const Gdiplus::Pen* GetPen6() const override { return m_pens[6].get(); }
        const Gdiplus::FontFamily* GetFontFamily() const override { return m_family.get(); }
        float GetThinWidth() const override { return m_thinWidth; }
        float GetThickWidth() const override { return m_thickWidth; }
        int GetYear() const override { return m_year; }
        int GetMonth() const override { return m_month; }
        int GetSpacing() const override { return m_spacing; }
        int GetLineStyle() const override { return m_lineStyle; }

        void SetPageSize(float width, float height);
        // Limited to 0 to 5; takes that set's six colours and makes the pens again.
        void SetColorSet(int index);
        // Limited to the line styles there are; makes the pens again.
        void SetLineStyle(int index);
        void SetYear(int year) { m_year = year; }
        void SetMonth(int month) { m_month = month; }
        void SetSpacing(int option) { m_spacing = option; }
        // Line widths in mm; makes the pens again (the kind pictures draw with broad lines).
        void SetLineWidths(float thin, float thick);
        void RebuildPens();

        int GetColorSet() const { return m_colorSet; }
        // Colour 0 of every colour set, in set order (the tool's colour list).
        const std::vector<Gdiplus::ARGB>& GetSwatches() const { return m_swatches; }

    private:
        float m_width = 100, m_height = 100;
        std::array<Gdiplus::ARGB, 6> m_colors{};
        std::array<std::unique_ptr<Gdiplus::Pen>, 7> m_pens;
        std::unique_ptr<Gdiplus::FontFamily> m_family;
        float m_thinWidth = 0.2f, m_thickWidth = 0.4f;
        int m_year = 2000, m_month = 1;
        int m_spacing = 2;
        int m_lineStyle = 0;
        int m_colorSet = 1;
        std::vector<Gdiplus::ARGB> m_swatches;
    };

    CPaperCtrl();
    ~CPaperCtrl() override;

    // An index outside 0-14 leaves no template.
    void SetKind(int kind);
    void SetPage(int widthMm, int heightMm, int widthPx, int heightPx);
    void SetZoom(int percent);
    int GetFitZoom();
    int GetKind() const { return m_kind; }
    PaperTemplate* GetTemplate() const { return m_template.get(); }
    MyPaperResource& GetResource() { return m_resource; }
    int GetZoom() const { return m_zoom; }
    int GetPageWidthMm() const { return m_pageWidthMm; }
    int GetPageHeightMm() const { return m_pageHeightMm; }
    int GetScrollX() const { return m_scrollX; }
    int GetScrollY() const { return m_scrollY; }
    bool IsDragging() const { return m_dragging; }
    int GetCursorId() const { return m_cursor; }

    // Prints the page in copies; false, with the failure shown, when the printer cannot be reached
    // or a page or the document could not be finished (the job is abandoned then).
    bool Print(CPhotoPrintInfo& printer, int copies);
    void DrawPage(Gdiplus::Graphics* graphics);
    // Turns a landscape kind a quarter clockwise on a portrait page and gives the resource the
    // page size the template sees; the graphics draws in page millimetres.
    void Orient(Gdiplus::Graphics* graphics);
    // The page as the preview and the printer see it, onto a graphics in page millimetres.
    void RenderPage(Gdiplus::Graphics* graphics);

    // Scrolling by code as the scroll bars ask (SB_* codes); lines are 10 mm, 1 to 32 at a time.
    void ScrollHorz(int code, int thumb, int lines);
    void ScrollVert(int code, int thumb, int lines);
    void CenterPage();
    void ClampScroll();
    void UpdateScrollBars();

    CDropListener* m_dropListener = nullptr;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    UINT OnGetDlgCode() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnHScroll(UINT code, UINT position, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT position, CScrollBar* bar) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnContextMenu(CWnd*, CPoint) override {}
    void OnDropFiles(HDROP drop) override;

private:
    // The client size in page millimetres at the zoom; false without a window DC.
    bool ViewSize(int& width, int& height);
    bool ScreenDpi(int& dpiX, int& dpiY) const;
    void Scroll(bool horizontal, int code, int thumb, int lines);
    int Margin(int screenMm) const;
    void EndDrag();
    void Repaint();

    std::unique_ptr<PaperTemplate> m_template;
    int m_kind = 0;
    int m_pageWidthMm = 100, m_pageHeightMm = 100;
    int m_printableWidthPx = 100, m_printableHeightPx = 100;
    int m_zoom = 100;
    int m_scrollX = 0, m_scrollY = 0;
    bool m_dragging = false;
    CPoint m_dragStart;
    int m_dragScrollX = 0, m_dragScrollY = 0;
    int m_background = 0;
    int m_cursor = 0;
    MyPaperResource m_resource;
};

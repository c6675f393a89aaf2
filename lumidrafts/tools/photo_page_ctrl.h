// CPhotoPageCtrl: the page preview of the page tab. It owns the page being made and the page
// settings that survive a change of template, shows the page zoomed and scrolled, takes photos
// into cells (clicks, drops, context menus), pans and enlarges them with the mouse, renders the
// page for output and keeps it in page files (".lmpage") or image files.
#pragma once

#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/photo_pool.h"
#include "lumidrafts/platform/wnd.h"
#include "lumidrafts/tools/page_cells.h"
#include "lumidrafts/tools/page_model.h"

#include <functional>
#include <string>

class CPhotoPageCtrl : public CWnd, public CTavixDropTargetHandler, public CPhotoPool::CUser {
public:
    static constexpr const char* kClassName = "tavix.PhotoPageCtrl";
    // A page file holds seven page keys and at most five keys per photo cell; a template holds
    // fewer elements than its own pair cap, so no page reaches this and none loses a cell.
    static constexpr int kMaxPageFilePairs = 8 + 5 * 512;
    // The largest page content, pixels each way.
    static constexpr int kMaxPageContent = 4800;
    // Cursor ids by role.
    enum : int {
        kCursorMove = 2224,
        kCursorSizeNwse = 2225,
        kCursorSizeNesw = 2226,
        kCursorMoveVertical = 2227,
        kCursorMoveHorizontal = 2228,
        kCursorCell = 2231,
    };

    CPhotoPageCtrl();
    ~CPhotoPageCtrl() override;

    // ---- page and settings
    void SelectTemplate(int index, bool force);
    int GetTemplateIndex() const { return m_templateIndex; }
    CPageTemplateData* GetPage() const { return m_page; }
    bool HasPage() const { return m_templateIndex >= 0 && m_page; }
    void SetScale(double scale);
    double GetScale() const { return m_scale; }
    void SetYRatio(double yRatio);
    double GetYRatio() const { return m_yRatio; }
    void SetInner(int inner);
    int GetInner() const { return m_inner; }
    void SetRound(int round);
    int GetRound() const { return m_round; }
    // The width fixes the scale and the height the vertical stretch (content at most 4800 each).
    void SetPageSize(int width, int height);
    int GetPageWidth() const { return m_pageWidth; }
    int GetPageHeight() const { return m_pageHeight; }
    void SetZoom(int zoom);
    int GetZoom() const { return m_zoom; }
    void SetBackgroundPattern(int index);
    int GetBackgroundPattern() const { return m_pattern; }
    void SetPageColour(COLORREF colour);
    COLORREF GetPageColour() const;
    void SetJpegQuality(int quality) { m_jpegQuality = quality; }
    int GetJpegQuality() const { return m_jpegQuality; }
    std::string GetPhotoFolder() const;
    // The page at its size in output mode; false without a page.
    bool RenderToImage(BitmapEx& image);
    bool ShowFilterMenu(CWnd* window);
    bool ShowFrameDialog(POINT screenPoint);
    bool ShowFrameFavourites(CWnd* window);

    // ---- page files
    // A page file for the extension "lmpage" (any case), else an image file of the page; false
    // without a page or when writing fails (GetPageFileError says why).
    bool SavePageFile(const std::string& path);
    // Replaces the page by the one of the file; false (the page unchanged) when the file cannot
    // be read, is not a page file of this version or names a template the list lacks.
    bool LoadPageFile(const std::string& path);
    const std::string& GetPageFileError() const { return m_pageFileError; }

    // ---- photos
    // Decodes the file (through the control's photo pool) into the cell and selects it; false,
    // the cell unchanged, when it cannot be decoded.
    bool PutPhoto(CPagePhotoData* cell, const std::string& path);
    // Chooses the photo for a cell; the page tab sets it (the add-photo dialog), tests replace it.
    // Returns the chosen file, or empty.
    std::function<std::string(CPagePhotoData* cell)> m_choosePhoto;
    // Drops a list of files at a client point as a drop of the desktop would.
    bool DropFiles(const std::vector<std::string>& paths, CPoint point);

    // ---- view
    int GetViewX() const { return m_viewX; }
    int GetViewY() const { return m_viewY; }
    void CentreView();
    void KeepViewInRange();
    // Margin around the page and line step, in page pixels at the zoom.
    int GetScreenMargin() const;
    int GetLineStep() const;
    // The page point of a client point.
    CPoint ClientToPage(CPoint point) const;
    int GetCursorId() const { return m_cursorId; }
    bool IsHorizontalBarShown() const { return m_hBarShown; }
    bool IsVerticalBarShown() const { return m_vBarShown; }

    // ---- drop target
    CWnd* GetDropWindow() override { return this; }
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    BOOL OnDrop(COleDataObject* data, DROPEFFECT dropEffect, CPoint point) override;
    void OnDragLeave() override {}

    bool UsesPhoto(CPhotoPool::CPhoto* photo) override;

    // ---- window messages
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnContextMenu(CWnd* window, CPoint screenPoint) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    UINT OnGetDlgCode() override;

    // Draws the page as the window shows it, into a graphics of the client size.
    void DrawView(Gdiplus::Graphics* graphics, int clientWidth, int clientHeight);

private:
    void UpdatePageSize();
    int VisibleWidth() const;
    int VisibleHeight() const;
    void UpdateScrollBars();
    void Scroll(bool horizontal, int code, int count, int thumb);
    void UpdateCursor(CPoint point);
    void OfferPhoto(CPagePhotoData* cell);
    void Repaint();
    CPagePhotoData* PhotoCellAt(CPoint point) const;
    bool SavePageImage(const std::string& path);

    int m_pattern = 0;
    int m_cursorId = 0;
    int m_templateIndex = -1;
    CPageTemplateData* m_page = nullptr;
    double m_yRatio = 1.0;
    double m_scale = 1.0;
    int m_inner = 0;
    int m_round = 0;
    int m_zoom = 100;
    int m_jpegQuality = 95;
    int m_viewX = 0, m_viewY = 0;
    int m_pageWidth = 0, m_pageHeight = 0;
    CPoint m_downPoint;
    bool m_dragging = false;
    int m_dragCell = -1;
    int m_panLimitX = 0, m_panLimitY = 0, m_startPanX = 0, m_startPanY = 0;
    int m_dragHandle = -1;
    bool m_dropRegistered = false;
    CTavixDropTarget m_dropTarget;
    bool m_hBarShown = false, m_vBarShown = false;
    CPhotoPool m_pool;
    std::string m_pageFileError;
};

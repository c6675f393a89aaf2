// CPhotoJoinCtrl: the combine tab's preview. It holds the combine model (one cell per photo, the
// layout settings, the layout that gives every cell its rectangle in the combined picture and
// the renderer that paints it) and shows the picture zoomed, scrollable and pannable over a
// background pattern; it turns presses into cell selections and item menus for its owner,
// takes dropped files, edits single cells and renders the picture for saving and copying.
// Coordinates of the model are pixels of the combined picture.
#pragma once

#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/photo_pool.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/wnd.h"

#include <memory>
#include <string>
#include <vector>

class CPhotoFrame;

class CPhotoJoinCtrl : public CWnd, public CPhotoPool::CUser {
public:
    enum LayoutType { kDown = 0, kSide = 1, kTile = 2 };
    enum ReferenceMode { kUserSize = 0, kNaturalSize = 1, kFirstPhoto = 2, kBiggestPhoto = 3, kSmallestPhoto = 4 };
    // The cursors of the control: ready to pan, panning, nothing to pan, over a photo.
    enum : int { kCursorOpenHand = 2220, kCursorClosedHand = 2221, kCursorNoEntry = 2230, kCursorPointer = 2223 };

    // One photo of the combined picture.
    class CCell {
    public:
        virtual ~CCell() = default;

        std::string name;  // the caption
        CPhotoPool::CPhoto* photo = nullptr;
        std::unique_ptr<BitmapEx> edited;  // the cell's own edits, made on first use
        CPhotoFrame* frame = nullptr;
        CPhotoFrame* savedFrame = nullptr;  // kept while a frame dialog previews frames
        RECT rect{0, 0, 0, 0};

        // The edited copy when there is one, else the photo's image (null when it has none).
        BitmapEx* GetImage() const;
        // The edited copy, made from the photo's image when missing.
        BitmapEx& EnsureEdited();
    };

    CPhotoJoinCtrl();
    ~CPhotoJoinCtrl() override;

    // ---- the combine model: layout settings and results
    void Relayout();
    // Paints the combined picture, offset by minus the scroll position.
    void Render(Gdiplus::Graphics* graphics);

    void SetLayoutType(int type);
    void SetReferenceMode(int mode);
    void SetUserSize(int width, int height);
    void SetCaptionHeight(int height);
    void SetFillMode(int mode);
    void SetHorizontalAlign(int align);
    void SetVerticalAlign(int align);
    void SetColumns(int columns);
    void SetMargin(int margin);
    void SetInterval(int interval);
    void SetRoundness(int roundness);
    void SetBackgroundColour(COLORREF colour);
    void SetCaptionColour(COLORREF colour);
    void SetResizeRatio(int percent);

    int GetLayoutType() const { return m_layoutType; }
    int GetReferenceMode() const { return m_referenceMode; }
    int GetUserWidth() const { return m_userWidth; }
    int GetUserHeight() const { return m_userHeight; }
    int GetCaptionHeight() const { return m_captionHeight; }
    int GetFillMode() const { return m_fillMode; }
    int GetHorizontalAlign() const { return m_horizontalAlign; }
    int GetVerticalAlign() const { return m_verticalAlign; }
    int GetColumns() const { return m_columns; }
    int GetMargin() const { return m_margin; }
    int GetInterval() const { return m_interval; }
    int GetRoundness() const { return m_roundness; }
    COLORREF GetBackgroundColour() const { return m_backgroundColour; }
    COLORREF GetCaptionColour() const { return m_captionColour; }
    int GetResizeRatio() const { return m_resizeRatio; }
    int GetReferenceWidth() const { return m_referenceWidth; }
    int GetReferenceHeight() const { return m_referenceHeight; }
    bool IsInvalid() const { return m_invalid; }
    int GetTotalWidth() const { return m_totalWidth; }
    int GetTotalHeight() const { return m_totalHeight; }
    // Whether the combined picture can be shown, saved or copied.
    bool IsUsable() const { return !m_invalid && m_totalWidth >= 1 && m_totalHeight >= 1; }

    // ---- the control: set-up, cells, output
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    void AttachPool(CPhotoPool* pool);
    void SetDropListener(CDropListener* listener) { m_dropListener = listener; }
    void SetActionListener(CActionListener* listener) { m_actionListener = listener; }
    bool UsesPhoto(CPhotoPool::CPhoto* photo) override;

    int AddFiles(const std::vector<std::string>& ids);
    void Clear();
    void Remove(const std::vector<int>& indices);
    void MoveForward(const std::vector<int>& indices);
    void MoveBackward(const std::vector<int>& indices);
    void MoveTo(const std::vector<int>& indices, int target);
    void SetCellName(int index, const std::string& text);
    // "back", "rotate90", "rotate270", "screen", "overlay", "multiply", "sepia", "grayscale",
    // "negative".
    void ApplyToCell(int index, const std::string& action);
    void SetFrame(const std::vector<int>& indices, CPhotoFrame* frame);
    void SaveFrames();
    void RestoreFrames();
    CPhotoFrame* GetFirstFrame(const std::vector<int>& indices) const;
    bool AllWithoutFrame(const std::vector<int>& indices) const;
    bool HasEditedCopy(int index) const;

    int GetCellCount() const { return int(m_cells.size()); }
    const CCell* GetCell(int index) const;
    BitmapEx* GetCellImage(int index) const;
    std::string GetCellName(int index) const;
    std::string GetCellPhotoId(int index) const;

    // (x, y) in picture pixels relative to the view; -1 when no cell is there.
    int HitTest(int x, int y) const;
    // -1 copies the whole picture, a cell index that cell's edited copy.
    bool CopyToClipboard(int index);
    bool RenderToImage(BitmapEx& image);
    bool SaveToFile(const std::string& path);
    void SetJpegQuality(int quality) { m_jpegQuality = quality; }

    void SetZoom(int percent);
    int GetZoom() const { return m_zoom; }
    void SetBackgroundPattern(int index);
    int GetBackgroundPattern() const { return m_backgroundPattern; }
    int GetScrollX() const { return m_scrollX; }
    int GetScrollY() const { return m_scrollY; }
    int GetCursorId() const { return m_cursorId; }

    // The view's measures in picture pixels (from the client size and the zoom).
    int GetViewWidth() const;
    int GetViewHeight() const;
    int GetViewMargin() const;
    // After every relayout, resize, zoom change and pan step.
    void ClampView();
    // After the first cells are added.
    void CentreView();
    // One scroll request on an axis (SB_LINEUP ... SB_ENDSCROLL codes).
    void ScrollBy(bool vertical, int code, int lines, int position);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnContextMenu(CWnd* window, CPoint screenPoint) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnDropFiles(HDROP drop) override;
    UINT OnGetDlgCode() override;
    // Space is only watched (a press with it held pans); the tab handles the keys.
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnKillFocus(CWnd* newWindow) override;

private:
    // The cell's image scaled by the resize ratio; false when it has no image or a zero side.
    bool ScaledSize(const CCell& cell, int& width, int& height) const;
    void LayoutDown();
    void LayoutSide();
    void LayoutTile();
    void RenderCell(Gdiplus::Graphics* graphics, CCell& cell, int index);
    // Relayout, clamp and repaint, after every change of the cells or a layout setting.
    void Changed();
    void Repaint();
    void UpdateScrollBars();
    void SetCursorById(int id);
    // The hover cursor at a client point.
    void UpdateHoverCursor(CPoint point);
    bool IsSpaceDown() const;
    void Tell(const char* event, int index);

    // Layout settings.
    int m_layoutType = kDown;
    int m_referenceMode = kSmallestPhoto;
    int m_userWidth = 200;
    int m_userHeight = 200;
    int m_captionHeight = 0;
    int m_fillMode = 1;
    int m_horizontalAlign = 1;
    int m_verticalAlign = 1;
    int m_columns = 2;
    int m_margin = 0;
    int m_interval = 0;
    int m_roundness = 0;
    COLORREF m_backgroundColour = 0;
    COLORREF m_captionColour = 0;
    int m_resizeRatio = 100;
    // Layout results.
    int m_referenceWidth = 0;
    int m_referenceHeight = 0;
    bool m_invalid = false;
    int m_totalWidth = 0;
    int m_totalHeight = 0;

    // The view.
    int m_zoom = 100;
    int m_jpegQuality = 95;
    int m_scrollX = 0;
    int m_scrollY = 0;
    bool m_panning = false;
    bool m_spaceHeld = false;
    CPoint m_pointer{0, 0};
    CPoint m_pressPoint{0, 0};
    int m_pressScrollX = 0;
    int m_pressScrollY = 0;
    int m_backgroundPattern = 0;
    int m_cursorId = 0;
    CDropListener* m_dropListener = nullptr;
    CActionListener* m_actionListener = nullptr;
    CPhotoPool* m_pool = nullptr;
    std::vector<std::unique_ptr<CCell>> m_cells;
    // Framed tile cells of equal size share it.
    BitmapEx m_scratch;
};

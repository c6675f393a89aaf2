// The splitter bar between two panes, and the photo-splitting tool's preview, which shows the
// cut lines of a grid over the photo and writes the tiles to numbered files.
#pragma once

#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/wnd.h"

#include <functional>
#include <string>
#include <vector>

class CTavixSplitter : public CWnd {
public:
    static constexpr const char* kClassName = "tavix.SplitterCtrl";
    CTavixSplitter();
    ~CTavixSplitter() override = default;

    void SetContainer(CWnd* container) { m_container = container; }
    void SetStyle(bool vertical, int minBefore, int minAfter);
    BOOL PreTranslateMessage(MSG* msg) override;

    bool IsDragging() const { return m_dragging; }
    int GetOffset() const { return m_offset; }
    // Moves the offset toward the screen point within the limits; true when it changed.
    bool TrackTo(int x, int y);

    CActionListener* m_listener = nullptr;

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* newWindow) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnPaint() override;

private:
    CWnd* Container() const { return m_container != nullptr ? m_container : GetParent(); }
    void DrawTracker();
    void EndDrag();

    CWnd* m_container = nullptr;
    bool m_vertical = true;
    int m_minBefore = 0;
    int m_minAfter = 0;
    bool m_dragging = false;
    CPoint m_start;
    int m_offset = 0;
};

class CSplitterCtrl : public CWnd {
public:
    static constexpr const char* kClassName = "tavix.SplitterCtrl";
    CSplitterCtrl();
    ~CSplitterCtrl() override = default;

    bool LoadPhoto(const std::string& path);
    void SetCounts(int columns, int rows);
    void SetTileSize(int width, int height);
    void SetSplitBySize(bool bySize);
    void SetBackgroundBrush(Gdiplus::Brush* brush);
    void EnableDropFiles(CDropListener* listener);
    bool HasPhoto() const { return m_photo.IsValid(); }
    const BitmapEx& GetPhoto() const { return m_photo; }

    int GetCountTileWidth() const;
    int GetCountTileHeight() const;
    int GetSizeColumnCount() const;
    int GetSizeRowCount() const;

    // What becomes of a tile whose file exists already.
    enum class TileReplace { Replace, Keep, Stop };
    // Asked, with the tile's path, before a tile would replace an existing file; without a
    // question every existing file is kept. It is called on the thread that saves.
    void SetReplaceQuestion(std::function<TileReplace(const std::string& path)> ask) { m_askReplace = std::move(ask); }

    // Writes the tiles row by row, numbered from 1 into the pattern's "%d" (or "%0Nd"); nothing
    // else of the pattern is read as format text. False only for an invalid photo.
    bool SaveTiles(const BitmapEx* photo, const std::string& nameFormat, int quality);
    bool SplitAndSave(const BitmapEx* photo, const std::string& nameFormat, int quality) {
        return SaveTiles(photo, nameFormat, quality);
    }
    // Tiles of the last save that could not be cut out or written.
    int GetFailedTileCount() const { return m_failedTiles; }
    // Whether the last save ended early because the question said Stop.
    bool WasStopped() const { return m_stopped; }

    // Interior cut positions for an image of the size, by the current mode and effective values.
    void ComputeCuts(int width, int height, std::vector<int>& vertical, std::vector<int>& horizontal) const;
    void FitToPhoto(int width, int height);
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    int GetTileWidth() const { return m_tileWidth; }
    int GetTileHeight() const { return m_tileHeight; }
    float GetPreviewScale() const { return m_scale; }
    const BitmapEx& GetPreview() const { return m_preview; }
    const BitmapEx& GetLinesImage() const { return m_lines; }

    COLORREF m_backgroundColor = 0xFFFFFF;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnDropFiles(HDROP drop) override;
    void OnContextMenu(CWnd*, CPoint) override {}

private:
    void FitCounts(int width, int height);
    void FitTileSize(int width, int height);
    void RenderPreview();
    void Refresh();

    std::string m_path;
    BitmapEx m_photo;
    BitmapEx m_preview;
    BitmapEx m_lines;
    float m_scale = 1;
    bool m_bySize = false;
    int m_requestedColumns = 2, m_requestedRows = 2;
    int m_requestedTileWidth = 100, m_requestedTileHeight = 100;
    int m_columns = 2, m_rows = 2;
    int m_tileWidth = 100, m_tileHeight = 100;
    Gdiplus::Brush* m_brush = nullptr;
    CDropListener* m_dropListener = nullptr;
    int m_failedTiles = 0;
    bool m_stopped = false;
    std::function<TileReplace(const std::string&)> m_askReplace;
};

// The file name of tile |number|: the pattern's last "%d" or "%0Nd" replaced by the number,
// every other character kept as it is. A pattern without a number placeholder gets
// "_number" before its extension, so that tiles never overwrite each other.
std::string TileFileName(const std::string& pattern, int number);

// CPhotoPrintCtrl: the print tab's preview and the owner of the print job. It holds the cells to
// print (one per pooled photo, in print order), lays them out on pages of the printer's
// printable area, shows the current page as it will print, reports clicks on cells, and prints a
// range of pages in copies. Its layout side (parameters, cells and pages, page drawing) is in
// photo_print_layout.cpp.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/photo_pool.h"
#include "lumidrafts/platform/wnd.h"

#include <memory>
#include <string>
#include <vector>

class CActionListener;
class CDropListener;
class CPhotoPrintInfo;

class CPhotoPrintCtrl : public CWnd, public CPhotoPool::CUser {
public:
    static constexpr const char* kClassName = "tavix.PhotoPrintCtrl";
    enum { kModePhotoSize = 0, kModeThumbnail = 1 };
    static constexpr int kMaxGrid = 24;

    class CCell {
    public:
        virtual ~CCell() = default;
        std::string name;
        CPhotoPool::CPhoto* photo = nullptr;
        std::unique_ptr<BitmapEx> edited;
        int left = 0, top = 0, right = 0, bottom = 0;
        int page = 0;
        bool selected = false;
    };

    // A cell position on a page, in printable-area pixels.
    struct Slot {
        int x, y, width, height;
        bool operator==(const Slot&) const = default;
    };

    // Starts from the stored print settings.
    CPhotoPrintCtrl();
    ~CPhotoPrintCtrl() override;
    // The layout parameters from the stored settings again (they may load after construction).
    void LoadSettings();

    // ---- wiring
    void SetPhotoPool(CPhotoPool* pool);
    bool UsesPhoto(CPhotoPool::CPhoto* photo) override;
    CDropListener* m_dropListener = nullptr;
    CActionListener* m_actionListener = nullptr;

    // ---- layout parameters (photo_print_layout.cpp)
    void SetPrinterMetrics(int widthMm, int heightMm, int widthPx, int heightPx);
    void SetMode(int mode);
    void SetGrid(int rows, int columns);
    void SetPhotoSize(int widthMm, int heightMm);
    void SetSizeIndex(int index) { m_sizeIndex = index; }
    void SetTitleSize(int points);
    void SetInterval(int mm);
    void SetAutoRotate(bool on);
    void SetOutline(bool on);
    void SetStretchType(int type);
    void SetAlignment(int index);
    void SetStretchDPI(int dpi);
    void SetGamma(float gamma);
    void SetCurrentPage(int page);

    int GetMode() const { return m_mode; }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    int GetPhotoWidthMm() const { return m_photoWidthMm; }
    int GetPhotoHeightMm() const { return m_photoHeightMm; }
    int GetCellWidthMm() const { return m_cellWidthMm; }
    int GetCellHeightMm() const { return m_cellHeightMm; }
    int GetSizeIndex() const { return m_sizeIndex; }
    int GetTitleSize() const { return m_titleSize; }
    int GetInterval() const { return m_horzIntervalMm; }
    bool GetAutoRotate() const { return m_autoRotate; }
    bool GetOutline() const { return m_outline; }
    float GetGamma() const { return m_gamma; }
    int GetStretchType() const { return m_stretchType; }
    int GetAlignment() const { return m_alignment; }
    int GetStretchDPI() const { return m_stretchDpi; }
    int GetCurrentPage() const { return m_currentPage; }
    int GetPageCount() const { return m_pageCount; }
    int GetPhotosPerPage() const { return m_photosPerPage; }

    int MmToPixelsX(int mm) const;
    int MmToPixelsY(int mm) const;
    int PixelsToMmX(int px) const;
    int PixelsToMmY(int px) const;
    int PointsToPixels(float points) const;

    // ---- layout and page drawing (photo_print_layout.cpp)
    void RecalcLayout();
    // Draws the cells of one page, each at origin + its rectangle x scale; on the screen also the
    // selection tint and the dotted free positions.
    void DrawPage(Gdiplus::Graphics* graphics, int page, bool printing, float originX, float originY, float scaleX,
                  float scaleY);
    // The free cell positions of the last page when the cells do not fill it; none otherwise.
    std::vector<Slot> GetEmptySlots(int page) const;

    // The title printed under a cell of that name: "clipboard:<n>:<title>" gives its title,
    // other clipboard names none, every other name itself.
    static std::string TitleOfName(const std::string& name);

    // ---- cells
    // The photos of each id (every frame of a file) appended as cells; the number added.
    int AddFiles(const std::vector<std::string>& ids);
    // Appends a cell for a photo the pool holds already.
    void AddPhoto(CPhotoPool::CPhoto* photo);
    // Indices sorted ascending.
    void RemoveCells(const std::vector<int>& indices);
    void ClearCells();
    void MoveCellsForward(const std::vector<int>& indices);
    void MoveCellsBackward(const std::vector<int>& indices);
    void MoveCellsTo(const std::vector<int>& indices, int position);
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    const CCell& GetCell(int index) const { return *m_cells[index]; }
    BitmapEx* GetCellImage(int index) const;
    bool HasEditedCopy(int index) const;
    bool CopyCellToClipboard(int index);
    void SetSelectedCells(const std::vector<int>& indices);
    void ShowCellPage(int index);
    // "back" drops the edited copy; "screen", "overlay", "multiply", "sepia", "grayscale",
    // "negative" change it (made from the pooled image first).
    void ApplyEffect(int index, const std::string& effect);
    void ApplyEffectToCells(const std::vector<int>& indices, const std::string& effect);
    void SetBackground(int index);
    int GetBackground() const { return m_background; }

    // ---- screen
    // The page's rectangle in the client area and the scale from printable pixels to it; false
    // when there is no room or no printable size.
    bool GetPageRect(CRect& page, float& scaleX, float& scaleY) const;
    int HitTest(int x, int y) const;
    // Paints the whole client area as WM_PAINT does.
    void PaintPreview(CDC& dc);

    // ---- printing
    // Prints pages first..last (from 0, both included), all copies of a page before the next.
    // False, with the failure shown, when the printer cannot be reached or a page or the
    // document could not be finished.
    bool Print(CPhotoPrintInfo& printer, int first, int last, int copies);

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;
    UINT OnGetDlgCode() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnContextMenu(CWnd* window, CPoint screenPoint) override;
    void OnDropFiles(HDROP drop) override;

private:
    struct Grid {
        int columns, rows, width, height, gapX, gapY, title, offsetX, offsetY;
    };
    Grid ComputeGrid() const;
    void CellsChanged();
    void Repaint(bool erase = false);

    // Layout fields.
    int m_mode = kModePhotoSize;
    int m_rows = 2;
    int m_columns = 1;
    int m_photoWidthMm = 45;
    int m_photoHeightMm = 45;
    int m_cellWidthMm = 0;
    int m_cellHeightMm = 0;
    int m_sizeIndex = 0;
    int m_titleSize = 0;
    int m_vertIntervalMm = 5;
    int m_horzIntervalMm = 5;
    bool m_autoRotate = true;
    bool m_outline = false;
    float m_gamma = 1.0f;
    int m_printableWidthMm = 100;
    int m_printableHeightMm = 100;
    int m_printableWidthPx = 100;
    int m_printableHeightPx = 100;
    int m_stretchType = 1;
    int m_alignment = 4;
    int m_stretchDpi = 180;
    // Pages.
    int m_currentPage = 0;
    int m_pageCount = 1;
    int m_photosPerPage = 1;

    int m_background = 0;
    bool m_overCell = false;
    CPhotoPool* m_pool = nullptr;
    std::vector<std::unique_ptr<CCell>> m_cells;
};

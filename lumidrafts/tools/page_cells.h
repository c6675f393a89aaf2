// Photo cells: the photo a user put into a cell of a page, how it is placed there (covering the
// cell, panned and enlarged in template units), its frame, quick filters and vignetting.
#pragma once

#include "lumidrafts/tools/page_model.h"

#include <string>

class BitmapEx;
class CPhotoFrame;

// Where the photo lies against its cell.
struct PagePanLimits {
    int limitX = 0, limitY = 0;  // the overflow at the scale
    int panX = 0, panY = 0;      // the pan at the scale
    bool pannable = false;       // either overflow is above 0
};

class CPagePhotoData : public CPageEntityData, public CActionListener {
public:
    enum Command : int {
        kRestore = 100,
        kGrayScale = 101,
        kSepia = 102,
        kNegative = 103,
        kBrighten = 104,
        kDeepen = 105,
        kDarken = 106,
        kVignetteNone = 107,
        kVignette1 = 108,
        kVignette2 = 109,
    };

    // Takes the image over (it may be null). A decoration cell loads its image from the page
    // folder instead.
    CPagePhotoData(CPagePhoto* element, BitmapEx* image);
    ~CPagePhotoData() override;

    int GetType() const override { return CPageEntity::kPhoto; }
    CPageEntity* GetEntity() const override { return m_element; }
    CPagePhoto* GetPhotoEntity() const { return m_element; }
    void SetYRatio(double yRatio) override;
    bool OnContextMenu(CWnd* window, std::string& action) override;
    void SetColour(COLORREF colour) override { m_colour = colour; }
    void Draw(Gdiplus::Graphics* graphics, int x, int y, double scale, int inner, int round, int mode) override;
    bool IsSelectable() const override { return true; }
    int HitTestHandle(int px, int py, int ox, int oy, double scale) const override;
    void DrawTracker(Gdiplus::Graphics* graphics, int x, int y, double scale, int inner, int round, int mode) override;
    void BeginDrag() override;
    void Drag(int handle, int dx, int dy, double scale) override;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;

    // Takes the image over (null empties the cell) and fits it anew.
    void SetPhoto(BitmapEx* image, const std::string& path);
    bool HasPhoto() const;
    BitmapEx* GetPhoto() const { return m_photo; }
    bool HasBackup() const { return m_backup != nullptr; }
    const std::string& GetPhotoPath() const { return m_photoPath; }
    bool IsDecoration() const { return m_element->IsDecoration(); }

    CPhotoFrame* GetFrame() const { return m_frame; }
    std::string GetFrameName() const;
    // The list's no-frame entry counts as none.
    void SetFrame(CPhotoFrame* frame);
    void SaveFrame() { m_savedFrame = m_frame; }
    void RestoreFrame() { m_frame = m_savedFrame; }

    int GetVignetting() const { return m_vignetting; }
    void SetVignetting(int kind);

    // The cover fit: scaled so that both sides reach the cell, centred.
    void Fit();
    // The whole scaled photo on the page; empty for a three-point cell or without a photo.
    Gdiplus::Rect GetPhotoRect(int ox, int oy, double scale) const;
    PagePanLimits GetPanLimits(double scale) const;
    // Pans to page pixels at the scale; a value outside 0..overflow is ignored.
    void SetPan(int px, int py, double scale);
    // Placement read from a page file, taken as it is; Normalise then recomputes the rest.
    void SetPlacement(double ratio, int panX, int panY);
    void SetRatio(double ratio) { m_ratio = ratio; }
    void Normalise();
    void ApplyCellCommand(int code);
    // Turns the photo and its backup a quarter; then fits anew.
    void Rotate(bool right);

    double GetRatio() const { return m_ratio; }
    int GetOverflowX() const { return m_overflowX; }
    int GetOverflowY() const { return m_overflowY; }
    int GetPanX() const { return m_panX; }
    int GetPanY() const { return m_panY; }
    bool IsMoved() const { return m_moved; }
    // The cell's size at scale 1, template units.
    int GetCellWidth() const;
    int GetCellHeight() const;
    // A three-point cell's source rectangle in photo pixels (cut at the photo's edges).
    Gdiplus::RectF GetSourceRect() const;

private:
    bool CanPlace() const;
    void DropCaches();
    void DrawPhoto(Gdiplus::Graphics* graphics, const Gdiplus::Rect& r, double scale, int inner, int round,
                   COLORREF colour);
    void DrawThreePoint(Gdiplus::Graphics* graphics, int x, int y, double scale);
    void DrawPlaceholder(Gdiplus::Graphics* graphics, const Gdiplus::Rect& r, int x, int y, double scale,
                         COLORREF colour, int mode);

    CPagePhoto* m_element;
    BitmapEx* m_resized = nullptr;
    BitmapEx* m_photo = nullptr;
    BitmapEx* m_backup = nullptr;
    COLORREF m_colour = 0xFFFFFF;
    std::string m_photoPath;
    int m_vignetting = 0;
    BitmapEx* m_overlay = nullptr;
    CPhotoFrame* m_frame = nullptr;
    CPhotoFrame* m_savedFrame = nullptr;
    int m_overflowX = 0, m_overflowY = 0;
    int m_panX = 0, m_panY = 0;
    double m_ratio = 1.0;
    int m_startPanX = 0, m_startPanY = 0;
    double m_startRatio = 1.0;
    bool m_moved = false;
};

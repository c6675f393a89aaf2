// CPhoObj: what the user places over a photo in the editor (pictures, text, rich text, balloons,
// symbols, free-hand strokes, lines and shapes). The canvas keeps, draws, hit-tests, moves,
// resizes and rotates objects through this interface and records their states as text records.
// Coordinates are integer photo pixels; a rectangle's right and bottom are exclusive; angles are
// degrees, positive turning clockwise on screen.
#pragma once

#include "lumidrafts/platform/afx_geometry.h"
#include "lumidrafts/platform/imaging/gdiplus.h"

#include <string>
#include <vector>

class CPhotoEditCtrl;

class CPhoObj {
public:
    enum Type { kPicture = 1, kText = 2, kRichText = 3, kBalloon = 4, kSymbol = 5, kFreehand = 6, kLine = 7, kBox = 8 };

    // The operations in their table order (the destructor first).
    virtual ~CPhoObj() = default;
    virtual int GetType() const = 0;
    virtual bool IsDrawable() const { return true; }
    virtual bool CanRotate() const { return true; }
    virtual bool CanMirror() const { return false; }
    // The rotated rectangle test; free-hand and line objects test the plain rectangle.
    virtual bool HitTest(int x, int y) const;
    virtual void UpdateNaturalSize();
    virtual bool IsAspectLocked() const { return false; }
    virtual bool IsFreeResize() const { return false; }
    virtual float GetAngle() const { return m_angle; }
    virtual void SetAngle(float angle) { m_angle = angle; }
    virtual bool GetMirror() const { return false; }
    virtual void SetMirror(bool) {}
    // (x, y, width, height) of the pixels the object really paints, in photo pixels.
    virtual CRect GetVisibleBounds() const;
    virtual CSize GetNaturalSize() const { return m_naturalSize; }
    virtual CRect GetRect() const { return m_rect; }
    virtual CPoint GetStartPoint() const { return CPoint(0, 0); }
    virtual CPoint GetEndPoint() const { return CPoint(0, 0); }
    // True when the rectangle changed.
    virtual bool SetRect(const CRect& rect);
    virtual void SaveRect() { m_savedRect = GetRect(); }
    virtual CRect GetSavedRect() const { return m_savedRect; }
    virtual void SaveState() { m_savedState = GetData(); }
    virtual std::string GetSavedState() const { return m_savedState; }
    // Paints the object so that its rectangle maps to (x, y, width, height); scale is the
    // canvas zoom, applied to pen, outline and shadow widths.
    virtual void Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) = 0;
    virtual std::string GetData() const = 0;
    // Nothing when the record equals GetData().
    virtual void SetData(const std::string& record) = 0;
    virtual void PlaceAtAnchor(CPhotoEditCtrl*, int /*anchor*/, int /*dx*/, int /*dy*/) {}
    // A new object equal to this one, moved by (16, 16).
    virtual CPhoObj* Clone() const = 0;
    virtual int GetAnchor() const { return 0; }
    virtual void SetAnchor(int) {}
    virtual void ApplyAnchor(CPhotoEditCtrl*) {}
    virtual void UpdateAnchorOffset(CPhotoEditCtrl*) {}
    virtual void SetVisible(bool) {}
    virtual bool IsVisible() const { return true; }

protected:
    CPhoObj() = default;
    CPhoObj(const CPhoObj&) = default;
    CPhoObj& operator=(const CPhoObj&) = default;

    // The margins a kind may paint outside its rectangle, for GetVisibleBounds.
    virtual CSize GetPaintMargins() const { return CSize(0, 0); }
    // Runs content(x, y, width, height) with the world turned by the angle about the centre of
    // (x, y, width, height); the graphics is not touched at angle 0.
    template <class Content>
    void DrawRotated(Gdiplus::Graphics* graphics, int x, int y, int width, int height, Content content) const {
        const float angle = GetAngle();
        if (angle == 0.0f) {
            content(x, y, width, height);
            return;
        }
        Gdiplus::GraphicsState state = graphics->Save();
        graphics->TranslateTransform(Gdiplus::REAL(x + width / 2), Gdiplus::REAL(y + height / 2));
        graphics->RotateTransform(angle);
        content(-width / 2, -height / 2, width, height);
        graphics->Restore(state);
    }

    CRect m_rect;
    CRect m_savedRect;
    std::string m_savedState;
    CSize m_naturalSize;
    float m_angle = 0.0f;
};

// Pictures and text keep a visible flag and an anchor with its offset; these serve both.
class CAnchoredPhoObj : public CPhoObj {
public:
    void PlaceAtAnchor(CPhotoEditCtrl* canvas, int anchor, int dx, int dy) override;
    int GetAnchor() const override { return m_anchor; }
    void SetAnchor(int anchor) override { m_anchor = anchor; }
    void ApplyAnchor(CPhotoEditCtrl* canvas) override;
    void UpdateAnchorOffset(CPhotoEditCtrl* canvas) override;
    void SetVisible(bool visible) override { m_visible = visible; }
    bool IsVisible() const override { return m_visible; }
    bool IsAnchored() const { return m_anchored; }
    void SetAnchored(bool anchored) { m_anchored = anchored; }
    CPoint GetAnchorShift() const { return CPoint(m_anchorDx, m_anchorDy); }
    // The offset from the anchor position as stored (recipes keep it without a canvas).
    void SetAnchorShift(int dx, int dy) {
        m_anchorDx = dx;
        m_anchorDy = dy;
    }

protected:
    bool m_visible = true;
    bool m_anchored = false;
    int m_anchor = 0;
    int m_anchorDx = 0;
    int m_anchorDy = 0;
};

// Anchors 0-8: 3 x row + column (row 0 top, column 0 left) on a picture of width x height.
// An anchor outside 0-8 leaves dx and dy untouched.
void GetAnchorOffset(int width, int height, const CRect& rect, int anchor, int& dx, int& dy);
// The rectangle of rect's size placed at the anchor plus (dx, dy); rect itself outside 0-8.
CRect GetAnchoredRect(int width, int height, const CRect& rect, int anchor, int dx, int dy);
// The nine anchor names from the language table, in anchor order.
void GetAnchorNames(std::vector<std::string>& names);

// CStrokeObj: what free-hand strokes and lines share: a pen (colour, width, dash style, outline,
// alpha) drawn along their points, stretched so that the points' bounds fill the rectangle.
// They never rotate and are hit on their plain rectangle; the points are not in their records.
#pragma once

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/platform/win_types.h"

#include <string>
#include <vector>

namespace Gdiplus {
class GraphicsPath;
class Pen;
}  // namespace Gdiplus

struct StrokeStyle {
    COLORREF colour = 0;
    int width = 1;
    int dashStyle = 0;
    bool outline = false;
    COLORREF outlineColour = 0;
    bool alphaOn = false;
    int alpha = 255;
};

class CStrokeObj : public CPhoObj {
public:
    const StrokeStyle& GetStyle() const { return m_style; }
    const std::vector<CPoint>& GetPoints() const { return m_points; }

    bool CanRotate() const override { return false; }
    bool HitTest(int x, int y) const override;
    float GetAngle() const override { return 0.0f; }
    void SetAngle(float) override {}
    void Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) override;

protected:
    // The path through the points in photo pixels, fill mode winding.
    virtual void BuildPath(Gdiplus::GraphicsPath& path) const = 0;
    // Joins and caps of the kind.
    virtual void SetPenEnds(Gdiplus::Pen& pen) const = 0;
    // The rectangle and natural size become the points' bounds measured with a 1-pixel pen.
    void Refit();
    // Splits a record; false (with a log line naming the kind) when it is unreadable or shorter
    // than minimum.
    static bool SplitRecord(const std::string& record, size_t minimum, const char* kind,
                            std::vector<std::string>& fields);
    // The seven style fields of a record, stepping over the cap pair at field capAt (-1: none).
    static StrokeStyle ReadStyle(const std::vector<std::string>& fields, int capAt);
    // The style fields (with the cap pair after the dash style when cap is not -1) followed by
    // the rectangle and natural size.
    std::string FormatRecord(int cap) const;
    // Puts back the rectangle and natural size, or takes them from a full record's last six.
    void RestoreGeometry(const std::vector<std::string>& fields, size_t fullCount, const CRect& rect, CSize natural);
    void MoveClone(CPhoObj* clone) const;

    StrokeStyle m_style;
    std::vector<CPoint> m_points;
};

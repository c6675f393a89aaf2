// CLineObj: one line or polyline whose cap pair can make it an arrow.
#pragma once

#include "lumidrafts/canvas/stroke_obj.h"

class CLineObj : public CStrokeObj {
public:
    // The style and cap pair from the record's first eight fields; a shorter record is logged
    // and leaves the default style.
    CLineObj(const std::string& record, const std::vector<CPoint>& points);

    void SetStyleAndPoints(const StrokeStyle& style, int capPair, const std::vector<CPoint>& points);
    int GetCapPair() const { return m_capPair; }

    int GetType() const override { return kLine; }
    bool IsFreeResize() const override { return true; }
    CPoint GetStartPoint() const override;
    CPoint GetEndPoint() const override;
    std::string GetData() const override;
    void SetData(const std::string& record) override;
    CPhoObj* Clone() const override;

protected:
    CSize GetPaintMargins() const override;
    void BuildPath(Gdiplus::GraphicsPath& path) const override;
    void SetPenEnds(Gdiplus::Pen& pen) const override;

private:
    int m_capPair = 0;
};

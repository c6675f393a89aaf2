// CFreehandObj: pen strokes drawn with the mouse, each stroke a run of points.
#pragma once

#include "lumidrafts/canvas/stroke_obj.h"

class CFreehandObj : public CStrokeObj {
public:
    // The style from the record's first seven fields; a shorter record is logged and leaves
    // the default style.
    CFreehandObj(const std::string& record, const std::vector<CPoint>& points, const std::vector<int>& strokeStarts);

    void SetStyleAndStrokes(const StrokeStyle& style, const std::vector<CPoint>& points,
                            const std::vector<int>& strokeStarts);
    // False for no points; otherwise a new stroke after the others, and a refit.
    bool AddStroke(const std::vector<CPoint>& points);
    const std::vector<int>& GetStrokeStarts() const { return m_strokeStarts; }

    int GetType() const override { return kFreehand; }
    std::string GetData() const override;
    void SetData(const std::string& record) override;
    CPhoObj* Clone() const override;

protected:
    CSize GetPaintMargins() const override;
    void BuildPath(Gdiplus::GraphicsPath& path) const override;
    void SetPenEnds(Gdiplus::Pen& pen) const override;

private:
    std::vector<int> m_strokeStarts;
};

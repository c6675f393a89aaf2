// CBalloonObj: a speech balloon over the photo: one shape of the balloon list in one of its
// eight orientations, optionally tinted, with text written into the shape's text box. The text
// follows the zoom but not a resize of the balloon.
#pragma once

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/text_render.h"
#include "lumidrafts/platform/win_types.h"

#include <memory>
#include <string>
#include <vector>

class CBalloon;

// The 15 fields a dialog edits, in record order.
struct BalloonProperties {
    int index = 0;
    int orientation = 0;
    bool backColorOn = false;
    COLORREF backColor = RGB(0, 255, 0);
    int backAlpha = 255;
    std::string text = "Balloon", faceName = "Tahoma";
    int fontHeight = 24, alignment = 1, style = 0;
    COLORREF color = 0;
    bool vertical = false, antiAlias = true;
    int alpha = 255;
    float angle = 0;

    // Fields 0-14 of a record; false for fewer fields.
    bool FromFields(const std::vector<std::string>& fields);
    void ToFields(std::vector<std::string>& fields) const;
};

// The 15-field record of a new balloon from the new-object defaults.
std::string MakeNewBalloonRecord();

class CBalloonObj : public CPhoObj {
public:
    static constexpr int kPropertyFields = 15;
    static constexpr int kRecordFields = 21;

    // A record of fewer than 15 fields (or one that does not read) is refused with a log line:
    // the object keeps the built-in properties and IsValid is false.
    explicit CBalloonObj(const std::string& record);
    // The object of a record, or null (with a log line) when the record is refused.
    static std::unique_ptr<CBalloonObj> FromRecord(const std::string& record);

    bool IsValid() const { return m_valid; }
    // Stores the values; the rectangle becomes (0, 0) with the shape's size for the orientation.
    void SetProperties(const BalloonProperties& properties);
    BalloonProperties GetProperties() const;
    // The text's size at the object's font height, each at least 1.
    CSize MeasureText() const;
    // The shape of the index from the balloon list (its first one past the end); null when the
    // list is empty.
    CBalloon* GetBalloon() const;

    int GetType() const override { return kBalloon; }
    void Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) override;
    std::string GetData() const override;
    void SetData(const std::string& record) override;
    CPhoObj* Clone() const override;

protected:
    CSize GetPaintMargins() const override;

private:
    // The text colour with the alpha, inverted when it would vanish into the shape's fill.
    Gdiplus::ARGB TextColour(const CBalloon& balloon) const;
    void ConfigureRender(CTextRender& render, int fontHeight) const;

    BalloonProperties m_props;
    // One renderer measures at the object's font height, the other draws at the zoomed one, so
    // neither measures again on every paint.
    mutable CTextRender m_measure;
    CTextRender m_render;
    bool m_valid = false;
};

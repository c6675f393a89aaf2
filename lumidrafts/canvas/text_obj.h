// CTextObj: a line or block of text over the photo, drawn by its own text renderer, with
// outline, shadow and blur; hidden or anchored like a picture. Resizing scales the font with
// the width.
#pragma once

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/text_render.h"
#include "lumidrafts/platform/win_types.h"

#include <memory>
#include <string>
#include <vector>

struct PhotoExifInfo;

// The 25 fields a dialog edits, in record order.
struct TextProperties {
    std::string text, faceName;
    int fontHeight = 28, alignment = 0, style = 0;
    COLORREF color = 0;
    bool vertical = false, antiAlias = true;
    int alpha = 255;
    bool visible = true, anchored = false;
    int anchor = 0, anchorDx = 0, anchorDy = 0;
    bool outline = false;
    int outlineWidth = 2;
    COLORREF outlineColor = 0;
    int fillType = 0;
    bool shadow = false;
    COLORREF shadowColor = 0;
    int shadowX = 3, shadowY = 3, shadowAlpha = 128, shadowBlur = 0;
    float angle = 0;

    // Fields 0-24 of a record; false for fewer fields.
    bool FromFields(const std::vector<std::string>& fields);
    void ToFields(std::vector<std::string>& fields) const;
};

// The 25-field record of a new text object from the new-object defaults.
std::string MakeNewTextRecord(bool anchored);

class CTextObj : public CAnchoredPhoObj {
public:
    static constexpr int kPropertyFields = 25;
    static constexpr int kRecordFields = 32;

    // A record of fewer than 25 fields (or one that does not read) is refused with a log line:
    // the object keeps the built-in text properties and IsValid is false.
    CTextObj(const std::string& record, const PhotoExifInfo* source);
    // The object of a record, or null (with a log line) when the record is refused.
    static std::unique_ptr<CTextObj> FromRecord(const std::string& record, const PhotoExifInfo* source);

    bool IsValid() const { return m_valid; }
    void SetTextProperties(const TextProperties& properties);
    // The 25 values as they are now (visibility, anchor and angle included).
    TextProperties GetTextProperties() const;
    const std::string& GetShownText() const { return m_shownText; }
    void SetInfoSource(const PhotoExifInfo* source) { m_source = source; }
    void Refresh() { SetTextProperties(GetTextProperties()); }
    int GetFontHeight() const { return m_props.fontHeight; }
    int GetBaseFontHeight() const { return m_baseFontHeight; }

    int GetType() const override { return kText; }
    bool IsDrawable() const override { return m_visible; }
    bool CanRotate() const override { return m_visible; }
    bool IsAspectLocked() const override { return true; }
    void UpdateNaturalSize() override;
    bool SetRect(const CRect& rect) override;
    void Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) override;
    std::string GetData() const override;
    void SetData(const std::string& record) override;
    CPhoObj* Clone() const override;

protected:
    CSize GetPaintMargins() const override;

private:
    TextProperties m_props;
    std::string m_shownText;
    int m_baseFontHeight = 28;
    CTextRender m_render;
    const PhotoExifInfo* m_source = nullptr;
    bool m_valid = false;
};

// CSymbolObj: one character of a symbol face drawn as a filled outline stretched over the
// object's rectangle, with an optional outline in three styles. The glyph comes from the face's
// own charmap, so symbol faces draw their pictures rather than letters.
#pragma once

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/platform/win_types.h"

#include <memory>
#include <string>
#include <vector>

// The 9 fields a dialog edits, in record order.
struct SymbolProperties {
    int code = 125;
    std::string faceName;
    COLORREF color = 0;
    int alpha = 255;
    bool outline = false;
    int outlineWidth = 6;
    COLORREF outlineColor = 0;
    int fillType = 0;  // 0 outline only, 1 outline and symbol, 2 outline without the symbol
    float angle = 0;

    bool FromFields(const std::vector<std::string>& fields);
    void ToFields(std::vector<std::string>& fields) const;
};

// The symbol a face that is not installed turns into: a face installed with the program and a
// code it has, so the replacement always draws.
constexpr const char* kFallbackSymbolFace = "D050000L";
constexpr int kFallbackSymbolCode = 125;

// The 9-field record of a new symbol object from the new-object defaults.
std::string MakeNewSymbolRecord();

class CSymbolObj : public CPhoObj {
public:
    static constexpr int kPropertyFields = 9;
    static constexpr int kRecordFields = 15;
    static constexpr int kMeasureEmSize = 120;

    // A record of fewer than 9 fields (or one that does not read) is refused with a log line:
    // the object shows the fallback symbol and IsValid is false.
    explicit CSymbolObj(const std::string& record);
    static std::unique_ptr<CSymbolObj> FromRecord(const std::string& record);

    bool IsValid() const { return m_valid; }
    void SetProperties(const SymbolProperties& properties);
    SymbolProperties GetProperties() const;

    int GetType() const override { return kSymbol; }
    void Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) override;
    std::string GetData() const override;
    void SetData(const std::string& record) override;
    CPhoObj* Clone() const override;

    // The glyph's outline at the em size with its top-left at (x, y); empty when the face has
    // no such glyph.
    static bool BuildGlyphPath(const std::string& faceName, int code, int emSize, float x, float y,
                               Gdiplus::GraphicsPath* path);

protected:
    CSize GetPaintMargins() const override;

private:
    SymbolProperties m_props;
    bool m_valid = false;
};

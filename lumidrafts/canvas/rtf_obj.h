// CRtfObj: formatted text (fonts, sizes, colours, bold, italic, underline, paragraphs) kept as
// RTF and laid out by the shared rich text host. The user chooses its width; its height always
// follows the content. It is drawn through a recording made at its own size, so zoom and
// rotation scale one layout and never move a line break.
#pragma once

#include "lumidrafts/canvas/pho_obj.h"

#include <string>

// The 3-field record of a new rich text: the default RTF of the new-object defaults, alpha 255
// and angle 0.
std::string MakeNewRtfRecord();

class CRtfObj : public CPhoObj {
public:
    static constexpr int kContentFields = 3;
    static constexpr int kRecordFields = 9;
    static constexpr int kNewWidth = 200;

    // Makes the shared host when there is none yet. A record of fewer than 3 fields is refused
    // with the message "rtf ctor fail" (the object stays empty); otherwise, while the natural
    // size and rectangle are still empty, fields 0-2 are applied through SetContent.
    explicit CRtfObj(const std::string& record);

    // Stores the content and fits the rectangle: the current width (200 when the rectangle is
    // empty), the height of the content at it, placed at (0, 0).
    void SetContent(const std::string& rtf, int alpha, float angle);
    // The content's height at the width; 0 without a host or its text services.
    int MeasureHeight(int width) const;
    const std::string& GetRtf() const { return m_rtf; }
    int GetAlpha() const { return m_alpha; }

    int GetType() const override { return kRichText; }
    bool IsFreeResize() const override { return true; }
    // The bottom follows the content at the new width.
    bool SetRect(const CRect& rect) override;
    void Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) override;
    std::string GetData() const override;
    void SetData(const std::string& record) override;
    CPhoObj* Clone() const override;

private:
    std::string m_rtf;
    int m_alpha = 255;
};

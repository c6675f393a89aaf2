// A strip that previews the blend between two colours, given as red, green and blue or as hue,
// saturation and lightness.
#pragma once

#include "lumidrafts/platform/wnd.h"

#include <cstdint>

class CGradientCtrl : public CWnd {
public:
    static constexpr const char* kClassName = "tavix.GradientCtrl";
    CGradientCtrl() = default;
    ~CGradientCtrl() override = default;

    // 1: the components are hue, saturation and lightness; otherwise red, green and blue.
    void SetMode(int mode);
    void SetVertical(bool vertical);
    void SetColors(uint8_t start1, uint8_t start2, uint8_t start3, uint8_t end1, uint8_t end2, uint8_t end3);
    // The colour of line i of n, before conversion to red, green and blue.
    void LineComponents(int i, int n, uint8_t out[3]) const;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    void Repaint();
    int m_mode = 0;
    bool m_vertical = false;
    uint8_t m_start[3] = {0, 0, 0};
    uint8_t m_end[3] = {0, 0, 0};
};

// CCropDlg: the custom crop of the editor's crop tool, a fixed rectangle by size and position or
// a fixed ratio of the crop frame. It changes no photo; the caller keeps what OK returns.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"

class CCropDlg : public CDialog {
public:
    enum : UINT { IDD = 327 };
    enum : int {
        kSizeModeId = 1626,
        kRatioModeId = 1627,
        kWidthLabelId = 1628,
        kWidthId = 1629,
        kMaxWidthId = 1634,
        kHeightLabelId = 1630,
        kHeightId = 1631,
        kMaxHeightId = 1636,
        kXLabelId = 1638,
        kXId = 1640,
        kYLabelId = 1642,
        kYId = 1644,
        kRatioLabelId = 1632,
        kRatioXId = 1073,
        kRatioColonId = 1633,
        kRatioYId = 1076,
    };

    // The values are corrected on the way in: sizes within the photo, positions not negative,
    // ratio parts at least 1.
    CCropDlg(int maxWidth, int maxHeight, bool sizeMode, int width, int height, int x, int y, int ratioX, int ratioY,
             CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Size mode: the size must lie within the photo (the position is the crop tool's business);
    // ratio mode: both parts above 0. Otherwise a message and the dialog stays.
    void OnOK() override;

    int m_maxWidth, m_maxHeight;
    bool m_sizeMode;
    int m_width, m_height;
    int m_cropX, m_cropY;
    int m_ratioX, m_ratioY;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowMode();

    CButton m_sizeBox, m_ratioBox, m_ok, m_cancel;
    CStatic m_widthLabel, m_maxWidthText, m_heightLabel, m_maxHeightText, m_xLabel, m_yLabel, m_ratioLabel,
        m_ratioColon;
    CEdit m_widthEdit, m_heightEdit, m_xEdit, m_yEdit, m_ratioXEdit, m_ratioYEdit;
};

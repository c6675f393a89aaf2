// CBlankNewDlg asks for the size and colour of a new blank photo (the last choice is kept in the
// settings); CXYRatioDlg asks for a width-to-height ratio as two positive whole numbers.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"

#include <cstdint>

class CBlankNewDlg : public CDialog {
public:
    enum : UINT { IDD = 303 };
    enum : int {
        kWidthLabelId = 1793,
        kWidthId = 1336,
        kHeightLabelId = 1902,
        kHeightId = 1339,
        kColourLabelId = 1981,
        kColourId = 1170,
    };
    // Largest side a new photo may have; a larger typed side is refused like an empty one.
    static constexpr int kMaxSide = 32768;
    // Above this many pixels (2048 x 2048) the user is asked before the photo is made.
    static constexpr int64_t kLargePixels = int64_t(2048) * 2048;

    explicit CBlankNewDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    CColourButton& GetColourButton() { return m_colourButton; }

    int m_width, m_height;
    COLORREF m_colour;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // A side outside 1 - kMaxSide: the combo box shows the nearest allowed value and takes the
    // focus; true when the side was refused.
    bool RefuseSide(int& side, CComboBox& combo);

    CStatic m_widthLabel, m_heightLabel, m_colourLabel;
    CComboBox m_widthCombo, m_heightCombo;
    CColourButton m_colourButton;
    CButton m_ok, m_cancel;
};

class CXYRatioDlg : public CDialog {
public:
    enum : UINT { IDD = 362 };
    enum : int { kLabelId = 1906, kRatioXId = 1234, kRatioYId = 1237 };

    CXYRatioDlg(int ratioX, int ratioY, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    // Both parts must be at least 1; otherwise a message and the dialog stays.
    void OnOK() override;

    int m_ratioX, m_ratioY;

protected:
    void CreateControls() override;

private:
    CStatic m_label, m_colon;
    CEdit m_ratioXEdit, m_ratioYEdit;
    CButton m_ok, m_cancel;
};

// CMarginDlg and CRoundDlg: a coloured margin around the photo, and with the round dialog also
// rounded photo corners and a frame line. Both preview on the canvas in place of the photo,
// give the canvas its photo back when they close, and keep the last preview as their result.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

class CPhotoEditCtrl;

// The margin controls both dialogs share, their settings and their preview.
class CMarginDlgBase : public CDialog {
public:
    enum : int {
        kColourLabelId = 1968,
        kColourId = 1517,
        kMarginGroupId = 1969,
        kSameId = 1516,
        kMarginLabelId = 1950,
        kMarginId = 1489,
        kMarginSpinId = 1496,
        kTopLabelId = 1973,
        kTopId = 1493,
        kTopSpinId = 1498,
        kBottomLabelId = 1974,
        kBottomId = 1499,
        kBottomSpinId = 1502,
        kLeftLabelId = 1975,
        kLeftId = 1506,
        kLeftSpinId = 1509,
        kRightLabelId = 1976,
        kRightId = 1512,
        kRightSpinId = 1515,
    };
    static constexpr int kMaxMargin = 255;

    // Four times the common margin when one applies to all sides, else each side's.
    CRect GetMargins() const;

    CColourButton& GetColourButton() { return m_colourButton; }

    int m_x, m_y;
    CPhotoEditCtrl* m_canvas;
    // The photo as the dialog was built; after the window is gone, the last preview.
    BitmapEx m_source;
    COLORREF m_colour = 0;
    bool m_sameOn = true;
    int m_margin = 0, m_top = 0, m_bottom = 0, m_left = 0, m_right = 0;

protected:
    // Where each value is stored as it changes; all null when the dialog stores nothing.
    struct Settings {
        COLORREF* colour = nullptr;
        bool* sameOn = nullptr;
        int *margin = nullptr, *top = nullptr, *bottom = nullptr, *left = nullptr, *right = nullptr;
    };

    CMarginDlgBase(UINT templateId, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent);

    // The controls of the margin group, from the given top; gives the bottom of the group.
    int CreateMarginControls(int top, int width);
    void InitMarginControls();
    void SetMarginTexts();
    void ShowControlStates();
    void Preview();
    // The frame line and corners the round dialog adds to the preview.
    virtual int PreviewRadius() const { return 0; }
    virtual int PreviewLineWidth() const { return 0; }
    virtual Gdiplus::ARGB PreviewLineColour() const { return 0xFFFFFFFFu; }
    virtual Settings StoredSettings() const = 0;
    // A changed edit or colour of the derived dialog: true when it was one.
    virtual bool OnOwnEditChange(int) { return false; }
    virtual bool OnOwnColour(int, COLORREF) { return false; }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

    // Reads an edit clamped to 0 - maximum into the member and, when stored, the setting.
    static void ReadEdit(CWnd* edit, int maximum, int& member, int* setting);

    bool m_initialising = false;
    CStatic m_colourLabel;
    CColourButton m_colourButton;
    CButton m_marginGroup, m_sameBox, m_ok, m_cancel;
    CStatic m_marginLabel, m_topLabel, m_bottomLabel, m_leftLabel, m_rightLabel;
    CEdit m_marginEdit, m_topEdit, m_bottomEdit, m_leftEdit, m_rightEdit;
    CSpinButtonCtrl m_marginSpin, m_topSpin, m_bottomSpin, m_leftSpin, m_rightSpin;
};

class CMarginDlg : public CMarginDlgBase {
public:
    enum : UINT { IDD = 302 };

    // With a canvas the dialog copies its photo; the values come from the settings.
    CMarginDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

protected:
    void CreateControls() override;
    Settings StoredSettings() const override;
};

class CRoundDlg : public CMarginDlgBase {
public:
    enum : UINT { IDD = 301 };
    enum : int {
        kRadiusLabelId = 1616,
        kRadiusId = 1183,
        kRadiusSpinId = 1518,
        kLineGroupId = 1970,
        kLineWidthLabelId = 1971,
        kLineWidthId = 1719,
        kLineWidthSpinId = 1720,
        kLineColourLabelId = 1972,
        kLineColourId = 1721,
    };
    static constexpr int kMaxRadius = 255, kMaxLineWidth = 127;

    // Without storing, the dialog edits the values given with SetValues (the batch editor's).
    CRoundDlg(CPhotoEditCtrl* canvas, int x, int y, bool storeSettings, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    void SetValues(COLORREF colour, int radius, bool sameOn, int margin, int left, int top, int right, int bottom,
                   int lineWidth, COLORREF lineColour);
    void GetValues(COLORREF& colour, int& radius, bool& sameOn, int& margin, int& left, int& top, int& right,
                   int& bottom, int& lineWidth, COLORREF& lineColour) const;
    CColourButton& GetLineColourButton() { return m_lineColourButton; }

    bool m_storeSettings;
    int m_radius = 0;
    int m_lineWidth = 0;
    COLORREF m_lineColour = 0;

protected:
    void CreateControls() override;
    Settings StoredSettings() const override;
    int PreviewRadius() const override { return m_radius; }
    int PreviewLineWidth() const override { return m_lineWidth; }
    Gdiplus::ARGB PreviewLineColour() const override;
    bool OnOwnEditChange(int id) override;
    bool OnOwnColour(int id, COLORREF colour) override;

private:
    CStatic m_radiusLabel, m_lineWidthLabel, m_lineColourLabel;
    CEdit m_radiusEdit, m_lineWidthEdit;
    CSpinButtonCtrl m_radiusSpin, m_lineWidthSpin;
    CButton m_lineGroup;
    CColourButton m_lineColourButton;
};

// The photo sizes the print tab offers for photo-size printing, and the dialog that asks for a
// custom size. The layout itself is CPhotoPrintCtrl's (photo_print_ctrl.h).
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <string>

class CPortraitSize : public CCleanUp {
public:
    static constexpr int kCleanUpPriority = 3;
    static constexpr int kCustom = 0;  // the entry that asks for a size

    // Null when it does not exist and creation is not asked for.
    static CPortraitSize* GetInstance(bool create);
    ~CPortraitSize() override;

    int GetCount() const;
    // Korean names when the language table is Korean, English ones otherwise; empty out of range.
    std::string GetName(int index) const;
    int GetWidth(int index) const;   // millimetres; 0 out of range
    int GetHeight(int index) const;  // millimetres; 0 out of range

private:
    CPortraitSize();
};

// A preset photo size turned to the orientation: portrait puts the smaller side across.
void OrientPhotoSize(bool portrait, int& width, int& height);

// Asks for a custom photo size, 1 to 1000 millimetres each way.
class CPicSizeDlg : public CDialog {
public:
    enum : UINT { IDD = 313 };
    enum : int {
        kWidthLabelId = 1373,
        kWidthId = 1584,
        kWidthSpinId = 1586,
        kHeightLabelId = 1374,
        kHeightId = 1585,
        kHeightSpinId = 1587
    };
    static constexpr int kMinMm = 1, kMaxMm = 1000;

    explicit CPicSizeDlg(CWnd* parent = nullptr);

    int m_widthMm = 25;
    int m_heightMm = 30;

    CEdit& GetWidthEdit() { return m_width; }
    CEdit& GetHeightEdit() { return m_height; }

    BOOL OnInitDialog() override;
    // A size out of range keeps the dialog open with a message and changes no setting.
    void OnOK() override;

protected:
    void CreateControls() override;

private:
    CStatic m_widthLabel, m_heightLabel;
    CEdit m_width, m_height;
    CSpinButtonCtrl m_widthSpin, m_heightSpin;
    CButton m_ok, m_cancel;
};

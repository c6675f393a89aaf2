// The rotate command's dialog: a tab strip over two pages, rotation by any angle with a choice
// of how uncovered corners fill (CRotateDlg), and straightening by a small angle, enlarged so
// that no empty corner shows (CPreciseRotateDlg). Each previews on a reduced copy of the photo;
// the canvas is not touched while the dialog is open.
#pragma once

#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/controls/flat_tab_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <string>

class CPhotoEditCtrl;

// The value limited to the range.
double ClampDouble(double value, double minimum, double maximum);
// "%05.2f" in the "C" locale: 0.35 is "00.35", -15 is "-15.00".
std::string FormatAngle(double degrees);

// What both pages share: the photo copy, its reduced preview, the view, the angle trackbar and
// edit, and the edit's typing delay.
class CRotatePageBase : public CDialog {
public:
    enum : int { kViewId = 1722, kTrackbarId = 1045, kAngleId = 1201 };
    enum : UINT_PTR { kTypingTimer = 1 };
    static constexpr UINT kTypingDelayMs = 800;

    bool IsChanged() const { return m_angle != 0.0f; }
    BitmapExCtrl& GetView() { return m_view; }
    CSliderCtrl& GetTrackbar() { return m_trackbar; }

    CPhotoEditCtrl* m_canvas;
    BitmapEx m_source;
    BitmapEx m_preview;
    float m_angle = 0.0f;
    bool m_timerPending = false;

protected:
    CRotatePageBase(UINT templateId, CPhotoEditCtrl* canvas, CWnd* parent);

    // The view, trackbar and edit along the top; gives where the page's own controls go.
    int CreateAngleControls();
    // m_source shrunk to the limit (the view's client size times numerator / denominator), then
    // copied into m_preview.
    void ReduceSource(int numerator, int denominator);
    void ShowAngle();
    // The angle the trackbar's position stands for, and the one a typed value stands for.
    virtual float TrackbarAngle(int position) const = 0;
    virtual float TypedAngle(double typed) const = 0;
    virtual int TrackbarPosition(float angle) const = 0;
    virtual void Preview() = 0;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;

    BitmapExCtrl m_view;
    CSliderCtrl m_trackbar;
    CEdit m_angleEdit;
};

class CRotateDlg : public CRotatePageBase {
public:
    enum : UINT { IDD = 131 };
    enum : int { kOverflowLabelId = 1967, kOverflowId = 1047, kKeepSizeId = 1048 };
    static constexpr int kOverflowCount = 6;

    explicit CRotateDlg(CPhotoEditCtrl* canvas, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    int m_overflow = 0;
    int m_keepSize = 1;
    float m_lastAngle = 0.0f;
    int m_lastOverflow = 0;
    int m_lastKeepSize = 1;

protected:
    void CreateControls() override;
    float TrackbarAngle(int position) const override { return float(position); }
    float TypedAngle(double typed) const override { return float(typed); }
    int TrackbarPosition(float angle) const override;
    void Preview() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CStatic m_overflowLabel;
    CComboBox m_overflowList;
    CButton m_keepSizeBox;
};

class CPreciseRotateDlg : public CRotatePageBase {
public:
    enum : UINT { IDD = 352 };
    enum : int { kLabelId = 1050 };
    static constexpr float kMaxAngle = 15.0f;
    // One trackbar step is 0.05 degree.
    static constexpr int kStepsPerDegree = 20;

    explicit CPreciseRotateDlg(CPhotoEditCtrl* canvas, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    float m_lastAngle = 0.0f;

protected:
    void CreateControls() override;
    float TrackbarAngle(int position) const override;
    float TypedAngle(double typed) const override;
    int TrackbarPosition(float angle) const override;
    void Preview() override;

private:
    CStatic m_label;
};

class CRotateWrapperDlg : public CDialog, public CActionListener {
public:
    enum : UINT { IDD = 398 };
    enum : int { kTabsId = 1786 };
    static constexpr int kPageTop = 30;

    CRotateWrapperDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;

    // The page shown last in this program run; the level-off page until another was chosen.
    static int GetRememberedPage();
    static void SetRememberedPage(int page);

    // Carries out what OK chose on the canvas: the chosen page's turn, when it has an angle.
    void ApplyTo(CPhotoEditCtrl& canvas);

    int m_x, m_y;
    CPhotoEditCtrl* m_canvas;
    int m_page = 1;
    FlatTabCtrl m_tabs;
    CRotateDlg m_rotatePage;
    CPreciseRotateDlg m_levelPage;

protected:
    void CreateControls() override;

private:
    void ShowPage(int page);
    CButton m_ok, m_cancel;
};

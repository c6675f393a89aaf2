// CSliderFilterDlg and its subclasses: the filters of one or two whole-number values, each row a
// label, a slider and an edit box. Slider and edit box follow each other; typing is debounced
// and a drag previews when the mouse is let go; slow effects preview on the worker.
#pragma once

#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/dialogs/previewed_values.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/win_app.h"

#include <memory>
#include <string>
#include <utility>

class CSliderFilterDlg : public CFilterDialog {
public:
    enum : UINT { IDD = 405 };
    enum : int {
        kDefaultId = 1685,
        kLabel1Id = 2032,
        kSlider1Id = 2034,
        kEdit1Id = 2036,
        kLabel2Id = 2038,
        kSlider2Id = 2040,
        kEdit2Id = 2042,
    };
    enum : UINT_PTR { kTypingTimerId = 1 };
    // A number typed previews after this pause, not per keystroke.
    enum : UINT { kTypingPauseMs = 800 };

    CSliderFilterDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    ~CSliderFilterDlg() override;

    BOOL OnInitDialog() override;
    // Settles a pending typed number and, when the preview is stale, recomputes it from the
    // values now chosen, so that the caller applies exactly those; then StoreSettings.
    void OnOK() override;

    bool IsTimerPending() const { return m_timerPending; }
    bool IsThreaded() const { return m_threaded; }
    // Whether m_preview was computed from the values now chosen.
    bool IsPreviewCurrent() const;
    CSliderCtrl& GetSlider(int row) { return row == 2 ? m_slider2 : m_slider1; }
    CEdit& GetEdit(int row) { return row == 2 ? m_edit2 : m_edit1; }
    CStatic& GetLabel(int row) { return row == 2 ? m_label2 : m_label1; }
    CButton& GetPreviewBox() { return m_previewBox; }
    CButton& GetDefaultButton() { return m_defaultButton; }

    // Public results read by the caller after OK (with GetPreview()).
    int m_value1 = 0;
    int m_value2 = 0;

protected:
    // Ranges, initial values, shown rows, caption and label texts, then Refresh.
    virtual void InitControls() = 0;
    // m_source copied into m_preview and the effect run on it, or the worker started on it.
    virtual void ApplyPreview();
    virtual void StoreSettings() {}
    virtual void ResetDefaults() {}
    virtual void Refresh();
    virtual void SyncFromSliders();
    virtual std::string FormatValue1() const;
    virtual std::string FormatValue2() const;
    virtual int ReadEdit1();
    virtual int ReadEdit2();

    // The effect on an image that holds a copy of the source (previews on the UI thread, the
    // recompute at OK, and the fallback of a worker that cannot start).
    virtual void RunEffect(BitmapEx& image) = 0;
    // The threaded form: starts m_worker on the image; false when it cannot.
    virtual bool StartEffect(HWND, BitmapEx*) { return false; }

    // Helpers of InitControls.
    void SetCaptionKey(const std::string& key);
    static std::string RangeLabel(const std::string& key, int minimum, int maximum);
    void SetupRow(int row, const std::string& label, int minimum, int maximum, int value);
    void ShowRow2();
    void ShowDefaultButton();
    // Moves a slider (redrawn) without computing a preview.
    void MoveSlider(int row, int value);

    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnWorkerPreviewShown() override;

    CButton m_previewBox;
    CButton m_defaultButton;
    CStatic m_label1, m_label2;
    CSliderCtrl m_slider1, m_slider2;
    CEdit m_edit1, m_edit2;
    CButton m_ok, m_cancel;
    bool m_threaded = false;
    bool m_timerPending = false;

private:
    void OnTyped(int row);
    // Takes the edit boxes' numbers into the values and sliders; true when one changed.
    bool TakeTypedValues();

    CPreviewedValues<std::pair<int, int>> m_previewed;
    // Shown from the start of a threaded preview to its end message.
    std::unique_ptr<CWaitCursor> m_threadWait;
};

class CCartoonDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;

protected:
    void InitControls() override;
    void ResetDefaults() override;
    void RunEffect(BitmapEx& image) override;

private:
    BitmapEx m_blurred;  // the source softened once, reused by every preview
};

class CCellophaneDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;
    bool IsEffective() const override { return m_value1 > 0; }

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.Cellophane(m_value1); }
};

class CColorPencilDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override;
};

// The canvas operation of this filter computes another effect, so the caller must always get
// a preview: without one nothing is effective.
class CColorTemperatureDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;
    enum : int64_t { kLivePreviewPixels = 3276800 };
    bool IsEffective() const override { return m_value1 > 0 && GetPreview().IsValid(); }

protected:
    void InitControls() override;
    void SyncFromSliders() override;
    void RunEffect(BitmapEx& image) override { image.ColorTemperature(m_value1); }
};

class CCrystallizeDlg : public CSliderFilterDlg {
public:
    CCrystallizeDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.Crystallize(m_value1); }
    bool StartEffect(HWND owner, BitmapEx* image) override { return m_worker.StartCrystallize(owner, image, m_value1); }
};

class CEdgeDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;
    bool IsEffective() const override { return m_value1 > 1; }

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.FindEdges(m_value1); }
};

class CEmbossDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;
    bool IsEffective() const override { return m_value1 > 0; }

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.Emboss(m_value1); }
};

// The two blurs keep the radius in tenths in value 1 and remember it in the settings.
class CRadiusBlurDlg : public CSliderFilterDlg {
public:
    CRadiusBlurDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    float GetRadius() const { return float(m_value1) / 10.0f; }

protected:
    void InitRadiusRow(const char* captionKey, float storedRadius);
    void ResetToRadius(int tenths);
    std::string FormatValue1() const override;
    int ReadEdit1() override;
};

class CGaussianBlurDlg : public CRadiusBlurDlg {
public:
    using CRadiusBlurDlg::CRadiusBlurDlg;

protected:
    void InitControls() override;
    void StoreSettings() override;
    void ResetDefaults() override { ResetToRadius(10); }
    void RunEffect(BitmapEx& image) override { image.GaussianBlur(GetRadius(), false); }
    bool StartEffect(HWND owner, BitmapEx* image) override {
        return m_worker.StartGaussianBlur(owner, image, GetRadius());
    }
};

class CSmartBlurDlg : public CRadiusBlurDlg {
public:
    using CRadiusBlurDlg::CRadiusBlurDlg;
    int m_threshold = 20;

protected:
    void InitControls() override;
    void StoreSettings() override;
    void ResetDefaults() override { ResetToRadius(40); }
    void RunEffect(BitmapEx& image) override { image.SmartBlur(GetRadius(), m_threshold); }
    bool StartEffect(HWND owner, BitmapEx* image) override {
        return m_worker.StartSmartBlur(owner, image, GetRadius(), m_threshold);
    }
};

class CGlassTileDlg : public CSliderFilterDlg {
public:
    CGlassTileDlg(CPhotoEditCtrl* canvas, int x, int y, bool byColumns, bool byRows, CWnd* parent = nullptr);
    bool IsEffective() const override { return m_value1 > 2 || m_value2 > 2; }
    bool ByColumns() const { return m_byColumns; }
    bool ByRows() const { return m_byRows; }

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override;

private:
    bool m_byColumns, m_byRows;
};

class CIllusionDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;
    bool IsEffective() const override { return m_value1 >= 0; }

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.Illusion(m_value1); }
};

class CImpressDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;
    bool IsEffective() const override { return m_value1 > 1; }

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.Impressionist(m_value1); }
};

class CJitterDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;
    bool IsEffective() const override { return m_value1 > 1; }

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.Jitter(m_value1); }
};

class CLensDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;
    bool IsEffective() const override { return m_value1 > 0; }

protected:
    void InitControls() override;
    std::string FormatValue1() const override;
    void RunEffect(BitmapEx& image) override { image.RadialDistort(0, 0, float(m_value1) / 100.0f); }
};

class CNewsprintDlg : public CSliderFilterDlg {
public:
    CNewsprintDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.Newsprint(m_value1, 2); }
    bool StartEffect(HWND owner, BitmapEx* image) override {
        return m_worker.StartNewsprint(owner, image, m_value1, 2);
    }
};

class CNoiseDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;
    bool IsEffective() const override { return m_value1 > 0; }

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.AddNoise(m_value1); }
};

class COilDialog : public CSliderFilterDlg {
public:
    COilDialog(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    bool IsEffective() const override { return m_value1 > 1; }

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.OilPainting(m_value1); }
    bool StartEffect(HWND owner, BitmapEx* image) override { return m_worker.StartOilPainting(owner, image, m_value1); }
};

class CRadialDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;
    bool IsEffective() const override { return m_value1 > 0; }

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.RadialBlur(m_value1); }
};

class CSwirlDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.RadialDistort(2, 0, float(m_value1)); }
};

class CWatercolorPencilDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override;

private:
    BitmapEx m_sketch;  // the unchanged photo as dark lines on white, made once
};

class CWaterDlg : public CSliderFilterDlg {
public:
    CWaterDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.WaterPainting(m_value1); }
    bool StartEffect(HWND owner, BitmapEx* image) override {
        return m_worker.StartWaterPainting(owner, image, m_value1);
    }
};

// Value 1 is the wavelength, value 2 the amplitude.
class CWaveDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;
    bool IsEffective() const override { return m_value2 > 1; }

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.Wave(m_value2, m_value1); }
};

class CZoomBlurDlg : public CSliderFilterDlg {
public:
    using CSliderFilterDlg::CSliderFilterDlg;
    bool IsEffective() const override { return m_value1 > 0; }

protected:
    void InitControls() override;
    void RunEffect(BitmapEx& image) override { image.ZoomBlur(m_value1); }
};

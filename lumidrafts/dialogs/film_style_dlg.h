// CFilmStyleDlg: one film look for the photo, picked from thumbnails that each show the look on
// the photo: six film looks, then every tone-curve preset. The view shows the look under the
// pointer (or the chosen one) on a reduced copy; OK computes the chosen look on the full photo
// on the worker and closes when it ends.
#pragma once

#include "lumidrafts/browser/thumb_list.h"
#include "lumidrafts/browser/thumb_list_ctrl.h"
#include "lumidrafts/controls/bitmap_ex_ctrl.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/platform/controls.h"

#include <string>

class CFilmStyleDlg : public CFilterDialog, public CActionListener, public BitmapExThreadFunc {
public:
    enum : UINT { IDD = 408 };
    enum : int {
        kLookListId = 1306,
        kViewId = 1783,
        kGrayscaleId = 1390,
        kLowId = 2084,
        kMidId = 2085,
        kHighId = 2086
    };
    enum : UINT_PTR { kHoverTimer = 1 };
    static constexpr int kFilmLookCount = 6;
    static constexpr int kThumbSide = 80;

    CFilmStyleDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    ~CFilmStyleDlg() override;

    // Film looks 0 to 5, then curve preset index - 6.
    static int GetLookCount();
    static void ApplyLook(BitmapEx& image, int look, int strength);

    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    // On the worker: the chosen look on the full-size photo, into the preview.
    void Run() override { ComputeResult(); }
    void ComputeResult();

    // addMode appends the thumbnails; otherwise each is replaced in place.
    void BuildLookThumbnails(bool addMode);
    void RenderLookPreview();
    // The label drawn on the view: the look's name and its strength.
    std::string LookLabel() const;

    int GetSelected() const { return m_selected; }
    int GetShown() const { return m_shown; }
    int GetStrength() const { return m_strength; }
    bool IsGrayscale() const { return m_grayscale; }
    const BitmapEx& GetLookPreview() const { return m_lookPreview; }
    const BitmapEx& GetSmall() const { return m_small; }

    BitmapExCtrl m_view;
    CThumbListCtrl m_lookList;
    CButton m_grayscaleCheck;
    CButton m_previewCheck;
    CButton m_low, m_mid, m_high;
    CThumbList m_looks;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    // The worker's end: the result is on the canvas; the dialog closes with OK.
    void OnWorkerPreviewShown() override;

private:
    void SetStrength(int strength);
    void DetachLookList();
    CButton m_ok, m_cancel;
    BitmapEx m_small;
    BitmapEx m_lookPreview;
    int m_selected = -1;
    int m_shown = -1;
    bool m_grayscale = false;
    int m_strength = 1;
    bool m_computing = false;
};

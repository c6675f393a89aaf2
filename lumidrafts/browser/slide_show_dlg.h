// CSlideShowDlg: the borderless dialog that covers a monitor and hosts the slide show window,
// with the settings it reads and writes per mode; and the functions that run a slide show or a
// full-screen view from a thumbnail list, or show one image full screen.
#pragma once

#include "lumidrafts/browser/slide_show_ctrl.h"
#include "lumidrafts/platform/dialog.h"

#include <string>
#include <vector>

class CThumbList;
class CThumbListCtrl;

class CSlideShowDlg : public CDialog {
public:
    enum : UINT { IDD = 332 };
    enum : int { kShowId = 1656 };

    explicit CSlideShowDlg(bool fullScreen, CWnd* parent = nullptr);

    void SetFiles(const std::vector<std::string>& paths, int start) { m_show.SetFiles(paths, start); }
    void ShowBitmap(const BitmapEx& image) { m_show.ShowBitmap(image); }
    std::string GetCurrentPath() const { return m_show.GetCurrentPath(); }
    void AllowEdit(bool allow) { m_show.AllowEdit(allow); }
    bool IsEditRequested() const { return m_show.IsEditRequested(); }
    CSlideShowCtrl& GetShow() { return m_show; }
    bool IsFullScreen() const { return m_fullScreen; }

    BOOL OnInitDialog() override;

protected:
    void CreateControls() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    CSlideShowCtrl m_show;
    bool m_fullScreen;
    bool m_settingsRead = false;
};

// The files a show from a list gets, in order, and where it starts: every file of the model
// with fewer than two selected, else the selected files in selection order (starting at the
// index's place among them, or at the first when the index is not selected).
void ChooseShowFiles(const CThumbList& model, const std::vector<int>& selection, int index,
                     std::vector<std::string>& files, int& start);

// A modal slide show of the list's files; the path shown last, empty when the model holds none.
std::string RunSlideShowFromList(CThumbList* model, CThumbListCtrl* list, int index);
// A modal full-screen view; the path shown last, empty for an index outside the model. With
// allowEdit the user may ask for the editor (Shift+Enter), told through editRequested.
std::string ShowFullScreenFromList(CThumbList* model, CThumbListCtrl* list, int index, bool allowEdit,
                                   bool* editRequested);
// The browsing panel's variant, without the edit option.
std::string ShowFullScreenFromList(CThumbList* model, CThumbListCtrl* list, int index);
// A modal full-screen view of a copy of the image: no file list, no path, no stepping.
void ShowFullScreenPreview(const BitmapEx& image);

// CAniGifDlg: the animated GIF page "anigif" of the main window. The folder panel at the left,
// the frame strip (CAniGifCtrl) across the top, the live animated preview below it and a column
// of commands and canvas options at the right; saves the GIF and opens a browser preview of it.
// CDelayDlg asks for a display time.
#pragma once

#include "lumidrafts/app/tabbed_dialog.h"
#include "lumidrafts/browser/photo_list_dlg.h"
#include "lumidrafts/controls/buttons.h"
#include "lumidrafts/controls/drop_targets.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/published_statics.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"
#include "lumidrafts/tools/ani_gif_strip.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CMainWindow;

namespace anigif_ids {
enum : int {
    kStrip = 1522,
    kPreview = 1523,
    kAdd = 1307,
    kDelete = 1308,
    kClear = 1309,
    kMenu = 1703,
    kSave = 1313,
    kWebPreview = 1551,
    kPlay = 1717,
    kStop = 1718,
    kCounter = 1534,
    kChangeTime = 1541,
    kDefaultTime = 1542,
    kChangeEffect = 1544,
    kSizeRule = 1528,
    kUserWidth = 1336,
    kUserHeight = 1339,
    kTimes = 1873,
    kCanvasWidth = 1373,
    kCanvasHeight = 1374,
    kRatioSlider = 1346,
    kRatioLabel = 1352,
    kRatioEdit = 1348,
    kColourLabel = 1320,
    kColour = 1170,
    kStretch = 1548,
    kPaperFull = 1549,
    kImageFull = 1550,
    kImageFullFine = 1552,
    kAlignLabel = 1323,
    kAlign = 1337,
    kPattern = 1538,
    kSeparator1 = 1407,
    kSeparator2 = 1416,
    kSeparator3 = 1421,
};
}  // namespace anigif_ids

// The display-time dialog: a time in 1/100 s for the selected frames or for all of them.
class CDelayDlg : public CDialog {
public:
    enum : UINT { IDD = 305 };
    enum : int { kEdit = 1543, kSpin = 1545, kSelected = 1546, kAll = 1547, kLabel = 1990, kNote = 1991 };
    enum : int { kMinDelay = 1, kMaxDelay = 3000 };
    // Modes: 0 nothing selected, 1 a selection, 2 a selection whose frames are changed first.
    CDelayDlg(int delay, int mode, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int GetDelay() const { return m_delay; }
    // True when only the selected frames change.
    bool SelectedOnly() const { return m_selectedOnly; }
    // A display time typed into the box: its number, thousands separators ignored; -1 for none.
    static int ParseDelay(const std::string& text);

protected:
    void CreateControls() override;

private:
    int m_delay;
    int m_mode;
    bool m_selectedOnly = false;
    CStatic m_label;
    CStatic m_note;
    CEdit m_edit;
    CSpinButtonCtrl m_spin;
    CButton m_selected;
    CButton m_all;
    CButton m_ok;
    CButton m_cancel;
};

// The preview area: a bare window the page paints.
class CAniGifPreview : public CDrawCtrl {
public:
    std::function<void(CDC& dc)> paint;

protected:
    void OnPaint() override;
};

class CAniGifDlg : public CDialog,
                   public CTabbedDialog,
                   public CAniGifListener,
                   public CMenuListener,
                   public CActionListener {
public:
    enum : UINT { IDD = 304 };
    enum : UINT_PTR { kAnimationTimer = 1 };
    // Add menu and the page menu commands.
    enum : int { kAddPhotos = 1, kAddClipboard = 2, kInsertPhotos = 3, kInsertClipboard = 4, kCopySelected = 1 };
    enum : int { kPatternCommand = 3640 };

    explicit CAniGifDlg(CWnd* parent = nullptr);
    ~CAniGifDlg() override;
    // A child window of the parent, shown.
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;

    // The page.
    void OnDropFiles(CWnd* source, const std::vector<std::string>& paths) override;
    std::string GetTabName() override { return "anigif"; }
    CWnd* GetWindow() override { return this; }
    void OnTabShow() override;
    void OnTabHide() override;
    // False while a GIF is being built: the build pumps messages, so a close can arrive inside it.
    bool CanClose() override;
    void OnClose() override;
    void OnAniGifSelChange(CAniGifCtrl* strip) override;
    void OnMenuCommand(CWnd* source, const std::string& command, const std::string& argument) override;
    void OnAction(CWnd* source, const std::string& event, const std::string& argument) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The commands.
    void AddPhotos(const std::vector<std::string>& paths, bool append);
    void AddPhotoDialog(bool append);
    void PasteClipboard(bool append);
    void DeleteSelected();
    // Asks first; true when emptied.
    bool ClearAll();
    void CopySelected();
    // Asks for a name and writes the GIF; true when written.
    bool SaveGif();
    // Writes the GIF to path (the timer is stopped meanwhile); true when written.
    bool BuildGif(const std::string& path);
    // Builds "anigif.gif" and "anigif.html" in the user data folder and opens the page.
    bool ShowWebPreview();
    void ShowDelayDialog(bool fromStrip);
    // Applies the display-time dialog's answer.
    void ApplyDelay(int delay, bool selectedOnly);
    void ShowAddMenu();
    void ShowMenu();
    void ShowEffectMenu();
    void ShowPatternMenu();
    void ChoosePattern(int index);
    void SetCanvasType(int type);
    void SetRatio(int ratio);
    void SetStretchType(int type);
    void SetAlignType(int type);
    void Play();
    void Stop();
    // One tick of the preview animation.
    void AdvanceAnimation();
    // The interval to the next tick in ms: 70 during a transition, else the frame's delay,
    // less the time the last redraw took, at least 1.
    int NextInterval(int redrawMs) const;
    // Shows the first selected frame at step 0 while the animation is stopped.
    void SyncPreviewToSelection();
    void UpdateControls();
    void LayoutControls();
    void RedrawPreview();
    // The folder of the first frame whose path has one, else the panel's folder.
    std::string GetDefaultFolder() const;

    bool IsBuilding() const { return m_building; }
    bool IsRunning() const { return m_running; }
    int GetPreviewIndex() const { return m_previewIndex; }
    int GetPreviewStep() const { return m_previewStep; }
    int GetPatternIndex() const { return m_patternIndex; }
    CAniGifCtrl& GetStrip() { return m_strip; }
    CPhotoListDlg& GetPhotoList() { return m_photoList; }
    CAniGifPreview& GetPreview() { return m_preview; }
    CWnd* GetControl(int id);
    void SetMainWindow(CMainWindow* window) { m_mainWindow = window; }
    // Opens the browser preview page; tests replace it.
    std::function<bool(const std::string& htmlPath)> openPage;

    // The browser preview page for a GIF: its path as an HTML-escaped file address.
    static std::string PreviewHtml(const std::string& gifPath);
    // "%01d.%02d " of a delay in 1/100 s.
    static std::string DelayText(int delay);

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    void SetUpControls();
    void PaintPreview(CDC& dc);
    void StartTimer(int ms);
    void StopTimer();
    // Restarts the timer when the animation runs.
    void ResumeTimer();
    void OnEditChange(int id);
    void OnSizeComboChange(int id, bool typed);
    void SetText(int id, const std::string& text);
    void StoreLayout();
    bool IsRatioFocused() const;
    // The ratio edit or a user size box has the focus.
    bool IsTypingFocused() const;
    void RepaintAll();
    // How much taller than planned the toolkit draws that drop list.
    int ComboOverflow(int id);

    CPhotoListDlg m_photoList;
    CAniGifCtrl m_strip;
    CAniGifPreview m_preview;
    bool m_running = true;
    int m_previewIndex = 0;
    int m_previewStep = 0;
    int m_patternIndex = 0;

    std::map<int, CStatic> m_labels;
    std::map<int, CComboBox> m_combos;
    std::map<int, CButton> m_radios;
    std::map<int, FooButton> m_fooButtons;
    std::map<int, CTavixButton> m_tavixButtons;
    std::map<int, cdxCRotBevelLine> m_separators;
    CEdit m_ratioEdit;
    CColourButton m_colour;
    CSliderCtrl m_ratioSlider;
    bool m_timerOn = false;
    bool m_building = false;
    bool m_settingText = false;
    int m_lastRedrawMs = 0;
    CMainWindow* m_mainWindow = nullptr;
};

// The size choosers: CResizeDlg (a new width and height, kept to a source's aspect ratio or
// given as a percentage of it), CWidthDlg (one bounded number: a width, a height or the longer
// side) and the popup menus of preset sizes. None of them changes a photo; each gives numbers
// back to its caller.
#pragma once

#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_statics.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <string>
#include <utility>
#include <vector>

class CPopupMenu;

// The chain between the width and the height: one of two borrowed bitmaps.
class CChainPicture : public CPaintedStatic {
public:
    void SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const { return m_bitmap; }

protected:
    void OnPaint() override;

private:
    HBITMAP m_bitmap = nullptr;
};

class CResizeDlg : public CDialog {
public:
    enum : UINT { IDD = 133 };
    enum : int {
        kWidthLabelId = 1793,
        kHeightLabelId = 1902,
        kSourceWidthId = 1067,
        kSourceHeightId = 1069,
        kWidthId = 1070,
        kWidthSpinId = 1992,
        kHeightId = 1071,
        kHeightSpinId = 1993,
        kChainId = 1110,
        kKeepRatioId = 1072,
        kPercentLabelId = 1906,
        kPercentSliderId = 1247,
        kPercentId = 1248,
        kNoteId = 1909,
    };
    enum : UINT { kLinkedBitmapId = 139, kUnlinkedBitmapId = 140 };
    // Every typed or computed side stays within the up-downs' range.
    static constexpr int kMaxSide = 32767;

    // Sizes below 1 become 1.
    CResizeDlg(int sourceWidth, int sourceHeight, int width, int height, int x, int y, CWnd* parent = nullptr);
    ~CResizeDlg() override;

    BOOL OnInitDialog() override;
    bool IsChanged() const { return m_width != m_initialWidth || m_height != m_initialHeight; }
    std::pair<int, int> GetSize() const { return {m_width, m_height}; }
    HBITMAP GetLinkedBitmap() const { return m_linkedBitmap; }
    HBITMAP GetUnlinkedBitmap() const { return m_unlinkedBitmap; }

    int m_x, m_y;
    int m_sourceWidth, m_sourceHeight;
    int m_width, m_height;
    int m_initialWidth, m_initialHeight;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnDestroy() override;

private:
    void ApplyPercentage(int percent);
    void ShowChain();

    HBITMAP m_linkedBitmap = nullptr;
    HBITMAP m_unlinkedBitmap = nullptr;
    CStatic m_widthLabel, m_heightLabel, m_percentLabel, m_note;
    CEdit m_sourceWidthEdit, m_sourceHeightEdit, m_widthEdit, m_heightEdit, m_percentEdit;
    CSpinButtonCtrl m_widthSpin, m_heightSpin;
    CChainPicture m_chain;
    CButton m_keepRatio, m_ok, m_cancel;
    CSliderCtrl m_percentSlider;
};

class CWidthDlg : public CDialog {
public:
    enum : UINT { IDD = 349 };
    enum : int { kLabelId = 1793, kValueId = 1234, kFrameNoteId = 1794, kAdjustNoteId = 1795 };
    enum Mode { kWidth = 0, kHeight = 1, kLonger = 2 };

    // A negative bound means none.
    CWidthDlg(int mode, int value, int minimum, int maximum, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Out of the bounds: says so, selects the number and stays open.
    void OnOK() override;

    int m_mode;
    int m_initialValue;
    int m_value;  // the result after IDOK
    int m_minimum, m_maximum;

protected:
    void CreateControls() override;

private:
    CStatic m_label, m_frameNote, m_adjustNote;
    CEdit m_edit;
    CButton m_ok, m_cancel;
};

// The preset sizes: the command of entry i is kPresetCommandBase + i. The Korean table applies
// while the language in use is Korean.
struct SizePreset {
    const char* label;
    int size;
};
enum : int { kPresetCommandBase = 350 };
const std::vector<SizePreset>& GetSizePresets(bool korean);
bool IsKoreanLanguage();

// "Width <label>" items, enabled and unticked.
void AppendWidthPresetItems(CPopupMenu& menu, bool korean = IsKoreanLanguage());
// "Reduce the longer length : <label>" items: enabled when the limit is below 1 or the entry is
// smaller than the limit, ticked when it equals the current size.
void AppendReducePresetItems(CPopupMenu& menu, int currentSize, int limit, bool korean = IsKoreanLanguage());
// The size of a preset command; 0 for any other command.
int GetPresetSize(int command, bool korean = IsKoreanLanguage());
// Shows the menu beside the window; true with the chosen size, false when nothing was chosen.
bool ChooseWidthPreset(int& size, CWnd* window, CWnd* owner);
bool ChooseReducePreset(int& size, int currentSize, int limit, CWnd* window, CWnd* owner);

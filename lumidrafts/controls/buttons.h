// The photo editor's buttons: a push button with its own tool tip, a push button with a
// drop-down part at its right edge, and a button skinned from bitmaps whose clickable shape
// follows a mask. All report clicks to the parent with BN_CLICKED.
#pragma once

#include "lumidrafts/controls/tool_tip_ex.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dc.h"

#include <vector>

// Button messages the buttons answer.
enum : UINT {
    BM_GETCHECK = 0x00F0,
    BM_SETCHECK = 0x00F1,
    BM_GETSTATE = 0x00F2,
    BM_SETSTATE = 0x00F3,
    BM_SETSTYLE = 0x00F4,
};
enum : UINT { BST_PUSHED = 0x4 };
enum : UINT { DLGC_DEFPUSHBUTTON = 0x10, DLGC_UNDEFPUSHBUTTON = 0x20 };
// The style bit that starts a group of controls in a dialog.
constexpr DWORD kGroupStartStyle = 0x00020000;
// Sent to the other skinned radio buttons of a group when one is checked.
constexpr UINT kUncheckRadioMessage = WM_USER + 256;

class CTavixButton : public CButton {
public:
    CTavixButton() = default;
    ~CTavixButton() override = default;
    void EnsureToolTip();
    // A null text does nothing.
    void SetToolTipText(const char* text, bool activate);
    const CToolTipExCtrl& GetToolTip() const { return m_toolTip; }
    bool IsToolTipActive() const { return m_toolTipActive; }

protected:
    CToolTipExCtrl m_toolTip;
    bool m_toolTipActive = false;
    std::string m_toolTipText;
};

class CCoolButton : public CTavixButton {
public:
    static constexpr int kDropDownWidth = 16;
    CCoolButton() = default;
    ~CCoolButton() override = default;

    // Owner drawn whatever the style asks.
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    bool SetCommand(int commandId, int postedId);
    void ResetState();
    bool PressDropDown();
    bool HitDropDown(CPoint point) const;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    static void DrawArrow(CDC* dc, int x, int y);

    bool IsPressed() const { return m_pressed != 0; }
    bool IsDropDownPushed() const { return m_dropDownPushed; }
    bool IsHot() const { return m_hot; }
    bool IsDefault() const { return m_default; }

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseHover(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnSetFocus(CWnd* oldWindow) override;
    void OnSysColorChange() override;
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags) override;
    UINT OnGetDlgCode() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int m_pressed = 0;
    bool m_dropDownPushed = false;
    bool m_default = false;
    bool m_hot = false;
    bool m_tracking = false;
    int m_commandId = 0;
    int m_postedId = 0;
};

class CxSkinButton : public CButton {
public:
    enum Kind { kPush = 0, kCheckBox = 2, kRadio = 4 };
    CxSkinButton();
    ~CxSkinButton() override;

    // Takes the kind from the style and draws the button itself.
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Owns every non-null bitmap given.
    void SetSkin(HBITMAP normal, HBITMAP down, HBITMAP over, HBITMAP disabled, HBITMAP focus, HBITMAP mask,
                 short drawMode, short border, short margin);
    // Frames of equal height from a vertical strip: normal, down, over, disabled, focus, mask.
    bool SetSkinFromStrip(const BitmapEx* strip, int count);
    void SetToolTipText(const std::string& text);
    void SetButtonState(bool pushed) { SendMessage(BM_SETSTATE, pushed ? 1 : 0, 0); }
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    // The runs of pixels that differ from the transparent colour, one rectangle per run.
    static std::vector<CRect> CreateRgnFromBitmap(HBITMAP bitmap, COLORREF transparent);

    int GetKind() const { return m_kind; }
    int GetChecked() const { return m_checked; }
    bool IsHover() const { return m_hover; }
    bool IsPushed() const { return m_pushed; }
    int GetDrawMode() const { return m_drawMode; }
    HBITMAP GetBitmap(int which) const { return m_bitmaps[which]; }
    const std::vector<CRect>& GetRegion() const { return m_region; }
    enum { kNormal, kDown, kDisabled, kMask, kOver, kFocus, kBitmapCount };

    COLORREF m_textColor;

protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnPaint() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DeleteBitmaps();
    void ToggleAsChecked();
    void DrawBitmap(CDC* dc, HBITMAP bitmap, const CRect& r, int mode);
    void ApplyRegion();
    bool CursorOver(CPoint point) const;

    int m_kind = kPush;
    int m_checked = 0;
    bool m_hover = false;
    bool m_held = false;
    bool m_pushed = false;
    HBITMAP m_bitmaps[kBitmapCount] = {};
    short m_margin = 0;
    std::vector<CRect> m_region;
    short m_border = 0;
    short m_drawMode = 1;
    CToolTipExCtrl m_toolTip;
    bool m_hasToolTip = false;
    std::string m_toolTipText;
};

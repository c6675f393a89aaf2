// The owner-drawn buttons the dialogs use: the flat bitmap button with its types and text
// styles, the bitmap check button, and the colour picker button with its popup of named
// colours.
#pragma once

#include "lumidrafts/platform/controls.h"

#include <string>

// A bitmap resource by id, for the buttons' SetBitmap. The program installs its loader (its
// resources live above this library); null when there is none or the id is unknown. The
// caller owns the bitmap it gets.
typedef HBITMAP (*BitmapResourceLoader)(UINT id);
void AfxSetBitmapResourceLoader(BitmapResourceLoader loader);
HBITMAP AfxLoadBitmapResource(UINT id);

// Draws the bitmap at x, y, leaving out the pixels of the key colour (CLR_NONE: none left out);
// greyed, as light grey shades, for a control that is disabled.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
void AfxDrawKeyedBitmap(CDC* dc, HBITMAP bitmap, int x, int y, COLORREF key, bool greyed = false);

// The common ground of the bitmap buttons: an owned bitmap drawn with a key colour, a tool tip
// and a check state that a click turns over when the button is checkable.
class CBitmapFaceButton : public CButton {
public:
    ~CBitmapFaceButton() override;
    // Created owner-drawn; a check-box style makes the button checkable.
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const { return CButton::GetCheck(); }
    HBITMAP GetBitmap() const { return m_bitmap; }
    COLORREF GetKeyColour() const { return m_key; }
    const std::string& GetToolTip() const { return m_toolTip; }
    bool IsToolTipActive() const { return m_toolTipActive; }
    bool IsCheckable() const { return m_checkable; }

protected:
    // Takes the bitmap over (null clears it).
    void TakeBitmap(HBITMAP bitmap, COLORREF key);
    void SetToolTip(const std::string& text, bool activate);
    void OnLButtonUp(UINT flags, CPoint point) override;
    int OnCreate(void* createStruct) override;
    bool m_checkable = false;

private:
    void ApplyToolTip();
    HBITMAP m_bitmap = nullptr;
    COLORREF m_key = CLR_NONE;
    std::string m_toolTip;
    bool m_toolTipActive = false;
};

// The flat bitmap button. Types 0 to 11: 8 is checkable, 11 draws its caption underlined in the
// link colour; every type is flat until pressed or checked. Text styles place the caption.
class FooButton : public CBitmapFaceButton {
public:
    enum : int { TEXT_BITMAP_ONLY = 0, TEXT_RIGHT_OF_BITMAP = 1, TEXT_BELOW_BITMAP = 2, TEXT_ONLY = 3 };
    static constexpr int kCheckableType = 8;
    static constexpr int kLinkType = 11;
    static constexpr COLORREF kLinkColour = RGB(0, 0, 238);

    void SetType(int type);
    int GetType() const { return m_type; }
    void SetTextStyle(int style);
    int GetTextStyle() const { return m_textStyle; }
    // The bitmap resource with its transparent key colour; false when the resource is missing.
    bool SetBitmap(UINT resourceId, COLORREF key);
    // Takes a bitmap the caller made.
    void SetBitmap(HBITMAP bitmap, COLORREF key) { TakeBitmap(bitmap, key); }
    void SetToolTipText(const std::string& text, BOOL activate = TRUE) { SetToolTip(text, activate != FALSE); }
    void SetCheck(int checked);
    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    int m_type = 0;
    int m_textStyle = TEXT_RIGHT_OF_BITMAP;
};

// The bitmap button that also serves as a check box when made with a check-box style.
class CButtonST : public CBitmapFaceButton {
public:
    void SetFlat(BOOL flat = TRUE, BOOL repaint = TRUE);
    bool IsFlat() const { return m_flat; }
    // The hover bitmap is not used: the dialogs pass none.
    bool SetBitmaps(UINT resourceId, COLORREF key, UINT hoverId = 0);
    void SetBitmaps(HBITMAP bitmap, COLORREF key) { TakeBitmap(bitmap, key); }
    void SetTooltipText(const std::string& text, BOOL activate = TRUE) { SetToolTip(text, activate != FALSE); }
    // Acts only on a checkable button.
    void SetCheck(int checked, BOOL repaint = TRUE);
    void DrawItem(LPDRAWITEMSTRUCT item) override;

private:
    bool m_flat = false;
};

// Messages of the colour button to its parent, wParam the colour and lParam the button's id.
enum : UINT {
    CPN_SELCHANGE = 2025,     // the colour changed
    CPN_DROPDOWN = 2026,      // the popup opened
    CPN_CLOSEUP = 2027,       // the popup closed
    CPN_SELENDOK = 2028,      // a colour was chosen
    CPN_SELENDCANCEL = 2029,  // the popup was cancelled
};
// The colour of "Automatic".
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

struct NamedColour {
    COLORREF colour;
    const char* name;
};
// The popup's 40 colours, row by row (eight to a row).
constexpr int kColourPopupCount = 40;
const NamedColour* AfxColourPopupColours();

class CColourButton;

// The popup below a colour button: "Automatic" on top, the 40 named colours, "More Colors..."
// below. It ends the selection through its button once, by a click or Escape.
class CColourPopup : public CWnd {
public:
    static constexpr int kCell = 18;
    static constexpr int kColumns = 8;
    static constexpr int kAutomatic = -1;
    static constexpr int kMoreColours = -2;
    static constexpr int kNothing = -3;

    BOOL Create(CColourButton* button, CPoint topLeft);
    // Where a point of the popup's client area falls: a colour index, kAutomatic, kMoreColours
    // or kNothing.
    int HitTest(CPoint point) const;
    // Ends the selection as a click on the cell would.
    void Choose(int cell);
    void Cancel();

protected:
    void OnPaint() override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    // Closed by other means than a choice, the popup ends the selection as cancelled.
    void OnDestroy() override;
    void PostNcDestroy() override { delete this; }

private:
    friend class CColourButton;
    CRect CellRect(int cell) const;
    CColourButton* m_button = nullptr;
};

class CColourButton : public CButton {
public:
    ~CColourButton() override;
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetColour(COLORREF colour);
    COLORREF GetColour() const { return m_colour; }
    // What "Automatic" gives.
    void SetDefaultColour(COLORREF colour) { m_default = colour; }
    COLORREF GetDefaultColour() const { return m_default; }
    // Opens the popup below the button (a click does this); the open popup or null.
    void OpenPopup();
    CColourPopup* GetPopup() const { return m_popup; }
    // The popup's end: the chosen colour, or a cancel.
    void EndSelection(bool chosen, COLORREF colour);
    void DrawItem(LPDRAWITEMSTRUCT item) override;

protected:
    // "More Colors...": asks for any colour; false when the user cancels.
    virtual bool ChooseOtherColour(COLORREF& colour);
    void OnLButtonUp(UINT flags, CPoint point) override;

private:
    friend class CColourPopup;
    void Tell(UINT message, COLORREF colour);
    COLORREF m_colour = RGB(0, 0, 0);
    COLORREF m_default = RGB(0, 0, 0);
    CColourPopup* m_popup = nullptr;
};

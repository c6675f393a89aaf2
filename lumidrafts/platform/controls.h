// The standard controls over the GTK widgets that fit them, with their notifications to the
// parent (WM_COMMAND) and the owner-draw hooks of buttons.
#pragma once

#include "lumidrafts/platform/gdi.h"
#include "lumidrafts/platform/wnd.h"

#include <initializer_list>
#include <string>

// Button styles.
enum : DWORD {
    BS_PUSHBUTTON = 0x0,
    BS_DEFPUSHBUTTON = 0x1,
    BS_CHECKBOX = 0x2,
    BS_AUTOCHECKBOX = 0x3,
    BS_RADIOBUTTON = 0x4,
    BS_GROUPBOX = 0x7,
    BS_AUTORADIOBUTTON = 0x9,
    BS_OWNERDRAW = 0xB,
    BS_TYPEMASK = 0xF
};
enum : int { BST_UNCHECKED = 0, BST_CHECKED = 1 };
enum : UINT { BM_GETIMAGE = 0x00F6, BM_SETIMAGE = 0x00F7 };
enum : WPARAM { IMAGE_BITMAP = 0 };

// Owner draw.
enum : UINT { ODT_MENU = 1, ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4, ODT_STATIC = 5 };
enum : UINT { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : UINT {
    ODS_SELECTED = 0x1,
    ODS_GRAYED = 0x2,
    ODS_DISABLED = 0x4,
    ODS_CHECKED = 0x8,
    ODS_FOCUS = 0x10,
    ODS_DEFAULT = 0x20,
    ODS_HOTLIGHT = 0x40
};

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    uintptr_t itemData = 0;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    uintptr_t itemData = 0;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;

// A control that draws (and measures) itself when its parent passes WM_DRAWITEM (and
// WM_MEASUREITEM) on.
class COwnerDrawn {
public:
    virtual ~COwnerDrawn() = default;
    virtual void DrawItem(LPDRAWITEMSTRUCT item) = 0;
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
};

class CButton : public CWnd, public COwnerDrawn {
public:
    BOOL Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    // The default draws nothing; owner-drawn subclasses paint here.
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    // Presses the button as a click does: the parent gets BN_CLICKED.
    void Click();
    // The picture shown on the button beside its text (BM_SETIMAGE with IMAGE_BITMAP); its
    // pixels are copied, the caller keeps owning the bitmap. Gives the bitmap set before.
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const { return m_bitmap; }
    bool IsOwnerDraw() const { return (m_style & BS_TYPEMASK) == BS_OWNERDRAW; }

protected:
    GtkWidget* CreateWidget() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void Notify(UINT code);

private:
    bool m_pressed = false;
    int m_check = 0;
    bool m_settingCheck = false;
    HBITMAP m_bitmap = nullptr;
};

// Makes the radio buttons one group: turning one on turns the others off, and a click on one
// tells its parent of the button going off too. Of the buttons that were checked, the first
// stays on.
void JoinRadioGroup(std::initializer_list<CButton*> buttons);

// Static styles: the text's alignment.
enum : DWORD { SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_TYPEMASK = 0x1F };
// One line, a path too long for it shortened in its middle with an ellipsis.
constexpr DWORD SS_PATHELLIPSIS = 0x8000;

class CStatic : public CWnd {
public:
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

protected:
    GtkWidget* CreateWidget() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Edit styles. ES_NUMBER is read as each character is typed, so removing it with ModifyStyle
// lets any character in from then on.
enum : DWORD {
    ES_LEFT = 0x0,
    ES_CENTER = 0x1,
    ES_RIGHT = 0x2,
    ES_AUTOHSCROLL = 0x80,
    ES_READONLY = 0x800,
    ES_NUMBER = 0x2000,
};
enum : UINT { EM_SETREADONLY = 0x00CF };

// A one-line edit; it scrolls its text sideways when it is longer than the box.
class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetSel(int start, int end);
    void SetLimitText(int max);
    BOOL SetReadOnly(BOOL readOnly = TRUE);

protected:
    GtkWidget* CreateWidget() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_settingText = false;
};

// The combo box and the list box over GTK's combo box and tree view: an item list with texts
// and item data, selection notifications to the parent, and owner draw of the items.
#pragma once

#include "lumidrafts/platform/controls.h"

#include <string>
#include <vector>

typedef struct _GdkPixbuf GdkPixbuf;

enum : DWORD {
    CBS_SIMPLE = 0x1,
    CBS_DROPDOWN = 0x2,
    CBS_DROPDOWNLIST = 0x3,
    CBS_OWNERDRAWFIXED = 0x10,
    CBS_OWNERDRAWVARIABLE = 0x20,
    CBS_AUTOHSCROLL = 0x40,
    CBS_SORT = 0x100,
    CBS_HASSTRINGS = 0x200,
};
enum : DWORD {
    LBS_NOTIFY = 0x1,
    LBS_SORT = 0x2,
    LBS_OWNERDRAWFIXED = 0x10,
    LBS_OWNERDRAWVARIABLE = 0x20,
    LBS_HASSTRINGS = 0x40,
};
enum : UINT {
    CB_LIMITTEXT = 0x0141,
    CB_SETEDITSEL = 0x0142,
    CB_GETCOUNT = 0x0146,
    CB_ADDSTRING = 0x0143,
    CB_DELETESTRING = 0x0144,
    CB_GETCURSEL = 0x0147,
    CB_GETLBTEXT = 0x0148,
    CB_GETLBTEXTLEN = 0x0149,
    CB_INSERTSTRING = 0x014A,
    CB_RESETCONTENT = 0x014B,
    CB_SETCURSEL = 0x014E,
    CB_GETITEMDATA = 0x0150,
    CB_SETITEMDATA = 0x0151,
    CB_SETITEMHEIGHT = 0x0153,
    CB_GETITEMHEIGHT = 0x0154,
    CB_FINDSTRINGEXACT = 0x0158,
};
enum : UINT {
    LB_ADDSTRING = 0x0180,
    LB_INSERTSTRING = 0x0181,
    LB_DELETESTRING = 0x0182,
    LB_RESETCONTENT = 0x0184,
    LB_SETCURSEL = 0x0186,
    LB_GETCURSEL = 0x0188,
    LB_GETTEXT = 0x0189,
    LB_GETTEXTLEN = 0x018A,
    LB_GETCOUNT = 0x018B,
    LB_GETITEMDATA = 0x0199,
    LB_SETITEMDATA = 0x019A,
    LB_SETITEMHEIGHT = 0x01A0,
    LB_GETITEMHEIGHT = 0x01A1,
    LB_FINDSTRINGEXACT = 0x01A2,
};
enum : int { CB_ERR = -1, CB_ERRSPACE = -2, LB_ERR = -1 };
// The item state of the selection field of a combo box's owner draw.
enum : UINT { ODS_COMBOBOXEDIT = 0x1000 };

// The item list both controls keep; the GTK widget shows it.
class CListControlBase : public CWnd, public COwnerDrawn {
public:
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_selected; }
    int SetCurSel(int index);
    int AddString(const std::string& text);
    int InsertString(int index, const std::string& text);
    int DeleteString(int index);
    void ResetContent();
    int FindStringExact(int startAfter, const std::string& text) const;
    uintptr_t GetItemData(int index) const;
    int SetItemData(int index, uintptr_t data);
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<uintptr_t>(data)); }
    // -1 is the selection field of a combo box.
    int SetItemHeight(int index, UINT height);
    int GetItemHeight(int index) const;
    bool IsOwnerDraw() const;
    // The default draws nothing; owner-drawn subclasses paint here.
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;
    // The picture of an owner-drawn item as the parent's WM_DRAWITEM paints it, at the item's
    // measured size and the control's width; the list shows these. Null for a bad index.
    GdkPixbuf* RenderItem(int index, UINT state);

protected:
    struct Item {
        std::string text;
        uintptr_t data = 0;
        int height = -1;  // measured, -1 before
    };
    virtual UINT ControlType() const = 0;
    virtual UINT SelChangeCode() const = 0;
    virtual bool Sorted() const = 0;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Mirrors the item list into the GTK model, and the selection into the widget.
    void Rebuild();
    virtual void ShowSelection() = 0;
    // Called when the user picks a row: selects it and tells the parent.
    void UserSelected(int index);
    int Measure(int index);
    // The owner's height of the selection field, asked as item -1.
    int MeasureField();
    LRESULT ItemMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

    std::vector<Item> m_items;
    int m_selected = -1;
    int m_fieldHeight = -1;
    int m_fixedHeight = -1;
    void* m_store = nullptr;  // GtkListStore with one column: the item index
    bool m_setting = false;
};

class CComboBox : public CListControlBase {
public:
    // The widget's teardown reaches this object, so the window goes while it is still whole.
    ~CComboBox() override;
    // CBS_DROPDOWN (and CBS_SIMPLE) make an editable combo box: an entry with the list, its
    // text the window text; typing tells the parent CBN_EDITCHANGE and clears the selection,
    // picking an item puts its text in the entry and tells CBN_SELCHANGE.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetLBText(int index, std::string& text) const;
    int GetLBTextLen(int index) const;
    bool IsEditable() const { return (m_style & 0x3) == CBS_DROPDOWN || (m_style & 0x3) == CBS_SIMPLE; }
    // The entry of an editable combo box; null for a drop-down list.
    GtkWidget* GetEntryWidget() const { return m_entry; }
    // Selects characters start to end of the entry's text (-1 to the end).
    BOOL SetEditSel(int start, int end);
    void LimitText(int maxChars);

protected:
    GtkWidget* CreateWidget() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    UINT ControlType() const override { return ODT_COMBOBOX; }
    UINT SelChangeCode() const override { return CBN_SELCHANGE; }
    bool Sorted() const override { return (m_style & CBS_SORT) != 0; }
    void ShowSelection() override;
    CRect DrawnRect() const override;

private:
    friend struct ComboEntrySignals;
    void SetEntryText(const std::string& text);
    GtkWidget* m_entry = nullptr;
    const void* m_entryKey = nullptr;  // the key event the entry passed on, not to be taken twice
};

class CListBox : public CListControlBase {
public:
    ~CListBox() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetText(int index, std::string& text) const;

protected:
    GtkWidget* CreateWidget() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    UINT ControlType() const override { return ODT_LISTBOX; }
    UINT SelChangeCode() const override { return LBN_SELCHANGE; }
    bool Sorted() const override { return (m_style & LBS_SORT) != 0; }
    void ShowSelection() override;

private:
    GtkWidget* m_view = nullptr;
};

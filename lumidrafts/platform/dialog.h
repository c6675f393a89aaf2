// Modal and modeless dialogs, the dialog-data exchange, message boxes, and the test hook that
// answers every modal dialog and message box without showing it.
#pragma once

#include "lumidrafts/platform/wnd.h"

#include <functional>
#include <string>

class CDialog;

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    bool m_failed = false;
};

// Controls' values to members (saving) or back (loading); a missing control is skipped.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog until EndDialog and gives its code (IDOK, IDCANCEL or the code given),
    // -1 when it could not be made. With a test hook set the hook answers instead of a user.
    virtual INT_PTR DoModal();
    // A modeless dialog, shown when its style says so.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    UINT GetTemplateId() const { return m_templateId; }
    bool IsModal() const { return m_modal; }

    // Size in dialog units, converted through the dialog font's average character size.
    void SetDialogUnitsSize(int cx, int cy) { m_dluSize = CSize(cx, cy); }
    static CSize DialogUnitsToPixels(CSize dlu);
    // Through given base units (a character's average width and height in pixels).
    static CSize DialogUnitsToPixels(CSize dlu, CSize baseUnits);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // The dialog's keys: Escape presses Cancel and Enter the default button (the one with
    // BS_DEFPUSHBUTTON, else IDOK) unless the focused control wants Enter itself. A dialog that
    // is a child of another window leaves its keys to the chain.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    // Makes the dialog's controls with their ids; dialogs lay themselves out here.
    virtual void CreateControls() {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    BOOL MakeWindow(CWnd* parent);

    CWnd* m_pParentWnd = nullptr;
    UINT m_templateId = 0;
    CSize m_dluSize{200, 100};
    // The base units the dialog's own size is converted through; empty: the dialog font's.
    CSize m_baseUnits{0, 0};

private:
    void CentreOverOwnerUnlessPlaced(CWnd* parent);
    void KeepOnWorkArea();
    bool m_modal = false;
    bool m_ended = false;
    int m_result = IDCANCEL;
    void* m_loop = nullptr;
};

// The test hook answers a modal dialog after its initialisation: it may set the controls and
// gives the button to press (IDOK runs OnOK, IDCANCEL OnCancel, any other code ends the dialog
// with it). Null ends the test mode.
void AfxSetDialogTestHook(std::function<int(CDialog&)> hook);
// The test hook of message boxes: given the text and style, it gives the answer.
void AfxSetMessageBoxTestHook(std::function<int(const std::string&, UINT)> hook);
int AfxMessageBox(const std::string& text, UINT type = MB_OK);

namespace afx::detail {
// The dialog test hook in force; empty outside the test mode. The common dialogs answer through it.
const std::function<int(CDialog&)>& DialogTestHook();
}  // namespace afx::detail

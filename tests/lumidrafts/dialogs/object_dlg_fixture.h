// What the object dialogs' tests share: the window test set-up with its own data folder, a
// canvas with a photo and one selected object, and the user's edits of a dialog's controls.
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/common/framework_seams.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/rich_edit.h"
#include "lumidrafts/platform/ui_thread.h"

#include "support/temp_dir.h"
#include "tests/lumidrafts/canvas/canvas_fixture.h"
#include "tests/lumidrafts/controls/controls_test_util.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

class ObjectDlgWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!AfxHasDisplay()) GTEST_SKIP() << "no X display";
        AfxInitUiThread();
        InstallFrameworkWindowSystem();
        CCleanUp::DeleteAll();
        setenv(kDataFolderEnv, m_dir.path().c_str(), 1);
    }
    void TearDown() override {
        AfxSetDialogTestHook(nullptr);
        CCleanUp::DeleteAll();
        unsetenv(kDataFolderEnv);
    }
    support::temp_dir m_dir;
};

// A 400 x 300 photo; the object added is owned by the canvas and is its selection.
class ObjectCanvas : public TestCanvas {
public:
    ObjectCanvas() {
        BitmapEx photo;
        photo.CreateAndFill(400, 300, 0xFF808080);
        LoadImage(photo);
    }
    void AddSelected(CPhoObj* object) {
        AddTestObject(object);
        Select(object);
        UpdateSelectionBounds();
    }
};

inline std::string Text(CDialog& d, int id) { return GetWindowString(d.GetDlgItem(id)); }
inline bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
inline bool Check(CDialog& d, int id) { return static_cast<CButton*>(d.GetDlgItem(id))->GetCheck() == BST_CHECKED; }
// A click as the mouse gives it: a bitmap check button turns its check over first.
inline void Click(CDialog& d, int id) {
    CWnd* button = d.GetDlgItem(id);
    if (dynamic_cast<CBitmapFaceButton*>(button) != nullptr) {
        button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        button->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    } else {
        static_cast<CButton*>(button)->Click();
    }
}
inline CColourButton& Colour(CDialog& d, int id) { return *static_cast<CColourButton*>(d.GetDlgItem(id)); }

// Text typed by the user: the control has the focus and its text changes as by the keyboard.
inline void Type(CDialog& d, int id, const std::string& text) {
    CWnd* control = d.GetDlgItem(id);
    control->SetFocus();
    if (auto* rich = dynamic_cast<CRichEditCtrl*>(control)) {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(rich->GetTextView()));
        gtk_text_buffer_set_text(buffer, text.c_str(), -1);
    } else if (auto* combo = dynamic_cast<CComboBox*>(control); combo && combo->GetEntryWidget()) {
        gtk_entry_set_text(GTK_ENTRY(combo->GetEntryWidget()), text.c_str());
    } else {
        SetWindowTextString(control, text);
    }
}

// An item picked from a drop-down list by the user.
inline void Choose(CDialog& d, int id, int index) {
    static_cast<CComboBox*>(d.GetDlgItem(id))->SetCurSel(index);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
}

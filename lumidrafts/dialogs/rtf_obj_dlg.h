// CRichEditDlg: the modal dialog in which the user writes formatted text for a rich text object
// (faces, sizes, colours, bold, italic, underline and alignment mixed freely), with a small
// formatting bar over the editor; it gives the content back as the object's 3-field record.
#pragma once

#include "lumidrafts/controls/easy_rich_edit.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/published_statics.h"

#include <string>
#include <vector>

class CPhotoEditCtrl;

class CRichEditDlg : public CDialog {
public:
    enum : UINT { IDD = 329 };
    enum : int {
        kEditId = 1647,
        kBackgroundId = 1105,
        kBoldId = 1099,
        kItalicId = 1100,
        kUnderlineId = 1101,
        kLeftId = 1096,
        kCenterId = 1097,
        kRightId = 1098,
        kFaceId = 1092,
        kSizeId = 1095,
        kColourId = 1094,
    };
    static constexpr int kBackgroundCount = 5;
    static constexpr int kMinPoints = 1;
    static constexpr int kMaxPoints = 256;
    // The editor's background colours by index: light or dark text shows on one of them.
    static COLORREF BackgroundColour(int index);

    // A record of 3 fields or more is read; any other the record of a new rich text.
    CRichEditDlg(const std::string& record, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    // The 3 fields: the RTF taken at OK, the opacity and the angle.
    std::string GetObjectData() const;
    // The record given differs from GetObjectData (an existing object's full record always does).
    bool IsChanged() const { return GetObjectData() != m_givenRecord; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Applies a size of 1 to 256 points to the selection; other sizes change nothing.
    void SetFontSize(int points);
    // The selection's format shown in the formatting bar.
    void UpdateToolbar();
    void OnBackground();
    int GetBackgroundIndex() const { return m_backgroundIndex; }

    CEasyRichEditCtrl& GetEditor() { return m_edit; }
    CComboBox& GetSizeCombo() { return m_size; }
    CFontPreviewCombo& GetFaceCombo() { return m_face; }
    CColourButton& GetColourButton() { return m_colour; }
    FooButton& GetButton(int id);

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void AfterCommand();
    void ApplyBackground();

    std::string m_givenRecord;
    std::string m_rtf;
    int m_alpha = 255;
    double m_angle = 0;
    CPhotoEditCtrl* m_canvas;
    int m_x, m_y;
    int m_backgroundIndex = 0;
    int m_updating = 0;  // the bar being set from the selection: its own changes are no commands

    CEasyRichEditCtrl m_edit;
    CButton m_ok, m_cancel, m_background;
    FooButton m_bold, m_italic, m_underline, m_left, m_center, m_right;
    CFontPreviewCombo m_face;
    CComboBox m_size;
    CColourButton m_colour;
};

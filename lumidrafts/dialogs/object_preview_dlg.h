// CObjectPreviewDlg: the live-preview protocol of the object dialogs. Every change is applied at
// once to the canvas's selected object without an undo step; when the window goes the object
// gets the record from before the dialog back, and the caller applies GetObjectData as one step
// when IsChanged after OK.
#pragma once

#include "lumidrafts/platform/dialog.h"

#include <string>
#include <vector>

class CPhotoEditCtrl;

class CObjectPreviewDlg : public CDialog {
public:
    // The canvas is borrowed and may be null: then nothing is previewed or restored.
    CObjectPreviewDlg(UINT templateId, int objectKind, const std::string& record, CPhotoEditCtrl* canvas, int x, int y,
                      CWnd* parent);

    virtual std::string GetObjectData() const = 0;
    bool IsChanged() const { return GetObjectData() != m_record; }
    // Nothing before the end of the initialisation.
    void UpdatePreview();

    bool m_initialised = false;
    std::string m_record;
    int m_x, m_y;
    CPhotoEditCtrl* m_canvas;

protected:
    // The record's fields, split at runs of blanks, tabs and line breaks.
    static std::vector<std::string> SplitRecord(const std::string& record);
    void OnDestroy() override;

private:
    int m_objectKind;
};

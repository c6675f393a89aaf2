// Picture, clip-art and symbol objects and the object properties: each opens its dialog, the
// canvas adds or changes the object as one undo step.
#include "lumidrafts/editor/single_photo_dlg.h"

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/dialogs/balloon_obj_dlg.h"
#include "lumidrafts/dialogs/box_obj_dlg.h"
#include "lumidrafts/dialogs/clipart_obj_dlg.h"
#include "lumidrafts/dialogs/clipart_picker.h"
#include "lumidrafts/dialogs/rtf_obj_dlg.h"
#include "lumidrafts/dialogs/symbol_obj_dlg.h"
#include "lumidrafts/dialogs/text_obj_dlg.h"
#include "lumidrafts/platform/win_app.h"

#include <filesystem>

using namespace single_ids;

namespace {

constexpr COLORREF kClipArtBackground = 0xC4C4C4;

// The program's own pictures: the folder that holds the clip-art categories.
bool IsInIconFolder(const std::string& path) {
    const std::string root = std::filesystem::path(CClipartAddDlg::GetCategoryFolder(0)).parent_path().string();
    // A whole folder name: "icon" must not take in "icons".
    return !root.empty() && path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
           path[root.size()] == '/';
}

// The dialog of one object kind, run modally; the new record when it ended with OK and changed.
template <class Dialog>
bool RunObjectDialog(const std::string& record, CPhotoEditCtrl* canvas, CPoint at, CWnd* parent, std::string& out) {
    Dialog dialog(record, canvas, at.x, at.y, parent);
    if (dialog.DoModal() != IDOK || !dialog.IsChanged()) return false;
    out = dialog.GetObjectData();
    return true;
}

}  // namespace

void CSinglePhotoDlg::OnInsertPicture() {
    if (m_canvas.GetMode() != kModeObject) m_canvas.SetObjectMode(true);
    std::string source;
    ChoosePictureSource(source, true, false, GetControl(kPicture), this);
    if (source == "clipboard") {
        BitmapEx image;
        if (image.PasteFromClipboard(this) && m_canvas.AddPictureObject(image, nullptr)) {
            RefreshUi();
            OnObjectProperties();
        }
    } else if (!source.empty()) {
        bool added;
        {
            CWaitCursor wait;
            added = m_canvas.AddPictureFromFile(source, nullptr);
            m_canvas.SetObjectMode(false);
        }
        RefreshUi();
        // Only the picture just added is edited: a file that did not load leaves the selection.
        if (added && !IsInIconFolder(source)) OnObjectProperties();
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnInsertClipArt() {
    CClipartAddDlg dialog(nullptr);
    dialog.SetBackgroundColour(kClipArtBackground);
    if (dialog.DoModal() == IDOK && dialog.m_paths.size() == 1) {
        CWaitCursor wait;
        m_canvas.AddPictureFromFile(dialog.m_paths.front(), nullptr);
        m_canvas.SetObjectMode(false);
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnInsertSymbol() {
    if (m_canvas.GetMode() != kModeObject) m_canvas.SetObjectMode(true);
    const CPoint at = GetDialogAnchor(true);
    CSymbolDlg dialog(std::string(), &m_canvas, at.x, at.y, this);
    // The symbol is seen on the photo while the dialog is open.
    m_canvas.BeginSymbolObject(dialog.GetObjectData());
    if (dialog.DoModal() == IDOK) {
        CWaitCursor wait;
        m_canvas.AddSymbolObject(dialog.GetObjectData());
    } else {
        m_canvas.ClearSelectionAndPending();
    }
    FinishToolCommand(nullptr);
}

void CSinglePhotoDlg::OnObjectProperties() {
    if (m_canvas.CanEditProperties()) {
        const int kind = m_canvas.GetSelectedObjectType();
        const std::string record = m_canvas.GetSelectedObjectData(kind);
        const CPoint besideTabs = GetDialogAnchor(false);
        const CPoint belowTab = GetDialogAnchor(true);
        std::string changed;
        bool apply = false;
        switch (kind) {
        case CPhoObj::kPicture:
            apply = RunObjectDialog<CPictureDlg>(record, &m_canvas, besideTabs, this, changed);
            break;
        case CPhoObj::kText: apply = RunObjectDialog<CTextDlg>(record, &m_canvas, belowTab, this, changed); break;
        case CPhoObj::kRichText:
            apply = RunObjectDialog<CRichEditDlg>(record, &m_canvas, belowTab, this, changed);
            break;
        case CPhoObj::kBalloon: apply = RunObjectDialog<CBalloonDlg>(record, &m_canvas, belowTab, this, changed); break;
        case CPhoObj::kSymbol: apply = RunObjectDialog<CSymbolDlg>(record, &m_canvas, belowTab, this, changed); break;
        case CPhoObj::kBox: apply = RunObjectDialog<CBoxDlg>(record, &m_canvas, besideTabs, this, changed); break;
        default: break;
        }
        if (apply) {
            CWaitCursor wait;
            m_canvas.ApplySelectedObjectData(changed);
        }
    }
    FinishToolCommand(nullptr);
}

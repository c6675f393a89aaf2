/*
 * Shows the photo frames as thumbnails in a combo box and keeps the current choice in m_frame. A
 * pick in the combo box goes straight to SelectFrameIndex, while a favourite goes through
 * ChooseFrameByName, which sets the combo box first. SelectFrameIndex then updates m_frame and the
 * file name line and tells the listener. The frames belong to the shared frame list; the dialog
 * only points to them.
 */
#include "lumidrafts/dialogs/frame_select_dlg.h"

#include "lumidrafts/browser/frame_favorite.h"
#include "lumidrafts/canvas/photo_frame_list.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/photo_frame_catalog.h"
#include "lumidrafts/platform/win_app.h"

namespace {

std::string FileNameOf(const CPhotoFrame* frame) { return frame ? GetFileName(frame->GetIniName()) : std::string(); }

}  // namespace

CFrameSelectDlg::CFrameSelectDlg(CPhotoFrame* current, CWnd* parent) : CDialog(IDD, parent), m_frame(current) {
    SetDialogUnitsSize(200, 80);
}

void CFrameSelectDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(200, 80));
    const int gap = 10, side = 28;
    // Leaves room for a gap, the 28 pixel button and the right margin. The button sits 8 pixels
    // lower than the 44 pixel combo box, (44 - 28) / 2, which centres it.
    const int comboRight = size.cx - 2 * gap - side;
    m_combo.Create(WS_VISIBLE | WS_TABSTOP, CRect(gap, gap, comboRight, gap + 44), this, kComboId);
    m_favorites.Create("", WS_VISIBLE | WS_TABSTOP,
                       CRect(comboRight + gap, gap + 8, comboRight + gap + side, gap + 8 + side), this, kFavoritesId);
    m_fileName.Create("", WS_VISIBLE, CRect(gap, gap + 52, size.cx - gap, gap + 72), this, kFileNameId);
    CreateOkCancelButtons(this, size, m_ok, m_cancel);
}

BOOL CFrameSelectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_combo.GetCount() == 0) {
        CWaitCursor wait;
        if (CPhotoFrameList* list = CPhotoFrameList::GetInstance(true)) {
            m_combo.SetImageSize(CPhotoFrameList::kThumbSize, CPhotoFrameList::kThumbSize);
            // Entry 0 is the fallback when m_frame is null or not in the list. Only the shown
            // entry falls back: m_frame itself is left as the caller gave it.
            int selected = 0;
            for (int i = 0; i < list->GetCount(); ++i) {
                CPhotoFrame* frame = list->GetFrame(i);
                m_combo.AddItem(frame->GetTitle().c_str(), &frame->GetThumbnail());
                if (frame == m_frame && selected == 0) selected = i;
            }
            m_combo.SetCurSel(selected);
        }
    }
    SetWindowTextString(&m_fileName, FileNameOf(m_frame));

    m_favorites.SetType(2);
    m_favorites.SetTextStyle(FooButton::TEXT_BITMAP_ONLY);
    m_favorites.SetToolTipText(LangText("frame.favorites"), TRUE);
    m_favorites.SetBitmap(kFavoritesBitmap, RGB(255, 0, 255));

    SetWindowTextString(this, LangText("frame.assign"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    // One coordinate other than -1 is enough to move the dialog, and the other is then used as it
    // stands.
    if (m_x != -1 || m_y != -1) MoveWindowInsideMonitor(this, m_x, m_y);
    return TRUE;
}

// Compares m_frame with entry 0, the "no frame" entry. A missing or empty list also gives null,
// even when m_frame is set.
CPhotoFrame* CFrameSelectDlg::GetSelectedFrame() const {
    if (m_frame == nullptr) return nullptr;
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(false);
    if (list == nullptr || list->GetCount() == 0 || m_frame == list->GetFrame(0)) return nullptr;
    return m_frame;
}

void CFrameSelectDlg::SelectFrameIndex(int index) {
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(false);
    if (list == nullptr || index < 0 || index >= list->GetCount()) return;
    // m_frame changes before the listener is told, so a listener that calls GetSelectedFrame gets
    // the new frame.
    m_frame = list->GetFrame(index);
    SetWindowTextString(&m_fileName, FileNameOf(m_frame));
    if (m_listener) m_listener->OnAction(this, "frameChange", std::to_string(index));
}

void CFrameSelectDlg::ChooseFrameByName(const std::string& name) {
    if (name.empty()) return;
    CPhotoFrameList* list = CPhotoFrameList::GetInstance(false);
    const int index = list ? list->FindFrame(name) : 0;
    // Windows sends CBN_SELCHANGE only for a user's pick, so the choice is made explicitly after
    // the combo box is set.
    m_combo.SetCurSel(index);
    SelectFrameIndex(index);
}

void CFrameSelectDlg::OnFavorites() {
    InstallPhotoFrameCatalog();
    CFrameFavorite* favorites = CFrameFavorite::GetInstance(true);
    if (favorites == nullptr) return;
    ChooseFrameByName(favorites->ShowMenu(this, FileNameOf(m_frame)));
}

std::string CFrameSelectDlg::GetFileNameText() const { return m_fileName.GetWindowText(); }

BOOL CFrameSelectDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kComboId && HIWORD(wParam) == CBN_SELCHANGE) {
        SelectFrameIndex(m_combo.GetCurSel());
        return TRUE;
    }
    if (LOWORD(wParam) == kFavoritesId && HIWORD(wParam) == BN_CLICKED) {
        OnFavorites();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

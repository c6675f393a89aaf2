/*
 * Gives the photo an aged look by an optional grey or sepia conversion and a scratch PNG drawn
 * over it. The constructor gathers the texture paths; after that each choice in OnCommand updates
 * the mode or the texture index and calls Preview. Preview picks the colour base made from
 * m_source, copies it to m_preview, draws the texture on the copy and gives it to the canvas. The
 * converted bases and the decoded texture are kept in members, so a new choice redoes only what it
 * affects. The free functions that list and draw textures need no dialog.
 */
#include "lumidrafts/dialogs/scratch_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/platform/win_app.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <strings.h>
#include <system_error>

std::string GetScratchFolder() {
    const char* env = std::getenv("LUMIDRAFTS_SCRATCH_DIR");
    // A variable that is set but empty counts as not set.
    if (env != nullptr && *env != '\0') return env;
    return JoinPath(GetModuleFolder(), "scratch");
}

// The error_code overloads are used so that file system errors do not throw: a folder that cannot
// be opened skips the loop, and a failure midway ends it with the paths found so far. Paths are
// appended, so what the vector held before stays.
bool ListScratchTextures(std::vector<std::string>& textures, const std::string& folder) {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        // Kept apart from the loop's error so that one entry whose kind cannot be read does not
        // end the listing. Such an entry counts as no folder and is judged by its extension, while
        // a folder named "old.png" is passed over.
        std::error_code kindError;
        if (it->is_directory(kindError)) continue;
        const std::string path = it->path().string();
        if (strcasecmp(GetFileExt(path).c_str(), "png") == 0) textures.push_back(path);
    }
    return true;
}

// With turn, a 600 x 800 texture for a 3000 x 2000 photo is first rotated to 800 x 600, then
// stretched over the whole photo. The rotation is done on the caller's texture and stays: a second
// call for the same photo finds matching orientations and does not turn it again.
bool OverlayTexture(BitmapEx& photo, BitmapEx& texture, bool turn) {
    if (turn && !photo.IsSquare() && !texture.IsSquare() && photo.IsPortrait() != texture.IsPortrait()) {
        if (photo.IsPortrait()) texture.RotateRight();
        else texture.RotateLeft();
    }
    Gdiplus::Bitmap* target = photo.GetGdiplusBitmap(false);
    // True is answered here as well, so the result does not tell whether anything was drawn.
    if (target == nullptr || !texture.IsValid()) return true;
    Gdiplus::Graphics graphics(target);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    texture.DrawStretched(&graphics, 0, 0, float(photo.GetWidth()), float(photo.GetHeight()));
    return true;
}

// The file is decoded anew on each call. Only a failed load gives false, and then the photo is
// untouched.
bool OverlayTextureFile(BitmapEx& photo, const std::string& path, bool turn) {
    BitmapEx texture;
    if (!texture.LoadFile(path) || !texture.IsValid()) return false;
    return OverlayTexture(photo, texture, turn);
}

// The folder is read once, here; files added while the dialog is open do not appear in the list.
CScratchDlg::CScratchDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(259, 98);
    ListScratchTextures(m_textures);
}

void CScratchDlg::CreateControls() {
    const DWORD radio = DWORD(BS_AUTORADIOBUTTON) | WS_VISIBLE | WS_TABSTOP;
    m_textureList.Create(DWORD(WS_VISIBLE) | WS_TABSTOP | WS_VSCROLL | WS_BORDER, DialogUnitsRect(7, 7, 120, 84), this,
                         kTextureListId);
    m_conversionGroup.Create("", DWORD(BS_GROUPBOX) | WS_VISIBLE, DialogUnitsRect(134, 7, 64, 58), this,
                             kConversionGroupId);
    m_original.Create("", radio, DialogUnitsRect(141, 19, 52, 10), this, kOriginalId);
    m_gray.Create("", radio, DialogUnitsRect(141, 33, 52, 10), this, kGrayId);
    m_sepia.Create("", radio, DialogUnitsRect(141, 47, 52, 10), this, kSepiaId);
    JoinRadioGroup({&m_original, &m_gray, &m_sepia});
    m_previewCheck.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(141, 78, 52, 10), this,
                          kPreviewCheckId);
    m_ok.Create("", DWORD(BS_DEFPUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(202, 7, 50, 14), this, IDOK);
    m_cancel.Create("", DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(202, 25, 50, 14), this,
                    IDCANCEL);
}

BOOL CScratchDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    CButton* modes[] = {&m_original, &m_gray, &m_sepia};
    for (int i = 0; i < 3; ++i) modes[i]->SetCheck(i == m_colorMode ? BST_CHECKED : BST_UNCHECKED);
    // Rows are added in the order of m_textures and the list box is created without a sort style,
    // so a row number serves directly as the index into m_textures.
    for (const std::string& path : m_textures) m_textureList.AddString(GetFileTitle(path));
    m_textureList.SetCurSel(m_textureIndex);
    SetWindowTextString(this, LangText("filter.old"));
    SetWindowTextString(&m_conversionGroup, LangText("filter.colorconversion"));
    SetWindowTextString(&m_original, LangText("original"));
    SetWindowTextString(&m_gray, LangText("filter.grayscale"));
    SetWindowTextString(&m_sepia, LangText("filter.sepia"));
    SetWindowTextString(&m_previewCheck, LangText("preview"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    Preview();
    MoveToStartPosition();
    return TRUE;
}

// Rebuilds the preview from m_colorMode and m_textureIndex, so both must be set before the call.
// Without a canvas it does nothing.
void CScratchDlg::Preview() {
    if (m_canvas == nullptr) return;
    CWaitCursor wait;
    // Each conversion is made once per dialog; switching back costs a copy.
    BitmapEx* base = &m_source;
    if (m_colorMode == 2) {
        if (!m_sepiaSource.IsValid()) {
            m_sepiaSource = m_source;
            m_sepiaSource.Sepia();
        }
        base = &m_sepiaSource;
    } else if (m_colorMode == 1) {
        if (!m_graySource.IsValid()) {
            m_graySource = m_source;
            m_graySource.GrayScale();
        }
        base = &m_graySource;
    }
    // Each run starts from the base without scratches; drawing on the former preview would pile
    // one texture on another.
    m_preview = *base;
    if (m_preview.IsValid()) {
        // The texture is decoded only when none is held, so changing the colour mode reuses it.
        // With an empty list the index 0 fails the size test, and the photo is shown with the
        // colour conversion alone.
        if (!m_texture.IsValid() && m_textureIndex >= 0 && m_textureIndex < int(m_textures.size())) {
            ++m_textureLoads;
            // A file that does not decode leaves the texture empty, to be tried again next time.
            if (!m_texture.LoadFile(m_textures[size_t(m_textureIndex)]) || !m_texture.IsValid()) m_texture.Clear();
        }
        if (m_texture.IsValid()) OverlayTexture(m_preview, m_texture, true);
        m_canvas->ReplacePhoto(m_preview);
    }
    TickPreviewCheck();
}

BOOL CScratchDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kTextureListId && code == LBN_SELCHANGE) {
        const int selected = m_textureList.GetCurSel();
        // Picking the row already chosen does nothing, which avoids a needless decode.
        if (selected >= 0 && selected != m_textureIndex) {
            m_textureIndex = selected;
            // Emptying the texture is what makes Preview load the newly chosen file; without it
            // the old one would be drawn again.
            m_texture.Clear();
            Preview();
        }
        return TRUE;
    }
    if (code == BN_CLICKED && (id == kOriginalId || id == kGrayId || id == kSepiaId)) {
        // The three ids are consecutive, from 1820 to 1822, so the distance from the first is the
        // mode: kSepiaId gives 2. OnInitDialog lists the buttons in the same order.
        const int mode = id - kOriginalId;
        // A radio button that was unchecked by its neighbour's click says so too.
        if (static_cast<CButton*>(GetDlgItem(id))->GetCheck() == BST_CHECKED && mode != m_colorMode) {
            m_colorMode = mode;
            Preview();
        }
        return TRUE;
    }
    if (id == kPreviewCheckId && code == BN_CLICKED) {
        OnPreviewToggle();
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

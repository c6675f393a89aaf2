// CFrameSelectDlg: picks a photo frame from the frame list, with the frame favourites menu, and
// tells a listener of every change of choice so that its caller can preview the frame.
#pragma once

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/controls/bitmap_ex_combo.h"
#include "lumidrafts/controls/listeners.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/published_buttons.h"

#include <string>

class CFrameSelectDlg : public CDialog {
public:
    enum : UINT { IDD = 372 };
    enum : int { kComboId = 1401, kFavoritesId = 1849, kFileNameId = 1404 };
    // The favourites button's bitmap, drawn without its magenta.
    static constexpr UINT kFavoritesBitmap = 169;

    explicit CFrameSelectDlg(CPhotoFrame* current, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // The chosen frame; null for the "no frame" entry (or none).
    CPhotoFrame* GetSelectedFrame() const;
    // Chooses the list's entry, shows its file name and tells the listener "frameChange" with
    // the index; an index outside the list changes nothing.
    void SelectFrameIndex(int index);
    // The favourites button: the menu, then the chosen favourite (see ChooseFrameByName).
    void OnFavorites();
    // Selects the frame of that name in the combo box and chooses it; a name no frame has
    // chooses entry 0. An empty name changes nothing.
    void ChooseFrameByName(const std::string& name);

    BitmapExComboBox& GetCombo() { return m_combo; }
    FooButton& GetFavoritesButton() { return m_favorites; }
    std::string GetFileNameText() const;

    CPhotoFrame* m_frame;
    CActionListener* m_listener = nullptr;
    // Screen position of the top-left corner; -1 keeps the dialog where it opens.
    int m_x = -1;
    int m_y = -1;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    BitmapExComboBox m_combo;
    FooButton m_favorites;
    CStatic m_fileName;
    CButton m_ok, m_cancel;
};

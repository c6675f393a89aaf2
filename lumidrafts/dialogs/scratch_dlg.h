// CScratchDlg: the antique look: the photo kept in colour, in grey or in sepia, with a scratch
// texture (a PNG with transparency from the scratch folder) laid over it. The texture functions
// serve the batch editor and the one-step texture command too.
#pragma once

#include "lumidrafts/dialogs/filter_dialog.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/list_controls.h"

#include <string>
#include <vector>

// "$LUMIDRAFTS_SCRATCH_DIR" when set, else the folder "scratch" beside the program.
std::string GetScratchFolder();
// Appends the full path of every ".png" file (any case) of the folder, in the order the file
// system lists them; a missing folder appends nothing. Answers true.
bool ListScratchTextures(std::vector<std::string>& textures, const std::string& folder = GetScratchFolder());
// Draws the texture stretched over the whole photo; with turn, a texture of the other
// orientation is turned a quarter first (neither image square).
bool OverlayTexture(BitmapEx& photo, BitmapEx& texture, bool turn);
// False when the file does not decode.
bool OverlayTextureFile(BitmapEx& photo, const std::string& path, bool turn);

class CScratchDlg : public CFilterDialog {
public:
    enum : UINT { IDD = 363 };
    enum : int {
        kTextureListId = 1817,
        kConversionGroupId = 1320,
        kOriginalId = 1820,
        kGrayId = 1821,
        kSepiaId = 1822,
    };

    CScratchDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);

    // Mode 0 keeps the colours, 1 grey, 2 sepia.
    int GetColorMode() const { return m_colorMode; }
    int GetTextureIndex() const { return m_textureIndex; }
    const std::vector<std::string>& GetTextures() const { return m_textures; }
    // How often a texture file was decoded (each selection decodes once).
    int GetTextureLoads() const { return m_textureLoads; }
    void Preview();

    CListBox m_textureList;
    CButton m_conversionGroup;
    CButton m_original, m_gray, m_sepia;
    CButton m_previewCheck;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CButton m_ok, m_cancel;
    BitmapEx m_texture;
    BitmapEx m_sepiaSource;
    BitmapEx m_graySource;
    int m_colorMode = 2;
    std::vector<std::string> m_textures;
    int m_textureIndex = 0;
    int m_textureLoads = 0;
};

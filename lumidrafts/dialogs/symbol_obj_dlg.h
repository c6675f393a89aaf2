// CSymbolDlg: the symbol object dialog. The installed symbol fonts in one list, the glyphs of the
// chosen font in another; picking a glyph, a colour, the opacity or the outline changes the
// canvas's selected symbol at once. An edited object gets its first record back when the dialog
// closes; OK stores the values as the defaults of new symbols. Also the listing of symbol fonts.
#pragma once

#include "lumidrafts/canvas/symbol_obj.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/image_list.h"
#include "lumidrafts/platform/list_view.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <string>
#include <vector>

class BitmapEx;
class CPhotoEditCtrl;

// A face counts as a symbol font by its name whatever its character set: the names of the known
// picture fonts, and the symbol face new symbols fall back to.
bool IsNamedSymbolFace(const std::string& face);
// The listing rule: not a vertical face ("@"), an outline font, and of the symbol set or named so.
bool IsListedSymbolFont(const std::string& face, DWORD fontType, bool symbolCharset);
// The listed faces of the installed fonts (fontconfig, with the application's own font folders),
// one per family in the order of their names. A face is of the symbol set when its font has a
// symbol charmap.
std::vector<std::string> ListSymbolFonts();
// The smallest and largest code of 0-255 the face has a glyph for; false when it has none.
bool GetSymbolCodeRange(const std::string& face, int& first, int& last);
// The glyph of a code drawn black, centred and as large as it fits, on a white square of the
// given size; false (nothing drawn) when the face has no outline for it, as for a space.
bool RenderSymbolGlyph(const std::string& face, int code, int size, BitmapEx& out);

class CSymbolDlg : public CDialog {
public:
    enum : UINT { IDD = 290 };
    enum : int {
        kFontListId = 1283,
        kGlyphListId = 1285,
        kColourId = 1094,
        kOpacityId = 1253,
        kOutlineId = 1275,
        kOutlineWidthId = 1277,
        kOutlineWidthSpinId = 1520,
        kOutlineColourId = 1104,
        kFillOutlineId = 1278,
        kFillBothId = 1279,
        kFillHollowId = 1280,
        kOpacityLabelId = 1932,
        kOutlineWidthLabelId = 1637,
        kOutlineGroupId = 1929,
    };
    static constexpr int kGlyphSize = 28;

    // With fewer than 9 fields the dialog makes a new symbol from the defaults.
    CSymbolDlg(const std::string& record, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    ~CSymbolDlg() override;

    // The 9-field record of the values.
    std::string GetObjectData() const;
    bool IsChanged() const;
    bool IsNewObject() const { return m_newObject; }
    const SymbolProperties& GetValues() const { return m_values; }
    const std::vector<std::string>& GetFontNames() const { return m_fontNames; }
    const std::vector<int>& GetGlyphCodes() const { return m_glyphCodes; }
    int GetShownFont() const { return m_shownFont; }

    void UpdatePreview();
    void SaveDefaults();
    void FillGlyphList();

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    std::string BuildRecord() const;
    void EnableOutline();
    void AddFontName(const std::string& face);

    SymbolProperties m_values;
    std::string m_record;
    CPhotoEditCtrl* m_canvas;
    int m_x, m_y;
    bool m_newObject = false;
    bool m_open = false;
    std::vector<std::string> m_fontNames;
    std::vector<int> m_glyphCodes;
    int m_firstCode = 0, m_lastCode = -1;
    int m_shownFont = -1;
    CImageList m_images;

    CListCtrl m_fonts, m_glyphs;
    CColourButton m_colour, m_outlineColour;
    CSliderCtrl m_opacity;
    CButton m_outline, m_fillOutline, m_fillBoth, m_fillHollow, m_outlineGroup, m_ok, m_cancel;
    CEdit m_outlineWidth;
    CSpinButtonCtrl m_outlineWidthSpin;
    CStatic m_opacityLabel, m_outlineWidthLabel;
};

// CTextDlg: the text object dialog. It edits the 25 leading fields of a text record, shows each
// change at once on the canvas's selected object, restores an edited object when it closes and
// gives the record out; OK stores the values as the defaults of new texts.
#pragma once

#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/dialogs/object_dlg_parts.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/published_statics.h"
#include "lumidrafts/platform/rich_edit.h"
#include "lumidrafts/platform/slider_ctrl.h"
#include "lumidrafts/platform/spin_button_ctrl.h"

#include <string>

class CPhotoEditCtrl;

// One entry of the EXIF tag menu: its menu position (the command id), the tag code and the
// template of its text; separators have no code.
struct ExifTagEntry {
    int position;
    const char* code;
    const char* textTemplate;
};
// The menu's 37 positions in order, separators (11, 27 and 34) included.
const ExifTagEntry* GetExifTagEntries(int* count);

class CTextDlg : public CDialog {
public:
    enum : UINT { IDD = 134 };
    enum : int {
        kTextId = 1083,
        kFontId = 1092,
        kSizeId = 1095,
        kLeftId = 1096,
        kCentreId = 1097,
        kRightId = 1098,
        kBoldId = 1099,
        kItalicId = 1100,
        kUnderlineId = 1101,
        kColourId = 1094,
        kVerticalId = 1255,
        kAntiAliasId = 1332,
        kOpacityId = 1253,
        kAnchorId = 1473,
        kAnchorXId = 1474,
        kAnchorYId = 1475,
        kAnchorXSpinId = 1480,
        kAnchorYSpinId = 1482,
        kOutlineId = 1275,
        kOutlineWidthId = 1277,
        kOutlineWidthSpinId = 1520,
        kOutlineColourId = 1104,
        kFillBothId = 1279,
        kFillOutlineId = 1278,
        kFillHollowId = 1280,
        kShadowId = 1282,
        kShadowColourId = 1107,
        kShadowXId = 1286,
        kShadowYId = 1291,
        kShadowXSpinId = 1487,
        kShadowYSpinId = 1490,
        kShadowOpacityId = 1259,
        kBlurId = 1289,
        kBlurSpinId = 1494,
        kExifId = 1700,
        kHelpId = 1464,
        kTextGroupId = 1925,
        kOutlineGroupId = 1929,
        kShadowGroupId = 1930,
        kPlacementGroupId = 1485,
        kOpacityLabelId = 1932,
        kShadowOpacityLabelId = 1645,
        kOutlineWidthLabelId = 1637,
        kBlurLabelId = 1646,
        kShadowXLabelId = 1641,
        kShadowYLabelId = 1643,
        kAnchorXLabelId = 1477,
        kAnchorYLabelId = 1478,
        kHintId = 1745,
    };
    static constexpr int kMinFontHeight = 1, kMaxFontHeight = 1024;

    // An empty record, or one of fewer than 25 fields, makes a new text from the defaults.
    CTextDlg(const std::string& record, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    ~CTextDlg() override;

    // After the dialog closed with a canvas: the object's full record as captured at close.
    // Otherwise the 25-field record of the values (the anchor fields 0 when not anchored).
    std::string GetObjectData() const;
    bool IsChanged() const;
    bool IsNewObject() const { return m_newObject; }
    const TextProperties& GetValues() const { return m_values; }

    void UpdatePreview();
    void SaveDefaults();
    // Taken only within 1-1024.
    void SetFontHeight(int height);
    // The EXIF tag menu beside its button; the chosen tag goes into the text.
    void OnInsertExifTag();
    // Inserts "[code]" of a menu position at the end of the text edit's selection.
    void InsertExifTag(int position);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    std::string BuildRecord() const;
    std::string EditText() const;
    void EnableOutlineAndShadow();
    void PlaceOrUpdate();
    void OnColourChosen(int id, COLORREF colour);

    TextProperties m_values;
    std::string m_record;
    std::string m_captured;
    CPhotoEditCtrl* m_canvas;
    int m_x, m_y;
    bool m_newObject = false;
    bool m_ready = false;

    ObjectTextControls m_tc;
    CComboBox m_anchor;
    CColourButton m_outlineColour, m_shadowColour;
    CButton m_outline, m_fillBoth, m_fillOutline, m_fillHollow, m_shadow;
    CButton m_outlineGroup, m_shadowGroup, m_placementGroup, m_exif, m_ok, m_cancel;
    FooButton m_help;
    CSliderCtrl m_shadowOpacity;
    CEdit m_outlineWidth, m_shadowX, m_shadowY, m_blur, m_anchorX, m_anchorY;
    CSpinButtonCtrl m_outlineWidthSpin, m_shadowXSpin, m_shadowYSpin, m_blurSpin, m_anchorXSpin, m_anchorYSpin;
    CStatic m_shadowOpacityLabel, m_outlineWidthLabel, m_blurLabel, m_shadowXLabel, m_shadowYLabel, m_anchorXLabel,
        m_anchorYLabel, m_hint;
};

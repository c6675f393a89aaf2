// CBalloonDlg: the speech balloon dialog. It edits the 15 leading fields of a balloon record: the
// text with its font, size, colour, alignment, style, opacity, vertical writing and smoothing, the
// balloon shape from the balloon list, its orientation and an optional back colour. Each change
// goes at once to the canvas's selected object; an edited object gets its first record back when
// the dialog closes; OK stores the values as the defaults of new balloons.
#pragma once

#include "lumidrafts/canvas/balloon_obj.h"
#include "lumidrafts/controls/bitmap_ex_combo.h"
#include "lumidrafts/dialogs/object_dlg_parts.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/controls.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/platform/list_controls.h"
#include "lumidrafts/platform/published_buttons.h"
#include "lumidrafts/platform/published_statics.h"
#include "lumidrafts/platform/rich_edit.h"
#include "lumidrafts/platform/slider_ctrl.h"

#include <memory>
#include <string>
#include <vector>

class CPhotoEditCtrl;

class CBalloonDlg : public CDialog {
public:
    enum : UINT { IDD = 289 };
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
        kShapeId = 1271,
        kFirstOrientationId = 1263,  // to 1270
        kBackColourOnId = 1274,
        kBackColourId = 1103,
        kBackOpacityId = 1272,
        kTextGroupId = 1925,
        kBalloonGroupId = 1926,
        kOpacityLabelId = 1927,
        kBackOpacityLabelId = 1928,
    };
    static constexpr int kPropertyFields = CBalloonObj::kPropertyFields;

    // The 15 values, in record order.
    using Values = BalloonProperties;

    // With fewer than 15 fields the dialog makes a new balloon from the defaults.
    CBalloonDlg(const std::string& record, CPhotoEditCtrl* canvas, int x, int y, CWnd* parent = nullptr);
    ~CBalloonDlg() override;

    // The 15-field record of the values.
    std::string GetObjectData() const;
    bool IsChanged() const;
    bool IsNewObject() const { return m_newObject; }
    const Values& GetValues() const { return m_values; }

    void UpdatePreview();
    void SaveDefaults();

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void CreateControls() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    Values m_values;
    std::string m_record;
    CPhotoEditCtrl* m_canvas;
    int m_x, m_y;
    bool m_newObject = false;
    bool m_open = false;
    std::vector<std::unique_ptr<BitmapEx>> m_shapeImages;

    ObjectTextControls m_tc;
    BitmapExComboBox m_shape;
    CColourButton m_backColour;
    CButton m_backColourOn, m_balloonGroup, m_ok, m_cancel;
    CButton m_orientations[8];
    CSliderCtrl m_backOpacity;
    CStatic m_backOpacityLabel;
};

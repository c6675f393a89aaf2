/*
 * Lets the user set a soft glow in two steps: the glow is computed over the whole picture, then
 * blended with the unfiltered picture through a shaped area. Both steps have a reduced form for
 * the live preview and a full-size form that ends in m_preview. The reduced glow is kept, so a
 * change of the area repeats only the blend. The sliders hold the current numbers and the members
 * are read back from them. OK saves the effect settings and starts the worker; the dialog closes
 * once the worker's end is reported.
 */
#include "lumidrafts/dialogs/soft_glow_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/popup_menu.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/filter_view.h"
#include "lumidrafts/effects/tone_curve.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>

namespace {

// One entry of the type list: the text key and the mode number passed to SoftGlow. The position in
// kTypes is the combo box index and is also what the settings store, so reordering the entries
// would change the meaning of saved settings.
struct GlowType {
    const char* key;
    int blendMode;
};
const GlowType kTypes[3] = {{"filter.normalmode", 3}, {"filter.deepmode", 4}, {"filter.brightmode", 11}};

// The blur is kept in tenths, the unit of its slider, so a preset can be compared with the current
// values as whole numbers.
struct Preset {
    const char* key;
    int level, blurTenths, contrast;
};
// Taken from the effects' presets once.
const Preset* Presets() {
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid. The radius is rounded, not cut, because a float product can fall just below the whole
    // number and would then not match the slider.
    static const Preset presets[3] = {
        {"filter.low", GetSoftGlowPresetLevel(0), RoundToInt(GetSoftGlowPresetRadius(0) * 10),
         GetSoftGlowPresetBright()},
        {"filter.middefault", GetSoftGlowPresetLevel(1), RoundToInt(GetSoftGlowPresetRadius(1) * 10),
         GetSoftGlowPresetBright()},
        {"filter.high", GetSoftGlowPresetLevel(2), RoundToInt(GetSoftGlowPresetRadius(2) * 10),
         GetSoftGlowPresetBright()},
    };
    return presets;
}

// Menu commands run from 1 to 3, which leaves 0 outside the range that counts as a choice.
constexpr int kPresetCommandBase = 1;

}  // namespace

CPpossasiiDlg::CPpossasiiDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(535, 306);
}

// The wait has to be here and not in the base destructor, because this class's members are
// destroyed before the base destructor's body runs.
CPpossasiiDlg::~CPpossasiiDlg() {
    // The run works on this object's members.
    WaitForWorker();
}

// The clamp keeps the lookup inside the three entries whatever the index holds.
int CPpossasiiDlg::GetBlendMode() const { return kTypes[std::clamp(m_typeIndex, 0, 2)].blendMode; }

void CPpossasiiDlg::CreateControls() {
    m_view.Create("tavix.BitmapExCtrl", "", WS_VISIBLE | WS_CHILD | WS_BORDER, DialogUnitsRect(7, 7, 348, 280), this,
                  kViewId);
    m_hint.Create("", DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(7, 290, 348, 10), this, kHintId);
    m_previewCheck.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(362, 290, 80, 10), this,
                          kPreviewCheckId);
    m_ok.Create("", DWORD(BS_DEFPUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(478, 7, 50, 14), this, IDOK);
    m_cancel.Create("", DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(478, 25, 50, 14), this,
                    IDCANCEL);
    m_typeLabel.Create("", DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(362, 9, 40, 8), this, kTypeLabelId);
    m_typeCombo.Create(DWORD(WS_VISIBLE) | WS_TABSTOP | CBS_DROPDOWNLIST, DialogUnitsRect(404, 7, 68, 60), this,
                       kTypeComboId);
    const DWORD slider = DWORD(WS_VISIBLE) | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS;
    const DWORD label = DWORD(WS_VISIBLE) | SS_LEFT, centred = DWORD(WS_VISIBLE) | SS_CENTER;
    // The references let one loop create the member controls themselves. The jump of top from 86
    // to 180 leaves room for the default button, the area check box and the shape tabs.
    struct Row {
        CStatic& label;
        int labelId;
        CSliderCtrl& slider;
        int sliderId;
        CStatic& text;
        int textId;
        int top;
    } rows[] = {
        {m_levelLabel, kLevelLabelId, m_levelSlider, kLevelSliderId, m_levelText, kLevelTextId, 30},
        {m_blurLabel, kBlurLabelId, m_blurSlider, kBlurSliderId, m_blurText, kBlurTextId, 58},
        {m_contrastLabel, kContrastLabelId, m_contrastSlider, kContrastSliderId, m_contrastText, kContrastTextId, 86},
        {m_sizeLabel, kSizeLabelId, m_sizeSlider, kSizeSliderId, m_sizeText, kSizeTextId, 180},
        {m_featherLabel, kFeatherLabelId, m_featherSlider, kFeatherSliderId, m_featherText, kFeatherTextId, 208},
    };
    for (Row& row : rows) {
        // Clear of the Cancel button beside the first row.
        row.label.Create("", label, DialogUnitsRect(362, row.top, 114, 8), this, row.labelId);
        // The slider may be wider than its label: in the first row it starts at 30 + 10 = 40, just
        // under the Cancel button, which ends at 25 + 14 = 39.
        row.slider.Create(slider, DialogUnitsRect(362, row.top + 10, 124, 13), this, row.sliderId);
        row.text.Create("", centred, DialogUnitsRect(488, row.top + 12, 40, 8), this, row.textId);
    }
    m_defaultButton.Create("", DWORD(BS_OWNERDRAW) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(362, 114, 70, 14), this,
                           kDefaultId);
    m_areaCheck.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(362, 142, 160, 10), this,
                       kAreaId);
    m_shapeTabs.Create("tavix.FlatTabCtrl", "", WS_CHILD | WS_VISIBLE, DialogUnitsRect(362, 158, 166, 13), this,
                       kShapeTabsId);
    m_reverseCheck.Create("", DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(362, 238, 160, 10),
                          this, kReverseId);
}

BOOL CPpossasiiDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    // Without options the members keep the values they already have. Stored numbers are clamped to
    // the slider ranges; a stored radius of 6.0 becomes 60 tenths.
    if (COptions* options = COptions::GetInstance(true)) {
        m_typeIndex = std::clamp(options->bloomBlendIdx, 0, 2);
        m_level = std::clamp(options->bloomBlendOpacity, 30, 100);
        m_blurTenths = std::clamp(RoundToInt(double(options->bloomBlurRadius) * 10), 0, 80);
        m_contrast = std::clamp(options->bloomContrast, 0, 100);
    }
    for (const GlowType& type : kTypes) m_typeCombo.AddString(LangText(type.key));
    m_typeCombo.SetCurSel(m_typeIndex);
    // Each range is set before its position, since a trackbar limits a position to the range it
    // has at that moment.
    m_levelSlider.SetRange(30, 100, TRUE);
    m_levelSlider.SetPos(m_level);
    m_blurSlider.SetRange(0, 80, TRUE);
    m_blurSlider.SetPos(m_blurTenths);
    m_contrastSlider.SetRange(0, 100, TRUE);
    m_contrastSlider.SetPos(m_contrast);
    m_defaultButton.SetCommand(kDefaultId, kDefaultId);
    m_areaOn = false;
    m_areaCheck.SetCheck(BST_UNCHECKED);
    m_shapeTabs.m_actionListener = this;
    AddRegionShapeTabs(m_shapeTabs);
    m_shape = 2;
    SetUpFilterView(m_view, m_source, m_small);
    m_view.m_listener = this;
    // The marker gets its starting position now but stays hidden until the area is switched on.
    m_centerX = m_centerY = 0.5f;
    m_view.SetMarkedPoint(m_centerX, m_centerY);
    m_view.HideMarkedPoint();
    m_sizeSlider.SetRange(0, 100, TRUE);
    m_sizeSlider.SetPos(50);
    m_featherSlider.SetRange(0, 100, TRUE);
    m_featherSlider.SetPos(50);
    m_reverse = true;
    m_reverseCheck.SetCheck(BST_CHECKED);
    SetWindowTextString(this, LangText("filter.bloom"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_typeLabel, LangText("type"));
    SetWindowTextString(&m_levelLabel, LangText("level"));
    SetWindowTextString(&m_blurLabel, LangText("filter.blur"));
    SetWindowTextString(&m_contrastLabel, LangText("filter.contrast"));
    SetWindowTextString(&m_defaultButton, LangText("default"));
    SetWindowTextString(&m_areaCheck, LangText("filter.bloomregion"));
    SetWindowTextString(&m_sizeLabel, LangText("size"));
    SetWindowTextString(&m_featherLabel, LangText("feather"));
    SetWindowTextString(&m_reverseCheck, LangText("filter.regionfilterreverse"));
    SetWindowTextString(&m_previewCheck, LangText("preview"));
    SetWindowTextString(&m_hint, LangText("filter.previewnotreal"));
    // ApplyEffect also does this, but returns before it when there is no canvas, so this call sets
    // the controls in that case too.
    UpdateRegionControls();
    // Fills the value texts and makes the first preview, so it comes after the sliders, the type
    // and the area state are set.
    ApplyEffect(false);
    MoveToStartPosition();
    return TRUE;
}

// Copies the sliders into the members and the texts without computing anything, which keeps it
// cheap enough to run each time a slider is redrawn.
void CPpossasiiDlg::ReadEffectSliders() {
    m_level = m_levelSlider.GetPos();
    m_blurTenths = m_blurSlider.GetPos();
    m_contrast = m_contrastSlider.GetPos();
    SetWindowTextString(&m_levelText, FormatString("%d%%", m_level));
    SetWindowTextString(&m_blurText, FormatString("%1.1f", double(GetBlurRadius())));
    SetWindowTextString(&m_contrastText, FormatString("%d", m_contrast));
}

void CPpossasiiDlg::ReadRegionSliders() {
    m_size = float(m_sizeSlider.GetPos()) / 100.0f;
    m_feather = float(m_featherSlider.GetPos()) / 100.0f;
    // Rounding matters here: 29 becomes 0.29f, which times 100 is slightly under 29 and would show
    // as 28% if cut.
    SetWindowTextString(&m_sizeText, FormatString("%d%%", RoundToInt(double(m_size) * 100)));
    SetWindowTextString(&m_featherText, FormatString("%d%%", RoundToInt(double(m_feather) * 100)));
}

// Computes the glow at one of the two sizes, then the blend that depends on it. Type comes from
// m_typeIndex, the other values from the sliders.
void CPpossasiiDlg::ApplyEffect(bool fullSize) {
    ReadEffectSliders();
    if (m_canvas == nullptr) {
        m_previewCheck.EnableWindow(FALSE);
        return;
    }
    CWaitCursor wait;
    BitmapEx& work = fullSize ? m_fullFiltered : m_smallFiltered;
    // Starts from a fresh copy of the unfiltered image because SoftGlow changes its image in
    // place; otherwise each run would add to the last one.
    work = fullSize ? m_source : m_small;
    float radius = GetBlurRadius();
    if (!fullSize) {
        // The preview is reduced: so is the blur, so that it looks like the full result.
        const float reduced = float(std::max(m_small.GetWidth(), 1)), full = float(std::max(m_source.GetWidth(), 1));
        // With a source 2000 wide and a preview 500 wide, a radius of 6.0 becomes 1.5. The lower
        // limit of 1 on both widths prevents a division by zero.
        radius *= reduced / full;
    }
    work.SoftGlow(GetBlendMode(), m_level, radius, m_contrast);
    ComposeRegion(fullSize);
    UpdateRegionControls();
}

// Blends the glow kept by ApplyEffect with the unfiltered image and does not recompute it, so
// ApplyEffect must have run before at the same size.
void CPpossasiiDlg::ComposeRegion(bool fullSize) {
    ReadRegionSliders();
    if (m_canvas == nullptr) {
        m_previewCheck.EnableWindow(FALSE);
        return;
    }
    CWaitCursor wait;
    const BitmapEx& plain = fullSize ? m_source : m_small;
    const BitmapEx& filtered = fullSize ? m_fullFiltered : m_smallFiltered;
    BitmapEx& output = fullSize ? m_preview : m_smallResult;
    if (!m_areaOn) {
        output = filtered;
    } else {
        // Reversed (the start state) the glow lies inside the area.
        output = m_reverse ? filtered : plain;
        // Holds the other image of the pair, for the part outside the area: the plain picture when
        // reversed, the glow when not.
        BitmapEx outside(m_reverse ? plain : filtered);
        output.BlendWithMask(outside, m_shape, m_centerX, m_centerY, m_size, m_feather);
    }
    if (!fullSize) m_view.SetImage(&m_smallResult, false, true);
    // The view now shows the result, so the box is ticked again even if the user had cleared it to
    // see the plain picture.
    if (!fullSize) m_previewCheck.SetCheck(BST_CHECKED);
}

void CPpossasiiDlg::UpdateRegionControls() {
    for (CWnd* control :
         {static_cast<CWnd*>(&m_shapeTabs), static_cast<CWnd*>(&m_featherLabel), static_cast<CWnd*>(&m_featherText),
          static_cast<CWnd*>(&m_featherSlider), static_cast<CWnd*>(&m_reverseCheck)})
        control->EnableWindow(m_areaOn);
    // The size row needs more than the area being on: the chosen shape must also have a size.
    const bool sized = m_areaOn && RegionShapeHasSize(m_shape);
    for (CWnd* control :
         {static_cast<CWnd*>(&m_sizeLabel), static_cast<CWnd*>(&m_sizeText), static_cast<CWnd*>(&m_sizeSlider)})
        control->EnableWindow(sized);
}

// Sets several values at once with a single preview; -1 for type or contrast leaves that one as it
// is. Nothing is recomputed when all values already match.
void CPpossasiiDlg::SetValues(int type, int level, int blurTenths, int contrast) {
    if ((type == -1 || type == m_typeIndex) && level == m_level && blurTenths == m_blurTenths &&
        (contrast == -1 || contrast == m_contrast))
        return;
    if (type != -1) {
        // The type is stored directly because ReadEffectSliders does not read the combo box. The
        // other values only move their sliders, and ApplyEffect reads them back.
        m_typeIndex = std::clamp(type, 0, 2);
        m_typeCombo.SetCurSel(m_typeIndex);
    }
    m_levelSlider.SetPos(std::clamp(level, 30, 100));
    m_blurSlider.SetPos(std::clamp(blurTenths, 0, 80));
    if (contrast != -1) m_contrastSlider.SetPos(std::clamp(contrast, 0, 100));
    ApplyEffect(false);
}

void CPpossasiiDlg::ShowPresetMenu() {
    CPopupMenu menu;
    const Preset* presets = Presets();
    for (int i = 0; i < 3; ++i) {
        const Preset& p = presets[i];
        // A preset is ticked only when all three numbers match; the type plays no part.
        const bool current = p.level == m_level && p.blurTenths == m_blurTenths && p.contrast == m_contrast;
        menu.AppendItem(kPresetCommandBase + i, LangText(p.key), true, current);
    }
    const int chosen = menu.TrackAtWindow(&m_defaultButton, this, true);
    m_defaultButton.ResetState();
    // Any other return value counts as no choice and changes nothing.
    if (chosen >= kPresetCommandBase && chosen < kPresetCommandBase + 3) {
        const Preset& p = presets[chosen - kPresetCommandBase];
        SetValues(-1, p.level, p.blurTenths, p.contrast);
    }
}

void CPpossasiiDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
    // Clicks in the view and tab changes are ignored during the final run, so they cannot alter
    // the area it was started with.
    if (m_computing) return;
    if (source == &m_view) {
        // The marker shows only with the area on; a click without it moves nothing.
        if (event != "clickpos" || !m_areaOn) return;
        m_centerX = m_view.GetMarkedX();
        m_centerY = m_view.GetMarkedY();
        ComposeRegion(false);
    } else if (source == &m_shapeTabs) {
        const int shape = RegionShapeOfTab(m_shapeTabs.GetSelectedIndex());
        if (shape < 0 || shape == m_shape) return;
        m_shape = shape;
        // The new shape may or may not have a size, and ComposeRegion does not update the controls
        // itself.
        UpdateRegionControls();
        ComposeRegion(false);
    }
}

BOOL CPpossasiiDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Handled before the BN_CLICKED test below, which would pass this notification on to the base
    // class.
    if (id == kTypeComboId && code == CBN_SELCHANGE) {
        const int selected = m_typeCombo.GetCurSel();
        // Picking the type already set costs no new glow, and -1 means that nothing is selected.
        if (selected != -1 && selected != m_typeIndex) {
            m_typeIndex = std::clamp(selected, 0, 2);
            ApplyEffect(false);
        }
        return TRUE;
    }
    if (id == kDefaultId) {
        // The drop-down part opens the presets; the button itself restores the first type, level
        // 50%, 60 tenths of blur and contrast 50.
        if (m_defaultButton.IsDropDownPushed()) ShowPresetMenu();
        else SetValues(0, 50, 60, 50);
        return TRUE;
    }
    if (code != BN_CLICKED) return CFilterDialog::OnCommand(wParam, lParam);
    switch (id) {
    case kAreaId:
        m_areaOn = m_areaCheck.GetCheck() == BST_CHECKED;
        if (m_areaOn) m_view.ShowMarkedPoint();
        else m_view.HideMarkedPoint();
        UpdateRegionControls();
        // Only the blend is repeated, since switching the area does not change the glow.
        ComposeRegion(false);
        return TRUE;
    case kReverseId:
        m_reverse = m_reverseCheck.GetCheck() == BST_CHECKED;
        if (m_canvas != nullptr) ComposeRegion(false);
        return TRUE;
    case kPreviewCheckId:
        // Only swaps the image on display; both already exist, so nothing is computed.
        if (m_canvas != nullptr)
            m_view.SetImage(m_previewCheck.GetCheck() == BST_CHECKED ? &m_smallResult : &m_small, false, true);
        return TRUE;
    default: break;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CPpossasiiDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const int id = int(wParam);
    // A slider asks for custom drawing whenever it is repainted, so the texts follow the thumb
    // during a drag. The costly work waits until the mouse is released.
    if (header != nullptr && (header->code == NM_CUSTOMDRAW || header->code == NM_RELEASEDCAPTURE)) {
        const bool released = header->code == NM_RELEASEDCAPTURE;
        if (id == kLevelSliderId || id == kBlurSliderId || id == kContrastSliderId) {
            if (released) ApplyEffect(false);
            else ReadEffectSliders();
        } else if (id == kSizeSliderId || id == kFeatherSliderId) {
            if (released) ComposeRegion(false);
            else ReadRegionSliders();
        } else {
            return CFilterDialog::OnNotify(wParam, lParam, result);
        }
        // For a custom draw request, 0 tells the slider to draw itself as usual.
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

// Does not close the dialog: it saves the settings and starts the worker, and OnWorkerPreviewShown
// closes. A second OK during the run does nothing. The area's shape, position, size and feather
// are not saved.
void CPpossasiiDlg::OnOK() {
    if (m_computing) return;
    // The values of the sliders as they stand, also those moved by the keyboard.
    ReadEffectSliders();
    ReadRegionSliders();
    if (COptions* options = COptions::GetInstance(true)) {
        options->bloomBlendIdx = m_typeIndex;
        options->bloomBlendOpacity = m_level;
        options->bloomBlurRadius = GetBlurRadius();
        options->bloomContrast = m_contrast;
    }
    // Set before the start, so the flag already holds while the worker runs.
    m_computing = true;
    ComputeOnWorker(*this);
}

void CPpossasiiDlg::OnWorkerPreviewShown() {
    m_computing = false;
    // Calls the base version on purpose: with m_computing cleared, this class's own OnOK would
    // start another run instead of closing.
    CFilterDialog::OnOK();
}

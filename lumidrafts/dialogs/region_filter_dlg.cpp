/*
 * Runs a filter in two stages: ApplyFilter reads the level and filters an image that starts from
 * the plain one, then ApplyRegion blends the filtered and plain images through the region mask.
 * Changing the filter or level runs both stages, while centre, shape, size, feather and reversing
 * repeat only the second on the filtered image kept from before. One flag picks the reduced images
 * for the view or the full-size ones that end in m_preview. OnOK raises m_computing and hands the
 * full-size pass to the worker, and OnWorkerPreviewShown lowers it and closes the dialog.
 */
#include "lumidrafts/dialogs/region_filter_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/filter_view.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>

namespace {

// The limits go straight to the level slider. What one slider unit means differs by row and is
// settled in LevelText and ApplyRowFilter.
struct FilterRow {
    const char* key;
    int minimum, maximum, initial;  // 0, 0, 0 for the rows without a level
};
// The position in this table is the row number used by the list box, HasLevel, LevelText, the
// cases of ApplyRowFilter and the saved option, so a row can't be moved or inserted alone. For
// rows 11 to 17 the minimum must also match the least value passed to Scaled.
const FilterRow kRows[CGradientDlg::kFilterCount] = {
    {"filter.blur", 2, 80, 70},           {"filter.sharpen", 1, 50, 10},       {"filter.sepia", 0, 0, 0},
    {"filter.grayscale", 0, 0, 0},        {"filter.negativeinshort", 0, 0, 0}, {"color.black", 0, 127, 0},
    {"color.white", 128, 255, 255},       {"filter.brighten", 30, 100, 70},    {"filter.deepen", 30, 100, 70},
    {"filter.darken", 30, 100, 70},       {"filter.noise", 0, 255, 128},       {"filter.jitter", 1, 60, 8},
    {"filter.crystallize", 4, 60, 30},    {"filter.edge", 2, 12, 6},           {"filter.embossing", 1, 8, 3},
    {"filter.impressionistic", 1, 24, 6}, {"filter.pastel", 2, 12, 5},         {"filter.pencil", 2, 8, 2},
};

// Rows 2, 3 and 4 have no level. LevelSlot subtracts exactly these three rows, so both must change
// together.
bool HasLevel(int row) { return row < 2 || row > 4; }

// A distance of the full photo on the reduced preview, never below the filter's least value.
int Scaled(int level, int least, float ratio) { return RoundToInt(double(level - least) * double(ratio)) + least; }

}  // namespace

CGradientDlg::CGradientDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(531, 307);
    // m_levels has no initialiser of its own, so this loop gives all 15 slots their first values.
    for (int row = 0; row < kFilterCount; ++row)
        if (LevelSlot(row) >= 0) m_levels[size_t(LevelSlot(row))] = kRows[row].initial;
}

// The wait has to happen in this destructor, because the images declared in this class are already
// destroyed when the base class destructor runs.
CGradientDlg::~CGradientDlg() {
    // The run works on this object's members.
    WaitForWorker();
}

// Closes the gap left by the rows without a level: rows 0 and 1 keep their numbers, row 5 becomes
// slot 2 and row 17 becomes slot 14, the last one.
int CGradientDlg::LevelSlot(int row) {
    if (row < 0 || row >= kFilterCount || !HasLevel(row)) return -1;
    return row < 2 ? row : row - 3;
}

int CGradientDlg::GetLevel(int row) const {
    const int slot = LevelSlot(row);
    return slot < 0 ? 0 : m_levels[size_t(slot)];
}

// Adds one level for every 50 pixels beyond 1,024. A longer side of 2,048 gives 1024 / 50 = 20, so
// level 50, which is a blur radius of 5.0.
int CGradientDlg::DefaultBlurLevel(int longerSide) { return ClampInt(std::max(longerSide - 1024, 0) / 50 + 30, 2, 80); }

// Shows the level in the unit the filter works in: 70 reads "7.0" for row 0, 10 reads "100%" for
// row 1 and 70 reads "70%" for rows 7 to 9. The other rows show the bare number.
std::string CGradientDlg::LevelText(int row, int level) {
    if (row == 0) return FormatString("%1.1f", double(level) / 10);
    if (row == 1) return FormatString("%d%%", level * 10);
    if (row >= 7 && row <= 9) return FormatString("%d%%", level);
    return FormatString("%d", level);
}

// Changes the image in place. Values that depend on the pixel scale are multiplied by r, so that
// the reduced preview resembles the full-size result, where r is 1; the BlendSelf rows and the
// plain fills ignore it.
void CGradientDlg::ApplyRowFilter(BitmapEx& image, int row, int v, float r) {
    switch (row) {
    // Level 70 is a radius of 7.0 on the full photo; on a preview an eighth as wide it becomes
    // 0.875.
    case 0: image.GaussianBlur(float(v) / 10.0f * r, false); break;
    case 1: image.Sharpen(0.2f, float(v) / 10.0f * r); break;
    case 2: image.Sepia(); break;
    case 3: image.GrayScale(); break;
    case 4: image.Negative(); break;
    case 5:
    case 6:
        if (image.IsValid()) {
            // Repeats one grey value in the three colour channels with full opacity, so level 128
            // fills the image with 0xFF808080. The clamp keeps a value from spilling into the
            // neighbouring channel.
            const uint32_t grey = uint32_t(std::clamp(v, 0, 255));
            image.CreateFilled(image.GetWidth(), image.GetHeight(), 0xFF000000u | grey << 16 | grey << 8 | grey);
        }
        break;
    case 7: image.BlendSelf(3, v, false); break;
    case 8: image.BlendSelf(4, v, false); break;
    case 9: image.BlendSelf(2, v, false); break;
    case 10: image.AddNoise(RoundToInt(double(v) * double(r))); break;
    // Scaled shrinks only the part above the minimum: level 8 at a ratio of 0.25 gives 7 * 0.25 =
    // 1.75, rounded to 2, plus 1, so 3.
    case 11: image.Jitter(Scaled(v, 1, r)); break;
    case 12: image.Crystallize(Scaled(v, 4, r)); break;
    case 13: image.FindEdges(Scaled(v, 2, r)); break;
    case 14: image.Emboss(Scaled(v, 1, r)); break;
    case 15: image.Impressionist(Scaled(v, 1, r)); break;
    case 16: image.RandomStrokes(5, Scaled(v, 2, r), 1, 1); break;
    case 17: image.Pencil(false, Scaled(v, 2, r), 3, 2); break;
    default: break;
    }
}

// A 500 pixel wide preview of a 4,000 pixel photo gives 0.125. Taking at least 1 for both widths
// avoids a division by zero when an image is empty.
float CGradientDlg::PreviewRatio() const {
    const float reduced = float(std::max(m_small.GetWidth(), 1));
    const float full = float(std::max(m_source.GetWidth(), 1));
    return reduced / full;
}

void CGradientDlg::CreateControls() {
    m_shapeTabs.Create("tavix.FlatTabCtrl", "", WS_CHILD | WS_VISIBLE, DialogUnitsRect(7, 7, 348, 13), this,
                       kShapeTabsId);
    m_view.Create("tavix.BitmapExCtrl", "", WS_VISIBLE | WS_CHILD | WS_BORDER, DialogUnitsRect(7, 22, 348, 270), this,
                  kViewId);
    m_hint.Create("", DWORD(WS_VISIBLE) | SS_LEFT, DialogUnitsRect(7, 295, 348, 10), this, kHintId);
    m_filterList.Create(DWORD(WS_VISIBLE) | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_NOTIFY,
                        DialogUnitsRect(362, 7, 104, 150), this, kFilterListId);
    m_ok.Create("", DWORD(BS_DEFPUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(474, 7, 50, 14), this, IDOK);
    m_cancel.Create("", DWORD(BS_PUSHBUTTON) | WS_VISIBLE | WS_TABSTOP, DialogUnitsRect(474, 25, 50, 14), this,
                    IDCANCEL);
    const DWORD slider = DWORD(WS_VISIBLE) | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS;
    const DWORD label = DWORD(WS_VISIBLE) | SS_LEFT, centred = DWORD(WS_VISIBLE) | SS_CENTER;
    struct Row {
        CStatic& label;
        int labelId;
        CSliderCtrl& slider;
        int sliderId;
        CStatic& text;
        int textId;
    } rows[] = {
        {m_levelLabel, kLevelLabelId, m_levelSlider, kLevelSliderId, m_levelText, kLevelTextId},
        {m_sizeLabel, kSizeLabelId, m_sizeSlider, kSizeSliderId, m_sizeText, kSizeTextId},
        {m_featherLabel, kFeatherLabelId, m_featherSlider, kFeatherSliderId, m_featherText, kFeatherTextId},
    };
    // The three slider rows start at 165, 195 and 225 units, which leaves the space from 255 down
    // for the check boxes.
    int top = 165;
    for (Row& row : rows) {
        row.label.Create("", label, DialogUnitsRect(362, top, 120, 8), this, row.labelId);
        row.slider.Create(slider, DialogUnitsRect(362, top + 10, 120, 13), this, row.sliderId);
        row.text.Create("", centred, DialogUnitsRect(484, top + 12, 40, 8), this, row.textId);
        top += 30;
    }
    const DWORD box = DWORD(BS_AUTOCHECKBOX) | WS_VISIBLE | WS_TABSTOP;
    m_reverseCheck.Create("", box, DialogUnitsRect(362, 258, 160, 10), this, kReverseId);
    m_previewCheck.Create("", box, DialogUnitsRect(362, 275, 160, 10), this, kPreviewCheckId);
}

BOOL CGradientDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    m_shapeTabs.m_actionListener = this;
    AddRegionShapeTabs(m_shapeTabs);
    m_shape = 2;
    // Has to come before the first ApplyFilter, which works on m_small and takes its width for the
    // preview ratio.
    SetUpFilterView(m_view, m_source, m_small);
    m_view.m_listener = this;
    m_centerX = m_centerY = 0.5f;
    m_view.SetMarkedPoint(m_centerX, m_centerY);
    m_size = 0.4f;
    m_sizeSlider.SetRange(0, 100, TRUE);
    m_sizeSlider.SetPos(RoundToInt(double(m_size) * 100));
    m_feather = 0.5f;
    m_featherSlider.SetRange(0, 100, TRUE);
    m_featherSlider.SetPos(50);
    m_reverse = false;
    m_reverseCheck.SetCheck(BST_UNCHECKED);
    COptions* options = COptions::GetInstance(true);
    // The saved number indexes kRows, so one outside the table is pulled back to a valid row.
    m_filter = std::clamp(options != nullptr ? options->gradientFilterType : 0, 0, kFilterCount - 1);
    CLangs* langs = CLangs::GetInstance(true);
    const bool korean = langs != nullptr && langs->IsKorean();
    for (int row = 0; row < kFilterCount; ++row)
        m_filterList.AddString(LangText(kRows[row].key) + (row == 0 && korean ? "(아웃포커싱)" : ""));
    m_filterList.SetCurSel(m_filter);
    const int longer = std::max(m_source.GetWidth(), m_source.GetHeight());
    // Replaces the table's blur level of 70 with one that suits this photo. UpdateLevelControls
    // must follow, since it copies the stored level to the slider.
    if (longer > 0) m_levels[0] = DefaultBlurLevel(longer);
    SetWindowTextString(this, LangText("filter.regionfilter"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_previewCheck, LangText("preview"));
    SetWindowTextString(&m_levelLabel, LangText("level"));
    SetWindowTextString(&m_sizeLabel, LangText("size"));
    SetWindowTextString(&m_featherLabel, LangText("feather"));
    SetWindowTextString(&m_reverseCheck, LangText("filter.regionfilterreverse"));
    SetWindowTextString(&m_hint, LangText("filter.previewnotreal"));
    // The sliders must hold their values before ApplyFilter, which reads level, size and feather
    // back from them.
    UpdateLevelControls();
    ApplyFilter(false);
    MoveToStartPosition();
    return TRUE;
}

void CGradientDlg::UpdateLevelControls() {
    const bool level = HasLevel(m_filter);
    for (CWnd* control :
         {static_cast<CWnd*>(&m_levelLabel), static_cast<CWnd*>(&m_levelText), static_cast<CWnd*>(&m_levelSlider)})
        control->EnableWindow(level);
    if (level) {
        // The range is set before the position because a slider keeps its position within its
        // current range, and the last row's range could cut the new level.
        m_levelSlider.SetRange(kRows[m_filter].minimum, kRows[m_filter].maximum, TRUE);
        m_levelSlider.SetPos(GetLevel(m_filter));
    } else {
        // A row without a level gets a disabled slider resting at 0, so ReadLevel yields 0 for it.
        m_levelSlider.SetRange(0, 1, TRUE);
        m_levelSlider.SetPos(0);
    }
    const bool sized = RegionShapeHasSize(m_shape);
    for (CWnd* control :
         {static_cast<CWnd*>(&m_sizeLabel), static_cast<CWnd*>(&m_sizeText), static_cast<CWnd*>(&m_sizeSlider)})
        control->EnableWindow(sized);
}

void CGradientDlg::ReadLevel() {
    m_level = m_levelSlider.GetPos();
    SetWindowTextString(&m_levelText, LevelText(m_filter, m_level));
    // Storing the level under its row brings it back when the user returns to that filter.
    if (LevelSlot(m_filter) >= 0) m_levels[size_t(LevelSlot(m_filter))] = m_level;
}

void CGradientDlg::ReadRegionSliders() {
    m_size = float(m_sizeSlider.GetPos()) / 100.0f;
    SetWindowTextString(&m_sizeText, FormatString("%d%%", RoundToInt(double(m_size) * 100)));
    m_feather = float(m_featherSlider.GetPos()) / 100.0f;
    SetWindowTextString(&m_featherText, FormatString("%d%%", RoundToInt(double(m_feather) * 100)));
}

void CGradientDlg::ApplyFilter(bool fullSize) {
    CWaitCursor wait;
    ReadLevel();
    BitmapEx& filtered = fullSize ? m_fullFiltered : m_smallFiltered;
    // Starts again from the plain image, so that a second run doesn't filter the result of the
    // first.
    filtered = fullSize ? m_source : m_small;
    ApplyRowFilter(filtered, m_filter, m_level, fullSize ? 1.0f : PreviewRatio());
    ApplyRegion(fullSize);
}

void CGradientDlg::ApplyRegion(bool fullSize) {
    ReadRegionSliders();
    // Without a canvas nothing is blended or shown, and the preview box is switched off.
    if (m_canvas == nullptr) {
        m_previewCheck.EnableWindow(FALSE);
        return;
    }
    const BitmapEx& plain = fullSize ? m_source : m_small;
    BitmapEx& filtered = fullSize ? m_fullFiltered : m_smallFiltered;
    BitmapEx& result = fullSize ? m_preview : m_smallResult;
    // Inside the region stays the first image, outside comes the second.
    result = m_reverse ? filtered : plain;
    BitmapEx outside(m_reverse ? plain : filtered);
    result.BlendWithMask(outside, m_shape, m_centerX, m_centerY, m_size, m_feather);
    // The full-size pass ends with its result in m_preview; the view and its check box belong to
    // the reduced pass.
    if (fullSize) return;
    m_view.SetImage(&m_smallResult, false, true);
    // The view has just been given the filtered result, so the box is ticked to match, even if the
    // user had cleared it.
    m_previewCheck.SetCheck(BST_CHECKED);
}

void CGradientDlg::ComputeResult() { ApplyFilter(true); }

void CGradientDlg::OnAction(CWnd* source, const std::string& event, const std::string&) {
    // A click or a tab change during the full-size run would alter the centre or shape that the
    // run uses.
    if (m_computing) return;
    if (source == &m_view) {
        if (event != "clickpos") return;
        m_centerX = m_view.GetMarkedX();
        m_centerY = m_view.GetMarkedY();
        ApplyRegion(false);
    } else if (source == &m_shapeTabs) {
        const int shape = RegionShapeOfTab(m_shapeTabs.GetSelectedIndex());
        // A negative shape means the tab has none, and choosing the current shape again needs no
        // new blend.
        if (shape < 0 || shape == m_shape) return;
        m_shape = shape;
        UpdateLevelControls();
        ApplyRegion(false);
    }
}

BOOL CGradientDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kFilterListId && code == LBN_SELCHANGE) {
        const int i = m_filterList.GetCurSel();
        if (i >= 0 && i != m_filter) {
            // The row is remembered as soon as it is chosen.
            if (COptions* options = COptions::GetInstance(true)) options->gradientFilterType = i;
            m_filter = i;
            // Loads the new row's stored level into the slider before ApplyFilter reads it. In the
            // other order the old row's slider position would be stored as the new row's level.
            UpdateLevelControls();
            ApplyFilter(false);
        }
        return TRUE;
    }
    if (code == BN_CLICKED && id == kReverseId) {
        m_reverse = m_reverseCheck.GetCheck() == BST_CHECKED;
        if (m_canvas != nullptr) ApplyRegion(false);
        return TRUE;
    }
    // Switches between two images that are already there, so nothing is computed again.
    if (code == BN_CLICKED && id == kPreviewCheckId) {
        if (m_canvas != nullptr)
            m_view.SetImage(m_previewCheck.GetCheck() == BST_CHECKED ? &m_smallResult : &m_small, false, true);
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

BOOL CGradientDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const int id = int(wParam);
    // The slider sends NM_CUSTOMDRAW whenever it draws itself, so the number follows the thumb
    // during a drag, while the slower filter or blend waits for the release.
    if (header != nullptr && (header->code == NM_RELEASEDCAPTURE || header->code == NM_CUSTOMDRAW) &&
        (id == kLevelSliderId || id == kSizeSliderId || id == kFeatherSliderId)) {
        const bool released = header->code == NM_RELEASEDCAPTURE;
        if (id == kLevelSliderId) {
            if (released) ApplyFilter(false);
            else ReadLevel();
        } else if (released) {
            ApplyRegion(false);
        } else if (CWnd::GetFocus() == GetDlgItem(id)) {
            ReadRegionSliders();
        }
        // Zero is CDRF_DODEFAULT, which lets the slider go on drawing itself.
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

void CGradientDlg::OnOK() {
    // The flag also stops a second OK from starting another run before the first has ended.
    if (!IsEffective() || m_computing) return;
    m_computing = true;
    ComputeOnWorker(*this);
}

void CGradientDlg::OnWorkerPreviewShown() {
    m_computing = false;
    // Calls the base class directly: with m_computing already cleared, this class's own OnOK would
    // start the computation again instead of closing.
    CFilterDialog::OnOK();
}

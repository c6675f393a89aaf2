/*
 * Runs the dialogs that preview a photo effect set by one or two sliders, each paired with a
 * number box. OnInitDialog calls the subclass's InitControls, which sets up the rows and ends in
 * Refresh; releasing a slider or pausing after typing a new value leads to Refresh too. Refresh
 * copies the slider positions to m_value1 and m_value2 and has ApplyPreview run the effect, either
 * directly or, with m_threaded set, through a worker. m_previewed remembers the values the latest
 * preview was made or started for, which lets OnOK skip a final run when they still match.
 */
#include "lumidrafts/dialogs/slider_filter_dlg.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/common/geometry.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/dialogs/dialog_layout.h"
#include "lumidrafts/dialogs/filter_dialog_rows.h"
#include "lumidrafts/platform/ui_thread.h"

#include <algorithm>
#include <cmath>

namespace {

// The canvas photo's size; none without a canvas.
CSize PhotoSize(CPhotoEditCtrl* canvas) { return canvas != nullptr ? canvas->GetPhotoSize() : CSize(0, 0); }

}  // namespace

CSliderFilterDlg::CSliderFilterDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CFilterDialog(canvas, x, y, IDD, parent) {
    SetDialogUnitsSize(303, 83);
}

CSliderFilterDlg::~CSliderFilterDlg() = default;

// Both rows are created even for an effect with a single value, so the shared code can read the
// second slider and box without asking whether they are in use.
void CSliderFilterDlg::CreateControls() {
    const DWORD button = WS_VISIBLE | WS_TABSTOP;
    m_ok.Create("", DWORD(BS_DEFPUSHBUTTON) | button, DialogUnitsRect(246, 5, 50, 14), this, IDOK);
    m_cancel.Create("", DWORD(BS_PUSHBUTTON) | button, DialogUnitsRect(246, 25, 50, 14), this, IDCANCEL);
    m_defaultButton.Create("", DWORD(BS_PUSHBUTTON) | button, DialogUnitsRect(246, 46, 50, 14), this, kDefaultId);
    const DWORD slider = WS_VISIBLE | WS_TABSTOP | TBS_BOTH | TBS_NOTICKS;
    const DWORD edit = WS_VISIBLE | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL;
    // The edit boxes and the preview box are wider than the template's: the platform's font
    // would cut off five digits and the box's text.
    m_label1.Create("", DWORD(WS_VISIBLE) | SS_RIGHT, DialogUnitsRect(7, 10, 89, 18), this, kLabel1Id);
    m_slider1.Create(slider, DialogUnitsRect(104, 7, 103, 13), this, kSlider1Id);
    m_edit1.Create(edit, DialogUnitsRect(208, 7, 36, 14), this, kEdit1Id);
    m_previewBox.Create("", DWORD(BS_AUTOCHECKBOX) | button, DialogUnitsRect(236, 66, 60, 10), this, kPreviewCheckId);
    m_label2.Create("", DWORD(WS_VISIBLE) | SS_RIGHT, DialogUnitsRect(7, 29, 89, 16), this, kLabel2Id);
    m_slider2.Create(slider, DialogUnitsRect(104, 25, 103, 13), this, kSlider2Id);
    m_edit2.Create(edit, DialogUnitsRect(208, 25, 36, 14), this, kEdit2Id);
}

BOOL CSliderFilterDlg::OnInitDialog() {
    CFilterDialog::OnInitDialog();
    m_timerPending = false;
    // Must come before InitControls, which shows the second row and the Default button again where
    // the effect needs them.
    for (CWnd* hidden : {static_cast<CWnd*>(&m_label2), static_cast<CWnd*>(&m_slider2), static_cast<CWnd*>(&m_edit2),
                         static_cast<CWnd*>(&m_defaultButton)})
        hidden->ShowWindow(SW_HIDE);
    SetWindowTextString(&m_ok, filter_rows::Text("ok"));
    SetWindowTextString(&m_cancel, filter_rows::Text("cancel"));
    SetWindowTextString(&m_previewBox, filter_rows::Text("preview"));
    SetWindowTextString(&m_defaultButton, filter_rows::Text("default"));
    // Already makes the first preview, so whatever an effect depends on has to be set by then.
    InitControls();
    MoveToStartPosition();
    return TRUE;
}

void CSliderFilterDlg::SetCaptionKey(const std::string& key) { SetWindowTextString(this, filter_rows::Text(key)); }

std::string CSliderFilterDlg::RangeLabel(const std::string& key, int minimum, int maximum) {
    return filter_rows::Text(key) + FormatString(" (%d - %d)", minimum, maximum);
}

// The range is set before the position, since the slider limits a position to its present range.
// The value is read back for the same reason: a start of 0 in a range of 2 to 120 is kept as 2.
// The number box is not filled here but by the next SyncFromSliders.
void CSliderFilterDlg::SetupRow(int row, const std::string& label, int minimum, int maximum, int value) {
    SetWindowTextString(&GetLabel(row), label);
    CSliderCtrl& slider = GetSlider(row);
    slider.SetRange(minimum, maximum, TRUE);
    slider.SetPos(value);
    (row == 2 ? m_value2 : m_value1) = slider.GetPos();
}

void CSliderFilterDlg::ShowRow2() {
    m_label2.ShowWindow(SW_SHOW);
    m_slider2.ShowWindow(SW_SHOW);
    m_edit2.ShowWindow(SW_SHOW);
}

void CSliderFilterDlg::ShowDefaultButton() { m_defaultButton.ShowWindow(SW_SHOW); }

// Keeps the position the slider accepted, not the one asked for. The box and the preview do not
// follow until Refresh is called.
void CSliderFilterDlg::MoveSlider(int row, int value) {
    GetSlider(row).SetPos(value);
    (row == 2 ? m_value2 : m_value1) = GetSlider(row).GetPos();
}

// FormatValue1 and ReadEdit1 are opposites: an effect that shows its value in another unit must
// convert back when reading, as the radius dialogs do with tenths.
std::string CSliderFilterDlg::FormatValue1() const { return IntToString(m_value1); }
std::string CSliderFilterDlg::FormatValue2() const { return IntToString(m_value2); }
int CSliderFilterDlg::ReadEdit1() { return GetWindowInt(&m_edit1); }
int CSliderFilterDlg::ReadEdit2() { return GetWindowInt(&m_edit2); }

// The slider positions are the authority here, and the boxes follow them. Setting a box's text
// raises EN_CHANGE, which OnTyped ignores because that box does not have the focus.
void CSliderFilterDlg::SyncFromSliders() {
    m_value1 = m_slider1.GetPos();
    m_value2 = m_slider2.GetPos();
    // A box being typed in keeps its text.
    if (CWnd::GetFocus() != &m_edit1) SetWindowTextString(&m_edit1, FormatValue1());
    if (CWnd::GetFocus() != &m_edit2) SetWindowTextString(&m_edit2, FormatValue2());
}

bool CSliderFilterDlg::IsPreviewCurrent() const { return m_previewed.Matches({m_value1, m_value2}); }

// The direct path always starts from m_source, so effects do not build up on one another. With a
// worker the values are marked once the run is accepted, not when it ends; hence OnOK has to wait
// for the worker before it relies on the mark.
void CSliderFilterDlg::ApplyPreview() {
    if (!m_threaded) {
        m_preview = m_source;
        RunEffect(m_preview);
    } else if (PreviewOnWorker([this](HWND owner, BitmapEx* image) { return StartEffect(owner, image); },
                               [this](BitmapEx& image) { RunEffect(image); }) == PreviewStart::kRefused) {
        // The running preview keeps its own values; these stay to be previewed.
        return;
    }
    m_previewed.Mark({m_value1, m_value2});
}

void CSliderFilterDlg::Refresh() {
    SyncFromSliders();
    if (m_canvas == nullptr) {
        m_previewBox.EnableWindow(FALSE);
        return;
    }
    // This branch does not touch the canvas, as the image may not be ready yet. The wait cursor is
    // handed to m_threadWait to outlive this call, unless an earlier run's cursor is already held
    // there; OnWorkerPreviewShown or OnDestroy releases it.
    if (m_threaded) {
        auto wait = std::make_unique<CWaitCursor>();
        ApplyPreview();
        // A run that could not start (computed here or refused) sends no end message.
        if (IsWorkerRunning() && !m_threadWait) m_threadWait = std::move(wait);
        return;
    }
    CWaitCursor wait;
    // A preview of these values is already there (the live colour temperature made it).
    if (!IsPreviewCurrent()) ApplyPreview();
    m_canvas->ReplacePhoto(m_preview);
    TickPreviewCheck();
}

void CSliderFilterDlg::OnWorkerPreviewShown() { m_threadWait.reset(); }

BOOL CSliderFilterDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kPreviewCheckId && code == BN_CLICKED) {
        OnPreviewToggle();
        return TRUE;
    }
    if (id == kDefaultId && code == BN_CLICKED) {
        ResetDefaults();
        return TRUE;
    }
    if (code == EN_CHANGE && (id == kEdit1Id || id == kEdit2Id)) {
        OnTyped(id == kEdit1Id ? 1 : 2);
        return TRUE;
    }
    return CFilterDialog::OnCommand(wParam, lParam);
}

// Starts the pause anew at each change, so the effect runs once after the typing stops and not for
// each digit. The number is clamped before it is compared: in a range of 1 to 60, typing 99 while
// the value is 60 starts no timer.
void CSliderFilterDlg::OnTyped(int row) {
    CEdit& edit = GetEdit(row);
    // Texts the program sets do not count.
    if (CWnd::GetFocus() != &edit) return;
    CSliderCtrl& slider = GetSlider(row);
    const int typed = ClampInt(row == 1 ? ReadEdit1() : ReadEdit2(), slider.GetRangeMin(), slider.GetRangeMax());
    if (typed == (row == 1 ? m_value1 : m_value2)) return;
    if (m_timerPending) KillTimer(kTypingTimerId);
    SetTimer(kTypingTimerId, kTypingPauseMs);
    m_timerPending = true;
}

// Moves the sliders to the typed numbers and tells whether either value changed. It makes no
// preview itself, as OnTimer wants one shown while OnOK goes on to its own final run.
bool CSliderFilterDlg::TakeTypedValues() {
    bool changed = false;
    const int typed1 = ClampInt(ReadEdit1(), m_slider1.GetRangeMin(), m_slider1.GetRangeMax());
    if (typed1 != m_value1) {
        MoveSlider(1, typed1);
        changed = true;
    }
    const int typed2 = ClampInt(ReadEdit2(), m_slider2.GetRangeMin(), m_slider2.GetRangeMax());
    if (typed2 != m_value2) {
        MoveSlider(2, typed2);
        changed = true;
    }
    return changed;
}

void CSliderFilterDlg::OnTimer(UINT_PTR id) {
    // A window timer repeats until it is killed, so it is stopped first to fire once per pause. If
    // the user has typed back the former number by now, TakeTypedValues finds no change and no
    // effect is run.
    KillTimer(kTypingTimerId);
    m_timerPending = false;
    if (TakeTypedValues()) Refresh();
    CFilterDialog::OnTimer(id);
}

BOOL CSliderFilterDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    const int id = int(wParam);
    if (header != nullptr && (id == kSlider1Id || id == kSlider2Id)) {
        // The slider asks for custom drawing whenever it repaints, which serves as a sign that it
        // moved: the number follows a drag at once. Only the slider with the focus counts, so
        // repaints with the focus elsewhere do not sync the values. The result 0 asks for the
        // normal drawing.
        if (header->code == NM_CUSTOMDRAW) {
            if (CWnd::GetFocus() == &GetSlider(id == kSlider1Id ? 1 : 2)) SyncFromSliders();
            if (result != nullptr) *result = 0;
            return TRUE;
        }
        // Sent when the mouse lets go of the slider, so a costly effect runs once at the end of a
        // drag.
        if (header->code == NM_RELEASEDCAPTURE) {
            Refresh();
            if (result != nullptr) *result = 0;
            return TRUE;
        }
    }
    return CFilterDialog::OnNotify(wParam, lParam, result);
}

// Settles the values first, then the image: typed numbers are taken, the sliders read, a running
// worker awaited, and only then is the preview compared with the values. The base class closes the
// dialog last.
void CSliderFilterDlg::OnOK() {
    // A number typed but not yet taken is what the user chose.
    if (m_timerPending) {
        KillTimer(kTypingTimerId);
        m_timerPending = false;
        TakeTypedValues();
    }
    // Keyboard moves of a slider may not have painted yet.
    m_value1 = m_slider1.GetPos();
    m_value2 = m_slider2.GetPos();
    // The worker has to finish before m_preview is used or recomputed below.
    if (IsWorkerRunning()) AfxWaitServing([this] { return !IsWorkerRunning(); }, -1);
    // The values can differ from the mark when a run was refused or a number was typed just before
    // OK. The effect is then run directly on this thread, also for the threaded dialogs, so that
    // m_preview matches the chosen values before the dialog closes.
    if (m_canvas != nullptr && m_source.IsValid() && !IsPreviewCurrent()) {
        CWaitCursor wait;
        m_preview = m_source;
        RunEffect(m_preview);
        m_previewed.Mark({m_value1, m_value2});
    }
    StoreSettings();
    CFilterDialog::OnOK();
}

// Drops a pending typing pause and a wait cursor still held for a worker, however the dialog was
// closed.
void CSliderFilterDlg::OnDestroy() {
    KillTimer(kTypingTimerId);
    m_timerPending = false;
    m_threadWait.reset();
    CFilterDialog::OnDestroy();
}

// ---- the subclasses

void CCartoonDlg::InitControls() {
    // The order matters in this set-up: the rows come first and Refresh last, because Refresh
    // reads the sliders and makes the first preview.
    SetCaptionKey("filter.cartoon");
    SetupRow(1, RangeLabel("penthickness", 1, 3), 1, 3, 1);
    SetupRow(2, RangeLabel("filter.threshold", -10, 10), -10, 10, -2);
    ShowRow2();
    ShowDefaultButton();
    Refresh();
}

// Repeats the start values given in InitControls; a change to one must be made in both.
void CCartoonDlg::ResetDefaults() {
    MoveSlider(1, 1);
    MoveSlider(2, -2);
    Refresh();
}

// The blur depends on neither slider, so it is made once from m_source and kept. Each run then
// draws the cartoon on a copy of it, replacing what image held.
void CCartoonDlg::RunEffect(BitmapEx& image) {
    if (!m_blurred.IsValid()) {
        m_blurred = m_source;
        m_blurred.GaussianBlur(0.5f, false);
    }
    image = m_blurred;
    image.Cartoon(0.0f, m_value1, m_value2);
}

void CCellophaneDlg::InitControls() {
    SetCaptionKey("filter.cellophane");
    const CSize size = PhotoSize(m_canvas);
    // The start level grows with the longer side: 3000 x 2000 starts at 24 and 1600 x 1200 at 16.
    // The comparisons are strict, so 1024 x 768 starts at 8, as does the 0 x 0 size of a missing
    // canvas.
    const int start = (size.cx > 2048 || size.cy > 2048) ? 24 : (size.cx > 1024 || size.cy > 1024) ? 16 : 8;
    SetupRow(1, RangeLabel("level", 1, 24), 1, 24, start);
    Refresh();
}

void CColorPencilDlg::InitControls() {
    SetCaptionKey("filter.colorpencil");
    SetupRow(1, RangeLabel("level", 1, 8), 1, 8, 2);
    Refresh();
}

// The lines are taken from a negative of the image, eroded by one more than the level (level 2
// erodes by 3), and blended back over the untouched colours.
void CColorPencilDlg::RunEffect(BitmapEx& image) {
    BitmapEx lines(image);
    lines.Negative();
    lines.Erode(m_value1 + 1);
    image.BlendImage(lines, 14, 100);
}

void CColorTemperatureDlg::InitControls() {
    SetCaptionKey("filter.colortemperature");
    SetupRow(1, FormatString("(%d - %d) K", 3000, 15000), 3000, 15000, 6500);
    Refresh();
}

// The base version runs first, as the comparison needs the fresh m_value1. A slider repaint during
// a drag leads here, and so does Refresh, which then finds the preview current and only shows it.
void CColorTemperatureDlg::SyncFromSliders() {
    CSliderFilterDlg::SyncFromSliders();
    // Small photos follow the drag live; a preview already of these values is not redone.
    if (m_canvas == nullptr || IsPreviewCurrent()) return;
    // Multiplied in 64 bits, since 50000 x 50000 pixels exceed a 32-bit int. Photos above the
    // limit are previewed when the slider is released.
    if (int64_t(m_source.GetWidth()) * m_source.GetHeight() > kLivePreviewPixels) return;
    ApplyPreview();
    m_canvas->ReplacePhoto(m_preview);
}

CCrystallizeDlg::CCrystallizeDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CSliderFilterDlg(canvas, x, y, parent) {
    // Sends ApplyPreview through the worker. It is set in the constructor because InitControls
    // already makes the first preview.
    m_threaded = true;
}

void CCrystallizeDlg::InitControls() {
    SetCaptionKey("filter.crystallize");
    const CSize size = PhotoSize(m_canvas);
    // One sixtieth of the shorter side, kept in the slider's range: 3000 x 2000 gives 33, while
    // 200 x 150 gives 2 and is raised to 4. Without a canvas it is 30.
    const int start = m_canvas != nullptr ? ClampInt(std::min(size.cx / 60, size.cy / 60), 4, 60) : 30;
    SetupRow(1, RangeLabel("size", 4, 60), 4, 60, start);
    Refresh();
}

void CEdgeDlg::InitControls() {
    SetCaptionKey("filter.edge");
    SetupRow(1, RangeLabel("level", 2, 20), 2, 20, 2);
    Refresh();
}

void CEmbossDlg::InitControls() {
    SetCaptionKey("filter.embossing");
    SetupRow(1, RangeLabel("level", 1, 8), 1, 8, 3);
    Refresh();
}

CRadiusBlurDlg::CRadiusBlurDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CSliderFilterDlg(canvas, x, y, parent) {
    m_threaded = true;
}

// A slider holds whole numbers, so the radius is kept in tenths: a stored 1.0 becomes position 10,
// and the range 1 to 80 stands for 0.1 to 8.0. A stored radius outside that range is clamped.
void CRadiusBlurDlg::InitRadiusRow(const char* captionKey, float storedRadius) {
    SetCaptionKey(captionKey);
    ShowDefaultButton();
    // A decimal point may be typed.
    m_edit1.ModifyStyle(ES_NUMBER, 0);
    const int tenths = ClampInt(RoundToInt(double(storedRadius) * 10.0), 1, 80);
    SetupRow(1, filter_rows::Text("radius") + " (0.1 - 8.0)", 1, 80, tenths);
    Refresh();
}

void CRadiusBlurDlg::ResetToRadius(int tenths) {
    // Already at the wanted radius, so no new run is started.
    if (tenths == m_value1) return;
    MoveSlider(1, ClampInt(tenths, 1, 80));
    Refresh();
}

std::string CRadiusBlurDlg::FormatValue1() const { return FormatString("%1.1f", double(m_value1) / 10.0); }

// The inverse of FormatValue1: "1.5" gives 15. Further decimals are rounded to the nearest tenth,
// so "2.57" gives 26.
int CRadiusBlurDlg::ReadEdit1() { return RoundToInt(GetWindowDouble(&m_edit1) * 10.0); }

void CGaussianBlurDlg::InitControls() {
    COptions* options = COptions::GetInstance(true);
    InitRadiusRow("filter.blur", options != nullptr ? options->gaussianBlurRadius : 1.0f);
}

// OnOK calls this once m_value1 is final, so a cancelled dialog does not change the remembered
// radius.
void CGaussianBlurDlg::StoreSettings() {
    if (COptions* options = COptions::GetInstance(true)) options->gaussianBlurRadius = GetRadius();
}

void CSmartBlurDlg::InitControls() {
    // Set before InitRadiusRow, which ends by starting the first preview.
    m_threshold = 20;
    COptions* options = COptions::GetInstance(true);
    InitRadiusRow("filter.smartblur", options != nullptr ? options->smartBlurRadius : 4.0f);
}

void CSmartBlurDlg::StoreSettings() {
    if (COptions* options = COptions::GetInstance(true)) options->smartBlurRadius = GetRadius();
}

CGlassTileDlg::CGlassTileDlg(CPhotoEditCtrl* canvas, int x, int y, bool byColumns, bool byRows, CWnd* parent)
    : CSliderFilterDlg(canvas, x, y, parent), m_byColumns(byColumns), m_byRows(byRows) {}

void CGlassTileDlg::InitControls() {
    SetCaptionKey("filter.glasstile");
    // A row that is off starts below the range and reads back as its minimum.
    SetupRow(1, RangeLabel("width", 2, 120), 2, 120, m_byColumns ? 32 : 0);
    SetupRow(2, RangeLabel("height", 2, 120), 2, 120, m_byRows ? 32 : 0);
    ShowRow2();
    // A direction that is off keeps its row visible but disabled. The null at the end of the array
    // marks its end for DisableWindows.
    if (!m_byColumns) {
        CWnd* const row[] = {&m_label1, &m_slider1, &m_edit1, nullptr};
        DisableWindows(row);
    }
    if (!m_byRows) {
        CWnd* const row[] = {&m_label2, &m_slider2, &m_edit2, nullptr};
        DisableWindows(row);
    }
    Refresh();
}

// Goes by the flags and not by the values, because a row that is off still holds its minimum of 2
// and would look like a real tile size.
void CGlassTileDlg::RunEffect(BitmapEx& image) {
    if (m_byColumns && m_byRows) image.GlassTileOffset(m_value1, m_value2);
    else if (m_byColumns) image.GlassTile(true, m_value1);
    else image.GlassTile(false, m_value2);
}

void CIllusionDlg::InitControls() {
    SetCaptionKey("filter.illusion");
    SetupRow(1, RangeLabel("number", 0, 12), 0, 12, 3);
    Refresh();
}

void CImpressDlg::InitControls() {
    SetCaptionKey("filter.impressionistic");
    const CSize size = PhotoSize(m_canvas);
    // One ninetieth of the shorter side within 6 to 24: 1800 x 1200 starts at 13, and 450 x 300
    // gives 3, raised to 6. Smaller radii down to 1 can still be chosen by hand.
    const int start = m_canvas != nullptr ? ClampInt(std::min(size.cx / 90, size.cy / 90), 6, 24) : 6;
    SetupRow(1, RangeLabel("radius", 1, 24), 1, 24, start);
    Refresh();
}

void CJitterDlg::InitControls() {
    SetCaptionKey("filter.jitter");
    SetupRow(1, RangeLabel("level", 1, 60), 1, 60, 8);
    Refresh();
}

void CLensDlg::InitControls() {
    SetCaptionKey("filter.fisheye");
    SetupRow(1, RangeLabel("filter.fisheyelensvalue", 0, 100), 0, 100, 50);
    Refresh();
}

// Adds the unit to the number, so 50 is shown as "50 %".
std::string CLensDlg::FormatValue1() const { return FormatString("%d %%", m_value1); }

CNewsprintDlg::CNewsprintDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent)
    : CSliderFilterDlg(canvas, x, y, parent) {
    m_threaded = true;
}

void CNewsprintDlg::InitControls() {
    SetCaptionKey("filter.newsprint");
    const CSize size = PhotoSize(m_canvas);
    // The inner maximum keeps the start at 10 or more although the slider goes down to 4: 400 x
    // 300 gives 5 and starts at 10, while 1500 x 1200 starts at 20.
    const int start = m_canvas != nullptr ? ClampInt(std::max(10, std::min(size.cx / 60, size.cy / 60)), 4, 24) : 10;
    SetupRow(1, RangeLabel("size", 4, 24), 4, 24, start);
    Refresh();
}

void CNoiseDlg::InitControls() {
    SetCaptionKey("filter.noise");
    SetupRow(1, RangeLabel("level", 0, 255), 0, 255, 128);
    Refresh();
}

COilDialog::COilDialog(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent) : CSliderFilterDlg(canvas, x, y, parent) {
    m_threaded = true;
}

void COilDialog::InitControls() {
    SetCaptionKey("filter.oilpainting");
    SetupRow(1, RangeLabel("radius", 1, 18), 1, 18, 8);
    Refresh();
}

void CRadialDlg::InitControls() {
    SetCaptionKey("filter.radialblur");
    SetupRow(1, RangeLabel("angle", 1, 60), 1, 60, 15);
    Refresh();
}

void CSwirlDlg::InitControls() {
    SetCaptionKey("filter.swirl");
    SetupRow(1, RangeLabel("level", 0, 500), 0, 500, 200);
    Refresh();
}

void CWatercolorPencilDlg::InitControls() {
    SetCaptionKey("filter.watercolorpencil");
    SetupRow(1, RangeLabel("level", 60, 100), 60, 100, 100);
    Refresh();
}

// The edge sketch does not depend on the level, so it is made on the first run, while image is
// still a plain copy of the photo, and then reused. The level only sets how the sketch is blended
// in.
void CWatercolorPencilDlg::RunEffect(BitmapEx& image) {
    if (!m_sketch.IsValid()) {
        m_sketch = image;
        m_sketch.SobelEdges();
    }
    image.BlendImage(m_sketch, 4, m_value1);
}

CWaterDlg::CWaterDlg(CPhotoEditCtrl* canvas, int x, int y, CWnd* parent) : CSliderFilterDlg(canvas, x, y, parent) {
    m_threaded = true;
}

void CWaterDlg::InitControls() {
    SetCaptionKey("filter.waterpainting");
    SetupRow(1, RangeLabel("filter.waterpaintingbrushsize", 1, 10), 1, 10, 6);
    Refresh();
}

void CWaveDlg::InitControls() {
    SetCaptionKey("filter.wave");
    SetupRow(1, RangeLabel("filter.wavelength", 1, 50), 1, 50, 15);
    SetupRow(2, RangeLabel("filter.waveamplitude", 1, 50), 1, 50, 15);
    // OnInitDialog has hidden the second row, so the amplitude could not be set without this call.
    ShowRow2();
    Refresh();
}

void CZoomBlurDlg::InitControls() {
    SetCaptionKey("filter.zoomblur");
    SetupRow(1, RangeLabel("level", 0, 60), 0, 60, 7);
    Refresh();
}

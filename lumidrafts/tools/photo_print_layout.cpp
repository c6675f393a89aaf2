// The print preview's layout side: parameters, cells on pages, and drawing one page.
#include "lumidrafts/tools/photo_print_layout.h"

#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/controls/control_support.h"
#include "lumidrafts/effects/fitted_draw.h"
#include "lumidrafts/tools/photo_print_ctrl.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

using namespace Gdiplus;

namespace {

// Visible from creation, as these controls are made once and not shown separately.
constexpr DWORD kShown = WS_VISIBLE;
const Color kOutlineGrey(255, 200, 200, 200);

// One offered size, width and height in millimetres, with its name in both languages.
struct PortraitEntry {
    int width, height;
    const char* english;
    const char* korean;
};

// The position in this table is the size index used throughout: the print tab fills its combo box
// in this order, starts with index 6 (50 x 70) and passes the chosen row straight back. A new size
// therefore belongs at the end. Entry 0 has to stay CPortraitSize::kCustom; its zero size is not
// meant for laying out.
constexpr PortraitEntry kSizes[] = {
    {0, 0, "Set the photo size", "사진크기지정"},
    {25, 30, "2.5 x 3 cm", "증명사진 (2.5 x 3 cm)"},
    {30, 40, "3 x 4 cm", "반명함사진 (3 x 4 cm)"},
    {35, 45, "3.5 x 4.5 cm", "여권사진 (3.5 x 4.5 cm)"},
    {40, 50, "4 x 5 cm", "공무원증 (4 x 5 cm)"},
    {50, 50, "5 x 5 cm", "미국비자 (5 x 5 cm)"},
    {50, 70, "5 x 7 cm", "명함사진 (5 x 7 cm)"},
    {56, 86, "Wallet (5.6 x 8.6 cm)", "지갑사진 (5.6 x 8.6 cm)"},
    {52, 70, "Pocket s (5.2 x 7 cm)", "포켓 소 (5.2 x 7 cm)"},
    {52, 76, "Pocket m (5.2 x 7.6 cm)", "포켓 중 (5.2 x 7.6 cm)"},
    {60, 90, "Pocket b (6 x 9 cm)", "포켓 대 (6 x 9 cm)"},
    {89, 102, "3 x 4 inch (8.9 x 10.2 cm)", "3 x 4 인치 (8.9 x 10.2 cm)"},
    {89, 127, "3 x 5 inch (8.9 x 12.7 cm)", "3 x 5 인치 (8.9 x 12.7 cm)"},
    {102, 152, "4 x 6 inch (10.2 x 15.2 cm)", "4 x 6 인치 (10.2 x 15.2 cm)"},
    {127, 178, "5 x 7 inch (12.7 x 17.8 cm)", "5 x 7 인치 (12.7 x 17.8 cm)"},
    {203, 254, "8 x 10 inch (20.3 x 25.4 cm)", "8 x 10 인치 (20.3 x 25.4 cm)"},
    {95, 127, "D3 (9.5 x 12.7 cm)", "D3 (9.5 x 12.7 cm)"},
    {102, 136, "D4 (10.2 x 13.6 cm)", "D4 (10.2 x 13.6 cm)"},
};
constexpr int kSizeCount = static_cast<int>(std::size(kSizes));

CPortraitSize* g_portraitSize = nullptr;

// The settings object is created on first use, so the code below uses the pointer without a check.
COptions* Options() { return COptions::GetInstance(true); }

}  // namespace

// ---- photo sizes

CPortraitSize* CPortraitSize::GetInstance(bool create) {
    // Made on the first request that asks for creation and then registered with CCleanUp, which is
    // why no caller deletes it.
    if (g_portraitSize == nullptr && create) {
        g_portraitSize = new CPortraitSize();
        CCleanUp::Register(g_portraitSize);
    }
    return g_portraitSize;
}

CPortraitSize::CPortraitSize() : CCleanUp(kCleanUpPriority) {}

CPortraitSize::~CPortraitSize() {
    // Clears the shared pointer, so that a later GetInstance(false) gives null instead of a
    // deleted object.
    if (g_portraitSize == this) g_portraitSize = nullptr;
}

int CPortraitSize::GetCount() const { return kSizeCount; }

std::string CPortraitSize::GetName(int index) const {
    if (index < 0 || index >= kSizeCount) return std::string();
    CLangs* langs = CLangs::GetInstance(false);
    // The language table is not created just for a name; without one the English name is given.
    return langs != nullptr && langs->IsKorean() ? kSizes[index].korean : kSizes[index].english;
}

int CPortraitSize::GetWidth(int index) const { return index >= 0 && index < kSizeCount ? kSizes[index].width : 0; }

int CPortraitSize::GetHeight(int index) const { return index >= 0 && index < kSizeCount ? kSizes[index].height : 0; }

// Both sides are read before either is written, since the results go back into the same variables.
// For 50 x 70, portrait gives 50 x 70 and landscape 70 x 50; a square size stays as it is.
void OrientPhotoSize(bool portrait, int& width, int& height) {
    const int small = std::min(width, height), large = std::max(width, height);
    width = portrait ? small : large;
    height = portrait ? large : small;
}

CPicSizeDlg::CPicSizeDlg(CWnd* parent) : CDialog(IDD, parent) { SetDialogUnitsSize(170, 80); }

// Builds the same row twice, width then height, 30 pixels apart: label from 10 to 120, edit to
// 190, spin to 208. A control added to a row must not come between the edit and its spin, because
// UDS_AUTOBUDDY pairs the spin with the window created just before it.
void CPicSizeDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(170, 80));
    const int gap = 10, row = 24, label = 110, edit = 70, spin = 18, buttonWidth = 80;
    for (int i = 0; i < 2; ++i) {
        const int y = gap + i * (row + 6);
        CStatic& l = i == 0 ? m_widthLabel : m_heightLabel;
        CEdit& e = i == 0 ? m_width : m_height;
        CSpinButtonCtrl& s = i == 0 ? m_widthSpin : m_heightSpin;
        l.Create("", kShown | SS_LEFT, CRect(gap, y, gap + label, y + row), this,
                 i == 0 ? kWidthLabelId : kHeightLabelId);
        e.Create(kShown | WS_TABSTOP | ES_RIGHT, CRect(gap + label, y, gap + label + edit, y + row), this,
                 i == 0 ? kWidthId : kHeightId);
        s.Create(kShown | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS,
                 CRect(gap + label + edit, y, gap + label + edit + spin, y + row), this,
                 i == 0 ? kWidthSpinId : kHeightSpinId);
    }
    // The buttons are placed from the bottom right corner, Cancel outermost.
    const int b = size.cy - gap - row;
    m_ok.Create("", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON,
                CRect(size.cx - 2 * (buttonWidth + gap), b, size.cx - buttonWidth - 2 * gap, b + row), this, IDOK);
    m_cancel.Create("", kShown | WS_TABSTOP, CRect(size.cx - buttonWidth - gap, b, size.cx - gap, b + row), this,
                    IDCANCEL);
}

BOOL CPicSizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    COptions* options = Options();
    // The size last accepted replaces the 25 x 30 the members start with.
    m_widthMm = options->printPicWmm;
    m_heightMm = options->printPicHmm;
    SetWindowInt(&m_width, m_widthMm);
    SetWindowInt(&m_height, m_heightMm);
    // The range binds the arrows; a typed number can still lie outside it, so OnOK tests again.
    m_widthSpin.SetRange32(kMinMm, kMaxMm);
    m_heightSpin.SetRange32(kMinMm, kMaxMm);
    SetWindowTextString(this, LangText("printpicsizedlg.title"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_widthLabel, LangText("width") + " (mm)");
    SetWindowTextString(&m_heightLabel, LangText("height") + " (mm)");
    return TRUE;
}

void CPicSizeDlg::OnOK() {
    // Both numbers are tested before anything is stored, so a bad height cannot leave a new width
    // behind.
    const int width = GetWindowInt(&m_width), height = GetWindowInt(&m_height);
    if (width < kMinMm || width > kMaxMm || height < kMinMm || height > kMaxMm) {
        CLangs* langs = CLangs::GetInstance(true);
        const std::string format =
            langs ? langs->GetFormatText("printpicsizedlg.outofrange", "Photo size should be between %d and %d (mm)")
                  : std::string("Photo size should be between %d and %d (mm)");
        AfxMessageBox(FormatString(format.c_str(), kMinMm, kMaxMm), MB_OK);
        return;
    }
    // The members are for the caller, who reads them after DoModal; the options keep the size for
    // the next time the dialog opens.
    m_widthMm = width;
    m_heightMm = height;
    COptions* options = Options();
    options->printPicWmm = width;
    options->printPicHmm = height;
    EndDialog(IDOK);
}

// ---- the preview's layout parameters

int CPhotoPrintCtrl::MmToPixelsX(int mm) const { return MulDiv(mm, m_printableWidthPx, m_printableWidthMm); }
int CPhotoPrintCtrl::MmToPixelsY(int mm) const { return MulDiv(mm, m_printableHeightPx, m_printableHeightMm); }
int CPhotoPrintCtrl::PixelsToMmX(int px) const { return MulDiv(px, m_printableWidthMm, m_printableWidthPx); }
int CPhotoPrintCtrl::PixelsToMmY(int px) const { return MulDiv(px, m_printableHeightMm, m_printableHeightPx); }

// A point is 1/72 inch, or 25.4 / 72 mm. With 3300 pixels on 279 mm, 12 points are 4.23 mm and
// give 50 pixels. An unknown height of 0 gives 0 instead of a division by zero.
int CPhotoPrintCtrl::PointsToPixels(float points) const {
    if (m_printableHeightMm == 0) return 0;
    return static_cast<int>(std::lround(points * 25.4 / 72.0 * m_printableHeightPx / m_printableHeightMm));
}

void CPhotoPrintCtrl::Repaint(bool erase) {
    // The setters may be called before the window exists; then there is nothing to invalidate.
    if (GetSafeHwnd() != nullptr) Invalidate(erase ? TRUE : FALSE);
}

void CPhotoPrintCtrl::SetPrinterMetrics(int widthMm, int heightMm, int widthPx, int heightPx) {
    // Choosing the same paper again costs no new layout and no repaint.
    if (widthMm == m_printableWidthMm && heightMm == m_printableHeightMm && widthPx == m_printableWidthPx &&
        heightPx == m_printableHeightPx)
        return;
    m_printableWidthMm = widthMm;
    m_printableHeightMm = heightMm;
    m_printableWidthPx = widthPx;
    m_printableHeightPx = heightPx;
    RecalcLayout();
    Repaint();
}

void CPhotoPrintCtrl::SetMode(int mode) {
    // The option stores the clamped mode, not the one passed in.
    m_mode = ClampInt(mode, kModePhotoSize, kModeThumbnail);
    Options()->printMode = m_mode;
    RecalcLayout();
    Repaint();
}

void CPhotoPrintCtrl::SetGrid(int rows, int columns) {
    // At least 1 each way, because ComputeGrid divides by these numbers in thumbnail mode.
    m_rows = ClampInt(rows, 1, kMaxGrid);
    m_columns = ClampInt(columns, 1, kMaxGrid);
    Options()->printRowCnt = m_rows;
    Options()->printColCnt = m_columns;
    RecalcLayout();
    Repaint();
}

// The size is not stored in the options here; the dialog for custom sizes does that for its own.
void CPhotoPrintCtrl::SetPhotoSize(int widthMm, int heightMm) {
    m_photoWidthMm = widthMm;
    m_photoHeightMm = heightMm;
    RecalcLayout();
    Repaint();
}

// A size below 1 turns titles off. The layout has to follow, since each row of cells reserves a
// strip for its titles.
void CPhotoPrintCtrl::SetTitleSize(int points) {
    m_titleSize = points;
    RecalcLayout();
    Repaint();
}

void CPhotoPrintCtrl::SetInterval(int mm) {
    // One distance serves both directions. The caller stores the option.
    m_horzIntervalMm = m_vertIntervalMm = mm;
    RecalcLayout();
    Repaint();
}

void CPhotoPrintCtrl::SetAutoRotate(bool on) {
    if (on == m_autoRotate) return;
    m_autoRotate = on;
    Options()->printAutoRotateOn = on;
    RecalcLayout();
    Repaint();
}

void CPhotoPrintCtrl::SetOutline(bool on) {
    if (on == m_outline) return;
    m_outline = on;
    Options()->printGuideOn = on;
    RecalcLayout();
    Repaint();
}

void CPhotoPrintCtrl::SetStretchType(int type) {
    // The type changes how a picture sits in its cell, not the cell, so a repaint is enough.
    if (type == m_stretchType) return;
    m_stretchType = type;
    Options()->printStretchType = type;
    Repaint();
}

void CPhotoPrintCtrl::SetAlignment(int index) {
    if (index == m_alignment) return;
    m_alignment = index;
    Options()->printAlignType = index;
    Repaint();
}

void CPhotoPrintCtrl::SetStretchDPI(int dpi) {
    // The lower limit is applied before the comparison, so asking for 50 while 72 is set changes
    // nothing.
    dpi = std::max(dpi, 72);
    if (dpi == m_stretchDpi) return;
    m_stretchDpi = dpi;
    Options()->printStretchDPI = dpi;
    Repaint();
}

void CPhotoPrintCtrl::SetGamma(float gamma) {
    // This range is wider than the print tab's slider, which covers 0.8 to 3.0; a stored gamma
    // outside the slider is still drawn as it is.
    gamma = std::clamp(gamma, 0.1f, 5.0f);
    if (gamma == m_gamma) return;
    m_gamma = gamma;
    Options()->printGamma = gamma;
    Repaint();
}

void CPhotoPrintCtrl::SetCurrentPage(int page) {
    // A page out of range is ignored, not clamped, so stepping past either end leaves the page
    // where it is.
    if (page == m_currentPage || page < 0 || page >= m_pageCount) return;
    m_currentPage = page;
    Repaint();
}

// ---- cells on pages

CPhotoPrintCtrl::Grid CPhotoPrintCtrl::ComputeGrid() const {
    // Works in device pixels. Thumbnail mode fixes the number of cells and derives their size;
    // photo-size mode fixes the size and derives how many fit.
    const int W = m_printableWidthPx, H = m_printableHeightPx;
    Grid g{};
    // The title strip is two points higher than the text. DrawPage uses the same sum for its text
    // rectangle, so the two have to change together.
    g.title = m_titleSize < 1 ? 0 : PointsToPixels(static_cast<float>(m_titleSize + 2));
    g.gapX = MmToPixelsX(m_horzIntervalMm);
    g.gapY = MmToPixelsY(m_vertIntervalMm);
    if (m_mode == kModeThumbnail) {
        g.columns = m_columns;
        g.rows = m_rows;
        // Each column gives up one gap: 2400 pixels in 4 columns with a gap of 24 leave cells of
        // 576. Large gaps or titles could use up the space, hence the lower limit of 1.
        g.width = std::max(1, W / g.columns - g.gapX);
        g.height = std::max(1, H / g.rows - g.gapY - g.title);
    } else {
        g.width = std::max(1, MmToPixelsX(m_photoWidthMm));
        g.height = std::max(1, MmToPixelsY(m_photoHeightMm));
        // N cells need only N - 1 gaps, so one gap is added to the page before dividing. With a
        // page of 2400, cells of 580 and a gap of 24, 2424 / 604 gives 4, and they take 2392
        // pixels; 2400 / 604 would give 3. A photo larger than the page still gets one cell.
        g.columns = std::max(1, (W + g.gapX) / (g.width + g.gapX));
        g.rows = std::max(1, (H + g.gapY) / (g.height + g.gapY + g.title));
    }
    // Centres the block of cells. When the block is larger than the page it starts at the corner
    // instead of at a negative offset.
    g.offsetX = std::max(0, (W - (g.columns * g.width + g.gapX * (g.columns - 1))) / 2);
    g.offsetY = std::max(0, (H - (g.rows * (g.height + g.title) + g.gapY * (g.rows - 1))) / 2);
    return g;
}

// Has to run after any change to the cells, the metrics or a value ComputeGrid reads: it gives
// each cell its place and page, and corrects the page count and the current page.
void CPhotoPrintCtrl::RecalcLayout() {
    const Grid g = ComputeGrid();
    if (m_mode == kModeThumbnail) {
        // In photo-size mode the size is taken as asked for, since a trip through pixels and back
        // could round it to another millimetre.
        m_cellWidthMm = PixelsToMmX(g.width);
        m_cellHeightMm = PixelsToMmY(g.height);
    } else {
        m_cellWidthMm = m_photoWidthMm;
        m_cellHeightMm = m_photoHeightMm;
    }
    m_photosPerPage = g.columns * g.rows;
    // Column, row and page of the next cell, filled row by row. With 3 columns and 2 rows, the
    // cell with index 7 lands on page 1, row 0, column 1.
    int c = 0, r = 0, p = 0;
    for (auto& cell : m_cells) {
        cell->left = g.offsetX + c * (g.width + g.gapX);
        cell->top = g.offsetY + r * (g.height + g.gapY + g.title);
        cell->right = cell->left + g.width;
        cell->bottom = cell->top + g.height;
        cell->page = p;
        if (++c == g.columns) {
            c = 0;
            if (++r == g.rows) r = 0, ++p;
        }
    }
    const int count = GetCellCount();
    // Rounds up: 13 photos at 6 per page give 18 / 6 = 3 pages. No photos still make one empty
    // page.
    m_pageCount = std::max(1, (count + m_photosPerPage - 1) / m_photosPerPage);
    // Removing photos or fitting more on a page can leave the current page past the end.
    if (m_currentPage > m_pageCount - 1) m_currentPage = m_pageCount - 1;
}

// The free positions on the last page, which the preview shows as dotted frames; any other page is
// full and gives an empty list.
std::vector<CPhotoPrintCtrl::Slot> CPhotoPrintCtrl::GetEmptySlots(int page) const {
    std::vector<Slot> slots;
    if (page != m_pageCount - 1) return slots;
    const Grid g = ComputeGrid();
    const int perPage = g.columns * g.rows;
    const int n = GetCellCount() % perPage;
    // A full last page has no free position; an empty list is one empty page.
    if (n == 0 && GetCellCount() > 0) return slots;
    // Begins right after the last photo and goes to the page's end. With 3 columns, 2 rows and 13
    // photos, n is 1, so it starts at row 0, column 1 and yields 5 slots; only the first row
    // visited starts partway.
    for (int r = n / g.columns; r < g.rows; ++r)
        for (int c = r == n / g.columns ? n % g.columns : 0; c < g.columns; ++c)
            slots.push_back(
                {g.offsetX + c * (g.width + g.gapX), g.offsetY + r * (g.height + g.gapY + g.title), g.width, g.height});
    return slots;
}

// A name that starts with "clipboard:" yields the part after its second colon:
// "clipboard:3:Sunset" gives "Sunset". With no second colon, or with a third, there is no title.
// Other names are returned whole.
std::string CPhotoPrintCtrl::TitleOfName(const std::string& name) {
    static const std::string kClipboard = "clipboard:";
    if (name.compare(0, kClipboard.size(), kClipboard) != 0) return name;
    const size_t second = name.find(':', kClipboard.size());
    if (second == std::string::npos || name.find(':', second + 1) != std::string::npos) return std::string();
    return name.substr(second + 1);
}

// Draws the same page for paper and for the preview: a layout position is multiplied by the scale
// and moved by the origin. Printing leaves out the selection tint and the frames of empty
// positions.
void CPhotoPrintCtrl::DrawPage(Graphics* graphics, int page, bool printing, float originX, float originY, float scaleX,
                               float scaleY) {
    if (graphics == nullptr) return;
    const int W = m_printableWidthPx, H = m_printableHeightPx;
    const Pen outline(kOutlineGrey, 1);
    for (auto& cell : m_cells) {
        if (cell->page != page) continue;
        // Both edges are converted, and the size is their difference, so equal layout edges meet
        // on the same pixel. At a scale of 0.25, edges 289 and 880 become 72 and 220, a width of
        // 148, where scaling the width of 591 alone would give 147.
        const int x = static_cast<int>(originX + cell->left * scaleX);
        const int y = static_cast<int>(originY + cell->top * scaleY);
        const int right = static_cast<int>(originX + cell->right * scaleX);
        const int bottom = static_cast<int>(originY + cell->bottom * scaleY);
        const Rect target(x, y, right - x, bottom - y);
        // An edited copy takes precedence over the photo it was made from. With neither, or with
        // an invalid image, the cell stays blank but can still be tinted as selected.
        BitmapEx* image = cell->edited ? cell->edited.get() : (cell->photo ? cell->photo->GetImage() : nullptr);
        if (image != nullptr && image->IsValid()) {
            // The pixels one inch of paper takes in this drawing, relative to the graphics' own
            // resolution. With 2400 pixels on 203 mm, a scale of 0.25 and 96 DPI, 300.3 * 0.25 /
            // 96 gives 0.78.
            const float fx = static_cast<float>(W * 25.4 / m_printableWidthMm) * scaleX / graphics->GetDpiX();
            const float fy = static_cast<float>(H * 25.4 / m_printableHeightMm) * scaleY / graphics->GetDpiY();
            DrawOptions options;
            options.gamma = m_gamma;
            ImageAttributes attributes;
            ApplyDrawOptions(attributes, &options);
            DrawBitmapFitted(graphics, image->GetGdiplusBitmap(true), target, m_stretchType, m_alignment, m_autoRotate,
                             &attributes, static_cast<float>(m_stretchDpi), fx, fy);
            if (m_outline) graphics->DrawRectangle(&outline, target);
            const std::string title = m_titleSize > 0 ? TitleOfName(cell->name) : std::string();
            if (!title.empty()) {
                graphics->SetTextRenderingHint(TextRenderingHintAntiAlias);
                // The height is given in pixels and scaled like the page, so the title keeps its
                // proportion to the photo whatever the resolution of the graphics.
                const Font font(ControlFontFace("Tahoma").c_str(),
                                static_cast<REAL>(PointsToPixels(static_cast<float>(m_titleSize)) * scaleY),
                                FontStyleRegular, UnitPixel);
                StringFormat format;
                format.SetAlignment(StringAlignmentCenter);
                format.SetLineAlignment(StringAlignmentCenter);
                const SolidBrush black(Color(255, 0, 0, 0));
                // The strip directly below the cell that ComputeGrid left free for the title.
                const RectF at(static_cast<REAL>(target.X), static_cast<REAL>(target.GetBottom()),
                               static_cast<REAL>(target.Width),
                               static_cast<REAL>(PointsToPixels(static_cast<float>(m_titleSize + 2)) * scaleY));
                const std::wstring text = ToWideText(title);
                graphics->DrawString(text.c_str(), static_cast<int>(text.size()), &font, at, &format, &black);
            }
        }
        // Painted last and half transparent, so the photo shows through.
        if (!printing && cell->selected) {
            const SolidBrush tint(Color(128, 128, 128, 255));
            graphics->FillRectangle(&tint, target);
        }
    }
    if (printing) return;
    Pen dotted(kOutlineGrey, 1);
    dotted.SetDashStyle(DashStyleDot);
    for (const Slot& s : GetEmptySlots(page))
        graphics->DrawRectangle(&dotted, static_cast<int>(originX + s.x * scaleX),
                                static_cast<int>(originY + s.y * scaleY), static_cast<int>(s.width * scaleX),
                                static_cast<int>(s.height * scaleY));
}

/*
 * Asks the user where and how an image is to be saved, and hands the answers back to the caller.
 * SaveAsQuery::Run settles a path: file dialog, completed extension, overwrite and read-only
 * questions, then the JPEG quality when the extension calls for it. The save-mode dialog instead
 * lets the user choose between saving in place, into a folder or under a new name, and takes the
 * quality, keep options and DPI along. Both dialogs can show an estimated JPEG size: small images
 * are encoded straight away, larger ones after a press of "?". Settings shared between dialogs
 * live in the COptions instance, which may be null.
 */
#include "lumidrafts/browser/photo_save.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/shell_folders.h"
#include "lumidrafts/common/shell_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/window_util.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

// The order of the types is shared: ImageFilterIndexForExt gives one-based positions in this
// string, and kTypeExt in CompleteSaveExtension lists its extensions in the same order. A type
// added or moved here has to change in both.
const char* const kImageSaveFilter = "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG (*.png)|*.png|GIF (*.gif)|*.gif|BMP "
                                     "(*.bmp)|*.bmp|TIFF (*.tif;*.tiff)|*.tif;*.tiff||";

// Must stay ascending: BuildDpiList finds the place of another value by comparing neighbours, and
// takes the last entry as the largest.
const int kStandardDpiValues[16] = {72, 96, 100, 120, 144, 150, 170, 180, 200, 240, 300, 350, 400, 500, 600, 1200};

namespace {

// A control created without this style starts hidden, as the "?" buttons and the DPI box do, until
// Show brings it up.
constexpr DWORD kShown = WS_VISIBLE;
// The range of both quality sliders. A stored quality outside it is pulled to the nearer end, so
// 50 opens as 70.
constexpr int kMinQuality = 70, kMaxQuality = 100;
// The highest non-standard DPI that gets an entry of its own: 10240 is listed, 10241 is not.
constexpr int kMaxListedDpi = 10240;

// One switch for the whole process. While it is off, AskJpegQuality agrees without a dialog and
// leaves the stored quality as it is.
bool g_jpegQualityQuery = true;

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for the
// negative values a plain char can hold.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int ClampQuality(int quality) { return std::clamp(quality, kMinQuality, kMaxQuality); }

std::string PercentText(int quality) { return FormatString("%d%%", quality); }

std::string SizeText(uint64_t bytes) { return FormatByteSize(static_cast<int32_t>(bytes & 0xFFFFFFFFu)); }

// Takes the extension without its dot, in upper or lower case.
bool IsJpegExtension(const std::string& ext) {
    const std::string lower = Lower(ext);
    return lower == "jpg" || lower == "jpeg";
}

// The "?" button takes the size label's place: same corner, one pixel narrower and taller.
void PlaceOver(CWnd& button, CWnd& label, CWnd& dialog) {
    // GetWindowRect gives screen coordinates while a child is moved in those of its parent, hence
    // the conversion through the dialog.
    CRect rect;
    label.GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    button.MoveWindow(rect.left, rect.top, rect.Width() - 1, rect.Height() + 1);
}

void Show(CWnd& window, bool show) { window.ShowWindow(show ? SW_SHOW : SW_HIDE); }

// An id without a control gives an empty text, the same as a control without text.
std::string ControlText(const CWnd& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    return control ? GetWindowString(control) : std::string();
}

bool IsControlShown(const CWnd& dialog, int id) {
    CWnd* control = dialog.GetDlgItem(id);
    return control && control->IsWindowVisible();
}

}  // namespace

// ---- tables ----

int BuildDpiList(std::vector<int>& list, int currentDpi) {
    // Fills the list with the standard values plus the current one where it fits, and returns the
    // index to select.
    list.clear();
    int previous = 0;
    for (int value : kStandardDpiValues) {
        // Strict comparison on both sides keeps a standard value from being listed twice: 130 goes
        // in between 120 and 144, while 96 adds nothing. With previous starting at 0, a current
        // value of 60 lands before 72, and 0 or less is never inserted.
        if (previous < currentDpi && currentDpi < value) list.push_back(currentDpi);
        list.push_back(value);
        previous = value;
    }
    // The loop only inserts before a larger standard value, so anything above 1200 is appended
    // here.
    if (currentDpi > kStandardDpiValues[15] && currentDpi <= kMaxListedDpi) list.push_back(currentDpi);
    const auto found = std::find(list.begin(), list.end(), currentDpi);
    // A value that did not make the list, such as 0 or 20000, selects the first entry, 72. For 130
    // the result is 4, for 300 it is 10.
    return found == list.end() ? 0 : static_cast<int>(found - list.begin());
}

bool IsRecognisedImageExt(const std::string& ext) { return ImageFilterIndexForExt(ext) != 0; }

// One-based, as nFilterIndex of the file dialog is, which leaves 0 free to mean an extension that
// is not in the list.
int ImageFilterIndexForExt(const std::string& ext) {
    const std::string lower = Lower(ext);
    if (lower == "jpg" || lower == "jpeg") return 1;
    if (lower == "png") return 2;
    if (lower == "gif") return 3;
    if (lower == "bmp") return 4;
    if (lower == "tif" || lower == "tiff") return 5;
    return 0;
}

// Returns the path to save to and sets ext to the extension it ends up with. A missing extension
// is appended, never swapped for the typed one. With a default of "gif", "a.GIF" stays as it is
// and "a.png" becomes "a.png.gif".
std::string CompleteSaveExtension(const std::string& path, const std::string& typedExt, const std::string& defaultExt,
                                  int filterIndex, const std::string& incomingPath, std::string& ext) {
    ext = typedExt;
    if (!defaultExt.empty()) {
        if (Lower(typedExt) == Lower(defaultExt)) return path;
        ext = defaultExt;
        return path + "." + defaultExt;
    }
    // A recognised typed extension wins over the chosen filter: "photo.png" stays a PNG even with
    // the JPEG filter selected. An unknown one counts as part of the name, so "photo.v2" with the
    // PNG filter becomes "photo.v2.png".
    if (IsRecognisedImageExt(typedExt)) return path;
    static const char* const kTypeExt[] = {"jpg", "png", "gif", "bmp", "tif"};
    // An index outside the five types falls back to JPEG, which also keeps the table lookup below
    // within bounds.
    const int index = filterIndex >= 1 && filterIndex <= 5 ? filterIndex : 1;
    const std::string incoming = GetFileExt(incomingPath);
    // Keeps the spelling of the incoming file when the type is unchanged: saving "a.JPEG" as "b"
    // with the JPEG filter gives "b.JPEG", with the PNG filter "b.png".
    ext = ImageFilterIndexForExt(incoming) == index ? incoming : kTypeExt[index - 1];
    return path + "." + ext;
}

// ---- save-as query ----

bool QueryReadOnlyTarget(const std::string& path) {
    // A file that does not exist yet, or is writable, needs no question.
    if (!FileExists(path) || !IsFileReadOnly(path)) return true;
    // Yes clears the read-only attribute, No leaves it set but still lets the save go on, and
    // Cancel stops it. A true result therefore does not mean that the file is writable.
    switch (AfxMessageBox(LangText("save.queryreadonly"), MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: SetFileWritable(path, true); return true;
    case IDNO: return true;
    default: return false;
    }
}

// The path serves as both input and output: the incoming one suggests folder, name and type, the
// chosen one replaces it. It is replaced before the later questions are asked, so a caller may use
// it as the answer only after IDYES; the other result is IDCANCEL.
int SaveAsQuery::Run(std::string& path) {
    const bool standard = filter.empty();
    const std::string filterText = standard ? std::string(kImageSaveFilter) : filter;
    const std::string incoming = path;
    const std::string initial = JoinPath(GetFileFolder(incoming), GetFileTitle(incoming));
    CFileSaveDlg dialog(nullptr, initial.c_str(), OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        filterText.c_str(), parent);
    // The index matches the standard filter only; a caller's own filter has its own order. An
    // unrecognised extension leaves the dialog's initial choice alone.
    if (standard) {
        const int index = ImageFilterIndexForExt(GetFileExt(incoming));
        if (index != 0) dialog.m_ofn.nFilterIndex = static_cast<DWORD>(index);
    }
    if (dialog.DoModal() != IDOK) return IDCANCEL;
    const std::string chosen = dialog.GetPathName();
    std::string ext;
    path = CompleteSaveExtension(chosen, dialog.GetFileExt(), defaultExtension,
                                 static_cast<int>(dialog.m_ofn.nFilterIndex), incoming, ext);
    // The file dialog asked about the name as typed; a completed name can be another, existing file.
    if (path != chosen && FileExists(path) &&
        AfxMessageBox(GetFileName(path) + "\n" + LangText("file.queryoverwrite"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return IDCANCEL;
    if (!QueryReadOnlyTarget(path)) return IDCANCEL;
    // Tests the completed extension, so "photo" saved with the JPEG filter also gets the quality
    // question. It comes last, when the target itself has been accepted.
    if (IsJpegExtension(ext) && !AskJpegQuality(image, items)) return IDCANCEL;
    return IDYES;
}

bool AskSavePath(std::string& path, Gdiplus::Image* image, PropertyItemList* items) {
    SaveAsQuery query;
    query.image = image;
    query.items = items;
    return query.Run(path) == IDYES;
}

// Sets the flag on both outcomes, so the caller need not initialise it.
bool AskSavePathOrCancel(std::string& path, bool& cancelled, Gdiplus::Image* image, PropertyItemList* items) {
    const bool chosen = AskSavePath(path, image, items);
    cancelled = !chosen;
    return chosen;
}

namespace {

// For formats with a single extension. The default extension makes CompleteSaveExtension enforce
// it, and as none of those passed here is a JPEG one, Run never reaches the quality question and
// the query needs no image.
bool AskTypedSavePath(std::string& path, const char* filter, const char* extension) {
    SaveAsQuery query;
    query.filter = filter;
    query.defaultExtension = extension;
    return query.Run(path) == IDYES;
}

}  // namespace

bool AskGifSavePath(std::string& path) { return AskTypedSavePath(path, "GIF (*.gif)|*.gif||", "gif"); }

bool AskPageSavePath(std::string& path) {
    return AskTypedSavePath(path, "Lumidrafts Page (*.lmpage)|*.lmpage||", "lmpage");
}

bool AskCombineSavePath(std::string& path) {
    return AskTypedSavePath(path, "Lumidrafts Combine (*.lmcombine)|*.lmcombine||", "lmcombine");
}

// ---- JPEG quality ----

void EnableJpegQualityQuery(bool on) { g_jpegQualityQuery = on; }

bool IsJpegQualityQueryEnabled() { return g_jpegQualityQuery; }

// True means go on with the save, whether or not a question was asked. Cancelling returns false
// and leaves the stored quality unchanged.
bool AskJpegQuality(Gdiplus::Image* image, PropertyItemList* items) {
    if (!g_jpegQualityQuery) return true;
    COptions* options = COptions::GetInstance(true);
    // Without options the dialog starts at 95, and the chosen quality is then not stored.
    CJpegOptionDlg dialog(options ? options->jpegQuality : 95, image, items);
    if (dialog.DoModal() != IDOK) return false;
    if (options) options->jpegQuality = dialog.GetQuality();
    return true;
}

bool IsAutoEstimated(Gdiplus::Image* image) {
    // Widened before multiplying: 70000 by 70000 pixels is 4.9 billion, more than 32 bits hold. An
    // image of exactly the limit already waits for the button.
    return image != nullptr && int64_t(image->GetWidth()) * int64_t(image->GetHeight()) < kAutoEstimatePixels;
}

uint64_t EstimateJpegSize(Gdiplus::Image* image, int quality, PropertyItemList* items) {
    if (image == nullptr) return 0;
    return EstimateEncodedSize(image, "test.jpg", quality, items);
}

// The image and the property items are kept as plain pointers and read on each estimate, so both
// must stay valid until the dialog closes. Either the image or the options may be absent. Clamping
// here gives the slider a position within its range.
CJpegOptionDlg::CJpegOptionDlg(int quality, Gdiplus::Image* image, PropertyItemList* items, CWnd* parent)
    : CDialog(IDD, parent), m_quality(ClampQuality(quality)), m_image(image), m_items(items) {
    // CreateControls lays out for the same 215 by 158 units; the two have to change together.
    SetDialogUnitsSize(215, 158);
}

std::string CJpegOptionDlg::GetShownText(int id) { return ControlText(*this, id); }

bool CJpegOptionDlg::IsShown(int id) { return IsControlShown(*this, id); }

// The buttons take a fixed column at the right and the group fills the rest, with y stepping down
// row by row inside it. The captions stay empty until OnInitDialog sets the translated texts.
void CJpegOptionDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(215, 158));
    const int gap = 10, row = 24, buttonWidth = 90;
    m_ok.Create("", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON,
                CRect(size.cx - buttonWidth - gap, gap, size.cx - gap, gap + row + 2), this, IDOK);
    m_cancel.Create("", kShown | WS_TABSTOP,
                    CRect(size.cx - buttonWidth - gap, 2 * gap + row, size.cx - gap, 2 * gap + 2 * row + 2), this,
                    IDCANCEL);
    const int right = size.cx - buttonWidth - 2 * gap;
    m_group.Create("", kShown | BS_GROUPBOX, CRect(gap, gap, right, size.cy - gap), this, kGroupId);
    int y = gap + row;
    const int inner = 2 * gap, width = right - inner - gap;
    m_low.Create("", kShown | SS_LEFT, CRect(inner, y, inner + width / 2, y + row), this, kLowId);
    m_high.Create("", kShown | SS_RIGHT, CRect(inner + width / 2, y, inner + width, y + row), this, kHighId);
    y += row;
    m_slider.Create(kShown | WS_TABSTOP | TBS_HORZ, CRect(inner, y, inner + width, y + row + 6), this, kSliderId);
    y += row + 10;
    m_qualityLabel.Create("", kShown | SS_LEFT, CRect(inner, y, inner + width / 2, y + row), this, kQualityLabelId);
    m_percent.Create("", kShown | SS_LEFT, CRect(inner + width / 2, y, inner + width, y + row), this, kPercentId);
    y += row + 4;
    m_sizeLabel.Create("", kShown | SS_LEFT, CRect(inner, y, inner + width / 2, y + row), this, kSizeLabelId);
    m_size.Create("", kShown | SS_LEFT, CRect(inner + width / 2, y, inner + width, y + row), this, kSizeId);
    // Created hidden, at a provisional place: OnInitDialog moves it over the size label when the
    // image is too large to estimate unasked.
    m_estimate.Create("?", WS_TABSTOP, CRect(inner + width / 2, y + row, inner + width / 2 + 30, y + 2 * row), this,
                      kEstimateId);
    y += row + 4;
    m_comment.Create("", kShown | SS_LEFT, CRect(inner, y, inner + width, size.cy - 2 * gap), this, kCommentId);
}

BOOL CJpegOptionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The range goes in before the position, since a trackbar keeps its position within the range
    // it has at that moment.
    m_slider.SetRange(kMinQuality, kMaxQuality);
    m_slider.SetPos(m_quality);
    SetWindowTextString(this, LangText("jpgquality.title"));
    SetWindowTextString(&m_ok, LangText("ok"));
    SetWindowTextString(&m_cancel, LangText("cancel"));
    SetWindowTextString(&m_group, LangText("jpgquality.quality"));
    SetWindowTextString(&m_qualityLabel, LangText("jpgquality.quality"));
    SetWindowTextString(&m_low, LangText("jpgquality.low"));
    SetWindowTextString(&m_high, LangText("jpgquality.high"));
    SetWindowTextString(&m_sizeLabel, LangText("file.size"));
    SetWindowTextString(&m_comment, LangText("jpgquality.comment"));
    // Has to be settled before UpdateQuality runs below, which decides by this flag whether to
    // encode.
    m_autoEstimate = IsAutoEstimated(m_image);
    if (!m_autoEstimate) {
        Show(m_size, false);
        PlaceOver(m_estimate, m_size, *this);
    }
    Show(m_estimate, !m_autoEstimate);
    UpdateQuality();
    return TRUE;
}

// Brings the label in line with the slider and, if estimates are on, encodes the image at that
// quality to learn its size. The encoding blocks the dialog, hence the wait cursor for the rest of
// the block.
void CJpegOptionDlg::UpdateQuality() {
    m_quality = m_slider.GetPos();
    SetWindowTextString(&m_percent, PercentText(m_quality));
    if (m_image != nullptr && m_autoEstimate) {
        CWaitCursor wait;
        // Remembers which quality the size text belongs to. Set ahead of the encoding, it keeps a
        // redraw notice that comes in meanwhile from starting another one for the same quality.
        m_estimatedQuality = m_quality;
        SetWindowTextString(&m_size, SizeText(EstimateJpegSize(m_image, m_quality, m_items)));
    }
}

void CJpegOptionDlg::StartEstimate() {
    // Stays on until the dialog closes, so after one press the size follows later slider changes
    // too.
    m_autoEstimate = true;
    Show(m_estimate, false);
    Show(m_size, true);
    UpdateQuality();
}

void CJpegOptionDlg::OnOK() {
    m_quality = m_slider.GetPos();
    EndDialog(IDOK);
}

BOOL CJpegOptionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kEstimateId) {
        StartEstimate();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CJpegOptionDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The slider is created before the percent label, so a notice sent during creation could find
    // no label to write to.
    if (header != nullptr && wParam == kSliderId && m_percent.GetSafeHwnd() != nullptr) {
        // The trackbar sends this notice whenever it draws itself, which makes it a signal for
        // each move. During a drag only the percent text follows; the encoding waits for the
        // release.
        if (header->code == NM_CUSTOMDRAW) {
            m_quality = m_slider.GetPos();
            SetWindowTextString(&m_percent, PercentText(m_quality));
            // A key moved it: no release follows, so the size would stay that of another quality.
            if (CWnd::GetCapture() != &m_slider && m_quality != m_estimatedQuality) UpdateQuality();
        } else if (header->code == NM_RELEASEDCAPTURE) {
            UpdateQuality();
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// ---- save-mode dialog ----

CSaveModeDlg::CSaveModeDlg(const std::string& path, bool saveOffered, bool saveInFolderOffered, int currentDpi,
                           Gdiplus::Image* image, PropertyItemList* items, CWnd* parent)
    : CDialog(IDD, parent), m_path(path), m_saveOffered(saveOffered), m_saveInFolderOffered(saveInFolderOffered),
      m_currentDpi(currentDpi), m_image(image), m_items(items) {
    // CreateControls uses the same size in dialog units, so both must be kept equal.
    SetDialogUnitsSize(419, 258);
}

// An id that is not listed gives the quality check box.
CButton& CSaveModeDlg::GetCheck(int id) {
    switch (id) {
    case kBackupId: return m_backup;
    case kExifId: return m_exif;
    case kFileTimeId: return m_fileTime;
    case kDpiCheckId: return m_dpiCheck;
    default: return m_qualityCheck;
    }
}

std::string CSaveModeDlg::GetShownText(int id) { return ControlText(*this, id); }

bool CSaveModeDlg::IsShown(int id) { return IsControlShown(*this, id); }

bool CSaveModeDlg::IsEnabled(int id) {
    CWnd* control = GetDlgItem(id);
    return control && control->IsWindowEnabled();
}

// Three blocks, each with a tall button at the left and its texts at the right, stand above the
// options group. y moves on by the height of each block plus a gap, so making one taller shifts
// all that follows and leaves the group less room.
void CSaveModeDlg::CreateControls() {
    const CSize size = DialogUnitsToPixels(CSize(419, 258));
    const int gap = 10, row = 24, buttonWidth = 150, labelWidth = 90;
    const int textLeft = gap + buttonWidth + gap, right = size.cx - gap;
    int y = gap;
    // The save row.
    m_save.Create("", kShown | WS_TABSTOP, CRect(gap, y, gap + buttonWidth, y + 3 * row), this, kSaveId);
    m_saveComment.Create("", kShown | SS_LEFT, CRect(textLeft, y, right, y + row), this, kSaveCommentId);
    m_saveFolderLabel.Create("", kShown | SS_LEFT, CRect(textLeft, y + row, textLeft + labelWidth, y + 2 * row), this,
                             kSaveFolderLabelId);
    m_saveFolder.Create("", kShown | SS_LEFT, CRect(textLeft + labelWidth, y + row, right, y + 2 * row), this,
                        kSaveFolderId);
    m_saveNameLabel.Create("", kShown | SS_LEFT, CRect(textLeft, y + 2 * row, textLeft + labelWidth, y + 3 * row), this,
                           kSaveNameLabelId);
    m_saveName.Create("", kShown | SS_LEFT, CRect(textLeft + labelWidth, y + 2 * row, right, y + 3 * row), this,
                      kSaveNameId);
    y += 3 * row + gap;
    // The save-in-folder row.
    m_saveInFolder.Create("", kShown | WS_TABSTOP, CRect(gap, y, gap + buttonWidth, y + 3 * row), this,
                          kSaveInFolderId);
    m_folderComment.Create("", kShown | SS_LEFT, CRect(textLeft, y, right, y + row), this, kSaveInFolderCommentId);
    m_outputFolder.Create("", kShown | SS_LEFT, CRect(textLeft, y + row, right - 56, y + 2 * row), this,
                          kOutputFolderId);
    // Within the folder's row: the comment above and the name below reach the right edge.
    m_browse.Create("...", kShown | WS_TABSTOP, CRect(right - 50, y + row, right, y + 2 * row), this, kBrowseId);
    m_folderNameLabel.Create("", kShown | SS_LEFT, CRect(textLeft, y + 2 * row, textLeft + labelWidth, y + 3 * row),
                             this, kFolderNameLabelId);
    m_outputName.Create("", kShown | SS_LEFT, CRect(textLeft + labelWidth, y + 2 * row, right, y + 3 * row), this,
                        kOutputNameId);
    y += 3 * row + gap;
    // The save-as row.
    m_saveAs.Create("", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, CRect(gap, y, gap + buttonWidth, y + 2 * row), this,
                    kSaveAsId);
    m_saveAsComment.Create("", kShown | SS_LEFT, CRect(textLeft, y, right, y + row), this, kSaveAsCommentId);
    y += 2 * row + gap;
    // The options.
    m_group.Create("", kShown | BS_GROUPBOX, CRect(gap, y, right, size.cy - gap), this, kOptionsGroupId);
    const int inner = 2 * gap;
    y += row;
    m_qualityCheck.Create("", kShown | WS_TABSTOP | BS_AUTOCHECKBOX, CRect(inner, y, inner + 160, y + row), this,
                          kQualityCheckId);
    m_slider.Create(kShown | WS_TABSTOP | TBS_HORZ, CRect(inner + 166, y - 3, inner + 380, y + row + 3), this,
                    kSliderId);
    m_percent.Create("", kShown | SS_LEFT, CRect(inner + 386, y, inner + 436, y + row), this, kPercentId);
    m_size.Create("", kShown | SS_LEFT, CRect(inner + 442, y, inner + 560, y + row), this, kSizeId);
    // Shares the left edge of the size label; UpdateQuality shows at most one of the two.
    m_estimate.Create("?", WS_TABSTOP, CRect(inner + 442, y, inner + 472, y + row), this, kEstimateId);
    y += row + 4;
    const int backupWidth = 150, exifWidth = 260;
    m_backup.Create("", kShown | WS_TABSTOP | BS_AUTOCHECKBOX, CRect(inner, y, inner + backupWidth, y + row), this,
                    kBackupId);
    m_exif.Create("", kShown | WS_TABSTOP | BS_AUTOCHECKBOX,
                  CRect(inner + backupWidth, y, inner + backupWidth + exifWidth, y + row), this, kExifId);
    m_fileTime.Create("", kShown | WS_TABSTOP | BS_AUTOCHECKBOX,
                      CRect(inner + backupWidth + exifWidth, y, right - gap, y + row), this, kFileTimeId);
    y += row + 4;
    m_dpiCheck.Create("DPI", kShown | WS_TABSTOP | BS_AUTOCHECKBOX, CRect(inner, y, inner + 80, y + row), this,
                      kDpiCheckId);
    // A drop-down with an edit field, so a DPI outside the list can be typed; OnOK reads the text,
    // not the selection.
    m_dpiBox.Create(WS_TABSTOP | DWORD(CBS_DROPDOWN) | DWORD(CBS_AUTOHSCROLL),
                    CRect(inner + 86, y - 2, inner + 226, y + row + 2), this, kDpiBoxId);
    m_spare.Create("", WS_TABSTOP, CRect(right - 100, y, right - gap, y + row), this, kSpareId);
}

BOOL CSaveModeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // With no options the folder text stays empty, the option boxes are left as created and the
    // quality starts at 95.
    COptions* options = COptions::GetInstance(true);
    const std::string outputFolder = options ? options->batchFolderLoc : std::string();
    SetWindowTextString(&m_saveFolder, GetFriendlyPath(GetFileFolder(m_path)));
    SetWindowTextString(&m_saveName, GetFileName(m_path));
    SetWindowTextString(&m_outputFolder, GetFriendlyPath(outputFolder));
    SetWindowTextString(&m_outputName, GetFileName(m_path));

    // A way of saving that is not offered keeps its place but is disabled, together with its
    // texts. The save-as row has no such flag and remains available.
    for (CWnd* control : std::initializer_list<CWnd*>{&m_save, &m_saveComment, &m_saveFolderLabel, &m_saveFolder,
                                                      &m_saveNameLabel, &m_saveName})
        control->EnableWindow(m_saveOffered);
    for (CWnd* control : std::initializer_list<CWnd*>{&m_saveInFolder, &m_folderComment, &m_folderNameLabel,
                                                      &m_outputFolder, &m_outputName, &m_browse})
        control->EnableWindow(m_saveInFolderOffered);

    if (options) {
        m_backup.SetCheck(options->saveBackupOn ? BST_CHECKED : BST_UNCHECKED);
        m_exif.SetCheck(options->saveExifOn ? BST_CHECKED : BST_UNCHECKED);
        m_fileTime.SetCheck(options->saveFmtimeOn ? BST_CHECKED : BST_UNCHECKED);
        m_qualityCheck.SetCheck(options->saveJpegQualityOn ? BST_CHECKED : BST_UNCHECKED);
    }
    // Not taken from the options: a DPI is passed on only if the box is ticked in this dialog.
    m_dpiCheck.SetCheck(BST_UNCHECKED);

    const int selected = BuildDpiList(m_dpiList, m_currentDpi);
    // Strings are added in list order, so the index from BuildDpiList is also the index in the
    // box. A sorting box would break that by putting "1200 DPI" ahead of "72 DPI".
    for (int dpi : m_dpiList) m_dpiBox.AddString(FormatString("%d DPI", dpi));
    m_dpiBox.SetCurSel(selected);
    Show(m_dpiBox, false);

    // Only the percent label and the slider are handled here; the size label and the "?" button
    // are left to UpdateQuality.
    const bool quality = m_qualityCheck.GetCheck() == BST_CHECKED;
    Show(m_percent, quality);
    Show(m_slider, quality);
    m_slider.SetRange(kMinQuality, kMaxQuality);
    m_slider.SetPos(ClampQuality(options ? options->jpegQuality : 95));

    SetWindowTextString(this, LangText("save"));
    SetWindowTextString(&m_save, LangText("save"));
    SetWindowTextString(&m_saveInFolder, LangText("saveinfolder"));
    SetWindowTextString(&m_saveAs, LangText("saveas"));
    SetWindowTextString(&m_saveComment, LangText("save.savecomment"));
    SetWindowTextString(&m_folderComment, LangText("save.saveinfoldercomment"));
    SetWindowTextString(&m_saveAsComment, LangText("save.saveascomment"));
    SetWindowTextString(&m_saveFolderLabel, LangText("folder") + ":");
    SetWindowTextString(&m_saveNameLabel, LangText("filename") + ":");
    SetWindowTextString(&m_folderNameLabel, LangText("filename") + ":");
    SetWindowTextString(&m_group, LangText("options.title"));
    SetWindowTextString(&m_backup, LangText("options.backup"));
    SetWindowTextString(&m_exif, LangText("batch.keepexif"));
    SetWindowTextString(&m_fileTime, LangText("batch.keepfmtime"));
    SetWindowTextString(&m_qualityCheck, LangText("jpgquality.title"));

    PlaceOver(m_estimate, m_size, *this);
    m_autoEstimate = IsAutoEstimated(m_image);
    Show(m_spare, false);
    // Comes last because it reads the check box, the slider position and the estimate flag, all
    // set above.
    UpdateQuality();
    return TRUE;
}

// Puts the size area into one of three states: nothing without an image or with the quality box
// off, the "?" button while estimates are off, or the size itself.
void CSaveModeDlg::UpdateQuality() {
    const int quality = m_slider.GetPos();
    SetWindowTextString(&m_percent, PercentText(quality));
    if (m_image == nullptr || m_qualityCheck.GetCheck() != BST_CHECKED) {
        Show(m_size, false);
        Show(m_estimate, false);
        return;
    }
    if (!m_autoEstimate) {
        Show(m_size, false);
        Show(m_estimate, true);
        return;
    }
    Show(m_size, true);
    Show(m_estimate, false);
    // This method runs on every redraw of the slider outside a drag and on each tick of the
    // quality box. Without this test each of those would encode the image again for an unchanged
    // quality.
    if (quality == m_estimatedQuality) return;
    CWaitCursor wait;
    m_estimatedQuality = quality;
    m_estimatedSize = EstimateJpegSize(m_image, quality, m_items);
    SetWindowTextString(&m_size, SizeText(m_estimatedSize));
}

void CSaveModeDlg::StartEstimate() {
    // The flag must be on before UpdateQuality is called, or that would bring the "?" button
    // straight back.
    m_autoEstimate = true;
    Show(m_estimate, false);
    Show(m_size, true);
    UpdateQuality();
}

void CSaveModeDlg::OnDpiCheck() {
    const bool on = m_dpiCheck.GetCheck() == BST_CHECKED;
    Show(m_dpiBox, on);
    // Puts the keyboard in the box that has just appeared, ready for typing a value.
    if (on) m_dpiBox.SetFocus();
}

void CSaveModeDlg::OnQualityCheck() {
    const bool on = m_qualityCheck.GetCheck() == BST_CHECKED;
    Show(m_percent, on);
    Show(m_slider, on);
    UpdateQuality();
}

// The folder goes into the options as soon as it is picked, not on OnOK, so it stays changed even
// if the save dialog is then cancelled. Cancelling the folder choice changes nothing.
void CSaveModeDlg::BrowseOutputFolder() {
    COptions* options = COptions::GetInstance(true);
    if (options == nullptr) return;
    char chosen[518] = {};
    if (!BrowseForFolder(this, options->batchFolderLoc.c_str(), chosen, sizeof chosen,
                         LangText("save.selectsavefolder").c_str(), 0, 0))
        return;
    options->batchFolderLoc = chosen;
    SetWindowTextString(&m_outputFolder, GetFriendlyPath(options->batchFolderLoc));
}

void CSaveModeDlg::PressMode(int mode) {
    // Set before OnOK, which ends the dialog; the caller reads the mode afterwards.
    m_mode = mode;
    OnOK();
}

// Stores the check boxes for the next time and closes the dialog. Cancelling does not come through
// here, so the boxes and the quality in the options then keep their old values.
void CSaveModeDlg::OnOK() {
    if (COptions* options = COptions::GetInstance(true)) {
        options->saveBackupOn = m_backup.GetCheck() == BST_CHECKED;
        options->saveExifOn = m_exif.GetCheck() == BST_CHECKED;
        options->saveFmtimeOn = m_fileTime.GetCheck() == BST_CHECKED;
        options->saveJpegQualityOn = m_qualityCheck.GetCheck() == BST_CHECKED;
        // With the box off the slider is hidden, and its position must not replace the stored
        // quality.
        if (m_qualityCheck.GetCheck() == BST_CHECKED) options->jpegQuality = m_slider.GetPos();
    }
    if (m_dpiCheck.GetCheck() == BST_CHECKED) {
        // The leading digits of a listed "300 DPI" or of a typed "250".
        const std::string text = GetWindowString(&m_dpiBox);
        long value = 0;
        // The limit is tested before each digit, so at most seven significant digits are taken and
        // the value cannot overflow: "123456789" stops at 1234567.
        for (size_t i = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 1000000; ++i)
            value = value * 10 + (text[i] - '0');
        // A text that does not start with a digit, or is zero, leaves the DPI member as it was.
        if (value > 0) m_dpi = static_cast<int>(value);
    }
    EndDialog(IDOK);
}

BOOL CSaveModeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The check boxes are automatic ones: they have already changed when the click arrives, so the
    // handlers read the new state.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case kSaveId: PressMode(kModeSave); return TRUE;
        case kSaveAsId: PressMode(kModeSaveAs); return TRUE;
        case kSaveInFolderId: PressMode(kModeSaveInFolder); return TRUE;
        case kBrowseId: BrowseOutputFolder(); return TRUE;
        case kDpiCheckId: OnDpiCheck(); return TRUE;
        case kQualityCheckId: OnQualityCheck(); return TRUE;
        case kEstimateId: StartEstimate(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSaveModeDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // As in the quality dialog, the percent label is created after the slider and may not exist
    // yet when the first notice comes.
    if (header != nullptr && wParam == kSliderId && m_percent.GetSafeHwnd() != nullptr) {
        // A key moves it without a release; a drag waits for the release.
        if (header->code == NM_CUSTOMDRAW && CWnd::GetCapture() == &m_slider)
            SetWindowTextString(&m_percent, PercentText(m_slider.GetPos()));
        else if (header->code == NM_CUSTOMDRAW || header->code == NM_RELEASEDCAPTURE) UpdateQuality();
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

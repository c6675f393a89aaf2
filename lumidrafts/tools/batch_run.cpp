/*
 * Runs a batch conversion as a step machine. RunBatchConversion checks the request and hands a
 * copy of the photo list to a BatchRun, whose Run asks for the output options, opens the windows
 * and loops. Each turn handles waiting messages, then RunTurn finds the next step with work:
 * Prepare loads a photo into m_image, the middle steps change it, and Save draws the recipe's
 * objects onto it and writes the file. NextPhoto then moves the index on and sets the step back to
 * 0. While the loop runs, g_running and g_progress tell other code about it.
 */
#include "lumidrafts/tools/batch_run.h"

#include "lumidrafts/canvas/photo_edit_ctrl.h"
#include "lumidrafts/canvas/text_obj.h"
#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/langs.h"
#include "lumidrafts/common/options.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/photo_exif_info.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/effects/image_io.h"
#include "lumidrafts/platform/dialog.h"
#include "lumidrafts/tools/batch_output_dlg.h"
#include "lumidrafts/tools/batch_progress_dlg.h"
#include "lumidrafts/tools/batch_resize.h"
#include "lumidrafts/tools/batch_setting.h"
#include "lumidrafts/tools/file_name_pattern.h"

#include "lumidrafts/browser/file_dialogs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

// The range of the progress window's step bar; it equals the save step's number, so a change to
// one concerns the other.
constexpr int kStepCount = 24;
constexpr int kSaveStep = 24;
constexpr UINT kCanvasId = 694716;

// Set just before the loop and cleared after it; RunBatchConversion reads it to refuse a nested
// run.
bool g_running = false;
CBatchProgressDlg* g_progress = nullptr;

std::string Text(const char* key) {
    CLangs* langs = CLangs::GetInstance(true);
    return langs ? langs->GetText(key) : std::string();
}

// Every failure message: the path, a line break and the text.
void ShowFailure(const std::string& path, const std::string& text) { AfxMessageBox(path + "\n" + text, MB_OK); }

// Whether two paths name one file (a link or another spelling of the source counts too).
bool SameFile(const std::string& a, const std::string& b) {
    // Compares the files themselves, not the spelling. An error, such as a path that does not
    // exist, counts as two different files.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// Serves a single run: the counters, the overwrite answer and the result start fresh with the
// object and are not reset by Run.
class BatchRun {
public:
    BatchRun(CBatchRunHost& host, bool currentOnly, std::vector<BatchPhotoRecord> photos, int current)
        : m_host(host), m_currentOnly(currentOnly), m_photos(std::move(photos)), m_current(current) {}

    BatchRunResult Run();

private:
    // With no current photo m_current is -1, which no index matches, so no photo is taken from the
    // preview.
    bool IsCurrent() const { return m_index == m_current; }
    const BatchPhotoRecord& Photo() const { return m_photos[size_t(m_index)]; }
    CBatchSetting& Setting() { return m_host.GetBatchSetting(); }
    // Runs the first step from the step number on whose condition holds; false when none did.
    bool RunTurn();
    // True when the step did work (the step number then moves on by itself).
    bool RunStep(int step);
    void Prepare();
    void Save();
    void NextPhoto(int step = 0);
    // Each text object of the recipe takes the summary and renders its text anew.
    void SetTextSources(const PhotoExifInfo* exif);
    std::string OutputFolder() const { return GetBatchOutputFolder(m_base, Photo().path); }
    // Completed or cancelled; with failures, how many photos were saved and how many failed.
    std::string EndMessage() const;

    CBatchRunHost& m_host;
    const bool m_currentOnly;
    // The run's own copy: m_index and m_count refer to this list, whatever happens to the host's.
    const std::vector<BatchPhotoRecord> m_photos;
    const int m_current;
    int m_count = 0;
    int m_index = 0;
    // The first step that the next turn tries, not the last one done.
    int m_step = 0;
    // m_overwrite outlives its photo only while m_applyToAll is set; otherwise the next existing
    // file asks again.
    bool m_applyToAll = false, m_overwrite = false, m_cancelled = false;
    bool m_filterOn = true;
    BitmapEx m_image;
    std::unique_ptr<CImageMetadata> m_metadata;
    PropertyItemList m_items;
    PhotoExifInfo m_exif{};
    // Decided in Prepare for the photo at hand and read in Save, to choose between the preview's
    // data and the run's own.
    bool m_fromPreview = false;
    // Empty means that each photo gets an output folder beside itself.
    std::string m_base;
    std::string m_outputName, m_outputPath;
    CPhotoEditCtrl m_canvas;
    CBatchProgressDlg m_progress;
    BatchRunResult m_result;
};

BatchRunResult BatchRun::Run() {
    COptions* options = COptions::GetInstance(true);
    CWnd* tab = m_host.GetBatchWindow();
    if (options == nullptr) return m_result;

    // The front photo exists because RunBatchConversion turns an empty list away.
    CBatchOutputDlg output(m_photos.front().path, tab);
    if (output.DoModal() != IDOK) return m_result;

    // It only renders: kept out of sight, as beneath the page's controls, instead of covering
    // the folder panel at the page's corner while the run goes on.
    if (!m_canvas.Create(CPhotoEditCtrl::kClassName, CPhotoEditCtrl::kClassName, WS_CHILD | WS_TABSTOP,
                         CRect(0, 0, 100, 100), tab, kCanvasId)) {
        AfxMessageBox("Fail to create photo control.\nStop converting", MB_OK);
        return m_result;
    }
    m_canvas.SetBatchMode();

    m_count = int(m_photos.size());
    // A single conversion starts at the current photo, and the loop ends as soon as NextPhoto
    // moves the index off it.
    m_index = m_currentOnly ? m_current : 0;
    m_step = 0;
    m_metadata.reset(CreateImageMetadata());
    // Taken once, so switching the filters during the run cannot leave some photos filtered and
    // others not.
    m_filterOn = Setting().filterOn;
    m_base = GetBatchOutputBase(options->batchFolderType, m_photos.front().path, options->batchFolderLoc);

    // The returns above leave started false, so the caller can tell a declined run from one that
    // saved nothing.
    m_result.started = true;
    // Set before the first message is pumped, so that handlers called from the loop already see a
    // run in progress.
    g_running = true;
    m_host.EnableMainWindow(false);
    m_progress.Create(CBatchProgressDlg::IDD, tab);
    m_progress.ShowWindow(SW_SHOW);
    m_progress.SetRanges(kStepCount, m_count);
    g_progress = &m_progress;
    if (!m_currentOnly) m_progress.SetPositions(0, m_index);

    // Cancelling is looked at between turns, so a step that has begun finishes first.
    while (!m_progress.PumpAndCheckCancel()) {
        if (m_index >= m_count || (m_currentOnly && m_index != m_current)) break;
        RunTurn();
        if (!m_currentOnly) m_progress.SetPositions(m_step, m_index);
        if (m_cancelled) break;
    }
    const bool cancelled = m_cancelled || m_progress.IsCancelled();
    // A photo that failed or was skipped still counts as visited; failures are counted apart and
    // shape the end message.
    m_result.completed = !cancelled && (m_index >= m_count || m_currentOnly);

    m_host.EnableMainWindow(true);
    // Cleared before the window is destroyed, so GetRunningBatchProgress cannot hand out a window
    // that is going away.
    g_progress = nullptr;
    m_progress.DestroyWindow();
    g_running = false;
    if (!m_currentOnly) AfxMessageBox(EndMessage(), MB_OK);
    m_canvas.DestroyWindow();
    // The texts read the run's Exif summary, which goes with the run: back to the preview's.
    SetTextSources(m_host.GetPreviewSources().exif);
    m_host.ReloadPhotoFolder();
    return m_result;
}

std::string BatchRun::EndMessage() const {
    // Skipped photos do not change the text: a run with skips but no failures still reports plain
    // completion.
    if (m_result.failed == 0) return Text(m_result.completed ? "batch.completed" : "batch.canceled");
    std::string text =
        m_result.completed ? LangFormat("batch.notallsaved", "Not every photo was saved.") : Text("batch.canceled");
    // The language text serves as the format string for one integer, so a translation has to keep
    // its %d.
    text += "\n" + FormatString(LangFormat("batch.savedcount", "Photos saved: %d").c_str(), m_result.saved);
    text += "\n" + FormatString(LangFormat("batch.failedcount", "Photos that failed: %d").c_str(), m_result.failed);
    return text;
}

bool BatchRun::RunTurn() {
    // Steps without work are passed over within one turn. From step 1 with nothing to apply, the
    // search runs through to step 24 and saves at once, without pumping messages in between.
    for (int step = m_step; step <= kSaveStep; ++step) {
        if (!m_filterOn && step >= kBatchFirstFilterStep && step <= kBatchLastFilterStep) continue;
        if (RunStep(step)) return true;
    }
    return false;
}

bool BatchRun::RunStep(int step) {
    CBatchSetting& setting = Setting();
    bool worked = false;
    switch (step) {
    case 0: Prepare(); return true;
    // These numbers hold no work in a run, so the search goes on to step 3.
    case 1:
    case 2: return false;
    case kSaveStep: Save(); return true;
    default: worked = ApplyBatchStep(setting, step, m_image, m_host.GetBatchStepCache()); break;
    }
    // Prepare and Save set m_step themselves; for the other steps the next turn resumes one past
    // the step that worked.
    if (worked) m_step = step + 1;
    return worked;
}

void BatchRun::SetTextSources(const PhotoExifInfo* exif) {
    for (int i = 0; i < CBatchSetting::kSlotCount; ++i) {
        if (CTextObj* text = Setting().GetText(i)) {
            // The text is given a pointer to the summary, so the summary has to outlive its use by
            // the text.
            text->SetInfoSource(exif);
            text->Refresh();
        }
    }
}

void BatchRun::NextPhoto(int step) {
    ++m_index;
    m_step = step;
}

void BatchRun::Prepare() {
    COptions* options = COptions::GetInstance(true);
    const BatchPhotoRecord& photo = Photo();
    // The number comes from the place in the list: with a start number of 10 the third photo gets
    // 12, even if an earlier one failed or was skipped.
    m_outputName = ExpandFileNamePattern(
        FileNameItem{photo.path, ""}, options->batchExtType, options->batchNameType == 1, options->batchNameRule,
        options->batchDateType, options->batchSepType, options->batchDateFormat, options->batchTimeFormat,
        options->batchNamePrefix, options->batchNamePostfix, options->batchStartNo + m_index, options->batchNoWidth);
    m_outputPath = m_outputName.empty() ? std::string() : JoinPath(OutputFolder(), m_outputName);
    m_progress.SetInfo(GetFileName(photo.path), m_outputName,
                       m_currentOnly ? std::string() : FormatString("%d/%d", m_index + 1, m_count));
    if (m_outputName.empty()) {
        // No name the pattern can give: nothing to save this photo as.
        ShowFailure(photo.path, GetInvalidNameMessage());
        ++m_result.failed;
        NextPhoto();
        return;
    }

    // The preview already holds the current photo processed; it is saved from there.
    const BatchPreviewSources preview = IsCurrent() ? m_host.GetPreviewSources() : BatchPreviewSources{};
    m_fromPreview = preview.photo != nullptr && preview.photo->IsValid();
    if (m_fromPreview) {
        // Loading and the steps are left out, since repeating them would process the photo a
        // second time.
        m_step = kSaveStep;
        return;
    }

    // The previous photo's pixels and properties go first, so that the validity test below speaks
    // of this photo.
    m_image.Clear();
    m_items.Clear();
    m_image.LoadFile(photo.path, &m_items);
    // The summary is assigned below only if Exif was found; without clearing, a photo without Exif
    // would show the previous photo's data in its texts.
    m_exif.Clear();
    m_metadata->Clear();
    if (!m_image.IsValid()) {
        ShowFailure(photo.path, Text("batch.failtoread"));
        ++m_result.failed;
        NextPhoto();
        return;
    }
    // Done before the steps, so that sizes and crops are measured on the turned photo.
    ApplyPhotoOrientation(&photo, m_image);
    // An embedded thumbnail would still picture the unprocessed photo.
    if (m_metadata->ReadFile(photo.path)) m_metadata->RemoveThumbnail();
    std::unique_ptr<PhotoExifInfo> exif;
    m_metadata->GetExifInfo(exif);
    if (exif) m_exif = *exif;
    m_step = 1;
}

void BatchRun::Save() {
    COptions* options = COptions::GetInstance(true);
    const BatchPhotoRecord& photo = Photo();
    const bool exists = FileExists(m_outputPath);
    // Tested before the overwrite question, so that an earlier answer for all files cannot let the
    // source be replaced.
    if (exists && SameFile(m_outputPath, photo.path)) {
        // The run makes new files; it never replaces the photo it reads.
        ShowFailure(m_outputPath, Text("batch.samesource"));
        ++m_result.failed;
        NextPhoto();
        return;
    }
    if (exists) {
        if (!m_applyToAll) {
            COverwriteDlg question(m_outputName, m_host.GetBatchWindow());
            // Dismissing the question ends the whole run, not just this photo; the loop sees
            // m_cancelled after this turn.
            if (question.DoModal() != IDOK) {
                m_cancelled = true;
                return;
            }
            m_overwrite = question.GetOverwrite();
            m_applyToAll = question.GetApplyToAll();
        }
        if (!m_overwrite) {
            ++m_result.skipped;
            NextPhoto();
            return;
        }
    }

    const std::string folder = OutputFolder();
    CreateFolderPath(folder);
    // Zero means that the resolution is left as it is.
    const int dpi = options->batchDpiOn && options->batchDpi > 0 ? options->batchDpi : 0;

    // Asked anew because messages were handled since Prepare, and the preview may have dropped its
    // photo meanwhile.
    BatchPreviewSources preview = m_fromPreview ? m_host.GetPreviewSources() : BatchPreviewSources{};
    if (m_fromPreview && (preview.photo == nullptr || !preview.photo->IsValid())) {
        ShowFailure(photo.path, Text("batch.failed"));
        ++m_result.failed;
        NextPhoto();
        return;
    }
    BitmapEx image;
    if (m_fromPreview) image = *preview.photo;
    BitmapEx& source = m_fromPreview ? image : m_image;
    PropertyItemList* items = m_fromPreview ? preview.items : &m_items;
    const PhotoExifInfo* exif = m_fromPreview ? preview.exif : &m_exif;
    CImageMetadata* chosen = m_fromPreview ? preview.metadata : m_metadata.get();

    std::unique_ptr<CImageMetadata> written;
    // With Exif off, an empty metadata object can carry the resolution alone. With Exif on, a new
    // resolution goes into a clone, so the preview's or the run's metadata stays unchanged.
    // Without a new resolution the chosen metadata is used directly.
    if (!options->batchExifOn) written.reset(CreateImageMetadata());
    else if (dpi != 0 && chosen != nullptr) written.reset(chosen->Clone());
    CImageMetadata* metadata = written ? written.get() : chosen;
    if (dpi != 0 && metadata != nullptr) metadata->SetResolution(dpi);

    std::vector<CPhoObj*> objects = Setting().GetSlotObjects();
    // Has to come before the rendering, or the texts would be drawn with the data of another
    // photo.
    SetTextSources(exif);
    BitmapEx rendered;
    if (!m_canvas.RenderObjectsIntoImage(source, objects, rendered) || !rendered.IsValid()) {
        ShowFailure(photo.path, Text("batch.failed"));
        ++m_result.failed;
        NextPhoto();
        return;
    }
    // The JPEG header carries a resolution of its own, which many readers take before Exif's.
    if (dpi != 0) rendered.GetGdiplusBitmap()->SetResolution(Gdiplus::REAL(dpi), Gdiplus::REAL(dpi));
    const bool withExif = options->batchExifOn;
    // Successful calls do not reset errno, so an old value could otherwise be reported as the
    // reason for this failure.
    errno = 0;
    if (SaveImageFile(rendered.GetGdiplusBitmap(), m_outputPath, false, options->batchJpegQuality,
                      withExif ? items : nullptr, withExif || dpi != 0 ? metadata : nullptr)) {
        ++m_result.saved;
        m_result.outputs.push_back(m_outputPath);
        // The birth time of a file cannot be set here: only the write time follows the source.
        timespec written{};
        // The photo is already counted as saved; a write time that cannot be copied does not make
        // it a failure.
        if (options->batchFmtimeOn && GetFileTimes(photo.path, nullptr, nullptr, &written))
            SetFileTimes(m_outputPath, nullptr, nullptr, &written);
    } else {
        // Kept at once, since the calls that build the message may change errno.
        const int error = errno;
        std::string text = Text("batch.failtosave");
        if (error != 0) text += "\n" + std::string(std::strerror(error));
        ShowFailure(m_outputPath, text);
        ++m_result.failed;
    }
    // Reached after success and failure alike, so one file that cannot be written does not stop
    // the run.
    NextPhoto();
}

}  // namespace

// For /a/1.jpg and /b/2.jpg, type 0 sends both to /a/output, while an empty base gives /a/output
// and /b/output.
std::string GetBatchOutputBase(int folderType, const std::string& firstPhotoPath, const std::string& chosenFolder) {
    switch (folderType) {
    case 0: return JoinPath(GetFileFolder(firstPhotoPath), "output");
    case 2: return chosenFolder;
    default: return std::string();
    }
}

std::string GetBatchOutputFolder(const std::string& base, const std::string& photoPath) {
    return base.empty() ? JoinPath(GetFileFolder(photoPath), "output") : base;
}

BatchRunResult RunBatchConversion(CBatchRunHost& host, bool currentOnly) {
    // Handlers run nested inside a run; a second one would share its caches and windows.
    if (g_running) return {};
    // A copy, though the host returns a reference; it is moved into the run below.
    std::vector<BatchPhotoRecord> photos = host.GetBatchPhotos();
    if (photos.empty()) return {};
    const int current = host.GetCurrentPhotoIndex();
    // A full run accepts -1 here and then processes every photo from its file.
    if (currentOnly && (current < 0 || current >= int(photos.size()))) return {};
    // Comes after the checks, so a refused request leaves the preview working.
    host.StopPreview();
    // The run's canvas and windows are large; they live on the heap for the run.
    auto run = std::make_unique<BatchRun>(host, currentOnly, std::move(photos), current);
    return run->Run();
}

bool IsBatchRunning() { return g_running; }

CBatchProgressDlg* GetRunningBatchProgress() { return g_progress; }

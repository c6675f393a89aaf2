// The batch run: every photo of the batch list (or only the one the preview shows) through the
// recipe's steps into an output file named by the output options. A step machine on the UI thread:
// one step per turn, with the progress window pumped between turns.
#pragma once

#include "lumidrafts/tools/batch_steps.h"

#include <string>
#include <vector>

class BitmapEx;
class CBatchProgressDlg;
class CBatchSetting;
class CImageMetadata;
class CWnd;
class PropertyItemList;
struct PhotoExifInfo;

// The preview's result for the photo it shows: the processed photo without the objects, and the
// metadata read when it was previewed. The run saves that photo from here instead of again.
struct BatchPreviewSources {
    const BitmapEx* photo = nullptr;
    PropertyItemList* items = nullptr;
    const PhotoExifInfo* exif = nullptr;
    CImageMetadata* metadata = nullptr;
};

// What the run needs of the batch tab. Handlers run nested inside the run (the progress window
// pumps messages), so the tab refuses closing and changes of its list while IsBatchRunning.
class CBatchRunHost {
public:
    // Parent of the output dialog, the run's canvas, the progress window and the messages.
    virtual CWnd* GetBatchWindow() = 0;
    virtual const std::vector<BatchPhotoRecord>& GetBatchPhotos() = 0;
    // The photo the preview shows, -1 when none is shown, it is still rendering, or nothing is
    // selected in the list.
    virtual int GetCurrentPhotoIndex() = 0;
    // The recipe, read live while the run goes on (only filterOn is fixed at the start).
    virtual CBatchSetting& GetBatchSetting() = 0;
    virtual BatchStepCache& GetBatchStepCache() = 0;
    // Valid while the current photo is shown; photo null when the preview has none.
    virtual BatchPreviewSources GetPreviewSources() = 0;
    // Before the run: the apply timer and the preview worker stopped (they share the step cache).
    virtual void StopPreview() = 0;
    // The main window off during the run and on again after it.
    virtual void EnableMainWindow(bool enable) = 0;
    // After the run: the folder panel reloads so the new files appear.
    virtual void ReloadPhotoFolder() = 0;

protected:
    ~CBatchRunHost() = default;
};

// The output folder of a photo: the run's base when it is not empty, else the "output" folder
// beside the photo. The base: folder type 0 the first photo's "output" folder, 1 empty, 2 the
// chosen folder (empty behaves as 1).
std::string GetBatchOutputBase(int folderType, const std::string& firstPhotoPath, const std::string& chosenFolder);
std::string GetBatchOutputFolder(const std::string& base, const std::string& photoPath);

// What one run did, for the caller and the tests.
struct BatchRunResult {
    bool started = false;    // the output options were confirmed and the run went into its loop
    bool completed = false;  // every photo was visited and nothing cancelled
    int saved = 0;
    int skipped = 0;                   // existing outputs answered "Do not overwrite"
    int failed = 0;                    // unreadable, unnamed, refused or unsaved photos
    std::vector<std::string> outputs;  // the files written, in order
};

// The whole run ("Convert All", or "Convert Current Photo" with currentOnly). Returns when it is
// over; it shows its own messages. Nothing happens for an empty list, for currentOnly without a
// current photo, or when the output options are cancelled.
BatchRunResult RunBatchConversion(CBatchRunHost& host, bool currentOnly);
// True while a run is in its loop (any tab's).
bool IsBatchRunning();
// The progress window of the run in its loop, or null (keys such as Escape go there).
CBatchProgressDlg* GetRunningBatchProgress();

// The editor's three ways of saving a photo (over its own file, under another name, into the
// output folder), its save button and its question to save, over the photo the editor holds
// (PhotoSaveTarget). The dialogs of photo_save.h choose names and options; the target renders
// and writes. Every write goes beside the file and replaces it only when complete.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/win_types.h"

#include <ctime>
#include <string>

class BitmapEx;
class PropertyItemList;

// What the save flow needs of the edited photo; the editor tab implements it over its canvas.
class PhotoSaveTarget {
public:
    virtual ~PhotoSaveTarget() = default;

    virtual bool HasPhoto() const = 0;
    // Empty for a photo without a file.
    virtual std::string GetPath() const = 0;
    virtual bool IsModified() const = 0;
    // -1 when the photo has none.
    virtual int GetResolution() const = 0;
    virtual PropertyItemList* GetPropertyItems() = 0;
    // The photo with its objects, enlarged for the objects when asked.
    virtual bool Render(BitmapEx& out, bool expand, Gdiplus::ARGB colour) = 0;
    virtual void SetJpegQuality(int quality) = 0;
    // Writes the photo to path, which becomes the photo's path on success and stays the old one
    // on failure. backup copies an existing file into "Originals" first; dpi -1 keeps the
    // photo's. Counts every successful write.
    virtual bool WriteTo(const std::string& path, bool expand, Gdiplus::ARGB colour, bool backup, bool keepExif,
                         int dpi) = 0;
    virtual void SetPath(const std::string& path) = 0;
    virtual int GetSaveCount() const = 0;
    // Whether to enlarge the photo for objects drawn outside it; false cancels the save.
    virtual bool QueryExpand(bool& expand, COLORREF& colour) = 0;
    // Stores the DPI into the photo's metadata (and shows it).
    virtual void StoreResolution(int dpi) = 0;
    // The folder a photo without a file is proposed in.
    virtual std::string GetProposedFolder() const = 0;
    // A saved file's thumbnail in the tab's panel.
    virtual void RefreshThumbnail(const std::string& /*path*/) {}
};

// The message of a failed write of path, from the state of the file and its folder and the
// error the write ended with (0 when unknown): a read-only file, a folder that cannot be written
// to, a type that cannot be saved, or the system's reason.
std::string DescribeSaveFailure(const std::string& path, int error);

class CPhotoSaveFlow {
public:
    explicit CPhotoSaveFlow(PhotoSaveTarget& target) : m_target(target) {}

    // Over the photo's own file.
    bool SavePhoto(bool refreshList);
    // Under a name chosen in the save-file dialog.
    bool SavePhotoAs(bool refreshList);
    // A copy into the output folder ("batch.folderLoc"); the photo stays bound to its own file.
    // An existing file there is replaced only when the user says so.
    bool SavePhotoInFolder(bool refreshList);
    // The save dialog and the chosen mode; a chosen DPI is stored only when a write happened.
    void OnSaveButton();
    // Unsaved edits: Yes saves, No goes on, Cancel stops (false).
    bool QuerySave(bool refreshList);

    int GetPendingDpi() const { return m_pendingDpi; }

private:
    // The options and times every mode reads first.
    struct Prepared {
        bool expand = false;
        COLORREF colour = 0xFFFFFF;
        bool backup = false, keepExif = false, keepTimes = false;
        timespec access{}, write{};
    };
    bool Prepare(Prepared& prepared);
    bool AskQualityForJpeg(const std::string& path, const Prepared& prepared);
    bool Write(const std::string& path, const Prepared& prepared, bool backup);
    void Finish(const std::string& path, const Prepared& prepared, bool refreshList);

    PhotoSaveTarget& m_target;
    int m_pendingDpi = -1;
};

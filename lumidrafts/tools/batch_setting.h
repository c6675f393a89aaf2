// CBatchSetting: the batch editor's recipe (resize, frame, filters, margin, four pictures and four
// texts laid over every photo), kept in "batchset1.cfg" and as named recipes in the folder
// "batch" of the user data folder.
#pragma once

#include "lumidrafts/platform/win_types.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CClipartObj;
class CPhoObj;
class CPhotoFrame;
class CTextObj;

// Resize modes (stored by name: "no", "width", "height", "long", "short", "widthshorten",
// "heightshorten", "longshorten", "shortshorten", "stretch", "crop").
enum BatchResizeMode : int {
    kResizeNo = 0,
    kResizeWidth = 1,
    kResizeHeight = 2,
    kResizeLong = 3,
    kResizeShort = 4,
    kResizeWidthShorten = 5,
    kResizeHeightShorten = 6,
    kResizeLongShorten = 7,
    kResizeShortShorten = 8,
    kResizeStretch = 9,
    kResizeCrop = 10,
    kResizeModeCount = 11,
};
// Interpolations ("NearestNeighbor", "Bilinear", "Bicubic").
enum BatchInterpolation : int { kNearestNeighbor = 0, kBilinear = 1, kBicubic = 2, kInterpolationCount = 3 };

// The fields are public, named after their file keys: the tab's controls write them, the preview,
// the run and the steps read them. Colours are COLORREF values (red in the low byte).
class CBatchSetting {
public:
    static constexpr int kSlotCount = 4;
    static constexpr int kMaxEntries = 512;
    static constexpr int kScalarKeyCount = 49;
    // A "frameZoom" read from a file is held to 1 ... kMaxFrameZoom per cent.
    static constexpr int kMaxFrameZoom = 1000;
    static constexpr int kSlotKeyCount = 36;
    static constexpr const char* kLastSettingName = "batchset1.cfg";
    static constexpr const char* kSettingExt = "cfg";

    CBatchSetting();
    virtual ~CBatchSetting();
    CBatchSetting(const CBatchSetting&) = delete;
    CBatchSetting& operator=(const CBatchSetting&) = delete;

    // Every scalar to its default, no frame; the slots stay as they are.
    void ResetValues();
    // ResetValues, then all eight slot objects hidden (their contents stay). Always true.
    bool Reset();
    // Only a loaded frame entry is taken (frameIniName becomes its definition name); anything
    // else, null included, clears both.
    void SetFrame(CPhotoFrame* frame);
    // The frame entry of the recipe (after a load, the list's no-frame entry for an unknown
    // name), or null.
    CPhotoFrame* GetFrame() const { return m_frame; }
    // The frame the resize and frame steps use: GetFrame when it is a loaded frame, else null.
    CPhotoFrame* GetDrawnFrame() const;

    // Reads a recipe file (the wide path first when it is not empty). False, with the recipe left
    // exactly as it was, when neither can be read. Scalars the file lacks or holds invalid keep
    // their defaults; slot attributes it lacks keep their present state.
    bool LoadBatchSetting(const std::string& path, const std::u16string& widePath);
    // Writes every entry in file order, creating the folder first; false when no write succeeded.
    bool SaveBatchSetting(const std::string& path, const std::u16string& widePath) const;

    // JoinPath(GetAppDataFolder(), "batch"); empty without a data folder.
    static std::string GetBatchSettingFolder();
    // JoinPath(GetAppDataFolder(), "batchset1.cfg"); empty without a data folder.
    static std::string GetLastSettingPath();
    // A recipe name (file title) that stays a plain file of the recipe folder: not empty, no
    // character a file name cannot hold, not "." or "..".
    static bool IsValidSettingName(const std::string& name);
    // The recipe file of that name in the recipe folder; empty for an invalid name.
    static std::string GetNamedSettingPath(const std::string& name);
    // The titles of the ".cfg" files of the recipe folder, sorted; none for a missing folder.
    static std::vector<std::string> ListNamedSettings();

    // Film look of a "filmlike" value v above 0: film id (v - 1) / 3 held to 5, strength index
    // (v - 1) mod 3 (0 low, 1 mid, 2 high).
    static int GetFilmlikeFilm(int value);
    static int GetFilmlikeStrength(int value);

    // The file names of the enumerations, in value order.
    static const char* const* GetResizeModeNames();
    static const char* const* GetInterpolationNames();

    // Slots 0 to 3; the objects live as long as the setting. An index outside gives null.
    CClipartObj* GetPicture(int index) const;
    CTextObj* GetText(int index) const;
    // The image file of a picture slot; empty for none.
    const std::string& GetPictureFile(int index) const;
    // Decodes the file into the picture slot: its path, its image, the rectangle (0, 0, image
    // size) and the natural size. A file that does not decode empties the path and the image and
    // hides the picture; false then.
    bool SetPictureFile(int index, const std::string& path);
    // The eight slot objects, pictures first, for the canvas that renders them over a photo.
    std::vector<CPhoObj*> GetSlotObjects() const;

    std::string frameIniName;
    int frameZoom = 100;
    int interpolation = kBicubic;
    int resize = kResizeNo;
    int width = 400, height = 400, longSide = 400, shortSide = 400;
    bool portraitResizeOn = false;
    int portraitResize = kResizeNo;
    int portraitWidth = 400, portraitHeight = 400, portraitLong = 400, portraitShort = 400;
    int rotate = 0;      // "0", "90", "180", "270"; no step reads it
    int mirrorFlip = 0;  // "no", "mirror", "flip"; no step reads it
    bool filterOn = true;
    int sharpen = 0;
    int bright = 0;
    int contrast = 0;
    int overlay = 0, screen = 0, multiply = 0;
    int contrastMasking = 0;
    int localContrastEnhancement = 0;
    int saturation = 0;
    int autoContrast = 0;
    int autoLevel = 0;
    int bloom = 0;
    int filmlike = 0;
    int vignetting = 0;
    std::string scratch;  // title of a texture of the scratch folder; empty for none
    bool grayscaleOn = false, sepiaOn = false, blurOn = false, negativeOn = false, dilateOn = false, erodeOn = false;
    bool marginOn = false;
    COLORREF marginColor = RGB(255, 255, 255);
    int marginRadius = 32;
    bool marginSameOn = true;
    int marginMargin = 32;
    int marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 40;
    int marginLineWidth = 0;
    COLORREF marginLineColor = RGB(0, 0, 0);

private:
    void ReadScalars(const std::vector<std::string>& keys, const std::vector<std::string>& values);
    void ReadSlot(int index, const std::vector<std::string>& keys, const std::vector<std::string>& values);
    void ResolveFrame();

    CPhotoFrame* m_frame = nullptr;
    std::array<std::string, kSlotCount> m_pictureFiles;
    std::array<std::unique_ptr<CClipartObj>, kSlotCount> m_pictures;
    std::array<std::unique_ptr<CTextObj>, kSlotCount> m_texts;
};

// CPhotoFrame: one decorative frame drawn around a photo, read from a definition file of the
// frame folder (".lmi", or the older key form) and drawn from its frame image.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/imaging/gdiplus.h"

#include <array>
#include <string>
#include <vector>

// The folder of the frame definitions and images: $LUMIDRAFTS_FRAME_DIR when set and not empty
// (tests, demos), else "frame" in the program's folder.
constexpr const char* kFrameFolderEnv = "LUMIDRAFTS_FRAME_DIR";
std::string GetFrameFolder();

// The process-wide current language code against which ".lmi" titles with a "{code}" marker are
// matched. The main window sets it before the frame list starts loading.
void SetCurrentLanguageCode(const std::string& code);
std::string GetCurrentLanguageCode();

class CPhotoFrame {
public:
    enum State { kNew = 0, kNone = 1, kListed = 2, kLoaded = 3, kFailed = 4 };
    enum Type {
        kOpaque = 0,
        kTransparent = 1,
        kOpaqueResize = 2,
        kTransparentResize = 3,
        kOpaqueTile = 4,
        kTransparentTile = 5,
    };
    // The border pieces, in the order of their keys.
    enum Piece { kUpLeft = 0, kUpMid, kUpRight, kCtLeft, kCtRight, kBtLeft, kBtMid, kBtRight, kPieceCount };

    CPhotoFrame() = default;
    virtual ~CPhotoFrame() = default;
    CPhotoFrame(const CPhotoFrame&) = delete;
    CPhotoFrame& operator=(const CPhotoFrame&) = delete;

    // The no-frame entry: title from the message pool's "frame.none" (its built-in text stored
    // first when the pool lacks it), state 1, type 0, every size 0.
    void SetNone();
    // The same with a title resolved beforehand (the loading thread never reads the pool).
    void SetNoneWithTitle(const std::string& title);
    bool SetListed(const std::string& name, const BitmapEx& thumbnail);

    // Reads the definition and its images from the frame folder: the ".lmi" form when the name
    // has that extension, else the older form. False (state 4, a trace log line) on failure.
    bool LoadDefinition(const std::string& name);
    // Reads the definition without images; the frame image's name, or empty when reading failed.
    std::string ReadImageName(const std::string& name);
    // A listed frame reads its images; false in every other state.
    bool EnsureLoaded();
    // A loaded frame drops its images and is listed again; whether it is listed now.
    bool Unload();

    // Geometry at a scale in per cent (the scale rule of GetScale). With outerSize, width and
    // height are the outer size of photo and frame; without, the photo's own size.
    int GetScale(int width, int height, bool outerSize, int percent) const;
    int GetScaleForWidth(int width, bool outerSize, int percent) const {
        return GetScale(width, -1, outerSize, percent);
    }
    int GetScaleForHeight(int height, bool outerSize, int percent) const {
        return GetScale(-1, height, outerSize, percent);
    }
    Gdiplus::Size GetOuterSize(int width, int height, bool outerSize, int percent) const;
    RECT GetPhotoRect(int width, int height, bool outerSize, int percent) const;
    RECT GetBlankRect(int width, int height, bool outerSize, int percent) const;
    Gdiplus::Point GetBlankOffset(int width, int height, bool outerSize, int percent) const;
    Gdiplus::Point GetMarginSums(int scale) const;

    // Draws the photo (and the overlay over it, when given) and the frame at (x, y).
    void Draw(int width, int height, bool outerSize, Gdiplus::Graphics* graphics, int x, int y, BitmapEx* photo,
              int percent, BitmapEx* overlay);
    // Draws the frame alone at the scale s.
    void DrawPieces(int width, int height, bool outerSize, Gdiplus::Graphics* graphics, int x, int y, int s);
    // The list thumbnail: the frame drawn around the sample photo, fitted into the box over white.
    void RenderThumbnail(int thumbWidth, int thumbHeight, BitmapEx* samplePhoto);

    // The photo size that makes the framed photo (or the photo alone) the target outer width or
    // height.
    Gdiplus::Size FitPhotoToOuterWidth(int photoWidth, int photoHeight, int targetWidth, bool withFrame,
                                       int percent) const;
    Gdiplus::Size FitPhotoToOuterHeight(int photoWidth, int photoHeight, int targetHeight, bool withFrame,
                                        int percent) const;

    // Fields, read-only outside.
    int GetState() const { return m_state; }
    bool IsOldFormat() const { return m_isOldFormat; }
    std::string GetIniName() const { return m_name; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetVersion() const { return m_version; }
    const std::string& GetFrameFile() const { return m_frameFile; }
    int GetFrameType() const { return m_frameType; }
    int GetEdgeMode() const { return m_edgeMode; }
    const std::array<int, 4>& GetCornerSizes() const { return m_cornerSizes; }
    const std::array<int, 4>& GetBlank() const { return m_blank; }
    bool GetRotate() const { return m_rotate; }
    bool GetRotateCounterClockwise() const { return m_rotateCounterClockwise; }
    Gdiplus::Size GetPieceSize(int piece) const { return m_pieceSizes[piece]; }
    BitmapEx& GetPiece(int piece) { return m_pieces[piece]; }
    Gdiplus::Point GetPicDrawPoint() const { return m_picDrawPoint; }
    Gdiplus::Point GetExtraSpace() const { return m_extraSpace; }
    BitmapEx& GetThumbnail() { return m_thumbnail; }
    const BitmapEx& GetThumbnail() const { return m_thumbnail; }
    BitmapEx& GetFrameImage() { return m_frameImage; }
    bool HasType() const { return m_hasType; }
    bool HasCorner() const { return m_hasCorner; }
    bool HasBlank() const { return m_hasBlank; }
    bool HasBorder() const { return m_hasBorder; }

private:
    bool ReadDefinition(const std::string& name, bool withImages);
    bool ReadLmi(const std::string& path, bool withImages);
    bool ReadOlder(const std::string& path, bool withImages);
    bool ReadNumbers(const std::string& path, const std::string& key, const std::string& value, size_t count,
                     bool exact, std::vector<int>& numbers);
    bool ReadPieceSize(const std::string& path, const std::string& key, const std::string& value, int piece);
    bool CheckRequired(const std::string& path, bool hasVersion, bool hasTitle, bool hasFile, const char* fileKey);
    bool LoadImages(const std::string& path);
    bool Fail(const std::string& path, const std::string& text);
    bool FailValue(const std::string& path, const std::string& key, const std::string& value);
    void CutPieces();
    void PhotoDraw(int width, int height, bool outerSize, Gdiplus::Graphics* graphics, int x, int y, BitmapEx* photo,
                   BitmapEx* overlay, const RECT& window);
    void DrawEdge(Gdiplus::Graphics* graphics, int piece, int x, int y, int width, int height, int s);
    Gdiplus::Size FitPhoto(int along, int across, int target, bool withFrame, int percent, bool byWidth) const;

    int m_state = kNew;
    bool m_isOldFormat = false;
    std::string m_name;
    BitmapEx m_frameImage;
    BitmapEx m_rotatedImage;
    BitmapEx m_thumbnail;
    std::array<BitmapEx, kPieceCount> m_pieces;
    std::string m_version;
    std::string m_title;
    std::string m_frameFile;
    int m_frameType = 0;
    int m_edgeMode = 0;
    std::array<int, 4> m_cornerSizes{};
    std::array<int, 4> m_blank{};
    bool m_rotate = false;
    bool m_rotateCounterClockwise = false;
    std::array<Gdiplus::Size, kPieceCount> m_pieceSizes{};
    Gdiplus::Point m_picDrawPoint{};
    Gdiplus::Point m_extraSpace{};
    bool m_hasType = false;
    bool m_hasCorner = false;
    bool m_hasBlank = false;
    bool m_hasBorder = false;
};

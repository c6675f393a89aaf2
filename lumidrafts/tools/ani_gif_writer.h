// The animated GIF model the frame strip and the tab share: the canvas settings, one frame with
// its drawing onto the canvas, the transition effects, and the writer that renders every output
// image, puts them on one common palette and encodes them as one looping GIF.
#pragma once

#include "lumidrafts/imagelib/dib_image.h"
#include "lumidrafts/platform/dc.h"

#include <functional>
#include <string>
#include <vector>

// Transition effects from a frame into the next one.
enum AniGifEffect : int {
    kAniGifEffectNone = 0,
    kAniGifEffectUp = 1,
    kAniGifEffectDown = 2,
    kAniGifEffectLeft = 3,
    kAniGifEffectRight = 4,
    kAniGifEffectBgColor = 5,
    kAniGifEffectBlack = 6,
    kAniGifEffectWhite = 7,
    kAniGifEffectCount = 8,
};

// The language key naming an effect in menus; the "none" key for values outside 0-7.
const char* AniGifEffectKey(int effect);

// The canvas settings of one strip; setters of the kept values write "ani.*" of COptions at once.
struct AniGifSettings {
    enum CanvasType : int { kFirst = 0, kBiggest = 1, kSmallest = 2, kUser = 3 };
    enum StretchType : int { kStretch = 0, kPaperFull = 1, kImageFull = 2, kImageFullNoEnlarge = 3 };

    // Reads the settings object.
    AniGifSettings();

    int canvasType = kFirst;
    int width = 128;  // before the ratio
    int height = 96;
    int userWidth = 128;
    int userHeight = 96;
    int ratio = 100;  // percent; not kept
    int delay = 50;   // 1/100 s
    int stretchType = kImageFull;
    int alignType = 4;  // 3 x 3 grid, row by row
    bool fillBackground = true;
    COLORREF bgColor = RGB(255, 255, 255);
    CDibImage timeIcon;  // the clock beside each frame's time in the strip

    void SetCanvasType(int type);
    void SetCanvasSize(int w, int h);  // the computed size; not kept
    void SetUserSize(int w, int h);
    void SetRatio(int percent);
    void SetDelay(int value);
    void SetStretchType(int type);
    void SetAlignType(int type);
    void SetBgColor(COLORREF colour);

    // The effective canvas size: the user size as it is, else the size times the ratio, at least 1.
    int GetWidth() const;
    int GetHeight() const;
};

// How one frame is drawn; Clear sets every field to 0 or false.
struct AniGifDrawOptions {
    bool noBackground = false;
    int offsetX = 0;  // percent of the canvas width
    int offsetY = 0;  // percent of the canvas height
    int fadeWhite = 0;
    int fadeBlack = 0;
    int fadeBgColor = 0;
    bool selected = false;
    int borderWidth = 0;
    bool patternBackground = false;
    bool useCache = false;
    bool forceInside = false;

    void Clear() { *this = AniGifDrawOptions(); }
};

// One photo of the animation.
class AniGifFrame {
public:
    // Longest side a photo keeps when taken without Shift or Ctrl held.
    static constexpr int kMaxSide = 800;

    explicit AniGifFrame(AniGifSettings* settings) : settings(settings) {}

    AniGifSettings* settings = nullptr;  // not owned
    std::string path;                    // empty for a clipboard image
    CDibImage image;
    int delay = 0;
    int effect = kAniGifEffectNone;
    CDibImage cache;  // the image at the size it was last drawn from the cache
    int cacheWidth = 0;
    int cacheHeight = 0;

    // Takes the image over (the source is left empty); false when it is invalid or has a zero side.
    // Photos with a side above kMaxSide are reduced unless Shift or Ctrl is held.
    bool SetImage(CDibImage& picture, const std::string& fromPath);
    bool SetImage(CDibImage& picture, const std::string& fromPath, bool keepFullSize);
    // Draws into (x, y, w, h); the canvas rectangle inside it, empty when nothing was drawn.
    RECT Draw(CDC& dc, int x, int y, int w, int h, const AniGifDrawOptions& options);
    // The image on the clipboard as CF_DIB.
    bool CopyToClipboard() const;
    // Quarter turns; each discards the cache.
    bool RotateRight();
    bool RotateLeft();

private:
    bool m_cacheStale = true;
};

// Fills the rectangle with the colour at an opacity of 0-255, inside the DC's clip.
void AniGifFillAlpha(CDC& dc, const RECT& rect, COLORREF colour, int opacity);
// Fills the rectangle with background pattern |index| mod the pattern count.
void AniGifFillPattern(CDC& dc, const RECT& rect, int pattern);

// One output image: frame and transition step (0 the frame itself, 10-90 the way into the next).
struct AniGifOutputStep {
    int frame = 0;
    int step = 0;
};

// Per frame in order: step 0, and with an effect the steps 10, 20, ..., 90.
std::vector<AniGifOutputStep> PlanAniGifOutput(const std::vector<int>& effects);

// What the writer reports to and asks of its progress window.
class CAniGifBuildProgress {
public:
    // Runs pending messages; true once the user cancelled.
    virtual bool IsCancelled() = 0;
    virtual void Advance() = 0;
    // The passes are done and the file is written now.
    virtual void Saving() = 0;

protected:
    ~CAniGifBuildProgress() = default;
};

// Renders output image (frame, step) into image; false when it could not.
using AniGifRenderer = std::function<bool(int frame, int step, CDibImage& image)>;

// Disposal method written in every graphic control extension.
constexpr int kAniGifDisposal = 5;

// Renders every planned image, builds one 256-colour palette over all of them, maps each onto it
// and writes the GIF (loop 0, comment "Lumidrafts"). The file is written beside path and takes
// its place only when complete: a cancel, a failed render or a failed write leaves an existing
// file untouched and no new one. The reason of a failure goes to error when given.
bool WriteAnimatedGif(const std::string& path, const std::vector<AniGifOutputStep>& plan, const AniGifRenderer& render,
                      CAniGifBuildProgress* progress, std::string* error = nullptr);

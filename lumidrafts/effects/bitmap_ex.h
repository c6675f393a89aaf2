// BitmapEx: the photo editor's image object (one owned imaging-layer bitmap, an optional effect
// area and progress listener), DrawOptions and the cached-drawing companion CachedBitmapEx.
#pragma once

#include "lumidrafts/effects/progress_listener.h"
#include "lumidrafts/platform/gdi.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/win_types.h"

#include <cstdint>
#include <string>

class BitmapEx;
class CAbstractImageFilter;
class CWnd;
class PropertyItemList;
struct WindowPanesParams;

// How a picture is drawn: translucent, gamma-corrected, grey, inverted or mirrored; a null
// pointer means none of these.
struct DrawOptions {
    int32_t alpha = 255;
    float gamma = 1.0f;
    bool grayscale = false;
    bool negative = false;
    bool mirror = false;  // honoured by DrawAt only
};

// An enhanced-metafile handle; this platform has no enhanced metafiles, so none is ever valid.
struct EnhMetaFile;
typedef EnhMetaFile* HENHMETAFILE;

// The argument of BitmapEx::Resize. With a destination the image stays and the result goes
// there; without one the image itself is replaced. Quality 6 selects area averaging.
struct ResizeRequest {
    int width = 0;
    int height = 0;
    BitmapEx* destination = nullptr;
    int quality = 2;
    bool stepwise = false;
};

// How many halvings a resize draws through before the target size: with stepwise and a target
// smaller in both directions, the largest e of 2 and 1 for which target x 2^e stays below the
// source in both directions, else 0.
int ResizeStepExponent(int sourceWidth, int sourceHeight, int width, int height, bool stepwise);

// The reflection below a photo: its height and fade as fractions of the photo's height, the turn
// about the vertical axis (-1..1) and the colour the reflection fades into.
struct ReflectionParams {
    float heightFraction = 0.3f;
    float fadeFraction = 0.5f;
    float turnAmount = 0;
    Gdiplus::ARGB colour = 0xFFFFFFFF;
};

// Sets smoothing and interpolation by a quality code 0..6; other codes leave both alone.
void SetGraphicsQuality(int quality, Gdiplus::Graphics* graphics);
// The image attributes the draw options ask for (nothing when options is null). The colour
// matrices of alpha, grey and negative are composed, so that every flag set takes effect.
void ApplyDrawOptions(Gdiplus::ImageAttributes& attributes, const DrawOptions* options);
// The imaging layer's gamma value for a draw options gamma (1 means none).
float DrawOptionsGammaValue(float gamma);

// Number of row slices the row-parallel frame uses for an image of that height: the
// processor count, at most 16, at most one per 200 rows, at least 1.
int RowSliceCount(int height, int processors);

class BitmapEx {
public:
    BitmapEx() = default;
    BitmapEx(int width, int height);
    BitmapEx(const BitmapEx& other);
    BitmapEx& operator=(const BitmapEx& other);
    virtual ~BitmapEx();

    void Clear();
    BitmapEx& TakeFrom(BitmapEx& source);
    bool Create(int width, int height, Gdiplus::PixelFormat format = Gdiplus::PixelFormat32bppARGB);

    bool IsValid() const;
    int GetWidth() const;
    int GetHeight() const;
    Gdiplus::Size GetSize() const { return Gdiplus::Size(GetWidth(), GetHeight()); }
    bool IsPortrait() const { return GetHeight() >= GetWidth(); }
    bool IsSquare() const { return GetHeight() == GetWidth(); }
    // With create, an empty image first gets a placeholder without pixels, so that the result
    // is never null; IsValid stays false.
    Gdiplus::Bitmap* GetGdiplusBitmap(bool create = false);
    const Gdiplus::Bitmap* GetGdiplusBitmap() const { return m_bitmap; }
    // A new GDI bitmap of the image over opaque white; null when invalid.
    HBITMAP CreateHBITMAP() const;
    Gdiplus::Rect GetBounds() const;

    void SetArea(const RECT& r);
    void ClearArea() { m_areaSet = false; }
    bool IsAreaSet() const { return m_areaSet; }
    const RECT& GetAreaRect() const { return m_area; }
    Gdiplus::Rect GetArea() const;
    Gdiplus::Rect GetOpaqueBounds();

    void SetProgressListener(ProgressListener* listener) { m_progressListener = listener; }
    ProgressListener* GetProgressListener() const { return m_progressListener; }

    uint32_t GetPixelRgb(int x, int y) const;
    uint32_t GetPixelArgb(int x, int y) const;

    int DrawRounded(Gdiplus::Graphics* graphics, int x, int y, int radiusX, int radiusY);
    bool Save(const std::string& path, bool backup, int jpegQuality, PropertyItemList* items);

    // Geometry: turns and flips in place; the effect area is switched off.
    bool RotateLeft();
    bool RotateRight();
    bool Rotate180();
    bool Mirror();
    bool Flip();
    bool RotateByAngle(float angle, int interpolation, int overflow, const RGBQUAD* fillColor, bool optimizeRightAngles,
                       bool keepSize);

    // Tone tables over the whole image on parallel row slices; processors 0 asks the machine.
    bool ApplyChannelTables(const uint8_t* red, const uint8_t* green, const uint8_t* blue, int processors = 0);
    bool ApplyTable(const uint8_t* table, int processors = 0) {
        return ApplyChannelTables(table, table, table, processors);
    }

    // Neighbourhood filters over the whole image, reading an unchanged copy (neighbourhood.cpp).
    // A window of size n covers offsets -n/2 .. n - n/2 - 1; colours are filtered, alpha stays.
    bool Dilate(int size);
    bool Erode(int size);
    bool FindEdges(int size);
    bool SobelEdges();
    // kernel[(dx + size/2) * size + (dy + size/2)]; edge pixels repeat; a divisor of 0 divides by 1.
    bool Convolve(const int32_t* kernel, int size, int divisor, int offset);
    bool Blur3x3();
    bool Gaussian3x3();
    bool Gaussian5x5();
    bool SharpenKernel();
    bool SoftenKernel();

    // Blurs, sharpening and painterly smoothing (blurs.cpp). Motion blur and oil painting work on
    // the effect area, the others on the whole image. processors 0 asks the machine.
    bool MotionBlur(int length, bool reverse);
    bool ZoomBlur(int samples);
    bool RadialBlur(int angle);
    bool GaussianBlur(float radius, bool integerKernel, int processors = 0);
    bool Sharpen(float radius, float amount, float unused = 0, int processors = 0);
    bool Blur(int level);
    bool SmartBlur(float radius, int threshold, int processors = 0);
    // Runs the filter from the image into a new bitmap of the same size, which replaces the old
    // one when the filter succeeds.
    bool ApplyFilterToCopy(CAbstractImageFilter& filter);
    bool Median(int size);
    bool OilPainting(int size);
    bool WaterPainting(int level);

    // Colour matrices, HSL tables and per-pixel colour adjustments (colour_matrix.cpp).
    bool ApplyColorMatrix(const Gdiplus::ColorMatrix* matrix);
    bool Negative();
    bool GrayScale();
    bool ApplyHslTables(const uint8_t* hue, const uint8_t* saturation, const uint8_t* lightness, int processors = 0);
    bool Colorize(int hue, int saturation, float amount, bool keepSaturation);
    bool GraduatedTint(int unused, float position, float feather, float shade, int flag);
    bool StretchLuminance(float clip);
    bool StretchChannels(float clip);
    float AverageLuminance();
    bool WhiteBalanceFromColour(const Gdiplus::ARGB* colour);

    // Tone and colour adjustments (adjustments.cpp).
    bool BrightnessContrast(int brightness, int contrast);
    bool AdjustSaturation(int brightness, int contrast);
    bool BlackAndWhite();
    bool Gamma(float gamma);
    bool Exposure(float exposure);
    bool Levels(Gdiplus::ARGB inputBlack, Gdiplus::ARGB inputWhite, Gdiplus::ARGB outputBlack,
                Gdiplus::ARGB outputWhite, float gammaRed, float gammaGreen, float gammaBlue);
    bool Sepia();
    bool AdjustRgb(int red, int green, int blue);
    bool AdjustHsl(int hue, int saturationBrightness, int lightnessBrightness, int saturationContrast,
                   int lightnessContrast);
    bool ColorTemperature(int kelvin);
    bool AutoLevel(float clip);
    bool AutoContrast(float clip);
    bool TiltShift(int level, Gdiplus::ARGB colour);
    bool ColorEnhance();

    // Tone curves, ACV curve data, presets and film looks (tone_curve.cpp).
    bool ApplyCurveString(const std::string& text, double strength);
    bool ApplyCurveStrings(const std::string& master, const std::string& red, const std::string& green,
                           const std::string& blue, double strength);
    bool ApplyAcv(const void* data, size_t size, double strength);
    bool ApplyCurvePreset(int preset, int strengthIndex);
    bool ApplyCurvePresetByName(const std::string& name, int strengthIndex);
    bool ApplyFilmLook(int strengthIndex, int filmId);
    bool GrayScaleWithDefaultCurve();

    // Creation and loading: the old bitmap goes and the effect area is switched off.
    bool LoadFile(const std::string& path, PropertyItemList* items = nullptr, bool detach = true);
    // The file as the source of a thumbnail fitted into the box (LoadImageFileForBox): possibly
    // decoded smaller than the picture, never below twice the box; fullWidth and fullHeight
    // receive the whole upright picture's size.
    bool LoadFileForThumbnail(const std::string& path, int boxWidth, int boxHeight, int& fullWidth, int& fullHeight);
    bool LoadFromMemory(const void* data, size_t size);
    bool LoadResource(const std::string& name, const std::string& type, void* module = nullptr);
    bool LoadBitmapResource(uint16_t id);
    bool CreateFromHBITMAP(HBITMAP bitmap, HPALETTE palette);
    bool FromHBITMAP(HBITMAP bitmap, HPALETTE palette) { return CreateFromHBITMAP(bitmap, palette); }
    bool CreateArgb(int width, int height);
    bool Attach(Gdiplus::Bitmap* bitmap);
    void Swap(BitmapEx& other);
    bool EnsureArgb32();

    // Drawing.
    bool DrawStretched(Gdiplus::Graphics* graphics, float x, float y, float width, float height,
                       const DrawOptions* options = nullptr);
    bool DrawStretchedRect(Gdiplus::Graphics* graphics, const Gdiplus::Rect& rect,
                           const DrawOptions* options = nullptr);
    void DrawAt(Gdiplus::Graphics* graphics, float x, float y, float width = -1, float height = -1,
                const DrawOptions* options = nullptr);
    void FillRectWithTexture(Gdiplus::Graphics* graphics, const RECT* rect, float scale, bool align,
                             Gdiplus::WrapMode wrapMode);
    bool FillColor(Gdiplus::ARGB color);

    // Device bitmaps, clipboard and wallpaper.
    HBITMAP CreateDdb(CWnd* window) const;
    bool CopyToClipboard(CWnd* window) const;
    bool SetAsWallpaper(int style, bool fitToScreen);

    // Masked compositing (blend_modes.cpp). Transitions: 0 left/right, 1 top/bottom, 2 circle,
    // 6 vertical band, 7 horizontal band; the other image is taken outside, this one kept inside.
    bool BlendWithMask(BitmapEx& other, int type, float centreX, float centreY, float size, float feather);
    bool ShiftChannels(int greenDx, int greenDy, int blueDx, int blueDy);
    // Brush stamps of one stroke: source is the picture as the stroke began; coverage (one byte
    // per pixel of this image) keeps the strongest coverage already applied.
    bool StampImageMasked(BitmapEx& source, int sourceX, int sourceY, int maskWidth, int maskHeight, int destX,
                          int destY, int maskWidth2, int maskHeight2, uint8_t* coverage, const uint8_t* mask,
                          int opacity);
    bool StampColourMasked(BitmapEx& source, int x, int y, int maskWidth, int maskHeight, uint8_t* coverage,
                           const uint8_t* mask, Gdiplus::ARGB colour, int opacity);

    // One dab of an effect stroke (effect_stroke.cpp): kinds 1 grayscale, 2 sepia, 3 lighten,
    // 4 contrast, 5 burn, 6 dodge, 7 darken, 8 negative, 9 mosaic, 10 jitter, 11 crystallize,
    // 12-14 blur, 15-16 smart blur, computed from source (the picture as the stroke began, this
    // image's size) and blended in by the mask under the coverage rule of the stamps. True when
    // a pixel now differs from the source.
    bool PaintEffectStroke(int kind, BitmapEx& source, int x, int y, int maskWidth, int maskHeight, uint8_t* coverage,
                           const uint8_t* mask, int opacity, int brushSize);

    // Panes separated by bars with rounded corners (window_panes.cpp).
    bool WindowPanes(const WindowPanesParams& params);

    // Crop, resample and canvas geometry (crop_canvas.cpp). A null destination replaces this
    // image's bitmap; a given one receives the result and this image stays. Results are 32-bit
    // ARGB and every replaced bitmap switches the receiver's effect area off.
    bool Crop(const RECT* rect, BitmapEx* destination = nullptr);
    bool CopyRectTo(const Gdiplus::Rect& rect, BitmapEx* destination);
    bool CropAndScale(const RECT* rect, int width, int height, BitmapEx* destination, int quality);
    // Shape 1 paints the area outside the inscribed ellipse with the colour.
    bool CropEllipse(const RECT* rect, int shape, Gdiplus::ARGB colour, BitmapEx* destination = nullptr);
    // Area averaging in fixed point (1/10000 pixel), all four channels.
    bool ResampleArea(int width, int height, BitmapEx* destination = nullptr);
    // Turns by -15..15 degrees about the centre, zoomed so that no empty corner shows.
    bool RotatePrecise(float angle, int quality);
    // Corners top-left, top-right, bottom-right, bottom-left.
    bool WarpToCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3,
                       Gdiplus::ARGB background);
    bool DrawOutline(int penWidth, int inset, int radiusX, int radiusY, Gdiplus::ARGB colour, const float* dashes,
                     int dashCount);
    bool RoundCorners(int radiusX, int radiusY, Gdiplus::ARGB colour);
    // margins: left, top, right and bottom widths.
    bool AddMarginAndBorder(const RECT& margins, int radius, Gdiplus::ARGB marginColour, int borderWidth,
                            Gdiplus::ARGB borderColour);
    bool FitIntoCanvas(int width, int height, Gdiplus::ARGB colour);

    // Resampling, filled images and clipboard paste (resize_paste.cpp). A failed draw or fill
    // reports false and leaves the receiver as it was.
    bool Resize(ResizeRequest request);
    // Shrinks to fit maxWidth x maxHeight keeping the aspect; never enlarges.
    bool ResizeToFit(int maxWidth, int maxHeight, BitmapEx* destination = nullptr);
    // A thumbnail fitted into the box keeping the proportions, only ever shrinking, each side 1
    // to the box, resampled at high quality; into the target, or in place without one. False for
    // an empty image or a box below 1.
    bool MakeThumbnail(int boxWidth, int boxHeight, BitmapEx* target = nullptr);
    bool CreateAndFill(int width, int height, Gdiplus::ARGB colour);
    bool CreateFilled(int width, int height, Gdiplus::ARGB colour) { return CreateAndFill(width, height, colour); }
    // A bitmap on the clipboard becomes the image; an owner of null stands for the desktop.
    bool PasteFromClipboard(CWnd* owner = nullptr);
    // Always false here: there are no enhanced metafiles to play.
    bool FromEnhMetaFile(HENHMETAFILE metafile);

    // Blend-based effects (blend_effects.cpp); modes are the numbered BlendMode values and a
    // strength of 100 or more takes the whole blend.
    // The other image tiled over this one.
    bool BlendImage(BitmapEx& other, int mode, int strength);
    // The other image placed with its top-left corner at (x, y), clipped; true when it misses.
    bool BlendImageAt(BitmapEx& other, int mode, int strength, int x, int y);
    // Gray: a grey copy blended on; otherwise each channel blended with itself.
    bool BlendSelf(int mode, int strength, bool gray);
    bool BlendModesChain(int count, const int* modes, const int* strengths);
    bool SoftGlow(int mode, int strength, float radius, int contrast);
    bool Cartoon(float radius, int edgeSize, int levelOffset);
    // Backlight correction: an inverted grey, small and blurred copy overlaid; -1 means 50 and
    // strengths above 100 overlay more than once. With upperHalf only the dark parts brighten.
    bool ContrastMask(int strength, bool upperHalf);
    // Levels 0..2 (-1 means 1): each channel pushed away from a small blurred copy.
    bool LocalContrastEnhancement(int level);
    // A light colour of the hue screened on; amount 0..100.
    bool FadeStyle(uint8_t hue, int amount);
    // Sharpened at half size and grey; with colour darkened onto the photo.
    bool Engraving(bool colour);
    // Jitter, emboss and edges in place; with colour the original is darkened in again.
    bool Pencil(bool colour, int jitterRadius, int embossDepth, int edgeSize);

    // Texture effects (textures.cpp). The random ones repeat for the same image and arguments.
    // Jitter works on the effect area, the others on the whole image.
    bool Jitter(int radius);
    bool AddNoise(int amount);
    bool Impressionist(int diameter);
    bool RandomStrokes(int maxLength, int lineCount, int stepX, int stepY);
    bool PenStrokes(int maxLength, int stepX, int stepY);
    // A cell size of -1 picks one from the image size.
    bool Crystallize(int cellSize);
    bool Cellophane(int amount);
    bool Emboss(int depth);
    bool Newsprint(int dotSize, int sampling);

    // Geometric distortions (distortions.cpp); the sampling ones read an unchanged copy and keep
    // the destination's alpha where they mix channels.
    bool Wave(int amplitude, int wavelength);
    // Types 0 fisheye, 1 inverse fisheye, 2 swirl, 3 polar; radius 0 is half the diagonal.
    bool RadialDistort(int type, int radius, float strength);
    bool Illusion(int divisions);
    bool GlassTile(bool horizontal, int size);
    bool GlassTileOffset(int tileWidth, int tileHeight);
    // Amounts -1..1, 1 a quarter turn; the uncovered area gets the background.
    bool TurnAboutVerticalAxis(float amount, Gdiplus::ARGB background);
    bool TurnAboutHorizontalAxis(float amount, Gdiplus::ARGB background);
    // Axis 0 vertical, 1 horizontal.
    bool PerspectiveTurn(int axis, float amount, Gdiplus::ARGB background);
    bool Reflection(const ReflectionParams& params);
    // Sides 0 left, 1 top, 2 right, 3 bottom: the colour at that edge turning into the photo over
    // the fraction of the size, with an optional margin of the colour on that side.
    bool FadeEdge(int side, Gdiplus::ARGB colour, float fraction, int margin);
    // The photo as the front of a box; depth levels 0, 1, 2 make it shallower.
    bool MakeBox(bool leftSide, int depthLevel);

    // Retouch tools inside the effect area (retouch.cpp); alpha never changes.
    bool RemoveRedEye(int tolerance);
    // Dark spots take the skin colour around them; without hard, feathered toward the edge.
    bool RemoveMole(bool hard);
    // Blocks of the effect area (the whole image when it is empty) become their mean colour;
    // sizes not above 0 default to 20.
    bool Mosaic(int blockWidth, int blockHeight);

    // A star of rays painted around the centre (lens_flare.cpp); seed -1 draws a new star each
    // time, any other seed repeats it. The colour's alpha is the flare's opacity.
    bool LensFlare(int centreX, int centreY, int rayCount, int radius, int thickness, Gdiplus::ARGB colour,
                   bool negative, int seed, bool regular, bool equalLength);

private:
    void Install(Gdiplus::Bitmap* bitmap);
    bool RotateFlip(Gdiplus::RotateFlipType type);
    bool ReportsProgress(const Gdiplus::Rect& r) const {
        return m_progressListener && (long long)r.Width * r.Height > kProgressPixelThreshold;
    }

    Gdiplus::Bitmap* m_bitmap = nullptr;
    bool m_areaSet = false;
    RECT m_area{};
    ProgressListener* m_progressListener = nullptr;
};

// result[i] = outer[inner[i]]; result may be inner.
void ComposeTables(const uint8_t* inner, const uint8_t* outer, uint8_t* result);

// True while the clipboard offers a bitmap or an enhanced metafile.
bool IsClipboardImageAvailable();

void DrawBitmapExWithAlpha(Gdiplus::Graphics* graphics, const RECT& rect, BitmapEx* image, int opacity);
void DrawBitmapExSilhouette(Gdiplus::Graphics* graphics, const RECT& rect, BitmapEx* image, int opacity,
                            uint32_t colorref);

// A cached copy of an image made for one graphics surface, for fast repeated drawing.
class CachedBitmapEx {
public:
    CachedBitmapEx() = default;
    virtual ~CachedBitmapEx() { Clear(); }
    CachedBitmapEx(const CachedBitmapEx&) = delete;
    CachedBitmapEx& operator=(const CachedBitmapEx&) = delete;

    void Clear();
    bool Create(BitmapEx* image, Gdiplus::Graphics* graphics);
    void Draw(Gdiplus::Graphics* graphics, int x, int y);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool IsEmpty() const { return m_cached == nullptr; }

private:
    Gdiplus::CachedBitmap* m_cached = nullptr;
    int m_width = 0, m_height = 0;
};

// Basic value types, enumerations and identifiers of the photo editor's imaging layer.
#pragma once

#include <cstdint>
#include <cstring>

namespace Gdiplus {

using REAL = float;
using ARGB = uint32_t;
using PixelFormat = int32_t;
using PROPID = uint32_t;
using GraphicsState = uint32_t;
using GraphicsContainer = uint32_t;

// Ok is zero, so a Status used directly as a condition is true on failure; compare it with Ok
// instead.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
    // Comparing raw bytes works because the fields fill all 16 bytes (4 + 2 + 2 + 8) with no
    // padding. A field that brought padding in would make equal identifiers compare unequal at
    // random.
    friend bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
    friend bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
};
using CLSID = GUID;

// ---- geometry ---------------------------------------------------------------------------------

struct SizeF {
    REAL Width = 0, Height = 0;
    SizeF() = default;
    SizeF(REAL w, REAL h) : Width(w), Height(h) {}
    // Both sides must be zero: a size of 0 by 5 is not Empty, while a rectangle of that size has
    // IsEmptyArea true.
    bool Empty() const { return Width == 0 && Height == 0; }
};

struct Size {
    int32_t Width = 0, Height = 0;
    Size() = default;
    Size(int32_t w, int32_t h) : Width(w), Height(h) {}
    bool Empty() const { return Width == 0 && Height == 0; }
};

struct PointF {
    REAL X = 0, Y = 0;
    PointF() = default;
    PointF(REAL x, REAL y) : X(x), Y(y) {}
    PointF operator+(const PointF& o) const { return {X + o.X, Y + o.Y}; }
    PointF operator-(const PointF& o) const { return {X - o.X, Y - o.Y}; }
    // Exact comparison with no tolerance, so coordinates that went through different float
    // arithmetic may differ here although they print alike.
    bool Equals(const PointF& o) const { return X == o.X && Y == o.Y; }
};

struct Point {
    int32_t X = 0, Y = 0;
    Point() = default;
    Point(int32_t x, int32_t y) : X(x), Y(y) {}
    Point operator+(const Point& o) const { return {X + o.X, Y + o.Y}; }
    Point operator-(const Point& o) const { return {X - o.X, Y - o.Y}; }
    bool Equals(const Point& o) const { return X == o.X && Y == o.Y; }
};

// A rectangle kept as origin and size; right and bottom are computed on each call, so changing X
// or Y moves the whole rectangle and keeps its size.
struct RectF {
    REAL X = 0, Y = 0, Width = 0, Height = 0;
    RectF() = default;
    RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
    RectF(const PointF& p, const SizeF& s) : X(p.X), Y(p.Y), Width(s.Width), Height(s.Height) {}
    // Allocates with new; the caller owns the copy and must delete it.
    RectF* Clone() const { return new RectF(*this); }
    REAL GetLeft() const { return X; }
    REAL GetTop() const { return Y; }
    REAL GetRight() const { return X + Width; }
    REAL GetBottom() const { return Y + Height; }
    void GetLocation(PointF* p) const { *p = {X, Y}; }
    void GetSize(SizeF* s) const { *s = {Width, Height}; }
    void GetBounds(RectF* r) const { *r = *this; }
    // One side of zero or less is enough, so rectangles turned inside out by a negative size count
    // as empty too.
    bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    bool Equals(const RectF& r) const { return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height; }
    // The left and top edges belong to the rectangle, the right and bottom ones do not: with X = 0
    // and Width = 10, x = 0 is inside and x = 10 is not. Rectangles laid side by side therefore
    // never both claim a point.
    bool Contains(REAL x, REAL y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    bool Contains(const PointF& p) const { return Contains(p.X, p.Y); }
    // The far edges may coincide here, so a rectangle contains itself even though the point test
    // refuses its bottom right corner.
    bool Contains(const RectF& r) const {
        return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
    }
    // Grows by dx on the left and on the right, which keeps the centre: X = 10, Width = 20 and dx
    // = 5 give X = 5, Width = 30. Negative amounts shrink, and nothing stops the size from going
    // below zero.
    void Inflate(REAL dx, REAL dy) {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }
    void Inflate(const PointF& p) { Inflate(p.X, p.Y); }
    void Offset(REAL dx, REAL dy) {
        X += dx;
        Y += dy;
    }
    void Offset(const PointF& p) { Offset(p.X, p.Y); }
    // This object is both the output and the first operand, so the static overload has to read its
    // inputs before it writes c.
    bool Intersect(const RectF& r) { return Intersect(*this, *this, r); }
    // The comparisons are strict, so rectangles that only share an edge do not intersect: for 0 to
    // 10 beside 10 to 20, the test 10 > 10 fails.
    bool IntersectsWith(const RectF& r) const {
        return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft() &&
               GetBottom() > r.GetTop();
    }
    static bool Intersect(RectF& c, const RectF& a, const RectF& b);
    static bool Union(RectF& c, const RectF& a, const RectF& b);
};

// The integer counterpart of RectF with the same edge rules. Right and bottom are int32_t sums, so
// X + Width and Y + Height must fit in that type.
struct Rect {
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    Rect() = default;
    Rect(int32_t x, int32_t y, int32_t w, int32_t h) : X(x), Y(y), Width(w), Height(h) {}
    Rect(const Point& p, const Size& s) : X(p.X), Y(p.Y), Width(s.Width), Height(s.Height) {}
    Rect* Clone() const { return new Rect(*this); }
    int32_t GetLeft() const { return X; }
    int32_t GetTop() const { return Y; }
    int32_t GetRight() const { return X + Width; }
    int32_t GetBottom() const { return Y + Height; }
    void GetLocation(Point* p) const { *p = {X, Y}; }
    void GetSize(Size* s) const { *s = {Width, Height}; }
    void GetBounds(Rect* r) const { *r = *this; }
    bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    bool Equals(const Rect& r) const { return X == r.X && Y == r.Y && Width == r.Width && Height == r.Height; }
    // Counted in whole pixels, X = 2 and Width = 3 cover columns 2, 3 and 4; GetRight() is 5, the
    // first column outside.
    bool Contains(int32_t x, int32_t y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    bool Contains(const Point& p) const { return Contains(p.X, p.Y); }
    bool Contains(const Rect& r) const {
        return X <= r.X && r.GetRight() <= GetRight() && Y <= r.Y && r.GetBottom() <= GetBottom();
    }
    // The size changes by twice the amount because both opposite edges move; dx = -2 takes a Width
    // of 10 to 6.
    void Inflate(int32_t dx, int32_t dy) {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }
    void Inflate(const Point& p) { Inflate(p.X, p.Y); }
    void Offset(int32_t dx, int32_t dy) {
        X += dx;
        Y += dy;
    }
    void Offset(const Point& p) { Offset(p.X, p.Y); }
    bool Intersect(const Rect& r) { return Intersect(*this, *this, r); }
    bool IntersectsWith(const Rect& r) const {
        return GetLeft() < r.GetRight() && GetTop() < r.GetBottom() && GetRight() > r.GetLeft() &&
               GetBottom() > r.GetTop();
    }
    static bool Intersect(Rect& c, const Rect& a, const Rect& b);
    static bool Union(Rect& c, const Rect& a, const Rect& b);
};

// ---- colour -----------------------------------------------------------------------------------

class Color {
public:
    // The values are 0xAARRGGBB. Green is the half-bright 0x80 and Lime the full 0xFF. Transparent
    // is white with alpha 0, so its colour bytes are not zero.
    enum : ARGB {
        Black = 0xFF000000,
        White = 0xFFFFFFFF,
        Red = 0xFFFF0000,
        Green = 0xFF008000,
        Lime = 0xFF00FF00,
        Blue = 0xFF0000FF,
        Yellow = 0xFFFFFF00,
        Gray = 0xFF808080,
        Transparent = 0x00FFFFFF,
    };
    // Bit positions of the components inside an ARGB value; the getters and MakeARGB both rely on
    // them, so packing and unpacking stay in step.
    enum { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };

    // The default is opaque black, not a transparent zero.
    Color() : Argb(Black) {}
    // Not explicit, so a plain ARGB value or one of the constants above converts to a Color by
    // itself. Alpha is taken as given: 0x00FF0000 is a fully transparent red, not an opaque one.
    Color(ARGB argb) : Argb(argb) {}
    Color(uint8_t r, uint8_t g, uint8_t b) : Argb(MakeARGB(255, r, g, b)) {}
    Color(uint8_t a, uint8_t r, uint8_t g, uint8_t b) : Argb(MakeARGB(a, r, g, b)) {}

    // The cast keeps the low eight bits, so no mask is needed: for 0x80FF4020, GetR shifts to
    // 0x80FF and returns 0xFF.
    uint8_t GetA() const { return uint8_t(Argb >> AlphaShift); }
    uint8_t GetAlpha() const { return GetA(); }
    uint8_t GetR() const { return uint8_t(Argb >> RedShift); }
    uint8_t GetRed() const { return GetR(); }
    uint8_t GetG() const { return uint8_t(Argb >> GreenShift); }
    uint8_t GetGreen() const { return GetG(); }
    uint8_t GetB() const { return uint8_t(Argb >> BlueShift); }
    uint8_t GetBlue() const { return GetB(); }
    ARGB GetValue() const { return Argb; }
    void SetValue(ARGB argb) { Argb = argb; }
    // COLORREF layout: red in the low byte.
    void SetFromCOLORREF(uint32_t rgb) { Argb = MakeARGB(255, uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)); }
    // Alpha is dropped: 0x80112233 becomes 0x00332211, and reading that back with SetFromCOLORREF
    // gives the opaque 0xFF112233.
    uint32_t ToCOLORREF() const { return uint32_t(GetR()) | uint32_t(GetG()) << 8 | uint32_t(GetB()) << 16; }

    // Each byte is widened to unsigned 32 bits before the shift; a bare uint8_t would be promoted
    // to signed int, where 255 << 24 does not fit. For example (128, 16, 32, 48) packs to
    // 0x80102030.
    static ARGB MakeARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
        return ARGB(a) << AlphaShift | ARGB(r) << RedShift | ARGB(g) << GreenShift | ARGB(b);
    }

protected:
    ARGB Argb;
};

// ---- pixel formats ----------------------------------------------------------------------------

enum : PixelFormat {
    // A format value is built from fields: an index in the low byte, the bits per pixel in the
    // next byte and these flags from bit 16 up. PixelFormat32bppARGB is Canonical + Alpha + GDI
    // (0x260000), 0x20 for 32 bits, and index 0x0A.
    PixelFormatIndexed = 0x00010000,
    PixelFormatGDI = 0x00020000,
    PixelFormatAlpha = 0x00040000,
    PixelFormatPAlpha = 0x00080000,
    PixelFormatExtended = 0x00100000,
    PixelFormatCanonical = 0x00200000,
    // Undefined and DontCare share the value 0, so code that receives 0 cannot tell which of them
    // was meant.
    PixelFormatUndefined = 0,
    PixelFormatDontCare = 0,
    PixelFormat1bppIndexed = 0x00030101,
    PixelFormat4bppIndexed = 0x00030402,
    PixelFormat8bppIndexed = 0x00030803,
    PixelFormat16bppRGB555 = 0x00021005,
    PixelFormat16bppRGB565 = 0x00021006,
    PixelFormat16bppARGB1555 = 0x00061007,
    PixelFormat24bppRGB = 0x00021808,
    // Takes 32 bits per pixel but has no Alpha flag: the fourth byte is padding and must not be
    // read as opacity.
    PixelFormat32bppRGB = 0x00022009,
    PixelFormat32bppARGB = 0x0026200A,
    // Premultiplied: the colour bytes are already scaled by alpha. It carries both the Alpha and
    // the PAlpha flag.
    PixelFormat32bppPARGB = 0x000E200B,
};

// Bits of storage per pixel, taken from the second byte: 0x00021808 shifted is 0x218, masked 0x18,
// which is 24. PixelFormat16bppRGB555 gives 16, although only 15 of its bits hold colour.
inline uint32_t GetPixelFormatSize(PixelFormat f) { return (uint32_t(f) >> 8) & 0xFF; }
inline bool IsIndexedPixelFormat(PixelFormat f) { return (f & PixelFormatIndexed) != 0; }
// True for premultiplied formats as well; test PixelFormatPAlpha to tell the two kinds apart.
inline bool IsAlphaPixelFormat(PixelFormat f) { return (f & PixelFormatAlpha) != 0; }
inline bool IsCanonicalPixelFormat(PixelFormat f) { return (f & PixelFormatCanonical) != 0; }

enum PaletteFlags { PaletteFlagsHasAlpha = 1, PaletteFlagsGrayScale = 2, PaletteFlagsHalftone = 4 };

// A header followed by Count colours in one block; Entries is declared with one element only to
// name where they start. Allocate sizeof(ColorPalette) + (Count - 1) * sizeof(ARGB): for 256
// colours 12 + 255 * 4 = 1032 bytes. With Count = 0 the unsigned subtraction wraps, so treat that
// case apart.
struct ColorPalette {
    uint32_t Flags;
    uint32_t Count;
    ARGB Entries[1];
};

// Bits to be combined: reading and writing together is 3.
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

// Describes locked pixels. Row y starts at Scan0 + y * Stride bytes. Stride is signed, since a
// bottom-up image has a negative one, and may be larger than the bytes a row needs, so never step
// rows by Width.
struct BitmapData {
    uint32_t Width = 0;
    uint32_t Height = 0;
    int32_t Stride = 0;
    // The type is qualified because the member has the same name and would otherwise hide it.
    Gdiplus::PixelFormat PixelFormat = 0;
    void* Scan0 = nullptr;
    uintptr_t Reserved = 0;
};

// The rotation is applied first, clockwise, then the flip. The sixteen names stand for only eight
// different results.
enum RotateFlipType {
    RotateNoneFlipNone = 0,
    Rotate90FlipNone = 1,
    Rotate180FlipNone = 2,
    Rotate270FlipNone = 3,
    RotateNoneFlipX = 4,
    Rotate90FlipX = 5,
    Rotate180FlipX = 6,
    Rotate270FlipX = 7,
    // From here on the names are aliases. Flipping both ways equals a half turn, so Rotate90FlipXY
    // is 90 + 180 = 270 degrees without a flip. A switch cannot list two names of one value as
    // separate cases.
    RotateNoneFlipY = Rotate180FlipX,
    Rotate90FlipY = Rotate270FlipX,
    Rotate180FlipY = RotateNoneFlipX,
    Rotate270FlipY = Rotate90FlipX,
    RotateNoneFlipXY = Rotate180FlipNone,
    Rotate90FlipXY = Rotate270FlipNone,
    Rotate180FlipXY = RotateNoneFlipNone,
    Rotate270FlipXY = Rotate90FlipNone,
};

enum ImageType { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };

enum ImageFlags {
    ImageFlagsNone = 0,
    ImageFlagsHasAlpha = 0x0002,
    ImageFlagsColorSpaceRGB = 0x0010,
    ImageFlagsColorSpaceGRAY = 0x0040,
    ImageFlagsHasRealDPI = 0x1000,
    ImageFlagsReadOnly = 0x10000,
};

// ---- property items ---------------------------------------------------------------------------

enum : uint16_t {
    // These are the TIFF field type numbers, which is why 6 and 8 are left out. A rational takes
    // two 32-bit numbers, 8 bytes in all.
    PropertyTagTypeByte = 1,
    PropertyTagTypeASCII = 2,
    PropertyTagTypeShort = 3,
    PropertyTagTypeLong = 4,
    PropertyTagTypeRational = 5,
    PropertyTagTypeUndefined = 7,
    PropertyTagTypeSLONG = 9,
    PropertyTagTypeSRational = 10,
};

enum : PROPID {
    PropertyTagImageDescription = 0x010E,
    PropertyTagEquipMake = 0x010F,
    PropertyTagEquipModel = 0x0110,
    PropertyTagOrientation = 0x0112,
    PropertyTagSoftwareUsed = 0x0131,
    PropertyTagDateTime = 0x0132,
    PropertyTagArtist = 0x013B,
    PropertyTagCopyright = 0x8298,
    // The two IFD tags hold the position of a further directory of tags, not a value to show.
    PropertyTagExifIFD = 0x8769,
    PropertyTagGpsIFD = 0x8825,
    PropertyTagExifDTOrig = 0x9003,
    // Frame delays are in hundredths of a second, one 32-bit value for each frame.
    PropertyTagFrameDelay = 0x5100,
    PropertyTagLoopCount = 0x5101,
};

// One metadata entry; type says how to read what value points to. length is in bytes, not
// elements: three Short values have length 6. The struct has no destructor and frees nothing.
struct PropertyItem {
    PROPID id;
    uint32_t length;
    uint16_t type;
    void* value;
};

// ---- codecs -----------------------------------------------------------------------------------

enum EncoderParameterValueType {
    EncoderParameterValueTypeByte = 1,
    EncoderParameterValueTypeASCII = 2,
    EncoderParameterValueTypeShort = 3,
    EncoderParameterValueTypeLong = 4,
    EncoderParameterValueTypeRational = 5,
    EncoderParameterValueTypeLongRange = 6,
    EncoderParameterValueTypeUndefined = 7,
    EncoderParameterValueTypeRationalRange = 8,
};

// Settings of unrelated kinds share one run of numbers; a value means something only beside the
// parameter GUID it is passed with.
enum EncoderValue {
    EncoderValueColorTypeCMYK = 0,
    EncoderValueColorTypeYCCK = 1,
    EncoderValueCompressionLZW = 2,
    EncoderValueCompressionCCITT3 = 3,
    EncoderValueCompressionCCITT4 = 4,
    EncoderValueCompressionRle = 5,
    EncoderValueCompressionNone = 6,
    EncoderValueScanMethodInterlaced = 7,
    EncoderValueScanMethodNonInterlaced = 8,
    EncoderValueVersionGif87 = 9,
    EncoderValueVersionGif89 = 10,
    EncoderValueRenderProgressive = 11,
    EncoderValueRenderNonProgressive = 12,
    EncoderValueTransformRotate90 = 13,
    EncoderValueTransformRotate180 = 14,
    EncoderValueTransformRotate270 = 15,
    EncoderValueTransformFlipHorizontal = 16,
    EncoderValueTransformFlipVertical = 17,
    EncoderValueMultiFrame = 18,
    EncoderValueLastFrame = 19,
    EncoderValueFlush = 20,
    EncoderValueFrameDimensionTime = 21,
    EncoderValueFrameDimensionResolution = 22,
    EncoderValueFrameDimensionPage = 23,
};

// One encoder setting. NumberOfValues counts elements of the given Type, not bytes, unlike
// PropertyItem::length. Value is a bare pointer, so what it points to must stay alive while the
// encoder uses the setting.
struct EncoderParameter {
    GUID Guid;
    uint32_t NumberOfValues;
    uint32_t Type;
    void* Value;
};

// Count parameters in one block, laid out like ColorPalette: the size already includes the first,
// so two parameters need room for one more EncoderParameter.
struct EncoderParameters {
    uint32_t Count;
    EncoderParameter Parameter[1];
};

enum ImageCodecFlags {
    ImageCodecFlagsEncoder = 0x00000001,
    ImageCodecFlagsDecoder = 0x00000002,
    ImageCodecFlagsSupportBitmap = 0x00000004,
    ImageCodecFlagsBuiltin = 0x00010000,
};

// Describes one codec through pointers it does not free. SigPattern holds SigCount signatures of
// SigSize bytes back to back, and SigMask a mask of the same size for each.
struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const wchar_t* CodecName;
    const wchar_t* DllName;
    const wchar_t* FormatDescription;
    const wchar_t* FilenameExtension;
    const wchar_t* MimeType;
    uint32_t Flags;
    uint32_t Version;
    uint32_t SigCount;
    uint32_t SigSize;
    const uint8_t* SigPattern;
    const uint8_t* SigMask;
};

// Well-known identifiers (defined in gdiplus_types.cpp).
extern const GUID ImageFormatUndefined, ImageFormatMemoryBMP, ImageFormatBMP, ImageFormatJPEG, ImageFormatPNG,
    ImageFormatGIF, ImageFormatTIFF;
// The extern matters: a const object at namespace scope is otherwise private to its source file,
// so the defining file must see these declarations too.
extern const GUID FrameDimensionTime, FrameDimensionResolution, FrameDimensionPage;
extern const GUID EncoderCompression, EncoderColorDepth, EncoderScanMethod, EncoderVersion, EncoderRenderMethod,
    EncoderQuality, EncoderTransformation, EncoderLuminanceTable, EncoderChrominanceTable, EncoderSaveFlag;

// ---- drawing enumerations ---------------------------------------------------------------------

enum Unit {
    // Graphics::SetPageUnit refuses UnitWorld. Graphics::UnitScale gives World, Display and Pixel
    // alike a factor of 1.
    UnitWorld = 0,
    UnitDisplay = 1,
    UnitPixel = 2,
    UnitPoint = 3,
    UnitInch = 4,
    UnitDocument = 5,
    UnitMillimeter = 6,
};

// Where two nested outlines run in the same direction, Alternate leaves a hole in the middle and
// Winding fills it.
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };

enum QualityMode { QualityModeInvalid = -1, QualityModeDefault = 0, QualityModeLow = 1, QualityModeHigh = 2 };

enum SmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    // An alias of AntiAlias. Graphics::SetSmoothingMode accepts the range from Default to
    // AntiAlias8x8, so a new value past the end needs that check widened.
    SmoothingModeAntiAlias8x4 = 4,
    SmoothingModeAntiAlias8x8 = 5,
};

enum InterpolationMode {
    InterpolationModeInvalid = -1,
    // Default, LowQuality and HighQuality are requests rather than filters;
    // Graphics::SetInterpolationMode replaces them with a concrete one.
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

// SourceOver blends by alpha; SourceCopy overwrites the target, alpha included.
enum CompositingMode { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

enum CompositingQuality {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

enum PixelOffsetMode {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

enum TextRenderingHint {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

// Exclude keeps the old area without the new one, Complement the new without the old. With old 0
// to 10 and new 5 to 15, Exclude leaves 0 to 5 and Complement 10 to 15.
enum CombineMode {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

// Prepend makes the new step act before the existing matrix, Append after it. On a matrix that
// scales by 2, a translation by 5 sends x = 1 to 12 when prepended and to 7 when appended.
enum MatrixOrder { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

enum FlushIntention { FlushIntentionFlush = 0, FlushIntentionSync = 1 };

enum WrapMode {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4
};

enum LinearGradientMode {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

enum HatchStyle {
    HatchStyleHorizontal = 0,
    HatchStyleVertical = 1,
    HatchStyleForwardDiagonal = 2,
    HatchStyleBackwardDiagonal = 3,
    HatchStyleCross = 4,
    // The same value as Cross, so the two cannot be told apart once stored.
    HatchStyleLargeGrid = 4,
    HatchStyleDiagonalCross = 5,
    HatchStyle50Percent = 10,
};

enum BrushType {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};

enum DashStyle {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};

// The numbers match those of LineCap; 1 is missing because there is no square dash cap.
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

enum LineCap {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
    LineCapCustom = 0xFF,
};

enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

enum PenAlignment { PenAlignmentCenter = 0, PenAlignmentInset = 1 };

// Each path point has one such byte: the low three bits are the type, the rest are flags. 0x83
// masked with 0x07 is 3, a Bezier point, and 0x80 closes the figure there. Compare types only
// after masking.
enum PathPointType {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypePathTypeMask = 0x07,
    PathPointTypeDashMode = 0x10,
    PathPointTypePathMarker = 0x20,
    PathPointTypeCloseSubpath = 0x80,
    PathPointTypeBezier3 = 3,
};

enum ColorMatrixFlags { ColorMatrixFlagsDefault = 0, ColorMatrixFlagsSkipGrays = 1, ColorMatrixFlagsAltGray = 2 };

enum ColorAdjustType {
    ColorAdjustTypeDefault = 0,
    ColorAdjustTypeBitmap = 1,
    ColorAdjustTypeBrush = 2,
    ColorAdjustTypePen = 3,
    ColorAdjustTypeText = 4,
    // The number of adjust types above, not a type itself.
    ColorAdjustTypeCount = 5,
};

// A colour is the row (r, g, b, a, 1) multiplied by this matrix, with components from 0 to 1. The
// last row is therefore an offset: m[4][0] = 0.2 adds 51 to a red counted from 0 to 255.
struct ColorMatrix {
    REAL m[5][5];
};

// Bits that combine; BoldItalic is simply 1 | 2.
enum FontStyle {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

// Near and Far follow the reading direction, so Near is the right side in right-to-left text.
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };

enum StringFormatFlags {
    StringFormatFlagsDirectionRightToLeft = 0x0001,
    StringFormatFlagsDirectionVertical = 0x0002,
    StringFormatFlagsNoFitBlackBox = 0x0004,
    StringFormatFlagsDisplayFormatControl = 0x0020,
    StringFormatFlagsNoFontFallback = 0x0400,
    StringFormatFlagsMeasureTrailingSpaces = 0x0800,
    StringFormatFlagsNoWrap = 0x1000,
    StringFormatFlagsLineLimit = 0x2000,
    StringFormatFlagsNoClip = 0x4000,
};

enum StringTrimming {
    StringTrimmingNone = 0,
    StringTrimmingCharacter = 1,
    StringTrimmingWord = 2,
    StringTrimmingEllipsisCharacter = 3,
    StringTrimmingEllipsisWord = 4,
    StringTrimmingEllipsisPath = 5,
};

enum HotkeyPrefix { HotkeyPrefixNone = 0, HotkeyPrefixShow = 1, HotkeyPrefixHide = 2 };

}  // namespace Gdiplus

// Loading and saving photos through the imaging layer: decoding with the Exif orientation
// applied, every frame of a multi-frame file, saving by extension (JPEG quality, one-time
// "Originals" backup, kept property items, GIF through the quantizer and the image library,
// metadata written afterwards), encoding into memory, and lossless turns of files on disk.
// Files are replaced through a temporary file beside them, so a failed save leaves the old file.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class PropertyItemList;
class CImageMetadata;

// Decoded pictures larger than this many pixels are refused.
constexpr uint64_t kMaxLoadPixels = uint64_t(1) << 27;

// The imaging layer needs no start-up here; these keep the program's start and exit steps.
void StartGdiplus();
void ShutdownGdiplus();

bool GetEncoderClsid(const wchar_t* mimeType, Gdiplus::CLSID* clsid);
// jpg, jpeg, png, gif, bmp, tif, tiff (any case); false for any other extension.
bool GetEncoderForExt(const std::string& ext, Gdiplus::CLSID* clsid, bool* isJpeg, bool* isGif);
bool ImageHasSize(Gdiplus::Image* image);
int GetImageFrameCount(Gdiplus::Image* image);
// Turns an image with that Exif orientation upright; true when nothing was needed.
bool RotateFlipByOrientation(Gdiplus::Image* image, int orientation);

// A new bitmap (the caller deletes it) or null. The list, when given, receives the file's items;
// with convert the pixels are copied into a new 32-bit ARGB bitmap.
Gdiplus::Bitmap* LoadImageFile(const std::string& path, PropertyItemList* items, bool convert);
// LoadImageFile for a thumbnail fitted into the box, in 32-bit ARGB: a JPEG is decoded at the
// smallest scale that leaves the picture at least twice the box in each direction, so the bitmap
// may be smaller than the picture; fullWidth and fullHeight receive the whole upright picture's
// size.
Gdiplus::Bitmap* LoadImageFileForBox(const std::string& path, int boxWidth, int boxHeight, int* fullWidth,
                                     int* fullHeight);
// Appends one new 32-bit ARGB bitmap per frame; false when the file cannot be decoded.
bool LoadImageFrames(const std::string& path, std::vector<Gdiplus::Bitmap*>& frames);

// Where the saver writes the encoded bytes of a file (the temporary file beside it).
class CImageFileSink {
public:
    virtual ~CImageFileSink() = default;
    virtual bool Write(int fd, const uint8_t* data, size_t size);
};

// False, writing nothing, for an image without size, an extension outside the list or a
// read-only photo.
bool SaveImageFile(Gdiplus::Image* image, const std::string& path, bool backup, int jpegQuality,
                   PropertyItemList* items, CImageMetadata* metadata);
// The same, writing through the given sink.
bool SaveImageFile(Gdiplus::Image* image, const std::string& path, bool backup, int jpegQuality,
                   PropertyItemList* items, CImageMetadata* metadata, CImageFileSink& sink);
// A new memory stream with the encoded image (only the path's extension counts); null on failure.
Gdiplus::MemoryStream* SaveImageToStream(Gdiplus::Image* image, const std::string& path, int jpegQuality,
                                         PropertyItemList* items);
uint64_t GetEncodedImageSize(Gdiplus::Image* image, const std::string& path, int jpegQuality, PropertyItemList* items);
inline uint64_t EstimateEncodedSize(Gdiplus::Image* image, const std::string& path, int jpegQuality,
                                    PropertyItemList* items) {
    return GetEncodedImageSize(image, path, jpegQuality, items);
}

// Codes 13 (90 degrees clockwise), 14 (180), 15 (270), 16 (mirror left-right), 17 (top-bottom);
// JPEG data is turned without decoding. A read-only file is refused and left as it was.
bool TransformImageFile(const std::string& path, int code, bool backup);
inline bool RotateImageFileLossless(const std::string& path, int code, bool backup) {
    return TransformImageFile(path, code, backup);
}

// Internal interface between images and the format codecs.
#pragma once

#include "lumidrafts/platform/imaging/image.h"

#include <string>
#include <vector>

namespace Gdiplus::detail {

struct Decoded {
    std::vector<Frame> frames;
    GUID format = ImageFormatUndefined;
    GUID dimension = FrameDimensionPage;
    REAL dpiX = 96, dpiY = 96;
    std::vector<StoredProperty> properties;
    bool keepSource = false;            // the bytes allow lossless transforms later
    bool pagesLost = false;             // pages after the frames could not be read (a cut or damaged file)
    int fullWidth = 0, fullHeight = 0;  // the picture's size in the file, where a decoder may reduce it
};

// The least size a picture is wanted at: a decoder that can reduce while it decodes (JPEG) may
// return a smaller picture, never below this (unless the picture itself is). 0: the whole picture.
struct DecodeSize {
    int minWidth = 0, minHeight = 0;
};

struct EncodeRequest {
    const Frame* frame = nullptr;
    const std::vector<StoredProperty>* properties = nullptr;
    REAL dpiX = 96, dpiY = 96;
    const std::vector<uint8_t>* encodedSource = nullptr;
    int quality = -1;    // JPEG quality 0-100, -1 for the default
    int transform = -1;  // a lossless JPEG transform (13-17), -1 for none
};

using Bytes = std::vector<uint8_t>;

Status DecodeAny(const uint8_t* data, size_t size, Decoded& out, const DecodeSize& wanted = {});
Status DecodeBmp(const uint8_t* data, size_t size, Decoded& out);
Status DecodePng(const uint8_t* data, size_t size, Decoded& out);
Status DecodeJpeg(const uint8_t* data, size_t size, Decoded& out, const DecodeSize& wanted = {});
Status DecodeGif(const uint8_t* data, size_t size, Decoded& out);
Status DecodeTiff(const uint8_t* data, size_t size, Decoded& out);

Status Encode(const CLSID& encoder, const EncodeRequest& request, Bytes& out);
Status EncodeBmp(const EncodeRequest& request, Bytes& out);
Status EncodePng(const EncodeRequest& request, Bytes& out);
// Whether the PNG encoder chooses each row's filter ahead, on several threads, as libpng's
// adaptive choice would (the default), or leaves libpng to choose as it writes; the bytes are
// the same either way, which the tests check.
void ChoosePngFiltersAhead(bool use);
Status EncodeJpeg(const EncodeRequest& request, Bytes& out);
Status EncodeGif(const EncodeRequest& request, Bytes& out);
Status EncodeTiff(const EncodeRequest& request, Bytes& out);

// A frame in 32-bit ARGB (a view of the frame itself when it already is, else a converted copy).
const Frame& AsArgb(const Frame& in, Frame& scratch);

// Exif: the TIFF structure of an APP1 segment (after "Exif\0\0") to property items and back.
void ParseExif(const uint8_t* tiff, size_t size, std::vector<StoredProperty>& out);
Bytes BuildExif(const std::vector<StoredProperty>& properties);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, Bytes& out, Status& status);
// Writes bytes to a file through a temporary beside it, replacing the file only when all went well.
Status WriteWholeFile(const char* path, const Bytes& bytes);
std::string WideToUtf8(const wchar_t* text);

}  // namespace Gdiplus::detail

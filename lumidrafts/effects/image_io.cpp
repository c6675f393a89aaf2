/*
 * Loads image files as upright bitmaps and writes bitmaps back through the GDI+ encoders. A load
 * runs through DecodeFile, which applies the pixel cap, and LoadDecoded, which reads the
 * properties, turns the picture and may copy it to 32-bit ARGB. A write goes to a
 * CFileReplacement, and its Commit is the step that puts the new file in place, so an earlier
 * failure leaves the old one as it was. Returned bitmaps belong to the caller, and a returned
 * stream must be released.
 */
#include "lumidrafts/effects/image_io.h"

#include "lumidrafts/common/file_util.h"
#include "lumidrafts/common/image_metadata.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/effects/quantizer.h"
#include "lumidrafts/imagelib/dib_image.h"
#include "lumidrafts/platform/imaging/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

using namespace Gdiplus;

// Both are empty, so calling them, in any order or not at all, changes nothing.
void StartGdiplus() {}
void ShutdownGdiplus() {}

// Matches the MIME type exactly, case included, and writes *clsid only when an encoder is found.
bool GetEncoderClsid(const wchar_t* mimeType, CLSID* clsid) {
    if (!mimeType || !clsid) return false;
    uint32_t n = 0, size = 0;
    if (GetImageEncodersSize(&n, &size) != Ok || n == 0 || size == 0) return false;
    // The size covers the entries and the strings they point to, so the buffer must live until the
    // search ends. 8-byte words give the entries their alignment; rounding up turns 1001 bytes
    // into 126 words.
    std::vector<uint64_t> buffer((size + 7) / 8);
    auto* info = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    if (GetImageEncoders(n, size, info) != Ok) return false;
    for (uint32_t i = 0; i < n; ++i)
        if (info[i].MimeType && std::wcscmp(info[i].MimeType, mimeType) == 0) {
            *clsid = info[i].Clsid;
            return true;
        }
    return false;
}

// Takes the extension without its dot, in either case. The outputs may be null and are written
// only on success.
bool GetEncoderForExt(const std::string& ext, CLSID* clsid, bool* isJpeg, bool* isGif) {
    std::string e;
    for (char c : ext) e.push_back(char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    const wchar_t* mime = nullptr;
    bool jpeg = false, gif = false;
    if (e == "jpg" || e == "jpeg") mime = L"image/jpeg", jpeg = true;
    else if (e == "png") mime = L"image/png";
    else if (e == "gif") mime = L"image/gif", gif = true;
    else if (e == "bmp") mime = L"image/bmp";
    else if (e == "tif" || e == "tiff") mime = L"image/tiff";
    else return false;
    CLSID found;
    if (!GetEncoderClsid(mime, &found)) return false;
    if (clsid) *clsid = found;
    if (isJpeg) *isJpeg = jpeg;
    if (isGif) *isGif = gif;
    return true;
}

// Also turns away an image that failed to decode, which GDI+ reports with a size of 0.
bool ImageHasSize(Image* image) { return image && image->GetWidth() != 0 && image->GetHeight() != 0; }

// Counts along the first frame dimension only; 0 means a null image or one whose dimensions cannot
// be read.
int GetImageFrameCount(Image* image) {
    if (!image) return 0;
    uint32_t count = image->GetFrameDimensionsCount();
    if (count == 0) return 0;
    std::vector<GUID> dims(count);
    if (image->GetFrameDimensionsList(dims.data(), count) != Ok) return 0;
    return int(image->GetFrameCount(&dims[0]));
}

// The codes are those of the EXIF orientation tag: 6 turns a quarter clockwise, 4 mirrors top to
// bottom. 1 and unknown codes leave the image alone and count as success; 5 to 8 swap width and
// height.
bool RotateFlipByOrientation(Image* image, int orientation) {
    if (!image) return false;
    RotateFlipType type;
    switch (orientation) {
    case 2: type = RotateNoneFlipX; break;
    case 3: type = Rotate180FlipNone; break;
    case 4: type = Rotate180FlipX; break;
    case 5: type = Rotate90FlipX; break;
    case 6: type = Rotate90FlipNone; break;
    case 7: type = Rotate270FlipX; break;
    case 8: type = Rotate270FlipNone; break;
    default: return true;
    }
    return image->RotateFlip(type) == Ok;
}

namespace {

// Seconds since 1970: the birth time where the file system keeps one, else the last write
// (the status-change time is no creation time here).
int64_t CreationTimeOf(const std::string& path) {
    struct statx sx;
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return 0;
    // The mask tells whether the file system filled in the birth time; without it the field has no
    // meaning. A file that cannot be queried gives 0.
    if ((sx.stx_mask & STATX_BTIME) && sx.stx_btime.tv_sec != 0) return sx.stx_btime.tv_sec;
    return sx.stx_mtime.tv_sec;
}

// A decoded file whose picture is within the pixel cap, or null. With wanted, the picture may come
// out reduced (Bitmap::FromFileAtLeast); the cap holds for its full size.
Bitmap* DecodeFile(const std::string& path, SizeWanted* wanted = nullptr) {
    if (path.empty()) return nullptr;
    Bitmap* bitmap = wanted ? Bitmap::FromFileAtLeast(path.c_str(), *wanted) : new Bitmap(path.c_str());
    // Taken in 64 bits, since 70000 x 70000 does not fit in 32. For a reduced decode the full size
    // counts, so a huge picture cannot get under the cap by being shrunk.
    const uint64_t pixels = wanted ? uint64_t(wanted->fullWidth) * uint64_t(wanted->fullHeight)
                                   : uint64_t(bitmap->GetWidth()) * bitmap->GetHeight();
    if (!ImageHasSize(bitmap) || pixels > kMaxLoadPixels) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

// A 32-bit ARGB copy of the image's active frame; two attempts at the draw.
Bitmap* CopyToArgb(Image* image) {
    auto* copy = new Bitmap(int32_t(image->GetWidth()), int32_t(image->GetHeight()), PixelFormat32bppARGB);
    // A bitmap that could not be created shows a width of 0.
    if (copy->GetWidth() == 0) {
        delete copy;
        return nullptr;
    }
    Graphics g(copy);
    // Copies alpha as it is; the default mode would blend the picture over the empty bitmap.
    g.SetCompositingMode(CompositingModeSourceCopy);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The size is given in pixels because DrawImage without one scales by the image's
        // resolution.
        if (g.DrawImage(image, 0, 0, int32_t(image->GetWidth()), int32_t(image->GetHeight())) == Ok) break;
        g.Flush(FlushIntentionSync);
    }
    return copy;
}

bool EncodeToBytes(Image* image, const CLSID& clsid, bool jpeg, int quality, MemoryStream& out) {
    EncoderParameters params{};
    // Quality is limited to 0..100, so 150 is written as 100. params holds only a pointer to
    // value, which must therefore live until Save returns; the other formats get no parameters.
    uint32_t value = uint32_t(quality < 0 ? 0 : quality > 100 ? 100 : quality);
    params.Count = 1;
    params.Parameter[0].Guid = EncoderQuality;
    params.Parameter[0].NumberOfValues = 1;
    params.Parameter[0].Type = EncoderParameterValueTypeLong;
    params.Parameter[0].Value = &value;
    return image->Save(&out, &clsid, jpeg ? &params : nullptr) == Ok;
}

// The GIF palette path: the picture over white, quantized to 256 colours of 6 bits per channel,
// reduced with error diffusion and written by the image library.
bool SaveGifThroughPalette(Image* image, const std::string& path) {
    // False at any step sends SaveImageFile on to the GDI+ encoder. Drawing over white means the
    // result has no transparency.
    auto* bitmap = dynamic_cast<Bitmap*>(image);
    if (!bitmap) return false;
    HBITMAP handle = nullptr;
    if (bitmap->GetHBITMAP(Color(0xFFFFFFFF), &handle) != Ok || !handle) return false;
    CDibImage picture(DIBIMAGE_FORMAT_UNKNOWN);
    bool ok = picture.CreateFromHBITMAP(handle);
    // The handle is freed before the result is tested, so that a failed conversion does not leak
    // it.
    DeleteObject(handle);
    if (!ok || !picture.GetDIB()) return false;
    CQuantizer quantizer(256, 6);
    if (!quantizer.ProcessImage(picture.GetDIB(), picture.GetSize())) return false;
    RGBQUAD palette[256] = {};
    int filled = quantizer.GetColorTable(palette);
    // With no colours at all, palette[filled - 1] would read in front of the array.
    if (filled <= 0) return false;
    // Entries the quantizer left free repeat its last colour, so the reduction picks no colour
    // the picture does not have.
    for (int i = filled; i < 256; ++i) palette[i] = palette[filled - 1];
    if (!picture.DecreaseBpp(8, true, palette, 0)) return false;
    return picture.Save(path.c_str(), DIBIMAGE_FORMAT_GIF);
}

// Fills the property list from the decoded bitmap and turns it upright (the full size with it);
// with convert, a 32-bit ARGB copy takes its place.
Bitmap* LoadDecoded(Bitmap* bitmap, const std::string& path, PropertyItemList* items, bool convert, int64_t created,
                    SizeWanted* wanted) {
    // Takes ownership of bitmap: it is either returned or deleted after the copy. The properties
    // are read before the copy, which is a new bitmap without them.
    if (!bitmap) return nullptr;
    PropertyItemList temporary;
    // The orientation is needed even when the caller wants no properties, so a local list stands
    // in.
    PropertyItemList* list = items ? items : &temporary;
    list->LoadFromImage(bitmap, GetFileTitle(path), created);
    const int orientation = list->GetOrientation();
    if (RotateFlipByOrientation(bitmap, orientation) && wanted && orientation >= 5 && orientation <= 8)
        std::swap(wanted->fullWidth, wanted->fullHeight);
    if (!convert) return bitmap;
    Bitmap* copy = CopyToArgb(bitmap);
    delete bitmap;
    return copy;
}

}  // namespace

bool CImageFileSink::Write(int fd, const uint8_t* data, size_t size) { return WriteFully(fd, data, size); }

Bitmap* LoadImageFile(const std::string& path, PropertyItemList* items, bool convert) {
    if (path.empty()) return nullptr;
    int64_t created = CreationTimeOf(path);
    return LoadDecoded(DecodeFile(path), path, items, convert, created, nullptr);
}

// For a 200 x 100 box at least 400 pixels are asked for on both sides. The full size, written only
// on success, is that of the upright picture: a 4000 x 3000 file with orientation 6 gives 3000 x
// 4000.
Bitmap* LoadImageFileForBox(const std::string& path, int boxWidth, int boxHeight, int* fullWidth, int* fullHeight) {
    if (path.empty() || boxWidth < 1 || boxHeight < 1) return nullptr;
    int64_t created = CreationTimeOf(path);
    // The orientation is known only once the file is read: twice the box's longer side either way
    // holds whether or not the picture turns.
    const int least = int(std::min<int64_t>(2 * int64_t(std::max(boxWidth, boxHeight)), INT32_MAX));
    // The same minimum on both sides goes in; after decoding, wanted also carries the full size
    // back.
    SizeWanted wanted{least, least};
    Bitmap* bitmap = LoadDecoded(DecodeFile(path, &wanted), path, nullptr, true, created, &wanted);
    if (bitmap) {
        if (fullWidth) *fullWidth = wanted.fullWidth;
        if (fullHeight) *fullHeight = wanted.fullHeight;
    }
    return bitmap;
}

// Appends to frames, and the caller owns the bitmaps. True means the file decoded; how many frames
// came out is seen from the vector's growth.
bool LoadImageFrames(const std::string& path, std::vector<Bitmap*>& frames) {
    Bitmap* bitmap = DecodeFile(path);
    if (!bitmap) return false;
    int n = GetImageFrameCount(bitmap);
    // Only a single picture is turned upright; the frames of an animation or a multi-page file are
    // copied as stored.
    if (n <= 1) {
        PropertyItemList list;
        list.LoadFromImage(bitmap, GetFileTitle(path), 0);
        RotateFlipByOrientation(bitmap, list.GetOrientation());
    }
    int count = n > 1 ? n : 1;
    for (int i = 1; i <= count; ++i) {
        if (Bitmap* copy = CopyToArgb(bitmap)) frames.push_back(copy);
        // The next frame is selected after the copy, since frame 0 is active at first. GIF frames
        // lie along time and TIFF pages along page, so both are tried and neither result is
        // checked.
        if (i < count) {
            bitmap->SelectActiveFrame(&FrameDimensionTime, uint32_t(i));
            bitmap->SelectActiveFrame(&FrameDimensionPage, uint32_t(i));
        }
    }
    delete bitmap;
    return true;
}

bool SaveImageFile(Image* image, const std::string& path, bool backup, int jpegQuality, PropertyItemList* items,
                   CImageMetadata* metadata) {
    CImageFileSink sink;
    return SaveImageFile(image, path, backup, jpegQuality, items, metadata, sink);
}

// The size, format and read-only checks come before anything on disk changes. The backup is made
// while path still holds the old picture.
bool SaveImageFile(Image* image, const std::string& path, bool backup, int jpegQuality, PropertyItemList* items,
                   CImageMetadata* metadata, CImageFileSink& sink) {
    if (!ImageHasSize(image)) return false;
    CLSID clsid;
    bool jpeg = false, gif = false;
    if (!GetEncoderForExt(GetFileExt(path), &clsid, &jpeg, &gif)) return false;
    // Replacing by rename would get past a read-only photo; it fails as writing into it would.
    if (IsFileReadOnly(path)) return false;
    std::string folder = GetFileFolder(path);
    if (!folder.empty()) CreateFolderPath(folder);
    if (backup) BackupFileToSubfolder(path, "Originals");
    // Changes the caller's image. It has to happen before encoding, because the encoder takes the
    // properties from the image.
    if (items) items->ApplyToImage(image);

    if (gif) {
        CFileReplacement temp(path);
        // Closed at once, since the palette path writes to the temporary file by name and not
        // through this descriptor. On failure this object ends with the block, before the second
        // one for the same path is made.
        if (!temp.IsOpen() || !temp.CloseFile()) return false;
        // The metadata object is not asked to write into a GIF.
        if (SaveGifThroughPalette(image, temp.TempPath())) return temp.Commit();
        // Otherwise the imaging layer's own GIF encoder writes it, below.
    }
    CFileReplacement temp(path);
    if (!temp.IsOpen()) return false;
    // Encoding into memory first means a codec error ends the save before a byte is written.
    MemoryStream bytes;
    if (!EncodeToBytes(image, clsid, jpeg, jpegQuality, bytes)) return false;
    if (!sink.Write(temp.Fd(), bytes.Data().data(), bytes.Data().size())) return false;
    if (!temp.CloseFile()) return false;
    // Works on the temporary file by name, so the descriptor is closed first, and the picture
    // appears at path together with its metadata. The result is not checked, so the save goes on
    // either way.
    if (metadata) metadata->WriteFile(temp.TempPath(), false);
    return temp.Commit();
}

// path only supplies the extension; nothing is written there. As in SaveImageFile, items change
// the caller's image.
MemoryStream* SaveImageToStream(Image* image, const std::string& path, int jpegQuality, PropertyItemList* items) {
    if (!ImageHasSize(image)) return nullptr;
    CLSID clsid;
    bool jpeg = false, gif = false;
    if (!GetEncoderForExt(GetFileExt(path), &clsid, &jpeg, &gif)) return nullptr;
    if (items) items->ApplyToImage(image);
    auto* stream = new MemoryStream();
    if (!EncodeToBytes(image, clsid, jpeg, jpegQuality, *stream)) {
        stream->Release();
        return nullptr;
    }
    return stream;
}

// Does a full encode and measures it by seeking to the end, so it costs as much as a save. 0 means
// the encoding failed.
uint64_t GetEncodedImageSize(Image* image, const std::string& path, int jpegQuality, PropertyItemList* items) {
    MemoryStream* stream = SaveImageToStream(image, path, jpegQuality, items);
    if (!stream) return 0;
    uint64_t end = 0;
    stream->Seek(0, STREAM_SEEK_END, &end);
    stream->Release();
    return end;
}

// Unknown codes are turned away before the file is opened. A JPEG keeps its decoded image unturned
// and hands the code to the encoder as a transformation; the other formats turn the pixels and
// encode them again.
bool TransformImageFile(const std::string& path, int code, bool backup) {
    RotateFlipType type;
    switch (code) {
    case EncoderValueTransformRotate90: type = Rotate90FlipNone; break;
    case EncoderValueTransformRotate180: type = Rotate180FlipNone; break;
    case EncoderValueTransformRotate270: type = Rotate270FlipNone; break;
    case EncoderValueTransformFlipHorizontal: type = RotateNoneFlipX; break;
    case EncoderValueTransformFlipVertical: type = Rotate180FlipX; break;
    default: return false;
    }
    CLSID clsid;
    bool jpeg = false, gif = false;
    if (!GetEncoderForExt(GetFileExt(path), &clsid, &jpeg, &gif)) return false;
    // A read-only photo stays as it is: its owner made it so.
    if (IsFileReadOnly(path)) return false;
    std::unique_ptr<Image> image(Image::FromFile(path.c_str()));
    if (!ImageHasSize(image.get()) || uint64_t(image->GetWidth()) * image->GetHeight() > kMaxLoadPixels) return false;
    if (backup) BackupFileToSubfolder(path, "Originals");

    MemoryStream bytes;
    if (jpeg) {
        uint32_t value = uint32_t(code);
        EncoderParameters params{};
        params.Count = 1;
        params.Parameter[0].Guid = EncoderTransformation;
        params.Parameter[0].NumberOfValues = 1;
        params.Parameter[0].Type = EncoderParameterValueTypeLong;
        params.Parameter[0].Value = &value;
        if (image->Save(&bytes, &clsid, &params) != Ok) return false;
    } else {
        if (image->RotateFlip(type) != Ok) return false;
        if (image->Save(&bytes, &clsid, nullptr) != Ok) return false;
    }
    // GDI+ may keep the source file open while the image lives, so it is let go before the file is
    // replaced; the result is already in bytes.
    image.reset();
    CFileReplacement temp(path);
    if (!temp.IsOpen()) return false;
    CImageFileSink sink;
    if (!sink.Write(temp.Fd(), bytes.Data().data(), bytes.Data().size())) return false;
    // The new file replaces the old one in one step; the old one is never deleted first.
    return temp.Commit();
}

/*
 * Lists the image codecs, sends encoding and decoding to the right one, and holds the pixel, text
 * and file helpers around them. A static table ties an encoder id to its format data and encode
 * function; both the listing calls and Encode read it, so what is listed is what can be encoded.
 * DecodeAny does not use that table: it picks a decoder from the leading bytes of the data. Encode
 * and DecodeAny turn std::bad_alloc from a codec into OutOfMemory, so callers have a status to
 * check instead of that exception.
 */
#include "lumidrafts/platform/imaging/codec_detail.h"
#include "lumidrafts/platform/imaging/codecs.h"
#include "lumidrafts/platform/imaging/file_replace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Gdiplus {

namespace {

constexpr CLSID kBmpEncoder = {0x557cf400, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
constexpr CLSID kJpegEncoder = {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
constexpr CLSID kGifEncoder = {0x557cf402, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
constexpr CLSID kTiffEncoder = {0x557cf405, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
constexpr CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

struct CodecEntry {
    const CLSID* clsid;
    const GUID* format;
    const wchar_t* name;
    const wchar_t* description;
    const wchar_t* extensions;
    const wchar_t* mime;
    Status (*encode)(const detail::EncodeRequest&, detail::Bytes&);
};

// A new row reaches the counts, both listings and Encode by itself, but its signature must also be
// added to DecodeAny before such files can be read.
const CodecEntry kCodecs[] = {
    {&kBmpEncoder, &ImageFormatBMP, L"Built-in BMP Codec", L"BMP", L"*.BMP;*.DIB;*.RLE", L"image/bmp",
     detail::EncodeBmp},
    {&kJpegEncoder, &ImageFormatJPEG, L"Built-in JPEG Codec", L"JPEG", L"*.JPG;*.JPEG;*.JPE;*.JFIF", L"image/jpeg",
     detail::EncodeJpeg},
    {&kGifEncoder, &ImageFormatGIF, L"Built-in GIF Codec", L"GIF", L"*.GIF", L"image/gif", detail::EncodeGif},
    {&kTiffEncoder, &ImageFormatTIFF, L"Built-in TIFF Codec", L"TIFF", L"*.TIF;*.TIFF", L"image/tiff",
     detail::EncodeTiff},
    {&kPngEncoder, &ImageFormatPNG, L"Built-in PNG Codec", L"PNG", L"*.PNG", L"image/png", detail::EncodePng},
};
constexpr uint32_t kCodecCount = sizeof(kCodecs) / sizeof(kCodecs[0]);

// Both numbers must equal what the size call reported; a larger buffer is refused too. The strings
// handed out point at static literals, so the caller must not free them.
Status FillCodecs(uint32_t num, uint32_t size, ImageCodecInfo* out, uint32_t flags) {
    if (!out || num != kCodecCount || size != kCodecCount * sizeof(ImageCodecInfo)) return InvalidParameter;
    for (uint32_t i = 0; i < kCodecCount; ++i) {
        const CodecEntry& c = kCodecs[i];
        ImageCodecInfo& info = out[i];
        info = ImageCodecInfo{};
        info.Clsid = *c.clsid;
        info.FormatID = *c.format;
        info.CodecName = c.name;
        info.DllName = nullptr;
        info.FormatDescription = c.description;
        info.FilenameExtension = c.extensions;
        info.MimeType = c.mime;
        info.Flags = flags | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;
        info.Version = 1;
    }
    return Ok;
}

}  // namespace

Status GetImageEncodersSize(uint32_t* num, uint32_t* size) {
    if (!num || !size) return InvalidParameter;
    *num = kCodecCount;
    *size = kCodecCount * sizeof(ImageCodecInfo);
    return Ok;
}

Status GetImageEncoders(uint32_t num, uint32_t size, ImageCodecInfo* encoders) {
    return FillCodecs(num, size, encoders, ImageCodecFlagsEncoder);
}

// Encoders and decoders share one table, so the sizes are the same and only the flag set by
// FillCodecs differs.
Status GetImageDecodersSize(uint32_t* num, uint32_t* size) { return GetImageEncodersSize(num, size); }

Status GetImageDecoders(uint32_t num, uint32_t size, ImageCodecInfo* decoders) {
    return FillCodecs(num, size, decoders, ImageCodecFlagsDecoder);
}

namespace detail {

// The null checks here are what lets an encoder such as EncodeTiff dereference the frame directly.
// An id that is not in the table gives FileNotFound.
Status Encode(const CLSID& encoder, const EncodeRequest& request, Bytes& out) {
    if (!request.frame || !request.frame->bits) return InvalidParameter;
    for (const auto& c : kCodecs)
        if (*c.clsid == encoder) {
            try {
                return c.encode(request, out);
            } catch (const std::bad_alloc&) {
                return OutOfMemory;
            }
        }
    return FileNotFound;
}

// Each length test stands before the bytes it guards, so short or empty input falls through to
// UnknownImageFormat. The wanted size is passed to the JPEG decoder alone.
Status DecodeAny(const uint8_t* d, size_t n, Decoded& out, const DecodeSize& wanted) {
    try {
        if (n >= 2 && d[0] == 'B' && d[1] == 'M') return DecodeBmp(d, n, out);
        if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return DecodePng(d, n, out);
        if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return DecodeJpeg(d, n, out, wanted);
        if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0))
            return DecodeGif(d, n, out);
        if (n >= 4 && (std::memcmp(d, "II*\0", 4) == 0 || std::memcmp(d, "MM\0*", 4) == 0))
            return DecodeTiff(d, n, out);
    } catch (const std::bad_alloc&) {
        // Frames decoded before memory ran out are dropped, so the caller does not get half a
        // result.
        out = Decoded();
        return OutOfMemory;
    }
    return UnknownImageFormat;
}

// The result refers either to the input or to scratch, so both must outlive its use. No pixels are
// copied when the frame is already 32-bit ARGB.
const Frame& AsArgb(const Frame& in, Frame& scratch) {
    if (in.format == PixelFormat32bppARGB) return in;
    scratch.Allocate(in.width, in.height, PixelFormat32bppARGB);
    for (int y = 0; y < in.height; ++y) RowToArgb(in, y, 0, in.width, reinterpret_cast<uint32_t*>(scratch.Row(y)));
    return scratch;
}

// Handles wchar_t text holding whole code points as well as surrogate pairs. A null pointer gives
// an empty string.
std::string WideToUtf8(const wchar_t* w) {
    std::string s;
    for (; w && *w; ++w) {
        uint32_t c = uint32_t(*w);
        if (c >= 0xD800 && c <= 0xDBFF && w[1] >= 0xDC00 && w[1] <= 0xDFFF) {
            // For the pair D83D DE00 this is 0x10000 + 0xF400 + 0x200 = 0x1F600, which is written
            // below as F0 9F 98 80. Looking at w[1] stays inside the string because w[0] is not
            // the terminator.
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(w[1]) - 0xDC00);
            ++w;
        }
        // A surrogate without its partner or a value beyond Unicode becomes U+FFFD, so the output
        // is still valid UTF-8.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            s += char(c);
        } else if (c < 0x800) {
            s += char(0xC0 | (c >> 6));
            s += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += char(0xE0 | (c >> 12));
            s += char(0x80 | ((c >> 6) & 0x3F));
            s += char(0x80 | (c & 0x3F));
        } else {
            s += char(0xF0 | (c >> 18));
            s += char(0x80 | ((c >> 12) & 0x3F));
            s += char(0x80 | ((c >> 6) & 0x3F));
            s += char(0x80 | (c & 0x3F));
        }
    }
    return s;
}

bool ReadWholeFile(const char* path, Bytes& out, Status& status) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        status = errno == EACCES ? AccessDenied : FileNotFound;
        return false;
    }
    struct stat st {};
    // The check is made on the open descriptor, not the path, so it describes the very file that
    // is read. Folders and devices are reported as FileNotFound.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        status = FileNotFound;
        return false;
    }
    try {
        out.resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        status = OutOfMemory;
        return false;
    }
    size_t done = 0;
    // read may return fewer bytes than asked for, so the loop goes on from what has arrived. If
    // the file shrank after fstat, a zero read ends it and the buffer is cut to the bytes
    // received.
    while (done < out.size()) {
        ssize_t r = ::read(fd, out.data() + done, out.size() - done);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += size_t(r);
    }
    ::close(fd);
    out.resize(done);
    status = Ok;
    return true;
}

Status WriteWholeFile(const char* path, const Bytes& bytes) {
    int error = 0;
    // The bytes go to a temporary file that is renamed over the target. A failure does not prove
    // the old file is still there: syncing the folder comes after the rename and can fail too.
    if (ReplaceFileContents(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error)) return Ok;
    bool refused = error == EACCES || error == EPERM || error == EROFS || error == EISDIR;
    return refused ? AccessDenied : Win32Error;
}

}  // namespace detail
}  // namespace Gdiplus

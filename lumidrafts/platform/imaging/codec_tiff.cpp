// TIFF files through libtiff, in memory: each page is a frame; 8-bit RGB and RGBA strips are read
// exactly, every other layout through libtiff's RGBA reader. Pixels stay in stored order: the
// Orientation tag is handed on as a property item, never applied.
#include "lumidrafts/platform/imaging/codec_detail.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Gdiplus::detail {

namespace {

// The handle libtiff passes to the callbacks below, and also the user data of its message
// handlers. Reading sets data and size; writing sets out and lets size grow. It must outlive the
// TIFF, since closing still calls back into it.
struct MemFile {
    const uint8_t* data = nullptr;  // reading
    Bytes* out = nullptr;           // writing
    uint64_t size = 0;
    uint64_t pos = 0;
    // Set by any libtiff error and not cleared again, so one error ends the reading of all later
    // pages.
    bool failed = false;
    bool colorMapLost = false;  // libtiff dropped the page's colour map and reads it as grey
};

// Reading at or past the end gives 0 bytes, and a request that crosses the end is shortened. In
// write mode it reads back from the output buffer.
tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<MemFile*>(h);
    if (n <= 0 || m->pos >= m->size) return 0;
    uint64_t k = std::min<uint64_t>(uint64_t(n), m->size - m->pos);
    const uint8_t* src = m->data ? m->data : m->out->data();
    std::memcpy(buf, src + m->pos, size_t(k));
    m->pos += k;
    return tmsize_t(k);
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<MemFile*>(h);
    if (!m->out || n < 0) return -1;
    uint64_t end = m->pos + uint64_t(n);
    // After a seek past the end, resize fills the gap with zeros. Writing inside the buffer, as
    // when an earlier offset is filled in, leaves its size alone.
    if (end > m->out->size()) m->out->resize(size_t(end));
    std::memcpy(m->out->data() + m->pos, buf, size_t(n));
    m->pos = end;
    m->size = std::max(m->size, end);
    return n;
}

toff_t SeekProc(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<MemFile*>(h);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->pos) : int64_t(m->size);
    // toff_t is unsigned, so a backward step arrives as a huge number; the signed cast restores
    // it. From position 100, an offset of -20 gives 80. A target before the start is refused and
    // the position stays put.
    int64_t target = base + int64_t(off);
    if (target < 0) return toff_t(-1);
    m->pos = uint64_t(target);
    return m->pos;
}

// The buffers belong to the caller, so there is nothing to close or release here.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<MemFile*>(h)->size; }
// Returning 0 says that mapping is not available, which makes libtiff go through ReadProc.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char*, const char*, va_list) {
    static_cast<MemFile*>(user)->failed = true;
    // A nonzero result tells libtiff the message is dealt with, so its global handler does not
    // print it as well.
    return 1;
}
// Warnings stay warnings (unknown or private tags, unsorted tags, ASCII without NUL: files from
// scanners and cameras carry them), except a colour map that was ignored: libtiff then reads
// the palette indexes as grey levels.
int OnWarning(TIFF*, void* user, const char*, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    if (std::strstr(text, "ColorMap") || std::strstr(text, "Colormap"))
        static_cast<MemFile*>(user)->colorMapLost = true;
    return 1;
}

TIFF* Open(MemFile& m, const char* mode) {
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    if (!opts) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(opts, OnError, &m);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, OnWarning, &m);
    // Limits a single libtiff allocation to four bytes for each of kMaxPixels plus 1 MiB, so a
    // damaged size field cannot request an enormous block.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(kMaxPixels) * 4 + (1 << 20));
    TIFF* t = TIFFClientOpenExt("memory", mode, &m, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                UnmapProc, opts);
    // libtiff copies the options while opening, so they can be freed whether or not the open
    // succeeded.
    TIFFOpenOptionsFree(opts);
    return t;
}

struct TiffCloser {
    void operator()(TIFF* t) const { TIFFClose(t); }
};

// Reads the current directory into f as 32-bit ARGB. False means the page is unusable. The
// resolution outputs keep the caller's defaults unless the file gives a usable pair.
bool ReadPage(TIFF* t, MemFile& m, Frame& f, REAL& dpiX, REAL& dpiY, uint16_t& orientation) {
    // Opening the file or moving to this directory has already read its tags, so trouble found
    // then shows up here.
    if (m.failed || m.colorMapLost) return false;
    uint32_t w = 0, h = 0;
    uint16_t spp = 1, bps = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, extraCount = 0;
    uint16_t* extra = nullptr;
    if (!TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h)) return false;
    // Both sides are limited to the int range before Allocate casts them, and the product is
    // formed in 64 bits so that it cannot wrap.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF || uint64_t(w) * h > kMaxPixels) return false;
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (photometric == PHOTOMETRIC_PALETTE && !TIFFGetField(t, TIFFTAG_COLORMAP, &red, &green, &blue)) return false;
    orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(t, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(t, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    // Only the first extra sample counts, and only if it is marked as alpha. Four samples of
    // another kind do not take the exact path below.
    bool alpha = extraCount > 0 && extra && (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
    bool associated = alpha && extra[0] == EXTRASAMPLE_ASSOCALPHA;
    if (!f.Allocate(int(w), int(h), PixelFormat32bppARGB)) return false;
    float xr = 0, yr = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(t, TIFFTAG_XRESOLUTION, &xr) && TIFFGetField(t, TIFFTAG_YRESOLUTION, &yr) && xr > 0 && yr > 0 &&
        xr < 1e6f && yr < 1e6f) {
        // Dots per centimetre become dots per inch: 118.11 × 2.54 is about 300. Other units are
        // taken as they are.
        float k = unit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
        dpiX = xr * k;
        dpiY = yr * k;
    }
    bool simple = bps == 8 && planar == PLANARCONFIG_CONTIG && photometric == PHOTOMETRIC_RGB &&
                  (spp == 3 || (spp == 4 && alpha)) && !TIFFIsTiled(t);
    if (simple) {
        tmsize_t lineSize = TIFFScanlineSize(t);
        // The pixel loop reads w × spp bytes from the line, so a shorter scanline must be refused
        // first.
        if (lineSize < tmsize_t(w) * spp) return false;
        std::vector<uint8_t> line(static_cast<size_t>(lineSize));
        for (uint32_t y = 0; y < h; ++y) {
            if (TIFFReadScanline(t, line.data(), y, 0) < 0 || m.failed) return false;
            uint8_t* dst = f.Row(int(y));
            for (uint32_t x = 0; x < w; ++x) {
                const uint8_t* s = line.data() + size_t(x) * spp;
                uint32_t a = spp == 4 ? s[3] : 255;
                uint32_t c = a << 24 | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
                // Associated alpha means the colours are stored multiplied by it, while the frame
                // holds plain ARGB. Unassociated samples are copied unchanged.
                if (associated) c = UnpremultiplyArgb(c);
                std::memcpy(dst + size_t(x) * 4, &c, 4);
            }
        }
        return true;
    }
    // libtiff's reader gives A B G R bytes (red lowest) with colour premultiplied by alpha.
    std::vector<uint32_t> raster(size_t(w) * size_t(h));
    // Asked for the file's own orientation, the reader flips nothing: rows come in stored order.
    int stored =
        orientation >= ORIENTATION_TOPLEFT && orientation <= ORIENTATION_LEFTBOT ? orientation : ORIENTATION_TOPLEFT;
    if (!TIFFReadRGBAImageOriented(t, w, h, raster.data(), stored, 1) || m.failed) return false;
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* dst = f.Row(int(y));
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t p = raster[size_t(y) * w + x];
            // Swaps red and blue and leaves alpha and green in place: 0x80302010 becomes
            // 0x80102030.
            uint32_t c = (p & 0xFF000000) | (p & 0xFF) << 16 | (p & 0xFF00) | ((p >> 16) & 0xFF);
            if (alpha) c = UnpremultiplyArgb(c);
            std::memcpy(dst + size_t(x) * 4, &c, 4);
        }
    }
    return true;
}

}  // namespace

Status DecodeTiff(const uint8_t* d, size_t n, Decoded& out) {
    MemFile m;
    m.data = d;
    m.size = n;
    // Declared after m so that it is destroyed first, because TIFFClose still uses m. The m in the
    // mode string turns memory mapping off.
    std::unique_ptr<TIFF, TiffCloser> t(Open(m, "rm"));
    if (!t || m.failed) return UnknownImageFormat;
    // The pages that read are kept, but a chain that breaks is reported: a cut file must not pass
    // for a whole one.
    uint64_t pixels = 0;
    bool whole = false;
    for (;;) {
        Frame f;
        REAL dx = 96, dy = 96;
        uint16_t orientation = ORIENTATION_TOPLEFT;
        if (!ReadPage(t.get(), m, f, dx, dy, orientation)) break;
        pixels += uint64_t(f.width) * f.height;
        // The limit covers all pages together. The page that crosses it is dropped and the file
        // counts as incomplete.
        if (pixels > kMaxPixels) break;
        // Resolution and orientation are kept for the first page only; later pages add just their
        // pixels.
        if (out.frames.empty()) {
            out.dpiX = dx;
            out.dpiY = dy;
            StoredProperty p;
            p.id = PropertyTagOrientation;
            p.type = PropertyTagTypeShort;
            p.value.resize(2);
            std::memcpy(p.value.data(), &orientation, 2);
            out.properties.push_back(std::move(p));
        }
        out.frames.push_back(std::move(f));
        if (TIFFLastDirectory(t.get())) {
            whole = true;
            break;
        }
        // Warnings while the next directory is read belong to the next page.
        m.colorMapLost = false;
        // Stopping at 1024 pages or at an unreadable directory leaves whole false, so the caller
        // learns that pages are missing.
        if (out.frames.size() >= 1024 || !TIFFReadDirectory(t.get())) break;
    }
    out.pagesLost = !whole;
    if (out.frames.empty()) return UnknownImageFormat;
    out.format = ImageFormatTIFF;
    out.dimension = FrameDimensionPage;
    return Ok;
}

// Writes one page of 8-bit RGB, or RGBA if the source can hold transparency. Encode has already
// checked that the frame is not null.
Status EncodeTiff(const EncodeRequest& req, Bytes& out) {
    const Frame& src = *req.frame;
    bool alpha = IsAlphaPixelFormat(src.format);
    if (IsIndexedPixelFormat(src.format))
        for (ARGB c : src.palette)
            if ((c >> 24) != 255) alpha = true;
    MemFile m;
    out.clear();
    m.out = &out;
    std::unique_ptr<TIFF, TiffCloser> t(Open(m, "w"));
    if (!t) return GenericError;
    uint16_t spp = alpha ? 4 : 3;
    TIFFSetField(t.get(), TIFFTAG_IMAGEWIDTH, uint32_t(src.width));
    TIFFSetField(t.get(), TIFFTAG_IMAGELENGTH, uint32_t(src.height));
    TIFFSetField(t.get(), TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t.get(), TIFFTAG_SAMPLESPERPIXEL, spp);
    if (alpha) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t.get(), TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(t.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t.get(), TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The predictor tag belongs to the LZW codec, so libtiff accepts it only after the compression
    // has been set.
    TIFFSetField(t.get(), TIFFTAG_PREDICTOR, 2);
    TIFFSetField(t.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(t.get(), TIFFTAG_XRESOLUTION, double(req.dpiX));
    TIFFSetField(t.get(), TIFFTAG_YRESOLUTION, double(req.dpiY));
    // The default strip height is worked out from the scanline size, so width, depth and sample
    // count must be set before this.
    TIFFSetField(t.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t.get(), 0));
    std::vector<uint32_t> row(static_cast<size_t>(src.width));
    std::vector<uint8_t> line(size_t(src.width) * spp);
    for (int y = 0; y < src.height; ++y) {
        RowToArgb(src, y, 0, src.width, row.data());
        for (int x = 0; x < src.width; ++x) {
            uint32_t c = row[size_t(x)];
            uint8_t* p = line.data() + size_t(x) * spp;
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
            if (alpha) p[3] = uint8_t(c >> 24);
        }
        if (TIFFWriteScanline(t.get(), line.data(), uint32_t(y), 0) < 0) return GenericError;
    }
    t.reset();  // flushes the directory into the buffer
    // TIFFClose returns nothing, so an error during the final flush can be seen only through the
    // handler's flag.
    if (m.failed) return GenericError;
    out.resize(size_t(m.size));
    return Ok;
}

}  // namespace Gdiplus::detail

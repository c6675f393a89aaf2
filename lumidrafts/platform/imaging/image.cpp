/*
 * Holds a picture as a list of frames and offers GDI+ style calls to read, edit, lock, copy and
 * encode it. Constructors allocate a frame, wrap caller memory, or hand encoded bytes to
 * LoadEncoded, which fills the frames, format, resolution and properties; when they fail, the
 * object has no frames and carries a status for GetLastStatus. Later pixel calls work on the
 * active frame, which SelectActiveFrame changes. Edits to pixels or palette end in PixelsChanged,
 * so that nothing derived from the older pixels outlives them. Between LockBits and UnlockBits,
 * locked_ makes calls that would edit, switch or encode the frame fail.
 */
#include "lumidrafts/platform/imaging/image.h"

#include "lumidrafts/platform/imaging/codec_detail.h"
#include "lumidrafts/platform/imaging/imaging_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace Gdiplus {

Image::~Image() = default;

// A success in between does not clear a stored failure, because SetStatus stores only values other
// than Ok; a later failure replaces an earlier one. lastStatus_ is mutable so that const getters
// can record errors and this const read can reset it.
Status Image::GetLastStatus() const {
    Status s = lastStatus_;
    lastStatus_ = Ok;
    return s;
}

// Call this after the pixels or palette have been altered. The encoded source must go too, since
// Save passes it to the encoder and it would still describe the picture before the edit.
void Image::PixelsChanged() {
    ++generation_;
    encodedSource_.reset();
    sourceCache_.reset();
}

// Decodes into a local first and assigns the members only after both checks pass, so a failed
// decode leaves frames_ as it was. The bytes are borrowed for the call; a copy is made only when
// the decoder sets keepSource.
Status Image::LoadEncoded(const uint8_t* data, size_t size, const char* name, SizeWanted* wanted) {
    detail::Decoded d;
    detail::DecodeSize least;
    // Without wanted, least keeps its default and no minimum size is requested.
    if (wanted) least = {wanted->minWidth, wanted->minHeight};
    Status s = detail::DecodeAny(data, size, d, least);
    if (s != Ok) return SetStatus(s);
    if (d.frames.empty()) return SetStatus(UnknownImageFormat);
    if (wanted) {
        // When the decoder does not report both full dimensions, the size of the first decoded
        // frame stands in for them.
        const bool known = d.fullWidth > 0 && d.fullHeight > 0;
        wanted->fullWidth = known ? d.fullWidth : d.frames[0].width;
        wanted->fullHeight = known ? d.fullHeight : d.frames[0].height;
    }
    // The pages that read are shown; the rest must not vanish unnoticed.
    if (d.pagesLost)
        ImagingLog("imaging: %s: only the first %zu page(s) could be read, the pages after them are lost\n",
                   name ? name : "(stream)", d.frames.size());
    // d.frames is moved from here, so the size checks and the page count in the log message have
    // to come earlier.
    frames_ = std::move(d.frames);
    active_ = 0;
    frameDimension_ = d.dimension;
    rawFormat_ = d.format;
    // A resolution that is missing, zero or negative becomes 96 dpi, each axis on its own: 300 by
    // 0 loads as 300 by 96.
    dpiX_ = d.dpiX > 0 ? d.dpiX : 96;
    dpiY_ = d.dpiY > 0 ? d.dpiY : 96;
    properties_ = std::move(d.properties);
    if (d.keepSource) {
        try {
            encodedSource_ = std::make_shared<std::vector<uint8_t>>(data, data + size);
        } catch (const std::bad_alloc&) {
            // The kept source is optional. Running out of memory for it does not fail the load, as
            // the decoded frames are already in place.
            encodedSource_.reset();
        }
    }
    ++generation_;
    return Ok;
}

Image* Image::FromFile(const wchar_t* filename, bool icm) { return new Bitmap(filename, icm); }
Image* Image::FromFile(const char* filename, bool icm) { return new Bitmap(filename, icm); }
Image* Image::FromStream(MemoryStream* stream, bool icm) { return new Bitmap(stream, icm); }

// Copies what describes the picture, but not frames_, active_, the lock, the cache or the last
// status; callers set the frames themselves. The encoded bytes are shared rather than duplicated,
// which works because the vector is const and PixelsChanged on one image resets only that image's
// pointer.
void Image::CopyStateTo(Image& o) const {
    o.frameDimension_ = frameDimension_;
    o.rawFormat_ = rawFormat_;
    o.dpiX_ = dpiX_;
    o.dpiY_ = dpiY_;
    o.properties_ = properties_;
    o.encodedSource_ = encodedSource_;
}

// The cast relies on the object being a Bitmap. A class derived from Image has to override Clone
// itself, or this call would not reach a Bitmap.
Image* Image::Clone() const {
    auto* b = static_cast<const Bitmap*>(this);
    return b->Clone();
}

Status Image::Save(const wchar_t* filename, const CLSID* clsid, const EncoderParameters* params) {
    if (!filename) return SetStatus(InvalidParameter);
    return Save(detail::WideToUtf8(filename).c_str(), clsid, params);
}

namespace {

// Copies the recognised parameters into req and stops at the first invalid one. Only the first
// value of a parameter is read, and if the same one appears twice the later entry wins.
Status ReadParams(const EncoderParameters* params, detail::EncodeRequest& req) {
    if (!params) return Ok;
    for (uint32_t i = 0; i < params->Count; ++i) {
        const EncoderParameter& p = params->Parameter[i];
        // This applies to unrecognised parameters as well, so an entry without a value fails the
        // save even though its content would be ignored.
        if (p.NumberOfValues < 1 || !p.Value) return InvalidParameter;
        if (p.Guid == EncoderQuality || p.Guid == EncoderTransformation) {
            if (p.Type != EncoderParameterValueTypeLong) return InvalidParameter;
            uint32_t v = *static_cast<const uint32_t*>(p.Value);
            if (p.Guid == EncoderQuality) {
                if (v > 100) return InvalidParameter;
                req.quality = int(v);
            } else {
                // Both ends are included; the test depends on the transform values forming one run
                // from Rotate90 to FlipVertical.
                if (v < EncoderValueTransformRotate90 || v > EncoderValueTransformFlipVertical) return InvalidParameter;
                req.transform = int(v);
            }
        }
        // Other parameters are accepted and left at the encoder's defaults.
    }
    return Ok;
}

}  // namespace

// Encodes the active frame alone, so the other frames of a multi-frame image are not written. The
// request borrows pointers into this image, which stay valid because it is used only within this
// call.
Status Image::Save(MemoryStream* stream, const CLSID* clsid, const EncoderParameters* params) {
    if (!stream || !clsid) return SetStatus(InvalidParameter);
    const detail::Frame* f = ActiveFrame();
    if (!f) return SetStatus(InvalidParameter);
    if (locked_) return SetStatus(WrongState);
    detail::EncodeRequest req;
    req.frame = f;
    req.properties = &properties_;
    req.dpiX = dpiX_;
    req.dpiY = dpiY_;
    req.encodedSource = encodedSource_.get();
    Status s = ReadParams(params, req);
    if (s != Ok) return SetStatus(s);
    // The output is gathered here first, so that a failed encode leaves the caller's stream
    // untouched.
    detail::Bytes out;
    s = detail::Encode(*clsid, req, out);
    if (s != Ok) return SetStatus(s);
    // A short write counts as failure; whatever part was accepted stays in the stream.
    if (stream->Write(out.data(), out.size()) != out.size()) return SetStatus(OutOfMemory);
    return Ok;
}

Status Image::Save(const char* filename, const CLSID* clsid, const EncoderParameters* params) {
    if (!filename || !*filename) return SetStatus(InvalidParameter);
    MemoryStream mem;
    Status s = Save(&mem, clsid, params);
    // The stream overload has already recorded this status, so it is returned as it is.
    if (s != Ok) return s;
    return SetStatus(detail::WriteWholeFile(filename, mem.Data()));
}

// An image without frames gives 0 and records InvalidParameter, so a caller can tell the reason
// through GetLastStatus.
uint32_t Image::GetWidth() const {
    const detail::Frame* f = ActiveFrame();
    if (!f) {
        SetStatus(InvalidParameter);
        return 0;
    }
    return uint32_t(f->width);
}

uint32_t Image::GetHeight() const {
    const detail::Frame* f = ActiveFrame();
    if (!f) {
        SetStatus(InvalidParameter);
        return 0;
    }
    return uint32_t(f->height);
}

PixelFormat Image::GetPixelFormat() const {
    const detail::Frame* f = ActiveFrame();
    if (!f) {
        SetStatus(InvalidParameter);
        return PixelFormatUndefined;
    }
    return f->format;
}

// Unlike the size getters, this records no error when there is no frame. Alpha is judged by the
// format, not by the pixels: an ARGB image that is opaque throughout still reports it. An indexed
// image reports it as soon as one palette entry has an alpha other than 255.
uint32_t Image::GetFlags() const {
    const detail::Frame* f = ActiveFrame();
    if (!f) return ImageFlagsNone;
    uint32_t flags = ImageFlagsColorSpaceRGB;
    if (IsAlphaPixelFormat(f->format)) flags |= ImageFlagsHasAlpha;
    if (IsIndexedPixelFormat(f->format))
        for (ARGB c : f->palette)
            if ((c >> 24) != 255) flags |= ImageFlagsHasAlpha;
    if (rawFormat_ != ImageFormatMemoryBMP) flags |= ImageFlagsReadOnly | ImageFlagsHasRealDPI;
    return flags;
}

Status Image::GetRawFormat(GUID* format) const {
    if (!format) return SetStatus(InvalidParameter);
    if (frames_.empty()) return SetStatus(InvalidParameter);
    *format = rawFormat_;
    return Ok;
}

REAL Image::GetHorizontalResolution() const { return frames_.empty() ? 0 : dpiX_; }
REAL Image::GetVerticalResolution() const { return frames_.empty() ? 0 : dpiY_; }

Status Image::GetBounds(RectF* rect, Unit* unit) const {
    const detail::Frame* f = ActiveFrame();
    if (!rect || !unit || !f) return SetStatus(InvalidParameter);
    *rect = RectF(0, 0, REAL(f->width), REAL(f->height));
    *unit = UnitPixel;
    return Ok;
}

// The result is in pixels, the same numbers as GetBounds; the resolution plays no part in it.
Status Image::GetPhysicalDimension(SizeF* size) const {
    const detail::Frame* f = ActiveFrame();
    if (!size || !f) return SetStatus(InvalidParameter);
    *size = SizeF(REAL(f->width), REAL(f->height));
    return Ok;
}

// The size of the variable-length palette in bytes. ColorPalette already contains one entry, hence
// the minus one: 256 colours need sizeof(ColorPalette) plus 255 more ARGB values. The empty case
// is separate because size() - 1 would wrap around at zero.
int Image::GetPaletteSize() const {
    const detail::Frame* f = ActiveFrame();
    if (!f) return 0;
    return int(sizeof(ColorPalette) + sizeof(ARGB) * (f->palette.empty() ? 0 : f->palette.size() - 1));
}

// Call GetPaletteSize first and pass a buffer of at least that many bytes. An image without a
// palette yields Count 0 and still needs room for the fixed structure.
Status Image::GetPalette(ColorPalette* palette, int size) const {
    const detail::Frame* f = ActiveFrame();
    if (!palette || !f) return SetStatus(InvalidParameter);
    if (size < GetPaletteSize()) return SetStatus(InsufficientBuffer);
    palette->Flags = f->paletteFlags;
    palette->Count = uint32_t(f->palette.size());
    for (size_t i = 0; i < f->palette.size(); ++i) palette->Entries[i] = f->palette[i];
    return Ok;
}

Status Image::SetPalette(const ColorPalette* palette) {
    detail::Frame* f = ActiveFrame();
    if (!palette || !f || locked_) return SetStatus(InvalidParameter);
    if (!IsIndexedPixelFormat(f->format)) return SetStatus(InvalidParameter);
    // The format limits the number of entries: 4 bits per pixel allow 1 << 4 = 16, and 8 bits
    // allow 256. Fewer are accepted, but not zero.
    size_t max = size_t(1) << GetPixelFormatSize(f->format);
    if (palette->Count == 0 || palette->Count > max) return SetStatus(InvalidParameter);
    f->palette.assign(palette->Entries, palette->Entries + palette->Count);
    f->paletteFlags = palette->Flags;
    PixelsChanged();
    return Ok;
}

uint32_t Image::GetFrameDimensionsCount() const { return frames_.empty() ? 0 : 1; }

// Images here have one frame dimension, so a single id is written however large count is.
Status Image::GetFrameDimensionsList(GUID* ids, uint32_t count) const {
    if (!ids || frames_.empty() || count < 1) return SetStatus(InvalidParameter);
    ids[0] = frameDimension_;
    return Ok;
}

uint32_t Image::GetFrameCount(const GUID* dimension) const {
    if (!dimension || frames_.empty() || *dimension != frameDimension_) {
        SetStatus(InvalidParameter);
        return 0;
    }
    return uint32_t(frames_.size());
}

// The dimension must equal the one the image was loaded with, and the index is zero-based: three
// frames accept 0 to 2. A lock blocks the switch because UnlockBits writes back to whichever frame
// is active.
Status Image::SelectActiveFrame(const GUID* dimension, uint32_t index) {
    if (!dimension || frames_.empty() || *dimension != frameDimension_ || locked_) return SetStatus(InvalidParameter);
    if (index >= frames_.size()) return SetStatus(InvalidParameter);
    // Selecting the frame that is already active keeps the cache and does not advance generation_.
    if (index != active_) {
        active_ = index;
        ++generation_;
        sourceCache_.reset();
    }
    return Ok;
}

Status Image::RotateFlip(RotateFlipType type) {
    detail::Frame* f = ActiveFrame();
    // One test covers two failures: no frame reports InvalidParameter, a locked image reports
    // WrongState.
    if (!f || locked_) return SetStatus(frames_.empty() ? InvalidParameter : WrongState);
    if (int(type) < 0 || int(type) > 7) return SetStatus(InvalidParameter);
    if (type == RotateNoneFlipNone) return Ok;
    if (!detail::RotateFlipFrame(*f, type)) return SetStatus(OutOfMemory);
    // The odd types are the quarter turns, which exchange the axes: 300 by 150 dpi becomes 150 by
    // 300 after a 90 degree turn.
    if (int(type) & 1) std::swap(dpiX_, dpiY_);
    PixelsChanged();
    return Ok;
}

// ---- property items ----------------------------------------------------------------------------

uint32_t Image::GetPropertyCount() const { return uint32_t(properties_.size()); }

// num must equal GetPropertyCount exactly; a larger list is refused as well.
Status Image::GetPropertyIdList(uint32_t num, PROPID* list) const {
    if (!list || num != properties_.size()) return SetStatus(InvalidParameter);
    for (size_t i = 0; i < properties_.size(); ++i) list[i] = properties_[i].id;
    return Ok;
}

uint32_t Image::GetPropertyItemSize(PROPID id) const {
    for (const auto& p : properties_)
        if (p.id == id) return uint32_t(sizeof(PropertyItem) + p.value.size());
    SetStatus(PropertyNotFound);
    return 0;
}

// size must be exactly what GetPropertyItemSize returned for this id. The value is stored right
// behind the structure in the same buffer, so buffer->value stays valid only as long as that
// buffer is neither freed nor moved.
Status Image::GetPropertyItem(PROPID id, uint32_t size, PropertyItem* buffer) const {
    if (!buffer) return SetStatus(InvalidParameter);
    for (const auto& p : properties_) {
        if (p.id != id) continue;
        if (size != sizeof(PropertyItem) + p.value.size()) return SetStatus(InvalidParameter);
        auto* bytes = reinterpret_cast<uint8_t*>(buffer + 1);
        buffer->id = p.id;
        buffer->type = p.type;
        buffer->length = uint32_t(p.value.size());
        buffer->value = p.value.empty() ? nullptr : bytes;
        if (!p.value.empty()) std::memcpy(bytes, p.value.data(), p.value.size());
        return Ok;
    }
    return SetStatus(PropertyNotFound);
}

Status Image::GetPropertySize(uint32_t* total, uint32_t* count) const {
    if (!total || !count) return SetStatus(InvalidParameter);
    size_t sum = sizeof(PropertyItem) * properties_.size();
    for (const auto& p : properties_) sum += p.value.size();
    *total = uint32_t(sum);
    *count = uint32_t(properties_.size());
    return Ok;
}

// Both sizes must match a preceding GetPropertySize, so changing a property in between makes the
// call fail. The buffer holds the array of items followed by their values, packed in order.
Status Image::GetAllPropertyItems(uint32_t total, uint32_t count, PropertyItem* items) const {
    if (!items) return SetStatus(InvalidParameter);
    uint32_t needTotal = 0, needCount = 0;
    GetPropertySize(&needTotal, &needCount);
    if (total != needTotal || count != needCount) return SetStatus(InvalidParameter);
    // With two values of 4 and 10 bytes, this points just past items[1]; the second value starts 4
    // bytes further, and the total is two structures plus 14 bytes.
    auto* values = reinterpret_cast<uint8_t*>(items + count);
    for (size_t i = 0; i < properties_.size(); ++i) {
        const auto& p = properties_[i];
        items[i].id = p.id;
        items[i].type = p.type;
        items[i].length = uint32_t(p.value.size());
        items[i].value = p.value.empty() ? nullptr : values;
        if (!p.value.empty()) std::memcpy(values, p.value.data(), p.value.size());
        values += p.value.size();
    }
    return Ok;
}

Status Image::RemovePropertyItem(PROPID id) {
    auto it = std::find_if(properties_.begin(), properties_.end(), [&](const auto& p) { return p.id == id; });
    if (it == properties_.end()) return SetStatus(PropertyNotFound);
    properties_.erase(it);
    return Ok;
}

// Stores its own copy of the value, so the caller may free the item afterwards. A null value is
// accepted when length is 0 and gives an empty property.
Status Image::SetPropertyItem(const PropertyItem* item) {
    if (!item || (item->length > 0 && !item->value)) return SetStatus(InvalidParameter);
    if (frames_.empty()) return SetStatus(InvalidParameter);
    detail::StoredProperty p;
    p.id = item->id;
    p.type = item->type;
    const auto* v = static_cast<const uint8_t*>(item->value);
    p.value.assign(v, v + item->length);
    // An existing id is replaced in place, which keeps the ids unique here and the order of the
    // list unchanged; a new id goes to the end.
    for (auto& q : properties_)
        if (q.id == p.id) {
            q = std::move(p);
            return Ok;
        }
    properties_.push_back(std::move(p));
    return Ok;
}

// ---- bitmaps -----------------------------------------------------------------------------------

Bitmap::Bitmap(int32_t width, int32_t height, PixelFormat format) {
    detail::Frame f;
    if (!f.Allocate(width, height, format)) {
        // Allocate reports only that it failed, so the arguments are tested again to tell a bad
        // request from a lack of memory.
        SetStatus(width <= 0 || height <= 0 || !detail::IsSupportedFormat(format) ? InvalidParameter : OutOfMemory);
        return;
    }
    frames_.push_back(std::move(f));
}

// With a null scan0 the stride is ignored and the bitmap allocates its own pixels. Otherwise the
// stride may be negative, but its magnitude must cover a full row and be a multiple of 4. It is
// widened to 64 bits first, because the magnitude of the smallest int32_t does not fit in 32 bits.
Bitmap::Bitmap(int32_t width, int32_t height, int32_t stride, PixelFormat format, uint8_t* scan0) {
    if (!scan0) {
        detail::Frame f;
        if (!f.Allocate(width, height, format)) {
            SetStatus(InvalidParameter);
            return;
        }
        frames_.push_back(std::move(f));
        return;
    }
    if (width <= 0 || height <= 0 || !detail::IsSupportedFormat(format) ||
        std::abs(int64_t(stride)) < detail::StrideFor(width, format) || stride % 4 != 0) {
        SetStatus(InvalidParameter);
        return;
    }
    detail::Frame f;
    f.width = width;
    f.height = height;
    f.format = format;
    f.stride = stride;
    f.bits = scan0;
    if (IsIndexedPixelFormat(format)) {
        // Wrapped memory brings no palette, so a throwaway 1 by 1 frame of the same format
        // supplies the one Allocate sets up.
        detail::Frame tmp;
        tmp.Allocate(1, 1, format);
        f.palette = tmp.palette;
        f.paletteFlags = tmp.paletteFlags;
    }
    frames_.push_back(std::move(f));
}

Bitmap::Bitmap(const char* filename, bool) {
    if (!filename || !*filename) {
        SetStatus(InvalidParameter);
        return;
    }
    detail::Bytes bytes;
    Status s = Ok;
    if (!detail::ReadWholeFile(filename, bytes, s)) {
        SetStatus(s);
        return;
    }
    LoadEncoded(bytes.data(), bytes.size(), filename);
}

Bitmap* Bitmap::FromFileAtLeast(const char* filename, SizeWanted& wanted) {
    auto* b = new Bitmap();
    // Cleared before anything can fail, so a file that cannot be read or decoded leaves the full
    // size at 0 by 0.
    wanted.fullWidth = wanted.fullHeight = 0;
    detail::Bytes bytes;
    Status s = Ok;
    if (!filename || !*filename) b->SetStatus(InvalidParameter);
    else if (!detail::ReadWholeFile(filename, bytes, s)) b->SetStatus(s);
    else b->LoadEncoded(bytes.data(), bytes.size(), filename, &wanted);
    return b;
}

// A null name is passed on as null, which the UTF-8 constructor rejects. The converted text lives
// until that constructor has finished.
Bitmap::Bitmap(const wchar_t* filename, bool icm)
    : Bitmap(filename ? detail::WideToUtf8(filename).c_str() : nullptr, icm) {}

Bitmap::Bitmap(MemoryStream* stream, bool) {
    if (!stream) {
        SetStatus(InvalidParameter);
        return;
    }
    // Decoding starts at the stream's current position: at position 10 of 100 bytes, the last 90
    // are used. A stream just written to must be rewound first, since a position at the end counts
    // as an unknown format.
    const auto& d = stream->Data();
    uint64_t pos = stream->GetPosition();
    if (pos >= d.size()) {
        SetStatus(UnknownImageFormat);
        return;
    }
    LoadEncoded(d.data() + pos, size_t(d.size() - pos));
}

// Copies all frames, not just the active one. The result is an object even on failure; the caller
// owns it and has to check its status.
Image* Bitmap::Clone() const {
    const detail::Frame* f = ActiveFrame();
    if (!f) {
        auto* b = new Bitmap();
        b->SetStatus(InvalidParameter);
        return b;
    }
    auto* b = new Bitmap();
    try {
        for (const auto& fr : frames_) b->frames_.push_back(fr.Copy());
    } catch (const std::bad_alloc&) {
        // Drops the frames copied so far, so that a failed clone is empty rather than partial.
        b->frames_.clear();
        b->SetStatus(OutOfMemory);
        return b;
    }
    b->active_ = active_;
    CopyStateTo(*b);
    return b;
}

Bitmap* Bitmap::Clone(const Rect& r, PixelFormat format) const { return Clone(r.X, r.Y, r.Width, r.Height, format); }

// Coordinates are cut towards zero, not rounded: 10.9 becomes 10, and a width of 0.9 becomes 0,
// which is then refused.
Bitmap* Bitmap::Clone(const RectF& r, PixelFormat format) const {
    return Clone(int32_t(r.X), int32_t(r.Y), int32_t(r.Width), int32_t(r.Height), format);
}

Bitmap* Bitmap::Clone(REAL x, REAL y, REAL w, REAL h, PixelFormat format) const {
    return Clone(int32_t(x), int32_t(y), int32_t(w), int32_t(h), format);
}

Bitmap* Bitmap::Clone(int32_t x, int32_t y, int32_t w, int32_t h, PixelFormat format) const {
    auto* b = new Bitmap();
    const detail::Frame* f = ActiveFrame();
    // The sums are made in 64 bits, so a large width added to x cannot overflow and slip past the
    // bounds test.
    if (!f || x < 0 || y < 0 || w <= 0 || h <= 0 || x + int64_t(w) > f->width || y + int64_t(h) > f->height) {
        b->SetStatus(InvalidParameter);
        return b;
    }
    if (format == PixelFormatDontCare) format = f->format;
    detail::Frame out;
    if (!out.Allocate(w, h, format)) {
        b->SetStatus(detail::IsSupportedFormat(format) ? OutOfMemory : InvalidParameter);
        return b;
    }
    // The palette is set before any row is converted, because a crop in the same 1 or 4 bit format
    // also goes through the ARGB path below.
    if (format == f->format) {
        out.palette = f->palette;
        out.paletteFlags = f->paletteFlags;
    }
    uint32_t bpp = GetPixelFormatSize(format);
    // From 8 bits up a pixel starts on a byte boundary and rows can be copied directly: x = 10 at
    // 32 bits starts 40 bytes into the row. Smaller pixels may start inside a byte and are
    // converted one by one.
    if (format == f->format && bpp >= 8) {
        size_t bytes = bpp / 8;
        for (int yy = 0; yy < h; ++yy) std::memcpy(out.Row(yy), f->Row(y + yy) + size_t(x) * bytes, size_t(w) * bytes);
    } else {
        std::vector<uint32_t> row(static_cast<size_t>(w));
        for (int yy = 0; yy < h; ++yy) {
            detail::RowToArgb(*f, y + yy, x, w, row.data());
            detail::RowFromArgb(out, yy, 0, w, row.data());
        }
    }
    b->frames_.push_back(std::move(out));
    CopyStateTo(*b);
    // The copy holds just the one frame, whatever dimension the source had.
    b->frameDimension_ = FrameDimensionPage;
    // The encoded bytes describe the whole picture, so they are kept only for a copy with the same
    // area and format.
    if (!(x == 0 && y == 0 && w == f->width && h == f->height && format == f->format)) b->encodedSource_.reset();
    return b;
}

// Picks one of three buffers: the caller's own, a pointer into the frame, or a temporary one. One
// lock can be held at a time, and UnlockBits must follow before the image can be edited or saved.
Status Bitmap::LockBits(const Rect* rect, uint32_t flags, PixelFormat format, BitmapData* data) {
    detail::Frame* f = ActiveFrame();
    if (!f || !data) return SetStatus(InvalidParameter);
    if (locked_) return SetStatus(WrongState);
    Rect r = rect ? *rect : Rect(0, 0, f->width, f->height);
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X + int64_t(r.Width) > f->width ||
        r.Y + int64_t(r.Height) > f->height)
        return SetStatus(InvalidParameter);
    if ((flags & (ImageLockModeRead | ImageLockModeWrite)) == 0) return SetStatus(InvalidParameter);
    if (!detail::IsSupportedFormat(format)) return SetStatus(InvalidParameter);
    // Indexed targets only in the bitmap's own format: there is no palette to convert into.
    if (IsIndexedPixelFormat(format) && format != f->format) return SetStatus(InvalidParameter);
    uint32_t bpp = GetPixelFormatSize(format);
    Lock l;
    l.rect = r;
    l.flags = flags;
    l.format = format;
    bool user = (flags & ImageLockModeUserInputBuf) != 0;
    if (user) {
        if (!data->Scan0 || std::abs(int64_t(data->Stride)) < detail::StrideFor(r.Width, format))
            return SetStatus(InvalidParameter);
        // The caller's buffer is used again by UnlockBits when the lock includes writing, so it
        // has to stay alive until then.
        l.buffer = static_cast<uint8_t*>(data->Scan0);
        l.stride = data->Stride;
    } else if (format == f->format && (bpp >= 8 || (uint64_t(r.X) * bpp) % 8 == 0)) {
        // A direct lock needs the left edge on a byte boundary. At 4 bits per pixel, x = 2 is 8
        // bits and points one byte in; x = 3 is 12 bits and takes the temporary buffer instead.
        l.direct = true;
        l.buffer = f->Row(r.Y) + (uint64_t(r.X) * bpp) / 8;
        l.stride = f->stride;
    } else {
        l.stride = detail::StrideFor(r.Width, format);
        try {
            // Both factors are widened before multiplying: a stride of 40000 over 60000 rows is
            // 2.4 billion bytes, beyond a signed 32-bit int. Without the read flag the buffer
            // stays zeroed, and unlocking writes back the whole rectangle, so the caller must fill
            // all of it.
            l.temp.assign(size_t(l.stride) * size_t(r.Height), 0);
        } catch (const std::bad_alloc&) {
            return SetStatus(OutOfMemory);
        }
        l.buffer = l.temp.data();
    }
    if (!l.direct && (flags & ImageLockModeRead)) {
        // Fill the caller's view from the pixels.
        detail::Frame view;
        view.width = r.Width;
        view.height = r.Height;
        view.format = format;
        view.stride = l.stride;
        view.bits = l.buffer;
        view.palette = f->palette;
        if (format == f->format) {
            for (int y = 0; y < r.Height; ++y) detail::CopyRowPixels(*f, r.Y + y, r.X, view, y, 0, r.Width);
        } else {
            std::vector<uint32_t> row(static_cast<size_t>(r.Width));
            for (int y = 0; y < r.Height; ++y) {
                detail::RowToArgb(*f, r.Y + y, r.X, r.Width, row.data());
                detail::RowFromArgb(view, y, 0, r.Width, row.data());
            }
        }
    }
    data->Width = uint32_t(r.Width);
    data->Height = uint32_t(r.Height);
    data->Stride = l.stride;
    data->PixelFormat = format;
    data->Scan0 = l.buffer;
    data->Reserved = 0x4C4B;
    // Moving the lock hands over the temporary vector's storage without relocating it, so the
    // address already given out in Scan0 remains valid.
    lock_ = std::move(l);
    locked_ = true;
    return Ok;
}

// The Scan0 from LockBits must come back unchanged, as it identifies the lock. Area, stride and
// format are taken from lock_, so changes to the other fields of data have no effect.
Status Bitmap::UnlockBits(BitmapData* data) {
    detail::Frame* f = ActiveFrame();
    if (!data || !f || !locked_ || data->Scan0 != lock_.buffer) return SetStatus(WrongState);
    if (lock_.flags & ImageLockModeWrite) {
        if (!lock_.direct) {
            const Rect& r = lock_.rect;
            detail::Frame view;
            view.width = r.Width;
            view.height = r.Height;
            view.format = lock_.format;
            view.stride = lock_.stride;
            view.bits = lock_.buffer;
            view.palette = f->palette;
            if (lock_.format == f->format) {
                for (int y = 0; y < r.Height; ++y) detail::CopyRowPixels(view, y, 0, *f, r.Y + y, r.X, r.Width);
            } else {
                std::vector<uint32_t> row(static_cast<size_t>(r.Width));
                for (int y = 0; y < r.Height; ++y) {
                    detail::RowToArgb(view, y, 0, r.Width, row.data());
                    detail::RowFromArgb(*f, r.Y + y, r.X, r.Width, row.data());
                }
            }
        }
        // Needed for direct locks too: the caller wrote through a raw pointer, and this is the
        // first point where the image learns of it. A read-only lock skips it and keeps the
        // encoded source.
        PixelsChanged();
    }
    // Releases the temporary buffer, if there was one, which is why Scan0 is cleared just below.
    lock_ = Lock();
    locked_ = false;
    data->Scan0 = nullptr;
    return Ok;
}

Status Bitmap::GetPixel(int32_t x, int32_t y, Color* color) const {
    const detail::Frame* f = ActiveFrame();
    if (!f || !color || x < 0 || y < 0 || x >= f->width || y >= f->height) return SetStatus(InvalidParameter);
    uint32_t v;
    detail::RowToArgb(*f, y, x, 1, &v);
    *color = Color(v);
    return Ok;
}

// Indexed formats are refused, since a colour need not exist in the palette. Each successful call
// discards the cache and encoded source, so LockBits suits larger edits better.
Status Bitmap::SetPixel(int32_t x, int32_t y, const Color& color) {
    detail::Frame* f = ActiveFrame();
    if (!f || x < 0 || y < 0 || x >= f->width || y >= f->height) return SetStatus(InvalidParameter);
    if (locked_) return SetStatus(WrongState);
    if (IsIndexedPixelFormat(f->format)) return SetStatus(InvalidParameter);
    uint32_t v = color.GetValue();
    detail::RowFromArgb(*f, y, x, 1, &v);
    PixelsChanged();
    return Ok;
}

Status Bitmap::SetResolution(REAL xdpi, REAL ydpi) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (frames_.empty() || !(xdpi > 0) || !(ydpi > 0)) return SetStatus(InvalidParameter);
    dpiX_ = xdpi;
    dpiY_ = ydpi;
    return Ok;
}

}  // namespace Gdiplus

// JPEG files: decoding and encoding through libjpeg, Exif property items in APP1, and lossless
// turns of the compressed data.
#include "lumidrafts/platform/imaging/codec_detail.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace Gdiplus::detail {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
    longjmp(e->jump, 1);
}

// A file that ends early decodes as grey in libjpeg; here it is a damaged file.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) {
        auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
        longjmp(e->jump, 1);
    }
}

void OnOutput(j_common_ptr) {}

const uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};

struct DecodeState {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    Frame frame;
    std::vector<uint8_t> row;
};

Status DecodeInto(DecodeState& s, const uint8_t* d, size_t n, const DecodeSize& wanted, Decoded& out) {
    jpeg_decompress_struct& cinfo = s.cinfo;
    cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = OnError;
    s.err.pub.emit_message = OnMessage;
    s.err.pub.output_message = OnOutput;
    if (setjmp(s.err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return UnknownImageFormat;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, d, static_cast<unsigned long>(n));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    if (uint64_t(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
        jpeg_destroy_decompress(&cinfo);
        return OutOfMemory;
    }
    out.fullWidth = int(cinfo.image_width);
    out.fullHeight = int(cinfo.image_height);
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    if (wanted.minWidth > 0 || wanted.minHeight > 0) {
        // The smallest scale of the blocks' transform that still leaves the size asked for;
        // most of a large picture's decoding is then never done.
        cinfo.scale_denom = 8;
        for (cinfo.scale_num = 1; cinfo.scale_num < 8; ++cinfo.scale_num) {
            jpeg_calc_output_dimensions(&cinfo);
            if (int64_t(cinfo.output_width) >= wanted.minWidth && int64_t(cinfo.output_height) >= wanted.minHeight)
                break;
        }
    }
    jpeg_start_decompress(&cinfo);
    // Every row is written below, or the picture is not kept.
    if (!s.frame.Allocate(int(cinfo.output_width), int(cinfo.output_height), PixelFormat24bppRGB, false)) {
        jpeg_destroy_decompress(&cinfo);
        return OutOfMemory;
    }
    s.row.resize(size_t(cinfo.output_width) * size_t(cinfo.output_components));
    bool inverted = false;  // Adobe writers store CMYK inverted
    if (cmyk && cinfo.saw_Adobe_marker) inverted = true;
    while (cinfo.output_scanline < cinfo.output_height) {
        int y = int(cinfo.output_scanline);
        if (!cmyk) {
            JSAMPROW rows[1] = {s.frame.Row(y)};
            jpeg_read_scanlines(&cinfo, rows, 1);
            continue;
        }
        JSAMPROW rows[1] = {s.row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        uint8_t* dst = s.frame.Row(y);
        for (uint32_t x = 0; x < cinfo.output_width; ++x) {
            uint32_t c = s.row[x * 4], m = s.row[x * 4 + 1], yy = s.row[x * 4 + 2], k = s.row[x * 4 + 3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                yy = 255 - yy;
                k = 255 - k;
            }
            dst[x * 3] = uint8_t(yy * k / 255);
            dst[x * 3 + 1] = uint8_t(m * k / 255);
            dst[x * 3 + 2] = uint8_t(c * k / 255);
        }
    }
    if (cinfo.density_unit == 1 && cinfo.X_density > 0 && cinfo.Y_density > 0) {
        out.dpiX = cinfo.X_density;
        out.dpiY = cinfo.Y_density;
    } else if (cinfo.density_unit == 2 && cinfo.X_density > 0 && cinfo.Y_density > 0) {
        out.dpiX = REAL(cinfo.X_density * 2.54);
        out.dpiY = REAL(cinfo.Y_density * 2.54);
    }
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, kExifHeader, 6) == 0) {
            ParseExif(m->data + 6, m->data_length - 6, out.properties);
            break;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return Ok;
}

struct EncodeState {
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    unsigned char* mem = nullptr;
    unsigned long size = 0;
};

Status EncodeInto(EncodeState& s, const Frame& f, const EncodeRequest& req, const Bytes& exif) {
    jpeg_compress_struct& cinfo = s.cinfo;
    cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = OnError;
    s.err.pub.output_message = OnOutput;
    // Everything with a destructor lives outside the jump.
    std::vector<uint8_t> row;
    std::vector<uint32_t> argb;
    if (f.format != PixelFormat24bppRGB) {
        argb.resize(size_t(f.width));
        row.resize(size_t(f.width) * 3);
    }
    std::vector<uint8_t> app1;
    if (!exif.empty()) {
        app1.assign(kExifHeader, kExifHeader + 6);
        app1.insert(app1.end(), exif.begin(), exif.end());
    }
    if (setjmp(s.err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return GenericError;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &s.mem, &s.size);
    cinfo.image_width = JDIMENSION(f.width);
    cinfo.image_height = JDIMENSION(f.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, req.quality >= 0 ? req.quality : 75, TRUE);
    cinfo.density_unit = 1;
    cinfo.X_density = uint16_t(req.dpiX > 0 && req.dpiX < 65535 ? req.dpiX + 0.5f : 96);
    cinfo.Y_density = uint16_t(req.dpiY > 0 && req.dpiY < 65535 ? req.dpiY + 0.5f : 96);
    jpeg_start_compress(&cinfo, TRUE);
    if (!app1.empty()) jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), unsigned(app1.size()));
    while (cinfo.next_scanline < cinfo.image_height) {
        int y = int(cinfo.next_scanline);
        JSAMPROW rows[1];
        if (f.format == PixelFormat24bppRGB) {
            rows[0] = f.Row(y);
        } else {
            // A JPEG has no alpha: pixels are written over white, as a flattened GIF is, rather
            // than showing the colours stored under transparent ones.
            RowToArgb(f, y, 0, f.width, argb.data());
            for (int x = 0; x < f.width; ++x) {
                const uint32_t c = argb[size_t(x)], a = c >> 24;
                for (int k = 0; k < 3; ++k)
                    row[size_t(x) * 3 + size_t(k)] =
                        uint8_t((((c >> (8 * k)) & 0xFF) * a + 255 * (255 - a) + 127) / 255);
            }
            rows[0] = row.data();
        }
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return Ok;
}

bool IsQuarterTurn(int code) { return code == EncoderValueTransformRotate90 || code == EncoderValueTransformRotate270; }

Status LosslessTransform(const Bytes& src, int code, Bytes& out, int depth);

// The TIFF structure of an Exif segment, read and patched in its own byte order.
struct TiffBlock {
    Bytes& b;
    bool big = false;
    bool Has(uint64_t off, uint64_t len) const { return off <= b.size() && len <= b.size() - off; }
    uint32_t U16(size_t o) const { return big ? uint32_t(b[o]) << 8 | b[o + 1] : uint32_t(b[o + 1]) << 8 | b[o]; }
    uint32_t U32(size_t o) const { return big ? U16(o) << 16 | U16(o + 2) : U16(o + 2) << 16 | U16(o); }
    void Put16(size_t o, uint32_t v) {
        b[o + (big ? 0 : 1)] = uint8_t(v >> 8);
        b[o + (big ? 1 : 0)] = uint8_t(v);
    }
    void Put32(size_t o, uint32_t v) {
        Put16(o + (big ? 0 : 2), v >> 16);
        Put16(o + (big ? 2 : 0), v & 0xFFFF);
    }
    // The entry of a tag in the directory at off, or 0; a directory that does not fit has none.
    size_t Find(size_t dir, uint32_t tag) const {
        if (dir == 0 || !Has(dir, 2)) return 0;
        const uint32_t count = U16(dir);
        if (!Has(dir + 2, uint64_t(count) * 12 + 4)) return 0;
        for (uint32_t i = 0; i < count; ++i)
            if (U16(dir + 2 + size_t(i) * 12) == tag) return dir + 2 + size_t(i) * 12;
        return 0;
    }
    size_t NextSlot(size_t dir) const {
        if (dir == 0 || !Has(dir, 2) || !Has(dir + 2, uint64_t(U16(dir)) * 12 + 4)) return 0;
        return dir + 2 + size_t(U16(dir)) * 12;
    }
};

// The Exif of a turned photo: its pixels are now upright as stored, so the orientation is reset;
// the picture's size in the Exif directory follows a quarter turn, and the thumbnail is turned
// the same way (left out when it cannot be, rather than shown the old way round).
Bytes TurnedExif(const uint8_t* segment, size_t size, int code) {
    Bytes b(segment + 6, segment + size);
    TiffBlock t{b};
    if (b.size() < 8 || !((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M')))
        return Bytes(segment, segment + size);
    t.big = b[0] == 'M';
    if (t.U16(2) != 42) return Bytes(segment, segment + size);
    const size_t main = t.U32(4);
    if (size_t e = t.Find(main, 0x0112); e && t.U16(e + 2) == 3) t.Put16(e + 8, 1);
    if (IsQuarterTurn(code)) {
        const size_t ptr = t.Find(main, 0x8769);
        const size_t exif = ptr ? t.U32(ptr + 8) : 0;
        const size_t x = t.Find(exif, 0xA002), y = t.Find(exif, 0xA003);
        if (x && y)
            std::swap_ranges(b.begin() + ptrdiff_t(x + 2), b.begin() + ptrdiff_t(x + 12), b.begin() + ptrdiff_t(y + 2));
    }
    const size_t next = t.NextSlot(main);
    const size_t thumbs = next ? t.U32(next) : 0;
    const size_t at = t.Find(thumbs, 0x0201), len = t.Find(thumbs, 0x0202);
    if (at && len) {
        const size_t from = t.U32(at + 8), n = t.U32(len + 8);
        Bytes turned;
        bool kept = false;
        if (n > 0 && t.Has(from, n) &&
            LosslessTransform(Bytes(b.begin() + ptrdiff_t(from), b.begin() + ptrdiff_t(from + n)), code, turned, 1) ==
                Ok) {
            if (turned.size() <= n) {
                std::copy(turned.begin(), turned.end(), b.begin() + ptrdiff_t(from));
                kept = true;
            } else if (b.size() + turned.size() + 8 <= 0xFFFF) {
                if (from + n == b.size()) b.resize(from);
                if (b.size() & 1) b.push_back(0);
                t.Put32(at + 8, uint32_t(b.size()));
                b.insert(b.end(), turned.begin(), turned.end());
                kept = true;
            }
            if (kept) t.Put32(len + 8, uint32_t(turned.size()));
        }
        if (!kept) t.Put32(next, 0);
    }
    Bytes out(segment, segment + 6);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

struct SavedMarker {
    int marker;
    Bytes data;
};

// The segments a turned file keeps: all the source had but those libjpeg writes itself from the
// copied parameters (JFIF, Adobe), with the Exif turned along (not that of a thumbnail, depth 1).
void KeepMarkers(j_decompress_ptr in, j_compress_ptr out, int code, int depth, std::vector<SavedMarker>& into) {
    for (jpeg_saved_marker_ptr m = in->marker_list; m; m = m->next) {
        if (out->write_JFIF_header && m->marker == JPEG_APP0 && m->data_length >= 5 &&
            std::memcmp(m->data, "JFIF", 5) == 0)
            continue;
        if (out->write_Adobe_marker && m->marker == JPEG_APP0 + 14 && m->data_length >= 5 &&
            std::memcmp(m->data, "Adobe", 5) == 0)
            continue;
        if (depth == 0 && m->marker == JPEG_APP0 + 1 && m->data_length > 6 && std::memcmp(m->data, kExifHeader, 6) == 0)
            into.push_back({int(m->marker), TurnedExif(m->data, m->data_length, code)});
        else into.push_back({int(m->marker), Bytes(m->data, m->data + m->data_length)});
    }
}

void WriteMarkers(j_compress_ptr out, const std::vector<SavedMarker>& markers) {
    for (const SavedMarker& m : markers)
        if (m.data.size() <= 0xFFFD) jpeg_write_marker(out, m.marker, m.data.data(), unsigned(m.data.size()));
}

void StartReading(jpeg_decompress_struct& in, jpeg_compress_struct& out, ErrorManager& err, const Bytes& src) {
    in.err = jpeg_std_error(&err.pub);
    out.err = &err.pub;
    err.pub.error_exit = OnError;
    err.pub.output_message = OnOutput;
    jpeg_create_decompress(&in);
    jpeg_create_compress(&out);
    jpeg_mem_src(&in, src.data(), static_cast<unsigned long>(src.size()));
    jpeg_save_markers(&in, JPEG_COM, 0xFFFF);
    for (int m = 0; m < 16; ++m) jpeg_save_markers(&in, JPEG_APP0 + m, 0xFFFF);
}

struct RecodeState {
    jpeg_decompress_struct in{};
    jpeg_compress_struct out{};
    ErrorManager err{};
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    std::vector<SavedMarker> markers;
};

// The same coefficients written again with Huffman tables made for them, and every segment the
// file had (its Exif turned by code); false leaves out as it was.
bool RecodeOptimised(RecodeState& s, const Bytes& src, int code, int depth, Bytes& out) {
    if (setjmp(s.err.jump)) {
        jpeg_destroy_compress(&s.out);
        jpeg_destroy_decompress(&s.in);
        return false;
    }
    StartReading(s.in, s.out, s.err, src);
    jpeg_read_header(&s.in, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&s.in);
    jpeg_copy_critical_parameters(&s.in, &s.out);
    s.out.optimize_coding = TRUE;
    jpeg_mem_dest(&s.out, &s.mem, &s.size);
    jpeg_write_coefficients(&s.out, coefficients);
    KeepMarkers(&s.in, &s.out, code, depth, s.markers);
    WriteMarkers(&s.out, s.markers);
    jpeg_finish_compress(&s.out);
    jpeg_finish_decompress(&s.in);
    jpeg_destroy_compress(&s.out);
    jpeg_destroy_decompress(&s.in);
    out.assign(s.mem, s.mem + s.size);
    return true;
}

struct Plane {
    Bytes samples;
    size_t stride = 0, rows = 0;
    size_t width = 0, height = 0;  // the samples that are the picture's, the rest padding
};

struct SampleTurnState {
    jpeg_decompress_struct in{};
    jpeg_compress_struct out{};
    ErrorManager err{};
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    std::vector<SavedMarker> markers;
    std::vector<Plane> source, turned;
    std::vector<std::vector<JSAMPROW>> rows;
    std::vector<JSAMPARRAY> planes;
};

// Points each component's rows at the iMCU row that starts at image row y.
JSAMPIMAGE RowsAt(SampleTurnState& s, std::vector<Plane>& planes, const jpeg_component_info* comps, int count, int maxV,
                  JDIMENSION y) {
    const size_t imcu = size_t(y) / size_t(maxV * DCTSIZE);
    for (int c = 0; c < count; ++c) {
        Plane& p = planes[size_t(c)];
        const size_t n = size_t(comps[c].v_samp_factor) * DCTSIZE, first = imcu * n;
        for (size_t r = 0; r < n; ++r)
            s.rows[size_t(c)][r] = p.samples.data() + std::min(first + r, p.rows - 1) * p.stride;
        s.planes[size_t(c)] = s.rows[size_t(c)].data();
    }
    return s.planes.data();
}

// The new plane's sample at (x, y) from the source plane, as the turn maps it.
void TurnPlane(const Plane& from, Plane& to, int code) {
    const size_t w = from.width, h = from.height;
    for (size_t y = 0; y < to.rows; ++y) {
        uint8_t* row = to.samples.data() + y * to.stride;
        const size_t yy = std::min(y, to.height - 1);
        for (size_t x = 0; x < to.stride; ++x) {
            const size_t xx = std::min(x, to.width - 1);
            size_t sx, sy;
            switch (code) {
            case EncoderValueTransformRotate90: sx = yy, sy = h - 1 - xx; break;
            case EncoderValueTransformRotate180: sx = w - 1 - xx, sy = h - 1 - yy; break;
            case EncoderValueTransformRotate270: sx = w - 1 - yy, sy = xx; break;
            case EncoderValueTransformFlipHorizontal: sx = w - 1 - xx, sy = yy; break;
            default: sx = xx, sy = h - 1 - yy; break;
            }
            row[x] = from.samples[sy * from.stride + sx];
        }
    }
}

// A turn the blocks do not allow: every component's samples are read at their own resolution,
// turned, and encoded again with the source's quantisation tables and sampling (both turned with
// the picture), so that nothing is resampled and the file keeps its quality and about its size.
Status TurnSamples(SampleTurnState& s, const Bytes& src, int code, int depth, Bytes& out) {
    if (setjmp(s.err.jump)) {
        jpeg_destroy_compress(&s.out);
        jpeg_destroy_decompress(&s.in);
        return GenericError;
    }
    StartReading(s.in, s.out, s.err, src);
    jpeg_read_header(&s.in, TRUE);
    if (uint64_t(s.in.image_width) * s.in.image_height > kMaxPixels) {
        jpeg_destroy_compress(&s.out);
        jpeg_destroy_decompress(&s.in);
        return OutOfMemory;
    }
    s.in.raw_data_out = TRUE;
    s.in.do_fancy_upsampling = FALSE;
    s.in.out_color_space = s.in.jpeg_color_space;
    s.in.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&s.in);
    const int count = s.in.num_components;
    s.source.resize(size_t(count));
    s.turned.resize(size_t(count));
    s.rows.resize(size_t(count));
    s.planes.resize(size_t(count));
    for (int c = 0; c < count; ++c) {
        const jpeg_component_info& comp = s.in.comp_info[c];
        Plane& p = s.source[size_t(c)];
        p.width = comp.downsampled_width;
        p.height = comp.downsampled_height;
        p.stride = (size_t(comp.width_in_blocks) + size_t(comp.h_samp_factor)) * DCTSIZE;
        p.rows = size_t(s.in.total_iMCU_rows) * size_t(comp.v_samp_factor) * DCTSIZE;
        p.samples.assign(p.stride * p.rows, 0);
        s.rows[size_t(c)].resize(size_t(comp.v_samp_factor) * DCTSIZE);
    }
    while (s.in.output_scanline < s.in.output_height)
        jpeg_read_raw_data(&s.in,
                           RowsAt(s, s.source, s.in.comp_info, count, s.in.max_v_samp_factor, s.in.output_scanline),
                           JDIMENSION(s.in.max_v_samp_factor * DCTSIZE));

    jpeg_copy_critical_parameters(&s.in, &s.out);
    if (IsQuarterTurn(code)) {
        std::swap(s.out.image_width, s.out.image_height);
        std::swap(s.out.X_density, s.out.Y_density);
        for (int c = 0; c < count; ++c) std::swap(s.out.comp_info[c].h_samp_factor, s.out.comp_info[c].v_samp_factor);
        for (JQUANT_TBL* q : s.out.quant_tbl_ptrs)
            if (q)
                for (int r = 0; r < DCTSIZE; ++r)
                    for (int k = 0; k < r; ++k) std::swap(q->quantval[r * DCTSIZE + k], q->quantval[k * DCTSIZE + r]);
    }
    s.out.raw_data_in = TRUE;
    s.out.optimize_coding = TRUE;
    s.out.dct_method = JDCT_ISLOW;
    s.out.restart_interval = s.in.restart_interval;
    if (s.in.progressive_mode) jpeg_simple_progression(&s.out);
    jpeg_mem_dest(&s.out, &s.mem, &s.size);
    jpeg_start_compress(&s.out, TRUE);
    KeepMarkers(&s.in, &s.out, code, depth, s.markers);
    WriteMarkers(&s.out, s.markers);
    for (int c = 0; c < count; ++c) {
        const jpeg_component_info& comp = s.out.comp_info[c];
        Plane& p = s.turned[size_t(c)];
        p.width = comp.downsampled_width;
        p.height = comp.downsampled_height;
        const Plane& from = s.source[size_t(c)];
        if (p.width != (IsQuarterTurn(code) ? from.height : from.width) ||
            p.height != (IsQuarterTurn(code) ? from.width : from.height) || p.width == 0 || p.height == 0) {
            jpeg_destroy_compress(&s.out);
            jpeg_destroy_decompress(&s.in);
            return GenericError;
        }
        p.stride = (size_t(comp.width_in_blocks) + size_t(comp.h_samp_factor)) * DCTSIZE;
        p.rows = size_t(s.out.total_iMCU_rows) * size_t(comp.v_samp_factor) * DCTSIZE;
        p.samples.resize(p.stride * p.rows);
        TurnPlane(from, p, code);
        s.rows[size_t(c)].resize(size_t(comp.v_samp_factor) * DCTSIZE);
    }
    while (s.out.next_scanline < s.out.image_height)
        jpeg_write_raw_data(&s.out,
                            RowsAt(s, s.turned, s.out.comp_info, count, s.out.max_v_samp_factor, s.out.next_scanline),
                            JDIMENSION(s.out.max_v_samp_factor * DCTSIZE));
    jpeg_finish_compress(&s.out);
    jpeg_finish_decompress(&s.in);
    jpeg_destroy_compress(&s.out);
    jpeg_destroy_decompress(&s.in);
    out.assign(s.mem, s.mem + s.size);
    return Ok;
}

// Turns the compressed data where its blocks allow (the picture's edges that the turn moves to
// the top or left are whole blocks), otherwise turns its samples; depth 1 turns a thumbnail.
Status LosslessTransform(const Bytes& src, int code, Bytes& out, int depth) {
    int op = code == EncoderValueTransformRotate90         ? TJXOP_ROT90
             : code == EncoderValueTransformRotate180      ? TJXOP_ROT180
             : code == EncoderValueTransformRotate270      ? TJXOP_ROT270
             : code == EncoderValueTransformFlipHorizontal ? TJXOP_HFLIP
                                                           : TJXOP_VFLIP;
    tjhandle h = tjInitTransform();
    if (!h) return OutOfMemory;
    tjtransform t{};
    t.op = op;
    t.options = TJXOPT_PERFECT;
    unsigned char* dst = nullptr;
    unsigned long dstSize = 0;
    int rc = tjTransform(h, src.data(), static_cast<unsigned long>(src.size()), 1, &dst, &dstSize, &t, 0);
    tjDestroy(h);
    if (rc != 0) {
        if (dst) tjFree(dst);
        auto turn = std::make_unique<SampleTurnState>();
        const Status st = TurnSamples(*turn, src, code, depth, out);
        if (turn->mem) free(turn->mem);
        return st;
    }
    Bytes turned(dst, dst + dstSize);
    tjFree(dst);
    // The transform writes the standard tables, which made a turned photo far larger than it was.
    auto recode = std::make_unique<RecodeState>();
    const bool recoded = RecodeOptimised(*recode, turned, code, depth, out);
    if (recode->mem) free(recode->mem);
    if (!recoded) out = std::move(turned);
    return Ok;
}

RotateFlipType TurnOf(int code) {
    switch (code) {
    case EncoderValueTransformRotate90: return Rotate90FlipNone;
    case EncoderValueTransformRotate180: return Rotate180FlipNone;
    case EncoderValueTransformRotate270: return Rotate270FlipNone;
    case EncoderValueTransformFlipHorizontal: return RotateNoneFlipX;
    default: return Rotate180FlipX;
    }
}

}  // namespace

Status DecodeJpeg(const uint8_t* d, size_t n, Decoded& out, const DecodeSize& wanted) {
    auto s = std::make_unique<DecodeState>();
    Status st = DecodeInto(*s, d, n, wanted, out);
    if (st != Ok) {
        out.properties.clear();
        return st;
    }
    // Reduced pixels are not the compressed data's: a lossless turn of those would bring the
    // whole picture back.
    out.keepSource = s->frame.width == out.fullWidth && s->frame.height == out.fullHeight;
    out.frames.push_back(std::move(s->frame));
    out.format = ImageFormatJPEG;
    return Ok;
}

Status EncodeJpeg(const EncodeRequest& req, Bytes& out) {
    if (req.transform >= 0) {
        // The file as read is turned (losslessly where its blocks allow, see LosslessTransform);
        // only a picture without its file, or a file libjpeg cannot read so, is encoded anew.
        if (req.encodedSource && LosslessTransform(*req.encodedSource, req.transform, out, 0) == Ok) return Ok;
        Frame turned = req.frame->Copy();
        if (!RotateFlipFrame(turned, TurnOf(req.transform))) return OutOfMemory;
        EncodeRequest again = req;
        again.frame = &turned;
        again.transform = -1;
        again.encodedSource = nullptr;
        if (again.quality < 0) again.quality = 95;
        return EncodeJpeg(again, out);
    }
    Bytes exif;
    if (req.properties && !req.properties->empty()) exif = BuildExif(*req.properties);
    if (exif.size() + 8 > 0xFFFF) exif.clear();  // does not fit one segment
    auto s = std::make_unique<EncodeState>();
    Status st = EncodeInto(*s, *req.frame, req, exif);
    if (st == Ok) out.assign(s->mem, s->mem + s->size);
    if (s->mem) free(s->mem);
    return st;
}

}  // namespace Gdiplus::detail

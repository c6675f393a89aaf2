// JPEG files: decoding and encoding through libjpeg, Exif property items in APP1, and lossless
// turns of the compressed data.
#include "lumidrafts/platform/imaging/codec_detail.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <turbojpeg.h>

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

struct RecodeState {
    jpeg_decompress_struct in{};
    jpeg_compress_struct out{};
    ErrorManager err{};
    unsigned char* mem = nullptr;
    unsigned long size = 0;
};

// The same coefficients written again with Huffman tables made for them, and every segment the
// file had; false leaves out as it was.
bool RecodeOptimised(RecodeState& s, const Bytes& src, Bytes& out) {
    s.in.err = jpeg_std_error(&s.err.pub);
    s.out.err = &s.err.pub;
    s.err.pub.error_exit = OnError;
    s.err.pub.output_message = OnOutput;
    if (setjmp(s.err.jump)) {
        jpeg_destroy_compress(&s.out);
        jpeg_destroy_decompress(&s.in);
        return false;
    }
    jpeg_create_decompress(&s.in);
    jpeg_create_compress(&s.out);
    jpeg_mem_src(&s.in, src.data(), static_cast<unsigned long>(src.size()));
    jpeg_save_markers(&s.in, JPEG_COM, 0xFFFF);
    for (int m = 0; m < 16; ++m) jpeg_save_markers(&s.in, JPEG_APP0 + m, 0xFFFF);
    jpeg_read_header(&s.in, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&s.in);
    jpeg_copy_critical_parameters(&s.in, &s.out);
    s.out.optimize_coding = TRUE;
    jpeg_mem_dest(&s.out, &s.mem, &s.size);
    jpeg_write_coefficients(&s.out, coefficients);
    for (jpeg_saved_marker_ptr m = s.in.marker_list; m; m = m->next) {
        // libjpeg writes the JFIF and Adobe segments itself, from the copied parameters.
        if (s.out.write_JFIF_header && m->marker == JPEG_APP0 && m->data_length >= 5 &&
            std::memcmp(m->data, "JFIF", 5) == 0)
            continue;
        if (s.out.write_Adobe_marker && m->marker == JPEG_APP0 + 14 && m->data_length >= 5 &&
            std::memcmp(m->data, "Adobe", 5) == 0)
            continue;
        jpeg_write_marker(&s.out, int(m->marker), m->data, m->data_length);
    }
    jpeg_finish_compress(&s.out);
    jpeg_finish_decompress(&s.in);
    jpeg_destroy_compress(&s.out);
    jpeg_destroy_decompress(&s.in);
    out.assign(s.mem, s.mem + s.size);
    return true;
}

Status LosslessTransform(const Bytes& src, int code, Bytes& out) {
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
        return GenericError;
    }
    Bytes turned(dst, dst + dstSize);
    tjFree(dst);
    // The transform writes the standard tables, which made a turned photo far larger than it was.
    auto recode = std::make_unique<RecodeState>();
    const bool recoded = RecodeOptimised(*recode, turned, out);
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
        // The compressed data is turned as it is when its blocks allow; otherwise the pixels are
        // turned and encoded anew, so that the turn still happens.
        if (req.encodedSource && LosslessTransform(*req.encodedSource, req.transform, out) == Ok) return Ok;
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

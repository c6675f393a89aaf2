// Small helpers of the imaging tests: whole-file bytes and pixel access shortcuts.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace imaging_test {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators take every byte, white space included. A file that cannot be opened
    // gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Straight ARGB with alpha in the top byte.
inline Gdiplus::ARGB Pixel(Gdiplus::Bitmap& b, int x, int y) {
    Gdiplus::Color c;
    b.GetPixel(x, y, &c);
    return c.GetValue();
}

inline bool EncoderFor(const wchar_t* mime, Gdiplus::CLSID* clsid) {
    uint32_t n = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&n, &size);
    // The size in bytes exceeds n structures, as the strings they point to lie in the same buffer.
    // The pointers therefore end with buf, and the CLSID is copied out.
    std::vector<uint8_t> buf(size);
    auto* info = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
    Gdiplus::GetImageEncoders(n, size, info);
    for (uint32_t i = 0; i < n; ++i)
        if (std::wstring(info[i].MimeType) == mime) {
            *clsid = info[i].Clsid;
            return true;
        }
    // Without a match, clsid is left untouched.
    return false;
}

}  // namespace imaging_test

// Generated photos for the metadata tests: a plain JPEG of a given size and Exif data written
// into it through Exiv2.
#pragma once

#include "lumidrafts/platform/imaging/codecs.h"
#include "lumidrafts/platform/imaging/image.h"
#include "tests/lumidrafts/platform/imaging/imaging_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

namespace photo_files {

// A grey picture with a red left half, saved as JPEG (or another encoder's MIME type).
inline void WritePicture(const std::string& path, int width, int height, const wchar_t* mime = L"image/jpeg") {
    Gdiplus::Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.SetPixel(x, y, Gdiplus::Color(x < width / 2 ? 0xFFFF0000 : 0xFF808080));
    Gdiplus::CLSID clsid{};
    ASSERT_TRUE(imaging_test::EncoderFor(mime, &clsid));
    ASSERT_EQ(b.Save(path.c_str(), &clsid), Gdiplus::Ok);
}

// Sets Exif data in text form ("Exif.Image.Make", "Maker") and an optional file comment.
inline void WriteExif(const std::string& path, const std::vector<std::pair<std::string, std::string>>& data,
                      const std::string& comment = std::string()) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    Exiv2::ExifData& exif = image->exifData();
    for (const auto& [key, value] : data) exif[key] = value;
    if (!comment.empty()) image->setComment(comment);
    image->writeMetadata();
#pragma GCC diagnostic pop
}

// The Exif value of a key as text; "<none>" when the file lacks it.
inline std::string ExifText(const std::string& path, const char* key) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    auto it = image->exifData().findKey(Exiv2::ExifKey(key));
    return it == image->exifData().end() ? std::string("<none>") : it->toString();
#pragma GCC diagnostic pop
}

}  // namespace photo_files

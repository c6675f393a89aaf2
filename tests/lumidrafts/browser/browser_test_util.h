// Helpers of the browser's tests: photos written into a temporary folder, and a decoder that
// counts what it decodes.
#pragma once

#include "lumidrafts/browser/thumb_db.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using TempFolder = support::temp_dir;

// A photo of the size in one colour, saved by the path's extension.
inline bool WritePhoto(const std::string& path, int width, int height, Gdiplus::ARGB colour = 0xFF3060C0) {
    BitmapEx image;
    if (!image.CreateAndFill(width, height, colour)) return false;
    return image.Save(path, false, 90, nullptr);
}

inline void WriteText(const std::string& path, const std::string& text) { support::temp_dir::write(path, text); }

// The default decoder, counting each file it is asked to decode.
struct CountingDecoder {
    std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);
    ThumbDecoder decoder() const {
        auto c = count;
        ThumbDecoder inner = DefaultThumbDecoder();
        return
            [c, inner](const std::string& path, int boxWidth, int boxHeight, BitmapEx& image, int& width, int& height) {
                ++*c;
                return inner(path, boxWidth, boxHeight, image, width, height);
            };
    }
};

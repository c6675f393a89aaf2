// Helpers of the browser's tests: a temporary folder removed with the test, photos written into
// it, and a decoder that counts what it decodes.
#pragma once

#include "lumidrafts/browser/thumb_db.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "browser-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TempFolder() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A photo of the size in a gradient, saved by the path's extension.
inline bool WritePhoto(const std::string& path, int width, int height, Gdiplus::ARGB colour = 0xFF3060C0) {
    BitmapEx image;
    if (!image.CreateAndFill(width, height, colour)) return false;
    return image.Save(path, false, 90, nullptr);
}

inline void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The default decoder, counting each file it is asked to decode.
struct CountingDecoder {
    std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);
    ThumbDecoder decoder() const {
        auto c = count;
        ThumbDecoder inner = DefaultThumbDecoder();
        return [c, inner](const std::string& path, BitmapEx& image) {
            ++*c;
            return inner(path, image);
        };
    }
};

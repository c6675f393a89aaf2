// GIF files the effects tests decode: written through the image library's encoder.
#pragma once

#include "lumidrafts/imagelib/dib_image_gif.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace effects_test {

// A 5 x 4 GIF in dir whose frames are red, green and blue; its path.
inline std::string WriteThreeFrameGif(const support::temp_dir& dir) {
    std::string path = dir / "three.gif";
    const RGBQUAD colours[3] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    CDibImage frames[3];
    CDibImage* list[3];
    for (int i = 0; i < 3; ++i) {
        frames[i].Create(5, 4, 24);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) frames[i].SetPixelColor(x, y, colours[i]);
        list[i] = &frames[i];
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_TRUE(f);
    if (!f) return path;
    CDibImageGIF gif;
    EXPECT_TRUE(gif.Encode(f, list, 3, true));
    std::fclose(f);
    return path;
}

}  // namespace effects_test

// A frame folder written for the dialogs' tests and demo: frames whose images are one colour
// each, so that a thumbnail or a preview shows which frame it is.
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct FixtureFrame {
    std::string name;   // definition file name
    std::string title;  // as the definition gives it
    uint32_t colour;    // of the frame image
};

// Natural title order puts "Frame 2" before "Frame 10"; entry 0 of the list is "no frame".
inline std::vector<FixtureFrame> FixtureFrames() {
    return {{"blue.lmi", "Frame 10", 0xFF2050C0}, {"gold.lmi", "Frame 2", 0xFFD0A020}, {"oak.lmi", "Oak", 0xFF806040}};
}

// Each frame: a 60 by 60 image with a 12-pixel border in its colour round a transparent middle,
// cut into the eight pieces of an opaque corner frame.
inline bool WriteFrameFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const FixtureFrame& f : FixtureFrames()) {
        BitmapEx image;
        if (!image.CreateAndFill(60, 60, f.colour)) return false;
        for (int y = 12; y < 48; ++y)
            for (int x = 12; x < 48; ++x) image.GetGdiplusBitmap()->SetPixel(x, y, Gdiplus::Color(0, 0, 0, 0));
        const std::string stem = f.name.substr(0, f.name.size() - 4);
        if (!image.Save((folder / (stem + ".png")).string(), false, 90, nullptr)) return false;
        std::ofstream out(folder / f.name, std::ios::binary);
        out << "version = 1.0\ntitle = " << f.title << "\nframe_file = " << stem
            << ".png\nframe_type = opaque\nframe_corner = 12 12 12 12\nframe_blank = 12 12 12 12\n";
        if (!out) return false;
    }
    return true;
}

// Balloon definitions written into a folder, for the tests and the test windows (no balloon
// data ships with the program).
#pragma once

#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/imaging/gdiplus.h"

#include <fstream>
#include <string>

// A width x height PNG: the colour over the left half, transparent on the right.
inline bool WriteBalloonPicture(const std::string& path, int width, int height, Gdiplus::ARGB colour = 0xFF204080) {
    BitmapEx image;
    if (!image.CreateArgb(width, height)) return false;
    {
        Gdiplus::Graphics g(image.GetGdiplusBitmap(true));
        Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
        g.FillRectangle(&brush, 0, 0, width / 2, height);
    }
    return image.Save(path, false, 90, nullptr);
}

// A complete ".lmb" definition; extra lines come after the required ones.
inline bool WriteBalloonDefinition(const std::string& path, const std::string& title, const std::string& image,
                                   const std::string& anchor = "topleft 20 10", const std::string& extra = "") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "version = 1.0\ntitle = " << title << "\nballoon_file = " << image
        << "\nballoon_type = resize\nballoon_anchor = " << anchor << "\n"
        << extra;
    return bool(out.flush());
}

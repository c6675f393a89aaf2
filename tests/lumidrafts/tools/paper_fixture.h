// What the paper tests share: a page of paper drawn onto a bitmap at 10 pixels a millimetre, or a
// printed PDF page rasterised at the same scale, and probes for ink at points given in millimetres.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/tools/paper_template.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

class PaperPicture {
public:
    static constexpr float kPixelsPerMm = 10;

    PaperPicture() = default;
    explicit PaperPicture(std::unique_ptr<Gdiplus::Bitmap> bitmap, float originX = 0, float originY = 0)
        : m_bitmap(std::move(bitmap)), m_originX(originX), m_originY(originY) {}

    // A blank page of the size with the drawing's page unit the millimetre.
    static PaperPicture Blank(float widthMm, float heightMm) {
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(int(std::lround(widthMm * kPixelsPerMm)),
                                                        int(std::lround(heightMm * kPixelsPerMm)));
        bitmap->SetResolution(kPixelsPerMm * 25.4f, kPixelsPerMm * 25.4f);
        Gdiplus::Graphics g(bitmap.get());
        g.Clear(Gdiplus::Color(0xFFFFFFFF));
        return PaperPicture(std::move(bitmap));
    }
    // The page a template draws on a page of its resource's size.
    static PaperPicture Of(PaperTemplate& paper, const PaperResource& resource) {
        PaperPicture picture = Blank(resource.GetWidth(), resource.GetHeight());
        Gdiplus::Graphics g(picture.m_bitmap.get());
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        g.SetPageUnit(Gdiplus::UnitMillimeter);
        paper.Draw(&g);
        return picture;
    }
    // Page one of a PDF at the same scale; the printable area starts at (originX, originY) mm.
    static PaperPicture FromPdf(const std::string& pdf, const std::string& png, float originX, float originY) {
        const std::string stem = png.substr(0, png.size() - 4);
        const std::string command = "pdftoppm -q -png -singlefile -f 1 -l 1 -r " +
                                    std::to_string(int(kPixelsPerMm * 25.4f)) + " '" + pdf + "' '" + stem + "'";
        if (std::system(command.c_str()) != 0) return PaperPicture();
        auto bitmap = std::make_unique<Gdiplus::Bitmap>(png.c_str());
        if (bitmap->GetLastStatus() != Gdiplus::Ok) return PaperPicture();
        return PaperPicture(std::move(bitmap), originX, originY);
    }

    bool IsValid() const { return m_bitmap != nullptr; }
    int Width() const { return m_bitmap ? int(m_bitmap->GetWidth()) : 0; }
    int Height() const { return m_bitmap ? int(m_bitmap->GetHeight()) : 0; }
    Gdiplus::Bitmap* GetBitmap() const { return m_bitmap.get(); }

    // The darkest pixel within radius pixels of the point is clearly not white.
    bool Ink(float xMm, float yMm, int radius = 1) const { return Darkest(xMm, yMm, radius) < 200; }
    bool White(float xMm, float yMm, int radius = 1) const { return Darkest(xMm, yMm, radius) > 245; }
    // The colour at the point.
    Gdiplus::Color At(float xMm, float yMm) const {
        Gdiplus::Color colour;
        m_bitmap->GetPixel(PixelX(xMm), PixelY(yMm), &colour);
        return colour;
    }
    // Whether any pixel of the rectangle (in mm) holds ink.
    bool AnyInk(float x, float y, float width, float height) const {
        for (int py = PixelY(y); py < PixelY(y + height); ++py)
            for (int px = PixelX(x); px < PixelX(x + width); ++px)
                if (Luma(px, py) < 200) return true;
        return false;
    }

private:
    int PixelX(float mm) const { return int(std::lround((mm + m_originX) * kPixelsPerMm)); }
    int PixelY(float mm) const { return int(std::lround((mm + m_originY) * kPixelsPerMm)); }
    int Luma(int x, int y) const {
        if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 255;
        Gdiplus::Color c;
        m_bitmap->GetPixel(x, y, &c);
        return (c.GetR() * 3 + c.GetG() * 6 + c.GetB()) / 10;
    }
    int Darkest(float xMm, float yMm, int radius) const {
        int darkest = 255;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                darkest = std::min(darkest, Luma(PixelX(xMm) + dx, PixelY(yMm) + dy));
        return darkest;
    }

    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    float m_originX = 0, m_originY = 0;
};

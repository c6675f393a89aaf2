/*
 * Loads the built-in patterns when the instance is first created and hands out their brushes by
 * index until it is destroyed.
 */
#include "lumidrafts/effects/bkg_images.h"

#include "lumidrafts/common/resources.h"

#include <cstdlib>
#include <string>

namespace {
CBkgImages* g_instance = nullptr;
constexpr int kFirstPattern = 2202;
constexpr int kPatternCount = 4;
}  // namespace

CBkgImages* CBkgImages::GetInstance(bool create) {
    if (!g_instance && create) {
        g_instance = new CBkgImages();
        CCleanUp::Register(g_instance);
    }
    return g_instance;
}

CBkgImages::CBkgImages() : CCleanUp(3) {
    for (int id = kFirstPattern; id < kFirstPattern + kPatternCount; ++id) {
        const unsigned char* data = nullptr;
        size_t size = 0;
        // A pattern that is missing or unreadable is skipped, so there may be fewer than four and
        // later ones move up.
        if (!FindBuiltInResource(std::to_string(id), "BITMAP", data, size)) continue;
        Gdiplus::MemoryStream stream(data, size);
        auto* bitmap = new Gdiplus::Bitmap(&stream);
        if (bitmap->GetWidth() == 0 || bitmap->GetHeight() == 0) {
            delete bitmap;
            continue;
        }
        m_bitmaps.push_back(bitmap);
        m_brushes.push_back(new Gdiplus::TextureBrush(bitmap, Gdiplus::WrapModeTile));
    }
}

CBkgImages::~CBkgImages() {
    // Brushes go before the bitmaps they were made from.
    for (auto* b : m_brushes) delete b;
    for (auto* b : m_bitmaps) delete b;
    if (g_instance == this) g_instance = nullptr;
}

Gdiplus::TextureBrush* CBkgImages::GetBrush(int index) const {
    if (m_brushes.empty()) return nullptr;
    // Any index finds a brush: of four, 6 gives brush 2 and -5 gives brush 1.
    return m_brushes[size_t(std::abs(index)) % m_brushes.size()];
}

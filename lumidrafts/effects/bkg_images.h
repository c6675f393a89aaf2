// CBkgImages: the process-wide tiled background patterns that views paint behind transparent or
// undersized photos (the bitmap resources 2202 to 2205).
#pragma once

#include "lumidrafts/common/clean_up.h"
#include "lumidrafts/platform/imaging/gdiplus.h"

#include <vector>

class CBkgImages : public CCleanUp {
public:
    static CBkgImages* GetInstance(bool create);
    ~CBkgImages() override;

    int GetCount() const { return int(m_brushes.size()); }
    // The brush of pattern |index| mod count; null when there is none.
    Gdiplus::TextureBrush* GetBrush(int index) const;

private:
    CBkgImages();

    std::vector<Gdiplus::TextureBrush*> m_brushes;
    std::vector<Gdiplus::Bitmap*> m_bitmaps;
};

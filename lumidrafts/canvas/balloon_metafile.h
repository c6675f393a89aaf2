// Enhanced-metafile balloon pictures: the metafile is turned into SVG once when it loads and
// drawn again at every size asked for, so that it stays sharp however large the balloon is.
#pragma once

#include "lumidrafts/platform/imaging/gdiplus.h"

#include <memory>
#include <string>

class BalloonMetafile {
public:
    BalloonMetafile();
    ~BalloonMetafile();
    BalloonMetafile(const BalloonMetafile&) = delete;
    BalloonMetafile& operator=(const BalloonMetafile&) = delete;

    // False when the file cannot be read, is too large, or does not convert.
    bool Load(const std::string& path);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // A new bitmap of width x height, transparent where the picture paints nothing; null when
    // the size is empty or too large.
    std::unique_ptr<Gdiplus::Bitmap> Render(int width, int height) const;

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    int m_width = 0;
    int m_height = 0;
};

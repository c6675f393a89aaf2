// CBalloon: one speech balloon shape read from a ".lmb" definition file: its picture, the point
// where the text attaches and how the text box hangs from it, drawn in eight orientations (the
// four turns and their mirror images) with the attachment point turned along.
#pragma once

#include "lumidrafts/canvas/balloon_metafile.h"
#include "lumidrafts/effects/bitmap_ex.h"
#include "lumidrafts/platform/afx_geometry.h"
#include "lumidrafts/platform/imaging/gdiplus.h"
#include "lumidrafts/platform/win_types.h"

#include <array>
#include <memory>
#include <string>

class CBalloon {
public:
    // Anchor position flags; 0 is the centre.
    enum { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };
    static constexpr int kOrientationCount = 8;
    static constexpr int kThumbnailSize = 50;

    CBalloon() = default;
    virtual ~CBalloon() = default;
    CBalloon(const CBalloon&) = delete;
    CBalloon& operator=(const CBalloon&) = delete;

    // Reads the definition and its picture (a raster image, or an enhanced metafile when its
    // name ends in ".emf"); failures go to the trace log and leave the balloon unloaded.
    bool Load(const std::string& path);
    // The 50 x 50 preview: orientation 0 stretched over a transparent square.
    bool MakeThumbnail();
    bool IsLoaded() const { return m_loaded; }
    bool IsMetafile() const { return m_metafile != nullptr; }

    const std::string& GetVersion() const { return m_version; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetBalloonFile() const { return m_balloonFile; }
    int GetAnchorPosition() const { return m_anchorFlags; }
    CPoint GetAnchor() const { return CPoint(m_anchorX, m_anchorY); }
    bool IsTransparent() const { return m_transparent; }
    COLORREF GetBackColour() const { return m_backColour; }
    const BitmapEx& GetThumbnail() const { return m_thumbnail; }

    // The picture's size, width and height exchanged for orientations 4-7.
    CSize GetImageSize(int orientation) const;
    // The anchor point of the orientation scaled into the target rectangle.
    CPoint MapAnchorPoint(int orientation, const CRect& target) const;
    // The anchor position flags turned with the picture.
    int GetAnchorFlags(int orientation) const;
    // The text box of width x height hung from the anchor point.
    CRect GetTextRect(int orientation, const CRect& target, int width, int height) const;
    // The turned picture stretched into the target; with tint every pixel takes the tint colour
    // and keeps its own coverage, times alpha / 255.
    void Draw(int orientation, Gdiplus::Graphics* graphics, const CRect& target, int alpha, bool tint,
              COLORREF tintColour);

private:
    bool Fail(const std::string& path, const char* message);
    bool FailValue(const std::string& path, const std::string& key, const std::string& value);
    // The picture in that orientation, turned on first use; null outside 0-7.
    Gdiplus::Image* GetOrientedImage(int orientation);

    bool m_loaded = false;
    std::array<std::unique_ptr<Gdiplus::Image>, kOrientationCount> m_images;
    std::unique_ptr<BalloonMetafile> m_metafile;
    BitmapEx m_thumbnail;
    std::string m_version, m_title, m_balloonFile, m_fileName;
    int m_anchorFlags = 0;
    int m_anchorX = 0, m_anchorY = 0;
    bool m_transparent = false;
    COLORREF m_backColour = 0xFFFFFF;
    bool m_typeSet = false;
    bool m_anchorSet = false;
};

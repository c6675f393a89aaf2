/*
 * Parses a balloon definition, loads the raster image or metafile it names, and draws that picture
 * turned, with an anchor point and text box to match. Load has to succeed first, because it fills
 * the anchor, colour and picture fields the other methods read. Raster turns are cloned from slot
 * 0 of m_images and kept, while a metafile is rendered afresh for each draw. kRotateFlip, the
 * cases in MapAnchorPoint and the rows of kMaps describe the same eight orientations, so a change
 * to one must be carried to the others.
 */
#include "lumidrafts/canvas/balloon.h"

#include "lumidrafts/common/key_value_file.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/common/string_util.h"
#include "lumidrafts/common/trace_log.h"
#include "lumidrafts/effects/draw_helpers.h"

#include <vector>

namespace {

constexpr int kMaxEntries = 512;

// The rotate-flip type of each orientation.
constexpr Gdiplus::RotateFlipType kRotateFlip[CBalloon::kOrientationCount] = {
    Gdiplus::RotateNoneFlipNone, Gdiplus::RotateNoneFlipX, Gdiplus::Rotate180FlipNone, Gdiplus::Rotate180FlipX,
    Gdiplus::Rotate270FlipNone,  Gdiplus::Rotate90FlipX,   Gdiplus::Rotate90FlipNone,  Gdiplus::Rotate270FlipX,
};

struct Position {
    const char* name;
    int flags;
};
// The numbers are sums of the CBalloon anchor flags: "topleft" is kTop 4 + kLeft 1 = 5. Names are
// matched exactly, case included.
constexpr Position kPositions[] = {
    {"center", 0},  {"left", 1},     {"right", 2},      {"top", 4},          {"bottom", 8},
    {"topleft", 5}, {"topright", 6}, {"bottomleft", 9}, {"bottomright", 10},
};

// False unless the value splits into exactly three pieces. Load reuses one vector for all its
// lines, so it is emptied here first.
bool Pieces(const std::string& value, std::vector<std::string>& pieces) {
    pieces.clear();
    SplitString(value, pieces, " \t\r\n");
    return pieces.size() == 3;
}

bool IsValidOrientation(int orientation) { return orientation >= 0 && orientation < CBalloon::kOrientationCount; }

}  // namespace

// The result is false in every case, so Load can log and leave in one return statement.
bool CBalloon::Fail(const std::string& path, const char* message) {
    TraceLog("lmb(%s) loading fails. %s\n", path.c_str(), message);
    return false;
}

bool CBalloon::FailValue(const std::string& path, const std::string& key, const std::string& value) {
    TraceLog("lmb (%s) loading fails. %s=%s\n", path.c_str(), key.c_str(), value.c_str());
    return false;
}

// Runs in three stages: reset, read the keys, then check that the required ones came. Unknown keys
// are skipped, and m_loaded turns true only after the picture has loaded, so a failure can leave
// some fields filled but IsLoaded() false.
bool CBalloon::Load(const std::string& path) {
    // A second load starts from nothing, so no value of the first can make the second pass.
    m_loaded = false;
    m_version.clear();
    m_title.clear();
    m_balloonFile.clear();
    m_anchorFlags = m_anchorX = m_anchorY = 0;
    m_transparent = false;
    m_backColour = 0xFFFFFF;
    m_typeSet = m_anchorSet = false;
    // Turned copies belong to the previous picture, so every slot is emptied and not just slot 0.
    for (auto& slot : m_images) slot.reset();
    m_metafile.reset();
    // The :: is needed because the member GetFileName() would otherwise hide the free function.
    m_fileName = ::GetFileName(path);
    StringVector keys, values;
    if (!ReadKeyValueFile(path, keys, values, kMaxEntries)) return Fail(path, "parse fails.");
    std::vector<std::string> pieces;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string& key = keys[i];
        const std::string& value = values[i];
        if (key == "version") {
            m_version = value;
            if (value != "1.0") return FailValue(path, key, value);
        } else if (key == "title") {
            m_title = value;
        } else if (key == "balloon_file") {
            // The picture lies beside the definition, never elsewhere on disk.
            if (!value.empty() && !IsNameInsideFolder(value)) return FailValue(path, key, value);
            m_balloonFile = value;
        } else if (key == "balloon_type") {
            if (value != "resize") return FailValue(path, key, value);
            // The type has one legal value, so only the fact that it was given is kept.
            m_typeSet = true;
        } else if (key == "balloon_anchor") {
            if (!Pieces(value, pieces)) return FailValue(path, key, value);
            const Position* found = nullptr;
            for (const Position& p : kPositions)
                if (pieces[0] == p.name) found = &p;
            if (found == nullptr) return FailValue(path, key, value);
            m_anchorFlags = found->flags;
            m_anchorX = ParseLeadingInt(pieces[1]);
            m_anchorY = ParseLeadingInt(pieces[2]);
            // A separate flag is needed because "center 0 0" is a legal anchor and leaves the same
            // zeros as no anchor at all.
            m_anchorSet = true;
        } else if (key == "balloon_bgcolor") {
            if (value == "transparent") {
                m_transparent = true;
            } else {
                if (!Pieces(value, pieces)) return FailValue(path, key, value);
                // Each channel keeps only its low eight bits, so 256 becomes 0 and -1 becomes 255.
                const unsigned r = unsigned(ParseLeadingInt(pieces[0])) & 0xFF;
                const unsigned g = unsigned(ParseLeadingInt(pieces[1])) & 0xFF;
                const unsigned b = unsigned(ParseLeadingInt(pieces[2])) & 0xFF;
                // COLORREF holds red in the lowest byte: "255 128 0" gives 0x0080FF.
                m_backColour = COLORREF(r | g << 8 | b << 16);
            }
        }
    }
    if (m_version.empty()) return Fail(path, "no version");
    if (m_title.empty()) return Fail(path, "no title");
    // An empty balloon_file value passes the key loop and is caught here, as is a missing key.
    if (m_balloonFile.empty()) return Fail(path, "no balloon_file");
    if (!m_typeSet) return Fail(path, "no balloon_type");
    if (!m_anchorSet) return Fail(path, "no balloon_anchor");

    const std::string picturePath = JoinPath(GetFileFolder(path), m_balloonFile);
    if (HasFileExt(m_balloonFile, "emf")) {
        // Held in a local until it has loaded, so a failed load leaves m_metafile null.
        auto metafile = std::make_unique<BalloonMetafile>();
        if (!metafile->Load(picturePath)) return Fail(path, "image loading fails.");
        m_metafile = std::move(metafile);
        m_loaded = true;
        return true;
    }
    std::unique_ptr<Gdiplus::Bitmap> picture(Gdiplus::Bitmap::FromFile(picturePath.c_str(), false));
    if (!picture || picture->GetFlags() == 0 || picture->GetWidth() == 0 || picture->GetHeight() == 0)
        return Fail(path, "image loading fails.");
    // Slot 0 holds the unturned picture, which GetImageSize measures and GetOrientedImage clones;
    // it must never be turned in place.
    m_images[0] = std::move(picture);
    m_loaded = true;
    return true;
}

// Needs a picture from Load. The previous thumbnail is replaced only once the new one is drawn.
bool CBalloon::MakeThumbnail() {
    if (!m_images[0] && !m_metafile) return false;
    BitmapEx thumbnail;
    if (!thumbnail.CreateArgb(kThumbnailSize, kThumbnailSize)) return false;
    {
        Gdiplus::Graphics graphics(thumbnail.GetGdiplusBitmap(true));
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        Draw(0, &graphics, CRect(0, 0, kThumbnailSize, kThumbnailSize), 255, false, 0);
    }
    m_thumbnail.TakeFrom(thumbnail);
    return true;
}

// A balloon without a picture gives 0 x 0, and an orientation outside 0-7 gives the plain size. A
// 200 x 100 picture measures 100 x 200 in orientation 4.
CSize CBalloon::GetImageSize(int orientation) const {
    int w = 0, h = 0;
    if (m_metafile) {
        w = m_metafile->GetWidth();
        h = m_metafile->GetHeight();
    } else if (m_images[0]) {
        w = int(m_images[0]->GetWidth());
        h = int(m_images[0]->GetHeight());
    }
    return orientation >= 4 && orientation <= 7 ? CSize(h, w) : CSize(w, h);
}

// Turns the anchor within the picture first, then scales it by target size over turned size. With
// a 200 x 100 picture, anchor (20, 80) and orientation 4, the turned point is (80, 180) in a 100 x
// 200 picture; a 50 x 100 target at (10, 10) puts it at (50, 100).
CPoint CBalloon::MapAnchorPoint(int orientation, const CRect& target) const {
    const CSize plain = GetImageSize(0);
    const int W = plain.cx, H = plain.cy, x = m_anchorX, y = m_anchorY;
    CPoint p(x, y);
    switch (orientation) {
    case 1: p = CPoint(W - x, y); break;
    case 2: p = CPoint(W - x, H - y); break;
    case 3: p = CPoint(x, H - y); break;
    case 4: p = CPoint(y, W - x); break;
    case 5: p = CPoint(y, x); break;
    case 6: p = CPoint(H - y, x); break;
    case 7: p = CPoint(H - y, W - x); break;
    default: break;
    }
    const CSize turned = GetImageSize(orientation);
    // Without a picture the size is zero, and 1 stands in so that MulDiv has a valid divisor.
    const int tw = turned.cx == 0 ? 1 : turned.cx, th = turned.cy == 0 ? 1 : turned.cy;
    return CPoint(target.left + MulDiv(p.x, target.Width(), tw), target.top + MulDiv(p.y, target.Height(), th));
}

// Each set flag is replaced by the edge it lands on, and the results are joined. For "topleft" in
// orientation 6, a quarter turn clockwise, left becomes top and top becomes right, giving kTop |
// kRight. The centre, 0, stays 0.
int CBalloon::GetAnchorFlags(int orientation) const {
    const int f = m_anchorFlags;
    const bool l = f & kLeft, r = f & kRight, t = f & kTop, b = f & kBottom;
    // Where each of the picture's edges ends up: (left, right, top, bottom).
    struct Map {
        int left, right, top, bottom;
    };
    static constexpr Map kMaps[kOrientationCount] = {
        {kLeft, kRight, kTop, kBottom}, {kRight, kLeft, kTop, kBottom}, {kRight, kLeft, kBottom, kTop},
        {kLeft, kRight, kBottom, kTop}, {kBottom, kTop, kLeft, kRight}, {kTop, kBottom, kLeft, kRight},
        {kTop, kBottom, kRight, kLeft}, {kBottom, kTop, kRight, kLeft},
    };
    // Guards the table index; an unknown orientation counts as unturned, as in MapAnchorPoint.
    if (!IsValidOrientation(orientation)) return f;
    const Map& m = kMaps[orientation];
    return (l ? m.left : 0) | (r ? m.right : 0) | (t ? m.top : 0) | (b ? m.bottom : 0);
}

// The flag names the side of the box that sits on the anchor point, and an axis without a flag is
// centred on it. For a 40 x 20 box at (100, 50), no flags give left 80 and top 40, while kRight |
// kBottom give left 60 and top 30.
CRect CBalloon::GetTextRect(int orientation, const CRect& target, int width, int height) const {
    const CPoint p = MapAnchorPoint(orientation, target);
    const int f = GetAnchorFlags(orientation);
    const int left = (f & kLeft) ? p.x : (f & kRight) ? p.x - width : p.x - width / 2;
    const int top = (f & kTop) ? p.y : (f & kBottom) ? p.y - height : p.y - height / 2;
    return CRect(left, top, left + width, top + height);
}

Gdiplus::Image* CBalloon::GetOrientedImage(int orientation) {
    if (!IsValidOrientation(orientation) || !m_images[0]) return nullptr;
    // Slot 0 is filled by Load, so orientation 0 returns the original without a clone. The balloon
    // keeps ownership, and the pointer lasts only until the next Load.
    std::unique_ptr<Gdiplus::Image>& slot = m_images[size_t(orientation)];
    if (!slot) {
        std::unique_ptr<Gdiplus::Image> copy(m_images[0]->Clone());
        if (!copy || copy->RotateFlip(kRotateFlip[orientation]) != Gdiplus::Ok) return nullptr;
        // Stored only after the turn succeeded, so a failed one is tried again on the next call.
        slot = std::move(copy);
    }
    return slot.get();
}

void CBalloon::Draw(int orientation, Gdiplus::Graphics* graphics, const CRect& target, int alpha, bool tint,
                    COLORREF tintColour) {
    if (graphics == nullptr) return;
    std::unique_ptr<Gdiplus::Bitmap> played;
    Gdiplus::Image* image = nullptr;
    if (m_metafile) {
        // Played at the drawn size every time; an orientation outside 0-7 plays it unturned.
        const bool turned = IsValidOrientation(orientation);
        // The quarter turns exchange width and height afterwards, so the metafile is rendered with
        // them exchanged beforehand. A 50 x 100 target in orientation 6 is rendered at 100 x 50
        // and then turned to fit.
        const bool swap = turned && orientation >= 4;
        played = m_metafile->Render(swap ? target.Height() : target.Width(), swap ? target.Width() : target.Height());
        if (!played) return;
        if (turned && orientation != 0) played->RotateFlip(kRotateFlip[orientation]);
        // played owns this bitmap and has to outlive the drawing below, which is why it is
        // declared outside the branch.
        image = played.get();
    } else {
        // Unlike a metafile, a raster picture gives null for an orientation outside 0-7, and
        // nothing is drawn.
        image = GetOrientedImage(orientation);
    }
    if (image == nullptr) return;
    const float x = float(target.left), y = float(target.top), w = float(target.Width()), h = float(target.Height());
    // Tint is tested first because the silhouette applies alpha itself; alpha matters to the plain
    // picture only below 255.
    if (tint) DrawImageSilhouette(graphics, x, y, w, h, image, alpha, tintColour);
    else if (alpha < 255) DrawImageWithAlpha(graphics, x, y, w, h, image, alpha);
    else graphics->DrawImage(image, Gdiplus::RectF(x, y, w, h));
}

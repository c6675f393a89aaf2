// CClipartObj: an image placed over the photo (a photo, a pasted image or a clip-art icon); the
// one kind that can be mirrored, and one that can be hidden and anchored to the photo.
#pragma once

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/effects/bitmap_ex.h"

#include <string>

class CClipartObj : public CAnchoredPhoObj {
public:
    // Takes over the image (the caller's is left empty); the rectangle is the image at (0, 0).
    CClipartObj(bool anchored, BitmapEx& image);

    // Takes over another image; the rectangle and natural size stay. With dropScaled the next
    // draw rebuilds the scaled copy.
    void SetImage(BitmapEx& image, bool dropScaled);
    const BitmapEx& GetImage() const { return m_image; }
    // The resampled copy drawn at sizes other than the image's own; empty until needed.
    const BitmapEx& GetScaledImage() const { return m_scaled; }
    int GetAlpha() const { return m_alpha; }
    void SetAlpha(int alpha) { m_alpha = alpha; }

    int GetType() const override { return kPicture; }
    bool IsDrawable() const override;
    bool CanRotate() const override { return IsDrawable(); }
    bool CanMirror() const override { return IsDrawable(); }
    bool HitTest(int x, int y) const override;
    bool GetMirror() const override { return m_mirror; }
    void SetMirror(bool mirror) override { m_mirror = mirror; }
    void Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) override;
    std::string GetData() const override;
    void SetData(const std::string& record) override;
    CPhoObj* Clone() const override;

protected:
    CSize GetPaintMargins() const override { return CSize(3, 3); }

private:
    BitmapEx m_image;
    BitmapEx m_scaled;
    bool m_mirror = false;
    int m_alpha = 255;
};

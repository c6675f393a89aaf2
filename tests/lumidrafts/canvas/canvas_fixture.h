// A test kind of drawable object and a canvas whose client size a test sets without a window.
#pragma once

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_edit_ctrl.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

// Paints its rectangle opaque in one colour, grown by a margin on every side (like a stroke
// that reaches outside); its record is "left top right bottom angle visible anchored anchor".
class TestBoxObj : public CAnchoredPhoObj {
public:
    explicit TestBoxObj(const CRect& rect, int margin = 0, Gdiplus::ARGB colour = 0xFFFF0000)
        : m_margin(margin), m_colour(colour) {
        m_rect = rect;
        m_naturalSize = rect.Size();
    }
    int GetType() const override { return kBox; }
    void Draw(Gdiplus::Graphics* graphics, int x, int y, int width, int height, float scale) override {
        ++m_drawCount;
        DrawRotated(graphics, x, y, width, height, [&](int left, int top, int w, int h) {
            Gdiplus::SolidBrush brush{Gdiplus::Color(m_colour)};
            const int m = int(m_margin * scale);
            graphics->FillRectangle(&brush, left - m, top - m, w + 2 * m, h + 2 * m);
        });
    }
    std::string GetData() const override {
        char text[160];
        std::snprintf(text, sizeof text, "%d %d %d %d %f %d %d %d", int(m_rect.left), int(m_rect.top),
                      int(m_rect.right), int(m_rect.bottom), double(m_angle), m_visible ? 1 : 0, m_anchored ? 1 : 0,
                      m_anchor);
        return text;
    }
    void SetData(const std::string& record) override {
        if (record == GetData()) return;
        std::istringstream in(record);
        int l, t, r, b, visible, anchored, anchor;
        float angle;
        if (!(in >> l >> t >> r >> b >> angle >> visible >> anchored >> anchor)) return;
        m_rect = CRect(l, t, r, b);
        m_angle = angle;
        m_visible = visible != 0;
        m_anchored = anchored != 0;
        m_anchor = anchor;
        ++m_setDataCount;
    }
    CPhoObj* Clone() const override {
        auto* copy = new TestBoxObj(m_rect, m_margin, m_colour);
        copy->SetData(GetData());
        copy->m_naturalSize = m_naturalSize;
        CRect rect = copy->GetRect();
        rect.OffsetRect(16, 16);
        copy->SetRect(rect);
        return copy;
    }
    int m_drawCount = 0;
    int m_setDataCount = 0;

protected:
    CSize GetPaintMargins() const override { return CSize(m_margin, m_margin); }

private:
    int m_margin;
    Gdiplus::ARGB m_colour;
};

// A canvas never created as a window; tests give it a client size.
class TestCanvas : public CPhotoEditCtrl {
public:
    explicit TestCanvas(int clientWidth = 800, int clientHeight = 600) { SetClientSize(clientWidth, clientHeight); }
    void SetClientSize(int width, int height) { m_rect = CRect(0, 0, width, height); }
    void SetOrigin(CPoint origin) {
        m_origin = origin;
        UpdateFramedOrigin();
    }
    void SetZoomDirect(float zoom) { m_zoom = zoom; }
    void SetNavigatorHidden(bool hidden) { m_navigatorHidden = hidden; }
    CSize GetThumbSize() const { return CSize(m_thumbWidth, m_thumbHeight); }
    using CPhotoEditCtrl::OnSize;
    void SetFrameDirect(CPhotoFrame* frame) { m_frame = frame; }
    // Adds an object as the object operations do: owned, visible, selected.
    void AddTestObject(CPhoObj* object) {
        m_ownedObjects.push_back(object);
        m_objects.push_back(object);
    }
    void Select(CPhoObj* object) { m_selection.push_back(object); }
    // A recorded object step as the object operations record it (the before state saved).
    void RecordObjectStep(int code, CPhoObj* object, const CRect& to) {
        object->SaveState();
        m_selection.assign(1, object);
        if (!OpenStep(code)) return;
        object->SetRect(to);
        UpdateObjectRecords();
        Refresh(false);
    }
    // A region step as the region tools record it: the rectangle and extra numbers as parameters.
    template <class Change>
    void RecordRegionStep(int code, const std::string& params, Change change) {
        if (!OpenStep(code, params)) return;
        change(m_photo);
        Refresh(false);
    }
    bool StepOpen() const { return m_stepOpen; }
    void RecordObjectAdd(CPhoObj* object) {
        if (!OpenStep(84)) return;
        AddTestObject(object);
        m_state.objectSnapshot = m_objects;
        Refresh(false);
    }
};

// A hash of every pixel (and the size) of an image, to compare photos rebuilt different ways.
inline uint64_t ImageHash(const BitmapEx& image) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(uint64_t(image.GetWidth()));
    mix(uint64_t(image.GetHeight()));
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) mix(image.GetPixelArgb(x, y));
    return h;
}

// A small photo whose every pixel differs, so that any turn, mirror or filter shows.
inline BitmapEx PatternPhoto(int width, int height) {
    BitmapEx photo;
    photo.CreateAndFill(width, height, 0xFF000000);
    Gdiplus::Bitmap* bitmap = photo.GetGdiplusBitmap(true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->SetPixel(x, y,
                             Gdiplus::Color(0xFF000000u | uint32_t((x * 37) % 256) << 16 |
                                            uint32_t((y * 53) % 256) << 8 | uint32_t((x * y + 11) % 256)));
    return photo;
}

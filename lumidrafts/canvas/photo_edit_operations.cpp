// The photo operations of the editing canvas: each records one step under its code, changes the
// photo (mostly through one effect) and refreshes. Operations handed a finished image take it in
// place of running their effect.
#include "lumidrafts/canvas/photo_edit_ctrl.h"

#include "lumidrafts/canvas/pho_obj.h"
#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/vignetting.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/effects/window_panes.h"
#include "lumidrafts/platform/win_app.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A null pointer, an unloaded bitmap and one without area all count as "no image", so callers can
// pass an optional result straight in and branch on one answer.
bool IsUsableImage(const BitmapEx* image) {
    return image != nullptr && image->IsValid() && image->GetWidth() > 0 && image->GetHeight() > 0;
}

// COLORREF keeps red in the low byte and ARGB keeps it in the third, so red and blue change places
// while green stays, and alpha is forced to 255. For example RGB(255, 128, 0) is 0x000080FF and
// becomes 0xFFFF8000.
Gdiplus::ARGB OpaqueFromColorref(COLORREF colour) {
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// Joins the numbers with single spaces and no trailing one, so {30, 0, 100, 60} gives "30 0 100
// 60". The region tools and the crop store their rectangle with the step in this form.
std::string FormatNumbers(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) {
        if (!text.empty()) text += ' ';
        text += std::to_string(value);
    }
    return text;
}

}  // namespace

// The common path of the effects. The callable runs at once, before this method returns, which is
// why callers may capture their parameters and locals by reference.
template <class Effect>
void CPhotoEditCtrl::RunEffectStep(int code, const BitmapEx* result, bool relayout, Effect effect) {
    // The step is opened before the photo is touched; when it is refused, neither the photo nor
    // the view changes.
    if (!OpenStep(code)) return;
    // The size is taken before the change so that the last line can tell whether the photo came
    // out larger or smaller.
    const CSize before = GetPhotoSize();
    if (IsUsableImage(result)) {
        // The whole bitmap object is assigned, so the progress listener is set again afterwards:
        // later effects must report to this control, whatever listener the finished image came
        // with.
        m_photo = *result;
        m_photo.SetProgressListener(this);
    } else {
        effect(m_photo);
    }
    // A finished image of another size needs the layout of that size, whatever the code.
    Refresh(relayout || GetPhotoSize() != before);
}

// ---- pass-through effects

void CPhotoEditCtrl::ApplyFilmLook(int level, int filmId, const BitmapEx* result) {
    RunEffectStep(13, result, false, [&](BitmapEx& photo) { photo.ApplyFilmLook(level, filmId); });
}

void CPhotoEditCtrl::ApplyNoiseReduction(int level, const BitmapEx* result) {
    // The three-level smoothing is the noise reduction.
    RunEffectStep(14, result, false, [&](BitmapEx& photo) { photo.Blur(level); });
}

void CPhotoEditCtrl::ApplyThreshold(int threshold, Gdiplus::ARGB colour, const BitmapEx* result) {
    // The effects library files the luminance threshold under TiltShift.
    RunEffectStep(17, result, false, [&](BitmapEx& photo) { photo.TiltShift(threshold, colour); });
}

void CPhotoEditCtrl::ApplyGraduatedTint(float v1, float v2, float v3, float v4, int v5, const BitmapEx* result) {
    // The first value is cut to a whole number towards zero, so 12.9 is passed on as 12; the other
    // three floats keep their fractions.
    RunEffectStep(20, result, false, [&](BitmapEx& photo) { photo.GraduatedTint(int(v1), v2, v3, v4, v5); });
}

void CPhotoEditCtrl::ApplyLinearGradient(int side, Gdiplus::ARGB colour, float fraction, int margin,
                                         const BitmapEx* result) {
    // Asks for a new layout even when the photo keeps its size, unlike the tonal and blur effects,
    // which leave that to the size comparison.
    RunEffectStep(21, result, true, [&](BitmapEx& photo) { photo.FadeEdge(side, colour, fraction, margin); });
}

void CPhotoEditCtrl::ApplySmartBlur(float radius, int v, const BitmapEx* result) {
    RunEffectStep(26, result, false, [&](BitmapEx& photo) { photo.SmartBlur(radius, v); });
}

void CPhotoEditCtrl::ApplyGaussianBlur(float radius, const BitmapEx* result) {
    // Shares code 26 with the smart blur, so the code alone does not tell which of the two blurs a
    // step holds.
    RunEffectStep(26, result, false, [&](BitmapEx& photo) { photo.GaussianBlur(radius, false); });
}

void CPhotoEditCtrl::ApplySharpen(float radius, float amount, const BitmapEx* result) {
    RunEffectStep(29, result, false, [&](BitmapEx& photo) { photo.Sharpen(radius, amount, 2); });
}

void CPhotoEditCtrl::ApplyEmboss(int depth, const BitmapEx* result) {
    RunEffectStep(32, result, false, [&](BitmapEx& photo) { photo.Emboss(depth); });
}

void CPhotoEditCtrl::ApplyCellophane(int amount, const BitmapEx* result) {
    RunEffectStep(33, result, false, [&](BitmapEx& photo) { photo.Cellophane(amount); });
}

void CPhotoEditCtrl::ApplyNoise(int amount, const BitmapEx* result) {
    RunEffectStep(34, result, false, [&](BitmapEx& photo) { photo.AddNoise(amount); });
}

void CPhotoEditCtrl::ApplyJitter(int radius, const BitmapEx* result) {
    RunEffectStep(35, result, false, [&](BitmapEx& photo) { photo.Jitter(radius); });
}

void CPhotoEditCtrl::ApplyCrystallize(int cellSize, const BitmapEx* result) {
    RunEffectStep(36, result, false, [&](BitmapEx& photo) { photo.Crystallize(cellSize); });
}

void CPhotoEditCtrl::ApplyGlassTileOffset(int size1, int size2, const BitmapEx* result) {
    RunEffectStep(37, result, false, [&](BitmapEx& photo) { photo.GlassTileOffset(size1, size2); });
}

void CPhotoEditCtrl::ApplyGlassTile(int direction, int size, const BitmapEx* result) {
    // Any non-zero direction selects the same variant, so 1 and -1 give the same result.
    RunEffectStep(38, result, false, [&](BitmapEx& photo) { photo.GlassTile(direction != 0, size); });
}

void CPhotoEditCtrl::ApplyRadialDistort(int kind, int radius, float strength, const BitmapEx* result) {
    RunEffectStep(39, result, false, [&](BitmapEx& photo) { photo.RadialDistort(kind, radius, strength); });
}

void CPhotoEditCtrl::ApplySoftGlow(int mode, int strength, float radius, int contrast, const BitmapEx* result) {
    RunEffectStep(46, result, false, [&](BitmapEx& photo) { photo.SoftGlow(mode, strength, radius, contrast); });
}

void CPhotoEditCtrl::ApplyBacklightCorrection(int v1, int v2, const BitmapEx* result) {
    RunEffectStep(47, result, false, [&](BitmapEx& photo) { photo.ContrastMask(v1, v2 != 0); });
}

void CPhotoEditCtrl::ApplyWindowPanes(int v1, int v2, int v3, int v4, Gdiplus::ARGB v5, int v6,
                                      const BitmapEx* result) {
    WindowPanesParams params;
    params.columns = v1;
    params.rows = v2;
    params.gap = v3;
    params.radius = v4;
    params.colour = v5;
    params.style = v6;
    RunEffectStep(49, result, false, [&](BitmapEx& photo) { photo.WindowPanes(params); });
}

void CPhotoEditCtrl::ApplyEngraving(const BitmapEx* result) {
    RunEffectStep(51, result, false, [&](BitmapEx& photo) { photo.Engraving(false); });
}

void CPhotoEditCtrl::ApplyImpressionist(int diameter, const BitmapEx* result) {
    RunEffectStep(52, result, false, [&](BitmapEx& photo) { photo.Impressionist(diameter); });
}

void CPhotoEditCtrl::ApplyIllusion(int divisions, const BitmapEx* result) {
    RunEffectStep(53, result, false, [&](BitmapEx& photo) { photo.Illusion(divisions); });
}

void CPhotoEditCtrl::ApplyPastel(int v1, int v2, int v3, int v4, const BitmapEx* result) {
    RunEffectStep(54, result, false, [&](BitmapEx& photo) { photo.RandomStrokes(v1, v2, v3, v4); });
}

void CPhotoEditCtrl::ApplyPenStrokes(int v1, int v2, int v3, const BitmapEx* result) {
    RunEffectStep(55, result, false, [&](BitmapEx& photo) { photo.PenStrokes(v1, v2, v3); });
}

void CPhotoEditCtrl::ApplyWaterPainting(int level, const BitmapEx* result) {
    RunEffectStep(57, result, false, [&](BitmapEx& photo) { photo.WaterPainting(level); });
}

void CPhotoEditCtrl::ApplyOilPainting(int size, const BitmapEx* result) {
    RunEffectStep(58, result, false, [&](BitmapEx& photo) { photo.OilPainting(size); });
}

void CPhotoEditCtrl::ApplyMotionBlur(int length, int direction, const BitmapEx* result) {
    RunEffectStep(59, result, false, [&](BitmapEx& photo) { photo.MotionBlur(length, direction != 0); });
}

void CPhotoEditCtrl::ApplyZoomBlur(int amount, const BitmapEx* result) {
    RunEffectStep(60, result, false, [&](BitmapEx& photo) { photo.ZoomBlur(amount); });
}

void CPhotoEditCtrl::ApplyRadialBlur(int angle, const BitmapEx* result) {
    RunEffectStep(61, result, false, [&](BitmapEx& photo) { photo.RadialBlur(angle); });
}

void CPhotoEditCtrl::ApplyWave(int v1, int v2, const BitmapEx* result) {
    RunEffectStep(62, result, false, [&](BitmapEx& photo) { photo.Wave(v1, v2); });
}

void CPhotoEditCtrl::ApplyReflection(float v1, float v2, float v3, Gdiplus::ARGB v4, const BitmapEx* result) {
    ReflectionParams params;
    params.heightFraction = v1;
    params.fadeFraction = v2;
    params.turnAmount = v3;
    params.colour = v4;
    RunEffectStep(64, result, true, [&](BitmapEx& photo) { photo.Reflection(params); });
}

void CPhotoEditCtrl::ApplyPerspectiveTurn(int axis, float amount, int v, const BitmapEx* result) {
    // The integer's bits are taken over as an ARGB colour: -1 becomes 0xFFFFFFFF, which is opaque
    // white.
    RunEffectStep(65, result, true, [&](BitmapEx& photo) { photo.PerspectiveTurn(axis, amount, Gdiplus::ARGB(v)); });
}

void CPhotoEditCtrl::ApplyNewsprint(int v1, int v2, const BitmapEx* result) {
    RunEffectStep(66, result, false, [&](BitmapEx& photo) { photo.Newsprint(v1, v2); });
}

void CPhotoEditCtrl::ApplyHsl(int hue, int saturation, int lightness, const BitmapEx* result) {
    RunEffectStep(70, result, false, [&](BitmapEx& photo) {
        // The test stands inside the effect, after the step is opened: three zeros still record
        // step 70 but leave the pixels alone.
        if (hue != 0 || saturation != 0 || lightness != 0) photo.AdjustHsl(hue, saturation, lightness, 0, 0);
    });
}

void CPhotoEditCtrl::ApplyRgb(int red, int green, int blue, const BitmapEx* result) {
    RunEffectStep(71, result, false, [&](BitmapEx& photo) {
        // As with HSL, all-zero shifts skip the pixel work and yet leave a recorded step.
        if (red != 0 || green != 0 || blue != 0) photo.AdjustRgb(red, green, blue);
    });
}

void CPhotoEditCtrl::ApplyWhiteBalance(Gdiplus::ARGB reference, const BitmapEx* result) {
    RunEffectStep(72, result, false, [&](BitmapEx& photo) { photo.WhiteBalanceFromColour(&reference); });
}

void CPhotoEditCtrl::ApplyColorize(int hue, int saturation, float blend, bool keepSaturation, const BitmapEx* result) {
    RunEffectStep(74, result, false, [&](BitmapEx& photo) { photo.Colorize(hue, saturation, blend, keepSaturation); });
}

void CPhotoEditCtrl::ApplyGamma(double gamma, const BitmapEx* result) {
    RunEffectStep(75, result, false, [&](BitmapEx& photo) { photo.Gamma(float(gamma)); });
}

// ---- operations without a finished image

void CPhotoEditCtrl::ApplyGrayScale(int brightness, int contrast) {
    // Passing nullptr for the finished image makes RunEffectStep take the effect branch every
    // time. The conversion comes first, so brightness and contrast work on the gray values and not
    // on the original colours.
    RunEffectStep(9, nullptr, false, [&](BitmapEx& photo) {
        photo.GrayScale();
        if (brightness != 0 || contrast != 0) photo.BrightnessContrast(brightness, contrast);
    });
}

void CPhotoEditCtrl::ApplySepia(int brightness, int contrast) {
    // The tone is applied before the correction, so brightness and contrast act on the sepia
    // picture; with both at 0 the second pass is left out.
    RunEffectStep(10, nullptr, false, [&](BitmapEx& photo) {
        photo.Sepia();
        if (brightness != 0 || contrast != 0) photo.BrightnessContrast(brightness, contrast);
    });
}

void CPhotoEditCtrl::ApplyBandicoot() {
    RunEffectStep(11, nullptr, false, [](BitmapEx& photo) { photo.GrayScaleWithDefaultCurve(); });
}

void CPhotoEditCtrl::ApplyBlackAndWhite() {
    RunEffectStep(12, nullptr, false, [](BitmapEx& photo) { photo.BlackAndWhite(); });
}

void CPhotoEditCtrl::ApplyContrastEnhancement(int level) {
    RunEffectStep(16, nullptr, false, [&](BitmapEx& photo) { photo.LocalContrastEnhancement(level); });
}

// Goes through the operation selected by its code alone, not through a lambda, since it has no
// parameters to carry.
void CPhotoEditCtrl::ApplyColorEnhance() { ApplySimpleOperation(41); }

void CPhotoEditCtrl::ApplyAutoLevel(float clip) {
    RunEffectStep(42, nullptr, false, [&](BitmapEx& photo) { photo.AutoLevel(clip); });
}

void CPhotoEditCtrl::ApplyAutoContrast(float clip) {
    RunEffectStep(43, nullptr, false, [&](BitmapEx& photo) { photo.AutoContrast(clip); });
}

void CPhotoEditCtrl::ApplyVignettingPreset(int number) {
    // A single preset runs at the fixed strength 100 with the flag off. It records code 44, the
    // same as the overlay list below, which takes its strength and flag from the caller.
    RunEffectStep(44, nullptr, false, [&](BitmapEx& photo) { ApplyVignetting(photo, number, 100, false); });
}

void CPhotoEditCtrl::ApplyVignettingOverlays(const std::vector<int>& numbers, int strength, bool flag,
                                             const BitmapEx* result) {
    RunEffectStep(44, result, false, [&](BitmapEx& photo) { ApplyVignettingList(photo, numbers, strength, flag); });
}

void CPhotoEditCtrl::ApplySelfBlend(int mode, int strength, bool grayMask) {
    RunEffectStep(48, nullptr, false, [&](BitmapEx& photo) { photo.BlendSelf(mode, strength, grayMask); });
}

void CPhotoEditCtrl::ApplyBox(int side, int level) {
    // Only side 1 turns the first argument true; every other value selects the opposite one. The
    // layout is always redone.
    RunEffectStep(63, nullptr, true, [&](BitmapEx& photo) { photo.MakeBox(side == 1, level); });
}

// ---- finished images only: without a usable image nothing is recorded, so the redo tail stays

void CPhotoEditCtrl::ApplyResultStep(int code, const BitmapEx& result) {
    // Tested here because RunEffectStep opens its step before it looks at the image; an unusable
    // one would then reach the empty effect and leave a step with no change.
    if (!IsUsableImage(&result)) return;
    // The empty lambda only fills the parameter, as the image has already passed the test. Passing
    // false for the layout is enough: an image of another size still triggers it through the size
    // comparison.
    RunEffectStep(code, &result, false, [](BitmapEx&) {});
}

void CPhotoEditCtrl::ApplyGradientResult(const BitmapEx& result) { ApplyResultStep(18, result); }
void CPhotoEditCtrl::ApplyEffectResult(const BitmapEx& result) { ApplyResultStep(19, result); }
void CPhotoEditCtrl::ApplyTiltShiftResult(const BitmapEx& result) { ApplyResultStep(22, result); }
void CPhotoEditCtrl::ApplyAntiqueResult(const BitmapEx& result) { ApplyResultStep(45, result); }
void CPhotoEditCtrl::ApplyCartoonResult(const BitmapEx& result) { ApplyResultStep(50, result); }
void CPhotoEditCtrl::ApplyPencilResult(const BitmapEx& result) { ApplyResultStep(56, result); }
void CPhotoEditCtrl::ApplyCurvesResult(const BitmapEx& result) { ApplyResultStep(73, result); }

// ---- operations with more to them

void CPhotoEditCtrl::ApplyTexture(const std::string& path, int strength, const BitmapEx* result) {
    BitmapEx texture;
    // The texture file is read before any step is opened, so a path that fails to load or convert
    // leaves the history untouched. With a finished image the file is not needed and is not
    // opened.
    if (!IsUsableImage(result)) {
        if (!texture.LoadFile(path) || !texture.EnsureArgb32() || !IsUsableImage(&texture)) return;
    }
    RunEffectStep(25, result, false, [&](BitmapEx& photo) {
        // The relief is made on the texture, not on the photo, and must come before the blend so
        // that the photo receives the embossed surface.
        texture.Emboss(3);
        photo.BlendImage(texture, 18, strength);
    });
}

void CPhotoEditCtrl::ApplyBrightness(double exposure, double gamma, int brightness, int contrast, int hue,
                                     int saturation, int lightness, const BitmapEx* result) {
    RunEffectStep(69, result, false, [&](BitmapEx& photo) {
        // Each stage works on the output of the one before, so changing their order would change
        // the picture. Neutral values skip their stage: 1.0 for exposure and gamma, 0 for the
        // others. With exposure 1.0, gamma 1.2 and the rest 0, only Gamma runs.
        if (exposure != 1.0) photo.Exposure(float(exposure));
        if (gamma != 1.0) photo.Gamma(float(gamma));
        if (brightness != 0 || contrast != 0) photo.BrightnessContrast(brightness, contrast);
        if (hue != 0 || saturation != 0 || lightness != 0) photo.AdjustHsl(hue, saturation, lightness, 0, 0);
    });
}

void CPhotoEditCtrl::ApplyMargin(const CRect& margins, int cornerRadius, Gdiplus::ARGB marginColour, int borderWidth,
                                 Gdiplus::ARGB borderColour, const BitmapEx* result) {
    const bool finished = IsUsableImage(result);
    // Negative margins are refused only when the margin has to be drawn here, and before the step
    // is opened, so a refusal records nothing.
    if (!finished && (margins.left < 0 || margins.top < 0 || margins.right < 0 || margins.bottom < 0)) return;
    if (!OpenStep(67)) return;
    // Stays true for a finished image, which already contains its margins. The caller must
    // therefore pass the same margins that the image was made with, since the objects are shifted
    // by them.
    bool grown = true;
    if (finished) {
        m_photo = *result;
        m_photo.SetProgressListener(this);
    } else {
        const RECT widths{margins.left, margins.top, margins.right, margins.bottom};
        // This result is the reason for not using RunEffectStep: the shift below depends on
        // whether the photo grew. With margins of 20 left and 10 top the objects move by (20, 10);
        // after a failure they stay where they are.
        grown = m_photo.AddMarginAndBorder(widths, cornerRadius, marginColour, borderWidth, borderColour);
    }
    // Objects keep their place on the photo, which now starts after the left and top margins.
    if (grown) m_state.objectShift = CPoint(margins.left, margins.top);
    Refresh(true);
}

void CPhotoEditCtrl::ApplyFrameLine(int thickness, int insideMargin, int radiusX, int radiusY, Gdiplus::ARGB colour,
                                    const float* dashPattern, int dashCount, const BitmapEx* result) {
    // The dash pattern is captured as a pointer, not copied by the lambda, so the caller's array
    // has to stay valid until this call returns.
    RunEffectStep(68, result, true, [&](BitmapEx& photo) {
        photo.DrawOutline(thickness, insideMargin, radiusX, radiusY, colour, dashPattern, dashCount);
    });
}

// Translates the caller's mode into the overflow code and optional fill colour that the rotation
// takes. Modes 0, 1 and 2 share overflow 2 and differ only in the fill; 3, 4 and 5 become 4, 5 and
// 6; other values pass through unchanged.
void CPhotoEditCtrl::RotateFree(float angle, int overflowMode, bool keepSize) {
    if (!OpenStep(76)) return;
    int overflow = overflowMode;
    RGBQUAD fill{};
    // Null means that no fill colour is given, which is a different request from pointing at the
    // zeroed fill. The structure lives in this scope so that the pointer stays valid for the
    // rotation below.
    const RGBQUAD* fillColour = nullptr;
    switch (overflowMode) {
    case 0: {
        // The corners take the colour of the top-left pixel, transparent.
        const uint32_t argb = HasPhoto() ? m_photo.GetPixelArgb(0, 0) : 0x00FFFFFFu;
        // Only the colour bytes are taken over and the alpha is dropped. A top-left pixel of
        // 0xFF204060 gives red 0x20, green 0x40, blue 0x60 and alpha 0; without a photo the fill
        // is transparent white.
        fill.rgbRed = uint8_t(argb >> 16);
        fill.rgbGreen = uint8_t(argb >> 8);
        fill.rgbBlue = uint8_t(argb);
        fill.rgbReserved = 0;
        fillColour = &fill;
        overflow = 2;
        break;
    }
    case 1:
        // Uses the zeroed structure as it stands, which is transparent black.
        fillColour = &fill;
        overflow = 2;
        break;
    case 2: overflow = 2; break;
    case 3: overflow = 4; break;
    case 4: overflow = 5; break;
    case 5: overflow = 6; break;
    default: break;
    }
    m_photo.RotateByAngle(angle, 2, overflow, fillColour, true, keepSize);
    m_photo.SetProgressListener(this);
    Refresh(true);
}

void CPhotoEditCtrl::Straighten(float angle) {
    // Refused before recording: a turn past 15 degrees would leave a step that changed nothing.
    if (!(angle >= -15.0f && angle <= 15.0f)) return;
    RunEffectStep(76, nullptr, false, [&](BitmapEx& photo) {
        // An angle of 0 records the step but spares the photo a resampling.
        if (angle != 0.0f) photo.RotatePrecise(angle, 2);
    });
}

// ---- region tools

CRect CPhotoEditCtrl::GetClippedRegion() const {
    CRect region = m_selectionRect;
    // A selection dragged leftwards or upwards has its edges reversed; they must be put in order
    // before clamping, or the left edge would be limited as if it were the right one.
    region.NormalizeRect();
    const CSize photo = GetPhotoSize();
    region.left = std::max<int>(region.left, 0);
    region.top = std::max<int>(region.top, 0);
    region.right = std::min<int>(region.right, photo.cx);
    region.bottom = std::min<int>(region.bottom, photo.cy);
    if (region.right <= region.left || region.bottom <= region.top) return CRect(0, 0, 0, 0);
    return region;
}

// Divides the base size by the zoom so that blocks look equally large on screen at any zoom, with
// at least 3 photo pixels. Mode 0 gives 20 at zoom 0.5 and 10 at zoom 1; at zoom 4 the quotient
// 2.5 is raised to 3.
int CPhotoEditCtrl::GetMosaicBlockSize(int mode) const {
    const int base = mode == 0 ? 10 : mode == 1 ? 20 : mode == 2 ? 40 : 16;
    const double quotient = double(base) / double(m_zoom);
    return quotient < 3.0 ? 3 : int(quotient);
}

// Common path of the region tools. The effect is limited to the selection by the bitmap's area,
// which must be cleared afterwards or later effects would stay confined to it. The selection is
// used up by the step, and no new layout is asked for since these tools keep the photo's size.
template <class Effect>
void CPhotoEditCtrl::RunRegionStep(int code, const std::string& params, Effect effect) {
    if (!OpenStep(code, params)) return;
    CWaitCursor wait;
    const CRect region = m_selectionRect;
    m_photo.SetArea(RECT{region.left, region.top, region.right, region.bottom});
    effect(m_photo);
    m_photo.ClearArea();
    m_selectionRect.SetRectEmpty();
    Refresh(false);
}

void CPhotoEditCtrl::RemoveRedEye() {
    // An empty region would give the effect the whole photo.
    const CRect r = GetClippedRegion();
    if (r.IsRectEmpty()) return;
    RunRegionStep(77, FormatNumbers({r.left, r.top, r.right, r.bottom}),
                  [](BitmapEx& photo) { photo.RemoveRedEye(50); });
}

void CPhotoEditCtrl::RemoveMole() {
    const CRect r = GetClippedRegion();
    if (r.IsRectEmpty()) return;
    // The mode is read once into a local, so the recorded text and the effect are sure to use the
    // same value.
    const int mode = m_rectParam2;
    RunRegionStep(78, FormatNumbers({r.left, r.top, r.right, r.bottom, mode}),
                  [&](BitmapEx& photo) { photo.RemoveMole(mode == 1); });
}

void CPhotoEditCtrl::ApplyMosaic() {
    const int mode = m_rectParam3;
    // Modes past the mosaic and jitter ones have no effect: refused before recording.
    if (mode < 0 || mode > 3) return;
    const CRect r = GetClippedRegion();
    if (r.IsRectEmpty()) return;
    // The block size depends on the zoom at this moment, so it is recorded next to the mode; the
    // mode alone would not tell later which size was used.
    const int size = GetMosaicBlockSize(mode);
    RunRegionStep(79, FormatNumbers({r.left, r.top, r.right, r.bottom, mode, size}), [&](BitmapEx& photo) {
        if (mode == 3) {
            // Mode 3 uses the computed size as the jitter radius, from a base of 16; modes 0 to 2
            // use it as the side of square blocks.
            photo.Jitter(size);
        } else {
            photo.Mosaic(size, size);
        }
    });
}

// ---- crop, frame and size

void CPhotoEditCtrl::Crop() {
    // The region is clipped and checked before the step is opened, so a selection wholly outside
    // the photo records nothing.
    const CRect r = GetClippedRegion();
    if (r.IsRectEmpty()) return;
    if (!OpenStep(81, FormatNumbers({r.left, r.top, r.right, r.bottom}))) return;
    const RECT rect{r.left, r.top, r.right, r.bottom};
    const bool cropped =
        m_cropRound ? m_photo.CropEllipse(&rect, 1, OpaqueFromColorref(m_cropBackground)) : m_photo.Crop(&rect);
    // Objects move only with a photo that really lost its left and top.
    if (cropped) m_state.objectShift = CPoint(-r.left, -r.top);
    m_photo.SetProgressListener(this);
    m_selectionRect.SetRectEmpty();
    Refresh(true);
}

// Rebuilds the composed image and reports whether it really has the full displayed size. Callers
// run it before opening a step, so that a failed composition leaves no trace.
bool CPhotoEditCtrl::ComposeFramedPhoto() {
    RebuildComposedImage();
    // A composition that failed falls back to the bare photo: merging that would lose the frame.
    const CSize display = GetDisplaySize();
    return m_composedImage.IsValid() && m_composedImage.GetWidth() == display.cx &&
           m_composedImage.GetHeight() == display.cy;
}

void CPhotoEditCtrl::MergeFrame() {
    if (!HasFrame() || !ComposeFramedPhoto()) return;
    // The margins have to be read while the frame is still set; they become the objects' shift
    // once the frame's border is part of the photo.
    const CRect margins = GetFrameMargins();
    if (!OpenStep(82)) return;
    m_state.objectShift = CPoint(margins.left, margins.top);
    m_photo = m_composedImage;
    m_photo.SetProgressListener(this);
    // The frame is dropped from both the control and the recorded state, since its picture is now
    // in the photo and would otherwise be drawn around it a second time.
    m_frame = nullptr;
    m_state.frame = nullptr;
    Refresh(true);
}

void CPhotoEditCtrl::ResizeTo(int width, int height, bool stepDown) {
    if (!HasPhoto() || width <= 0 || height <= 0) return;
    // A request for the present size is refused before recording, so it neither adds an empty step
    // nor resamples the photo.
    if (CSize(width, height) == GetPhotoSize()) return;
    if (!OpenStep(83)) return;
    ResizeRequest request;
    request.width = width;
    request.height = height;
    request.quality = 2;
    request.stepwise = stepDown;
    m_photo.Resize(request);
    m_photo.SetProgressListener(this);
    Refresh(true);
}

void CPhotoEditCtrl::ResizeToWidth(int width, bool stepDown) {
    const CSize photo = GetPhotoSize();
    if (photo.cx <= 0 || photo.cy <= 0) return;
    // With a frame the width means the outer width including the frame, so the frame works out
    // which photo size fits inside it.
    if (HasFrame()) {
        const Gdiplus::Size fitted = m_frame->FitPhotoToOuterWidth(photo.cx, photo.cy, width, true, m_frameScale);
        ResizeTo(fitted.Width, fitted.Height, stepDown);
        return;
    }
    width = std::max(width, 1);
    // MulDiv rounds to the nearest whole number and multiplies in 64 bits. A 4000 by 3000 photo
    // set to width 1001 gets height 751, from 750.75. The lower limit of 1 keeps very flat photos
    // from rounding to a height of 0, which ResizeTo would refuse.
    ResizeTo(width, std::max(MulDiv(photo.cy, width, photo.cx), 1), stepDown);
}

void CPhotoEditCtrl::ResizeToHeight(int height, bool stepDown) {
    const CSize photo = GetPhotoSize();
    if (photo.cx <= 0 || photo.cy <= 0) return;
    if (HasFrame()) {
        const Gdiplus::Size fitted = m_frame->FitPhotoToOuterHeight(photo.cx, photo.cy, height, true, m_frameScale);
        ResizeTo(fitted.Width, fitted.Height, stepDown);
        return;
    }
    height = std::max(height, 1);
    // The same calculation with the sides exchanged: 4000 by 3000 at height 1001 gives width 1335,
    // from 1334.67.
    ResizeTo(std::max(MulDiv(photo.cx, height, photo.cy), 1), height, stepDown);
}

void CPhotoEditCtrl::ResizeByOrientation(int size, bool stepDown) {
    const CSize framed = GetDisplaySize();
    // Orientation is judged on the displayed size with its frame, because the size given also
    // applies to the framed picture. A square counts as landscape and is sized by its width.
    if (framed.cx < framed.cy) {
        ResizeToHeight(size, stepDown);
    } else {
        ResizeToWidth(size, stepDown);
    }
}

void CPhotoEditCtrl::ResizeLongerSide(int size, bool stepDown) { ResizeByOrientation(size, stepDown); }

void CPhotoEditCtrl::ShowImage(const BitmapEx& image) { ReplacePhoto(image); }

// ---- objects into the photo

void CPhotoEditCtrl::MergeObjects(bool expand, Gdiplus::ARGB colour) {
    if (m_objects.empty()) return;
    // The framed picture is composed ahead of the step, so a failure stops here with nothing
    // recorded and the frame and objects intact.
    if (expand && HasFrame() && !ComposeFramedPhoto()) return;
    if (!OpenStep(88)) return;
    m_selection.clear();
    m_selectionRect.SetRectEmpty();
    if (expand) {
        // Both the overhang and the frame margins are measured before the frame is removed and the
        // object list is emptied, as they describe the arrangement being merged.
        const CRect reach = GetObjectOverhang();
        const CRect frame = GetFrameMargins();
        // The frame already offers some room, so only the part reaching beyond it is added. An
        // overhang of 50 on the left with a frame margin of 20 adds 30; an overhang of 10 adds
        // nothing.
        const RECT added{std::max<int>(0, reach.left - frame.left), std::max<int>(0, reach.top - frame.top),
                         std::max<int>(0, reach.right - frame.right), std::max<int>(0, reach.bottom - frame.bottom)};
        if (HasFrame()) {
            m_photo = m_composedImage;
            m_frame = nullptr;
            m_state.frame = nullptr;
        }
        // The result decides the drawing origin. With a frame margin of 20 and 30 added, the old
        // photo corner lies at 50; if the margin could not be added it is still at 20.
        const bool grown = m_photo.AddMarginAndBorder(added, 0, colour, 0, Gdiplus::ARGB(-1));
        m_photo.SetProgressListener(this);
        // The photo's corner lies past the frame and the added margin (when the photo grew).
        DrawObjectsInto(m_photo, frame.left + (grown ? added.left : 0), frame.top + (grown ? added.top : 0), 1.0f);
    } else {
        // The photo's own corner is the origin here, and parts of objects beyond its edges are not
        // kept.
        DrawObjectsInto(m_photo, 0, 0, 1.0f);
    }
    // The objects stay owned, so that undo can bring the earlier list back.
    m_objects.clear();
    // The recorded object list is emptied together with the live one, so the state after this step
    // shows no objects on top of their merged picture.
    m_state.objectSnapshot.clear();
    Refresh(expand);
}

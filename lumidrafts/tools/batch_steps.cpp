/*
 * Carries out the recipe's photo steps, one step per call: the caller passes a step number, and
 * the matching branch tests its recipe value, scales it to what the BitmapEx operation takes and
 * changes the photo in place. True means the recipe asked for the step, not that pixels changed,
 * since an overlay that fails to load still counts. The vignetting and scratch steps share a cache
 * the caller keeps between photos, so a batch loads each picture once per value. Turning a photo
 * by its own marks stands outside the numbered steps and must be called separately.
 */
#include "lumidrafts/tools/batch_steps.h"

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/vignetting.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/dialogs/scratch_dlg.h"
#include "lumidrafts/effects/tone_curve.h"
#include "lumidrafts/tools/batch_resize.h"
#include "lumidrafts/tools/batch_setting.h"

#include <algorithm>
#include <vector>

namespace {

bool HasPixels(const BitmapEx& photo) { return photo.IsValid() && photo.GetWidth() > 0 && photo.GetHeight() > 0; }

// The texture file of that title among the files the scratch folder lists; empty when none is.
// Names come from recipe files, so only a listed file is ever opened.
std::string FindScratchTexture(const std::string& name) {
    // The comparison is exact, and when two listed files share a title the first in list order
    // wins.
    std::vector<std::string> textures;
    ListScratchTextures(textures);
    for (const std::string& path : textures)
        if (GetFileTitle(GetFileName(path)) == name) return path;
    return std::string();
}

}  // namespace

// Back to the state in which the next vignetting or scratch step must load again: -1 and the empty
// name can't match a live value, because those steps return before the comparison for values below
// 1 and empty names. The two load counters keep their totals.
void BatchStepCache::Clear() {
    vignettingValue = -1;
    vignettingOverlay.Clear();
    scratchName.clear();
    scratchTexture.Clear();
}

void ApplyPhotoOrientation(const BatchPhotoRecord* record, BitmapEx& photo) {
    if (!record || !HasPixels(photo)) return;
    // Brings any turn count, negative ones included, into 0 to 3: -1 becomes 3, a single
    // RotateRight.
    int r = ((record->rotation % 4) + 4) % 4;
    // Folding both marks into the turn saves pixel passes: with rotation 1 the sum is 3, one
    // RotateRight in all. A single mark must be applied before the turn, as mirroring after a
    // quarter turn would act on the other axis.
    if (record->flip && record->mirror) r = (r + 2) % 4;  // a mirror and a flip together are a half turn
    else if (record->flip) photo.Flip();
    else if (record->mirror) photo.Mirror();
    if (r == 1) photo.RotateLeft();
    else if (r == 2) photo.Rotate180();
    else if (r == 3) photo.RotateRight();
}

bool ApplyBatchSharpen(const CBatchSetting& setting, BitmapEx& photo) {
    if (setting.sharpen < 1) return false;
    const int preset = std::clamp(setting.sharpen - 1, 0, GetSharpenPresetCount());
    photo.Sharpen(float(GetSharpenPresetRadius(preset)), float(GetSharpenPresetAmount(preset)), 2);
    return true;
}

bool ApplyBatchBrightnessContrast(const CBatchSetting& setting, BitmapEx& photo) {
    // Recipe units are thirds of the operation's: bright 5 and contrast -2 give 15 and -6.
    const int brightness = 3 * setting.bright, contrast = 3 * setting.contrast;
    if (brightness == 0 && contrast == 0) return false;
    photo.BrightnessContrast(brightness, contrast);
    return true;
}

bool ApplyBatchSaturation(const CBatchSetting& setting, BitmapEx& photo) {
    const int saturation = 20 * setting.saturation;
    if (saturation == 0) return false;
    photo.AdjustSaturation(saturation, 0);
    return true;
}

bool ApplyBatchVignetting(const CBatchSetting& setting, BitmapEx& photo, BatchStepCache& cache) {
    const int value = setting.vignetting;
    if (value < 1) return false;
    if (value != cache.vignettingValue) {
        // The value is stored before the load is tried, so a failed overlay is remembered as empty
        // and not tried again for every following photo. The recipe counts from 1, the loader from
        // 0: value 3 loads overlay 2.
        cache.vignettingValue = value;
        cache.vignettingOverlay.Clear();
        ++cache.vignettingLoads;
        if (!LoadVignettingOverlay(value - 1, cache.vignettingOverlay)) cache.vignettingOverlay.Clear();
    }
    if (HasPixels(cache.vignettingOverlay) && HasPixels(photo))
        DrawVignettingOverlay(photo, cache.vignettingOverlay, 100, false);
    return true;
}

bool ApplyBatchScratch(const CBatchSetting& setting, BitmapEx& photo, BatchStepCache& cache) {
    const std::string& name = setting.scratch;
    if (name.empty()) return false;
    if (name != cache.scratchName) {
        // As with the vignetting, the name is kept even when no texture is found, so the folder is
        // listed once per name and not once per photo.
        cache.scratchName = name;
        cache.scratchTexture.Clear();
        ++cache.scratchLoads;
        const std::string path = FindScratchTexture(name);
        if (path.empty() || !cache.scratchTexture.LoadFile(path)) cache.scratchTexture.Clear();
    }
    if (HasPixels(cache.scratchTexture) && HasPixels(photo)) OverlayTexture(photo, cache.scratchTexture, true);
    return true;
}

bool ApplyBatchFrame(const CBatchSetting& setting, BitmapEx& photo) {
    CPhotoFrame* frame = setting.GetDrawnFrame();
    if (!frame) return false;
    if (!HasPixels(photo)) return true;
    const int w = photo.GetWidth(), h = photo.GetHeight();
    // Size and drawing must get the same photo size and zoom, or the frame would not fill the new
    // bitmap exactly.
    const Gdiplus::Size size = frame->GetOuterSize(w, h, false, setting.frameZoom);
    BitmapEx framed;
    if (!framed.CreateAndFill(size.Width, size.Height, 0xFFFFFFFF)) return true;
    {
        // The inner block destroys the Graphics object before TakeFrom takes over the bitmap it
        // draws on.
        Gdiplus::Graphics graphics(framed.GetGdiplusBitmap(true));
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBilinear);
        frame->Draw(w, h, false, &graphics, 0, 0, &photo, setting.frameZoom, nullptr);
    }
    photo.TakeFrom(framed);
    return true;
}

bool ApplyBatchMargin(const CBatchSetting& setting, BitmapEx& photo) {
    if (!setting.marginOn) return false;
    RECT margins{setting.marginLeft, setting.marginTop, setting.marginRight, setting.marginBottom};
    // One common width replaces all four sides; the separate values stay in the recipe unused.
    if (setting.marginSameOn)
        margins = RECT{setting.marginMargin, setting.marginMargin, setting.marginMargin, setting.marginMargin};
    photo.AddMarginAndBorder(margins, setting.marginRadius, ColorRefToArgb(setting.marginColor, 255),
                             setting.marginLineWidth, ColorRefToArgb(setting.marginLineColor, 255));
    return true;
}

namespace {

// The histogram clip share of an automatic level or contrast value, in percent.
float AutoClipShare(int value) {
    // Value 2 and everything above 3 share the default of 0.1.
    switch (value) {
    case 1: return 0.0f;
    case 3: return 0.5f;
    default: return 0.1f;
    }
}

// The blend strength of a value 1 ... 6 (1 and 4 low, 2 and 5 mid, 3 and 6 high).
int BlendStrength(int value) { return 20 * ((value - 1) % 3 + 1); }

// Values 1 to 3 are gathered into one chained call, then values 4 to 6 run one at a time on its
// result. Overlay 2, screen 5 and multiply 3 give a chain of mode 4 at 40 and mode 2 at 60,
// followed by BlendSelf with mode 3 at 40.
bool ApplyBlendModes(const CBatchSetting& s, BitmapEx& image) {
    const int values[3] = {s.overlay, s.screen, s.multiply};
    static constexpr int kModes[3] = {4, 3, 2};
    if (values[0] <= 0 && values[1] <= 0 && values[2] <= 0) return false;
    int modes[3], strengths[3], count = 0;
    for (int i = 0; i < 3; ++i) {
        if (values[i] < 1 || values[i] > 3) continue;
        modes[count] = kModes[i];
        strengths[count++] = BlendStrength(values[i]);
    }
    if (count > 0) image.BlendModesChain(count, modes, strengths);
    for (int i = 0; i < 3; ++i)
        if (values[i] >= 4 && values[i] <= 6) image.BlendSelf(kModes[i], BlendStrength(values[i]), true);
    return true;
}

}  // namespace

// Does not look at filterOn: the caller has to leave out the filter steps when it is off, and also
// sets the order by the numbers it passes. An unknown number changes nothing and gives false.
bool ApplyBatchStep(const CBatchSetting& s, int step, BitmapEx& image, BatchStepCache& cache) {
    switch (step) {
    case 3: return ApplyBatchResize(s, image);
    case 4:
        if (s.autoLevel <= 0) return false;
        image.StretchChannels(AutoClipShare(s.autoLevel));
        return true;
    case 5:
        if (s.autoContrast <= 0) return false;
        image.StretchLuminance(AutoClipShare(s.autoContrast));
        return true;
    case 6: return ApplyBatchSharpen(s, image);
    case 7: {
        const int v = s.contrastMasking;
        if (v <= 0) return false;
        // Two scales share one value: 1 to 8 give 25 to 200 with the flag true, and from 9 on the
        // count restarts at 25 with the flag false, so 10 gives 50.
        if (v <= 8) image.ContrastMask(25 * v, true);
        else image.ContrastMask(25 * v - 200, false);
        return true;
    }
    case 8:
        if (s.localContrastEnhancement <= 0) return false;
        image.LocalContrastEnhancement(s.localContrastEnhancement - 1);
        return true;
    case 9: return ApplyBatchBrightnessContrast(s, image);
    case 10: return ApplyBatchSaturation(s, image);
    case 11: return ApplyBlendModes(s, image);
    case 12: {
        if (s.bloom <= 0) return false;
        static constexpr int kStrengths[] = {40, 50, 60};
        static constexpr float kRadii[] = {3.0f, 6.0f, 8.0f};
        // Bloom values above 3 use the strongest preset, which keeps the index inside both tables.
        const int preset = std::min(s.bloom - 1, 2);
        image.SoftGlow(3, kStrengths[preset], kRadii[preset], 50);
        return true;
    }
    case 13:
        if (s.filmlike <= 0) return false;
        // Strength goes first, film second: filmlike 5 is film 1 at strength 1.
        image.ApplyFilmLook(CBatchSetting::GetFilmlikeStrength(s.filmlike), CBatchSetting::GetFilmlikeFilm(s.filmlike));
        return true;
    case 14: return ApplyBatchVignetting(s, image, cache);
    case 15: return ApplyBatchScratch(s, image, cache);
    case 16:
        // Grayscale wins when both are on; the sepia tint would be lost in the next step anyway.
        if (!s.sepiaOn || s.grayscaleOn) return false;
        image.Sepia();
        image.BrightnessContrast(5, 10);
        return true;
    case 17:
        if (!s.grayscaleOn) return false;
        image.GrayScale();
        image.BrightnessContrast(5, 10);
        return true;
    case 18:
        if (!s.negativeOn) return false;
        image.Negative();
        return true;
    case 19:
        if (!s.blurOn) return false;
        image.GaussianBlur(1.0f, false);
        return true;
    case 20:
        if (!s.dilateOn) return false;
        image.Dilate(2);
        return true;
    case 21:
        if (!s.erodeOn) return false;
        image.Erode(2);
        return true;
    case 22: return ApplyBatchFrame(s, image);
    case 23: return ApplyBatchMargin(s, image);
    default: return false;
    }
}

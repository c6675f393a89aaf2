#include "lumidrafts/tools/batch_steps.h"

#include "lumidrafts/canvas/photo_frame.h"
#include "lumidrafts/canvas/vignetting.h"
#include "lumidrafts/common/path_util.h"
#include "lumidrafts/common/string_format.h"
#include "lumidrafts/dialogs/scratch_dlg.h"
#include "lumidrafts/effects/tone_curve.h"
#include "lumidrafts/tools/batch_setting.h"

#include <algorithm>
#include <vector>

namespace {

bool HasPixels(const BitmapEx& photo) { return photo.IsValid() && photo.GetWidth() > 0 && photo.GetHeight() > 0; }

// The texture file of that title among the files the scratch folder lists; empty when none is.
// Names come from recipe files, so only a listed file is ever opened.
std::string FindScratchTexture(const std::string& name) {
    std::vector<std::string> textures;
    ListScratchTextures(textures);
    for (const std::string& path : textures)
        if (GetFileTitle(GetFileName(path)) == name) return path;
    return std::string();
}

}  // namespace

void BatchStepCache::Clear() {
    vignettingValue = -1;
    vignettingOverlay.Clear();
    scratchName.clear();
    scratchTexture.Clear();
}

void ApplyPhotoOrientation(const BatchPhotoRecord* record, BitmapEx& photo) {
    if (!record || !HasPixels(photo)) return;
    int r = ((record->rotation % 4) + 4) % 4;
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
    const Gdiplus::Size size = frame->GetOuterSize(w, h, false, setting.frameZoom);
    BitmapEx framed;
    if (!framed.CreateAndFill(size.Width, size.Height, 0xFFFFFFFF)) return true;
    {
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
    if (setting.marginSameOn)
        margins = RECT{setting.marginMargin, setting.marginMargin, setting.marginMargin, setting.marginMargin};
    photo.AddMarginAndBorder(margins, setting.marginRadius, ColorRefToArgb(setting.marginColor, 255),
                             setting.marginLineWidth, ColorRefToArgb(setting.marginLineColor, 255));
    return true;
}

/*
 * Loads numbered overlay images and blends them over a photo in place. Strength becomes a list of
 * pass alphas, and the overlay is stretched over the whole photo once per alpha, so strengths
 * above 100 build up by repetition. Several overlays accumulate on the same photo.
 */
#include "lumidrafts/canvas/vignetting.h"

#include "lumidrafts/common/string_format.h"

#include <algorithm>

using namespace Gdiplus;

namespace {
constexpr int kLastVignettingNumber = 9;
constexpr int kMaxStrength = 400;
}  // namespace

int GetLastVignettingNumber() { return kLastVignettingNumber; }

bool LoadVignettingOverlay(int number, BitmapEx& image) {
    // The unsigned cast turns a negative number into a huge one, so a single comparison rejects
    // both ends.
    if (static_cast<unsigned>(number) > static_cast<unsigned>(kLastVignettingNumber)) return false;
    if (!image.LoadResource(FormatString("IDR_VIGNETTING_%02d_PNG", number), "PNG")) return false;
    image.Mirror();
    return true;
}

std::vector<int> VignettingPassAlphas(int strength) {
    std::vector<int> alphas;
    // Strength 250 gives 255, 255 and 50 * 255 / 100 = 127; strength 900 is cut to 400 and gives
    // four passes of 255.
    for (int remaining = std::min(strength, kMaxStrength); remaining > 0; remaining -= 100)
        alphas.push_back(std::min(remaining, 100) * 255 / 100);
    return alphas;
}

bool DrawVignettingOverlay(BitmapEx& photo, BitmapEx& overlay, int strength, bool inverted) {
    const std::vector<int> alphas = VignettingPassAlphas(strength);
    if (alphas.empty() || !photo.IsValid() || !overlay.IsValid()) return true;
    Graphics graphics(photo.GetGdiplusBitmap());
    graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    graphics.SetTextRenderingHint(TextRenderingHintAntiAlias);
    graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    for (int alpha : alphas) {
        DrawOptions options;
        options.alpha = alpha;
        options.negative = inverted;
        overlay.DrawStretched(&graphics, 0, 0, float(photo.GetWidth()), float(photo.GetHeight()), &options);
    }
    return true;
}

bool ApplyVignettingList(BitmapEx& photo, const std::vector<int>& numbers, int strength, bool inverted) {
    if (strength <= 0) return true;
    for (int number : numbers) {
        BitmapEx overlay;
        // Number 12 is drawn as 9 and -3 as 0. An overlay that fails to load is skipped, and the
        // result is still true.
        if (LoadVignettingOverlay(ClampInt(number, 0, kLastVignettingNumber), overlay))
            DrawVignettingOverlay(photo, overlay, strength, inverted);
    }
    return true;
}

bool ApplyVignetting(BitmapEx& photo, int number, int strength, bool inverted) {
    return ApplyVignettingList(photo, std::vector<int>{number}, strength, inverted);
}
